// The character selection in a real window at both sizes the game is looked at: the patient in
// the middle drawn large on its card, its neighbours smaller and greyed, a locked neighbour with
// its padlock, and the two arrows. The screenshots are for a person to look at; the checks are
// what must hold whatever the art.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/GameWindowFixture.h"
#include "dentist/CharacterSelectScene.h"
#include "dentist/LevelSelectManager.h"
#include "dentist/ScrollRectSnapController.h"
#include "game/PointerHand.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace {

using DentistGame::LevelSelectManager;
using DentistGame::ScrollRectSnapController;

using Size = testing_support::WindowSize;

class CharacterSelectWindowTest : public testing_support::GameWindowTest {};

TEST_P(CharacterSelectWindowTest, TheMiddlePatientLargeItsNeighboursSmallerALockAndTheArrows) {
    engine::SceneManager::LoadScene(DentistGame::kCharacterSelectScene, engine::LoadSceneMode::Additive);
    ScrollRectSnapController* snap = nullptr;
    ASSERT_TRUE(RunFrames([&] {
        snap = engine::GameObject::FindObjectOfType<ScrollRectSnapController>();
        return snap && snap->ready();
    }, 600));
    // It opens on the newest open patient, the second on a fresh install.
    EXPECT_EQ(snap->currentCharacter, 1);
    EXPECT_FLOAT_EQ(snap->ListPosition(), snap->snapPositions[1]);
    // One step back and one on with the arrows, as a person taps them: the second patient in the
    // middle again, the locked third beside it.
    auto tap = [&](engine::GameObject* arrow) {
        glm::vec2 at;
        ASSERT_TRUE(PointerHand::ScreenCentre(arrow, at));
        auto& input = engine::Input::Mutable();
        input.mouse = at;
        input.held[0] = true, input.down[0] = true;
        ASSERT_TRUE(backend->RunFrame());
        input.held[0] = false, input.up[0] = true;
        ASSERT_TRUE(backend->RunFrame());
    };
    tap(snap->backwardButton.get());
    ASSERT_TRUE(RunFrames([&] { return !snap->lerping && !snap->buttonPressed && snap->currentCharacter == 0; }, 600));
    tap(snap->forwardButton.get());
    ASSERT_TRUE(RunFrames([&] { return !snap->lerping && snap->currentCharacter == 1; }, 600));
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(backend->RunFrame());
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("wardwalk-character-select-" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + ".png"))
                                 .string();
    ASSERT_TRUE(backend->WriteScreenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 2000u);

    LevelSelectManager* lsm = LevelSelectManager::lsm();
    ASSERT_NE(lsm, nullptr);
    auto screenRect = [](engine::GameObject* go) { return engine::RectTransform::Of(go)->GetScreenRect(nullptr); };
    const engine::Rect middle = screenRect(lsm->listOfLevels[1].get());
    const engine::Rect before = screenRect(lsm->listOfLevels[0].get());
    const engine::Rect after = screenRect(lsm->listOfLevels[2].get());
    EXPECT_NEAR(middle.x + middle.width * 0.5f, GetParam().w * 0.5f, 2.0f) << "the middle patient is centred";
    EXPECT_GT(middle.height, after.height * 1.4f) << "the neighbours are smaller";
    EXPECT_NEAR(before.height, after.height, 1.0f);

    int w = 0, h = 0;
    const std::vector<std::uint8_t> pixels = backend->Capture(&w, &h);
    auto pixel = [&](glm::vec2 p) {
        const int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(static_cast<int>(p.y), 0, h - 1);
        const std::uint8_t* px = &pixels[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
        return glm::ivec3(px[0], px[1], px[2]);
    };
    // The third patient's padlock shows (a golden yellow), the second's does not.
    glm::vec2 lock;
    engine::Transform* lockImage = lsm->listOfLevels[2]->transform()->parent()->Find("LockImage");
    ASSERT_NE(lockImage, nullptr);
    ASSERT_TRUE(PointerHand::ScreenCentre(lockImage->gameObject(), lock));
    const glm::ivec3 gold = pixel(lock + glm::vec2(0.0f, -h * 0.02f));
    EXPECT_GT(gold.r, 150) << "no padlock on the locked patient";
    EXPECT_LT(gold.b, gold.r - 60) << "no padlock on the locked patient";
    // Both arrows are there and may be pressed: green buttons at the sides.
    for (engine::GameObject* arrow : {snap->backwardButton.get(), snap->forwardButton.get()}) {
        glm::vec2 c;
        ASSERT_TRUE(PointerHand::ScreenCentre(arrow, c));
        const glm::ivec3 px = pixel(c + glm::vec2(h * 0.03f, h * 0.03f));
        EXPECT_GT(px.g, px.r + 30) << arrow->name() << " is not drawn as an active arrow";
    }

    // Half way to the next patient (held there), the row runs under the window's edge: a card that
    // crosses it is cut off there, and nothing of it shows outside.
    snap->lerpingSpeed = 0.0f;
    auto* content = engine::RectTransform::Of(snap->gameObject());
    content->set_anchoredPosition({snap->snapPositions[1] - snap->currentCharCheckTemp, content->anchoredPosition().y});
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(backend->RunFrame());
    ASSERT_TRUE(backend->WriteScreenshot((std::filesystem::temp_directory_path() /
                                          ("wardwalk-character-select-moving-" + std::to_string(GetParam().w) + "x" +
                                           std::to_string(GetParam().h) + ".png"))
                                             .string()));
    const engine::Rect window = screenRect(engine::GameObject::Find("Clip"));
    const engine::Rect cut = screenRect(lsm->listOfLevels[3].get());
    ASSERT_LT(cut.x, window.x + window.width) << "the fourth card does not reach the window's edge";
    ASSERT_GT(cut.x + cut.width, window.x + window.width) << "the fourth card does not cross the window's edge";
    const std::vector<std::uint8_t> moving = backend->Capture(&w, &h);
    auto movingAt = [&](float x, float y) {
        const std::uint8_t* px =
            &moving[(static_cast<std::size_t>(h - 1 - static_cast<int>(y)) * w + static_cast<int>(x)) * 4];
        return glm::ivec3(px[0], px[1], px[2]);
    };
    const float y = cut.y + cut.height * 0.12f;  // the card's dark name band (screen y is up)
    const glm::ivec3 inside = movingAt(window.x + window.width - 4.0f - h * 0.012f, y);
    const glm::ivec3 outside = movingAt(std::min(window.x + window.width + h * 0.02f, cut.x + cut.width - 2.0f), y);
    EXPECT_LT(inside.r, 120) << "the card is not drawn inside the window";
    EXPECT_GT(outside.r, 120) << "the card is drawn outside the window";

    // After a finished treatment: the card over the carousel with its next-patient button, which
    // is what the pointer reaches there.
    lsm->ShowNextPatientPanel();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(backend->RunFrame());
    ASSERT_TRUE(backend->WriteScreenshot((std::filesystem::temp_directory_path() /
                                          ("wardwalk-character-select-next-patient-" + std::to_string(GetParam().w) + "x" +
                                           std::to_string(GetParam().h) + ".png"))
                                             .string()));
    glm::vec2 next;
    ASSERT_TRUE(PointerHand::ScreenCentre(engine::GameObject::Find("NextPatientButton"), next));
    const engine::RaycastResult hit = engine::EventSystem::RaycastTop(next);
    ASSERT_TRUE(hit.isValid());
    EXPECT_EQ(hit.gameObject->name(), "NextPatientButton");
    EXPECT_EQ(engine::EventSystem::RaycastTop(glm::vec2(w * 0.5f, h * 0.95f)).gameObject->name(), "NextPatient")
        << "the dim behind the card takes the touches meant for the carousel";
}

INSTANTIATE_TEST_SUITE_P(BothSizes, CharacterSelectWindowTest, ::testing::Values(Size{1280, 720}, Size{1920, 1080}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
