// The automatic player's hand on the side-tools bar, the dressing tool and a locked tool's video
// popups, through the pointer only.
//
// A locked tool is worth its video: the unlock is for good, and while the dentist game runs the
// hospital stands paused, so the video costs it no earnings. The hand asks once a treatment;
// when no video comes it says OK and leaves the tool locked, as a person would.
#include "game/DentistAutoPlayer.h"

#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/Menu.h"
#include "dentist/PatientMarks.h"
#include "dentist/SideTools.h"
#include "dentist/VideoItem.h"
#include "dentist/WatchVideoDialog.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasPhysics.h"

using DentistGame::HoldItemOverItem;
using DentistGame::ItemDragScript;
using DentistGame::LevelManager;
using DentistGame::SideTool;

namespace {

// Pixels the hand moves a side tool in one fixed step, and how long it tries to reach the place.
constexpr float kSideToolCarrySpeed = 24.0f;
constexpr float kCarryPatience = 8.0f;
// Taps on a locked tool before the hand gives up on its question.
constexpr int kVideoTaps = 20;

bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }

// A popup that is open, not on its way out.
bool Open(engine::GameObject* go) {
    auto* menu = go ? go->GetComponent<DentistGame::Menu>() : nullptr;
    return Shown(go) && (!menu || menu->IsOpen());
}

// The place's collider takes the tool now (the water's only while water stands there).
bool PlaceOpen(const SideTool& side) {
    engine::GameObject* place = side.target.get();
    auto* body = place ? place->GetComponent<engine::RectCollider2D>() : nullptr;
    return Shown(place) && body && body->enabled();
}

}  // namespace

bool DentistAutoPlayer::WaitsForOthers(const HoldItemOverItem& tool) {
    auto* dressing = tool.gameObject()->GetComponent<DentistGame::DressingItem>();
    return dressing && !dressing->CheckIfLastTwoItemsAreFinished();
}

bool DentistAutoPlayer::PlaySideTools(LevelManager& lm) {
    if (m_SideTreatment.get() != &lm) {
        m_SideTreatment = &lm;
        m_AskedVideo = false;
        m_VideoTaps = 0;
        m_UsedLockedTool = false;
        m_Side = nullptr;
    }
    // The video popups come first: they stand over everything.
    if (DentistGame::WatchVideoDialog* dialog = DentistGame::WatchVideoDialog::instance()) {
        if (Open(dialog->notAvailable.get())) {
            m_Doing = "video";
            if (engine::Button* ok = dialog->notAvailableOkBtn.get()) Tap(ok->gameObject());
            return true;
        }
        if (Open(dialog->gameObject())) {
            m_Doing = "video";
            m_AskedVideo = true;
            engine::Button* answer = unlockVideoTools ? dialog->watchBtn.get() : dialog->notNowBtn.get();
            if (answer && Tap(answer->gameObject()))
                engine::Log::Debug(std::string("AutoPlayer: ") + (unlockVideoTools ? "watches" : "declines") + " the tool's video");
            return true;
        }
    }
    engine::GameObject* bar = lm.sidetoolsHolder.get();
    if (!Shown(bar)) return false;
    // A tool of the item bar in hand is the main hand's business.
    if (HoldItemOverItem* held = m_Tool.get())
        if (auto* d = held->gameObject()->GetComponent<ItemDragScript>(); d && d->isHoldingItem) return false;
    std::vector<SideTool*>& sides = m_Sides;
    sides.clear();
    for (int i = 0; i < bar->transform()->childCount(); ++i)
        if (auto* s = bar->transform()->GetChild(i)->gameObject()->GetComponent<SideTool>()) sides.push_back(s);
    for (SideTool* s : sides)
        if (s->doingWork) {
            // Working, everything else frozen: the hand lets go and waits.
            m_Doing = "side";
            m_Side = nullptr;
            if (m_Hand.held()) m_Hand.Release();
            return true;
        }
    if (SideTool* s = m_Side.get()) return CarrySideTool(*s);
    for (SideTool* s : sides) {
        engine::GameObject* go = s->gameObject();
        auto* drag = go->GetComponent<ItemDragScript>();
        if (!drag || !PlaceOpen(*s)) continue;
        if (go->GetComponent<DentistGame::VideoItem>()) {
            if (m_AskedVideo || !unlockVideoTools) continue;
            m_Doing = "video";
            // Asked once the question shows: a tap lost in a slow frame (press and release in one)
            // is tapped again, a few times at the most.
            if (Tap(go) && ++m_VideoTaps >= kVideoTaps) m_AskedVideo = true;
            return true;
        }
        // The water is taken whenever it stands; another open tool is used once a treatment.
        const bool water = go->GetComponent<DentistGame::TreatmentToolWater>() != nullptr;
        if (!water && (m_UsedLockedTool || !s->target)) continue;
        if (!drag->enabled() || drag->returningToStartPosition) continue;
        if (!water) m_UsedLockedTool = true;
        engine::Log::Debug("AutoPlayer: takes " + go->name() + " to " + s->target->name());
        m_Side = s;
        m_SideTime = 0.0f;
        m_TapStep = 0;
        return CarrySideTool(*s);
    }
    return false;
}

bool DentistAutoPlayer::CarrySideTool(SideTool& side) {
    m_Doing = "side";
    auto* drag = side.gameObject()->GetComponent<ItemDragScript>();
    m_SideTime += engine::Time::fixedDeltaTime();
    if (!drag || !drag->enabled() || !PlaceOpen(side) || m_SideTime > kCarryPatience) {
        if (m_SideTime > kCarryPatience) engine::Log::Debug("AutoPlayer: " + side.gameObject()->name() + " gives up on its place");
        m_Side = nullptr;
        if (m_Hand.held()) m_Hand.Release();
        return false;
    }
    if (!drag->isHoldingItem) {
        if (m_Hand.pressArriving()) return true;
        if (m_Hand.held()) {
            m_Hand.Release();
            return true;
        }
        glm::vec2 at;
        if (PointerHand::ScreenCentre(side.gameObject(), at) && m_Hand.MoveTowards(at, kSideToolCarrySpeed * 2.0f)) m_Hand.Press();
        return true;
    }
    auto* toolBody = side.gameObject()->GetComponent<engine::RectCollider2D>();
    auto* placeBody = side.target->GetComponent<engine::RectCollider2D>();
    if (!toolBody || !placeBody) return true;
    // Steer by what touches, the tool's working end, onto the middle of the place.
    const glm::vec2 miss = (placeBody->canvasCentre() - toolBody->canvasCentre()) * DentistGame::CanvasScaleOf(side.gameObject());
    const float len = glm::length(miss);
    m_Hand.Nudge(len > kSideToolCarrySpeed ? miss * (kSideToolCarrySpeed / len) : miss * 0.5f);
    return true;
}
