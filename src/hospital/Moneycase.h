#pragma once
// The cash box: once the first surgical room is open, a case of money appears in the hall and
// offers the player, for watching a rewarded video, a lump of cash scaled from what is still to be
// bought in the hospital (every locked room's unlock, every next room and doctor level, every
// doctor still to hire, at full price). Stepping onto it opens the cash-box panel; a paid-out
// video closes the offer, and the box comes back after `moneyBoxHideTime`. Closing the panel
// without the video leaves the box on offer.
//
// The box runs on its own frame hook (it is no room), on the engine's frame time: it stands still
// while an advert holds the time scale at 0, and keeps counting while a mini-game pauses the
// hospital.
#include "avatars/ITriggerAble.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

class HospitalLayout;

class Moneycase : public engine::Behaviour, public ITriggerAble {
public:
    static constexpr float kCheckEvery = 1.0f;  // seconds between checks
    static constexpr float kPopTime = 0.35f;

    engine::GameObject* m_Layer = nullptr;  // the visible box; its volume takes the player
    bool m_Show = false;
    float m_HideTime = 0.0f;
    float m_CheckTime = kCheckEvery;

    static Moneycase* GetInstance() { return m_Instance; }
    // The box, hidden, on the plan's "Markers/CashBox" point of `hospital`.
    static Moneycase* Build(engine::GameObject* hospital, const HospitalLayout& layout);

    // What is still to be bought, at full price, summed over every registered room.
    static long long CheckCanGetCash();
    // The offer: the price above times `moneyBoxValueScale`, rounded half to even, at least
    // `moneyBoxMinValue`.
    static int OfferAmount();

    // Takes the offer away; the box is examined again after `moneyBoxHideTime`.
    void Hide();

    engine::GameObject* sceneObject() const override { return gameObject(); }
    void EnterByAvatar(Avatar* avatar) override;
    void ExitByAvatar(Avatar*) override {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Offer();
    void SetVolume(bool on);

    static inline Moneycase* m_Instance = nullptr;
    float m_Spin = 0.0f;
};
