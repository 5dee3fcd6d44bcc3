// The UI keeps its walks of the scene (what each canvas draws, where each rectangle sits) from frame
// to frame. Whatever changes the scene must show in the very next hit test and layout, even while
// the pointer stands still and the frames before changed nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIRender.h"

using namespace engine;

namespace {

// Builds a small canvas scene, lets it run until nothing changes, alters one thing and checks that
// the next answer reflects it. Direct queries such as `Top`, the draw lists and `rootCanvas` are
// mostly asked right after the change with no frame between, so a stale kept walk would show. What
// the event system itself remembers, read through `Hovered` and the enter and exit log, only moves
// on with a frame, so those checks follow a call to `Rest`. Boxes write their pointer events into
// one vector owned by the fixture.
class EnterExitLog : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
public:
    // Not owned, and the handlers use it without a null check, so it has to be set before the
    // first frame that can deliver a pointer event; `Box` does so while it builds the object.
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(PointerEventData&) override { log->push_back("enter " + name()); }
    void OnPointerExit(PointerEventData&) override { log->push_back("exit " + name()); }
};

// The middle of the 1280x720 area that the "back" boxes fill. A 100x100 box placed at {0, 0}
// covers x 590..690, y 310..410 around it.
const glm::vec2 kCentre(640, 360);

class UICacheTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Input state is static, so a pointer position left by another test would otherwise carry
        // over into this one.
        Input::Reset();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
    Image* Box(Transform* parent, const char* name, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = CreateUIObject(name, parent);
        auto* rt = RectTransform::Of(go);
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(pos);
        go->AddComponent<EnterExitLog>()->log = &events;
        return go->AddComponent<Image>();
    }
    // Frames with the pointer resting at `p` and no button held.
    void Rest(glm::vec2 p, int frames = 3) {
        // Written once, before the loop, so the pointer does not move between these frames and a
        // new hit in the later ones can only come from the scene.
        Input::Mutable().mouse = p;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            Input::BeginFrame();
        }
    }
    // Casts afresh at `p`, whatever the pointer's position, so it can be asked between a change
    // and the next frame.
    static std::string Top(glm::vec2 p) {
        RaycastResult r = EventSystem::RaycastTop(p);
        return r.isValid() ? r.gameObject->name() : "none";
    }
    // Reads the hit the event system stored when it last ran, so it lags behind a scene change
    // until a frame has passed. `SetUp` must have made the event system first.
    static std::string Hovered() {
        GameObject* go = EventSystem::current()->pointer().pointerCurrentRaycast.gameObject.get();
        return go ? go->name() : "none";
    }
    // Not owned. `SetUp` replaces it, so a pointer copied from it before `Engine::ResetWorld` must
    // not be used afterwards.
    Canvas* canvas = nullptr;
    // `SetUp` does not clear it, so it keeps growing over the cases of the table test, which never
    // reads it. A test that does read it starts empty, as gtest builds a new fixture for each
    // test.
    std::vector<std::string> events;
};

// Each change turns the top-most hit at the centre from `before` into `after`.
struct HitChange {
    const char* what;
    const char* before;
    const char* after;
    std::function<void(Canvas*, Image* back, Image* front, Image* hidden)> change;
};

TEST_F(UICacheTest, EveryKindOfSceneChangeReachesTheNextHitUnderAStillPointer) {
    // Later siblings lie on top, so the order at the centre is back, front, then hidden once it is
    // active. Moving front by 400 puts it at x 990..1090, clear of 640, and back is hit instead.
    // Sibling index 0 puts front under the full-size back, and a parent that is inactive takes
    // front out of the scene with it.
    const std::vector<HitChange> cases = {
        {"activate a hidden box", "front", "hidden", [](Canvas*, Image*, Image*, Image* h) { h->gameObject()->SetActive(true); }},
        {"deactivate the top box", "front", "back", [](Canvas*, Image*, Image* f, Image*) { f->gameObject()->SetActive(false); }},
        {"disable its image", "front", "back", [](Canvas*, Image*, Image* f, Image*) { f->set_enabled(false); }},
        {"turn off raycastTarget", "front", "back", [](Canvas*, Image*, Image* f, Image*) { f->set_raycastTarget(false); }},
        {"destroy the top box", "front", "back", [](Canvas*, Image*, Image* f, Image*) { GameObject::Destroy(f->gameObject()); }},
        {"destroy its image", "front", "back", [](Canvas*, Image*, Image* f, Image*) { GameObject::Destroy(f); }},
        {"move its rectangle away", "front", "back",
         [](Canvas*, Image*, Image* f, Image*) { f->rectTransform()->set_anchoredPosition({400, 0}); }},
        {"move its transform away", "front", "back",
         [](Canvas*, Image*, Image* f, Image*) { f->transform()->set_localPosition({400, 0, 0}); }},
        {"shrink it off the point", "front", "back",
         [](Canvas*, Image*, Image* f, Image*) {
             // With its pivot at the lower-left corner the 5x5 box at {20, 20} covers x 660..665,
             // y 380..385, which misses the centre.
             f->rectTransform()->set_pivot({0, 0});
             f->rectTransform()->set_sizeDelta({5, 5});
             f->rectTransform()->set_anchoredPosition({20, 20});
         }},
        {"send it behind its sibling", "front", "back", [](Canvas*, Image*, Image* f, Image*) { f->transform()->SetSiblingIndex(0); }},
        {"reparent it under the hidden box", "front", "back",
         [](Canvas*, Image*, Image* f, Image* h) { f->transform()->SetParent(h->transform()); }},
        {"add an image on top", "front", "added",
         [](Canvas* c, Image*, Image*, Image*) { CreateUIObject("added", c->transform())->AddComponent<Image>(); }},
        {"disable the canvas", "front", "none", [](Canvas* c, Image*, Image*, Image*) { c->set_enabled(false); }},
    };
    for (const HitChange& hc : cases) {
        SCOPED_TRACE(hc.what);
        // Each case needs an untouched scene, since the one before may have destroyed or disabled
        // parts of it. `SetUp` is called by hand to make the event system and the canvas again.
        Engine::ResetWorld();
        SetUp();
        Image* back = Box(canvas->transform(), "back", {0, 0}, {1280, 720});
        Image* front = Box(canvas->transform(), "front", {0, 0}, {100, 100});
        Image* hidden = Box(canvas->transform(), "hidden", {0, 0}, {50, 50});
        hidden->gameObject()->SetActive(false);
        Rest(kCentre);
        ASSERT_EQ(Top(kCentre), hc.before);
        ASSERT_EQ(Hovered(), hc.before);
        hc.change(canvas, back, front, hidden);
        // Asked before any frame runs, so the change itself has to make the kept walk invalid.
        EXPECT_EQ(Top(kCentre), hc.after);
        // One frame only: more would hide a hover that catches up late.
        Rest(kCentre, 1);
        EXPECT_EQ(Hovered(), hc.after);
    }
}

TEST_F(UICacheTest, ButtonAppearingUnderAStillPointerGetsItsEnter) {
    Box(canvas->transform(), "back", {0, 0}, {1280, 720});
    Image* button = Box(canvas->transform(), "button", {0, 0}, {100, 100});
    // Switched off before the first frame, so the log holds no enter for it yet.
    button->gameObject()->SetActive(false);
    Rest(kCentre);
    // Three frames passed but there is a single entry: resting on the same box does not repeat the
    // enter.
    ASSERT_EQ(events, (std::vector<std::string>{"enter back"}));
    button->gameObject()->SetActive(true);
    Rest(kCentre, 1);
    // The order matters: the box being left gets its exit before the new one gets its enter.
    EXPECT_EQ(events, (std::vector<std::string>{"enter back", "exit back", "enter button"}));
    Rest(kCentre);
    EXPECT_EQ(events.size(), 3u);  // nothing more while nothing changes
}

TEST_F(UICacheTest, OverrideSortingFlagOfANestedCanvasIsSeenAtOnce) {
    Box(canvas->transform(), "back", {0, 0}, {1280, 720});
    GameObject* nestedGo = CreateUIObject("Nested", canvas->transform());
    RectTransform::Of(nestedGo)->Stretch();
    auto* nested = nestedGo->AddComponent<Canvas>();
    // Set while the override flag is still off, when it has no effect on the order, so that the
    // flag alone makes the difference below.
    nested->sortingOrder = -5;
    Box(nestedGo->transform(), "inNested", {0, 0}, {100, 100});
    Rest(kCentre);
    ASSERT_EQ(Top(kCentre), "inNested");  // part of its parent's list, drawn after "back"
    nested->set_overrideSorting(true);    // now a list of its own, below the parent
    EXPECT_EQ(Top(kCentre), "back");
    std::vector<Graphic*> own;
    CollectCanvasGraphics(canvas, own);
    // The nested canvas's box has left this canvas's list along with the flag, leaving just
    // "back".
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]->name(), "back");
    nested->set_overrideSorting(false);
    EXPECT_EQ(Top(kCentre), "inNested");
}

TEST_F(UICacheTest, ResizingAParentCarriesItsAnchoredChildAlongAfterQuietFrames) {
    Image* panel = Box(canvas->transform(), "panel", {0, 0}, {200, 200});
    GameObject* badge = Box(panel->transform(), "badge", {0, 0}, {20, 20})->gameObject();
    RectTransform::Of(badge)->SetAnchors({1, 1}, {1, 1});  // hangs on the panel's upper-right corner
    Rest(kCentre);
    // The panel's half size is 100, so its upper-right corner is at 640 + 100, 360 + 100. At
    // 400x400 the half size is 200 and the corner moves to 840, 560, while the old point falls
    // inside the panel.
    ASSERT_EQ(Top({740, 460}), "badge");
    panel->rectTransform()->set_sizeDelta({400, 400});
    Canvas::ForceUpdateCanvases();  // what the renderer reads: the transform, placed by the layout
    EXPECT_EQ(glm::vec2(badge->transform()->position()), glm::vec2(840, 560));
    EXPECT_EQ(Top({740, 460}), "panel");
    EXPECT_EQ(Top({840, 560}), "badge");
    // Further quiet frames must keep the new placement rather than bring back the earlier one.
    Rest(kCentre);
    EXPECT_EQ(Top({840, 560}), "badge");
}

TEST_F(UICacheTest, GridKeepsPlacingItsChildrenWhenNothingElseChanges) {
    GameObject* gridGo = CreateUIObject("Grid", canvas->transform());
    RectTransform::Of(gridGo)->set_sizeDelta({400, 400});
    auto* grid = gridGo->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    Image* first = Box(gridGo->transform(), "first", {0, 0}, {10, 10});
    Image* second = Box(gridGo->transform(), "second", {0, 0}, {10, 10});
    // A mark on the second cell's lower-right corner: it follows that cell's size.
    GameObject* mark = Box(second->transform(), "mark", {0, 0}, {4, 4})->gameObject();
    RectTransform::Of(mark)->SetAnchors({1, 0}, {1, 0});
    Rest(kCentre);
    const glm::vec3 placed = first->transform()->localPosition();
    // Nothing but this child's transform changes, so the layout has to notice the move and put the
    // child back exactly where it was.
    first->transform()->set_localPosition(placed + glm::vec3(300, 0, 0));  // moved by hand
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(first->transform()->localPosition(), placed);

    // A new cell size (a plain field) resizes the cells, and what hangs on them moves in the same pass.
    grid->cellSize = {150, 150};
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(second->rectTransform()->sizeDelta(), glm::vec2(150, 150));
    // The grid's cells have their origin at the upper-left corner, so the lower-right one is a
    // full cell right and down: (100, -100) before, (150, -150) now. The mark has to be placed
    // after its cell is resized for one pass to be enough.
    EXPECT_EQ(glm::vec2(mark->transform()->localPosition()), glm::vec2(150, -150));
}

TEST_F(UICacheTest, DrawListsFollowActivationAfterQuietFrames) {
    Box(canvas->transform(), "a", {0, 0}, {10, 10});
    Image* b = Box(canvas->transform(), "b", {0, 0}, {10, 10});
    std::vector<UICanvasDrawList> lists;
    // The scratch and the lists are both reused by the second collection, so nothing of "b" may
    // linger in them from the first.
    UIDrawScratch scratch;
    Rest(kCentre);
    CollectUIDrawLists(lists, scratch);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].items.size(), 2u);
    b->gameObject()->SetActive(false);
    CollectUIDrawLists(lists, scratch);
    ASSERT_EQ(lists[0].items.size(), 1u);
    EXPECT_EQ(lists[0].items[0].graphic->name(), "a");
}

}  // namespace

namespace {

// A canvas keeps the answer to "which canvas holds me" between frames; every change that moves
// that answer must show at once.
TEST_F(UICacheTest, ANestedCanvasSeesItsParentCanvasChangeAtOnce) {
    GameObject* inner = CreateUIObject("Inner", canvas->transform());
    Canvas* nested = inner->AddComponent<Canvas>();
    Rest(kCentre, 2);
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(nested->rootCanvas(), canvas);

    // The nested canvas is not touched here or when the outer one is enabled again; its kept
    // answer must change because of its parent alone.
    canvas->set_enabled(false);
    EXPECT_TRUE(nested->isRootCanvas()) << "a disabled canvas holds nothing";
    canvas->set_enabled(true);
    EXPECT_FALSE(nested->isRootCanvas());

    inner->transform()->SetParent(nullptr);
    EXPECT_TRUE(nested->isRootCanvas()) << "taken out from under its canvas";
    GameObject* other = CreateUIObject("Other");
    Canvas* outer = other->AddComponent<Canvas>();
    // `outer` already exists by now, so the move is what has to renew the answer.
    inner->transform()->SetParent(other->transform());
    EXPECT_EQ(nested->rootCanvas(), outer) << "moved under another canvas";

    GameObject::Destroy(outer);
    // Unlike the changes above, the destruction is given a frame before the answer is checked.
    Frames(1);
    EXPECT_TRUE(nested->isRootCanvas()) << "its canvas destroyed";
}

}  // namespace
