#pragma once
// The automatic player's side of the two offers for a rewarded video, played as a person plays
// them: it walks onto the cash box when the offer is worth the video's time, and on an open panel
// it taps the buttons through the pointer (PointerTap), never by calling them.
//
// What a video costs is the time it takes (the hospital stands still meanwhile): what the
// hospital has earned per second so far times the video's length. The cash box is worth it when
// its offer is more than that; a special level's video look when the extra income it gives over
// the plain look, for a stretch of play, is more than that. A video that does not come (none
// loaded) is asked for again a few times; then the box is left for a while, or the plain look
// taken.
#include <glm/glm.hpp>

#include "game/PointerTap.h"

class PlayerManager;
class Panel_CashBox;
class Panel_SpecialLevelup;

class AutoPlayerOffers {
public:
    static constexpr double kIncomeHorizon = 600.0;  // seconds of play a look's income is counted for
    static constexpr double kVideoPatience = 2.0;    // seconds for a video card to appear after a tap
    static constexpr int kVideoTries = 4;
    static constexpr double kDeclineFor = 60.0;      // seconds a declined box is left alone

    // Once a frame, before the errands: true while it deals with a panel or a tap (the player
    // then stands still).
    bool Step();
    // The cash box as an errand: true with its place when it is on offer and worth a video.
    bool WantCashBox(const PlayerManager& player, glm::vec3& target);

    // What the hospital earns per second of game time, from what it has earned so far.
    static double EarningRate();
    // Seconds a rewarded video takes.
    static double VideoSeconds();

private:
    bool StepCashBox(Panel_CashBox& panel);
    bool StepSpecial(Panel_SpecialLevelup& panel);
    // Taps the confirm `button` for a video, again when no card came; false once out of tries.
    bool AskVideo(engine::RectTransform* button);
    static bool VideoShowing();

    PointerTap m_Tap;
    double m_AskedAt = -1;  // real time of the last tap for a video
    int m_Tries = 0;
    double m_DeclinedUntil = -1;
    int m_Choice = -1;      // the look being taken on the open special panel
};
