// The hospital's two offers for a rewarded video, played through the move intent and the pointer:
// the cash box in the hall (only once the first surgical room is open; it pays after a video
// watched to the end and nothing after one closed early), and the choice of a special level (a
// look chosen, previewed, paid, shown in the room and found again after a restart).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/WrenAdsManager.h"
#include "hospital/Moneycase.h"
#include "hospital/Tutorial.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital_ui/Panel_CashBox.h"
#include "hospital_ui/Panel_SpecialLevelup.h"
#include "platform/AdNetwork.h"
#include "platform/Analytics.h"
#include "framework/UIButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/HospitalGameFixture.h"

namespace {

using engine::AdEventKind;
using engine::AdFormat;
using testing_support::kDt;

class HospitalOffersTest : public testing_support::HospitalGameTest {
protected:
    void SetUp() override {
        AdsSettings s;
        s.sdkKey = std::string(86, 'k');
        s.bannerAdUnitId = "00000000000000b1";
        s.interstitialAdUnitId = "00000000000000a1";
        s.rewardedAdUnitId = "00000000000000c1";
        AdsSettings::Set(s);
        auto n = std::make_unique<engine::ScriptedAdNetwork>();
        net = n.get();
        engine::AdNetwork::SetCurrent(std::move(n));
        engine::AnalyticsService::SetCurrent(std::make_unique<engine::RecordingAnalytics>());
        HospitalGameTest::SetUp();
    }
    void TearDown() override {
        HospitalGameTest::TearDown();
        engine::AdNetwork::SetCurrent(nullptr);
        engine::AnalyticsService::SetCurrent(nullptr);
        AdsSettings::Set(AdsSettings{});
    }
    // The ads manager goes with the world on a restart; it comes back as the game's start makes it.
    // The tutorial is over (it is not what these tests play), so the surgical room's pad is offered.
    void Start() override {
        for (int step = 1; step <= Tutorial::kSteps; ++step) Tutorial::RecordStepDone(step);
        if (!WrenAdsManager::GetInstance()) {
            WrenAdsManager::CreateInstance();
            net->Emit(AdEventKind::initialized);
        }
        HospitalGameTest::Start();
    }
    // A rewarded video shown on the scripted network: watched to the end or closed early.
    void PlayVideo(bool toTheEnd) {
        net->Emit(AdEventKind::displayed, AdFormat::rewarded);
        if (toTheEnd) net->Emit(AdEventKind::rewardReceived, AdFormat::rewarded);
        net->Emit(AdEventKind::hidden, AdFormat::rewarded);
        Frames(2, kDt);
    }
    int VideosShown() const { return net->Count("Show", AdFormat::rewarded); }
    static engine::RectTransform* Rect(UIButton* button) {
        return button ? engine::RectTransform::Of(button->gameObject()) : nullptr;
    }
    // The pad of a room, stepped on until `done`.
    bool StandOnRoomPad(TreatmentRoom* room, const std::function<bool()>& done) {
        const glm::vec3 pad = room->m_RoomChangeTrigger->transform()->position();
        return WalkTo({{pad.x, 0, pad.z - 2.0f}, pad}) && RunUntil(done, 10.0f);
    }

    engine::ScriptedAdNetwork* net = nullptr;
};

TEST_F(HospitalOffersTest, TheCashBoxComesWithTheFirstSurgicalRoomAndPaysOnlyForAWatchedVideo) {
    Moneycase* box = Moneycase::GetInstance();
    Panel_CashBox* panel = Panel_CashBox::GetInstance();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(panel, nullptr);
    auto* surgical = Room<TreatmentRoom>(RoomType::surgicalRoom1);
    Frames(200, kDt);
    EXPECT_FALSE(box->m_Show) << "no box before the first surgical room is open";
    EXPECT_FALSE(box->m_Layer->activeSelf());

    player->set_cash(surgical->m_RoomChangeTrigger->cash());
    ASSERT_TRUE(StandOnRoomPad(surgical, [&] { return surgical->roomData.unlock; }));
    ASSERT_TRUE(RunUntil([&] { return box->m_Show; }, 2.5f)) << "the box is offered within a check";
    Frames(30, kDt);
    EXPECT_TRUE(box->m_Layer->activeInHierarchy());
    EXPECT_FLOAT_EQ(box->m_Layer->transform()->localScale().x, 1.0f);

    // The offer: a fifth of what is left to buy, never below the minimum.
    const GameSettings& settings = GameSettings::GetInstance();
    const long long left = Moneycase::CheckCanGetCash();
    ASSERT_GT(left, 0);
    const int offer = Moneycase::OfferAmount();
    EXPECT_EQ(offer, std::max<int>(settings.moneyBoxMinValue,
                                   static_cast<int>(std::nearbyint(static_cast<double>(left) * settings.moneyBoxValueScale))));

    const int cash = player->cash();
    const glm::vec3 at = box->transform()->position();
    ASSERT_TRUE(WalkTo({{at.x, 0, at.z - 1.8f}, at}));
    ASSERT_TRUE(panel->isShown());
    EXPECT_EQ(panel->m_CashText->text(), "$ " + std::to_string(offer));
    Frames(40, kDt);  // the slide-in

    // A video closed early: nothing paid, the panel stays.
    net->SetReady(AdFormat::rewarded, true);
    ASSERT_TRUE(Tap(Rect(panel->m_ConfirmBtn)));
    ASSERT_EQ(VideosShown(), 1) << "the confirm button asked for a video";
    PlayVideo(false);
    EXPECT_EQ(player->cash(), cash);
    EXPECT_TRUE(panel->isShown());
    EXPECT_TRUE(box->m_Show);

    // Watched to the end: the amount is the player's, the panel closes and the box goes.
    net->SetReady(AdFormat::rewarded, true);
    ASSERT_TRUE(Tap(Rect(panel->m_ConfirmBtn)));
    ASSERT_EQ(VideosShown(), 2);
    PlayVideo(true);
    EXPECT_EQ(player->cash(), cash + offer);
    EXPECT_EQ(engine::Counters::Get("rewarded_watched"), 1);
    ASSERT_TRUE(RunUntil([&] { return !box->m_Show; }, 2.0f));
    EXPECT_FALSE(panel->isShown());
    EXPECT_GT(box->m_HideTime, 0.0f) << "the box waits before it is offered again";

    // Stepping on the empty place opens nothing until the box is back.
    ASSERT_TRUE(WalkTo({{at.x, 0, at.z - 1.8f}, at}));
    EXPECT_FALSE(panel->isShown());
}

TEST_F(HospitalOffersTest, TheCloseButtonDropsTheOfferAndTheBoxStays) {
    Moneycase* box = Moneycase::GetInstance();
    Panel_CashBox* panel = Panel_CashBox::GetInstance();
    bool confirmed = false;
    box->m_Show = true;  // on offer, as after a check
    box->m_Layer->SetActive(true);
    panel->Show(450);
    panel->set_onConfirm([&] { confirmed = true; });
    EXPECT_EQ(panel->m_CashText->text(), "$ 450");
    Frames(1, kDt);
    EXPECT_FALSE(Tap(Rect(panel->m_CloseBtn)) && !panel->isShown()) << "the buttons wait for the slide-in";
    Frames(40, kDt);
    ASSERT_TRUE(Tap(Rect(panel->m_CloseBtn)));
    EXPECT_FALSE(panel->isShown());
    Frames(30, kDt);
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(box->m_Show);
    EXPECT_EQ(VideosShown(), 0);
}

TEST_F(HospitalOffersTest, NothingLeftToBuyOffersNoBox) {
    for (ModelRoom* room : RoomManager::GetInstance()->GetAllRooms()) {
        const RoomDataProperty* row = room->roomDataProperty();
        room->roomData.unlock = room->npcData.unlock = true;
        room->roomData.level = static_cast<int>(row->roomLevelupData.size()) - 1;
        room->npcData.level = static_cast<int>(row->npcLevelupData.size()) - 1;
    }
    EXPECT_EQ(Moneycase::CheckCanGetCash(), 0);
    Frames(200, kDt);
    EXPECT_FALSE(Moneycase::GetInstance()->m_Show);
}

TEST_F(HospitalOffersTest, ASpecialLevelIsChosenOnThePanelPaidOnConfirmShownAndKeptAcrossARestart) {
    Panel_SpecialLevelup* panel = Panel_SpecialLevelup::GetInstance();
    ASSERT_NE(panel, nullptr);
    // Level 2 of the first dental room is bought; level 3 offers the looks.
    dental->roomData.level = 1;
    dental->UpdateRoomLevelup();
    const RoomLevelupData& row = dental->roomDataProperty()->roomLevelupData[2];
    ASSERT_EQ(row.specialDatas.size(), 2u);
    const int price = dental->m_RoomChangeTrigger->cash();
    player->set_cash(price + 50);
    ASSERT_TRUE(StandOnRoomPad(dental, [&] { return panel->isShown(); }));

    // Open: level 3, two cells, the first highlighted and previewed, no money taken yet.
    EXPECT_EQ(panel->m_TitleText->text(), "Level 3");
    EXPECT_EQ(panel->shownCells(), 2);
    EXPECT_TRUE(panel->m_Cells[0]->isChoose());
    EXPECT_EQ(player->cash(), price + 50);
    EXPECT_EQ(dental->roomData.level, 1);
    const TreatmentRoom::SpecialLevelupProperty* looks = dental->SpecialsOf(2);
    ASSERT_NE(looks, nullptr);
    ASSERT_EQ(looks->details.size(), 2u);
    engine::GameObject* plain = looks->details[0].layer;
    engine::GameObject* video = looks->details[1].layer;
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_FALSE(video->activeSelf());
    EXPECT_FALSE(dental->m_SpecialLevelupCommon->activeSelf());
    EXPECT_FALSE(dental->m_RoomChangeTrigger->gameObject()->activeSelf()) << "the pad waits for the choice";
    Frames(40, kDt);

    // The cells read the looks' experience and income.
    Panel_SpecialLevelupCell* second = panel->m_Cells[1];
    EXPECT_EQ(second->m_ExpText->text(), "+" + std::to_string(row.specialDatas[1].exp));
    EXPECT_TRUE(second->ads());
    EXPECT_TRUE(second->m_AdsLayer->activeSelf());
    EXPECT_FALSE(second->m_CommonLayer->activeSelf());

    // Browsing the second look previews it in the room.
    ASSERT_TRUE(Tap(engine::RectTransform::Of(second->m_BG->gameObject())));
    EXPECT_TRUE(second->isChoose());
    EXPECT_FALSE(panel->m_Cells[0]->isChoose());
    EXPECT_TRUE(video->activeSelf());
    EXPECT_FALSE(plain->activeSelf());

    // Its video closed early changes nothing; watched to the end, the look is taken and paid.
    net->SetReady(AdFormat::rewarded, true);
    ASSERT_TRUE(Tap(Rect(second->m_ConfirmBtnAds)));
    ASSERT_EQ(VideosShown(), 1);
    PlayVideo(false);
    EXPECT_TRUE(panel->isShown());
    EXPECT_EQ(dental->roomData.level, 1);
    EXPECT_EQ(player->cash(), price + 50);
    net->SetReady(AdFormat::rewarded, true);
    ASSERT_TRUE(Tap(Rect(second->m_ConfirmBtnAds)));
    PlayVideo(true);
    ASSERT_TRUE(RunUntil([&] { return dental->roomData.level == 2; }, 2.0f));
    EXPECT_FALSE(panel->isShown());
    EXPECT_EQ(dental->roomData.special, 1);
    EXPECT_EQ(player->cash(), 50) << "the level's price, taken on the confirm";
    EXPECT_EQ(player->currentProperty.m_Exp >= row.specialDatas[1].exp, true);
    EXPECT_TRUE(video->activeSelf());
    EXPECT_FALSE(plain->activeSelf());
    const int fee = static_cast<int>(std::floor(row.specialDatas[1].cashGainTimes *
                                                static_cast<float>(dental->roomDataProperty()->treatmentCost)));
    EXPECT_EQ(dental->TreatmentFee(), fee) << "the look's income factor";
    EXPECT_FALSE(dental->choiceOpen());

    // After a restart the room wears the chosen look.
    Restart();
    EXPECT_EQ(dental->roomData.level, 2);
    EXPECT_EQ(dental->roomData.special, 1);
    looks = dental->SpecialsOf(2);
    ASSERT_NE(looks, nullptr);
    EXPECT_TRUE(looks->details[1].layer->activeSelf());
    EXPECT_FALSE(looks->details[0].layer->activeSelf());
    EXPECT_FALSE(dental->m_SpecialLevelupCommon->activeSelf());
    EXPECT_EQ(dental->TreatmentFee(), fee);
}

TEST_F(HospitalOffersTest, APlainLookIsTakenWithItsButtonAndTheBarsShowTheOptions) {
    Panel_SpecialLevelup* panel = Panel_SpecialLevelup::GetInstance();
    int chosen = -1, confirmed = -1, chooses = 0;
    panel->set_onChoose([&](int i) { chosen = i, ++chooses; });
    panel->set_onConfirm([&](int i) { confirmed = i; });
    const std::vector<RoomSpecialData> options{{false, 10, 1.5f}, {true, 20, 2.0f}};
    panel->Show(2, dental, options, {});
    EXPECT_EQ(panel->m_TitleText->text(), "Level 3");
    // maxExp 25 and maxCashTimes 4 over the full bar.
    const float w = Panel_SpecialLevelupCell::kBarWidth;
    EXPECT_NEAR(panel->m_Cells[0]->m_ExpImg->sizeDelta().x, 10 * w / 25, 0.01f);
    EXPECT_NEAR(panel->m_Cells[1]->m_ExpImg->sizeDelta().x, 20 * w / 25, 0.01f);
    EXPECT_NEAR(panel->m_Cells[0]->m_CashImg->sizeDelta().x, 1.5f * w / 4, 0.01f);
    EXPECT_NEAR(panel->m_Cells[1]->m_CashImg->sizeDelta().x, 2.0f * w / 4, 0.01f);
    EXPECT_EQ(panel->m_Cells[0]->m_ExpText->text(), "+10");
    EXPECT_EQ(panel->m_Cells[0]->m_CashText->text(), "x1.5");
    EXPECT_EQ(panel->m_Cells[1]->m_ExpText->text(), "+20");
    EXPECT_EQ(panel->m_Cells[1]->m_CashText->text(), "x2");
    Frames(40, kDt);
    ASSERT_TRUE(Tap(engine::RectTransform::Of(panel->m_Cells[1]->m_BG->gameObject())));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(chooses, 1);
    ASSERT_TRUE(Tap(engine::RectTransform::Of(panel->m_Cells[0]->m_BG->gameObject())));
    ASSERT_TRUE(Tap(Rect(panel->m_Cells[0]->m_ConfirmBtn)));
    EXPECT_EQ(VideosShown(), 0) << "a plain look needs no video";
    ASSERT_TRUE(RunUntil([&] { return confirmed >= 0; }, 1.0f));
    EXPECT_EQ(confirmed, 0);
    EXPECT_FALSE(panel->isShown());
}

}  // namespace
