// Trigger colliders on UI rectangles: they follow their rectangles in canvas units, meet each other
// with enter / stay / exit, and answer point queries in canvas units and in screen pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace {

struct Ears : Behaviour {
    std::vector<std::string> heard;
    int stays = 0;
    void OnTriggerEnter(GameObject* other) override { heard.push_back("enter " + other->name()); }
    void OnTriggerStay(GameObject*) override { ++stays; }
    void OnTriggerExit(GameObject* other) override { heard.push_back("exit " + (other ? other->name() : "-")); }
};

using Heard = std::vector<std::string>;

class CanvasPhysicsTest : public testing_support::EngineTest {
protected:
    GameObject* root = nullptr;
    CanvasPhysics* physics = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1280, 720);
        root = CreateUIObject("Canvas");
        root->AddComponent<Canvas>();  // overlay, 1280x720 reference
        physics = root->AddComponent<CanvasPhysics>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Screen::SetSize(1280, 720);
    }
    // A rectangle anchored at the canvas's bottom-left corner, its centre at `pos`.
    GameObject* Thing(const char* name, glm::vec2 pos, glm::vec2 size, BodyKind kind = BodyKind::sensor,
                      Transform* parent = nullptr) {
        GameObject* go = CreateUIObject(name, parent ? parent : root->transform());
        RectTransform::Of(go, {0, 0}, {0.5f, 0.5f}, pos, size);
        auto* c = go->AddComponent<RectCollider2D>();
        c->kind = kind;
        return go;
    }
    static void MoveTo(GameObject* go, glm::vec2 pos) { go->GetComponent<RectTransform>()->set_anchoredPosition(pos); }
    static std::vector<std::string> Names(const std::vector<GameObject*>& hits) {
        std::vector<std::string> out;
        for (GameObject* go : hits) out.push_back(go->name());
        return out;
    }
};

TEST_F(CanvasPhysicsTest, ADraggedToolEntersStaysAndLeavesATarget) {
    GameObject* tooth = Thing("Tooth", {400, 300}, {100, 100});
    GameObject* brush = Thing("Brush", {100, 100}, {50, 50}, BodyKind::triggerBody);
    auto* toothEars = tooth->AddComponent<Ears>();
    auto* brushEars = brush->AddComponent<Ears>();
    Frames(10);
    EXPECT_TRUE(brushEars->heard.empty());

    MoveTo(brush, {440, 330});  // overlapping the tooth's corner
    Frames(1);
    EXPECT_EQ(brushEars->heard, (Heard{"enter Tooth"}));
    EXPECT_EQ(toothEars->heard, (Heard{"enter Brush"}));
    const int staysAtEnter = brushEars->stays;
    Frames(30);  // half a second: 25 fixed steps
    EXPECT_GE(brushEars->stays - staysAtEnter, 24);
    EXPECT_EQ(brushEars->stays, toothEars->stays);

    MoveTo(brush, {480, 300});  // 80 apart, 75 needed to touch
    Frames(2);
    EXPECT_EQ(brushEars->heard, (Heard{"enter Tooth", "exit Tooth"}));
    const int staysAfter = brushEars->stays;
    Frames(10);
    EXPECT_EQ(brushEars->stays, staysAfter);

    // Two still targets never meet each other.
    GameObject* gum = Thing("Gum", {400, 360}, {300, 40});
    auto* gumEars = gum->AddComponent<Ears>();
    Frames(5);
    EXPECT_TRUE(gumEars->heard.empty());
}

TEST_F(CanvasPhysicsTest, PointQueriesAnswerInCanvasUnitsAndScreenPixelsTopMostFirst) {
    Thing("Back", {400, 300}, {300, 300});
    Thing("Tooth", {400, 300}, {100, 100});
    Thing("Far", {1200, 650}, {40, 40});
    EXPECT_EQ(Names(physics->OverlapPoint({400, 300})), (std::vector<std::string>{"Tooth", "Back"}));
    EXPECT_EQ(Names(physics->OverlapPoint({300, 300})), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(physics->OverlapPoint({5, 5}).empty());
    EXPECT_EQ(Names(physics->OverlapPoint({1200, 650})), (std::vector<std::string>{"Far"}));

    // At 1920x1080 the canvas is scaled by 1.5: the same canvas point is 1.5 times further out in
    // pixels, and the colliders follow without being told.
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Names(physics->OverlapScreenPoint({600, 450})), (std::vector<std::string>{"Tooth", "Back"}));
    EXPECT_EQ(Names(physics->OverlapScreenPoint({1800, 975})), (std::vector<std::string>{"Far"}));
    EXPECT_TRUE(physics->OverlapScreenPoint({1200, 650}).empty());
    glm::vec2 p;
    ASSERT_TRUE(physics->ScreenToCanvasPoint({600, 450}, p));
    EXPECT_NEAR(p.x, 400.0f, 0.01f);
    EXPECT_NEAR(p.y, 300.0f, 0.01f);
    // Outside the window is simply a point far out on the canvas: nothing there, no trouble.
    EXPECT_TRUE(physics->OverlapScreenPoint({-500, 99999}).empty());
}

TEST_F(CanvasPhysicsTest, ShapesFollowTheRectanglesTurnScaleAndParents) {
    GameObject* holder = CreateUIObject("Holder", root->transform());
    RectTransform::Of(holder, {0, 0}, {0.5f, 0.5f}, {640, 360}, {400, 400});
    GameObject* bar = Thing("Bar", {200, 200}, {200, 20}, BodyKind::sensor, holder->transform());  // holder centre
    auto* collider = bar->GetComponent<RectCollider2D>();

    EXPECT_EQ(Names(physics->OverlapPoint({720, 360})), (std::vector<std::string>{"Bar"}));
    bar->transform()->set_localEulerAngles({0, 0, 90});
    EXPECT_TRUE(physics->OverlapPoint({720, 360}).empty());
    EXPECT_EQ(Names(physics->OverlapPoint({640, 440})), (std::vector<std::string>{"Bar"}));
    bar->transform()->set_localEulerAngles({0, 0, 0});

    // The parent moves: the child's collider goes with it.
    MoveTo(holder, {240, 360});
    EXPECT_EQ(Names(physics->OverlapPoint({320, 360})), (std::vector<std::string>{"Bar"}));
    EXPECT_NEAR(collider->canvasCentre().x, 240.0f, 0.01f);

    // Grown by its scale; a fraction of the rectangle; a circle.
    bar->transform()->set_localScale({2, 2, 1});
    EXPECT_EQ(Names(physics->OverlapPoint({430, 360})), (std::vector<std::string>{"Bar"}));
    EXPECT_NEAR(collider->canvasHalfExtents().x, 200.0f, 0.01f);
    collider->sizeScale = {0.5f, 1.0f};
    EXPECT_TRUE(physics->OverlapPoint({430, 360}).empty());
    collider->shape = RectCollider2D::Shape::circle;
    collider->sizeScale = {1, 1};
    physics->SyncColliders();
    EXPECT_NEAR(collider->canvasHalfExtents().x, 20.0f, 0.01f);  // the smaller side: 20 x 2 / 2

    // Scaled to nothing: it overlaps nothing until it grows again.
    bar->transform()->set_localScale({0, 0, 1});
    EXPECT_TRUE(physics->OverlapPoint({240, 360}).empty());
    bar->transform()->set_localScale({1, 1, 1});
    EXPECT_EQ(Names(physics->OverlapPoint({240, 360})), (std::vector<std::string>{"Bar"}));
}

TEST_F(CanvasPhysicsTest, GrowingWhileOverlappingIsOneOverlapAndShrinkingAwayEndsIt) {
    GameObject* tooth = Thing("Tooth", {400, 300}, {100, 100});
    GameObject* tool = Thing("Tool", {480, 300}, {50, 50}, BodyKind::triggerBody);
    auto* ears = tool->AddComponent<Ears>();
    Frames(2);
    EXPECT_TRUE(ears->heard.empty());
    tool->transform()->set_localScale({1.5f, 1.5f, 1});  // half width 37.5: reaches x 442.5 < 450
    Frames(2);
    EXPECT_EQ(ears->heard, (Heard{"enter Tooth"}));
    for (float s = 1.5f; s < 3.0f; s += 0.1f) {  // grows every frame: shapes re-made, one overlap
        tool->transform()->set_localScale({s, s, 1});
        Frames(1);
    }
    EXPECT_EQ(ears->heard, (Heard{"enter Tooth"}));
    tool->transform()->set_localScale({1, 1, 1});
    Frames(2);
    EXPECT_EQ(ears->heard, (Heard{"enter Tooth", "exit Tooth"}));
    (void)tooth;
}

TEST_F(CanvasPhysicsTest, DisablingOrDestroyingEitherSideEndsTheOverlapWithoutACrash) {
    GameObject* tooth = Thing("Tooth", {400, 300}, {100, 100});
    GameObject* tool = Thing("Tool", {400, 300}, {50, 50}, BodyKind::triggerBody);
    auto* toothEars = tooth->AddComponent<Ears>();
    Frames(2);
    ASSERT_EQ(toothEars->heard, (Heard{"enter Tool"}));

    tool->SetActive(false);
    Frames(2);
    EXPECT_EQ(toothEars->heard, (Heard{"enter Tool", "exit Tool"}));
    EXPECT_TRUE(physics->OverlapPoint({400, 300}).size() == 1);
    tool->SetActive(true);
    Frames(2);
    EXPECT_EQ(toothEars->heard.back(), "enter Tool");

    GameObject::Destroy(tool);
    Frames(3);
    EXPECT_EQ(toothEars->heard.back(), "exit -");  // the tool is gone by the time its exit is heard
    EXPECT_EQ(physics->colliderCount(), 1u);

    // The whole canvas goes while a collider is still on it.
    GameObject::Destroy(root);
    Frames(3);
    SUCCEED();
}

TEST_F(CanvasPhysicsTest, AColliderWithNoCanvasPhysicsAboveItSaysSoAndDoesNothing) {
    GameObject* loose = CreateUIObject("Loose");
    loose->AddComponent<RectCollider2D>();
    Frames(2);
    EXPECT_TRUE(Log::Contains("Loose: no CanvasPhysics above it", LogLevel::warning));
    EXPECT_TRUE(physics->OverlapPoint({640, 360}).empty());
}

}  // namespace
