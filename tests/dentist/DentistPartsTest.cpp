// The dentist game's parts on their own: a tool's draw of spots, the patients' unlock list, the
// one-popup-at-a-time rule and what a popup tells the treatment, the thermometer's reading.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "EngineFixture.h"
#include "dentist/AnimEvents.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/LevelManager.h"
#include "dentist/Menu.h"
#include "dentist/OrchidGlobalVariables.h"
#include "dentist/OrchidMenuManager.h"
#include "framework/MessageSystem.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"

namespace {

using DentistGame::HoldItemOverItem;
using DentistGame::OrchidGlobalVariables;
using engine::GameObject;

class DentistPartsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        MessageSystem::Clear();
        engine::PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
};

struct Draw {
    int min, max, candidates;
    std::set<int> counts;  // every count a draw may give, and none other
};

TEST_F(DentistPartsTest, ATargetDrawRespectsItsMinimumAndMaximum) {
    const std::vector<Draw> table = {
        {2, 2, 5, {2}},     // equal: exactly that many
        {2, 4, 5, {2, 3}},  // otherwise the maximum itself is never drawn
        {1, 2, 3, {1}},
        {3, 6, 6, {3, 4, 5}},
    };
    for (const Draw& d : table) {
        std::set<int> seen;
        for (std::uint64_t seed = 1; seed <= 120; ++seed) {
            engine::Random::InitState(seed);
            GameObject* tool = GameObject::Create("Tool");
            auto* h = tool->AddComponent<HoldItemOverItem>();
            h->targetItemsCountMin = d.min;
            h->targetItemsCountMax = d.max;
            std::vector<GameObject*> spots;
            for (int i = 0; i < d.candidates; ++i) {
                spots.push_back(GameObject::Create("Spot" + std::to_string(i)));
                h->allTargetItems.push_back(spots.back());
                h->allIndicatorImagesObjectHolders.push_back(GameObject::Create("Ring" + std::to_string(i)));
            }
            h->SetItemAwake();
            const int n = static_cast<int>(h->targetItems.size());
            seen.insert(n);
            ASSERT_EQ(h->itemsDone.size(), static_cast<std::size_t>(n));
            ASSERT_EQ(h->progressTimeByItem.size(), static_cast<std::size_t>(n));
            ASSERT_EQ(h->indicatorImagesObjects.size(), static_cast<std::size_t>(n));
            ASSERT_EQ(h->targetIndices.size(), static_cast<std::size_t>(n));
            // Drawn spots stay, the others go; a drawn spot's ring is its own.
            int destroyed = 0;
            for (GameObject* s : spots) destroyed += s->destroyed() ? 1 : 0;
            EXPECT_EQ(destroyed, d.candidates - n);
            for (std::size_t k = 0; k < h->targetItems.size(); ++k) {
                const std::string spot = h->targetItems[k]->name();
                EXPECT_EQ(h->indicatorImagesObjects[k]->name(), "Ring" + spot.substr(4));
            }
            engine::Engine::ResetWorld();
        }
        EXPECT_EQ(seen, d.counts) << d.min << ".." << d.max;
    }
}

TEST_F(DentistPartsTest, ThePatientsUnlockListStartsAndGrowsAsStored) {
    // A fresh install stores the default list; its newest unlocked patient is the second, as the
    // selection screen shows it (so a treatment with that one unlocks the third at once).
    OrchidGlobalVariables::lastUnlockedCharacterIndex = 5;
    OrchidGlobalVariables::Initialise();
    EXPECT_EQ(engine::PlayerPrefs::GetString("Karakteri"), "ja,ja,nein,nein,nein,nein,nein,nein,nein,nein");
    EXPECT_EQ(OrchidGlobalVariables::lastUnlockedCharacterIndex, 1);
    // The next start reads it the same: the last unlocked entry before the first "nein".
    OrchidGlobalVariables::Initialise();
    EXPECT_EQ(OrchidGlobalVariables::lastUnlockedCharacterIndex, 1);

    // Finishing with the newest patient unlocks the next slot by name.
    GameObject* canvas = GameObject::Create("Canvas");
    auto* menus = canvas->AddComponent<DentistGame::OrchidMenuManager>();
    OrchidGlobalVariables::selectedCharacterIndex = 1;
    menus->NextPatientPressed();
    EXPECT_EQ(engine::PlayerPrefs::GetString("Karakteri"), "ja,ja,bugi,nein,nein,nein,nein,nein,nein,nein");
    EXPECT_EQ(OrchidGlobalVariables::lastUnlockedCharacterIndex, 2);
    EXPECT_TRUE(OrchidGlobalVariables::playCharacterUnlockAnimation);
    // With an older patient nothing is unlocked.
    OrchidGlobalVariables::selectedCharacterIndex = 0;
    menus->NextPatientPressed();
    EXPECT_EQ(engine::PlayerPrefs::GetString("Karakteri"), "ja,ja,bugi,nein,nein,nein,nein,nein,nein,nein");
    // With the last slot there is nothing after it.
    engine::PlayerPrefs::SetString("Karakteri", "ja,ja,ja,ja,ja,ja,ja,ja,ja,gazmen");
    OrchidGlobalVariables::Initialise();
    OrchidGlobalVariables::lastUnlockedCharacterIndex = 9;
    OrchidGlobalVariables::selectedCharacterIndex = 9;
    menus->NextPatientPressed();
    EXPECT_EQ(engine::PlayerPrefs::GetString("Karakteri"), "ja,ja,ja,ja,ja,ja,ja,ja,ja,gazmen");
    EXPECT_EQ(OrchidGlobalVariables::lastUnlockedCharacterIndex, 9);
}

TEST_F(DentistPartsTest, OnePopupAtATimeAndItsDetailReachesTheTreatment) {
    GameObject* canvas = GameObject::Create("Canvas");
    auto* menus = canvas->AddComponent<DentistGame::OrchidMenuManager>();
    auto popup = [&](const char* name) {
        GameObject* go = GameObject::Create(name, canvas->transform());
        DentistGame::Menu::AddTo(go);
        go->SetActive(false);
        return go;
    };
    GameObject* one = popup("Tooth1Select");
    GameObject* two = popup("Tooth2Select");
    auto* lm = GameObject::Create("LevelManager")->AddComponent<DentistGame::LevelManager>();
    lm->treatmentTable = {DentistGame::LevelManager::T_PullOutTooth};
    lm->menuManager = menus;
    const MessageArgs start{true};
    MessageSystem::TriggerListener("StartDentist", &start);
    ASSERT_EQ(DentistGame::LevelManager::levelManager(), lm);
    auto& record = lm->projectData[DentistGame::LevelManager::T_PullOutTooth];
    Frames(1);  // the manager starts with no popup open

    menus->ShowPopUpMenu(two);
    Frames(2);
    menus->ShowPopUpMenu(one);  // dropped: another popup is open
    EXPECT_TRUE(two->activeSelf());
    EXPECT_FALSE(one->activeSelf());
    EXPECT_FALSE(record.detail["Tooth1Select"]);
    menus->ClosePopUpMenu(two);
    Frames(30);  // the hide takes 0.3 s
    EXPECT_FALSE(two->activeSelf());
    EXPECT_TRUE(record.detail["Tooth2Select"]);
    EXPECT_FALSE(menus->popupOpened);
    menus->ShowPopUpMenu(one);
    menus->ClosePopUpMenu(one);
    Frames(30);
    EXPECT_TRUE(record.detail["Tooth1Select"]);
    // Both popups seen, but the selection has not reported the item: the treatment goes on.
    EXPECT_FALSE(lm->leaving());
    lm->CheckIsDone(DentistGame::LevelManager::T_PullOutTooth);
    EXPECT_TRUE(lm->leaving());
}

TEST_F(DentistPartsTest, TheThermometerReadsOneDecimalWithoutATrailingZero) {
    EXPECT_EQ(DentistGame::AnimEvents::ThermometerText(36.4), "36.4");
    EXPECT_EQ(DentistGame::AnimEvents::ThermometerText(37.0), "37");
    EXPECT_EQ(DentistGame::AnimEvents::ThermometerText(36.25), "36.2");  // a tie goes to the even tenth
    auto* a = GameObject::Create("Thermometer")->AddComponent<DentistGame::AnimEvents>();
    a->thermometerValue = 36.0;
    a->AddValueToThemometer();
    EXPECT_NEAR(a->thermometerValue, 36.2, 1e-9);
}

}  // namespace
