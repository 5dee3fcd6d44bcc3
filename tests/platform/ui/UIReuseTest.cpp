// The UI walk reuses last frame's storage: what it hands over must be the same as a fresh walk's,
// whatever was left in the reused lists, and callbacks that reach the walk again must not disturb it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRender.h"

using namespace engine;

namespace {

// Holds reused storage against fresh storage for text layout and draw lists, then checks that
// raycasts and clicks survive callbacks that re-enter the UI. The two comparison helpers go field
// by field, so a value left over from an earlier, different item shows up as a mismatch. The
// layout and draw list tests keep one output alive across several cases and compare it with a new
// one after each. The last two tests use small behaviours that raycast or add components from
// inside a callback.
void ExpectSamePieces(const std::vector<TextPiece>& got, const std::vector<TextPiece>& want, const std::string& what) {
    // A failed ASSERT returns from this helper alone; the caller goes on with its next check. It
    // also keeps the loop from indexing past the shorter list.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(what + " piece " + std::to_string(i));
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].color, want[i].color);
        EXPECT_EQ(got[i].bold, want[i].bold);
        EXPECT_EQ(got[i].italic, want[i].italic);
        EXPECT_EQ(got[i].fontSize, want[i].fontSize);
        EXPECT_EQ(got[i].position, want[i].position);
        EXPECT_EQ(got[i].size, want[i].size);
    }
}

// Floats are compared exactly, with no tolerance, because both sides come from the same
// calculation on the same scene.
void ExpectSameLists(const std::vector<UICanvasDrawList>& got, const std::vector<UICanvasDrawList>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t l = 0; l < got.size(); ++l) {
        EXPECT_EQ(got[l].canvas, want[l].canvas);
        EXPECT_EQ(got[l].sortingOrder, want[l].sortingOrder);
        ASSERT_EQ(got[l].items.size(), want[l].items.size()) << "list " << l;
        for (size_t i = 0; i < got[l].items.size(); ++i) {
            const UIDrawItem& a = got[l].items[i];
            const UIDrawItem& b = want[l].items[i];
            SCOPED_TRACE("list " + std::to_string(l) + " item " + std::to_string(i));
            // Fields that a shape may not use are compared too, such as the font of an image,
            // since those are where a former occupant of the slot would linger.
            EXPECT_EQ(a.graphic, b.graphic);
            EXPECT_EQ(a.shape, b.shape);
            EXPECT_EQ(a.corners, b.corners);
            EXPECT_EQ(a.color, b.color);
            EXPECT_EQ(a.sprite, b.sprite);
            EXPECT_EQ(a.cornerRadius, b.cornerRadius);
            EXPECT_EQ(a.fillMethod, b.fillMethod);
            EXPECT_EQ(a.fillAmount, b.fillAmount);
            EXPECT_EQ(a.fillClockwise, b.fillClockwise);
            EXPECT_EQ(a.font, b.font);
            ExpectSamePieces(a.text, b.text, "text");
            ASSERT_EQ(a.vertices.size(), b.vertices.size());
            for (size_t v = 0; v < a.vertices.size(); ++v) {
                EXPECT_EQ(a.vertices[v].position, b.vertices[v].position);
                EXPECT_EQ(a.vertices[v].color, b.vertices[v].color);
            }
            EXPECT_EQ(a.indices, b.indices);
        }
    }
}

TEST(UIReuseTest, TextLaidOutIntoAUsedListMatchesAFreshLayout) {
    const glm::vec4 white(1.0f), red(1, 0, 0, 1);
    struct Case {
        const char* name;
        std::vector<TextRun> runs;
        bool wrap;
        int alignment;
    };
    // Longest first, so that later cases find more pieces (and longer strings) left over than they need.
    const std::vector<Case> cases = {
        {"styled and wrapped", {TextRun{"alpha beta ", white}, TextRun{"gamma delta epsilon", red, true}}, true, 4},
        {"trailing spaces at a break", {TextRun{"aaaa      bbbb", white}}, true, 0},
        {"new lines", {TextRun{"one\n\nthree", white}}, false, 8},
        {"one word", {TextRun{"x", red}}, true, 2},
        {"nothing", {}, true, 0},
        {"after nothing", {TextRun{"cash 1200", white}}, true, 1},
    };
    // Font size and box stay the same for all cases; wrap and alignment are overwritten in each
    // round.
    TextLayoutOptions o;
    o.fontSize = 10;
    const Rect box{-25, -20, 50, 40};
    // Declared outside the loop on purpose: each case starts with the pieces of the one before it,
    // so "one word" begins with those of "new lines".
    std::vector<TextPiece> reused;
    for (const Case& c : cases) {
        o.wrap = c.wrap;
        o.alignment = c.alignment;
        LayoutText(c.runs, box, o, reused);
        // This overload returns a new list, which serves as the reference for the one just
        // refilled.
        ExpectSamePieces(reused, LayoutText(c.runs, box, o), c.name);
    }
}

class UIReuseSceneTest : public testing_support::EngineTest {
protected:
    template <typename G> G* Add(Transform* parent, const char* name, glm::vec2 pos = {0, 0}, glm::vec2 size = {100, 100}) {
        GameObject* go = CreateUIObject(name, parent);
        RectTransform* rt = RectTransform::Of(go);
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(pos);
        return go->AddComponent<G>();
    }
};

TEST_F(UIReuseSceneTest, DrawListsCollectedIntoLastFramesListsMatchAFreshCollection) {
    Canvas* back = CreateUIObject("Back")->AddComponent<Canvas>();
    Canvas* front = CreateUIObject("Front")->AddComponent<Canvas>();
    front->sortingOrder = 2;
    Text* label = Add<Text>(back->transform(), "label", {0, 0}, {300, 60});
    label->set_text("Level <color=#FF0000>3</color> of the hospital");
    label->set_font("bold");
    Image* icon = Add<Image>(back->transform(), "icon");
    icon->set_sprite("cash_icon");
    icon->set_cornerRadius(8);
    Image* bar = Add<Image>(back->transform(), "bar", {0, -80}, {200, 20});
    bar->set_type(Image::Type::filled);
    bar->set_fillAmount(0.5f);
    Add<Image>(front->transform(), "badge")->set_sprite("badge");

    // The lists and the scratch both live through all the changes; a new one per round would leave
    // nothing stale to detect.
    std::vector<UICanvasDrawList> reused;
    UIDrawScratch scratch;
    // Fills the slots before the first change: label, icon and bar in the back list, badge in the
    // front one.
    CollectUIDrawLists(reused, scratch);
    // Each change moves a different kind of item into the slots the others filled last frame.
    const std::vector<std::pair<const char*, void (*)(Text*, Image*, Image*, Canvas*)>> changes = {
        {"label hidden: the icon takes the text's slot",
         [](Text* l, Image*, Image*, Canvas*) { l->gameObject()->SetActive(false); }},
        {"label back: the text takes the icon's slot",
         [](Text* l, Image*, Image*, Canvas*) { l->gameObject()->SetActive(true); }},
        {"icon hidden: the bar takes the icon's slot",
         [](Text*, Image* i, Image*, Canvas*) { i->gameObject()->SetActive(false); }},
        {"all back, shorter text, no sprite",
         [](Text* l, Image* i, Image*, Canvas*) {
             // The earlier text made three pieces, split around the coloured "3"; this one makes a
             // single piece, so the surplus must go.
             l->set_text("Lv 4");
             i->gameObject()->SetActive(true);
             i->set_sprite("");
         }},
        {"front canvas off: one list fewer", [](Text*, Image*, Image*, Canvas* f) { f->set_enabled(false); }},
        {"front canvas on again", [](Text*, Image*, Image*, Canvas* f) { f->set_enabled(true); }},
    };
    // The changes add up and their order matters: the icon hidden in the third round stays hidden
    // until the fourth brings it back.
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change(label, icon, bar, front);
        CollectUIDrawLists(reused, scratch);
        std::vector<UICanvasDrawList> fresh;
        // Collected from the same scene with no frame run in between, so a difference can only
        // come from what the reused storage held.
        CollectUIDrawLists(fresh);
        ExpectSameLists(reused, fresh);
    }
}

// A filter that asks the UI what is under the point while the UI is asking it; it accepts the
// point when asked from inside, and refuses it otherwise.
class AsksAgainAndRefuses : public Behaviour, public IRaycastFilter {
public:
    // Name of the top hit seen by the nested raycast, or "none" when it hit nothing.
    std::string nestedTop;
    bool IsRaycastLocationValid(const glm::vec2& p, const Camera*) override {
        // The nested raycast reaches this filter again; answering at once ends the recursion and
        // lets the object count as a hit there.
        if (m_Inside) return true;
        m_Inside = true;
        const RaycastResult r = EventSystem::RaycastTop(p);
        nestedTop = r.isValid() ? r.gameObject->name() : "none";
        // Cleared before returning, so that a later raycast from outside is refused again and also
        // nests again.
        m_Inside = false;
        return false;
    }

private:
    bool m_Inside = false;
};

// The outer walk meets "refuses" on the higher canvas, and its filter starts a second walk over
// the same scene. If both shared their working lists, the outer one could lose its place or pick
// up the inner one's hits.
TEST_F(UIReuseSceneTest, ARaycastFromInsideARaycastLeavesTheOuterOneIntact) {
    Canvas* low = CreateUIObject("Low")->AddComponent<Canvas>();
    Canvas* high = CreateUIObject("High")->AddComponent<Canvas>();
    high->sortingOrder = 1;
    Add<Image>(low->transform(), "under", {0, 0}, {400, 400});
    Add<Image>(low->transform(), "middle", {0, 0}, {200, 200});
    // Centred 400 px right of the middle, at x = 1040, and 100 px wide, it spans 990 to 1090 and
    // misses x = 640.
    Add<Image>(high->transform(), "elsewhere", {400, 200});  // walked after "refuses", not under the point
    auto* filter = Add<Image>(high->transform(), "refuses")->gameObject()->AddComponent<AsksAgainAndRefuses>();
    const glm::vec2 centre(640, 360);
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(centre, hits);
    // Shows that the nested walk really ran and finished with its own answer, which differs from
    // the outer one.
    EXPECT_EQ(filter->nestedTop, "refuses");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "middle");
    EXPECT_EQ(hits[1].gameObject->name(), "under");
    // Asks once more from outside: the filter refuses again, so the top hit falls through to the
    // lower canvas.
    EXPECT_EQ(EventSystem::RaycastTop(centre).gameObject->name(), "middle");
}

// Counts clicks; the first one to hear a click adds another counter, which must not hear this one.
class ClickCounter : public Behaviour, public IPointerClickHandler {
public:
    // Shared by all counters of a test and not owned; it must be set before a click arrives,
    // because the handler dereferences it unchecked.
    int* total = nullptr;
    bool addsAnother = false;
    void OnPointerClick(PointerEventData&) override {
        ++*total;
        // The new counter keeps addsAnother false, so the additions stop after one. Adding it here
        // grows the object's component list while the click is still being delivered.
        if (addsAnother) gameObject()->AddComponent<ClickCounter>()->total = total;
    }
};

TEST_F(UIReuseSceneTest, ClickReachesEveryHandlerOnAnObjectWithManyComponents) {
    Input::Reset();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Canvas* canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
    GameObject* go = Add<Image>(canvas->transform(), "crowded")->gameObject();
    int total = 0;
    for (int i = 0; i < 20; ++i) {
        auto* c = go->AddComponent<ClickCounter>();
        c->total = &total;
        // The first counter does the adding, so the other 19 are still waiting for the click when
        // the component list changes.
        c->addsAnother = i == 0;
    }
    // A reference to the live input state, so the writes below are what the next frame reads.
    auto& s = Input::Mutable();
    s.mouse = {640, 360};
    s.held[0] = s.down[0] = true;
    Frames(1);
    // Ends the press edge, so the second frame sees a release alone; press and release over the
    // same object make the click.
    Input::BeginFrame();
    s.held[0] = false;
    s.up[0] = true;
    Frames(1);
    Input::BeginFrame();
    // 21 would mean the counter added during the click heard it too; fewer than 20 would mean
    // handlers were skipped.
    EXPECT_EQ(total, 20);
    // Input is static, so the pointer position and button edges would otherwise carry over into
    // the next test.
    Input::Reset();
}

}  // namespace
