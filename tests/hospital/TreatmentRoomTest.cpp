// Treatment rooms: beds taking patients from the line, the doctor sent only where someone lies,
// mini-game treatments and their button, the fee, and the patient going home.
#include <gtest/gtest.h>

#include "hospital/IMiniGameButton.h"
#include "hospital/ModelMoneyStack.h"
#include "hospital/RoomTestWorld.h"
#include "hospital/TreatmentRoom.h"

namespace {

// Stands in for the mini-game button of the treatment rooms. It draws nothing and just keeps what
// it was last told in two public fields, so a test can read whether the button is up and for which
// spot.
class FakeButton : public engine::Behaviour, public IMiniGameButton {
public:
    // Registering as the current button is what lets the room reach this object through
    // IMiniGameButton. OnDestroy withdraws it again, so the registration does not outlive the
    // object.
    void Awake() override { set_current(this); }
    void OnDestroy() override { clear_current(this); }
    void Show(const std::string&, ModelRoomAction* a) override {
        // A Show while the button is already up is dropped, so `action` keeps the first spot until
        // Hide clears it.
        if (shown) return;
        shown = true;
        action = a;
    }
    void Hide() override {
        shown = false;
        action = nullptr;
    }
    bool isShown() const override { return shown; }
    bool shown = false;
    ModelRoomAction* action = nullptr;
};

class TreatmentRoomTest : public room_test::RoomWorld {
protected:
    // Builds the dental room with two beds and three waiting places. `miniGameRate` decides the
    // kind of treatment: 0 gives the plain ones, 1 makes the patient's treatment playable. The
    // changed settings are installed before the room is made and initialised.
    void Build(float miniGameRate) {
        GameSettings s = room_test::Settings();
        // Index 1 is the dentalRoom1 row of Settings(), the type built below. The 6 is the
        // playable treatment's time in seconds.
        s.roomDataProperties[1].miniGame = {miniGameRate, MiniGameType::dentist, 6.0f};
        GameSettings::SetInstanceForTests(s);
        button = engine::GameObject::Create("Button")->AddComponent<FakeButton>();
        player = RealPlayer();
        room = MakeRoom<TreatmentRoom, TreatmentRoom_Action>(RoomType::dentalRoom1, 2, 3);
        room->m_CameraStack = true;
        room->m_CashStack = engine::GameObject::Create("Stack", room->transform())->AddComponent<ModelMoneyStack>();
        for (ModelRoomAction* a : room->m_RoomActions) {
            auto* spot = static_cast<TreatmentRoom_Action*>(a);
            engine::GameObject* bed = engine::GameObject::Create("Bed", room->transform());
            // The spots stand at x 0 and 2, so the beds come to (1, 0.7, 5) and (3, 0.7, 5),
            // beside their spots and not on them.
            bed->transform()->set_position(spot->transform()->position() + glm::vec3(1, 0.7f, 0));
            spot->m_CustomerLieDownLayer = bed->transform();
        }
        Frames(1);
        room->Init();
    }
    // The cast holds because Build makes each spot of this room as a TreatmentRoom_Action.
    TreatmentRoom_Action* Spot(int i) const { return static_cast<TreatmentRoom_Action*>(room->m_RoomActions[i]); }
    // Customers and spots share their index: customer i belongs to bed i.
    bool Lying(int i) const { return room->customers()[i].isReady(); }

    FakeButton* button = nullptr;
    PlayerManager* player = nullptr;
    TreatmentRoom* room = nullptr;
};

TEST_F(TreatmentRoomTest, OneWaitingPatientTakesOneBedAndLiesDown) {
    Build(0.0f);
    NPC* patient = Customer();
    room->waitLine()->AddAvatar(patient);
    // Waits for either bed, so a patient on the wrong one fails the next check at once instead of
    // running out the time.
    ASSERT_TRUE(RunUntil([&] { return Lying(0) || Lying(1); }, 10.0f));
    EXPECT_TRUE(Lying(0)) << "the first bed takes the first patient";
    EXPECT_FALSE(room->customers()[1].isMoveToAction);
    EXPECT_EQ(patient->currentAction(), AvatarAnimation::laydown);
    EXPECT_EQ(patient->transform()->parent(), Spot(0)->m_CustomerLieDownLayer);
    // Leaves the bar time to pop up before its visibility is read.
    Run(0.5f);
    EXPECT_FALSE(Spot(0)->m_Progress->isHide()) << "an empty bar over the bed where someone lies";
    EXPECT_TRUE(Spot(1)->m_Progress->isHide());
    EXPECT_EQ(room->waitLine()->GetWaitNum(), 0);
}

TEST_F(TreatmentRoomTest, TheDoctorIsSentOnlyToABedWhereSomeoneLies) {
    Build(0.0f);
    // The doctor is unlocked by hand: the settings price him at 100 and the player starts with no
    // cash.
    room->npcData.unlock = true;
    room->SpawnNPC();
    ASSERT_NE(room->npc(), nullptr);
    // A whole second of frames gives the room every chance to send him too early. A negative
    // workingInAction means he has no spot.
    Run(1.0f);
    EXPECT_LT(room->npc()->workingInAction(), 0) << "nobody lies yet";
    room->waitLine()->AddAvatar(Customer());
    ASSERT_TRUE(RunUntil([&] { return Lying(0); }, 10.0f));
    ASSERT_TRUE(RunUntil([&] { return room->npc()->workingInAction() == 0; }, 1.0f));
    EXPECT_EQ(Spot(0)->targetNPC(), room->npc());
    // It arrives (its volume meets the spot's) and treats: its level's 3 s.
    Spot(0)->EnterByAvatar(room->npc());
    ASSERT_TRUE(RunUntil([] { return engine::Counters::Get("treatments_done") >= 1; }, 4.0f));
    // At level 0 the factor is 1, so the fee is the plain cost of 10.
    EXPECT_EQ(room->cashInStack(), 10);
}

TEST_F(TreatmentRoomTest, APlayableTreatmentOffersTheButtonOnlyWhileThePlayerIsInside) {
    Build(1.0f);
    room->waitLine()->AddAvatar(Customer());
    ASSERT_TRUE(RunUntil([&] { return Lying(0); }, 10.0f));
    EXPECT_TRUE(room->actionIsMiniGame);
    EXPECT_TRUE(Spot(0)->isMiniGame());
    EXPECT_FALSE(button->shown) << "the player is outside";
    // This enters the room, not the spot: being in the room is enough for the button to appear.
    room->EnterByAvatar(player);
    EXPECT_EQ(player->inRoom, room);
    EXPECT_TRUE(button->shown);
    EXPECT_EQ(button->action, Spot(0));
    room->ExitByAvatar(player);
    EXPECT_FALSE(button->shown);
    EXPECT_EQ(player->inRoom, nullptr);
}

TEST_F(TreatmentRoomTest, APlayableTreatmentLeftToItsBarTakesLongerPaysTheFeeAndHidesTheButton) {
    Build(1.0f);
    NPC* patient = Customer();
    room->waitLine()->AddAvatar(patient);
    ASSERT_TRUE(RunUntil([&] { return Lying(0); }, 10.0f));
    room->EnterByAvatar(player);
    Spot(0)->EnterByAvatar(player);
    ASSERT_TRUE(RunUntil([&] { return Spot(0)->isRunning(); }, 1.0f));
    // The bar pops up for 0.25 s and then counts 5.5 of its 6 s, so the treatment must still be
    // open. The remaining half second fits into the 1 s allowed below.
    Run(0.25f + 5.5f);
    EXPECT_EQ(engine::Counters::Get("treatments_done"), 0) << "the mini-game's 6 s, not the player's 2 s";
    ASSERT_TRUE(RunUntil([] { return engine::Counters::Get("treatments_done") >= 1; }, 1.0f));
    EXPECT_FALSE(button->shown);
    EXPECT_FALSE(room->actionIsMiniGame);
    EXPECT_EQ(room->cashInStack(), 10);
    EXPECT_NE(patient->transform()->parent(), Spot(0)->m_CustomerLieDownLayer) << "off the bed";
    EXPECT_FALSE(room->customers()[0].isMoveToAction) << "the bed is free again";
}

TEST_F(TreatmentRoomTest, TheFeeFollowsTheLevelsFactorAndNeverFallsBelowTheCost) {
    Build(0.0f);
    struct Case {
        int level;
        int expected;
    } cases[] = {{0, 10}, {1, 25}, {2, 30}};  // factors 1, 2.5, 3 on a cost of 10
    for (const Case& c : cases) {
        // The level is written directly, with no payment, and the next TreatmentFee call already
        // uses it. Level 1 gives 10 * 2.5 = 25.
        room->roomData.level = c.level;
        EXPECT_EQ(room->TreatmentFee(), c.expected) << "level " << c.level;
    }
}

}  // namespace
