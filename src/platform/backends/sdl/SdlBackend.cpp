/*
 * Runs the game in an SDL window with an OpenGL 3.3 core context. Init brings up video, sound, the
 * window and the renderers in turn. After that each RunFrame pumps events into Input, steps the
 * game through Journal, draws, swaps and paces. The nested Impl holds the state these steps share:
 * sizes, the quit, minimised and focus flags, and the timing of the last and the next frame.
 * Shutdown writes the optional screenshot while the window still exists, then releases everything.
 * The Push methods queue synthetic SDL events, which take the same path through Pump as real ones.
 */
#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <limits>
#include <string_view>
#include <thread>

#include "platform/Animator.h"
#include "platform/AudioClip.h"
#include "platform/AudioManager.h"
#include "platform/Engine.h"
#include "platform/Journal.h"
#include "platform/Log.h"
#include "platform/RoutineScheduler.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/backends/sdl/GlApi.h"
#include "platform/backends/sdl/SceneRenderer.h"
#include "platform/backends/sdl/Screenshot.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/backends/sdl/SdlInput.h"
#include "platform/backends/sdl/SpriteTextures.h"
#include "platform/backends/sdl/UiRenderer.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Scancodes name physical positions, so W, A, S and D keep their places on a keyboard with another
// layout. The switch has no default, which lets a compiler warn when a new Key has no case here.
SDL_Scancode ScancodeOf(Key k) {
    switch (k) {
        case Key::W: return SDL_SCANCODE_W;
        case Key::A: return SDL_SCANCODE_A;
        case Key::S: return SDL_SCANCODE_S;
        case Key::D: return SDL_SCANCODE_D;
        case Key::Up: return SDL_SCANCODE_UP;
        case Key::Down: return SDL_SCANCODE_DOWN;
        case Key::Left: return SDL_SCANCODE_LEFT;
        case Key::Right: return SDL_SCANCODE_RIGHT;
        case Key::Space: return SDL_SCANCODE_SPACE;
        case Key::Escape: return SDL_SCANCODE_ESCAPE;
        case Key::Enter: return SDL_SCANCODE_RETURN;
        case Key::F3: return SDL_SCANCODE_F3;
        case Key::F11: return SDL_SCANCODE_F11;
        case Key::Tab: return SDL_SCANCODE_TAB;
        case Key::Count: break;
    }
    return SDL_SCANCODE_UNKNOWN;
}

}  // namespace

// The flags here also tell Close what there is to undo, so it can be called from any point of a
// half-done Init.
struct SdlBackend::Impl {
    BackendOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    bool controllersStarted = false;
    bool audioInstalled = false;
    // Not to be deleted here. SetMinimized compares it with the controller's current backend
    // before using it, because another backend may have been installed since, and Close clears it
    // before the controller lets go of the device.
    SdlAudioBackend* device = nullptr;  // the open sound device, owned by the audio controller
    SdlInput input;
    std::unique_ptr<SpriteTextures> sprites;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<UiRenderer> ui;

    // False lets frames follow each other without waiting, with the swap interval at 0 as well.
    bool pacing = true;
    // True while the swap is relied on to hold the frame rate. Pace clears it when the measured
    // frames show otherwise.
    bool vsync = false;
    bool extraFrame = false;  // the coming frame is one run early for a routine's wait
    // In hertz; 0 when the display does not tell, and then Pace neither checks vsync against it
    // nor sleeps on top of vsync.
    int refreshRate = 0;
    // Fast frames in a row; one frame of normal length sets it back to 0.
    int fastFrames = 0;
    bool quit = false;
    bool minimized = false;
    // Starts true, so the focus event that comes with a new window is no change and sends nothing
    // to the game.
    bool focused = true;
    bool shutDown = false;
    bool firstFrame = true;
    Clock::time_point lastFrame{};
    // When the next paced frame is due. It moves on by whole periods rather than from the current
    // time, so small oversleeps do not add up.
    Clock::time_point deadline{};
    // Window size in the units of mouse events, and drawable size in pixels. On a high-DPI display
    // they differ, for example 800x600 against 1600x1200.
    int winW = 0, winH = 0, drawW = 0, drawH = 0;

    // Called at start-up, on size events, each frame and before a capture, so that input, Screen
    // and the renderers work from the same numbers. The game sees the drawable size in pixels, not
    // the window size.
    void UpdateSizes() {
        SDL_GetWindowSize(window, &winW, &winH);
        SDL_GL_GetDrawableSize(window, &drawW, &drawH);
        // If no drawable size is reported, the window size stands in, as if one unit were one
        // pixel.
        if (drawW <= 0 || drawH <= 0) {
            drawW = winW;
            drawH = winH;
        }
        input.SetSizes(winW, winH, drawW, drawH);
        Screen::SetSize(drawW, drawH);
    }

    // Goes by the window's own flags rather than a stored state. Screen is told only after SDL has
    // accepted the switch, so a failed one leaves the game's view unchanged.
    void ToggleFullScreen() {
        const bool on = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::Warning(std::string("Window: cannot switch full screen: ") + SDL_GetError());
            return;
        }
        Screen::SetFullScreen(on);
        UpdateSizes();
    }

    void SetMinimized(bool on) {
        // Several SDL events can report the same change, such as RESTORED followed by SHOWN; the
        // game gets one pause or resume for it.
        if (minimized == on) return;
        minimized = on;
        // Frames stop while minimised, so the sound stops with them.
        if (device && static_cast<AudioBackend*>(device) == &AudioController::Backend()) device->Suspend(on);
        Journal::SendAppEvent(on ? AppEvent::pause : AppEvent::resume);
        if (!on) firstFrame = true;  // the time spent minimised is not a frame's time
    }

    void SetFocused(bool on) {
        if (focused == on) return;
        focused = on;
        // Key releases that happen while another window has the focus do not arrive here, so held
        // input is let go now, before the game hears of the loss.
        if (!on) input.ReleaseAll(Input::Mutable());
        Journal::SendAppEvent(on ? AppEvent::focusGained : AppEvent::focusLost);
    }

    // Quit, background and window events end here. The rest goes on to SdlInput, including the F11
    // press that has just toggled full screen.
    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: quit = true; return;
            case SDL_APP_WILLENTERBACKGROUND: SetMinimized(true); return;
            case SDL_APP_DIDENTERFOREGROUND: SetMinimized(false); return;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED: SetMinimized(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN: SetMinimized(false); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: SetFocused(false); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocused(true); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: UpdateSizes(); break;
                    default: break;
                }
                return;
            case SDL_KEYDOWN:
                // Holding the key sends repeats, which would flip the mode back and forth.
                if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) ToggleFullScreen();
                break;
            default: break;
        }
        input.Handle(e, Input::Mutable());
    }

    void Pump() {
        // A negative value means no request; 1 asks for full screen and 0 for a window. As the
        // call below only flips the mode, a request for the mode already in place is dropped.
        if (const int asked = Screen::TakeFullScreenRequest(); asked >= 0 && (asked == 1) != Screen::fullScreen())
            ToggleFullScreen();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
        // Minimised: no frames run (the application is paused) until the window comes back.
        while (minimized && !quit && !QuitSignalled()) {
            // The wait ends after at most 100 ms, so a quit signal is noticed even when no event
            // arrives.
            if (SDL_WaitEventTimeout(&e, 100)) Handle(e);
        }
    }

    // The frame rate to pace to; 0 or less: none.
    int TargetFps() const {
        // A rate given in the options wins even when it is 0, which turns pacing off. Otherwise
        // the game's own target counts, then a positive rate in the options, then 60.
        if (options.fpsGiven) return options.fps;
        const int t = Application::targetFrameRate();
        if (t > 0) return t;
        return options.fps > 0 ? options.fps : 60;
    }

    // Runs after the swap and holds back the next frame, either by trusting vsync or by sleeping
    // until the earlier of the paced deadline and the end of a routine's real-time wait.
    void Pace() {
        const int fps = TargetFps();
        if (!pacing || fps <= 0) return;
        // Some drivers accept a swap interval and then do not wait; after a run of frames far
        // shorter than the display's, pace by sleeping instead.
        if (vsync && refreshRate > 0) {
            // Measured from the start of this frame, so it covers the update, the drawing and the
            // swap.
            const double took = std::chrono::duration<double>(Clock::now() - lastFrame).count();
            // At 60 Hz a frame counts as fast below about 8.3 ms, half of the 16.7 ms a held frame
            // takes. Thirty in a row are needed, so a few short frames do not switch vsync off.
            fastFrames = took < 0.5 / refreshRate ? fastFrames + 1 : 0;
            if (fastFrames >= 30) {
                vsync = false;
                // The deadline has stood still while vsync held the frames, so sleeping starts
                // afresh from now.
                deadline = Clock::now();
                Log::Debug("Window: vsync does not hold the frames; pacing by sleeping");
            }
        }
        // Vsync already holds the frame to the display's rate; sleeping on top of it would
        // miss vertical blanks. Sleep only when the target is below the display's rate.
        if (vsync && (refreshRate <= 0 || fps >= refreshRate - 1)) return;
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        const auto now = Clock::now();
        // A frame run early for a wait (below) does not move the paced frames on.
        if (!extraFrame) deadline += period;
        // With a 16.7 ms period and an old deadline T, a frame ending at T+50 has its new deadline
        // T+16.7 before T+33.3, so it is moved to now and the lost frames are given up. One ending
        // at T+20 keeps its deadline, and the 3.3 ms are made up by a shorter sleep later.
        if (deadline < now - period) deadline = now;  // fell far behind: do not rush to catch up
        // A routine waiting on real time (the start-up loader's steps) would otherwise wait for
        // the next paced frame after its time is up; wake when it ends instead.
        auto wake = deadline;
        // Read above for the frame just run; from here on it describes the next one.
        extraFrame = false;
        // Infinity means that no routine waits on real time.
        const double resume = RoutineScheduler::Get().NextRealtimeResume();
        if (resume < std::numeric_limits<double>::infinity()) {
            // The time left is added to the start of the frame, not to now, so the time spent on
            // updating and drawing counts towards the wait.
            const double left = resume - Time::realtimeSinceStartupAsDouble();
            // Rounded up, and a little over, so the frame that wakes finds the wait over.
            const auto at = lastFrame + std::chrono::ceil<Clock::duration>(
                                            std::chrono::duration<double>(std::max(left, 0.0) + 50e-6));
            // If this moment has already passed there is no sleep, and the next frame runs at
            // once.
            if (at < wake) {
                wake = at;
                extraFrame = true;
            }
        }
        if (wake > now) std::this_thread::sleep_until(wake);
    }

    // Leaves the picture in the back buffer without swapping, so both RunFrame and Capture can use
    // it. The UI comes last and so lies over the scene.
    void Draw() {
        Animator::PoseForPicture();
        scene->Render(drawW, drawH);
        ui->Render(drawW, drawH);
    }

    // Undoes Init in reverse dependency order: sound first, then the renderers while their GL
    // context still exists, then the context, the window and SDL itself. What is already released
    // is skipped.
    void Close() {
        if (audioInstalled) {
            device = nullptr;
            AudioController::SetBackend(nullptr);  // closes the device
            audioInstalled = false;
        }
        ui.reset();
        scene.reset();
        sprites.reset();
        if (context) {
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        if (window) {
            SDL_DestroyWindow(window);
            window = nullptr;
        }
        if (controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        controllersStarted = false;
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted = false;
        SDL_Quit();
    }
};

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

SdlBackend::SdlBackend() : m_Impl(std::make_unique<Impl>()) {}

// After Shutdown or a failed Init both are empty, so Close does not run a second time.
SdlBackend::~SdlBackend() {
    if (m_Impl->window || m_Impl->videoStarted) m_Impl->Close();
}

// On failure the reason goes to `error` and what was started is closed again, so RunFrame then
// returns false for want of a window.
bool SdlBackend::Init(const BackendOptions& options, std::string* error) {
    Impl& m = *m_Impl;
    m.options = options;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        m.Close();
        return false;
    };
    // The program installs its own SIGINT/SIGTERM/SIGHUP handling.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Left to itself SDL now and then passes over a working X server and lands on its offscreen
    // driver; on a plain X display ask for X directly, and let SDL choose only if that fails.
    const bool plainX = !SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY") && SDL_getenv("DISPLAY");
    // The hint is reset after the attempt, so that if X fails the second call below is free to try
    // every driver.
    bool videoUp = false;
    if (plainX) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (!videoUp && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot open a window: no display available (") + SDL_GetError() +
                    "); run with --headless");
    m.videoStarted = true;
    // With no display SDL falls back to drawing nowhere; that is only wanted when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // A driver that shows nothing is accepted only when SDL_VIDEODRIVER names that same driver:
    // "dummy" asked for and "dummy" running goes on, while "offscreen" chosen by SDL alone is an
    // error.
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0))
        return fail("cannot open a window: no display available (set DISPLAY, or run with --headless)");
    // Controllers are optional; without them the game starts with a warning.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) m.controllersStarted = true;
    else Log::Warning(std::string("Input: no game controller support: ") + SDL_GetError());

    // Opening the sound device can take a tenth of a second (longer still when there is none to
    // find); it goes on beside the window's creation. The log is not shared between threads, so
    // the opener is waited for before anything here can log again.
    std::unique_ptr<AudioBackend> audio;
    // The thread writes the local `audio` by reference, so it must be joined before that is read
    // and before this function returns. Destroying a thread that is still joinable would end the
    // program.
    std::thread audioOpener([&audio] {
        audio = CreateSdlAudioBackend();
        // SDL keeps per-thread data (its error text) that it frees only for threads it made itself.
        SDL_TLSCleanup();
    });
    auto joinAudio = [&audioOpener] {
        if (audioOpener.joinable()) audioOpener.join();
    };
    // For failures while the opener may still be running. It waits for the thread and closes the
    // sound device before `fail` shuts SDL down. Callers build the message first, so it holds the
    // error of the call that failed.
    auto failAfterAudio = [&](const std::string& why) {
        joinAudio();
        audio.reset();
        return fail(why);
    };

    // SDL reads these when it creates the window and the context, so they must be set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // Width and height fall back separately: a width of 800 with no height gives 800x720.
    const int w = options.width > 0 ? options.width : 1280, h = options.height > 0 ? options.height : 720;
    m.window = SDL_CreateWindow("Wardwalk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m.window) return failAfterAudio(std::string("cannot open a window: ") + SDL_GetError());
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) return failAfterAudio(std::string("OpenGL 3.3 core is not available: ") + SDL_GetError());
    std::string why;
    // Creating the context also made it current, which loading the GL functions depends on.
    if (!gl::Load(&why)) return failAfterAudio("OpenGL 3.3 core is not available: " + why);

    // From here on the log may be used again and `audio` may be read.
    joinAudio();
    m.sprites = std::make_unique<SpriteTextures>();
    m.sprites->Init();
    m.scene = std::make_unique<SceneRenderer>();
    if (!m.scene->Init(m.sprites.get(), &why)) return fail("cannot set up drawing: " + why);
    m.ui = std::make_unique<UiRenderer>();
    if (!m.ui->Init(m.sprites.get(), &why)) return fail("cannot set up drawing: " + why);

    // An explicit rate of 0 or less means run as fast as possible.
    if (options.fpsGiven && options.fps <= 0) m.pacing = false;
    // The interval is set to 0 as well when pacing is off, since the driver's default could still
    // hold the swap. Vsync counts as on only if the driver accepted it and pacing is wanted.
    m.vsync = SDL_GL_SetSwapInterval(m.pacing ? 1 : 0) == 0 && m.pacing;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m.window), &mode) == 0) m.refreshRate = mode.refresh_rate;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m.window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::SetDpi(ddpi);
    Screen::SetFullScreen(false);
    m.UpdateSizes();

    Input::Reset();
    Input::Mutable().touchSupported = SDL_GetNumTouchDevices() > 0;
    if (m.controllersStarted) m.input.OpenControllers();

    // CreateSdlAudioBackend makes either the SDL backend or the silent one, so the name is enough
    // to justify the downcast below. The raw pointer must be taken before `audio` is moved into
    // the controller.
    const bool device = std::string_view(audio->name()) != "silent";
    m.device = device ? static_cast<SdlAudioBackend*>(audio.get()) : nullptr;
    AudioController::SetBackend(std::move(audio));
    m.audioInstalled = true;
    // Synthesize every sound now (a few milliseconds) rather than at its first play mid-game.
    if (device) AudioClips::RenderAll();

    const char* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    Log::Info(std::string("Window: ") + std::to_string(m.drawW) + "x" + std::to_string(m.drawH) + " on " +
               (renderer ? renderer : "an unknown renderer") + (m.vsync ? ", vsync" : ", paced by sleeping"));
    m.firstFrame = true;
    m.quit = false;
    m.shutDown = false;
    return true;
}

// False means stop calling: there is no window, or a quit was asked for by the window, a signal or
// the game. Quitting is checked again after the pump and after the frame, so a request does not
// wait for another full turn.
bool SdlBackend::RunFrame() {
    Impl& m = *m_Impl;
    if (!m.window) return false;
    if (m.quit || QuitSignalled() || Engine::quitRequested()) return false;
    // Comes before the pump, so that the events read there count as input of the frame about to
    // run.
    Input::BeginFrame();
    m.Pump();
    if (m.quit || QuitSignalled()) return false;
    m.UpdateSizes();
    m.input.UpdateStick(Input::Mutable());

    const auto now = Clock::now();
    // Used for the first frame and the first after being minimised, which have no meaningful
    // predecessor: one period of the target rate, or 1/60 s when there is none. The flag is read
    // after the pump, so a window restored there gets this value in the same turn.
    double dt = 1.0 / (m.TargetFps() > 0 ? m.TargetFps() : 60);
    if (m.firstFrame) {
        m.deadline = now;
        m.firstFrame = false;
    } else {
        dt = std::chrono::duration<double>(now - m.lastFrame).count();
    }
    // Must be set before the game runs, as Pace measures the frame and places routine waits from
    // it.
    m.lastFrame = now;
    Journal::RunFrame(static_cast<float>(dt), dt);

    m.Draw();
    SDL_GL_SwapWindow(m.window);
    m.Pace();
    return !(m.quit || QuitSignalled() || Engine::quitRequested());
}

bool SdlBackend::Shutdown() {
    Impl& m = *m_Impl;
    if (m.shutDown) return true;
    m.shutDown = true;
    bool ok = true;
    // Taking the picture draws once more, so it needs the window, context and renderers that Close
    // releases.
    if (!m.options.screenshotPath.empty()) ok = WriteScreenshot(m.options.screenshotPath);
    m.Close();
    return ok;
}

void SdlBackend::set_pacing(bool on) {
    m_Impl->pacing = on;
    // The swap interval belongs to the current context; before Init there is none, and Init
    // applies its own setting.
    if (m_Impl->context) m_Impl->vsync = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
}

bool SdlBackend::vsync() const { return m_Impl->vsync; }

// Draws again instead of reading what was shown last, because the back buffer's content is
// undefined after a swap. Empty when there is no window.
std::vector<std::uint8_t> SdlBackend::Capture(int* width, int* height) {
    Impl& m = *m_Impl;
    if (!m.window) return {};
    m.UpdateSizes();
    m.Draw();
    return ReadBackBuffer(m.drawW, m.drawH, width, height);
}

bool SdlBackend::WriteScreenshot(const std::string& path) {
    int w = 0, h = 0;
    const std::vector<std::uint8_t> pixels = Capture(&w, &h);
    if (pixels.empty()) {
        Log::Error("Screenshot: no window to take a picture of");
        return false;
    }
    std::string why;
    if (!WritePng(path, pixels, w, h, &why)) {
        Log::Error("Screenshot: cannot write " + path + ": " + why);
        return false;
    }
    Log::Debug("Screenshot: wrote " + path);
    return true;
}

int SdlBackend::drawableWidth() const { return m_Impl->drawW; }
int SdlBackend::drawableHeight() const { return m_Impl->drawH; }
int SdlBackend::windowWidth() const { return m_Impl->winW; }
int SdlBackend::windowHeight() const { return m_Impl->winH; }
// The renderers exist only between Init and Close; outside that the counts are 0.
int SdlBackend::drawnMeshes() const { return m_Impl->scene ? m_Impl->scene->drawnMeshes() : 0; }
int SdlBackend::drawnUiElements() const { return m_Impl->ui ? m_Impl->ui->drawnElements() : 0; }

// From screen pixels with the origin at the bottom left to window units from the top left, as the
// Push mouse methods take them. With an 800x600 window and a 1600x1200 drawable, (400, 900)
// becomes (200, 150): 400 * 0.5 and (1200 - 900) * 0.5.
glm::ivec2 SdlBackend::WindowPointOf(glm::vec2 screen) const {
    const Impl& m = *m_Impl;
    // The divisor is kept at 1 or more, as the drawable size is 0 until the first UpdateSizes.
    const float sx = static_cast<float>(m.winW) / static_cast<float>(std::max(1, m.drawW));
    const float sy = static_cast<float>(m.winH) / static_cast<float>(std::max(1, m.drawH));
    return {static_cast<int>(std::lround(screen.x * sx)), static_cast<int>(std::lround((static_cast<float>(m.drawH) - screen.y) * sy))};
}

void SdlBackend::PushMouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = m_Impl->window ? SDL_GetWindowID(m_Impl->window) : 0;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void SdlBackend::PushMouseButton(int x, int y, int button, bool down) {
    // Indexed 0 left, 1 right, 2 middle. SDL numbers the middle button before the right one, so
    // the index cannot be passed on directly.
    static const Uint8 kButtons[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    if (button < 0 || button > 2) return;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = m_Impl->window ? SDL_GetWindowID(m_Impl->window) : 0;
    e.button.button = kButtons[button];
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// The event is not marked as a repeat, so pushing F11 down toggles full screen just as the real
// key does. A Key without a scancode goes out as SDL_SCANCODE_UNKNOWN.
void SdlBackend::PushKey(Key key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = m_Impl->window ? SDL_GetWindowID(m_Impl->window) : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = ScancodeOf(key);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    SDL_PushEvent(&e);
}

// x and y are fractions of the window from its top left, as SDL reports fingers. The mirrored
// mouse event needs window units instead: 0.5 across an 800-wide window is 400.
void SdlBackend::PushFinger(int finger, float x, float y, FingerAction action) {
    SDL_Event e{};
    e.type = action == FingerAction::down ? SDL_FINGERDOWN : action == FingerAction::up ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = action == FingerAction::up ? 0.0f : 1.0f;
    e.tfinger.windowID = m_Impl->window ? SDL_GetWindowID(m_Impl->window) : 0;
    SDL_PushEvent(&e);
    // SDL mirrors the first finger as the mouse; a real screen sends that too, and it must not
    // count twice.
    SDL_Event m{};
    const int px = static_cast<int>(x * static_cast<float>(m_Impl->winW));
    const int py = static_cast<int>(y * static_cast<float>(m_Impl->winH));
    if (action == FingerAction::move) {
        m.type = SDL_MOUSEMOTION;
        // This id marks a mouse event as made from a touch, which is how a receiver can tell it
        // from a real mouse.
        m.motion.which = SDL_TOUCH_MOUSEID;
        m.motion.x = px;
        m.motion.y = py;
    } else {
        m.type = action == FingerAction::down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        m.button.which = SDL_TOUCH_MOUSEID;
        m.button.button = SDL_BUTTON_LEFT;
        m.button.x = px;
        m.button.y = py;
    }
    SDL_PushEvent(&m);
}

// Only queues the event; it takes effect at the next pump. After a minimize, that pump does not
// return until a restore arrives or the program is told to quit, so a caller on the same thread
// must queue the restore before running the next frame.
void SdlBackend::PushWindowEvent(WindowEvent event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = m_Impl->window ? SDL_GetWindowID(m_Impl->window) : 0;
    switch (event) {
        case WindowEvent::close: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
        case WindowEvent::minimize: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
        case WindowEvent::restore: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
        case WindowEvent::focusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
        case WindowEvent::focusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    }
    SDL_PushEvent(&e);
}

}  // namespace engine
