// Money changing hands with a cash buff running creates none and destroys none.
#include "hospital/PlayerWallet.h"

#include <gtest/gtest.h>

#include <limits>

#include "EngineFixture.h"
#include "avatars/Avatar.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"

namespace {

// The fixture holds one item, a permanent cash buff of 50, and a player avatar initialised after
// the settings are in place. The save key is deleted and the save manager reset on both sides of
// each test, so cash stored by one test cannot leak into the next.
class PlayerWalletTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::DeleteKey(SaveManager::kSaveKey);
        SaveManager::ResetForTests();
        GameSettings s;
        s.useSave = true;
        ItemProperty coin;
        coin.id = "coin";
        coin.type = ItemType::permanent;
        coin.effectType = ItemEffectType::cash;
        coin.value = 50;
        s.m_ItemProperties = {coin};
        GameSettings::SetInstanceForTests(s);
        player = engine::GameObject::Create("Player")->AddComponent<Avatar>();
        player->avatarType = AvatarType::player;
        player->Init();
    }
    void TearDown() override {
        GameSettings::ResetForTests();
        engine::PlayerPrefs::DeleteKey(SaveManager::kSaveKey);
        SaveManager::ResetForTests();
        EngineTest::TearDown();
    }
    // Shows 50 more cash than is stored. The property is looked up by id, so the settings from
    // SetUp must still be installed when this runs.
    void Buff() {
        ItemData coin;
        coin.property = GameSettings::GetInstance().GetItemProperty("coin");
        coin.num = 1;
        player->buff.AddBuff(coin);
    }

    Avatar* player = nullptr;
};

TEST_F(PlayerWalletTest, WithABuffRunningTheStoredCashMovesByWhatChangedHands) {
    player->set_cash(100);
    Buff();
    ASSERT_EQ(player->cash(), 150);

    // Traced as stored/shown: 100/150 at the start, 60/110 after paying 40, 0/50 after the second
    // payment gets 60 of the 500 asked, 70/120 after earning 70. A payment worked out from the
    // shown cash would hand over bonus money that vanishes when the buff ends.
    EXPECT_EQ(PlayerWallet::Spendable(*player), 100) << "the bonus is shown, not spent";
    EXPECT_EQ(PlayerWallet::Pay(*player, 40), 40);
    EXPECT_EQ(player->cash(), 110);
    EXPECT_EQ(PlayerWallet::Pay(*player, 500), 60) << "a payment takes at most the stored cash";
    EXPECT_EQ(player->cash(), 50);
    PlayerWallet::Earn(*player, 70);
    EXPECT_EQ(player->cash(), 120);

    // The buff ends: the player holds exactly start + earned - paid.
    player->buff.Remove();
    EXPECT_EQ(player->cash(), 100 + 70 - 40 - 60);
    EXPECT_EQ(player->currentProperty.cash(), 70) << "the stored value never held the bonus";
}

TEST_F(PlayerWalletTest, EdgesOfPayingAndEarning) {
    struct Case {
        int stored;
        int pay;
        int taken;
        int earn;
        int after;
    } cases[] = {
        {100, 0, 0, 0, 100},
        {100, -20, 0, -20, 100},  // neither a negative payment nor a negative earning moves money
        {-30, 10, 0, 40, 10},     // an old save below 0: nothing to pay with, earnings count from it
        {std::numeric_limits<int>::max() - 5, 0, 0, 100, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each row sets the stored cash afresh, pays first and earns second, so `after` covers
        // both calls. In the last row the sum would pass the range of int, and the cash must stop
        // at the maximum instead of wrapping to a negative number.
        player->set_cash(c.stored);
        EXPECT_EQ(PlayerWallet::Pay(*player, c.pay), c.taken);
        PlayerWallet::Earn(*player, c.earn);
        EXPECT_EQ(player->currentProperty.cash(), c.after);
    }
}

}  // namespace
