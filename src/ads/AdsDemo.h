#pragma once
// The "ads" scenario: until the hospital's own offers exist, this stands in for them. Once the
// hospital is up it offers a rewarded video every few seconds until one has paid out (a tip says
// so), and from then on asks for an interstitial as often as a player collecting cash would; the
// pacing decides when one shows.
#include "platform/Component.h"

class AdsDemo : public engine::Behaviour {
public:
    static constexpr float kEvery = 5.0f;  // seconds of real time between two requests
    static constexpr const char* kRewardTip = "Reward received: thank you for watching";

    void Update() override;

private:
    double m_NextAt = -1;
    bool m_Rewarded = false;
    bool m_Waiting = false;  // a rewarded video is on screen
};
