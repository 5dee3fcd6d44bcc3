/*
 * Holds each message name in a function-local static, built on the first call, so the returned
 * reference stays valid and is usable even during another file's static initialisation.
 */
#pragma once
// Names of the hospital's bus messages, so that senders and receivers spell them alike.
#include <string>

class GameConst {
public:
    static const std::string& Message_Update() { static const std::string s = "message.update"; return s; }
    static const std::string& Message_Init() { static const std::string s = "message.init"; return s; }
    static const std::string& Message_Save() { static const std::string s = "message.save"; return s; }
    static const std::string& Message_Change_Cash() { static const std::string s = "message.change.cash"; return s; }
    static const std::string& Message_Change_Exp() { static const std::string s = "message.change.exp"; return s; }
    // The space in "not enough" is part of the key; a dot there would not match.
    static const std::string& Message_NotEnough_Cash() { static const std::string s = "message.not enough.cash"; return s; }
    static const std::string& Message_EventUnlock() { static const std::string s = "message.event.unlock"; return s; }
};
