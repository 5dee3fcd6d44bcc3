#include "game/DentistPopupPlayer.h"

#include <vector>

#include "dentist/ToothFillingGame.h"
#include "dentist/ToothPopup.h"
#include "game/PointerHand.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"

namespace {
// Pixels a step: a trace a finger can follow, and quick enough.
constexpr float kTraceSpeed = 18.0f;
}  // namespace

void DentistPopupPlayer::Reset() {
    m_Star = 0;
    m_TapStep = 0;
    m_Pressed = false;
}

bool DentistPopupPlayer::Tap(PointerHand& hand, engine::GameObject* go) {
    glm::vec2 at;
    if (!PointerHand::ScreenCentre(go, at)) return false;
    switch (m_TapStep) {
        case 0:
            if (hand.held()) hand.Release();
            if (hand.MoveTowards(at, kTraceSpeed * 2.0f)) m_TapStep = 1;
            return false;
        case 1:
            hand.Press();
            m_TapStep = 2;
            return false;
        default:
            hand.Release();
            m_TapStep = 0;
            return true;
    }
}

bool DentistPopupPlayer::Play(PointerHand& hand, engine::GameObject* popup) {
    if (!popup) return false;
    std::vector<DentistGame::ToothFillingGame*>& games = m_Games;
    games.clear();
    popup->GetComponentsInChildren(games);
    if (!games.empty()) {
        DentistGame::ToothFillingGame* game = games.front();
        if (game->gameWon) {
            if (hand.held()) hand.Release();
            engine::Button* close = game->closeFillingWindowButton.get();
            if (close && close->interactable() && game->closeButtonFinishedAnimationHolder &&
                game->closeButtonFinishedAnimationHolder->activeSelf())
                Tap(hand, close->gameObject());
            return true;
        }
        // A trace that broke off (the game lit every star again) starts over from the first.
        if (m_Pressed && game->starsCollected == 0 && m_Star > 0) {
            hand.Release();
            m_ReleasedFrame = engine::Time::frameCount();
            m_Pressed = false;
            m_Star = 0;
            return true;
        }
        if (m_Star >= static_cast<int>(game->stars.size())) return true;
        glm::vec2 at;
        if (!PointerHand::ScreenCentre(game->stars[static_cast<std::size_t>(m_Star)].get(), at)) return true;
        if (!m_Pressed) {
            // The press that brought the tool here is let go first; the trace is a press of its own.
            if (hand.held()) {
                hand.Release();
                m_ReleasedFrame = engine::Time::frameCount();
                return true;
            }
            // A finger is up for a frame at least before it presses again: the game sees a press
            // in its frame, and several fixed steps can fall in one.
            if (engine::Time::frameCount() <= m_ReleasedFrame + 1) return true;
            if (hand.MoveTowards(at, kTraceSpeed * 2.0f)) {
                hand.Press();
                m_Pressed = true;
            }
            return true;
        }
        // Held: on to the next star in order, once this one has counted.
        hand.MoveTowards(at, kTraceSpeed);
        if (game->starsCollected > m_Star) ++m_Star;
        return true;
    }
    std::vector<DentistGame::ToothPopup*>& teeth = m_Teeth;
    teeth.clear();
    popup->GetComponentsInChildren(teeth);
    for (DentistGame::ToothPopup* t : teeth) {
        auto* b = t->gameObject()->GetComponent<engine::Button>();
        if (!b || !b->enabled()) continue;
        Tap(hand, t->gameObject());
        return true;
    }
    return !teeth.empty();
}
