// Money stacks: how many bills a value shows and where, one bill per place, collecting, and the
// bills' flight home to the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsTestFixture.h"
#include "avatars/Avatar.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "hospital/IHospitalEffects.h"
#include "hospital/ModelCore.h"
#include "hospital/ModelMoney.h"
#include "hospital/ModelMoneyStack.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"

namespace {

// Drives one money stack by setting or adding cash, moving the sight anchor and letting avatars
// step on it, then looks at the bills. The value is kept whether or not the stack is in sight, but
// bill objects exist only in sight, so tests that need them call Near first. Collecting empties
// the stack within the call, and the bills then fly on their own through the stepped frames until
// they return to the pool. The effects object makes itself the current one for as long as it lives
// and records one place per sparkle.
class CountingEffects : public IHospitalEffects {
public:
    CountingEffects() { set_current(this); }
    ~CountingEffects() override { clear_current(this); }
    void CastCash(const glm::vec3&) override {}
    void GetCash(const glm::vec3& at) override { sparkles.push_back(at); }
    void Heal(const glm::vec3&) override {}
    std::vector<glm::vec3> sparkles;
};

class MoneyStackTest : public testing_support::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        StartAds();
        // The stored save goes before the manager is reset, so loading afterwards finds nothing
        // from an earlier test.
        engine::PlayerPrefs::DeleteKey(SaveManager::kSaveKey);
        SaveManager::ResetForTests();
        // Two layers of 3 rows by 4 columns make 24 places at 10 cash each, so 240 fills the
        // stack. This has to come before Init, which lays out the places.
        UseSettings(2, 10);
        ModelMoney::RegisterTemplate();
        anchor = engine::GameObject::Create("Anchor")->transform();
        ModelCore::set_sightAnchor(anchor);

        player = engine::GameObject::Create("Player")->AddComponent<Avatar>();
        player->avatarType = AvatarType::player;
        player->Init();
        player->transform()->set_position({0.0f, 0.0f, -6.0f});

        stack = engine::GameObject::Create("MoneyStack")->AddComponent<ModelMoneyStack>();
        stack->onGiveMoneyToPlayer = [this] { ++given; };
        Frames(1);  // start hooks
        stack->Init(0);
    }
    void TearDown() override {
        ModelCore::set_sightAnchor(nullptr);
        GameSettings::ResetForTests();
        engine::PlayerPrefs::DeleteKey(SaveManager::kSaveKey);
        SaveManager::ResetForTests();
        AdsTest::TearDown();
        engine::Prefabs::Clear();
    }
    static void UseSettings(int layers, int perBill) {
        GameSettings s;
        s.playerSightDistance = 22;
        s.moneyStackMaxLayerNum = layers;
        s.moneyStackPerCashNum = perBill;
        GameSettings::SetInstanceForTests(s);
    }
    void Near() {
        // The anchor lands on the stack itself, at distance zero, and one DoUpdate makes the stack
        // look again. Moving the anchor alone would change nothing.
        anchor->set_position(stack->transform()->position());
        stack->DoUpdate(0.1f);
    }
    void Far() {
        // 100 m is well beyond the 22 m sight set in UseSettings.
        anchor->set_position({100.0f, 0.0f, 0.0f});
        stack->DoUpdate(0.1f);
    }

    engine::Transform* anchor = nullptr;
    Avatar* player = nullptr;
    ModelMoneyStack* stack = nullptr;
    int given = 0;
};

// The count is cash / 10 rounded up, held between 0 and 24: 120 gives 12, 121 gives 13, and 300
// would need 30 but stops at 24. Only the bills are limited; cash() returns even -5 and two
// billion unchanged.
TEST_F(MoneyStackTest, OneBillPerCashUnitRoundedUpUpToTheLayers) {
    struct Case {
        int cash;
        int bills;
    } cases[] = {{0, 0}, {-5, 0}, {1, 1}, {10, 1}, {11, 2}, {120, 12}, {121, 13}, {240, 24}, {300, 24},
                 {2000000000, 24}};
    stack->ChangeCash(1);
    // Brings the stack into sight once, after which each ChangeCash adjusts the bills by itself
    // without another DoUpdate.
    Near();
    for (const Case& c : cases) {
        stack->ChangeCash(c.cash);
        EXPECT_EQ(stack->storeIndex(), c.bills - 1) << c.cash;
        EXPECT_EQ(stack->billCount(), c.bills) << c.cash;
        EXPECT_EQ(stack->cash(), c.cash) << "the value is kept whole";
    }
}

TEST_F(MoneyStackTest, PlacesFillTheBottomLayerFirstRowByRowThenColumnByColumn) {
    UseSettings(3, 10);
    // A fresh stack is needed because the fixture's own was already laid out with two layers.
    auto* other = engine::GameObject::Create("Other")->AddComponent<ModelMoneyStack>();
    Frames(1);
    other->Init(0);
    ASSERT_EQ(other->locations().size(), 36u);
    EXPECT_EQ(other->capacity(), 36);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 4; ++k) {
                // i is the layer, j the row and k the column. For i = 1, j = 2, k = 3 the index is
                // (3 + 2) * 4 + 3 = 23, at x = -0.512, y = 0.15, z = -0.576.
                const glm::vec3 p = other->locations()[(i * 3 + j) * 4 + k];
                EXPECT_FLOAT_EQ(p.x, 0.49f - 0.334f * k);
                EXPECT_FLOAT_EQ(p.y, 0.15f * i);
                EXPECT_FLOAT_EQ(p.z, 0.516f - 0.546f * j);
            }
}

TEST_F(MoneyStackTest, BillsExistOnlyInSightAndEachPlaceHoldsOne) {
    stack->ChangeCash(35);
    EXPECT_EQ(stack->billCount(), 0) << "hidden at start: no bill objects";
    Far();
    EXPECT_EQ(stack->billCount(), 0);
    Near();
    ASSERT_EQ(stack->billCount(), 4) << "coming near lays out 0..storeIndex at once";

    // Money arriving bill by bill, in sight: one new bill per new place, never a second one.
    for (int add : {5, 5, 1, 9, 0, 30})
        stack->AddCash(add);
    // From 35 the sums run 40, 45, 46, 55, 55, 85 and the bills 4, 5, 5, 6, 6, 9. The additions of
    // 1 and 0 open no new place, and the 30 opens three at once.
    EXPECT_EQ(stack->cash(), 85);
    ASSERT_EQ(stack->billCount(), 9);
    // Kept as a copy, so the same bills can still be examined after the stack has let go of them.
    const auto bills = stack->bills();
    for (size_t n = 0; n < bills.size(); ++n) {
        EXPECT_EQ(bills[n]->transform()->localPosition(), stack->locations()[n]) << n;
        EXPECT_EQ(bills[n]->transform()->localScale(), ModelMoneyStack::kBillScale);
        EXPECT_EQ(bills[n]->transform()->parent(), stack->transform());
        for (size_t m = n + 1; m < bills.size(); ++m) EXPECT_NE(bills[n], bills[m]);
    }
    // Setting a lower value gives the surplus back.
    stack->ChangeCash(20);
    EXPECT_EQ(stack->billCount(), 2);
    Far();
    EXPECT_EQ(stack->billCount(), 0);
    for (ModelMoney* b : bills) EXPECT_FALSE(b->gameObject()->activeSelf()) << "back in the pool";
}

TEST_F(MoneyStackTest, CollectingHandsTheValueOverOnceAndSendsEveryBill) {
    stack->ChangeCash(45);
    Near();
    const auto bills = stack->bills();
    ASSERT_EQ(bills.size(), 5u);

    // Only the player collects, and only a stack that holds cash.
    Avatar* customer = engine::GameObject::Create("Customer")->AddComponent<Avatar>();
    // avatarType stays at its default here, which must not count as the player.
    customer->avatarID = 4;
    customer->Init();
    stack->EnterByAvatar(customer);
    stack->EnterByAvatar(nullptr);
    EXPECT_EQ(given, 0);

    stack->EnterByAvatar(player);
    EXPECT_EQ(given, 1);
    // Everything is handed over within the one call: the value is zero and the places are free
    // before a single bill has moved.
    EXPECT_EQ(stack->cash(), 0);
    EXPECT_EQ(stack->storeIndex(), -1);
    EXPECT_EQ(stack->billCount(), 0);
    for (size_t n = 0; n < bills.size(); ++n) {
        EXPECT_TRUE(bills[n]->isFlying());
        // The bills leave one after another: the bottom one has no delay and each further one
        // waits one interval longer.
        EXPECT_FLOAT_EQ(bills[n]->delayTime(), n * ModelMoneyStack::kCollectInterval) << n;
    }
    stack->EnterByAvatar(player);
    EXPECT_EQ(given, 1) << "an empty stack gives nothing";

    // New money lands on the emptied stack while the old bills are still on their way.
    stack->AddCash(10);
    // The five bills in flight no longer belong to the stack, so the new one takes the first place
    // without clashing with them.
    EXPECT_EQ(stack->billCount(), 1);
}

TEST_F(MoneyStackTest, CollectingAsksForAnInterstitialAndAnEmptyStackDoesNot) {
    // Interstitials become due 180 s after the ad service is up: an early ask is refused and logged.
    const auto asked = [] {
        int n = 0;
        // rfind with position 0 matches only at the start of the text, so this counts log lines
        // that begin with the phrase. An early request shows no ad, which leaves the log as its
        // only trace.
        for (const auto& e : engine::Log::Captured()) n += e.text.rfind("可以播放插屏广告播放时间", 0) == 0;
        return n;
    };
    stack->EnterByAvatar(player);
    EXPECT_EQ(asked(), 0);
    stack->ChangeCash(10);
    stack->EnterByAvatar(player);
    EXPECT_EQ(asked(), 1);

    // Once due, the collection shows one.
    RunUntil(200.0);
    // The ad must be loaded as well as due, or the request would have nothing to show.
    net->SetReady(engine::AdFormat::interstitial, true);
    stack->ChangeCash(10);
    stack->EnterByAvatar(player);
    EXPECT_EQ(net->Count("Show", engine::AdFormat::interstitial), 1);
}

TEST_F(MoneyStackTest, CollectedBillsShootAwayTurnAndComeHome) {
    CountingEffects effects;
    stack->ChangeCash(30);
    Near();
    const auto bills = stack->bills();
    ASSERT_EQ(bills.size(), 3u);
    stack->EnterByAvatar(player);

    // The first bill leaves at once, away from the player.
    const float before = glm::length(bills[0]->transform()->position() - player->transform()->position());
    // Fly is called by hand for this one bill, so its first movement can be measured before the
    // frames move them all.
    bills[0]->Fly(0.02f);
    EXPECT_GT(glm::length(bills[0]->transform()->position() - player->transform()->position()), before);

    int steps = 0;
    auto flying = [&] {
        for (ModelMoney* b : bills)
            if (b->isFlying()) return true;
        return false;
    };
    // The limit of 500 steps of 0.02 s is 10 s of flight; it turns a bill that never arrives into
    // a failure instead of an endless loop.
    for (; flying() && steps < 500; ++steps) Frames(1, 0.02f);
    EXPECT_LT(steps, 500) << "every bill reaches the player";
    for (ModelMoney* b : bills) EXPECT_FALSE(b->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_EQ(effects.sparkles.size(), 3u) << "the effect player itself thins out the sparkles";

    // A bill taken from the pool again flies like a new one.
    stack->AddCash(10);
    ASSERT_EQ(stack->billCount(), 1);
    // A flight changes the turning flag and the speed, so both must be back at their starting
    // values when the pool hands the bill out again.
    ModelMoney* again = stack->bills()[0];
    EXPECT_TRUE(again->isRotate());
    EXPECT_FLOAT_EQ(again->m_MoveSpeed, ModelMoney::kStartSpeed);
    EXPECT_FALSE(again->isFlying());
}

TEST_F(MoneyStackTest, ABillWhosePlayerVanishedGoesBackToThePool) {
    stack->ChangeCash(10);
    Near();
    // at() throws on an empty list, so a missing bill fails the test instead of reading past the
    // end.
    ModelMoney* bill = stack->bills().at(0);
    engine::GameObject* target = engine::GameObject::Create("Target");
    // Starts the flight without the stack, which lets the test supply a target that it can destroy
    // on the way.
    bill->Collection(target->transform(), 0.0f);
    engine::GameObject::Destroy(target);
    Frames(3, 0.02f);
    EXPECT_FALSE(bill->isFlying());
    EXPECT_FALSE(bill->gameObject()->activeSelf());
}

}  // namespace
