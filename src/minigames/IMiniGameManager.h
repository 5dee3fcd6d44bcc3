#pragma once
// What the hospital's main scene asks of a mini-game: set it up with a close callback, and start
// it with a callback for the moment it covers the view.
#include <functional>

#include "framework/MessageSystem.h"
#include "data/MiniGameType.h"

class IMiniGameManager {
public:
    using CloseCallback = std::function<void(MiniGameType, const MessageArgs*)>;
    virtual ~IMiniGameManager() = default;
    virtual void Init(MiniGameType gameType, CloseCallback onCloseGame) = 0;
    virtual void StartMiniGame(std::function<void()> callback) = 0;
};
