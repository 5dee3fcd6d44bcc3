#include <csignal>

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Journal.h"
#include "platform/Screen.h"

namespace engine {
namespace {

volatile std::sig_atomic_t g_QuitSignal = 0;

extern "C" void OnQuitSignal(int) { g_QuitSignal = 1; }

// No window, no audio device: every frame is exactly 1/fps of game time and of real time, and
// runs as fast as the machine allows. Input comes from whatever a test writes into Input, and goes
// into the game through the journal's one way in.
class HeadlessBackend final : public Backend {
public:
    bool Init(const BackendOptions& options, std::string*) override {
        m_Dt = 1.0f / static_cast<float>(options.fps > 0 ? options.fps : 60);
        Screen::SetSize(options.width, options.height);
        return true;
    }
    bool RunFrame() override {
        if (QuitSignalled() || Engine::quitRequested()) return false;
        Screen::TakeFullScreenRequest();  // no window to make full screen
        Journal::RunFrame(m_Dt, m_Dt);
        Input::BeginFrame();
        return !(QuitSignalled() || Engine::quitRequested());
    }
    bool Shutdown() override { return true; }
    bool headless() const override { return true; }

private:
    float m_Dt = 1.0f / 60.0f;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

void InstallQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // SIGHUP is the terminal being closed: as much a request to quit as Ctrl+C, and the
    // player's progress is flushed the same way; unless the game was started to outlive its
    // terminal (nohup), which leaves SIGHUP ignored.
    struct sigaction hup {};
    if (sigaction(SIGHUP, nullptr, &hup) != 0 || hup.sa_handler != SIG_IGN) sigaction(SIGHUP, &sa, nullptr);
}

bool QuitSignalled() { return g_QuitSignal != 0; }

}  // namespace engine
