#pragma once
// A pay pad: a plate on the floor that sells the next rung of a room or of its doctor. It shows
// the price ("1.5K"), and "LV.n" for a levelup or a lock for an unlock. When the player steps on
// it with some cash, a short delay runs (m_TriggerActiveTime), then a radial fill fills over
// m_TriggerConfirmTime while the player stays; when it is full the pad calls onTrigger, whose
// owner (the room) takes the money. Stepping off cancels at once. The pad never takes money
// itself. A pad with m_NeedEnoughMoney refuses, after the delay, a player who cannot pay the
// whole price, and sends "message.not enough.cash" (the HUD shows its tip).
//
// After a completion the pad is idle until the player steps off and on again. Only the player
// counts. The room drives DoUpdate on the hospital's frame time, so the pause stops the pad too.
#include <functional>
#include <vector>

#include "avatars/ITriggerAble.h"
#include "framework/IUpdate.h"
#include "hospital/ModelCore.h"
#include "platform/GameObject.h"

namespace engine {
class Canvas;
class Image;
class Text;
}  // namespace engine

class ModelChangeTrigger : public ModelCore, public ITriggerAble, public IUpdate {
public:
    // The look (built by PayPadLook, or by a test); any of it may be absent.
    engine::ObjectRef<engine::Text> m_LevelText;
    engine::ObjectRef<engine::Text> m_CashText;
    std::vector<engine::ObjectRef<engine::GameObject>> m_LevelLayer;  // element i: the look for level i
    engine::ObjectRef<engine::GameObject> m_LockLayer;
    engine::ObjectRef<engine::Canvas> m_UI;       // carries the fill bar and the texts
    engine::ObjectRef<engine::Image> m_Progress;  // the radial fill

    float m_TriggerActiveTime = 1.0f;   // seconds between stepping on and the fill
    float m_TriggerConfirmTime = 2.0f;  // seconds the fill takes
    bool m_NeedEnoughMoney = false;

    // Called when the fill completes.
    std::function<void()> onTrigger;

    // The canvas's scale while the pad is shown (a world-space canvas authored in centimetres).
    static constexpr float kCanvasScale = 0.01f;
    static constexpr float kFillHideTime = 0.2f;

    engine::GameObject* sceneObject() const override { return gameObject(); }

    // Idle, hidden, fill bar at 0; the room calls it when it initialises.
    virtual void Init();
    virtual void SetCash(int cash);
    // Shows "LV.{level + 1}" and the look of `level`, hides the lock.
    virtual void SetLevel(int level);
    // The lock look: no level text, no level look.
    virtual void SetIsLock();

    void EnterByAvatar(Avatar* avatar) override;
    void ExitByAvatar(Avatar* avatar) override;
    void DoUpdate(float deltaTime) override;

    void DOShow() override;
    void DOHide() override;

    int cash() const { return m_Cash; }
    bool activeTrigger() const { return m_ActiveTrigger; }
    // Delay still to run (below 0 once the fill runs) and fill time still to run.
    float currentTriggerActiveTime() const { return m_CurrentTriggerActiveTime; }
    float currentTriggerTime() const { return m_CurrentTriggerTime; }
    // The player's spendable cash when they stepped on.
    int triggerAvatarCash() const { return m_TriggerAvatarCash; }
    // 0..1; 0 without a fill bar.
    float fillAmount() const;
    bool isLocked() const { return m_IsLock; }

protected:
    void SetFill(float amount);
    void SetFillScale(float scale);
    void SetCanvasScale(float scale);

    bool m_ActiveTrigger = false;
    float m_CurrentTriggerActiveTime = 0.0f;
    float m_CurrentTriggerTime = 0.0f;
    int m_Cash = 0;
    int m_TriggerAvatarCash = 0;
    bool m_IsLock = false;
};
