// The blood-pressure meter's readout on its own: no reading until the meter sits on the arm and is
// tapped, a new reading every 0.1 s from the first tap (one set of readings however often it is
// pressed), frozen on the last 0.7 s after the last tap, every reading in its range.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "EngineFixture.h"
#include "dentist/BloodPressureGenerator.h"
#include "dentist/ItemDragScript.h"
#include "dentist/TapingItem.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"

namespace {

using DentistGame::BloodPressureGenerator;
using DentistGame::TapingItem;
using engine::GameObject;

class BloodPressureTest : public testing_support::EngineTest {
protected:
    TapingItem* taping = nullptr;
    BloodPressureGenerator* meter = nullptr;
    engine::Text* readout = nullptr;
    engine::PointerEventData pointer{};

    // A meter that takes `taps` taps, its readout and the arm it goes on; as the screen builds it,
    // the readings come after the taping behaviour.
    void Make(int taps) {
        GameObject* go = GameObject::Create("PressureMeter");
        go->AddComponent<DentistGame::ItemDragScript>();
        taping = go->AddComponent<TapingItem>();
        taping->tapsNeeded = taps;
        GameObject* arm = GameObject::Create("Wrist");
        taping->allTargetItems.push_back(arm);
        taping->SetItemAwake();
        readout = GameObject::Create("Readout")->AddComponent<engine::Text>();
        readout->set_text("---");
        meter = go->AddComponent<BloodPressureGenerator>();
        meter->bloodPressureText = readout;
    }
    // A press on the meter, to each of its behaviours in turn as the event system gives it.
    void Press() {
        taping->OnPointerDown(pointer);
        meter->OnPointerDown(pointer);
    }
    // On the arm, ready for taps (the fly-in itself is the taping tool's own business).
    void Settle() {
        taping->activeTargetObject = taping->targetItems.front();
        taping->readyForTapping = true;
    }
    // Adds the readings shown over `frames` frames to `seen`, each as it appears.
    void Watch(int frames, std::vector<std::string>& seen) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (seen.empty() || seen.back() != readout->text()) seen.push_back(readout->text());
        }
    }
    std::vector<std::string> Watch(int frames) {
        std::vector<std::string> seen;
        Watch(frames, seen);
        return seen;
    }
};

TEST_F(BloodPressureTest, AReadingIsThreeLinesOfPlainNumbers) {
    EXPECT_EQ(BloodPressureGenerator::Format(120, 80, 72), "120\n80\n72");
}

// A press that grabs the meter from the bar is no tap on the arm: nothing changes.
TEST_F(BloodPressureTest, NoReadingsBeforeTheMeterSitsOnTheArm) {
    Make(3);
    Press();
    EXPECT_FALSE(meter->changing());
    EXPECT_EQ(Watch(30), std::vector<std::string>{"---"});
}

struct TapCase {
    int tapsNeeded;
    float between;  // seconds from one tap to the next
};

// From the first tap a new reading every 0.1 s, each in its range, until 0.7 s after the last tap;
// then the last reading stays. With one tap needed the readings run 0.7 s only.
TEST_F(BloodPressureTest, ReadingsChangeFromTheFirstTapAndFreezeAfterTheLast) {
    for (const TapCase c : {TapCase{1, 0.0f}, TapCase{3, 0.8f}}) {
        SCOPED_TRACE("taps " + std::to_string(c.tapsNeeded));
        TearDown();
        SetUp();
        Make(c.tapsNeeded);
        Settle();
        std::vector<std::string> seen;
        for (int tap = 0; tap < c.tapsNeeded; ++tap) {
            Press();
            EXPECT_TRUE(meter->changing()) << "tap " << tap;
            if (tap + 1 < c.tapsNeeded) Watch(static_cast<int>(c.between * 60.0f), seen);
        }
        // 0.7 s from the last tap: about seven readings more, and then none.
        const std::size_t before = seen.size();
        Watch(45, seen);
        EXPECT_GE(seen.size() - before, 6u);
        EXPECT_LE(seen.size() - before, 8u);
        EXPECT_FALSE(meter->changing());
        const std::string frozen = readout->text();
        EXPECT_EQ(Watch(90), std::vector<std::string>{frozen});
        EXPECT_EQ(frozen, BloodPressureGenerator::Format(meter->upperPressure, meter->lowerPressure, meter->heartRate));
        const std::size_t expected = static_cast<std::size_t>((c.between * (c.tapsNeeded - 1) + 0.7f) / 0.1f);
        EXPECT_GE(seen.size(), expected - 2);
        EXPECT_LE(seen.size(), expected + 2);
        for (const std::string& s : seen) {
            std::istringstream in(s);
            int up = 0, low = 0, heart = 0;
            ASSERT_TRUE(in >> up >> low >> heart) << s;
            EXPECT_TRUE(up >= 100 && up <= 138) << s;
            EXPECT_TRUE(low >= 65 && low <= 94) << s;
            EXPECT_TRUE(heart >= 55 && heart <= 89) << s;
        }
    }
}

// Presses while the first tap's animation runs are not taps, and start no second set of readings:
// still one new reading every 0.1 s.
TEST_F(BloodPressureTest, PressingOftenStillChangesTheReadingEveryTenthOfASecond) {
    Make(3);
    Settle();
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        Press();
        Watch(6, seen);
    }
    EXPECT_EQ(taping->tapsOnItem, 0);
    EXPECT_LE(seen.size(), 7u) << "more than one reading every 0.1 s";
    EXPECT_GE(seen.size(), 4u);
}

}  // namespace
