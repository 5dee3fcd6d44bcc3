// The pointer reaches the top-most graphic that accepts it; canvas groups and filters decide.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace {

// Records every pointer event it hears, tagged with its object's name.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerClickHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back("down " + name()); }
    void OnPointerUp(PointerEventData&) override { log->push_back("up " + name()); }
    void OnPointerEnter(PointerEventData&) override { log->push_back("enter " + name()); }
    void OnPointerExit(PointerEventData&) override { log->push_back("exit " + name()); }
    void OnPointerClick(PointerEventData&) override { log->push_back("click " + name()); }
};

// Accepts only the left half of the screen.
class LeftHalfOnly : public Behaviour, public IRaycastFilter {
public:
    bool IsRaycastLocationValid(const glm::vec2& p, const Camera*) override { return p.x < 640.0f; }
};

// A filter that knows no hit can ask it (say, a veil that takes no touches and holds nothing).
class Dormant : public Behaviour, public IRaycastFilter {
public:
    bool IsRaycastLocationValid(const glm::vec2&, const Camera*) override { return false; }
    bool mayBeAsked() const override { return false; }
};

class UIEventTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
    Canvas* MakeCanvas(int order = 0, const char* name = "Canvas") {
        Canvas* c = CreateUIObject(name)->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }
    Image* Box(Transform* parent, const char* name, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = CreateUIObject(name, parent);
        auto* rt = RectTransform::Of(go);
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(pos);
        auto* img = go->AddComponent<Image>();
        go->AddComponent<Recorder>()->log = &events;
        return img;
    }
    // One frame with the pointer at `p`; press and release edges as given.
    void Step(glm::vec2 p, bool down = false, bool up = false) {
        PointerFrame(p, down, up);
    }
    std::string Top(glm::vec2 p) {
        RaycastResult r = EventSystem::RaycastTop(p);
        return r.isValid() ? r.gameObject->name() : "none";
    }
    std::vector<std::string> events;
};

TEST_F(UIEventTest, TopMostHitFollowsSortOrderThenHierarchy) {
    Canvas* low = MakeCanvas(0, "Low");
    Canvas* high = MakeCanvas(5, "High");
    Box(low->transform(), "under", {0, 0}, {400, 400});
    Image* a = Box(low->transform(), "later", {0, 0}, {100, 100});  // drawn after "under"
    Box(high->transform(), "onTop", {180, 0}, {100, 100});      // overlaps "under" at x 770..840
    const glm::vec2 centre(640, 360);
    EXPECT_EQ(Top(centre), "later");
    EXPECT_EQ(Top(centre + glm::vec2(180, 0)), "onTop");
    EXPECT_EQ(Top(centre + glm::vec2(100, 0)), "under");
    EXPECT_EQ(Top({5, 5}), "none");
    a->set_raycastTarget(false);
    EXPECT_EQ(Top(centre), "under");
    high->sortingOrder = -1;  // now below: "under" is hit first where they overlap
    EXPECT_EQ(Top(centre + glm::vec2(180, 0)), "under");
    std::vector<RaycastResult> all;
    EventSystem::RaycastAll(centre + glm::vec2(180, 0), all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].gameObject->name(), "onTop");
}

TEST_F(UIEventTest, CanvasGroupThatDoesNotBlockLetsThePointerThrough) {
    Canvas* canvas = MakeCanvas();
    Box(canvas->transform(), "back", {0, 0}, {400, 400});
    Image* front = Box(canvas->transform(), "front", {0, 0}, {200, 200});
    Image* inner = Box(front->transform(), "inner", {0, 0}, {50, 50});
    auto* group = front->gameObject()->AddComponent<CanvasGroup>();
    EXPECT_EQ(Top({640, 360}), "inner");
    group->set_blocksRaycasts(false);
    EXPECT_EQ(Top({640, 360}), "back");
    EXPECT_EQ(Top({700, 360}), "back");
    group->set_blocksRaycasts(true);
    group->set_interactable(false);  // still hit: it covers what is below, it only stops controls
    EXPECT_EQ(Top({700, 360}), "front");
    inner->gameObject()->SetActive(false);
    EXPECT_EQ(Top({640, 360}), "front");
}

TEST_F(UIEventTest, RaycastFilterOnAParentDecidesForItsChildren) {
    Canvas* canvas = MakeCanvas();
    Box(canvas->transform(), "back", {0, 0}, {1280, 720});
    Image* panel = Box(canvas->transform(), "panel", {0, 0}, {600, 200});
    Box(panel->transform(), "child", {100, 0}, {50, 50});
    panel->gameObject()->AddComponent<LeftHalfOnly>();
    EXPECT_EQ(Top({600, 360}), "panel");
    EXPECT_EQ(Top({680, 360}), "back");
    EXPECT_EQ(Top({740, 360}), "back");  // the child at x 715..765 is refused by its parent's filter
}

TEST_F(UIEventTest, PressLeaveAndReleaseOutsideSendsNoClick) {
    Canvas* canvas = MakeCanvas();
    Box(canvas->transform(), "button", {0, 0}, {100, 100});
    Step({640, 360});
    Step({640, 360}, true);
    Step({900, 360});
    Step({900, 360}, false, true);
    EXPECT_EQ(events, (std::vector<std::string>{"enter button", "down button", "exit button", "up button"}));
    events.clear();
    Step({640, 360});
    Step({640, 360}, true);
    Step({645, 360}, false, true);
    EXPECT_EQ(events, (std::vector<std::string>{"enter button", "down button", "up button", "click button"}));
}

TEST_F(UIEventTest, EnterAndExitWalkTheHierarchyOnlyWhereItChanges) {
    Canvas* canvas = MakeCanvas();
    Image* parent = Box(canvas->transform(), "parent", {0, 0}, {400, 400});
    Box(parent->transform(), "a", {-100, 0}, {50, 50});
    Box(parent->transform(), "b", {100, 0}, {50, 50});
    Step({540, 360});
    EXPECT_EQ(events, (std::vector<std::string>{"enter a", "enter parent"}));
    events.clear();
    Step({740, 360});
    EXPECT_EQ(events, (std::vector<std::string>{"exit a", "enter b"}));
    events.clear();
    Step({10, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"exit b", "exit parent"}));
}

TEST_F(UIEventTest, ButtonClicksOnlyWhileInteractable) {
    Canvas* canvas = MakeCanvas();
    Image* img = Box(canvas->transform(), "button", {0, 0}, {100, 100});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Step({640, 360}, true);
    Step({640, 360}, false, true);
    EXPECT_EQ(clicks, 1);
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->set_interactable(false);
    Step({640, 360}, true);
    Step({640, 360}, false, true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::disabled);
}

TEST_F(UIEventTest, CameraCanvasIsHitThroughItsCamera) {
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    Canvas* canvas = MakeCanvas();
    canvas->renderMode = RenderMode::screenSpaceCamera;
    canvas->set_worldCamera(cam);
    canvas->planeDistance = 10.0f;
    Box(canvas->transform(), "centre", {0, 0}, {100, 100});
    Box(canvas->transform(), "right", {500, 0}, {100, 100});
    EXPECT_EQ(Top({640, 360}), "centre");
    EXPECT_EQ(Top({1140, 360}), "right");
    EXPECT_EQ(Top({640, 500}), "none");
    RaycastResult r = EventSystem::RaycastTop({640, 360});
    EXPECT_EQ(r.eventCamera, cam);
    EXPECT_NEAR(r.distance, 10.0f, 1e-3f);
}

// A still pointer over a still UI reuses last frame's hit; anything that could change the answer
// makes the system look again, and the events stay what a fresh look would give.
TEST_F(UIEventTest, AStillPointerReusesItsHitUntilSomethingItDependsOnChanges) {
    EventSystem* es = EventSystem::current();
    Canvas* canvas = MakeCanvas();
    GameObject* panel = CreateUIObject("panel", canvas->transform());
    RectTransform::Of(panel)->set_sizeDelta({400, 400});
    Image* box = Box(panel->transform(), "box", {0, 0}, {100, 100});
    const glm::vec2 centre(680, 400);  // inside the box, near its corner
    Step(centre);
    Step(centre);
    const long settled = es->raycasts();
    for (int i = 0; i < 5; ++i) Step(centre);
    EXPECT_EQ(es->raycasts(), settled) << "nothing changed: no new raycast";
    EXPECT_EQ(events, (std::vector<std::string>{"enter box"}));

    struct Case {
        const char* what;
        std::function<void()> change;
        bool over;  // whether the box is under the pointer afterwards
    };
    RectTransform* rt = RectTransform::Of(box->gameObject());
    CanvasGroup* group = nullptr;
    const std::vector<Case> cases = {
        {"the graphic moves away", [&] { rt->set_anchoredPosition({300, 0}); }, false},
        {"and back", [&] { rt->set_anchoredPosition({0, 0}); }, true},
        {"its parent moves", [&] { panel->transform()->set_localScale(glm::vec3(0.5f)); }, false},
        {"its parent moves back", [&] { panel->transform()->set_localScale(glm::vec3(1.0f)); }, true},
        {"its size changes", [&] { rt->set_sizeDelta({20, 20}); }, false},
        {"and back", [&] { rt->set_sizeDelta({100, 100}); }, true},
        {"it stops taking the pointer", [&] { box->set_raycastTarget(false); }, false},
        {"takes it again", [&] { box->set_raycastTarget(true); }, true},
        {"a group stops blocking", [&] {
             group = panel->AddComponent<CanvasGroup>();
             Step(centre);
             group->set_blocksRaycasts(false);
         }, false},
        {"blocks again", [&] { group->set_blocksRaycasts(true); }, true},
        {"the screen changes", [&] { Screen::SetSize(640, 360); }, false},
        {"and back", [&] { Screen::SetSize(1280, 720); }, true},
    };
    for (const Case& c : cases) {
        c.change();
        Step(centre);
        EXPECT_EQ(es->IsPointerOverGameObject(), c.over) << c.what;
        EXPECT_EQ(es->IsPointerOverGameObject(), Top(centre) == "box") << c.what << ": as a fresh look says";
    }
    // A press always looks again.
    const long before = es->raycasts();
    Step(centre, true);
    Step(centre, false, true);
    EXPECT_EQ(es->raycasts(), before + 2);
    EXPECT_EQ(events.back(), "click box");
    // A filter that cannot be asked changes nothing; while one that can is alive, every frame looks.
    GameObject::Create("dormant")->AddComponent<Dormant>();
    Step(centre);
    const long dormant = es->raycasts();
    Step(centre);
    Step(centre);
    EXPECT_EQ(es->raycasts(), dormant);
    GameObject::Create("filter")->AddComponent<LeftHalfOnly>();
    const long withFilter = es->raycasts();
    Step(centre);
    Step(centre);
    EXPECT_EQ(es->raycasts(), withFilter + 2);
}

// A canvas with nothing the pointer can hit (a bar over a room, a label) is no part of the answer:
// it and its camera moving on screen leave a still pointer's hit as it was, until it holds a target.
TEST_F(UIEventTest, CanvasesWithoutTargetsDoNotMakeAStillPointerLookAgain) {
    EventSystem* es = EventSystem::current();
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    Canvas* hud = MakeCanvas(0, "HUD");
    Box(hud->transform(), "button", {0, 0}, {100, 100});
    Canvas* bar = MakeCanvas(0, "Bar");
    bar->renderMode = RenderMode::worldSpace;
    bar->set_worldCamera(cam);
    Image* fill = Box(bar->transform(), "fill", {0, 0}, {2, 1});
    fill->set_raycastTarget(false);
    const glm::vec2 centre(640, 360);
    Step(centre);
    Step(centre);
    const long settled = es->raycasts();
    for (int i = 1; i <= 5; ++i) {
        bar->transform()->set_position({0.1f * float(i), 0, 5});
        camGo->transform()->set_position({0.2f * float(i), 1, 0});
        Step(centre);
    }
    EXPECT_EQ(es->raycasts(), settled) << "only a canvas without targets and its camera moved";
    EXPECT_EQ(events, (std::vector<std::string>{"enter button"}));
    fill->set_raycastTarget(true);
    Step(centre);
    EXPECT_EQ(es->raycasts(), settled + 1) << "the bar now takes the pointer";
    camGo->transform()->set_position({0, 2, 0});
    Step(centre);
    EXPECT_EQ(es->raycasts(), settled + 2) << "and its camera's moves count";
}

}  // namespace

namespace {

// A tool as the dentist game holds one: pressed, dragged, and told when the drag ends.
class DragProbe : public Behaviour,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler,
                  public IPointerClickHandler {
public:
    std::vector<std::string> heard;
    void OnPointerDown(PointerEventData&) override { heard.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { heard.push_back("up"); }
    void OnBeginDrag(PointerEventData&) override { heard.push_back("begin"); }
    void OnDrag(PointerEventData&) override {
        if (heard.empty() || heard.back() != "drag") heard.push_back("drag");
    }
    void OnEndDrag(PointerEventData&) override { heard.push_back("end"); }
    void OnPointerClick(PointerEventData&) override { heard.push_back("click"); }
};

}  // namespace

// Pointers that leave the canvas, or press twice without a release between, end the drag cleanly.
TEST_F(UIEventTest, ADragEndsWhenReleasedOutsideTheWindowOrPressedAgainBeforeARelease) {
    Canvas* canvas = MakeCanvas();
    Image* tool = Box(canvas->transform(), "tool", {0, 0}, {100, 100});
    auto* probe = tool->gameObject()->AddComponent<DragProbe>();
    using Heard = std::vector<std::string>;

    // Pressed on the tool, dragged out of the window and released there (SDL reports it so).
    Step({640, 360}, true);
    Step({700, 400});
    Step({-300, 2000});
    Step({-300, 2000}, false, true);
    EXPECT_EQ(probe->heard, (Heard{"down", "begin", "drag", "up", "end"}));

    // Pressed again while still held (a second device, or a lost release): the first press ends
    // without a click, and the new one starts.
    probe->heard.clear();
    Step({640, 360}, true);
    Step({660, 380});
    Step({640, 360}, true);
    EXPECT_EQ(probe->heard, (Heard{"down", "begin", "drag", "up", "end", "down"}));
    EXPECT_TRUE(Log::Contains("a new press came before the last one was released", LogLevel::info));
    Step({640, 360}, false, true);
    EXPECT_EQ(probe->heard.back(), "click");

    // Presses and releases far outside the canvas reach nothing and break nothing.
    probe->heard.clear();
    for (glm::vec2 p : {glm::vec2(-1e6f, 5), glm::vec2(5, 1e9f), glm::vec2(-1, -1)}) {
        Step(p, true);
        Step(p, false, true);
    }
    EXPECT_TRUE(probe->heard.empty());
}

// A 2D game loaded additively over a running scene brings its own event system and canvas: one
// press is one event (only the current event system sends), and after the unload the first scene's
// system takes the pointer again. Its colliders go with it.
TEST_F(UIEventTest, AnAdditiveSceneWithItsOwnEventSystemSendsEachEventOnceAndUnloadsCleanly) {
    SceneManager::RegisterScene("Below", [this] {
        GameObject::Create("BelowEvents")->AddComponent<EventSystem>();
        Box(MakeCanvas(0, "Hud")->transform(), "hudButton", {0, 0}, {1280, 720});
    });
    SceneManager::RegisterScene("Over", [this] {
        GameObject::Create("OverEvents")->AddComponent<EventSystem>();
        Canvas* c = MakeCanvas(10, "Game2D");
        c->gameObject()->AddComponent<CanvasPhysics>();
        Image* tool = Box(c->transform(), "tool", {0, 0}, {100, 100});
        tool->gameObject()->AddComponent<RectCollider2D>()->kind = BodyKind::triggerBody;
        Box(c->transform(), "target", {20, 0}, {100, 100})->gameObject()->AddComponent<RectCollider2D>();  // on top
    });
    SceneManager::LoadScene("Below");
    auto op = SceneManager::LoadSceneAsync("Over", LoadSceneMode::Additive);
    Frames(5);
    ASSERT_TRUE(op->isDone());
    ASSERT_NE(GameObject::Find("tool"), nullptr);
    events.clear();
    Step({640, 360}, true);
    Step({640, 360}, false, true);
    EXPECT_EQ(events, (std::vector<std::string>{"exit hudButton", "enter target", "down target", "up target",
                                                "click target"}));

    auto un = SceneManager::UnloadSceneAsync("Over");
    Frames(3);
    ASSERT_TRUE(un->isDone());
    EXPECT_EQ(GameObject::Find("tool"), nullptr);
    EXPECT_EQ(EventSystem::current()->gameObject()->name(), "BelowEvents");
    events.clear();
    Step({640, 360}, true);
    Step({640, 360}, false, true);
    EXPECT_EQ(events, (std::vector<std::string>{"down hudButton", "up hudButton", "click hudButton"}));
}
