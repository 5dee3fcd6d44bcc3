// The reception: its arrivals, the counter's draw of a treatment room (only unlocked rooms with a
// free place; none: the counter waits and the player hears why), and the registration fee.
#include <gtest/gtest.h>

#include <set>

#include "avatars/WaitLineManager.h"
#include "hospital/IHospitalHud.h"
#include "hospital/ModelMoneyStack.h"
#include "hospital/ReceptionDesk.h"
#include "hospital/RoomTestWorld.h"
#include "hospital/TreatmentRoom.h"

namespace {

using Step = ModelRoomAction::RunStep;

// Stands in for the game's HUD by making itself the current one on Awake, and keeps each tip in
// order. Tests can therefore count the tips as well as read them; OnDestroy withdraws it so that
// the next test starts without a stale HUD.
class FakeHud : public engine::Behaviour, public IHospitalHud {
public:
    void Awake() override { set_current(this); }
    void OnDestroy() override { clear_current(this); }
    void ShowTip(const std::string& tip) override { tips.push_back(tip); }
    std::vector<std::string> tips;
};

// A treatment room's spot that never starts, so its line only fills: what is in it stays.
class Idle : public ModelRoomAction {};

// SetUp only prepares the settings and the HUD; the rooms come from Build, which each test calls
// with or without treatment rooms. The arrivals test skips Build and makes a bare line of its own.
class ReceptionDeskTest : public room_test::RoomWorld {
protected:
    void SetUp() override {
        RoomWorld::SetUp();
        hud = engine::GameObject::Create("HUD")->AddComponent<FakeHud>();
        settings = room_test::Settings();
        settings.roomDataProperties.push_back(room_test::Row(RoomType::surgicalRoom2, true));
        // surgicalRoom2 waits for an event nobody completes here: it stays locked.
        settings.roomDataProperties.back().roomUnlockData = {100, {"外2房_锁", {}}};
        // At dental room 1's second level registrations pay 2.5 times the cost.
        settings.roomDataProperties[1].roomLevelupData[1].cashGainTimes = 2.5f;
        // ...and at the first a factor below 1, which counts as 1.
        settings.roomDataProperties[1].roomLevelupData[0].cashGainTimes = 0.5f;
        // The table also stays in the `settings` member, so a test can copy it, change one value
        // and install the copy.
        GameSettings::SetInstanceForTests(settings);
    }
    void Build(bool withTreatmentRooms = true) {
        reception = MakeRoom<ReceptionDesk_Room, ReceptionDesk_Action>(RoomType::receptionDesk, 1, 4);
        reception->m_CashStack = engine::GameObject::Create("Stack", reception->transform())->AddComponent<ModelMoneyStack>();
        if (withTreatmentRooms) {
            dental = MakeRoom<TreatmentRoom, Idle>(RoomType::dentalRoom1, 2, 2, 20.0f);
            surgical = MakeRoom<TreatmentRoom, Idle>(RoomType::surgicalRoom1, 2, 2, 40.0f);
            locked = MakeRoom<TreatmentRoom, Idle>(RoomType::surgicalRoom2, 2, 2, 60.0f);
        }
        Frames(1);
        // The casts give the list one element type. Without treatment rooms three of the pointers
        // are null and are passed over.
        for (ModelRoom* r : {static_cast<ModelRoom*>(reception), static_cast<ModelRoom*>(dental),
                             static_cast<ModelRoom*>(surgical), static_cast<ModelRoom*>(locked)})
            if (r) r->Init();
        counter = static_cast<ReceptionDesk_Action*>(reception->m_RoomActions[0]);
    }
    // Adds new customers until the line itself reports full, so it works for any number of places.
    // It relies on the Idle spots, which take nobody out of the line meanwhile.
    void Fill(ModelRoom* room) {
        while (!room->waitLine()->isFull()) room->waitLine()->AddAvatar(Customer());
    }

    GameSettings settings;
    FakeHud* hud = nullptr;
    ReceptionDesk_Room* reception = nullptr;
    TreatmentRoom* dental = nullptr;
    TreatmentRoom* surgical = nullptr;
    TreatmentRoom* locked = nullptr;
    ReceptionDesk_Action* counter = nullptr;
};

TEST_F(ReceptionDeskTest, DrawsOnlyUnlockedRoomsWithAFreePlace) {
    Build();
    ASSERT_FALSE(locked->roomData.unlock);
    std::set<ModelRoom*> drawn;
    // The draw may pick either room, so many draws are gathered in a set. A null result would show
    // up in the set too, so the comparison also proves that no draw failed while places were free.
    for (int i = 0; i < 200; ++i) drawn.insert(counter->DrawTargetRoom());
    EXPECT_EQ(drawn, (std::set<ModelRoom*>{dental, surgical})) << "both unlocked rooms, never the locked one";

    Fill(surgical);
    drawn.clear();
    for (int i = 0; i < 100; ++i) drawn.insert(counter->DrawTargetRoom());
    EXPECT_EQ(drawn, (std::set<ModelRoom*>{dental})) << "a full room is passed over";

    Fill(dental);
    EXPECT_EQ(counter->DrawTargetRoom(), nullptr);
}

TEST_F(ReceptionDeskTest, WithNoRoomWithAPlaceTheCounterWaitsAndTellsThePlayerOnce) {
    Build();
    Fill(dental);
    Fill(surgical);
    reception->waitLine()->AddAvatar(Customer());
    Avatar* player = Player();
    counter->EnterByAvatar(player);
    // Many frames pass in this second while the counter stays blocked, yet one tip is expected. A
    // tip sent on every frame would fail the size check.
    Run(1.0f);
    EXPECT_EQ(counter->runStep(), Step::waitToRun) << "the counter waits";
    EXPECT_FALSE(counter->m_Progress->isHide()) << "an empty bar says someone waits";
    ASSERT_EQ(hud->tips.size(), 1u);
    EXPECT_EQ(hud->tips[0], ReceptionDesk_Action::kFullTip);

    // A bed frees a place: the next frames start the registration.
    dental->waitLine()->Popout();
    // The surgical room is still full, so the place just freed in the dental room is the only
    // possible target.
    Run(0.1f);
    EXPECT_EQ(counter->runStep(), Step::running);
    EXPECT_EQ(counter->tagetRoom(), dental);
}

TEST_F(ReceptionDeskTest, WithNoTreatmentRoomAtAllThePlayerIsToldSo) {
    Build(/*withTreatmentRooms=*/false);
    reception->waitLine()->AddAvatar(Customer());
    counter->EnterByAvatar(Player());
    Run(0.5f);
    EXPECT_EQ(counter->runStep(), Step::waitToRun);
    ASSERT_EQ(hud->tips.size(), 1u);
    EXPECT_EQ(hud->tips[0], ReceptionDesk_Action::kNoRoomTip);
}

TEST_F(ReceptionDeskTest, AnEmptyLineMeansNoActionAndNoTip) {
    Build();
    // The treatment rooms have free places here, so the empty reception line is the only thing
    // holding the counter back.
    counter->EnterByAvatar(Player());
    Run(1.0f);
    EXPECT_EQ(counter->runStep(), Step::waitToRun);
    EXPECT_TRUE(hud->tips.empty());
    EXPECT_TRUE(counter->m_Progress->isHide());
}

TEST_F(ReceptionDeskTest, ARegistrationSendsTheFrontCustomerAndPaysByTheTargetsLevel) {
    Build();
    // Filling the surgical room takes chance out of the test: both registrations must go to the
    // dental room, whose level sets the fee.
    Fill(surgical);
    NPC* front = Customer();
    reception->waitLine()->AddAvatar(front);
    reception->waitLine()->AddAvatar(Customer());
    counter->EnterByAvatar(Player());
    // The player's time at the reception is its row's 2 s.
    ASSERT_TRUE(RunUntil([&] { return engine::Counters::Get("customers_served") >= 1; }, 3.0f));
    EXPECT_EQ(dental->waitLine()->m_Avatars()[0], front->avatarID) << "sent to the dental room's line";
    EXPECT_EQ(reception->waitLine()->GetWaitNum(), 1) << "the next one moved up";
    EXPECT_EQ(reception->cashInStack(), 3) << "a factor below 1 counts as 1";
    // The level is set directly on the data, with no payment, between the two registrations. The
    // product is 7.5 and loses its fraction, so the stack goes from 3 to 10.
    dental->roomData.level = 1;  // cashGainTimes 2.5: 2.5 x 3 = 7
    ASSERT_TRUE(RunUntil([&] { return engine::Counters::Get("customers_served") >= 2; }, 4.0f));
    EXPECT_EQ(reception->cashInStack(), 3 + 7);
}

TEST_F(ReceptionDeskTest, OneArrivalPerPeriodWhileThereIsRoomAndNoneWithAPeriodOfZero) {
    struct Case {
        float period;
        int places;
        float seconds;
        // The first arrival comes after a full period, not at once: with 4 s they fall at 4, 8 and
        // 12 s, which makes 3 within 13 s. With 2 places the line is full after 8 s and the
        // remaining time adds nobody. A period of 0 switches arrivals off and must not mean one
        // per frame.
        int expected;
    } cases[] = {{4.0f, 8, 13.0f, 3}, {4.0f, 2, 20.0f, 2}, {0.0f, 8, 20.0f, 0}};
    for (const Case& c : cases) {
        GameSettings s = settings;
        s.gateWayLineSpawnCustomerTime = c.period;
        GameSettings::SetInstanceForTests(s);
        engine::GameObject* row = engine::GameObject::Create("Row");
        auto* points = row->AddComponent<WaitLineManager>();
        for (int k = 0; k < c.places; ++k) {
            engine::GameObject* p = engine::GameObject::Create("P", row->transform());
            p->transform()->set_position({0, 0, float(k)});
            points->m_Line.push_back(p->transform());
        }
        auto* line = row->AddComponent<ReceptionDesk_WaitLine>();
        line->m_WaitLineManager = points;
        // The line runs here without a room; the cast gives the null pointer the room interface's
        // type.
        line->Init(static_cast<IAvatarRoom*>(nullptr));
        // Time is fed in by hand in steps of a sixtieth of a second, so the row depends on no
        // scene frames.
        for (float t = 0; t < c.seconds; t += 1.0f / 60.0f) line->DoUpdate(1.0f / 60.0f);
        int taken = 0;
        for (int id : line->m_Avatars()) taken += id > 0;
        EXPECT_EQ(taken, c.expected) << "period " << c.period << ", places " << c.places;
    }
}

}  // namespace
