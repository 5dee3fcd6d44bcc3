// The automatic player's hand on the needle's stitching panel and on the taping tools (the
// blood-pressure meter): pointer moves, presses and releases only.
#include "game/DentistAutoPlayer.h"

#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/NeedleControls.h"
#include "dentist/TapingItem.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"

using DentistGame::NeedleControls;
using DentistGame::NeedleScript;
using DentistGame::TapingItem;

namespace {
// Pixels (at the reference size) the hand moves in one fixed step: quick on the way to a thread,
// and slow along it, so the needle keeps within reach of the finger.
constexpr float kReachSpeed = 20.0f;
constexpr float kSewSpeed = 4.0f;
// How near (pixels) the needle's point must come to a point before the hand goes on.
constexpr float kNear = 4.0f;
// Fixed steps a pass may take before the hand lets go and starts it again.
constexpr int kPassPatience = 250;
// Pixels the hand carries a taping tool in one fixed step.
constexpr float kCarrySpeed = 24.0f;

bool Sewn(engine::GameObject* thread) {
    engine::Transform* stitch = thread->transform()->childCount() > 1 ? thread->transform()->GetChild(1) : nullptr;
    auto* img = stitch ? stitch->gameObject()->GetComponent<engine::Image>() : nullptr;
    return img && img->enabled();
}

// A thread's start and end point, by their names.
bool Points(engine::GameObject* thread, engine::GameObject*& from, engine::GameObject*& to) {
    from = to = nullptr;
    for (int i = 0; i < thread->transform()->childCount(); ++i) {
        engine::GameObject* c = thread->transform()->GetChild(i)->gameObject();
        int number = 0;
        bool start = false;
        if (NeedleScript::ParsePoint(c->name(), number, start)) (start ? from : to) = c;
    }
    return from && to;
}
}  // namespace

bool DentistAutoPlayer::PlayNeedlePanel() {
    NeedleControls* panel = NeedleControls::needleControls();
    if (!panel || !panel->gameObject()->activeInHierarchy()) {
        m_NeedleStep = 0;
        return false;
    }
    m_Tool = nullptr;
    if (engine::GameObject* close = panel->closeButtonFinishedAnimationHolder.get(); close && close->activeInHierarchy()) {
        m_Doing = "close";
        if (m_NeedleStep != 0) {
            m_Hand.Release();
            m_NeedleStep = 0;
            m_TapStep = 0;
            return true;
        }
        Tap(close);
        return true;
    }
    engine::GameObject* thread = nullptr;
    for (auto& t : panel->threads)
        if (engine::GameObject* go = t.get(); go && !Sewn(go)) {
            thread = go;
            break;
        }
    engine::GameObject *from = nullptr, *to = nullptr;
    glm::vec2 a, b, point;
    if (panel->completing() || !thread || !Points(thread, from, to) || !PointerHand::ScreenCentre(from, a) ||
        !PointerHand::ScreenCentre(to, b) || !PointerHand::ScreenCentre(panel->needle.get(), point)) {
        m_Doing = "wait";
        if (m_Hand.held()) m_Hand.Release();
        m_NeedleStep = 0;
        return true;
    }
    m_Doing = "stitch";
    if (thread != m_NeedleThread.get()) {
        // The last pass made its stitch: lift the finger and begin the next thread.
        m_NeedleThread = thread;
        m_NeedleStep = 0;
    }
    const float k = DentistGame::CanvasScaleOf(panel->gameObject());
    switch (m_NeedleStep) {
        case 0:
            // To the thread's start point with the finger up, and press there: the needle comes.
            if (m_Hand.held()) {
                m_Hand.Release();
                return true;
            }
            if (m_Hand.MoveTowards(a, kReachSpeed * k)) {
                m_Hand.Press();
                m_NeedleStep = 1;
                m_NeedleWait = 0;
            }
            return true;
        case 1:
            // The finger stays on the start point (the panel may still be growing in) until the
            // needle is there.
            m_Hand.MoveTowards(a, kReachSpeed * k);
            if (glm::distance(point, a) < kNear * k) m_NeedleStep = 2;
            break;
        default:
            // Along the thread to its end point, slowly enough for the needle to keep up.
            m_Hand.MoveTowards(b, kSewSpeed * k);
            break;
    }
    // A press the panel never got, or a pass that made no stitch, is let go and made again.
    if (++m_NeedleWait > kPassPatience || (m_NeedleStep == 1 && !panel->holdingMouseDown && m_NeedleWait > 25)) {
        engine::Log::Debug("AutoPlayer: " + thread->name() + " is not sewn yet; the needle is led along it again");
        m_Hand.Release();
        m_NeedleStep = 0;
    }
    return true;
}

bool DentistAutoPlayer::PlayTapingTools(DentistGame::LevelManager& lm) {
    TapingItem* tool = m_Taping.get();
    if (!tool || tool->CheckIfAllItemsAreFinished()) {
        tool = nullptr;
        if (engine::GameObject* inner = lm.innerItemsHolder.get())
            for (int i = 0; i < inner->transform()->childCount() && !tool; ++i) {
                engine::GameObject* go = inner->transform()->GetChild(i)->gameObject();
                auto* t = go->GetComponent<TapingItem>();
                if (t && !go->destroyed() && go->activeInHierarchy() && !t->targetItems.empty() && !t->CheckIfAllItemsAreFinished())
                    tool = t;
            }
        m_Taping = tool;
        m_TapStep = 0;
    }
    if (!tool) return false;
    if (tool->readyForTapping) {
        // On its spot: a tap, and the next once the tool takes taps again.
        m_Doing = "tap";
        if (tool->canTap || m_TapStep != 0) Tap(tool->gameObject());
        return true;
    }
    auto* drag = tool->GetComponent<DentistGame::ItemDragScript>();
    if (!drag) return false;
    // Flying onto its spot (it has frozen itself), frozen by another tool, or on its way home.
    if (!drag->enabled() || (drag->returningToStartPosition && !drag->isHoldingItem)) {
        m_Doing = "wait";
        LetGo();
        m_TapStep = 0;
        return true;
    }
    glm::vec2 at;
    if (!drag->isHoldingItem) {
        m_Doing = "grab";
        if (m_Hand.pressArriving()) return true;
        if (m_Hand.held()) {
            LetGo();
            return true;
        }
        if (PointerHand::ScreenCentre(tool->gameObject(), at) && m_Hand.MoveTowards(at, kCarrySpeed * 2.0f)) m_Hand.Press();
        return true;
    }
    // Carried by what it touches with towards the first spot still to do: touching it, the tool
    // flies there by itself.
    m_Doing = "work";
    engine::GameObject* spot = nullptr;
    for (std::size_t i = 0; i < tool->targetItems.size() && !spot; ++i)
        if (i < tool->itemsDone.size() && !tool->itemsDone[i]) spot = tool->targetItems[i].get();
    auto* toolBody = tool->GetComponent<engine::RectCollider2D>();
    auto* spotBody = spot ? spot->GetComponent<engine::RectCollider2D>() : nullptr;
    if (!toolBody || !spotBody) return true;
    const glm::vec2 miss = (spotBody->canvasCentre() - toolBody->canvasCentre()) * DentistGame::CanvasScaleOf(spot);
    const float len = glm::length(miss);
    m_Hand.Nudge(len > kCarrySpeed ? miss * (kCarrySpeed / len) : miss * 0.5f);
    return true;
}
