// The dentist screen in a real window at both sizes the game is looked at: the open mouth with the
// tool bar below it, and a tool held over a spot by the automatic player's pointer. Screenshots
// are written for a person to look at; the checks are what must hold whatever the art.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/GameWindowFixture.h"
#include "avatars/AvatarManager.h"
#include "data/SaveManager.h"
#include "dentist/BloodPressureGenerator.h"
#include "dentist/BonePuzzle.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/MagicPotion.h"
#include "dentist/SmallTools.h"
#include "dentist/ToothFillingGame.h"
#include "dentist/MouthBacteria.h"
#include "dentist/SideTools.h"
#include "dentist/NeedleControls.h"
#include "dentist/TapingItem.h"
#include "framework/MessageSystem.h"
#include "game/DentistAutoPlayer.h"
#include "game/PointerHand.h"
#include "game/Scene_Game.h"
#include "hospital/GameEventManager.h"
#include "hospital/RoomManager.h"
#include "platform/Animator.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace {

using DentistGame::HoldItemOverItem;
using DentistGame::LevelManager;

using Size = testing_support::WindowSize;

class DentistWindowTest : public testing_support::GameWindowTest {
protected:
    void TearDown() override {
        GameWindowTest::TearDown();
        LevelManager::set_forcedComplaint(-1);
    }
    std::string Shot(const char* what) {
        const std::string name = std::string("wardwalk-dentist-") + what + "-" + std::to_string(GetParam().w) + "x" +
                                 std::to_string(GetParam().h) + ".png";
        const std::string path = (std::filesystem::temp_directory_path() / name).string();
        EXPECT_TRUE(backend->WriteScreenshot(path));
        EXPECT_GT(std::filesystem::file_size(path), 2000u);
        return path;
    }
    // The screen as it is now: the colour (red, green, blue, 0-255) at a screen point (pixels, y up).
    std::function<glm::ivec3(glm::vec2)> Colours() {
        int w = 0, h = 0;
        auto pixels = std::make_shared<const std::vector<std::uint8_t>>(backend->Capture(&w, &h));
        return [pixels, w, h](glm::vec2 p) {
            const int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(static_cast<int>(p.y), 0, h - 1);
            const std::uint8_t* px = &(*pixels)[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
            return glm::ivec3(px[0], px[1], px[2]);
        };
    }
    // ...and its brightness (0-255).
    std::function<int(glm::vec2)> Brightness() {
        return [colours = Colours()](glm::vec2 p) {
            const glm::ivec3 c = colours(p);
            return (c.x * 3 + c.y * 6 + c.z) / 10;
        };
    }
};

TEST_P(DentistWindowTest, TheOpenMouthWithItsToolsAndAToolOverASpot) {
    engine::Random::InitState(3);
    // No video for the lamp: its card would wait on real seconds.
    engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>()->unlockVideoTools = false;
    LevelManager::set_forcedComplaint(LevelManager::T_BrushTooth);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    ASSERT_TRUE(RunFrames([] { return LevelManager::levelManager() && LevelManager::levelManager()->mouthOpen(); }, 900));
    // Let the jaw and the bar settle.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("open-mouth");

    auto* brush = engine::GameObject::Find("Item0")->GetComponent<HoldItemOverItem>();
    auto* drag = brush->GetComponent<DentistGame::ItemDragScript>();
    // Held, and over a spot that is still to do.
    ASSERT_TRUE(RunFrames([&] {
        const int i = brush->IndexOfTarget(brush->activeTargetObject.get());
        return drag->isHoldingItem && i >= 0 && !brush->itemsDone[static_cast<std::size_t>(i)];
    }, 900));
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("tool-over-spot");
    // The brush is drawn where it is held: over the mouth, above the tool bar.
    glm::vec2 at, bar;
    ASSERT_TRUE(PointerHand::ScreenCentre(brush->gameObject(), at));
    ASSERT_TRUE(PointerHand::ScreenCentre(engine::GameObject::Find("ItemsHolder"), bar));
    EXPECT_GT(at.y, bar.y + GetParam().h * 0.15f);
}

TEST_P(DentistWindowTest, TracingTheStarsOfTheFillingGame) {
    engine::Random::InitState(5);
    auto* player = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    player->unlockVideoTools = false;
    LevelManager::set_forcedComplaint(LevelManager::T_ToothFilling);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    DentistGame::ToothFillingGame* game = nullptr;
    ASSERT_TRUE(RunFrames([&] {
        if (engine::GameObject* popup = engine::GameObject::Find("MiniGameToothFilling"); popup && !game) {
            std::vector<DentistGame::ToothFillingGame*> found;
            popup->GetComponentsInChildren(found, true);
            if (!found.empty()) game = found.front();
        }
        return game && game->gameObject()->activeInHierarchy() && game->starsCollected >= 3;
    }, 1500)) << "doing " << player->doing() << ", game " << (game != nullptr) << ", active "
              << (game && game->gameObject()->activeInHierarchy()) << ", stars " << (game ? game->starsCollected : -1)
              << ", finger down " << (game && game->isHoldingFingerDown) << ", hand held " << player->hand().held() << " at "
              << player->hand().position().x << "," << player->hand().position().y;
    Shot("star-tracing");
    // The fingertip is under the pointer, a trail runs behind it, and the traced stars are dimmed.
    glm::vec2 tip;
    ASSERT_TRUE(PointerHand::ScreenCentre(game->gameObject(), tip));
    EXPECT_LT(glm::distance(tip, player->hand().position()), 4.0f);
    int dots = 0;
    for (auto& d : game->trailDots) dots += d->activeSelf() ? 1 : 0;
    EXPECT_GT(dots, 5);
    for (int s = 0; s < 3; ++s) EXPECT_FLOAT_EQ(game->stars[s]->GetComponent<engine::CanvasGroup>()->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(game->stars[5]->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
    ASSERT_TRUE(RunFrames([&] { return game->gameWon; }, 600));
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("filled");
}

// The mirror's panel while the automatic player hunts: the mouth is dark away from the light, the
// light's pool is bright, and a bacterium shows in it.
TEST_P(DentistWindowTest, TheBacteriaHuntUnderTheLight) {
    engine::Random::InitState(3);
    auto* autoHand = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    autoHand->unlockVideoTools = false;
    LevelManager::set_forcedComplaint(LevelManager::T_Window);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    using DentistGame::Bacteria;
    using DentistGame::MouthBacteriaItemGameManager;
    Bacteria* lit = nullptr;
    // A squash done, and the next bacterium under the light.
    ASSERT_TRUE(RunFrames([&] {
        auto* gm = MouthBacteriaItemGameManager::gameManager();
        if (!gm || MouthBacteriaItemGameManager::points() < 1.0f) return false;
        engine::Transform* root = gm->rootObjectsForBacterias->transform();
        for (int i = 0; i < root->childCount(); ++i)
            if (auto* b = root->GetChild(i)->gameObject()->GetComponent<Bacteria>(); b && b->visible() && !b->alreadySquashed) lit = b;
        return lit != nullptr;
    }, 60 * 40)) << "the hand is at " << autoHand->doing();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("bacteria-hunt");
    const auto luma = Brightness();
    const int h = GetParam().h;
    glm::vec2 light, mouth, bug;
    ASSERT_TRUE(PointerHand::ScreenCentre(engine::GameObject::Find("BlacknessHolder"), light));
    ASSERT_TRUE(PointerHand::ScreenCentre(engine::GameObject::Find("DarkMouth"), mouth));
    ASSERT_TRUE(PointerHand::ScreenCentre(lit->transform()->GetChild(0)->gameObject(), bug));
    // The mouth's dark away from the light: the point of the mouth opposite the light.
    const glm::vec2 away = mouth - glm::normalize(light - mouth + glm::vec2(0.01f)) * (h * 0.12f);
    if (glm::distance(away, light) > h * 0.2f) {
        EXPECT_LT(luma(away), 40) << "the mouth is not dark";
    }
    EXPECT_GT(luma(light + glm::vec2(h * 0.09f, 0.0f)), 90) << "the light's pool is not bright";
    EXPECT_LT(glm::distance(light, bug), h * 0.2f);
}

// The X-ray viewer carried over the mouth: its window shows the bones (the blue film and the pale
// teeth of the X-ray picture), and right beside its rim the mouth is seen as it is.
TEST_P(DentistWindowTest, TheXRayViewerRevealsTheBonesBehindIt) {
    engine::Random::InitState(5);
    auto* autoHand = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    autoHand->unlockVideoTools = false;  // the lamp's card would wait on real seconds
    LevelManager::set_forcedComplaint(LevelManager::T_XRay);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    engine::GameObject* window = nullptr;
    engine::GameObject* mouth = nullptr;
    const float unit = GetParam().h / 720.0f;
    ASSERT_TRUE(RunFrames([&] {
        engine::GameObject* tool = engine::GameObject::Find("Item9");
        if (!tool || !LevelManager::levelManager() || !LevelManager::levelManager()->mouthOpen()) return false;
        window = tool->transform()->Find("Window")->gameObject();
        mouth = engine::GameObject::Find("Injuries");
        glm::vec2 at, middle;
        PointerHand::ScreenCentre(window, at);
        PointerHand::ScreenCentre(mouth, middle);
        // Over the open mouth, on its way to the cracked tooth.
        const glm::vec2 off = (at - middle) / unit;
        return tool->GetComponent<DentistGame::ItemDragScript>()->isHoldingItem && std::abs(off.x) < 230.0f &&
               std::abs(off.y) < 120.0f;
    }, 60 * 30)) << "the hand is at " << autoHand->doing();
    Shot("xray-viewer");
    const auto rgb = Colours();
    glm::vec2 at;
    ASSERT_TRUE(PointerHand::ScreenCentre(window, at));
    const float half = 48.0f * unit;  // the window is 97 units wide
    for (float dx : {-0.5f, 0.0f, 0.5f}) {
        const glm::ivec3 in = rgb(at + glm::vec2(dx * half, -0.3f * half));
        EXPECT_GT(in.z, in.x + 10) << "inside the window at " << dx << ": not the X-ray film";
    }
    for (float dx : {-1.0f, 1.0f}) {
        const glm::ivec3 out = rgb(at + glm::vec2(dx * half * 1.7f, 0.0f));
        EXPECT_GE(out.x, out.z) << "beside the window at " << dx << ": the X-ray shows outside it";
    }
}

// The X-ray tool's bone puzzle half done: a piece sits in its gap, the next is carried by the
// automatic player's pointer, and the gaps still open show dark on the film.
TEST_P(DentistWindowTest, TheBonePuzzleHalfDone) {
    engine::Random::InitState(5);
    auto* autoHand = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    autoHand->unlockVideoTools = false;  // the lamp's card would wait on real seconds
    LevelManager::set_forcedComplaint(LevelManager::T_XRay);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    using DentistGame::BonePartScript;
    using DentistGame::BonePuzzleManager;
    BonePartScript* carried = nullptr;
    // One piece placed and the next one held halfway to its gap.
    ASSERT_TRUE(RunFrames([&] {
        BonePuzzleManager* gm = BonePuzzleManager::bonePuzzleManager();
        if (!gm || BonePuzzleManager::points() < 1) return false;
        for (auto& ref : gm->boneParts)
            if (auto* p = ref->GetComponent<BonePartScript>(); p->holdingThisPart && !p->boneMatched) {
                glm::vec2 at;
                PointerHand::ScreenCentre(p->gameObject(), at);
                if (at.x < GetParam().w * 0.55f) carried = p;
            }
        return carried != nullptr;
    }, 60 * 40)) << "the hand is at " << autoHand->doing();
    Shot("bone-puzzle");
    const auto luma = Brightness();
    const int h = GetParam().h;
    const float unit = h / 720.0f;
    int placed = 0, open = 0;
    for (BonePartScript* p : [&] {
             std::vector<BonePartScript*> all;
             BonePuzzleManager::bonePuzzleManager()->gameObject()->GetComponentsInChildren(all);
             return all;
         }()) {
        if (p->part) continue;
        bool filled = false;
        for (auto& ref : BonePuzzleManager::bonePuzzleManager()->boneParts)
            if (auto* q = ref->GetComponent<BonePartScript>(); q->boneMatched && q->boneIndex == p->boneIndex) filled = true;
        glm::vec2 at;
        ASSERT_TRUE(PointerHand::ScreenCentre(p->gameObject(), at));
        // Below the middle, where the dot is not: pale bone in a filled gap, dark film in an open one.
        const int l = luma(at - glm::vec2(0.0f, 18.0f * unit));
        if (filled) {
            ++placed;
            EXPECT_GT(l, 150) << p->gameObject()->name() << " is not drawn in its gap";
        } else {
            ++open;
            EXPECT_LT(l, 60) << p->gameObject()->name() << " is not a dark gap";
        }
    }
    EXPECT_GE(placed, 1);
    EXPECT_GE(open, 1);
    // Done: every piece in, the tooth healed, the check mark on the close button.
    ASSERT_TRUE(RunFrames([] { return BonePuzzleManager::bonePuzzleManager()->brokenToothAnimator->IsInState("ToothHealed"); },
                          60 * 40));
    EXPECT_TRUE(BonePuzzleManager::bonePuzzleManager()->gameObject()->activeInHierarchy());
    Shot("bone-puzzle-done");
}

// A sub-tool of the mirror's panel held by the automatic player over its spot in the dark mouth.
TEST_P(DentistWindowTest, AMirrorSubToolAtWorkInThePanel) {
    engine::Random::InitState(3);
    auto* autoHand = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    autoHand->unlockVideoTools = false;  // the lamp's card would wait on real seconds
    LevelManager::set_forcedComplaint(LevelManager::T_Window);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    using DentistGame::MouthBacteriaItemGameManager;
    HoldItemOverItem* working = nullptr;
    // The second sub-tool halfway through its spot (the first is done and home).
    ASSERT_TRUE(RunFrames([&] {
        auto* gm = MouthBacteriaItemGameManager::gameManager();
        HoldItemOverItem* t = gm ? gm->item2.get() : nullptr;
        if (!t || !t->gameObject()->activeInHierarchy()) return false;
        const int i = t->IndexOfTarget(t->activeTargetObject.get());
        if (i < 0 || t->itemsDone[static_cast<std::size_t>(i)] || t->progressTimeByItem[static_cast<std::size_t>(i)] > t->progressTime * 0.5f)
            return false;
        working = t;
        return true;
    }, 60 * 40)) << "the hand is at " << autoHand->doing();
    Shot("mirror-sub-tool");
    auto* gm = MouthBacteriaItemGameManager::gameManager();
    EXPECT_TRUE(gm->item1->CheckIfAllItemsAreFinished());
    EXPECT_TRUE(working->GetComponent<DentistGame::ItemDragScript>()->isHoldingItem);
    // The tool is drawn where it works: over the dark mouth, near its spot.
    glm::vec2 at, spot, mouth;
    ASSERT_TRUE(PointerHand::ScreenCentre(working->gameObject(), at));
    ASSERT_TRUE(PointerHand::ScreenCentre(working->activeTargetObject.get(), spot));
    ASSERT_TRUE(PointerHand::ScreenCentre(engine::GameObject::Find("DarkMouth"), mouth));
    EXPECT_LT(glm::distance(at, spot), GetParam().h * 0.1f);
    EXPECT_LT(glm::distance(at, mouth), GetParam().h * 0.35f);
}

// A tooth choice after the pliers (complaint 3): the three replacement teeth on their card, all on
// the screen, the hand held back so the card stays.
TEST_P(DentistWindowTest, TheToothChoiceAfterThePliers) {
    engine::Random::InitState(3);
    auto* autoHand = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    autoHand->unlockVideoTools = false;
    LevelManager::set_forcedComplaint(LevelManager::T_PullOutTooth);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    engine::GameObject* popup = nullptr;
    ASSERT_TRUE(RunFrames([&] {
        popup = engine::GameObject::Find("Tooth1Select");
        return popup && popup->activeInHierarchy();
    }, 60 * 30)) << "the hand is at " << autoHand->doing();
    autoHand->set_enabled(false);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("tooth-choice");
    ASSERT_TRUE(popup->activeInHierarchy());
    for (const char* name : {"Pearl", "Steel", "Gold"}) {
        glm::vec2 at;
        ASSERT_TRUE(PointerHand::ScreenCentre(popup->transform()->Find("Body/Choices/" + std::string(name))->gameObject(), at)) << name;
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, static_cast<float>(GetParam().w));
        EXPECT_GT(at.y, GetParam().h * 0.2f) << name;
        EXPECT_LT(at.y, GetParam().h * 0.8f) << name;
    }
}

// A tap on the locked lamp of the side bar asks first: the dialog with its two answers, the lamp
// still wearing its lock behind it.
TEST_P(DentistWindowTest, TheVideoQuestionOfALockedSideTool) {
    engine::Random::InitState(3);
    engine::PlayerPrefs::DeleteKey("Tool1");  // a lamp unlocked by an earlier run asks nothing
    auto* autoHand = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    LevelManager::set_forcedComplaint(LevelManager::T_CorrectTooth);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    engine::GameObject* dialog = nullptr;
    ASSERT_TRUE(RunFrames([&] {
        dialog = engine::GameObject::Find("WatchVideoDialog");
        return dialog && dialog->activeInHierarchy();
    }, 60 * 30)) << "the hand is at " << autoHand->doing();
    autoHand->set_enabled(false);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("video-question");
    engine::GameObject* lamp = engine::GameObject::Find("WhiteningTool");
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->transform()->Find("VideoLock")->gameObject()->activeSelf());
    EXPECT_FALSE(lamp->GetComponent<DentistGame::ItemDragScript>()->enabled());
    glm::vec2 watch, notNow;
    ASSERT_TRUE(PointerHand::ScreenCentre(dialog->transform()->Find("Body/WatchButton")->gameObject(), watch));
    ASSERT_TRUE(PointerHand::ScreenCentre(dialog->transform()->Find("Body/NotNowButton")->gameObject(), notNow));
    EXPECT_LT(watch.x, notNow.x);
    EXPECT_GT(watch.y, GetParam().h * 0.2f);
}

// The suction at work on the water the drill left (complaint 1): on its place in the mouth, the
// item bar put away meanwhile.
TEST_P(DentistWindowTest, TheSuctionAtWorkOnTheWater) {
    engine::Random::InitState(3);
    auto* autoHand = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    autoHand->unlockVideoTools = false;  // a card would wait on real seconds
    LevelManager::set_forcedComplaint(LevelManager::T_StoneTooth);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    DentistGame::SideTool* suction = nullptr;
    ASSERT_TRUE(RunFrames([&] {
        if (engine::GameObject* go = engine::GameObject::Find("WaterRemovalTool")) suction = go->GetComponent<DentistGame::SideTool>();
        return suction && suction->doingWork && !engine::GameObject::Find("ItemsHolder");
    }, 60 * 60)) << "the hand is at " << autoHand->doing();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(backend->RunFrame());
    ASSERT_TRUE(suction->doingWork);
    Shot("suction-at-work");
    glm::vec2 tool, water;
    ASSERT_TRUE(PointerHand::ScreenCentre(suction->gameObject(), tool));
    ASSERT_TRUE(PointerHand::ScreenCentre(engine::GameObject::Find("WaterRemovalPlace"), water));
    EXPECT_LT(glm::distance(tool, water), GetParam().h * 0.03f);
    // The treatment ends with the patient in the scarf.
    ASSERT_TRUE(RunFrames([] { return LevelManager::allItemsDone(); }, 60 * 60)) << "the hand is at " << autoHand->doing();
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("dressed");
}

// The potion panel of the breath spray while the automatic player makes its potions: one mission
// ticked, and the next bottle tipped over the blender with its stream running.
TEST_P(DentistWindowTest, ThePotionPanelWithAMissionTickedAndABottlePouring) {
    engine::Random::InitState(4);
    LevelManager::set_forcedComplaint(LevelManager::T_BadBreath);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    using DentistGame::MagicPotionManager;
    using DentistGame::PotionScript;
    auto ticked = [] {
        int n = 0;
        if (MagicPotionManager* gm = MagicPotionManager::magicPotionManager())
            for (auto& m : gm->missionItems) n += m->GetComponent<PotionScript>()->potionUsed ? 1 : 0;
        return n;
    };
    // Until it is charged the spray shows its empty picture in the bar (the test's own hand opens
    // the mouth, before the automatic player goes for the spray).
    engine::GameObject* open = nullptr;
    ASSERT_TRUE(RunFrames([&] { return LevelManager::levelManager() && (open = engine::GameObject::Find("OpenMouthButton")); }, 900));
    PointerHand hand;
    glm::vec2 at;
    ASSERT_TRUE(PointerHand::ScreenCentre(open, at));
    // A person taps once the button shows on top; until then a tap lands on whatever still covers it.
    ASSERT_TRUE(RunFrames([&] {
        engine::GameObject* top = engine::EventSystem::RaycastTop(at).gameObject.get();
        return top && (top == open || top->transform()->IsChildOf(open->transform()));
    }, 300));
    hand.JumpTo(at);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(backend->RunFrame());
    hand.Press();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(backend->RunFrame());
    hand.Release();
    ASSERT_TRUE(RunFrames([] { return LevelManager::levelManager()->mouthOpen(); }, 300));
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("spray-empty");
    auto* click = engine::GameObject::Find("Item10")->GetComponent<DentistGame::ClickItem>();
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(click->miniGameNotPlayedGraphics->activeInHierarchy());
    EXPECT_FALSE(click->actualItemGraphics->activeSelf());
    auto* autoHand = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    PotionScript* pouring = nullptr;
    ASSERT_TRUE(RunFrames([&] {
        MagicPotionManager* gm = MagicPotionManager::magicPotionManager();
        if (!gm || ticked() < 1) return false;
        for (auto& b : gm->potionObjects) {
            auto* p = b->GetComponent<PotionScript>();
            engine::GameObject* stream = p->transform()->GetChild(0)->gameObject();
            if (p->pouring && stream->transform()->childCount() > 0 && stream->transform()->GetChild(0)->gameObject()->activeSelf())
                pouring = p;
        }
        return pouring != nullptr;
    }, 60 * 40)) << "doing " << autoHand->doing() << ", ticked " << ticked();
    // Well into the stream, the bottle tipped furthest; on a loaded machine a few slow frames can
    // see the whole pour out, so stop early rather than look at a bottle already going back.
    for (int i = 0; i < 8 && pouring->pouring; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("potion-pouring");
    MagicPotionManager* gm = MagicPotionManager::magicPotionManager();
    // The bottle pours from above the blender, and the ticked mission shows its tick.
    glm::vec2 bottle, blender;
    ASSERT_TRUE(PointerHand::ScreenCentre(pouring->gameObject(), bottle));
    ASSERT_TRUE(PointerHand::ScreenCentre(gm->blender.get(), blender));
    EXPECT_GT(bottle.y, blender.y);
    EXPECT_LT(std::abs(bottle.x - blender.x), GetParam().w * 0.15f);
    bool tickShown = false;
    for (auto& m : gm->missionItems) {
        auto* p = m->GetComponent<PotionScript>();
        if (p->potionUsed) tickShown = tickShown || p->tick->activeInHierarchy();
    }
    EXPECT_TRUE(tickShown);
}

// The pustule treatment: the stitching panel while the automatic player sews (one stitch made,
// the needle's point on the thread it sews), and the blood-pressure meter (a taping tool) on the
// patient's arm showing a reading.
TEST_P(DentistWindowTest, StitchingTheWoundAndThePressureMeterOnTheArm) {
    engine::Random::InitState(4);
    auto* player = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    LevelManager::set_forcedComplaint(LevelManager::T_Pustule);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});

    // One stitch made, and the needle led along the next thread.
    DentistGame::NeedleControls* panel = nullptr;
    ASSERT_TRUE(RunFrames([&] {
        panel = DentistGame::NeedleControls::needleControls();
        return panel && panel->threadsPatched == 1 && panel->holdingMouseDown && player->doing() == "stitch";
    }, 60 * 60)) << "the hand is at " << player->doing();
    ASSERT_TRUE(RunFrames([&] { return panel->needle->GetComponent<DentistGame::NeedleScript>()->lastColliderName == "Collider21"; },
                          60 * 5));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("stitching");
    // The needle's point is on the panel, near the finger leading it.
    glm::vec2 point, body;
    ASSERT_TRUE(PointerHand::ScreenCentre(panel->needle.get(), point));
    ASSERT_TRUE(PointerHand::ScreenCentre(panel->woundAnimationHolder.get(), body));
    EXPECT_LT(glm::distance(point, player->hand().position()), GetParam().h * 0.08f);
    EXPECT_LT(glm::distance(point, body), GetParam().h * 0.3f);

    // The meter on the arm, its readout showing a reading.
    engine::GameObject* meter = engine::GameObject::Find("PressureMeter");
    ASSERT_NE(meter, nullptr);
    auto* taping = meter->GetComponent<DentistGame::TapingItem>();
    auto* readings = meter->GetComponent<DentistGame::BloodPressureGenerator>();
    ASSERT_TRUE(RunFrames([&] { return taping->readyForTapping && taping->tapsOnItem >= 1; }, 60 * 60))
        << "the hand is at " << player->doing();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("pressure-meter");
    EXPECT_TRUE(readings->changing());
    EXPECT_EQ(readings->bloodPressureText->text(),
              DentistGame::BloodPressureGenerator::Format(readings->upperPressure, readings->lowerPressure, readings->heartRate));
    // It sits on the arm, on the left (clear of the face, the side tray and the tool bar).
    glm::vec2 at, arm, bar;
    ASSERT_TRUE(PointerHand::ScreenCentre(meter, at));
    ASSERT_TRUE(PointerHand::ScreenCentre(taping->targetItems[0].get(), arm));
    ASSERT_TRUE(PointerHand::ScreenCentre(engine::GameObject::Find("ItemsHolder"), bar));
    EXPECT_LT(glm::distance(at, arm), 2.0f);
    EXPECT_LT(at.x, GetParam().w * 0.3f);
    EXPECT_GT(at.y, bar.y);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, DentistWindowTest, ::testing::Values(Size{1280, 720}, Size{1920, 1080}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
