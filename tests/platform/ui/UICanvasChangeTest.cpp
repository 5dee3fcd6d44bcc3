// Each canvas keeps its walks of the scene (the graphics it draws, its layout, the pointer's hit)
// until something that could change them happens inside it, on the way up to it, or to itself.
// These tests hold it to both halves: a change there is seen at once, and a change anywhere else
// leaves the kept walks alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/HierarchyVersion.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIRender.h"

using namespace engine;

namespace {

const glm::vec2 kScreenCentre(640, 360);

std::vector<std::string> DrawnNames() {
    std::vector<UICanvasDrawList> lists;
    CollectUIDrawLists(lists);
    std::vector<std::string> names;
    for (const UICanvasDrawList& l : lists)
        for (const UIDrawItem& item : l.items) names.push_back(item.graphic->name());
    return names;
}

std::string Top(glm::vec2 p = kScreenCentre) {
    const RaycastResult r = EventSystem::RaycastTop(p);
    return r.isValid() ? r.gameObject->name() : "none";
}

// Asks the UI for its draw lists while it is being switched off: the walk then runs half way
// through the switch, and what it keeps must not outlive the switch.
class DrawsOnDisable : public Behaviour {
public:
    void OnDisable() override { DrawnNames(); }
};

class Idle : public Behaviour {};

class UICanvasChangeTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
    static Image* Box(Transform* parent, const char* name, glm::vec2 size, glm::vec2 pos = {0, 0}) {
        GameObject* go = CreateUIObject(name, parent);
        RectTransform::Of(go)->set_sizeDelta(size);
        RectTransform::Of(go)->set_anchoredPosition(pos);
        return go->AddComponent<Image>();
    }
    static Canvas* MakeCanvas(const char* name, int order, Transform* parent = nullptr) {
        auto* c = CreateUIObject(name, parent)->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }
    // Frames with the pointer resting at `p`, drawn as a window would draw them.
    static void Rest(int frames = 3, glm::vec2 p = kScreenCentre) {
        Input::Mutable().mouse = p;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            DrawnNames();
            Input::BeginFrame();
        }
    }
    EventSystem* events = nullptr;
};

TEST_F(UICanvasChangeTest, AWalkAskedForInTheMiddleOfASwitchSeesItsEnd) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    Box(canvas->transform(), "back", {1280, 720});
    Image* box = Box(canvas->transform(), "box", {100, 100});
    box->gameObject()->AddComponent<DrawsOnDisable>();
    Frames(2);
    ASSERT_EQ(DrawnNames(), (std::vector<std::string>{"back", "box"}));
    box->gameObject()->SetActive(false);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"back"}));
    EXPECT_EQ(Top(), "back");
    box->gameObject()->SetActive(true);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"back", "box"}));
}

// Two screen canvases side by side and a plain world beside them. Each change names the canvases
// whose walks it must renew; the others must not walk again, and a still pointer over one canvas
// must not look for its hit again for a change that is not in it.
struct Scene3 {
    Canvas* left;
    Canvas* right;
    Image* leftBox;
    Image* rightBox;
    GameObject* world;
    GameObject* worldPart;
};

struct WhereChange {
    const char* what;
    bool left, right;  // the canvases that must walk again
    std::function<void(Scene3&)> change;
};

TEST_F(UICanvasChangeTest, AChangeRenewsTheWalksOfTheCanvasItIsInAndNoOther) {
    const std::vector<WhereChange> cases = {
        {"an object made in the world", false, false, [](Scene3& s) { GameObject::Create("cash", s.world->transform()); }},
        {"a world object switched off", false, false, [](Scene3& s) { s.worldPart->SetActive(false); }},
        {"a component added in the world", false, false, [](Scene3& s) { s.worldPart->AddComponent<Idle>(); }},
        {"a world behaviour disabled", false, false,
         [](Scene3& s) { s.worldPart->GetComponent<Idle>()->set_enabled(false); }},
        {"a world object destroyed", false, false, [](Scene3& s) { GameObject::Destroy(s.worldPart); }},
        {"a world object moved to another parent", false, false,
         [](Scene3& s) { s.worldPart->transform()->SetParent(nullptr); }},
        {"a world object moved along", false, false,
         [](Scene3& s) { s.worldPart->transform()->set_localPosition({3, 0, 1}); }},
        {"an image added on the left", true, false,
         [](Scene3& s) { CreateUIObject("added", s.left->transform())->AddComponent<Image>(); }},
        {"the left box switched off", true, false, [](Scene3& s) { s.leftBox->gameObject()->SetActive(false); }},
        {"the left box's image disabled", true, false, [](Scene3& s) { s.leftBox->set_enabled(false); }},
        {"the right box resized", false, true, [](Scene3& s) { s.rightBox->rectTransform()->set_sizeDelta({50, 50}); }},
        {"the right box's pivot moved", false, true, [](Scene3& s) { s.rightBox->rectTransform()->set_pivot({0, 0}); }},
        {"the right box sent to the back", false, true, [](Scene3& s) { s.rightBox->transform()->SetSiblingIndex(0); }},
        {"the right box destroyed", false, true, [](Scene3& s) { GameObject::Destroy(s.rightBox->gameObject()); }},
        {"the left box moved over to the right", true, true,
         [](Scene3& s) { s.leftBox->transform()->SetParent(s.right->transform()); }},
        {"a world object moved into the left canvas", true, false,
         [](Scene3& s) { s.worldPart->transform()->SetParent(s.left->transform()); }},
    };
    for (const WhereChange& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::ResetWorld();
        SetUp();
        Scene3 s{};
        s.left = MakeCanvas("Left", 0);
        s.right = MakeCanvas("Right", 1);
        // The right canvas has nothing the pointer can hit, the left one is under the pointer.
        Box(s.left->transform(), "leftBack", {1280, 720});
        s.leftBox = Box(s.left->transform(), "leftBox", {100, 100});
        s.rightBox = Box(s.right->transform(), "rightBox", {100, 100}, {300, 0});
        s.rightBox->set_raycastTarget(false);
        Box(s.rightBox->transform(), "rightMark", {10, 10})->set_raycastTarget(false);
        s.world = GameObject::Create("World");
        s.worldPart = GameObject::Create("Part", s.world->transform());
        s.worldPart->AddComponent<Idle>();
        Rest();
        ASSERT_EQ(Top(), "leftBox");
        const long leftGraphics = s.left->graphicsWalks(), leftLayout = s.left->layoutWalks();
        const long rightGraphics = s.right->graphicsWalks(), rightLayout = s.right->layoutWalks();
        const long raycasts = events->raycasts();
        c.change(s);
        Rest();
        EXPECT_EQ(s.left->graphicsWalks() > leftGraphics, c.left) << "left graphics";
        EXPECT_EQ(s.left->layoutWalks() > leftLayout, c.left) << "left layout";
        EXPECT_EQ(s.right->graphicsWalks() > rightGraphics, c.right) << "right graphics";
        EXPECT_EQ(s.right->layoutWalks() > rightLayout, c.right) << "right layout";
        // The pointer rests on the left canvas: only a change there may make it look again.
        if (!c.left) {
            EXPECT_EQ(events->raycasts(), raycasts) << "the still pointer looked again";
        }
        // And nothing was left stale: what the kept walks give is what fresh ones give.
        const std::vector<std::string> kept = DrawnNames();
        const std::string keptTop = Top();
        detail::NoteChangeAt(s.left->gameObject());
        detail::NoteChangeAt(s.right->gameObject());
        EXPECT_EQ(DrawnNames(), kept);
        EXPECT_EQ(Top(), keptTop);
    }
}

// What sits above a canvas has its say too: groups on the way up, the way itself, a rectangle the
// canvas hangs from. The canvas is told by a stamp on the way up, never by its own subtree.
struct Above {
    GameObject* top;       // Top > Holder > Canvas > box
    GameObject* holder;
    GameObject* blocker;   // a root object with a group that blocks the pointer
    CanvasGroup* holderGroup;  // on Holder, blocking, switched off at first
};

struct AboveChange {
    const char* what;
    const char* before;
    const char* after;
    std::function<void(Above&)> change;
    std::function<void(Above&)> start = nullptr;  // before the quiet frames, when the case needs it
};

TEST_F(UICanvasChangeTest, AChangeOnTheWayUpToACanvasReachesItsHitAtOnce) {
    const std::vector<AboveChange> cases = {
        {"a blocking group above switched on", "box", "none", [](Above& a) { a.holderGroup->set_enabled(true); }},
        {"a blocking group added above", "box", "none",
         [](Above& a) {
             // Made blocking on an object of its own first, so that only the move tells.
             GameObject* g = GameObject::Create("Group");
             g->AddComponent<CanvasGroup>()->set_blocksRaycasts(false);
             Rest(1);
             a.top->transform()->SetParent(g->transform());
         }},
        {"the holder moved under a blocking group", "box", "none",
         [](Above& a) { a.holder->transform()->SetParent(a.blocker->transform()); }},
        {"the top moved under a blocking group", "box", "none",
         [](Above& a) { a.top->transform()->SetParent(a.blocker->transform()); }},
        {"the top switched off", "box", "none", [](Above& a) { a.top->SetActive(false); }},
        {"a blocking group above destroyed", "none", "box", [](Above& a) { GameObject::Destroy(a.holderGroup); },
         [](Above& a) { a.holderGroup->set_enabled(true); }},
        {"the holder moved out from under a blocking group", "none", "box",
         [](Above& a) { a.holder->transform()->SetParent(nullptr); },
         [](Above& a) { a.holder->transform()->SetParent(a.blocker->transform()); }},
    };
    for (const AboveChange& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::ResetWorld();
        SetUp();
        Above a{};
        a.top = GameObject::Create("Top");
        a.holder = GameObject::Create("Holder", a.top->transform());
        a.holderGroup = a.holder->AddComponent<CanvasGroup>();
        a.holderGroup->set_blocksRaycasts(false);
        a.holderGroup->set_enabled(false);
        a.blocker = GameObject::Create("Blocker");
        a.blocker->AddComponent<CanvasGroup>()->set_blocksRaycasts(false);
        Canvas* canvas = MakeCanvas("Canvas", 0, a.holder->transform());
        Box(canvas->transform(), "box", {100, 100});
        if (c.start) c.start(a);
        Rest();
        ASSERT_EQ(Top(), c.before);
        c.change(a);
        EXPECT_EQ(Top(), c.after);
        Rest(1);
        const GameObject* hovered = events->pointer().pointerCurrentRaycast.gameObject.get();
        EXPECT_EQ(hovered ? hovered->name() : "none", c.after);
    }
}

TEST_F(UICanvasChangeTest, ARectangleAboveACanvasCarriesItsLayout) {
    // A world canvas stretched over a frame, and a badge on the canvas's upper-right corner.
    GameObject* frame = CreateUIObject("Frame");
    RectTransform::Of(frame)->set_sizeDelta({400, 400});
    GameObject* canvasGo = CreateUIObject("Canvas", frame->transform());
    RectTransform::Of(canvasGo)->Stretch();
    Canvas* canvas = canvasGo->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::worldSpace;
    GameObject* badge = Box(canvasGo->transform(), "badge", {10, 10})->gameObject();
    RectTransform::Of(badge)->SetAnchors({1, 1}, {1, 1});
    Rest();
    ASSERT_EQ(glm::vec2(badge->transform()->localPosition()), glm::vec2(200, 200));
    const long walks = canvas->layoutWalks();
    GameObject::Create("Elsewhere");
    Rest();
    EXPECT_EQ(canvas->layoutWalks(), walks) << "nothing on its way changed";

    RectTransform::Of(frame)->set_sizeDelta({600, 300});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(glm::vec2(badge->transform()->localPosition()), glm::vec2(300, 150));

    // A frame put between the frame and the canvas, of another size.
    GameObject* inner = CreateUIObject("Inner", frame->transform());
    RectTransform::Of(inner)->set_sizeDelta({100, 80});
    Rest();
    canvasGo->transform()->SetParent(inner->transform(), false);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(glm::vec2(badge->transform()->localPosition()), glm::vec2(50, 40));
}

// A nested canvas and a graphic both keep the canvas above them.
TEST_F(UICanvasChangeTest, ANestedCanvasAndAGraphicSeeAMoveBetweenThemAndTheirCanvas) {
    Canvas* outer = MakeCanvas("Outer", 0);
    GameObject* middle = CreateUIObject("Middle", outer->transform());
    Canvas* nested = MakeCanvas("Nested", 0, middle->transform());
    Image* mark = Box(middle->transform(), "mark", {10, 10});
    Rest();
    ASSERT_EQ(nested->rootCanvas(), outer);
    ASSERT_EQ(mark->canvas(), outer);
    middle->transform()->SetParent(nullptr);
    EXPECT_TRUE(nested->isRootCanvas()) << "the object between them left the canvas";
    EXPECT_EQ(mark->canvas(), nullptr);
    Canvas* other = MakeCanvas("Other", 0);
    Rest();
    middle->transform()->SetParent(other->transform());
    EXPECT_EQ(nested->rootCanvas(), other);
    EXPECT_EQ(mark->canvas(), other);
    other->set_enabled(false);
    EXPECT_TRUE(nested->isRootCanvas());
    EXPECT_EQ(mark->canvas(), nullptr);
    other->set_enabled(true);
    Canvas* own = middle->AddComponent<Canvas>();
    EXPECT_EQ(mark->canvas(), own) << "a canvas added on the way up";
    GameObject::Destroy(own);
    EXPECT_EQ(mark->canvas(), other) << "and destroyed again";
}

TEST_F(UICanvasChangeTest, ACanvasWithNothingToHitTakesThePointerOnceAGraphicInItCan) {
    Canvas* below = MakeCanvas("Below", 0);
    Box(below->transform(), "belowBox", {1280, 720});
    Canvas* above = MakeCanvas("Above", 1);
    Image* label = Box(above->transform(), "label", {100, 100});
    label->set_raycastTarget(false);
    Rest();
    const auto hovered = [this] {
        const GameObject* go = events->pointer().pointerCurrentRaycast.gameObject.get();
        return go ? go->name() : std::string("none");
    };
    ASSERT_EQ(hovered(), "belowBox");
    label->set_raycastTarget(true);
    Rest(1);
    EXPECT_EQ(hovered(), "label");
    label->set_raycastTarget(false);
    Rest(1);
    EXPECT_EQ(hovered(), "belowBox");
}

// The still pointer keeps the list of canvases it can hit; a nested canvas that starts or stops
// drawing in a list of its own moves its graphics between lists, and the pointer must follow.
TEST_F(UICanvasChangeTest, AStillPointerFollowsANestedCanvasIntoAListOfItsOwn) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    Box(canvas->transform(), "back", {1280, 720});
    GameObject* nestedGo = CreateUIObject("Nested", canvas->transform());
    RectTransform::Of(nestedGo)->Stretch();
    Canvas* nested = nestedGo->AddComponent<Canvas>();
    nested->sortingOrder = -5;
    Box(nestedGo->transform(), "inNested", {100, 100});
    const auto hovered = [this] {
        const GameObject* go = events->pointer().pointerCurrentRaycast.gameObject.get();
        return go ? go->name() : std::string("none");
    };
    Rest();
    ASSERT_EQ(hovered(), "inNested");  // drawn after "back", in its parent's list
    const long walks = canvas->graphicsWalks();
    nested->set_overrideSorting(true);  // a list of its own, below its parent
    Rest(1);
    EXPECT_EQ(hovered(), "back");
    EXPECT_GT(canvas->graphicsWalks(), walks);
    nested->set_overrideSorting(false);
    Rest(1);
    EXPECT_EQ(hovered(), "inNested");
    nested->set_enabled(false);  // its graphics are its parent's again, drawn after "back"
    Rest(1);
    EXPECT_EQ(hovered(), "inNested");
    nested->set_overrideSorting(true);
    Rest(1);
    EXPECT_EQ(hovered(), "inNested") << "a disabled canvas sorts nothing";
}

}  // namespace
