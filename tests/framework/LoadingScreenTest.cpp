// The screens a player waits on: the title and the bar are what gets drawn, and the loading
// screen's bar follows the load of the scene it is going to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "EngineFixture.h"
#include "framework/GameManager.h"
#include "framework/LoadingScreen.h"
#include "framework/SceneSplash.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRender.h"

using namespace engine;

namespace {

class LoadingScreenTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1280, 720);
    }
    // Returns the first item, in draw list order, whose object has this name. The pointer leads
    // into the given lists, so it holds only while they live and stay unchanged.
    static const UIDrawItem* Named(const std::vector<UICanvasDrawList>& lists, const std::string& name) {
        for (const auto& l : lists)
            for (const auto& item : l.items)
                if (item.graphic->gameObject()->name() == name) return &item;
        return nullptr;
    }
};

TEST_F(LoadingScreenTest, TitleAndBarAreDrawnOverAFullBackdrop) {
    // Two sizes of the same shape: the scale s is 1 for the first and 1920 / 1280 = 1.5 for the
    // second, so a size that failed to scale would pass the first round and fail the second.
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1920, 1080)}) {
        SCOPED_TRACE(size.x);
        // Drops the previous round's screen. Named takes the first match, so a leftover "Title" or
        // "Fill" could be measured in place of this round's.
        Engine::ResetWorld();
        Screen::SetSize(size.x, size.y);
        const float s = static_cast<float>(size.x) / 1280.0f;
        const LoadingScreen::Objects screen = LoadingScreen::Build(0);
        ASSERT_NE(screen.bar, nullptr);
        EXPECT_FLOAT_EQ(screen.bar->value(), 0.0f);
        // Set before the lists are collected, because the fill is measured from those lists and
        // not from the slider.
        screen.bar->set_value(0.5f);
        std::vector<UICanvasDrawList> lists;
        CollectUIDrawLists(lists);

        const UIDrawItem* backdrop = Named(lists, "Backdrop");
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->screenRect.width, static_cast<float>(size.x));
        EXPECT_EQ(backdrop->screenRect.height, static_cast<float>(size.y));
        const UIDrawItem* title = Named(lists, "Title");
        ASSERT_NE(title, nullptr);
        ASSERT_FALSE(title->text.empty());
        EXPECT_EQ(title->text[0].text, "Wardwalk");
        // Font sizes are whole numbers, so the scaled size is rounded to the nearest one by adding
        // a half before the cast.
        EXPECT_EQ(title->text[0].fontSize, static_cast<int>(LoadingScreen::kTitleSize * s + 0.5f));
        const UIDrawItem* back = Named(lists, "Background");
        const UIDrawItem* fill = Named(lists, "Fill");
        ASSERT_NE(back, nullptr);
        ASSERT_NE(fill, nullptr);
        EXPECT_NEAR(back->screenRect.width, LoadingScreen::kBarSize.x * s, 0.01f);
        // The fill runs inside the bar with padding at both ends, hence twice the padding. At a
        // value of 0.5 it covers half of this inner width, not half of the bar.
        const float inner = (LoadingScreen::kBarSize.x - 2 * LoadingScreen::kBarPadding) * s;
        EXPECT_NEAR(fill->screenRect.width, inner * 0.5f, 0.01f) << "half full at 0.5";
        EXPECT_EQ(fill->color, LoadingScreen::kBarFill);
        // The bar lies below the title, both on the screen's vertical centre line.
        EXPECT_LT(back->screenRect.y + back->screenRect.height, title->screenRect.y);
        EXPECT_NEAR(back->screenRect.x + back->screenRect.width / 2, size.x / 2.0f, 0.01f);
    }
}

// The loading screen's bar shows how far the target's load has got, and is full on arrival.
TEST_F(LoadingScreenTest, LoadingScreenBarFollowsTheLoad) {
    GameManager::ResetForTests();
    SceneSplash::ResetForTests();
    // The process id keeps test runs going on at the same time out of each other's stored
    // preferences.
    const auto dir = std::filesystem::temp_directory_path() / ("wardwalk-loading-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    PlayerPrefs::Open(dir);
    GameManager::RegisterTemplate();
    // Spreads a load over ten frames, so that the bar has values between empty and full to show.
    // The count of at least three at the end depends on this.
    SceneManager::SetLoadFrames(10);
    // A reference that can be asked whether the slider still exists, since the bar belongs to the
    // loading scene and may be gone by the time the loop looks at it.
    ObjectRef<Slider> bar;
    SceneManager::RegisterScene("Here", [] { GameObject::Create("here"); });
    SceneManager::RegisterScene("There", [] { GameObject::Create("there"); });
    // Runs when the loading scene is loaded, later than this line. It writes to bar by reference,
    // so bar has to outlive the loading below.
    SceneManager::RegisterScene(SceneSplash::kSceneName, [&bar] {
        const LoadingScreen::Objects screen = LoadingScreen::Build(1000);
        bar = screen.bar;
        // The component gets the same slider that the test samples, so what it writes there is
        // what ends up in seen.
        GameObject::Create("SceneSplash")->AddComponent<SceneSplash>()->m_Bar = screen.bar;
    });
    SceneManager::LoadScene("Here");
    bool arrived = false;
    SceneSplash::StartLoading("There", "", nullptr, [&] { arrived = true; }, MessageArgs{});
    std::vector<float> seen;
    // Stops after 300 frames, 6 seconds at 0.02 each, so a load that never arrives fails the
    // assertion below and does not hang the run.
    for (int i = 0; i < 300 && !arrived; ++i) {
        Frames(1, 0.02f);
        // Sampled after each frame, and only while the slider exists. The last entry is therefore
        // the last value the bar had.
        if (Slider* b = bar.get()) seen.push_back(b->value());
    }
    ASSERT_TRUE(arrived);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    int between = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]) << "the bar never goes back";
        }
        // Adds one for each sample strictly between empty and full, as the comparison counts as 0
        // or 1.
        between += seen[i] > 0.0f && seen[i] < 1.0f;
    }
    EXPECT_GE(between, 3) << "it moves through the load rather than jumping to full";
    Frames(3);
    GameManager::ResetForTests();
    std::filesystem::remove_all(dir);
}

}  // namespace
