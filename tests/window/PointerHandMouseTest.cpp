// The automatic players' hand against the window's own mouse: the same gesture made once through
// SDL's event queue (as a person's mouse makes it) and once by the hand must leave the game the
// same input, frame by frame: where the pointer is, how far it moved in the frame, whether the
// button is held, and the edges of a press and a release.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "game/PointerHand.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

namespace {

using testing_support::WindowTest;

struct Step {
    enum Kind { move, press, release } kind;
    glm::vec2 to{0.0f};
};
// What the mouse does within one frame.
using FrameSteps = std::vector<Step>;

struct Gesture {
    const char* name;
    std::vector<FrameSteps> frames;
};

void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }

Step Move(float x, float y) { return {Step::move, {x, y}}; }
const Step kPress{Step::press};
const Step kRelease{Step::release};

struct Seen {
    glm::vec2 mouse, delta;
    bool held, down, up;
    bool operator==(const Seen&) const = default;
};

std::string Describe(const Seen& s) {
    std::ostringstream o;
    o << "at (" << s.mouse.x << "," << s.mouse.y << ") moved (" << s.delta.x << "," << s.delta.y << ")"
      << (s.held ? " held" : "") << (s.down ? " down" : "") << (s.up ? " up" : "");
    return o.str();
}

// Acts for the hand in each frame's update (the automatic players write there or on the fixed
// step, before the UI reads), and writes down what the game's readers see late in the frame.
class InputWitness : public engine::Behaviour {
public:
    std::function<void()> act;
    std::vector<Seen> seen;
    void Update() override {
        if (act) act();
    }
    void LateUpdate() override {
        const engine::InputState& s = engine::Input::Mutable();
        seen.push_back({s.mouse, s.mouseDelta, s.held[0], s.down[0], s.up[0]});
    }
};

class PointerHandMouseTest : public WindowTest, public ::testing::WithParamInterface<Gesture> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        witness = engine::GameObject::Create("Witness")->AddComponent<InputWitness>();
        // The window's first events (shown, focus, the display's own pointer entering) come first.
        for (int i = 0; i < 5; ++i) Frame();
    }
    void TearDown() override {
        PointerHand::set_device({});
        WindowTest::TearDown();
    }
    void Begin() {
        engine::Input::Reset();
        witness->seen.clear();
        witness->act = nullptr;
    }
    std::vector<Seen> ThroughTheWindow(const Gesture& g) {
        Begin();
        glm::vec2 at(0.0f);
        for (const FrameSteps& frame : g.frames) {
            for (const Step& s : frame) {
                if (s.kind == Step::move) at = s.to;
                const glm::ivec2 p = WindowPoint(at);
                if (s.kind == Step::move) backend->PushMouseMotion(p.x, p.y);
                else backend->PushMouseButton(p.x, p.y, 0, s.kind == Step::press);
            }
            Frame();
        }
        return witness->seen;
    }
    std::vector<Seen> ByTheHand(const Gesture& g) {
        Begin();
        PointerHand hand;
        std::size_t next = 0;
        witness->act = [&] {
            if (next >= g.frames.size()) return;
            for (const Step& s : g.frames[next]) {
                if (s.kind == Step::move) hand.JumpTo(s.to);
                else if (s.kind == Step::press) hand.Press();
                else hand.Release();
            }
            ++next;
        };
        for (std::size_t i = 0; i < g.frames.size(); ++i) Frame();
        return witness->seen;
    }
    InputWitness* witness = nullptr;
};

TEST_P(PointerHandMouseTest, TheHandGivesTheGameWhatTheMouseGivesIt) {
    const Gesture& g = GetParam();
    const std::vector<Seen> mouse = ThroughTheWindow(g);
    const std::vector<Seen> hand = ByTheHand(g);
    ASSERT_EQ(mouse.size(), g.frames.size());
    ASSERT_EQ(hand.size(), g.frames.size());
    for (std::size_t i = 0; i < g.frames.size(); ++i)
        EXPECT_EQ(hand[i], mouse[i]) << "frame " << i << ": the mouse gives " << Describe(mouse[i]) << ", the hand "
                                     << Describe(hand[i]);
}

const Gesture kGestures[] = {
    {"PressAndLetGoWhereItRests", {{Move(100, 60)}, {kPress}, {}, {kRelease}, {}}},
    {"Drag", {{Move(40, 200)}, {kPress}, {Move(52, 190)}, {Move(70, 170)}, {}, {Move(69, 171), kRelease}, {}}},
    {"MoveAndPressInOneFrame", {{Move(10, 10)}, {Move(150, 120), kPress}, {kRelease}}},
    {"ClickInsideOneFrame", {{Move(200, 100)}, {kPress, kRelease}, {}}},
    {"TwoMovesInOneFrameAddUp", {{Move(50, 50)}, {kPress, Move(60, 55), Move(75, 40)}, {kRelease}}},
    {"PressAgainAfterLettingGo", {{Move(120, 80), kPress}, {kRelease}, {kPress}, {Move(130, 80), kRelease}}},
};

INSTANTIATE_TEST_SUITE_P(Gestures, PointerHandMouseTest, ::testing::ValuesIn(kGestures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
