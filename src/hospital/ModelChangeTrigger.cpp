/*
 * Runs a timed purchase pad as a small state machine stepped by DoUpdate. EnterByAvatar records
 * the player's cash and arms two timers; DoUpdate runs down the delay, then the fill, and calls
 * onTrigger on the frame after the fill ends. ExitByAvatar disarms it at any stage. The price and
 * look setters leave the timers alone, so they can be called at any time.
 */
#include "hospital/ModelChangeTrigger.h"

#include <string>

#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "framework/UtilsExtra.h"
#include "hospital/PlayerWallet.h"
#include "platform/Camera.h"
#include "platform/Ease.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

bool IsPlayer(const Avatar* avatar) { return avatar && avatar->avatarID == AvatarManager::GetPlayerID(); }

// Skips null objects and those already in the wanted state, so SetActive runs only on a real
// change.
void SetShown(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

}  // namespace

void ModelChangeTrigger::Init() {
    m_ActiveTrigger = false;
    m_CurrentTriggerTime = 0.0f;
    gameObject()->SetActive(false);
    if (engine::Canvas* canvas = m_UI.get()) canvas->set_worldCamera(engine::Camera::main());
    SetFillScale(0.0f);
    SetCanvasScale(kCanvasScale);
}

void ModelChangeTrigger::DOShow() {
    ModelCore::DOShow();
    SetCanvasScale(kCanvasScale);
}

// The base switches only mesh and sprite renderers, so the canvas is hidden by scaling it to zero;
// DOShow restores the scale.
void ModelChangeTrigger::DOHide() {
    ModelCore::DOHide();
    SetCanvasScale(0.0f);
}

void ModelChangeTrigger::SetCash(int cash) {
    m_Cash = cash;
    if (engine::Text* text = m_CashText.get()) text->set_text(UtilsExtra::ToCashText(cash));
}

void ModelChangeTrigger::SetLevel(int level) {
    m_IsLock = false;
    SetShown(m_LockLayer.get(), false);
    if (engine::Text* text = m_LevelText.get()) {
        text->set_text("LV." + std::to_string(level + 1));
        SetShown(text->gameObject(), true);
    }
    // At most one look stays on: level 0 reads "LV.1" and shows element 0, while a level beyond
    // the list shows none.
    for (size_t i = 0; i < m_LevelLayer.size(); ++i)
        SetShown(m_LevelLayer[i].get(), static_cast<int>(i) == level);
}

void ModelChangeTrigger::SetIsLock() {
    m_IsLock = true;
    if (engine::Text* text = m_LevelText.get()) SetShown(text->gameObject(), false);
    for (const auto& layer : m_LevelLayer) SetShown(layer.get(), false);
    SetShown(m_LockLayer.get(), true);
}

void ModelChangeTrigger::EnterByAvatar(Avatar* avatar) {
    if (!IsPlayer(avatar)) return;
    // Cash is read once here and compared after the delay, so money earned while standing on the
    // pad does not count. A repeated enter refreshes it but keeps running timers.
    m_TriggerAvatarCash = PlayerWallet::Spendable(*avatar);
    SetFill(0.0f);
    if (m_TriggerAvatarCash <= 0) {
        m_ActiveTrigger = false;  // nothing to pay with: the pad does not start
    } else if (!m_ActiveTrigger) {
        m_ActiveTrigger = true;
        m_CurrentTriggerActiveTime = m_TriggerActiveTime;
        m_CurrentTriggerTime = m_TriggerConfirmTime;
    }
}

void ModelChangeTrigger::ExitByAvatar(Avatar* avatar) {
    if (!IsPlayer(avatar)) return;
    m_ActiveTrigger = false;
    SetFill(0.0f);
    SetFillScale(0.0f);
}

void ModelChangeTrigger::DoUpdate(float deltaTime) {
    // Comes before the early return so that idle pads still appear and vanish with distance.
    CheckIsInPlayerSight();
    if (!m_ActiveTrigger) return;

    if (m_CurrentTriggerActiveTime >= 0.0f) {
        // The delay: a player only passing over the pad does not start it.
        m_CurrentTriggerActiveTime -= deltaTime;
        if (m_CurrentTriggerActiveTime > 0.0f) return;
        // Over, also when it ran out to exactly 0: the next frame fills, it does not check again.
        m_CurrentTriggerActiveTime = -1.0f;
        if (m_NeedEnoughMoney && m_TriggerAvatarCash < m_Cash) {
            m_ActiveTrigger = false;
            const MessageArgs args{true};
            MessageSystem::TriggerListener(GameConst::Message_NotEnough_Cash(), &args);
            return;
        }
        SetFillScale(1.0f);
        SetFill(0.0f);
        return;
    }

    if (m_CurrentTriggerTime > 0.0f) {
        m_CurrentTriggerTime -= deltaTime;
        // With a 2 second fill and 0.5 left, the bar shows 1 - 0.5 / 2 = 0.75. A zero fill time
        // avoids the division.
        SetFill(m_TriggerConfirmTime > 0.0f ? 1.0f - m_CurrentTriggerTime / m_TriggerConfirmTime : 1.0f);
        return;
    }
    // The frame after the fill ran out: done, and idle until the player steps off and on again.
    SetFill(1.0f);
    // Disarmed before the callback, which runs last, so nothing here overwrites what the owner
    // changes in it.
    m_ActiveTrigger = false;
    if (engine::Image* fill = m_Progress.get()) {
        engine::Tweens::Scale(fill->transform(), 0.0f, kFillHideTime).SetEase(engine::Ease::inBack).SetTarget(fill->transform());
    }
    if (onTrigger) onTrigger();
}

float ModelChangeTrigger::fillAmount() const {
    const engine::Image* fill = m_Progress.get();
    return fill ? fill->fillAmount() : 0.0f;
}

void ModelChangeTrigger::SetFill(float amount) {
    if (engine::Image* fill = m_Progress.get()) fill->set_fillAmount(amount);
}

void ModelChangeTrigger::SetFillScale(float scale) {
    engine::Image* fill = m_Progress.get();
    if (!fill) return;
    // The closing shrink may still be running; left alive, it would overwrite the scale set below.
    engine::Tweens::Kill(fill->transform());
    fill->transform()->set_localScale(glm::vec3(scale));
}

void ModelChangeTrigger::SetCanvasScale(float scale) {
    if (engine::Canvas* canvas = m_UI.get()) canvas->transform()->set_localScale(glm::vec3(scale));
}
