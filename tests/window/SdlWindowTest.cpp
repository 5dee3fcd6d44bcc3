// The desktop backend in a real window (under Xvfb with Mesa's software OpenGL): what it draws,
// what input reaches the game, and what the window's events do.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace engine;

namespace {

using testing_support::Looks;
using testing_support::Rgb;

class SdlWindowTest : public testing_support::WindowTest {
protected:
    // A camera high above the origin looking down at it at 60 degrees, as the hospital's does.
    Camera* MakeCamera() {
        GameObject* go = GameObject::Create("Main Camera");
        go->transform()->set_position({0, 12, -7});
        go->transform()->set_eulerAngles({60, 0, 0});
        auto* cam = go->AddComponent<Camera>();
        cam->backgroundColor = {0.1f, 0.1f, 0.4f, 1};
        return cam;
    }
    MeshRenderer* Mesh(Primitive p, glm::vec3 pos, glm::vec3 scale, glm::vec4 color) {
        GameObject* go = GameObject::Create("mesh");
        go->transform()->set_position(pos);
        go->transform()->set_localScale(scale);
        return go->AddComponent<MeshRenderer>(p, color);
    }
    static Rgb Of(glm::vec4 c) { return testing_support::RgbOf(c); }
};

}  // namespace

TEST_F(SdlWindowTest, ScreenIsTheDrawableSize) {
    Frame();
    EXPECT_EQ(Screen::width(), backend->drawableWidth());
    EXPECT_EQ(Screen::height(), backend->drawableHeight());
    EXPECT_GE(backend->drawableWidth(), 320);
    EXPECT_FALSE(Screen::fullScreen());
}

TEST_F(SdlWindowTest, FloorAndObjectsShowTheirColoursWhereTheCameraPutsThem) {
    Camera* cam = MakeCamera();
    const glm::vec4 floor(0.25f, 0.6f, 0.3f, 1), red(0.9f, 0.15f, 0.1f, 1), blue(0.1f, 0.2f, 0.9f, 1);
    Mesh(Primitive::Plane, {0, 0, 0}, {12, 1, 12}, floor);
    // Flat boxes, so that their lit tops fill the screen around their centres.
    Mesh(Primitive::Box, {-3, 0.05f, 0}, {2, 0.1f, 2}, red);
    MeshRenderer* hidden = Mesh(Primitive::Box, {3, 0.05f, 0}, {2, 0.1f, 2}, blue);
    hidden->set_enabled(false);
    MeshRenderer* glass = Mesh(Primitive::Box, {0, 0.05f, 3}, {2, 0.1f, 2}, {1, 1, 1, 0.5f});
    Frame();
    Snap();

    auto screen = [&](glm::vec3 p) { return glm::vec2(cam->WorldToScreenPoint(p)); };
    EXPECT_TRUE(Looks(At(screen({0, 0, -2})), Of(floor)));
    EXPECT_TRUE(Looks(At(screen({-3, 0.1f, 0})), Of(red)));
    EXPECT_TRUE(Looks(At(screen({3, 0.1f, 0})), Of(floor))) << "a disabled renderer is not drawn";
    // Half white over the floor.
    const Rgb g = At(screen({0, 0.1f, 3}));
    EXPECT_TRUE(Looks(g, Of((floor + glm::vec4(1)) * 0.5f), 14));
    // Above the far edge of the floor: the camera's background.
    EXPECT_TRUE(Looks(At({w / 2.0f, h - 2.0f}), Of(cam->backgroundColor)));

    // Switching back on and moving shows up in the next frame.
    hidden->set_enabled(true);
    glass->gameObject()->SetActive(false);
    Frame();
    Snap();
    EXPECT_TRUE(Looks(At(screen({3, 0.1f, 0})), Of(blue)));
    EXPECT_TRUE(Looks(At(screen({0, 0, 3})), Of(floor)));
}

TEST_F(SdlWindowTest, EveryPrimitiveDrawsFacingTheCamera) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = {0, 0, 0, 1};
    // Culling that got the mirrored view wrong would draw only inner faces, or nothing.
    const Primitive kinds[] = {Primitive::Box, Primitive::Cylinder, Primitive::Capsule, Primitive::Sphere,
                               Primitive::Plane};
    for (Primitive p : kinds) {
        SCOPED_TRACE(static_cast<int>(p));
        MeshRenderer* m = Mesh(p, {0, 0.5f, 0}, {2, 2, 2}, {0.9f, 0.9f, 0.2f, 1});
        Frame();
        Snap();
        const Rgb c = At(glm::vec2(cam->WorldToScreenPoint({0, 0.5f, 0})));
        EXPECT_GT(c.r, 100);
        EXPECT_GT(c.g, 100);
        EXPECT_LT(c.b, 80);
        GameObject::DestroyImmediate(m->gameObject());
    }
    Frame();
    Snap();
    EXPECT_TRUE(Looks(At({w / 2.0f, h / 2.0f}), {0, 0, 0}));
}

TEST_F(SdlWindowTest, ParticlesDrawAsCameraFacingSpots) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = {0, 0, 0, 1};
    GameObject* go = GameObject::Create("fx");
    go->transform()->set_position({0, 1, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->startSpeed = 0;
    ps->startSize = 3;
    ps->startLifetime = 10;
    ps->burstCount = 5;
    ps->emissionRate = 0;
    ps->startColor = {1, 0.5f, 0, 1};
    ps->Play();
    Frame();
    Snap();
    const Rgb c = At(glm::vec2(cam->WorldToScreenPoint({0, 1, 0})));
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.g, 80);
    EXPECT_LT(c.b, 40);
    // Round, not square: the quad's corner stays dark.
    const glm::vec2 centre(cam->WorldToScreenPoint({0, 1, 0}));
    const glm::vec2 edge(cam->WorldToScreenPoint(glm::vec3(0, 1, 0) + cam->transform()->right() * 1.5f));
    const float r = glm::length(edge - centre);
    EXPECT_LT(At(centre + glm::vec2(r, r) * 0.95f).r, 30);
}

TEST_F(SdlWindowTest, SpritesLieInTheWorldWithTheirShape) {
    Camera* cam = MakeCamera();
    const glm::vec4 floor(0.25f, 0.6f, 0.3f, 1), pink(0.9f, 0.2f, 0.8f, 1);
    Mesh(Primitive::Plane, {0, 0, 0}, {12, 1, 12}, floor);
    GameObject* go = GameObject::Create("mark");
    go->transform()->set_position({0, 0.02f, 0});
    go->transform()->set_eulerAngles({90, 0, 0});  // the sprite's plane onto the floor
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = "circle";
    sr->size = {4, 4};
    sr->color = pink;
    Frame();
    Snap();
    auto screen = [&](glm::vec3 p) { return glm::vec2(cam->WorldToScreenPoint(p)); };
    EXPECT_TRUE(Looks(At(screen({0, 0, 0})), Of(pink)));
    EXPECT_TRUE(Looks(At(screen({1.9f, 0, 1.9f})), Of(floor))) << "a circle, not its square";
    sr->sprite = "";
    Frame();
    Snap();
    EXPECT_TRUE(Looks(At(screen({1.9f, 0, 1.9f})), Of(pink))) << "without a sprite: the plain rectangle";
}

TEST_F(SdlWindowTest, MouseReachesTheGameInPixelsFromTheBottomLeft) {
    Frame();
    const float sx = float(backend->drawableWidth()) / float(backend->windowWidth());
    const float sy = float(backend->drawableHeight()) / float(backend->windowHeight());
    backend->PushMouseMotion(40, 30);
    backend->PushMouseButton(50, 60, 0, true);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 50 * sx);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, float(backend->drawableHeight()) - 60 * sy);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    backend->PushMouseMotion(70, 60);
    backend->PushMouseButton(70, 60, 0, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 20 * sx * 0.1f);
    // A click inside one frame still shows both edges.
    backend->PushMouseButton(10, 10, 1, true);
    backend->PushMouseButton(10, 10, 1, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(SdlWindowTest, TheFirstFingerIsThePointerAndEveryFingerATouch) {
    using F = SdlBackend::FingerAction;
    Frame();
    const float W = float(backend->drawableWidth()), H = float(backend->drawableHeight());
    backend->PushFinger(7, 0.25f, 0.5f, F::down);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 0.25f * W);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 0.5f * H);

    // A second finger is a touch, not the pointer.
    backend->PushFinger(8, 0.75f, 0.25f, F::down);
    backend->PushFinger(7, 0.5f, 0.5f, F::move);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 0.25f * W);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the mirrored mouse press does not count again";
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 0.5f * W);
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    backend->PushFinger(8, 0.75f, 0.25f, F::up);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the pointer's finger is still down";
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    backend->PushFinger(7, 0.5f, 0.5f, F::up);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Mouse and finger share the one pointer: whichever pressed first keeps it until it lets go, and
// the other's press neither moves it nor presses it again; a release outside the window counts.
TEST_F(SdlWindowTest, MouseAndFingerPressedTogetherKeepOnePointer) {
    using F = SdlBackend::FingerAction;
    Frame();
    backend->PushMouseButton(50, 60, 0, true);
    Frame();
    ASSERT_TRUE(Input::GetMouseButton(0));
    const glm::vec2 held = Input::mousePosition();
    backend->PushFinger(3, 0.9f, 0.9f, F::down);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), held);
    EXPECT_EQ(Input::touchCount(), 1) << "the finger is still a touch";
    backend->PushFinger(3, 0.9f, 0.9f, F::up);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the finger's lift does not release the mouse";
    backend->PushMouseButton(-40, 5000, 0, false);  // let go outside the window
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // The other way round: a finger holds it, the mouse button is ignored until the finger lifts.
    backend->PushFinger(4, 0.25f, 0.5f, F::down);
    Frame();
    ASSERT_TRUE(Input::GetMouseButton(0));
    backend->PushMouseButton(10, 10, 0, true);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Log::Contains("the mouse was pressed while a finger holds the pointer", LogLevel::info));
    backend->PushMouseButton(10, 10, 0, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the mouse's release does not lift the finger";
    backend->PushFinger(4, 0.25f, 0.5f, F::up);
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlWindowTest, KeysDriveTheMovementAxes) {
    struct Case {
        Key key;
        const char* axis;
        float value;
    };
    const Case cases[] = {{Key::W, "Vertical", 1},    {Key::S, "Vertical", -1},   {Key::Up, "Vertical", 1},
                          {Key::Down, "Vertical", -1}, {Key::D, "Horizontal", 1}, {Key::A, "Horizontal", -1},
                          {Key::Right, "Horizontal", 1}, {Key::Left, "Horizontal", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        backend->PushKey(c.key, true);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.key));
        EXPECT_EQ(Input::GetAxis(c.axis), c.value);
        Frame();
        EXPECT_FALSE(Input::GetKeyDown(c.key));
        EXPECT_TRUE(Input::GetKey(c.key));
        backend->PushKey(c.key, false);
        Frame();
        EXPECT_EQ(Input::GetAxis(c.axis), 0.0f);
    }
    backend->PushKey(Key::Escape, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
}

namespace {
struct AppEvents : Behaviour {
    std::vector<std::string> log;
    void OnApplicationPause(bool p) override { log.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { log.push_back(f ? "focus" : "blur"); }
};
}  // namespace

TEST_F(SdlWindowTest, WindowEventsBecomeApplicationEvents) {
    auto* ev = GameObject::Create("listener")->AddComponent<AppEvents>();
    Frame();
    backend->PushKey(Key::W, true);
    Frame();
    ASSERT_TRUE(Input::GetKey(Key::W));
    backend->PushWindowEvent(SdlBackend::WindowEvent::focusLost);
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::W)) << "no key stays held after the focus went";
    backend->PushWindowEvent(SdlBackend::WindowEvent::focusLost);  // repeated: no second event
    backend->PushWindowEvent(SdlBackend::WindowEvent::minimize);
    backend->PushWindowEvent(SdlBackend::WindowEvent::restore);
    backend->PushWindowEvent(SdlBackend::WindowEvent::focusGained);
    Frame();
    EXPECT_EQ(ev->log, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    backend->PushWindowEvent(SdlBackend::WindowEvent::close);
    EXPECT_FALSE(backend->RunFrame());
    EXPECT_FALSE(backend->RunFrame()) << "stays closed";
}

TEST_F(SdlWindowTest, F11TogglesFullScreen) {
    Frame();
    backend->PushKey(Key::F11, true);
    backend->PushKey(Key::F11, false);
    Frame();
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_TRUE(Input::GetKeyDown(Key::F11));  // the game sees the key too
    backend->PushKey(Key::F11, true);
    Frame();
    EXPECT_FALSE(Screen::fullScreen());
}

// What the settings panel asks: the window takes a request up at its next frame, once, and a
// request for what the window already is changes nothing.
TEST_F(SdlWindowTest, AFullScreenRequestIsTakenUpAtTheNextFrame) {
    Frame();
    Screen::RequestFullScreen(true);
    Frame();
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(Screen::TakeFullScreenRequest(), -1) << "taken once";
    Screen::RequestFullScreen(true);
    Frame();
    EXPECT_TRUE(Screen::fullScreen());
    Screen::RequestFullScreen(false);
    Frame();
    EXPECT_FALSE(Screen::fullScreen());
}

TEST(SdlWithoutDisplay, InitFailsWithAClearError) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    SdlBackend b;
    std::string error;
    const bool ok = b.Init(BackendOptions{}, &error);
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_FALSE(b.RunFrame());
    b.Shutdown();
}

// Pacing: the command line's frame rate wins over the game's own, 0 turns pacing off, and a routine
// waiting on real time is woken when its wait ends instead of at the next paced frame. The rates are
// chosen so far apart that a loaded machine cannot blur them.
namespace {

struct RealtimeWaiter : Behaviour {
    bool resumed = false;
    double waited = 0;  // wall-clock seconds from the wait's start to its end
    void Start() override { StartCoroutine(Wait()); }
    Routine Wait() {
        const auto a = std::chrono::steady_clock::now();
        co_await WaitForSecondsRealtime{0.02f};
        waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
        resumed = true;
    }
};

class SdlPacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetWorld();
        Log::SetConsole(false);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Application::set_targetFrameRate(2);  // the game's own rate: half a second a frame
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        backend.reset();
        Application::set_targetFrameRate(-1);
        Engine::ResetWorld();
    }
    void Open(int fps, bool given) {
        backend = std::make_unique<SdlBackend>();
        BackendOptions o;
        o.width = 160;
        o.height = 120;
        o.fps = fps;
        o.fpsGiven = given;
        std::string error;
        ASSERT_TRUE(backend->Init(o, &error)) << error;
    }
    double SecondsFor(int frames) {
        const auto a = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) backend->RunFrame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    }
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlPacingTest, TheCommandLinesRateWinsAndZeroRunsUnpaced) {
    struct Case {
        int fps;
        double under;  // seconds for 5 frames; at the game's 2 fps they take 2 s or more
    };
    for (const Case& c : {Case{0, 1.2}, Case{20, 1.2}}) {
        Open(c.fps, true);
        if (HasFatalFailure()) return;
        backend->RunFrame();
        EXPECT_LT(SecondsFor(5), c.under) << "--fps " << c.fps;
        backend->Shutdown();
        backend.reset();
    }
    Open(60, false);  // not given: the game's own rate holds
    if (HasFatalFailure()) return;
    backend->RunFrame();
    EXPECT_GT(SecondsFor(3), 1.0);
}

TEST_F(SdlPacingTest, ARealtimeWaitEndsWhenItsTimeIsUpNotAtTheNextPacedFrame) {
    Open(60, false);
    if (HasFatalFailure()) return;
    auto* w = GameObject::Create("waiter")->AddComponent<RealtimeWaiter>();
    backend->RunFrame();  // starts, and begins waiting
    ASSERT_FALSE(w->resumed);
    backend->RunFrame();
    EXPECT_TRUE(w->resumed);
    EXPECT_GE(w->waited, 0.02);
    EXPECT_LT(w->waited, 0.3) << "woken for the wait, not half a second later";
}

}  // namespace
