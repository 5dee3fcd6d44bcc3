#pragma once
// A backend owns the frame loop's outside world: time, input, the window and sound (or none).
#include <memory>
#include <string>

namespace engine {

struct BackendOptions {
    int fps = 60;                 // headless: frame time is 1/fps of game time
    // Window: the frame rate was asked for on the command line, so it wins over the game's own
    // target frame rate; 0 then turns pacing off (measurements). Otherwise the game's target
    // (Application::targetFrameRate), else `fps`.
    bool fpsGiven = false;
    std::string screenshotPath;   // window: write a PNG of the last frame before quitting
    int width = 1280;
    int height = 720;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Init(const BackendOptions& options, std::string* error) = 0;
    // Reads input, runs one engine frame and presents it. False once the program should quit.
    virtual bool RunFrame() = 0;
    // False when something asked for at exit (a screenshot) could not be done; the error is logged.
    virtual bool Shutdown() = 0;
    virtual bool headless() const = 0;
};

std::unique_ptr<Backend> MakeHeadlessBackend();

// Set by SIGINT, SIGTERM and SIGHUP; the loop quits through the normal path when it sees it.
void InstallQuitSignals();
bool QuitSignalled();

}  // namespace engine
