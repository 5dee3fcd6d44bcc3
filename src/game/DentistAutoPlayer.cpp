#include "game/DentistAutoPlayer.h"

#include <algorithm>

#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/Menu.h"
#include "dentist/OrchidMenuManager.h"
#include "game/Scene_Game.h"
#include "hospital/ModelRoomAction.h"
#include "hospital_ui/UI_MiniGameBtn.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/RectTransform.h"

using DentistGame::HoldItemOverItem;
using DentistGame::ItemDragScript;
using DentistGame::LevelManager;

namespace {

// Pixels the hand moves in one fixed step (0.02 s): quick, but a tool can follow.
constexpr float kMoveSpeed = 24.0f;
// A spot that takes longer than this is given up and the tool tried again.
constexpr float kTargetPatience = 8.0f;

bool AllDone(const HoldItemOverItem& t) { return t.prepared() && t.CheckIfAllItemsAreFinished(); }

// Whether the tool may work spot i now (a chained tool: once its first tool has finished it).
bool Workable(const HoldItemOverItem& t, std::size_t i) {
    if (i >= t.itemsDone.size() || t.itemsDone[i]) return false;
    // A gap the pliers left that has its new tooth is finished, whatever the tool's record says.
    if (i < t.targetItems.size())
        if (engine::GameObject* spot = t.targetItems[i].get())
            if (engine::Transform* gap = spot->transform()->Find("Gap"); gap && gap->gameObject()->activeSelf()) return false;
    if (!t.itemNeedsToBeDoneBeforeThisOne) return true;
    const HoldItemOverItem* need = t.itemThatNeedToBeDone.get();
    return !need || (i < need->itemsDone.size() && need->itemsDone[i]);
}


}  // namespace

void DentistAutoPlayer::FixedUpdate() {
    // One move of the hand a frame: the event system and the tools that follow the pointer read it
    // once a frame, so a slow frame's later steps would press and let go unseen, or run the hand
    // far ahead of the tool or needle it leads.
    if (engine::Time::frameCount() == m_LastFrame) return;
    m_LastFrame = engine::Time::frameCount();
    LevelManager* lm = LevelManager::levelManager();
    if (lm && !lm->leaving()) {
        NoteTreatment(*lm);
        PlayTreatment(*lm);
        return;
    }
    if (!lm && PlayCharacterSelect()) return;
    if (m_Hand.held()) m_Hand.Release();
    m_Tool = nullptr;
    m_Target = nullptr;
    if (!lm && takeMiniGames) {
        TapMiniGameButton();
        return;
    }
    m_Doing.clear();
}

void DentistAutoPlayer::TapMiniGameButton() {
    UI_MiniGameBtn* button = UI_MiniGameBtn::GetInstance();
    Scene_Game* game = Scene_Game::GetInstance();
    // A person plays when the ring shows the treatment running: a stopped one would not be finished.
    ModelRoomAction* action = button ? button->action() : nullptr;
    if (!button || !button->isShown() || !game || game->pause() || !action ||
        action->runStep() != ModelRoomAction::RunStep::running) {
        m_ButtonShown = 0.0f;
        m_TapStep = 0;
        m_Doing.clear();
        return;
    }
    // The button slides in first; the hand waits until it has arrived.
    m_ButtonShown += engine::Time::fixedDeltaTime();
    if (m_ButtonShown < buttonDelay) return;
    m_Doing = "button";
    if (button->m_Layer && Tap(button->m_Layer->gameObject())) {
        engine::Log::Debug("AutoPlayer: takes the mini-game");
        m_ButtonShown = 0.0f;
    }
}

bool DentistAutoPlayer::Tap(engine::GameObject* go) {
    glm::vec2 at;
    if (!PointerHand::ScreenCentre(go, at)) return false;
    switch (m_TapStep) {
        case 0:
            if (m_Hand.held()) m_Hand.Release();
            if (m_Hand.MoveTowards(at, kMoveSpeed * 2.0f)) m_TapStep = 1;
            return false;
        case 1:
            m_Hand.Press();
            m_TapStep = 2;
            return false;
        default:
            m_Hand.Release();
            m_TapStep = 0;
            return true;
    }
}

bool DentistAutoPlayer::HasWork(const HoldItemOverItem& tool) {
    if (tool.gameObject()->destroyed() || !tool.gameObject()->activeInHierarchy() || !tool.prepared() || AllDone(tool)) return false;
    if (WaitsForOthers(tool)) return false;
    for (std::size_t k = 0; k < tool.itemsDone.size(); ++k)
        if (Workable(tool, k)) return true;
    return false;
}

HoldItemOverItem* DentistAutoPlayer::NextTool(LevelManager& lm) const {
    engine::GameObject* inner = lm.innerItemsHolder.get();
    if (!inner) return nullptr;
    for (int i = 0; i < inner->transform()->childCount(); ++i) {
        engine::GameObject* go = inner->transform()->GetChild(i)->gameObject();
        auto* tool = go->GetComponent<HoldItemOverItem>();
        if (tool && HasWork(*tool)) return tool;
    }
    return nullptr;
}

void DentistAutoPlayer::LetGo() {
    if (m_Hand.held()) m_Hand.Release();
    m_Target = nullptr;
    m_TargetTime = 0.0f;
}

void DentistAutoPlayer::PlayTreatment(LevelManager& lm) {
    if (!lm.mouthOpen()) {
        m_Doing = "mouth";
        if (engine::GameObject* button = engine::GameObject::Find("OpenMouthButton")) Tap(button);
        return;
    }
    if (LeaveTreatment(lm)) return;
    if (PlayMirrorPanel()) return;
    if (PlayBonePanel()) return;
    if (PlayPotionPanel()) return;
    if (PlayNeedlePanel()) return;
    // A popup a tool opened is played first: the tools wait frozen behind it.
    if (DentistGame::OrchidMenuManager* menus = lm.menuManager.get())
        if (DentistGame::Menu* popup = menus->currentPopUpMenu();
            popup && popup->IsOpen() && popup->gameObject()->activeInHierarchy()) {
            m_Doing = "popup";
            if (m_Popups.Play(m_Hand, popup->gameObject())) return;
        }
    m_Popups.Reset();
    if (PlaySideTools(lm)) return;
    HoldItemOverItem* tool = m_Tool.get();
    if (!tool || AllDone(*tool)) {
        if (tool) LetGo();
        tool = NextTool(lm);
        // A tap half made (on a taping tool, while no held tool is left) goes on.
        if (tool != m_Tool.get()) m_TapStep = 0;
        m_Tool = tool;
    }
    if (!tool) {
        if (PlayTapingTools(lm)) return;
        m_Doing = "wait";
        LetGo();
        return;
    }
    UseTool(*tool);
}

void DentistAutoPlayer::UseTool(HoldItemOverItem& held) {
    HoldItemOverItem* tool = &held;
    ItemDragScript* drag = tool->gameObject()->GetComponent<ItemDragScript>();
    if (!drag) return;
    if (ChargeTool(*tool)) return;
    // A frozen tool, or one on its way home or waiting on a spot, is left alone until it is back.
    if (!drag->enabled() || tool->alreadyWaiting || (drag->returningToStartPosition && !drag->isHoldingItem)) {
        m_Doing = "wait";
        LetGo();
        return;
    }
    if (!drag->isHoldingItem) {
        m_Doing = "grab";
        if (m_Hand.pressArriving()) return;
        if (m_Hand.held()) {
            LetGo();
            return;
        }
        glm::vec2 at;
        if (!PointerHand::ScreenCentre(tool->gameObject(), at)) return;
        if (m_Hand.MoveTowards(at, kMoveSpeed * 2.0f)) m_Hand.Press();
        return;
    }
    m_Doing = "work";
    Work(*tool);
}

void DentistAutoPlayer::Work(HoldItemOverItem& tool) {
    engine::GameObject* target = m_Target.get();
    const int current = tool.IndexOfTarget(target);
    if (current < 0 || !Workable(tool, static_cast<std::size_t>(current)) || m_TargetTime > kTargetPatience) {
        if (m_TargetTime > kTargetPatience) {
            engine::Log::Debug("AutoPlayer: " + tool.gameObject()->name() + " gives up on a spot for now");
            LetGo();
            return;
        }
        target = nullptr;
        for (std::size_t k = 0; k < tool.targetItems.size(); ++k)
            if (Workable(tool, k)) {
                target = tool.targetItems[k].get();
                break;
            }
        m_Target = target;
        m_TargetTime = 0.0f;
        if (!target) {
            LetGo();
            return;
        }
    }
    m_TargetTime += engine::Time::fixedDeltaTime();
    auto* toolBody = tool.gameObject()->GetComponent<engine::RectCollider2D>();
    auto* spotBody = target->GetComponent<engine::RectCollider2D>();
    if (!toolBody || !spotBody) return;
    // Steer by what the tool touches with, not by the pointer: the tool trails the pointer.
    const glm::vec2 miss = (spotBody->canvasCentre() - toolBody->canvasCentre()) * DentistGame::CanvasScaleOf(target);
    const float len = glm::length(miss);
    if (len > 6.0f) {
        m_Hand.Nudge(len > kMoveSpeed ? miss * (kMoveSpeed / len) : miss * 0.5f);
        return;
    }
    if (tool.rub) {
        // Brushing strokes: up and to the right works, the way back does not.
        const glm::vec2 stroke = (m_Wiggle++ % 2 == 0) ? glm::vec2(3.0f, 3.0f) : glm::vec2(-3.0f, -3.0f);
        m_Hand.Nudge(stroke);
    } else {
        m_Hand.Nudge(glm::vec2(0.0f));
    }
}
