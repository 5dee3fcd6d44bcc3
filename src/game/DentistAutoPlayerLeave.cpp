// The automatic player now and then leaves a hospital treatment unfinished, as a person may: the
// quit button, then "Leave" in its dialog. The hospital is told the game was not finished and the
// bed goes on as a plain treatment, so long runs see both ends of the trip.
#include "dentist/HoldItemOverItem.h"
#include "dentist/LevelManager.h"
#include "dentist/QuitDialog.h"
#include "game/DentistAutoPlayer.h"
#include "game/DentistScenario.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

using DentistGame::LevelManager;

namespace {
// Seconds of play with the mouth open before the hand leaves: drawn between these, long enough
// for a tool to be on its way, short enough that most treatments are still running.
constexpr float kLeaveSoonest = 1.0f;
constexpr float kLeaveLatest = 5.0f;
// Seconds the hand tries to get out before it gives up and plays the treatment through.
constexpr float kLeavePatience = 10.0f;
// Keeps the leave draws apart from the game's own streams of the same seed.
constexpr std::uint64_t kLeaveStream = 0x6c65617665ull;

// Whether a tap at the centre of `go` would reach it, and not a popup laid over it.
bool OnTop(engine::GameObject* go, glm::vec2& at) {
    if (!go || !go->activeInHierarchy() || !PointerHand::ScreenCentre(go, at)) return false;
    const engine::RaycastResult hit = engine::EventSystem::RaycastTop(at);
    for (engine::GameObject* h = hit.gameObject.get(); h; h = h->transform()->parent() ? h->transform()->parent()->gameObject() : nullptr)
        if (h == go) return true;
    return false;
}
}  // namespace

void DentistAutoPlayer::NoteTreatment(LevelManager& lm) {
    if (m_Treatment.get() == &lm) return;
    m_Treatment = &lm;
    m_LeaveClock = 0.0f;
    m_LeaveTrying = 0.0f;
    // The scenario's run is one treatment that must come back finished.
    if (leaveEvery <= 0 || DentistScenario::enabled()) return;
    if (!m_LeaveSeeded) {
        m_LeaveRandom.seed(engine::Random::seed() ^ kLeaveStream);
        m_LeaveSeeded = true;
    }
    const int inRun = m_Treatments++ % leaveEvery;
    if (inRun == 0) m_LeaveAt = static_cast<int>(m_LeaveRandom() % static_cast<std::uint64_t>(leaveEvery));
    if (inRun == m_LeaveAt) m_LeavePending = true;
    if (m_LeavePending) {
        const float share = static_cast<float>(m_LeaveRandom() % 1001) / 1000.0f;
        m_LeaveAfter = kLeaveSoonest + share * (kLeaveLatest - kLeaveSoonest);
    }
}

bool DentistAutoPlayer::LeaveTreatment(LevelManager& lm) {
    if (!m_LeavePending || !lm.mouthOpen()) return false;
    m_LeaveClock += engine::Time::fixedDeltaTime();
    if (m_LeaveClock < m_LeaveAfter) return false;
    m_LeaveTrying += engine::Time::fixedDeltaTime();
    if (m_LeaveTrying > kLeavePatience) {
        // A real fault if it ever shows: the treatment then runs on, and a long run's stay in the
        // dentist scene tells.
        engine::Log::Debug("AutoPlayer: cannot get out of this treatment; plays it through");
        m_LeavePending = false;
        m_TapStep = 0;
        return false;
    }
    glm::vec2 at;
    DentistGame::QuitDialog* dialog = DentistGame::QuitDialog::instance();
    if (dialog && dialog->gameObject()->activeInHierarchy()) {
        engine::Button* leave = dialog->confirmBtn.get();
        if (!leave || !OnTop(leave->gameObject(), at)) return true;  // the dialog is still on its way in
        m_Doing = "leave";
        if (Tap(leave->gameObject())) {
            engine::Log::Debug("AutoPlayer: leaves the treatment unfinished");
            m_LeavePending = false;
        }
        return true;
    }
    // Only from the treatment's own screen: while a popup lies over the quit button the hand
    // plays on, the popup first. A tool in the hand is let go on the way (Tap does).
    auto* quit = engine::GameObject::FindObjectOfType<DentistGame::QuitButton>();
    if (!quit || !OnTop(quit->gameObject(), at)) {
        // Covered half-way through the tap: it starts again once the button shows.
        if (m_Doing == "leave") m_TapStep = 0;
        m_LeaveTrying = 0.0f;
        return false;
    }
    m_Doing = "leave";
    m_Tool = nullptr;
    Tap(quit->gameObject());
    return true;
}
