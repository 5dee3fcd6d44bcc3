// The rest room played through the frame loop, the player steered only through its move intent:
// treated patients drink only while a machine holds water; the player fetches buckets at the
// store's shelf (they ride on the player) and fills a machine; a drink pays the rest room's fee;
// machines run dry and are filled again by the player and, once hired, by the porter; a restart
// finds the machines and the porter as they were. Also the machines' bucket rules on the built
// hospital.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "avatars/NPC.h"
#include "hospital/ModelMoneyStack.h"
#include "hospital/ModelNpcChangeTrigger.h"
#include "hospital/RestRoom.h"
#include "platform/Log.h"
#include "support/HospitalGameFixture.h"

namespace {

using testing_support::kDt;

class RestRoomPlaysTest : public testing_support::HospitalGameTest {
protected:
    // Patients flow by themselves (receptionist and dentist hired) into an open rest room, and
    // every treated patient goes there when it is ready.
    void BeforeStart() override {
        GameSettings s = GameSettings::GetInstance();
        s.restroomData.inRoomRate = 1.0f;
        Tune(s.restroomData);
        GameSettings::SetInstanceForTests(s);
        for (const char* event : {"休房_锁", "接人_锁", "牙1人_锁"}) GameEventManager::GetInstance()->SetEventComplete(event);
    }
    virtual void Tune(RestroomData&) {}

    RestRoom* Rest() const { return RestRoom::GetInstance(); }
    RestRoom_Action* Machine(int i) const { return Rest()->actions()[static_cast<std::size_t>(i)]; }
    const RestroomData& Data() const { return GameSettings::GetInstance().restroomData; }

    // To the store's shelf with empty hands; back with a load.
    void FetchBuckets() {
        ASSERT_EQ(player->bucketNum(), 0);
        ASSERT_TRUE(WalkAlongPath(Point("restroomStore/ActionSpots/0")));
        ASSERT_TRUE(RunUntil([&] { return player->bucketNum() > 0; }, 5.0f)) << "the shelf hands out a load";
        EXPECT_EQ(player->bucketNum(), Data().carryNum);
    }
    void Deliver(int machine) {
        const std::string spot = "restroom/ActionSpots/" + std::to_string(machine);
        ASSERT_TRUE(WalkAlongPath(Point(spot)));
        ASSERT_TRUE(RunUntil([&] { return player->bucketNum() == 0; }, 5.0f)) << "the machine takes the load";
    }
};

TEST_F(RestRoomPlaysTest, APatientDrinksOnlyAtAFilledMachineAndPaysTheFee) {
    RestRoom* rest = Rest();
    ASSERT_NE(rest, nullptr);
    ASSERT_TRUE(rest->roomData.unlock);
    ASSERT_NE(rest->m_StoreRoom, nullptr);
    EXPECT_TRUE(rest->m_StoreRoom->isUnlocked()) << "the store opens with the rest room";
    for (RestRoom_Action* machine : rest->actions()) EXPECT_EQ(machine->bucketUseTimes(), 0) << "machines start dry";
    EXPECT_FALSE(rest->isReady());

    // While every machine is dry, treated patients go home as before.
    ASSERT_TRUE(RunUntil([] { return engine::Counters::Get("treatments_done") >= 1; }, 120.0f));
    Frames(30);
    EXPECT_EQ(rest->waitLine()->GetWaitNum(), 0);
    EXPECT_EQ(engine::Counters::Get("drinks"), 0);

    // The shelf: a stack of buckets on the player's hands, popping in.
    FetchBuckets();
    Frames(40);
    const auto& carried = player->carryBuketLogic().buckets();
    ASSERT_EQ(static_cast<int>(carried.size()), Data().carryNum);
    for (std::size_t k = 0; k < carried.size(); ++k) {
        engine::GameObject* bucket = carried[k].get();
        ASSERT_NE(bucket, nullptr);
        EXPECT_TRUE(bucket->activeInHierarchy());
        EXPECT_EQ(bucket->transform()->parent(), player->m_BucketLayer);
        EXPECT_NEAR(bucket->transform()->localScale().x, CarryBuketLogic::kCarriedScale, 1e-3f);
        EXPECT_NEAR(bucket->transform()->localPosition().y, static_cast<float>(k) * Data().bucketHeight, 1e-4f);
    }
    EXPECT_EQ(player->currentAction(), std::string(AvatarAnimation::carryIdle));

    // Machine 0: one bucket on it, the rest beside it.
    Deliver(0);
    EXPECT_EQ(Machine(0)->bucketUseTimes(), Data().bucketUseTimes);
    EXPECT_EQ(Machine(0)->supplyCount(), Data().carryNum - 1);
    EXPECT_TRUE(rest->isReady());

    // Out of the way; the next treated patient queues, drinks at machine 0 and leaves.
    ASSERT_TRUE(WalkTo({Point("restroom/WaitPoint")}));
    const int fee = static_cast<int>(rest->roomDataProperty()->treatmentCost *
                                     std::max(1.0f, rest->roomDataProperty()->roomLevelupData[0].cashGainTimes));
    NPC* drinker = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        drinker = dynamic_cast<NPC*>(Machine(0)->customer());
        return drinker != nullptr;
    }, 180.0f)) << "a treated patient comes to the ready machine";
    const int id = drinker->avatarID;
    ASSERT_TRUE(RunUntil([] { return engine::Counters::Get("drinks") >= 1; }, 30.0f));
    EXPECT_EQ(Machine(0)->bucketUseTimes(), Data().bucketUseTimes - 1);
    ASSERT_TRUE(RunUntil([&] { return rest->cashInStack() >= fee; }, 2.0f)) << "the drink's bill reached the stack";
    EXPECT_EQ(rest->cashInStack() % fee, 0);
    ASSERT_TRUE(RunUntil([&] { return AvatarManager::GetInstance()->GetAvatar(id) == nullptr; }, 60.0f))
        << "the patient leaves the hospital";

    // The fee is the player's once the stack is walked over.
    const int before = player->cash();
    const int inStack = rest->cashInStack();
    ASSERT_TRUE(WalkTo({Point("restroom/MoneyStack")}));
    ASSERT_TRUE(RunUntil([&] { return rest->cashInStack() == 0; }, 2.0f));
    EXPECT_GE(player->cash(), before + inStack);
}

// One bucket a load, one drink a bucket: machines run dry after every patient.
class RestRoomDryTest : public RestRoomPlaysTest {
protected:
    void Tune(RestroomData& d) override {
        d.carryNum = 1;
        d.bucketUseTimes = 1;
    }
};

TEST_F(RestRoomDryTest, MachinesRunDryAndAreFilledByThePlayerThenByThePorterAndARestartKeepsThem) {
    RestRoom* rest = Rest();
    FetchBuckets();
    Deliver(0);
    EXPECT_EQ(Machine(0)->bucketUseTimes(), 1);
    EXPECT_EQ(Machine(0)->supplyCount(), 0);
    ASSERT_TRUE(WalkTo({Point("restroom/WaitPoint")}));

    // A drink empties it: the bar shows the empty look and nobody else is sent here.
    ASSERT_TRUE(RunUntil([] { return engine::Counters::Get("drinks") >= 1; }, 240.0f));
    EXPECT_EQ(Machine(0)->bucketUseTimes(), 0);
    Frames(30);
    auto* bar = dynamic_cast<RestRoom_Progress*>(Machine(0)->m_Progress);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isEmpty());
    EXPECT_FALSE(bar->isHide());
    EXPECT_FALSE(rest->isReady());

    // The player fills it again; the empty look goes.
    FetchBuckets();
    Deliver(0);
    EXPECT_EQ(Machine(0)->bucketUseTimes(), 1);
    Frames(30);
    EXPECT_FALSE(bar->isEmpty() && !bar->isHide());

    // The porter, hired on its pad.
    ModelNpcChangeTrigger* pad = rest->m_NPCChangeTrigger;
    ASSERT_TRUE(pad->gameObject()->activeSelf());
    player->set_cash(pad->cash());
    ASSERT_TRUE(WalkAlongPath(Point("restroom/DoctorPad")));
    ASSERT_TRUE(RunUntil([&] { return rest->porter() != nullptr; }, 5.0f));
    Restroom_NPC* porter = rest->porter();
    EXPECT_EQ(porter->mainRoom, rest);
    EXPECT_EQ(porter->storeRoom, rest->m_StoreRoom);

    // The player goes back to the reception; the porter alone keeps the machines in water. With a
    // drink a bucket the patients drink faster than one porter carries, so a machine stands dry
    // now and then: never for good (each is filled again), and never while the porter idles.
    ASSERT_TRUE(WalkAlongPath(Point("receptionDesk/ActionSpots/0")));
    const std::int64_t delivered = engine::Counters::Get("buckets_delivered");
    std::map<int, float> drySince;
    std::map<int, int> refills;
    float idleWhileDry = 0.0f;
    bool sawCarrying = false;
    for (float t = 0; t < 300.0f; t += kDt) {
        Frames(1, kDt);
        if (porter->bucketNum() > 0 && !sawCarrying) {
            sawCarrying = true;
            engine::GameObject* bucket = porter->carryBuketLogic().buckets().front().get();
            ASSERT_NE(bucket, nullptr);
            EXPECT_EQ(bucket->transform()->parent(), porter->m_BucketLayer) << "the load rides on the porter";
        }
        for (int i = 0; i < 3; ++i) {
            if (Machine(i)->bucketUseTimes() > 0) {
                if (drySince.erase(i)) ++refills[i];
            } else if (!drySince.count(i)) {
                drySince[i] = t;
            }
        }
        if (!drySince.empty() && porter->step == Restroom_NPC::Step::idle && porter->bucketNum() == 0) idleWhileDry += kDt;
    }
    EXPECT_TRUE(sawCarrying) << "the porter carries its loads";
    EXPECT_GE(engine::Counters::Get("buckets_delivered") - delivered, 3) << "the porter filled the machines";
    for (int i = 0; i < 3; ++i) EXPECT_GE(refills[i], 1) << "machine " << i << " filled again";
    EXPECT_LT(idleWhileDry, 0.5f) << "the porter sets off as soon as a machine is dry";
    EXPECT_GE(engine::Counters::Get("drinks"), 3);

    // A restart finds the machines, their spare buckets and the porter as they were.
    std::vector<std::pair<int, int>> machines;
    for (RestRoom_Action* m : rest->actions()) machines.emplace_back(m->bucketUseTimes(), m->supplyCount());
    Restart();
    rest = Rest();
    ASSERT_NE(rest, nullptr);
    ASSERT_NE(rest->porter(), nullptr);
    EXPECT_TRUE(rest->npcData.unlock);
    for (std::size_t i = 0; i < machines.size(); ++i) {
        EXPECT_EQ(Machine(static_cast<int>(i))->bucketUseTimes(), machines[i].first) << "machine " << i;
        EXPECT_EQ(Machine(static_cast<int>(i))->supplyCount(), machines[i].second) << "machine " << i;
    }
    // And the porter takes up its errands again.
    const std::int64_t afterRestart = engine::Counters::Get("buckets_delivered");
    ASSERT_TRUE(RunUntil([&] { return engine::Counters::Get("buckets_delivered") > afterRestart; }, 240.0f));
}

// The machines' bucket rules, on the built hospital with its three supply places a machine.
class RestRoomBucketsTest : public RestRoomPlaysTest {};

TEST_F(RestRoomBucketsTest, ADeliveryFillsTheMachineFirstThenTheSupplyAreaAndReturnsWhatFoundNoPlace) {
    const int full = Data().bucketUseTimes;
    struct Case {
        int useTimes, supply, delivered;
        int left, useTimesAfter, supplyAfter;
    };
    const Case cases[] = {
        {0, 1, 3, 0, full, 3},     // one on the machine, two beside it
        {0, 0, 5, 1, full, 3},     // one on, three beside, one carried on
        {full, 2, 3, 2, full, 3},  // full: one place left beside it
        {full, 3, 2, 2, full, 3},  // full everywhere: nothing taken
        {1, 0, 1, 0, full, 0},     // a started bucket is topped up first
        {0, 0, 0, 0, 0, 0},        // nothing delivered
    };
    for (const Case& c : cases) {
        RestRoom_Action* m = Machine(1);
        m->Restore(c.useTimes, c.supply);
        EXPECT_EQ(m->GetBuckets(c.delivered), c.left) << c.useTimes << "/" << c.supply << " + " << c.delivered;
        EXPECT_EQ(m->bucketUseTimes(), c.useTimesAfter);
        EXPECT_EQ(m->supplyCount(), c.supplyAfter);
    }
}

TEST_F(RestRoomBucketsTest, DrinksUseUpTheBucketThenTheSupplyAndAnEmptyMachineWaits) {
    const int full = Data().bucketUseTimes;
    RestRoom_Action* m = Machine(2);
    m->Restore(full, 1);
    for (int i = 0; i < full; ++i) m->UseMachine();
    EXPECT_EQ(m->bucketUseTimes(), full) << "the spare bucket went on";
    EXPECT_EQ(m->supplyCount(), 0);
    for (int i = 0; i < full; ++i) m->UseMachine();
    EXPECT_EQ(m->bucketUseTimes(), 0);
    EXPECT_FALSE(m->isReady()) << "a dry machine takes nobody";
    for (RestRoom_Action* other : Rest()->actions()) other->Restore(0, 0);
    EXPECT_FALSE(Rest()->isReady());
}

TEST_F(RestRoomBucketsTest, AStoredMachineOutsideWhatTheRoomHoldsIsClampedAndTheTextKept) {
    const std::string key = ModelRoom::SaveKey(RoomType::restroom);
    SaveMessage();
    auto record = engine::json::Parse(SaveManager::Load(key).value_or(""));
    ASSERT_TRUE(record);
    // Written as text, it is the text its document prints, the machines after the room's fields.
    EXPECT_EQ(engine::json::Dump(*record), SaveManager::Load(key));
    ASSERT_TRUE(record->contains("machines") && (*record)["machines"].is_array());
    EXPECT_EQ((*record)["machines"].size(), Rest()->actions().size());
    EXPECT_EQ(record->begin().key(), "roomData");
    (*record)["machines"] = engine::json::Value::array(
        {{{"useTimes", 99}, {"supply", -2}}, {{"useTimes", "2"}, {"supply", 1}}, {{"useTimes", 1}, {"supply", 2}},
         {{"useTimes", 1}, {"supply", 1}}});
    SaveManager::Save(key, engine::json::Dump(*record));
    // Started again on that record, as it is stored (no save on the way out).
    Forget();
    Start();
    EXPECT_EQ(Machine(0)->bucketUseTimes(), Data().bucketUseTimes);
    EXPECT_EQ(Machine(0)->supplyCount(), 0);
    EXPECT_EQ(Machine(1)->bucketUseTimes(), 0);
    EXPECT_EQ(Machine(2)->bucketUseTimes(), 1);
    EXPECT_EQ(Machine(2)->supplyCount(), 2);
    EXPECT_TRUE(SaveManager::Load(key + ".corrupt").has_value()) << "the text as it was is kept";
    std::string log;
    for (const engine::LogEntry& e : engine::Log::Captured())
        if (e.level == engine::LogLevel::error) log += e.text + "\n";
    EXPECT_NE(log.find(key), std::string::npos) << log;
    EXPECT_NE(log.find("machines[0]"), std::string::npos) << log;
    EXPECT_NE(log.find("machines[1]"), std::string::npos) << log;
    EXPECT_NE(log.find("machines holds 4 machines, the room has 3"), std::string::npos) << log;
    // What the room goes on with is what it writes: three machines.
    const auto kept = engine::json::Parse(SaveManager::Load(key).value_or(""));
    ASSERT_TRUE(kept && kept->contains("machines"));
    EXPECT_EQ((*kept)["machines"].size(), 3u);
}

}  // namespace

namespace {

TEST_F(RestRoomPlaysTest, TheShelfTakesALoadBackWhenSteppedOnAgainWithIt) {
    FetchBuckets();
    const glm::vec3 shelf = Point("restroomStore/ActionSpots/0");
    ASSERT_TRUE(WalkTo({shelf + glm::vec3(1.6f, 0.0f, 0.0f)}));
    EXPECT_EQ(player->bucketNum(), Data().carryNum) << "stepping off keeps the load";
    ASSERT_TRUE(WalkTo({shelf}));
    ASSERT_TRUE(RunUntil([&] { return player->bucketNum() == 0; }, 5.0f)) << "the load goes back onto the shelf";
    Frames(60);
    EXPECT_TRUE(player->carryBuketLogic().buckets().empty());
    EXPECT_EQ(player->currentAction(), std::string(AvatarAnimation::idle));
}

// The porter hired from the start: every machine is dry, so it sets off for the store at once.
class RestRoomPorterTest : public RestRoomPlaysTest {
protected:
    void BeforeStart() override {
        RestRoomPlaysTest::BeforeStart();
        GameEventManager::GetInstance()->SetEventComplete("休人_锁");
    }
};

TEST_F(RestRoomPorterTest, ThePlayerOnTheShelfHoldsUpThePorterUntilThePlayerStepsOff) {
    ASSERT_TRUE(RunUntil([&] { return Rest()->porter() != nullptr; }, 2.0f));
    Restroom_NPC* porter = Rest()->porter();
    // The player waits in the store beside the shelf, off the porter's way.
    const glm::vec3 shelf = Point("restroomStore/ActionSpots/0");
    const glm::vec3 aside = shelf + glm::vec3(1.2f, 0.0f, -1.0f);
    ASSERT_TRUE(WalkAlongPath(aside));
    ASSERT_TRUE(RunUntil([&] { return porter->step == Restroom_NPC::Step::moveToStoreRoomActionPoint; }, 60.0f));
    ASSERT_TRUE(WalkTo({shelf}));
    ASSERT_EQ(Rest()->m_StoreRoom->action()->actionAvatar(), player) << "the player got there first";
    EXPECT_FALSE(porter->isArrived());
    const glm::vec3 held = porter->transform()->position();
    Frames(30);
    EXPECT_LT(glm::length(porter->transform()->position() - held), 1e-3f) << "the porter's walk is paused";
    EXPECT_EQ(player->bucketNum(), 0) << "still before the shelf's time";

    ASSERT_TRUE(WalkTo({aside}));
    ASSERT_TRUE(RunUntil([&] { return porter->bucketNum() > 0; }, 20.0f)) << "the porter walks on and takes its load";
    EXPECT_EQ(porter->step, Restroom_NPC::Step::moveToMainRoomWaitPoint);
}

}  // namespace
