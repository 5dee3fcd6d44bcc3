// World tips: where they appear, how long they live, and how their cells are reused.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "framework/GameManager.h"
#include "framework/TipCellWorld.h"
#include "framework/TipManager.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// m_Cells is a static list of idle cells, so it is emptied on both sides of a test; otherwise a
// tip could be given a cell from a scene that is gone.
class TipManagerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        Wren::TipManager::m_Cells.clear();
        GameObject::Create("Main Camera")->AddComponent<Camera>();
        Wren::TipCellWorld::RegisterTemplate();
        // Copied by value before the name is registered again. Looking the template up inside the
        // new builder would find that builder itself and recurse.
        const Prefab original = *Prefabs::Find("TipCellWorld");
        Prefabs::Register("TipCellWorld", [this, original](Transform* parent) {
            ++built;
            return original.Build(parent);
        });
    }
    void TearDown() override {
        Wren::TipManager::m_Cells.clear();
        Input::Reset();
        EngineTest::TearDown();
    }
    // Counts cells built from the template. A reused cell leaves it unchanged.
    int built = 0;
};

TEST_F(TipManagerTest, TipPopsAtTheTouchPointRisesFadesAndReturnsItsCell) {
    Input::Mutable().mouse = {640, 360};  // the screen centre: straight ahead of the camera
    Wren::TipManager::Show({300, 120}, "+100");
    ASSERT_EQ(built, 1);
    auto* cell = GameObject::FindObjectOfType<Wren::TipCellWorld>();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->contextText->text(), "+100");
    EXPECT_EQ(cell->contextText->color(), GameManager::settings().tipColor);
    EXPECT_EQ(RectTransform::Of(cell->container->gameObject())->sizeDelta(), glm::vec2(300, 120));
    EXPECT_NEAR(RectTransform::Of(cell->canvas->gameObject())->anchoredPosition().y, 0.6f, 1e-5f);
    // The touch point maps to the plane z = 0 and the tip starts at y 0.5. It ends at 2.0, a rise
    // of 1.5 units.
    const glm::vec3 start = cell->transform()->position();
    EXPECT_NEAR(start.x, 0.0f, 1e-4f);
    EXPECT_NEAR(start.y, 0.5f, 1e-4f);
    EXPECT_EQ(start.z, 0.0f);
    EXPECT_EQ(cell->transform()->localScale(), glm::vec3(0.0f));

    Frames(24);  // 0.4 s: popped in
    EXPECT_FLOAT_EQ(cell->canvasGroup->alpha(), 1.0f);
    EXPECT_NEAR(cell->transform()->localScale().x, 1.0f, 1e-5f);
    // 24 + 84 frames make 108, or 1.8 s. The tip ends at 1.85 s, so the cell must not be back in
    // the idle list yet.
    Frames(84);  // 1.8 s: still rising
    EXPECT_TRUE(Wren::TipManager::m_Cells.empty());
    EXPECT_GT(cell->transform()->position().y, 1.5f);
    Frames(8);  // 1.93 s: done (0.35 s in, then 1.5 s up and out)
    ASSERT_EQ(Wren::TipManager::m_Cells.size(), 1u);
    EXPECT_EQ(Wren::TipManager::m_Cells[0].get(), cell);
    EXPECT_NEAR(cell->transform()->position().y, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cell->canvasGroup->alpha(), 0.0f);
}

TEST_F(TipManagerTest, TwoTipsUseTwoCellsAndAThirdReusesTheFirstFreed) {
    Wren::TipManager::Show({100, 50}, "a");
    // The ten frames between the tips make "a" finish first, which puts its cell at the front of
    // the idle list.
    Frames(10);
    Wren::TipManager::Show({100, 50}, "b");
    EXPECT_EQ(built, 2);
    FramesUntil([] { return Wren::TipManager::m_Cells.size() == 2; }, 200);
    Wren::TipCellWorld* first = Wren::TipManager::m_Cells[0].get();
    EXPECT_EQ(first->contextText->text(), "a");
    Wren::TipManager::Show({100, 50}, "c");
    EXPECT_EQ(built, 2);
    // Cells are taken from the front, so "c" gets the cell of "a" and the cell of "b" stays idle.
    ASSERT_EQ(Wren::TipManager::m_Cells.size(), 1u);
    EXPECT_EQ(first->contextText->text(), "c");
    EXPECT_NE(Wren::TipManager::m_Cells[0].get(), first);
}

TEST_F(TipManagerTest, DestroyedIdleCellsAreDroppedAndReplaced) {
    Wren::TipManager::Show({100, 50}, "a");
    FramesUntil([] { return Wren::TipManager::m_Cells.size() == 1; }, 200);
    // The idle list still holds an entry for this cell after its object is destroyed. Show has to
    // discard that entry and not hand it out.
    GameObject::Destroy(Wren::TipManager::m_Cells[0]->gameObject());
    Frames(1);
    Wren::TipManager::Show({100, 50}, "b");
    EXPECT_EQ(built, 2);
    // Both reasons for an entry are gone: the dead cell was dropped, and the new one is in use
    // until its tip ends.
    EXPECT_TRUE(Wren::TipManager::m_Cells.empty());
}

TEST_F(TipManagerTest, NoCameraLogsAndShowsNothing) {
    GameObject::Destroy(GameObject::Find("Main Camera"));
    // Destruction takes effect as the frame runs; before that the camera could still be found.
    Frames(1);
    Wren::TipManager::Show({100, 50}, "lost");
    // The camera is needed to place the tip, and without one no cell is built.
    EXPECT_EQ(built, 0);
}

}  // namespace

namespace {

// With no camera on (a screen without the world in view) a tip is not shown, and that is no error:
// the screen in front answers the press itself.
TEST_F(TipManagerTest, WithoutACameraInViewNoTipIsShownAndNoErrorLogged) {
    // The camera still exists but is inactive, a different case from the destroyed one above.
    // Capture starts afterwards, so only messages from Show are examined.
    GameObject::Find("Main Camera")->SetActive(false);
    engine::Log::StartCapture();
    Wren::TipManager::Show({100, 50}, "No video");
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::error));
    engine::Log::StopCapture();
    EXPECT_EQ(built, 0);
    EXPECT_EQ(GameObject::FindObjectOfType<Wren::TipCellWorld>(), nullptr);
}

}  // namespace
