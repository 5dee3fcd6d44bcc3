#pragma once
// The game's short way to a rewarded video, for the panels that offer a reward for watching one.
#include <functional>

#include "platform/Component.h"

class AdsManager : public engine::Behaviour {
public:
    static AdsManager* GetInstance() { return m_Instance; }

    // Shows a rewarded video: `onSuccess` runs once it has paid out, `onFail` when it did not.
    // There is no editor build to grant the reward outright, so this always goes to the adverts.
    void PlayVideo(std::function<void()> onSuccess, std::function<void()> onFail = nullptr);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline AdsManager* m_Instance = nullptr;
};
