/*
 * Weighs a rewarded video's time against what it brings in, and works the two offer panels by
 * pointer taps. Step takes one decision per call: a running tap goes first, then a video on
 * screen, then the special panel, then the cash box panel. With none of these it clears the asking
 * state and returns false, which frees the player for errands. Both panels ask through AskVideo
 * and share its try count and time stamp. Earnings are measured in game time, but patience and
 * declining in real time.
 */
#include "game/AutoPlayerOffers.h"

#include <algorithm>

#include "avatars/PlayerManager.h"
#include "framework/UIButton.h"
#include "hospital/Moneycase.h"
#include "hospital/RoomManager.h"
#include "hospital/TreatmentRoom.h"
#include "hospital_ui/Panel_CashBox.h"
#include "hospital_ui/Panel_SpecialLevelup.h"
#include "platform/AdNetworkHouse.h"
#include "platform/Counters.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

engine::RectTransform* RectOf(engine::Component* c) {
    return c ? engine::RectTransform::Of(c->gameObject()) : nullptr;
}

// The panel takes presses (it has slid in).
bool Ready(const Panel_Slide& panel) {
    return panel.isOpen() && panel.m_PanelCanvasGroup && engine::CanvasGroup::Effective(panel.m_PanelCanvasGroup->transform()).interactable;
}

}  // namespace

double AutoPlayerOffers::EarningRate() {
    // The 60-second floor avoids a division by zero and keeps early earnings from inflating the
    // rate: 30 earned after 10 seconds gives 0.5 a second, not 3.
    const double t = std::max(60.0, engine::Time::timeAsDouble());
    return static_cast<double>(engine::Counters::Get("cash_earned")) / t;
}

double AutoPlayerOffers::VideoSeconds() {
    if (auto* house = dynamic_cast<engine::HouseAdNetwork*>(&engine::AdNetwork::Current()))
        return house->settings().rewardedSeconds;
    return 15.0;
}

bool AutoPlayerOffers::VideoShowing() {
    if (auto* house = dynamic_cast<engine::HouseAdNetwork*>(&engine::AdNetwork::Current())) return house->showing();
    // Without the house network there is no card to query, so a stopped game clock is taken as the
    // sign of one.
    return engine::Time::timeScale() == 0.0f;
}

bool AutoPlayerOffers::WantCashBox(const PlayerManager&, glm::vec3& target) {
    Moneycase* box = Moneycase::GetInstance();
    if (!box || !box->m_Show || engine::Time::realtimeSinceStartupAsDouble() < m_DeclinedUntil) return false;
    // At 2 a second and a 15-second video, an offer of 30 is refused and 31 accepted.
    if (Moneycase::OfferAmount() <= EarningRate() * VideoSeconds()) return false;
    target = box->transform()->position();
    target.y = 0.0f;
    return true;
}

bool AutoPlayerOffers::AskVideo(engine::RectTransform* button) {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    // True here means "keep waiting": no second tap goes out until the patience has run out. A
    // negative m_AskedAt means nothing has been asked yet.
    if (m_AskedAt >= 0 && now - m_AskedAt < kVideoPatience) return true;  // waiting for the card
    if (m_Tries >= kVideoTries) return false;
    ++m_Tries;
    m_AskedAt = now;
    m_Tap.Tap(button);
    return true;
}

bool AutoPlayerOffers::Step() {
    if (m_Tap.busy()) {
        m_Tap.Step();
        return true;
    }
    // A card on screen: the panel waits behind it, and so does the player.
    if (VideoShowing()) {
        // Renewed while the card shows, so the panel gets the full patience after it ends before
        // another tap is made.
        m_AskedAt = engine::Time::realtimeSinceStartupAsDouble();
        return true;
    }
    if (Panel_SpecialLevelup* special = Panel_SpecialLevelup::GetInstance(); special && special->isOpen())
        return StepSpecial(*special);
    if (Panel_CashBox* cash = Panel_CashBox::GetInstance(); cash && cash->isOpen()) return StepCashBox(*cash);
    // m_DeclinedUntil is not cleared here, so a declined box stays declined after its panel has
    // closed.
    m_AskedAt = -1;
    m_Tries = 0;
    m_Choice = -1;
    return false;
}

bool AutoPlayerOffers::StepCashBox(Panel_CashBox& panel) {
    if (!Ready(panel)) return true;
    const bool worth = panel.m_Cash > EarningRate() * VideoSeconds();
    if (worth && AskVideo(RectOf(panel.m_ConfirmBtn))) return true;
    // Not worth it, or no video comes: closed, and the box left alone for a while.
    engine::Log::Debug("autoplay: the cash box is left");
    // The try count stays used up while the panel is open, so if it is still there on a later
    // call, it is closed again and not asked again.
    m_DeclinedUntil = engine::Time::realtimeSinceStartupAsDouble() + kDeclineFor;
    m_Tap.Tap(RectOf(panel.m_CloseBtn));
    return true;
}

bool AutoPlayerOffers::StepSpecial(Panel_SpecialLevelup& panel) {
    if (!Ready(panel)) return true;
    const int cells = std::min<int>(panel.shownCells(), static_cast<int>(panel.m_Cells.size()));
    if (cells <= 0) return true;
    // Chosen once per opening; m_Choice then holds until Step finds no panel open.
    if (m_Choice < 0) {
        // The plain look with the best income, then a video look if its extra income pays for
        // the video's time.
        TreatmentRoom* room = nullptr;
        for (ModelRoom* r : RoomManager::GetInstance()->GetAllRooms())
            if (auto* t = dynamic_cast<TreatmentRoom*>(r); t && t->choiceOpen()) room = t;
        const RoomDataProperty* row = room ? room->roomDataProperty() : nullptr;
        // The looks belong to the level after the current one; at the last level this is null and
        // cell 0 is taken.
        const auto* next = row && room->roomData.level + 1 < static_cast<int>(row->roomLevelupData.size())
                               ? &row->roomLevelupData[static_cast<std::size_t>(room->roomData.level + 1)]
                               : nullptr;
        int plain = 0;
        float plainFactor = -1.0f;
        int best = -1;
        double bestGain = 0.0;
        if (next)
            for (int i = 0; i < cells && i < static_cast<int>(next->specialDatas.size()); ++i)
                if (!next->specialDatas[static_cast<std::size_t>(i)].ads &&
                    next->specialDatas[static_cast<std::size_t>(i)].cashGainTimes > plainFactor) {
                    plain = i;
                    plainFactor = next->specialDatas[static_cast<std::size_t>(i)].cashGainTimes;
                }
        if (next && room) {
            // Treatments a second: every bed busy, each treatment the doctor's time plus the walks.
            const NPCLevelupData* doctor = room->currentNPCLevelup();
            const double perTreatment = (doctor ? doctor->actionTime : row->playerActionTime) + 6.0;
            // Four beds with a 10-second doctor give 4 / 16 = 0.25 treatments a second.
            const double rate = static_cast<double>(room->m_RoomActions.size()) / perTreatment;
            for (int i = 0; i < cells && i < static_cast<int>(next->specialDatas.size()); ++i) {
                const RoomSpecialData& d = next->specialDatas[static_cast<std::size_t>(i)];
                if (!d.ads) continue;
                // With factors 2 against 1.5, a cost of 20 and 0.25 treatments a second, the gain
                // is 0.5 * 20 * 0.25 * 600 = 1500. Without a plain look the comparison is against
                // factor 1.
                const double gain = (d.cashGainTimes - std::max(plainFactor, 1.0f)) * row->treatmentCost * rate * kIncomeHorizon;
                if (gain > EarningRate() * VideoSeconds() && gain > bestGain) {
                    best = i;
                    bestGain = gain;
                }
            }
        }
        m_Choice = best >= 0 ? best : plain;
        m_Tries = 0;
        m_AskedAt = -1;
    }
    Panel_SpecialLevelupCell* cell = panel.m_Cells[static_cast<std::size_t>(m_Choice)];
    if (!cell) return true;
    // Selecting and confirming are separate taps: confirm is pressed only once the cell reports
    // itself chosen.
    if (!cell->isChoose()) {
        m_Tap.Tap(RectOf(cell->m_BG));
        return true;
    }
    if (!cell->ads()) {
        m_Tap.Tap(RectOf(cell->m_ConfirmBtn));
        return true;
    }
    if (AskVideo(RectOf(cell->m_ConfirmBtnAds))) return true;
    // No video comes: the plain look instead.
    for (int i = 0; i < cells; ++i)
        if (panel.m_Cells[static_cast<std::size_t>(i)] && !panel.m_Cells[static_cast<std::size_t>(i)]->ads()) m_Choice = i;
    // Fresh tries matter when no plain cell exists: the choice then stays, and asking starts over.
    m_Tries = 0;
    m_AskedAt = -1;
    return true;
}
