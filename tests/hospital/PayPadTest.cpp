// Pay pads: the delay, the fill, cancelling by stepping off, the money check, and what the player
// sees on the pad (price, level, lock).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "avatars/Avatar.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "hospital/ModelChangeTrigger.h"
#include "hospital/ModelNpcChangeTrigger.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/PayPadLook.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Leads one pay pad through its phases in quarter-second updates and watches the bar, the fill and
// the callbacks. An entry with cash arms the pad and notes the player's cash; the updates then run
// a 1 s delay, the money check, a 2 s fill and, one update later, the completion. That makes 4 + 8
// + 1 = 13 steps. Stepping off or calling Init returns the pad to idle. The pad moves no money, so
// the tests count completions and refusals instead.
constexpr float kStep = 0.25f;  // exact in binary, so the phases end on known steps

class PayPadTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::DeleteKey(SaveManager::kSaveKey);
        SaveManager::ResetForTests();
        GameSettings s;
        s.playerSightDistance = 22;
        // A permanent cash item worth 50, which lets one test raise the cash a player shows
        // without giving any real money.
        ItemProperty coin;
        coin.id = "coin";
        coin.type = ItemType::permanent;
        coin.effectType = ItemEffectType::cash;
        coin.value = 50;
        s.m_ItemProperties = {coin};
        GameSettings::SetInstanceForTests(s);
        MessageSystem::AddListener(GameConst::Message_NotEnough_Cash(),
                                   MessageSystem::Listener::Make(this, 1, [this](const MessageArgs*) { ++notEnough; }));

        player = MakeAvatar(0, AvatarType::player);
        pad = engine::GameObject::Create("RoomPad")->AddComponent<ModelRoomChangeTrigger>();
        BuildPayPad(pad);
        pad->onTrigger = [this] { ++completions; };
        Frames(1);  // start hooks
        pad->Init();
        // Init switches the object off, so this has to follow it.
        pad->gameObject()->SetActive(true);  // the room shows the pad it offers
        pad->SetCash(500);
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to be removed before the fixture is gone.
        MessageSystem::Clear();
        GameSettings::ResetForTests();
        engine::PlayerPrefs::DeleteKey(SaveManager::kSaveKey);
        SaveManager::ResetForTests();
        EngineTest::TearDown();
    }

    static Avatar* MakeAvatar(int id, AvatarType type) {
        auto* a = engine::GameObject::Create("Avatar" + std::to_string(id))->AddComponent<Avatar>();
        a->avatarID = id;
        a->avatarType = type;
        a->Init();
        return a;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) pad->DoUpdate(kStep);
    }
    // The bar is shown and hidden through its scale, 1 or 0. That is separate from fillAmount:
    // right after the delay the bar is up while its fill is still 0.
    float FillScale() const { return pad->m_Progress->transform()->localScale().x; }

    Avatar* player = nullptr;
    ModelChangeTrigger* pad = nullptr;
    int completions = 0;
    int notEnough = 0;
};

TEST_F(PayPadTest, DelayThenFillThenOneCompletion) {
    player->set_cash(800);
    pad->EnterByAvatar(player);
    EXPECT_TRUE(pad->activeTrigger());
    // The cash is noted on entry.
    EXPECT_EQ(pad->triggerAvatarCash(), 800);

    Step(3);  // 0.75 s of the 1 s delay: the fill bar is not up yet
    EXPECT_EQ(FillScale(), 0.0f);
    Step();   // the delay is over
    EXPECT_EQ(FillScale(), 1.0f);
    EXPECT_EQ(pad->fillAmount(), 0.0f);

    Step(4);  // 1 s of the 2 s fill
    EXPECT_FLOAT_EQ(pad->fillAmount(), 0.5f);
    Step(4);
    EXPECT_FLOAT_EQ(pad->fillAmount(), 1.0f);
    EXPECT_EQ(completions, 0) << "completes the frame after the fill ran out";
    Step();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(pad->activeTrigger());
    EXPECT_EQ(pad->cash(), 500) << "the pad never takes money itself";
    EXPECT_EQ(player->cash(), 800);

    // Staying on: no second completion; stepping off and on again starts over.
    Step(40);
    EXPECT_EQ(completions, 1);
    pad->ExitByAvatar(player);
    pad->EnterByAvatar(player);
    // Another full run of 13 steps: one fewer would end with the fill complete but no completion
    // yet.
    Step(13);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(notEnough, 0);
}

TEST_F(PayPadTest, SteppingOffCancelsInTheDelayAndInTheFill) {
    player->set_cash(800);
    // Two steps stop at 0.5 s, inside the delay; seven stop at 1.75 s, with the fill at 0.75 / 2 =
    // 0.375.
    for (int stepsOn : {2, 7}) {
        SCOPED_TRACE(stepsOn);
        pad->EnterByAvatar(player);
        Step(stepsOn);
        pad->ExitByAvatar(player);
        EXPECT_FALSE(pad->activeTrigger());
        EXPECT_EQ(FillScale(), 0.0f) << "the bar vanishes at once";
        EXPECT_EQ(pad->fillAmount(), 0.0f);
        // Ten more seconds, far longer than a whole run, so a cancelled run that secretly went on
        // would show up as a completion.
        Step(40);
        EXPECT_EQ(completions, 0);
    }
}

TEST_F(PayPadTest, TheMoneyCheckAfterTheDelay) {
    struct Case {
        bool needEnoughMoney;
        int cash;
        bool refused;
    } cases[] = {
        {true, 300, true},    // refused after the delay, the fill bar never shown
        {true, 500, false},   // exactly the price is enough
        {false, 300, false},  // a part payment: the fill runs and the owner takes what there is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.needEnoughMoney) + " " + std::to_string(c.cash));
        // All cases use the same pad and counters, so these start again from zero each time.
        completions = notEnough = 0;
        pad->m_NeedEnoughMoney = c.needEnoughMoney;
        player->set_cash(c.cash);
        pad->EnterByAvatar(player);
        Step(3);
        EXPECT_EQ(notEnough, 0) << "nothing is said during the delay";
        // The fourth step ends the delay, and the money check falls on that same step.
        Step();
        EXPECT_EQ(notEnough, c.refused ? 1 : 0);
        EXPECT_EQ(pad->activeTrigger(), !c.refused);
        Step(20);
        // This restricts only the refused case, where the bar must have stayed at zero scale.
        EXPECT_EQ(FillScale() > 0.0f && c.refused, false);
        EXPECT_EQ(completions, c.refused ? 0 : 1);
        EXPECT_EQ(notEnough, c.refused ? 1 : 0) << "said once";
        // Leaving is what lets the next entry start a new run, even after a refusal or a
        // completion.
        pad->ExitByAvatar(player);
    }
}

TEST_F(PayPadTest, NoCashNoStartAndOnlyThePlayerCounts) {
    player->set_cash(0);
    pad->EnterByAvatar(player);
    EXPECT_FALSE(pad->activeTrigger());
    Step(20);
    // Neither counter ever goes below zero, so a zero sum means that both are zero: without cash
    // there is no run and no refusal message either.
    EXPECT_EQ(completions + notEnough, 0);

    Avatar* customer = MakeAvatar(3, AvatarType::customer);
    customer->set_cash(1000);
    pad->EnterByAvatar(customer);
    pad->EnterByAvatar(nullptr);
    Step(20);
    EXPECT_EQ(completions, 0);

    // A player with cash stepping on, then a customer stepping off, changes nothing for the player.
    player->set_cash(800);
    // The player has not stepped off since the entry without cash; that entry started nothing, so
    // it does not block this one.
    pad->EnterByAvatar(player);
    pad->ExitByAvatar(customer);
    pad->ExitByAvatar(nullptr);
    Step(13);
    EXPECT_EQ(completions, 1);
}

TEST_F(PayPadTest, ACashBuffIsNoMoneyToPayWith) {
    ItemData coin;
    coin.property = GameSettings::GetInstance().GetItemProperty("coin");
    coin.num = 1;
    player->buff.AddBuff(coin);
    player->set_cash(0);
    // cash() adds the buff to the stored amount: 0 + 50.
    ASSERT_EQ(player->cash(), 50) << "the buff shows";
    pad->EnterByAvatar(player);
    EXPECT_FALSE(pad->activeTrigger()) << "but nothing can be paid with it";

    player->set_cash(30);
    pad->EnterByAvatar(player);
    // The stored 30 is noted, not the 80 that cash() would show with the buff.
    EXPECT_EQ(pad->triggerAvatarCash(), 30);
}

TEST_F(PayPadTest, PriceLevelAndLockAsThePlayerSeesThem) {
    struct Price {
        int cash;
        const char* text;
    } prices[] = {{0, "0"}, {999, "999"}, {1000, "1.0K"}, {1500, "1.5K"}, {999999, "1000.0K"},
                  {1000000, "1.0M"}, {2000000, "2.0M"}};
    // The unit is chosen from the whole value and the number then rounded to one decimal, so
    // 999999 stays in thousands and reads 1000.0K; M starts at 1000000.
    for (const Price& p : prices) {
        pad->SetCash(p.cash);
        EXPECT_EQ(pad->m_CashText->text(), p.text);
        EXPECT_EQ(pad->cash(), p.cash);
    }

    pad->SetIsLock();
    EXPECT_TRUE(pad->m_LockLayer->activeSelf());
    EXPECT_FALSE(pad->m_LevelText->gameObject()->activeSelf());
    for (const auto& layer : pad->m_LevelLayer) EXPECT_FALSE(layer->activeSelf());

    // The level counts from zero while the text counts from one. The call also takes back
    // everything SetIsLock did.
    pad->SetLevel(1);  // a room at level 0 offers level 1: "LV.2"
    EXPECT_FALSE(pad->m_LockLayer->activeSelf());
    EXPECT_TRUE(pad->m_LevelText->gameObject()->activeSelf());
    EXPECT_EQ(pad->m_LevelText->text(), "LV.2");
    ASSERT_GE(pad->m_LevelLayer.size(), 3u);
    // Just the layer whose index equals the level is active.
    for (size_t i = 0; i < pad->m_LevelLayer.size(); ++i) EXPECT_EQ(pad->m_LevelLayer[i]->activeSelf(), i == 1) << i;

    // Out of sight the canvas shrinks to nothing with the plate's renderers; back in sight it returns.
    pad->DOHide();
    EXPECT_EQ(pad->m_UI->transform()->localScale().x, 0.0f);
    pad->DOShow();
    EXPECT_FLOAT_EQ(pad->m_UI->transform()->localScale().x, 0.01f);
}

TEST_F(PayPadTest, InitLeavesThePadIdleAndHidden) {
    player->set_cash(800);
    pad->EnterByAvatar(player);
    // Six steps are 1.5 s, so the delay is over and the fill has begun when Init interrupts it.
    Step(6);
    pad->Init();
    EXPECT_FALSE(pad->activeTrigger());
    EXPECT_FALSE(pad->gameObject()->activeSelf());
    EXPECT_EQ(FillScale(), 0.0f);
}

TEST_F(PayPadTest, TheDoctorAppearsAtTheSpawnPointOnTheFloor) {
    auto* doctorPad = engine::GameObject::Create("DoctorPad")->AddComponent<ModelNpcChangeTrigger>();
    doctorPad->transform()->set_position({3.0f, 0.5f, 4.0f});
    // Without a spawn point the pad's own x and z are used, and the height is set to 0 whatever
    // the pad's is.
    EXPECT_EQ(doctorPad->GetSpawnPosition(), glm::vec3(3.0f, 0.0f, 4.0f));
    engine::GameObject* spawn = engine::GameObject::Create("Spawn", doctorPad->transform());
    // This is a world position, so the parent pad's offset is not added: the result takes z = 5.5
    // and drops the height of 1.0.
    spawn->transform()->set_position({3.0f, 1.0f, 5.5f});
    doctorPad->m_NpcSpawnPoint = spawn;
    EXPECT_EQ(doctorPad->GetSpawnPosition(), glm::vec3(3.0f, 0.0f, 5.5f));
}

}  // namespace
