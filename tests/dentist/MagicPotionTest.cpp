// The potion panel played in the real treatment screen of the bad-breath complaint: the spray is
// inert until its potion is made, a tap on it opens the panel, bottles dragged into the blender
// tick their missions or spoil the brew, and the maker button makes what is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "support/DentistPanelFixture.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/MagicPotion.h"
#include "dentist/SmallTools.h"
#include "game/DentistAutoPlayer.h"
#include "game/PointerHand.h"
#include "platform/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"

namespace {

using DentistGame::ClickItem;
using DentistGame::HoldItemOverItem;
using DentistGame::ItemDragScript;
using DentistGame::LevelManager;
using DentistGame::MagicPotionManager;
using DentistGame::PotionScript;
using engine::GameObject;

class MagicPotionTest : public testing_support::DentistPanelTest {
protected:
    // The treatment of complaint 10 up to its open potion panel: the automatic player opens the
    // mouth and taps the spray, then the test takes the pointer.
    MagicPotionManager* OpenPanel(int seed = 5) {
        OpenWithAutoPlayer(
            LevelManager::T_BadBreath, static_cast<std::uint32_t>(seed),
            [](const DentistAutoPlayer&) {
                MagicPotionManager* gm = MagicPotionManager::magicPotionManager();
                return gm && gm->gameObject()->activeInHierarchy() && gm->firstTimeStarted;
            },
            "the spray's potion panel");
        return MagicPotionManager::magicPotionManager();
    }
    static std::vector<PotionScript*> Missions(MagicPotionManager* gm) {
        std::vector<PotionScript*> out;
        for (auto& m : gm->missionItems) out.push_back(m->GetComponent<PotionScript>());
        return out;
    }
    static std::vector<int> Kinds(MagicPotionManager* gm) {
        std::vector<int> out;
        for (PotionScript* p : Missions(gm)) out.push_back(p->potionIndex);
        return out;
    }
    static int Ticked(MagicPotionManager* gm) {
        int n = 0;
        for (PotionScript* p : Missions(gm)) n += p->potionUsed ? 1 : 0;
        return n;
    }
    static PotionScript* Bottle(MagicPotionManager* gm, int kind) {
        return gm->potionObjects[static_cast<std::size_t>(kind)]->GetComponent<PotionScript>();
    }
    // A kind no mission wants.
    static int Unwanted(MagicPotionManager* gm) {
        const std::vector<int> kinds = Kinds(gm);
        for (int k = 0; k < MagicPotionManager::kKinds; ++k)
            if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) return k;
        return -1;
    }
    // Presses on the bottle and carries it towards the blender as a finger would, until it pours
    // (or `steps` fixed steps have gone); the finger stays down.
    bool CarryIntoBlender(MagicPotionManager* gm, PotionScript* bottle, int steps = 200) {
        glm::vec2 at, blender;
        if (!PointerHand::ScreenCentre(bottle->gameObject(), at) || !PointerHand::ScreenCentre(gm->blender.get(), blender)) return false;
        hand.JumpTo(at);
        Step(2);
        hand.Press();
        Step(2);
        for (int i = 0; i < steps && !bottle->pouring; ++i) {
            hand.MoveTowards(blender, 18.0f);
            Step();
        }
        return bottle->pouring;
    }
    void Pour(MagicPotionManager* gm, PotionScript* bottle) {
        ASSERT_TRUE(CarryIntoBlender(gm, bottle)) << "bottle " << bottle->potionIndex << " never poured";
        hand.Release();
        Step();
    }
    // Until the panel takes bottles again (a pour or a spoiled brew has run its course) and every
    // bottle is back on the shelf.
    static bool Settle(MagicPotionManager* gm) {
        return StepUntil(
            [gm] {
                bool home = true;
                for (auto& b : gm->potionObjects) home = home && !b->GetComponent<ItemDragScript>()->returningToStartPosition;
                return home && PotionScript::BottlesFree() && gm->CheckIfAtLeastOnePotionIsPouring();
            },
            60 * 10);
    }
    // How often a sound has been started on the silent device.
    static int Started(const char* sound) {
        auto* silent = dynamic_cast<engine::SilentAudioBackend*>(&engine::AudioController::Backend());
        return silent ? silent->StartCount(sound) : -1;
    }
    static void ExpectThreeDifferentKinds(MagicPotionManager* gm) {
        const std::vector<int> kinds = Kinds(gm);
        ASSERT_EQ(kinds.size(), 3u);
        EXPECT_EQ(std::set<int>(kinds.begin(), kinds.end()).size(), 3u);
        for (int k : kinds) {
            EXPECT_GE(k, 0);
            EXPECT_LT(k, MagicPotionManager::kKinds);
        }
        // Every kind is either drawn or free to draw, once.
        std::vector<int> all = gm->indices;
        all.insert(all.end(), gm->usedIndices.begin(), gm->usedIndices.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    }
};

// Until its potion is made the spray is inert: it shows its empty picture, cannot be dragged, and
// a tap on it opens the panel; the first missions are three different kinds.
TEST_F(MagicPotionTest, TheSprayWaitsForItsPotionAndTheMissionsAreThreeDifferentKinds) {
    for (int seed : {1, 5, 9}) {
        SCOPED_TRACE(seed);
        MagicPotionManager* gm = OpenPanel(seed);
        ASSERT_NE(gm, nullptr);
        HoldItemOverItem* spray = gm->item.get();
        ASSERT_NE(spray, nullptr);
        auto* click = spray->GetComponent<ClickItem>();
        ASSERT_NE(click, nullptr);
        EXPECT_FALSE(click->miniGameCompleted);
        EXPECT_FALSE(click->actualItemGraphics->activeSelf());
        EXPECT_TRUE(click->miniGameNotPlayedGraphics->activeSelf());
        EXPECT_FALSE(spray->GetComponent<ItemDragScript>()->enabled());
        EXPECT_FALSE(spray->enabled());
        ExpectThreeDifferentKinds(gm);
        EXPECT_EQ(Ticked(gm), 0);
        // Next seed: a fresh treatment.
        gm->OnMiniGameClosed();
        Step(30);
        LevelManager::levelManager()->QuitGame();
        ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 60 * 20));
        result.reset();
        Step(60);
    }
}

// A bottle that matches an open mission ticks it and nothing else changes; a bottle of a kind
// no mission wants, or of a mission already ticked, spoils the brew: all three missions are drawn
// anew (three different kinds again, none ticked).
TEST_F(MagicPotionTest, AWrongPotionRedrawsAllThreeMissions) {
    MagicPotionManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    const std::vector<int> first = Kinds(gm);
    const int pours = Started("FruitInBlenderSound");
    Pour(gm, Bottle(gm, first[0]));
    ASSERT_TRUE(Settle(gm));
    EXPECT_EQ(Started("FruitInBlenderSound"), pours + 1);
    EXPECT_EQ(Kinds(gm), first);
    EXPECT_TRUE(Missions(gm)[0]->potionUsed);
    EXPECT_EQ(Ticked(gm), 1);
    EXPECT_FALSE(gm->gameFinished);

    struct Case {
        const char* what;
        bool alreadyTicked;
    };
    for (const Case& c : {Case{"the kind of a ticked mission", true}, Case{"a kind no mission wants", false}}) {
        SCOPED_TRACE(c.what);
        if (c.alreadyTicked) {
            // Make sure a mission is ticked (the draw before may have cleared them all).
            if (Ticked(gm) == 0) {
                Pour(gm, Bottle(gm, Kinds(gm)[1]));
                ASSERT_TRUE(Settle(gm));
            }
        }
        int kind = Unwanted(gm);
        if (c.alreadyTicked)
            for (PotionScript* m : Missions(gm))
                if (m->potionUsed) kind = m->potionIndex;
        ASSERT_GE(kind, 0);
        const int spoiled = Started("WrongFruitBlenderedSound");
        Pour(gm, Bottle(gm, kind));
        // The brew is spoiled: the bottles stay locked until the new missions are up.
        EXPECT_TRUE(StepUntil([gm] { return gm->makingPotionAutomatically; }, 60 * 5));
        ASSERT_TRUE(Settle(gm));
        EXPECT_EQ(Ticked(gm), 0);
        ExpectThreeDifferentKinds(gm);
        EXPECT_FALSE(gm->gameFinished);
        EXPECT_EQ(Started("WrongFruitBlenderedSound"), spoiled + 1);
    }
}

// While one bottle pours, another one cannot be moved and does not pour, even when it is pushed
// into the blender; the close button is locked until the pour is over.
TEST_F(MagicPotionTest, PoursAreRefusedWhileOneRuns) {
    MagicPotionManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    PotionScript* first = Bottle(gm, Kinds(gm)[0]);
    ASSERT_TRUE(CarryIntoBlender(gm, first));
    hand.Release();
    Step();
    EXPECT_TRUE(gm->pouringSequenceStarted);
    EXPECT_FALSE(gm->closeButton->interactable());

    PotionScript* other = Bottle(gm, Unwanted(gm));
    const glm::vec3 before = other->transform()->position();
    EXPECT_FALSE(CarryIntoBlender(gm, other, 40));
    EXPECT_EQ(other->transform()->position(), before) << "a locked bottle followed the finger";
    EXPECT_FALSE(other->holdingThisPotion);
    // Even put into the blender by hand, it does not start a second pour.
    other->OnTriggerEnter(gm->blender.get());
    EXPECT_FALSE(other->pouring);
    hand.Release();
    ASSERT_TRUE(Settle(gm));
    EXPECT_EQ(Ticked(gm), 1) << "only the first bottle was poured";
    EXPECT_TRUE(gm->closeButton->interactable());
}

// The maker button pours the missions still open (here one, two being ticked by hand first), and
// the game completes: the spray is charged (its own picture, draggable, its mini-game done), the
// maker goes away and the close button is free. Closing the panel leaves a spray that works.
TEST_F(MagicPotionTest, TheMakerButtonCompletesTheGame) {
    MagicPotionManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    const std::vector<int> kinds = Kinds(gm);
    Pour(gm, Bottle(gm, kinds[1]));
    ASSERT_TRUE(Settle(gm));
    ASSERT_EQ(Ticked(gm), 1);

    // The maker does nothing while a bottle pours, and its button stays for later.
    ASSERT_TRUE(CarryIntoBlender(gm, Bottle(gm, kinds[0])));
    hand.Release();
    Tap(gm->makePotionAutomaticallyButton.get());
    EXPECT_FALSE(gm->makingPotionAutomatically);
    EXPECT_TRUE(gm->makePotionAutomaticallyButton->activeInHierarchy());
    ASSERT_TRUE(Settle(gm));
    ASSERT_EQ(Ticked(gm), 2);

    const std::vector<int> wanted = Kinds(gm);
    Tap(gm->makePotionAutomaticallyButton.get());
    EXPECT_TRUE(gm->makingPotionAutomatically);
    EXPECT_FALSE(gm->makePotionAutomaticallyButton->activeSelf());
    EXPECT_FALSE(gm->closeButton->interactable());
    ASSERT_TRUE(StepUntil([gm] { return gm->gameFinished; }, 60 * 15));
    EXPECT_EQ(Kinds(gm), wanted) << "the maker spoiled the brew";
    EXPECT_EQ(Ticked(gm), 3);

    HoldItemOverItem* spray = gm->item.get();
    auto* click = spray->GetComponent<ClickItem>();
    EXPECT_TRUE(click->miniGameCompleted);
    EXPECT_FALSE(click->enabled());
    EXPECT_TRUE(click->actualItemGraphics->activeSelf());
    EXPECT_FALSE(click->miniGameNotPlayedGraphics->activeSelf());
    EXPECT_TRUE(spray->enabled());
    EXPECT_TRUE(spray->GetComponent<ItemDragScript>()->enabled());
    EXPECT_TRUE(gm->closeButtonFinishedAnimationHolder->activeSelf());
    EXPECT_TRUE(gm->closeButton->interactable());
    EXPECT_FALSE(gm->makePotionAutomaticallyButton->activeInHierarchy());
    EXPECT_FALSE(LevelManager::levelManager()->projectData[LevelManager::T_BadBreath].isDone)
        << "the potion only charges the spray; the breath is still to treat";

    Tap(gm->closeButton->gameObject());
    ASSERT_TRUE(StepUntil([gm] { return !gm->gameObject()->activeSelf(); }, 120));
    // The spray now works as any tool: the automatic player finishes the treatment with it.
    GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 60 * 60));
    EXPECT_TRUE(*result);
}

// Closed half made, the panel keeps its brew: the spray stays inert, a tap on it opens the panel
// again with the same missions and the same tick, the bottles are back on the shelf, and the
// remaining two bottles finish the game by hand.
TEST_F(MagicPotionTest, ClosedHalfMadeThePanelKeepsItsBrew) {
    MagicPotionManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    const std::vector<int> kinds = Kinds(gm);
    Pour(gm, Bottle(gm, kinds[0]));
    ASSERT_TRUE(Settle(gm));
    Tap(gm->closeButton->gameObject());
    ASSERT_TRUE(StepUntil([gm] { return !gm->gameObject()->activeSelf(); }, 120));

    HoldItemOverItem* spray = gm->item.get();
    auto* click = spray->GetComponent<ClickItem>();
    EXPECT_TRUE(click->enabled());
    EXPECT_FALSE(spray->GetComponent<ItemDragScript>()->enabled());
    Tap(spray->gameObject());
    ASSERT_TRUE(StepUntil([gm] { return gm->gameObject()->activeInHierarchy(); }, 60));
    Step(30);
    EXPECT_EQ(Kinds(gm), kinds);
    EXPECT_TRUE(Missions(gm)[0]->potionUsed);
    EXPECT_TRUE(Missions(gm)[0]->tick->activeInHierarchy());
    EXPECT_EQ(Ticked(gm), 1);
    for (auto& b : gm->potionObjects) {
        auto* d = b->GetComponent<ItemDragScript>();
        EXPECT_EQ(glm::vec2(b->transform()->localPosition()), glm::vec2(d->startPosition)) << b->name();
    }
    Pour(gm, Bottle(gm, kinds[1]));
    ASSERT_TRUE(Settle(gm));
    Pour(gm, Bottle(gm, kinds[2]));
    ASSERT_TRUE(StepUntil([gm] { return gm->gameFinished; }, 60 * 5));
    EXPECT_TRUE(click->miniGameCompleted);
    EXPECT_TRUE(spray->GetComponent<ItemDragScript>()->enabled());
}

}  // namespace
