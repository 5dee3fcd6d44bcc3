#include <utility>

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Journal.h"
#include "platform/Screen.h"

namespace engine {
namespace {

// A headless backend whose outside world is a journal: each frame takes the recorded drawable
// size, input state, window events and times, so the game sees exactly what the recorded run saw.
class ReplayBackend final : public Backend {
public:
    explicit ReplayBackend(JournalContents journal) : m_Journal(std::move(journal)) {}

    bool Init(const BackendOptions&, std::string*) override {
        Screen::SetDpi(m_Journal.start.dpi);
        Input::Reset();
        m_Next = 0;
        m_Closed = false;
        return true;
    }
    bool RunFrame() override {
        if (QuitSignalled() || Engine::quitRequested()) return false;
        if (m_Next >= m_Journal.frames.size()) return Close();
        const JournalFrame& f = m_Journal.frames[m_Next++];
        Screen::SetSize(f.screenWidth, f.screenHeight);
        Input::Mutable() = f.input;
        for (AppEvent e : f.events) Journal::SendAppEvent(e);
        Journal::RunFrame(f.dt, f.realDt);
        if (m_Next >= m_Journal.frames.size()) return Close();
        return !(QuitSignalled() || Engine::quitRequested());
    }
    bool Shutdown() override { return true; }
    bool headless() const override { return true; }

private:
    // The recorded run quit here: what its window sent after the last frame, then the quit.
    bool Close() {
        if (!m_Closed) {
            m_Closed = true;
            for (AppEvent e : m_Journal.closingEvents) Journal::SendAppEvent(e);
        }
        return false;
    }

    JournalContents m_Journal;
    std::size_t m_Next = 0;
    bool m_Closed = false;
};

}  // namespace

std::unique_ptr<Backend> MakeReplayBackend(JournalContents journal) {
    return std::make_unique<ReplayBackend>(std::move(journal));
}

}  // namespace engine
