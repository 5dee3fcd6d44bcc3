/*
 * Drives an on-screen joystick by writing the shared input state and polling the stick by hand,
 * with no frames run. The fixture's helpers each set up one step of a gesture, and the tests then
 * compare the axes, the knob and the list of touch reports. State carries over from one helper to
 * the next, so a drag counts as one only after a press.
 */
#include "platform/Joystick.h"

#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

using engine::Input;
using engine::Joystick;
using engine::Key;

namespace {

class JoystickTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        stick = engine::GameObject::Create("Joystick")->AddComponent<Joystick>();
        // With a radius of 100 an axis is the pixel offset divided by 100, and the dead zone below
        // covers offsets shorter than 10 pixels.
        stick->radius = 100.0f;
        stick->deadZone = 0.1f;
        stick->isOverUI = [this](const glm::vec2& p) { return p.x > 1000.0f; };  // a HUD strip on the right
        stick->onTouch = [this](bool t) { reports.push_back(t); };
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }

    void Press(glm::vec2 at) {
        auto& s = Input::Mutable();
        s.mouse = at;
        s.held[0] = true;
        s.down[0] = true;
        // The stick has to read the press before BeginFrame moves the input on to the next frame.
        stick->Poll();
        Input::BeginFrame();
    }
    void Drag(glm::vec2 to) {
        Input::Mutable().mouse = to;
        stick->Poll();
        Input::BeginFrame();
    }
    void Lift() {
        // The keys are left alone, so keys held during a drag are still held at this poll.
        auto& s = Input::Mutable();
        s.held[0] = false;
        s.up[0] = true;
        stick->Poll();
        Input::BeginFrame();
    }
    void Keys(std::initializer_list<Key> keys) {
        auto& s = Input::Mutable();
        // Replaces the whole set: keys not listed are released, and an empty list lets go of
        // everything.
        s.keys = {};
        for (Key k : keys) s.keys[static_cast<size_t>(k)] = true;
        stick->Poll();
    }

    Joystick* stick = nullptr;
    std::vector<bool> reports;
};

TEST_F(JoystickTest, PointerDragGivesAxesAfterTheDeadZoneWithinTheRadius) {
    Press({400, 300});
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_TRUE(stick->visible());
    EXPECT_EQ(stick->centre(), glm::vec2(400, 300));
    // The centre is placed where the finger lands, so a press alone never steers.
    EXPECT_EQ(stick->axes(), glm::vec2(0.0f));

    struct Case { glm::vec2 to; glm::vec2 axes; };
    const Case cases[] = {
        {{405, 303}, {0.0f, 0.0f}},     // inside the dead zone
        {{450, 300}, {0.5f, 0.0f}},     // half way right
        {{400, 200}, {0.0f, -1.0f}},    // full down
        {{700, 300}, {1.0f, 0.0f}},     // beyond the radius: clamped, knob on the rim
    };
    // Each offset is measured from the press at (400, 300), not from the previous drag. (405, 303)
    // is about 5.8 pixels away and gives zero, while (450, 300) gives the full 0.5: the dead zone
    // is not subtracted.
    for (const Case& c : cases) {
        Drag(c.to);
        EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-5f) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-5f) << c.to.x << "," << c.to.y;
    }
    // The last drag was 300 pixels to the right, but the knob stops 100 from the centre.
    EXPECT_EQ(stick->knob(), glm::vec2(500, 300));

    Lift();
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_FALSE(stick->visible());
    EXPECT_EQ(stick->axes(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, PressOverTheHudBelongsToTheHud) {
    Press({1100, 300});
    Drag({1150, 300});
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(stick->touched());
    EXPECT_EQ(stick->axes(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, KeysSteerTheSameAxesWithUnitLengthDiagonals) {
    Keys({Key::D});
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(stick->axes(), glm::vec2(1.0f, 0.0f));
    // Going from one set of keys to another is still the same touch: the reports checked below
    // hold a single true.
    Keys({Key::W, Key::A});
    EXPECT_NEAR(stick->Horizontal(), -0.70710678f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0.70710678f, 1e-5f);
    Keys({Key::Up, Key::Down});  // opposite keys cancel: at rest again
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_FALSE(stick->visible());  // keys never show the on-screen stick

    // The controller's stick, after the same dead zone.
    Input::Mutable().stick = {0.05f, 0.0f};
    stick->Poll();
    // A push of 0.05 is inside the dead zone, so it counts as a touch yet moves nothing.
    EXPECT_TRUE(stick->touched());
    EXPECT_EQ(stick->axes(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, KeysHeldWhenTheFingerLiftsCarryOnWithoutABreak) {
    Press({400, 300});
    Drag({400, 400});
    Keys({Key::Right});  // the pointer still has the stick
    EXPECT_EQ(stick->axes(), glm::vec2(0.0f, 1.0f));
    Lift();
    // The key takes over in the very poll that sees the finger lift, so no false is reported in
    // between.
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(stick->axes(), glm::vec2(1.0f, 0.0f));
    Keys({});
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST_F(JoystickTest, SwitchingTheStickOffEndsSteering) {
    Press({400, 300});
    Drag({450, 300});
    stick->gameObject()->SetActive(false);
    // No poll follows, so switching off must itself report the end and clear the axes.
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_EQ(stick->axes(), glm::vec2(0.0f));
}

}  // namespace
