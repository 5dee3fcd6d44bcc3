#pragma once
// The journal: every run's outside world, frame by frame, so that a run can be played again.
//
// Everything the game takes from outside a frame comes in through here: the frame's time (game
// and real), the input state the game reads through engine::Input (pointer, buttons, keys, the
// controller's stick, fingers), the drawable size, and the window's application events (pause,
// resume, focus lost and gained). A backend writes its raw input into Input::Mutable() and then
// hands the frame to RunFrame, and its window events to SendAppEvent; it calls neither
// Engine::Frame nor Engine::ApplicationPause/Focus itself. With a recording running, RunFrame and
// SendAppEvent write what they pass on into the journal; the replay backend feeds a journal back
// through the same two calls, so a replay can itself be recorded.
//
// Together with the seed of the random streams, the scenario and the preferences files the run
// started from (all in the journal's first line), that is everything a run depends on: a replay
// ends in the same save document with the same characters in the same places.
//
// The file is JSON Lines, one object per line, written as the run goes (flushed every frame, so a
// crash leaves the frames up to it):
//   {"wardwalk_journal":1,"seed":5,"scenario":"queue","fps":60,"dpi":96,"prefs":"...","prefs_bak":null}
//   {"dt":0.016666668,"rt":0.016666668,"screen":[1280,720],...}     one line per frame
//   {"end":7200,"events":[]}                                        the run's close
// A frame line holds "dt" and "rt" and only the inputs that changed since the frame before
// ("mouse", "mouseDelta", "held"/"down"/"up" as button masks, "keys"/"keysDown" as key masks,
// "stick", "touchSupported", "touches", "screen"), plus the "events" sent before it.
//
// Reading checks everything and trusts nothing: a file that is no regular file, is larger than
// kMaxFileBytes, holds more than kMaxFrames frames, nests deeper than a journal does, has a line
// that does not parse or a member of the wrong type or range, gives an error naming the file and
// the line. A journal without its closing line (the recording was cut short) is read up to its
// last whole frame and says so in `complete`.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Input.h"

namespace engine {

enum class AppEvent : std::uint8_t { pause, resume, focusLost, focusGained };

// What a run started from.
struct JournalStart {
    std::uint64_t seed = 0;
    std::string scenario;  // empty: the plain game
    int fps = 60;
    float dpi = 96.0f;
    // The bytes of prefs.json and prefs.json.bak when the run started; nothing: no such file.
    std::optional<std::string> prefs;
    std::optional<std::string> prefsBackup;
};

// One frame as the game received it.
struct JournalFrame {
    float dt = 0.0f;
    double realDt = 0.0;
    int screenWidth = 1280;
    int screenHeight = 720;
    std::vector<AppEvent> events;  // sent before the frame, in order
    InputState input;
};

struct JournalContents {
    JournalStart start;
    std::vector<JournalFrame> frames;
    std::vector<AppEvent> closingEvents;  // sent after the last frame, before quitting
    bool complete = false;                // false: the closing line is missing
};

class Journal {
public:
    static constexpr std::uintmax_t kMaxFileBytes = 256ull << 20;
    static constexpr std::size_t kMaxFrames = 2'000'000;  // some 9 hours at 60 frames a second
    static constexpr std::size_t kMaxPrefsBytes = 64u << 20;

    // --- the one way from a backend into the game ---
    // Passes the event to every behaviour now (Engine::ApplicationPause / ApplicationFocus).
    static void SendAppEvent(AppEvent event);
    // Runs one engine frame with the input state as it stands in Input.
    static void RunFrame(float dt, double realDt);

    // --- recording ---
    // Reads the preferences files of `dataDir` as they are now, before the store is opened.
    static bool ReadStartingPrefs(const std::filesystem::path& dataDir, JournalStart* start, std::string* error);
    // Opens `file` and writes the first line. False, with a message naming the file, when it
    // cannot be written.
    static bool StartRecording(const std::filesystem::path& file, const JournalStart& start, std::string* error);
    static bool recording();
    // Writes the closing line (with the events sent since the last frame) and closes the file.
    // False, with a message naming the file, when any write of the recording failed.
    static bool StopRecording(std::string* error);

    // --- replaying ---
    static std::optional<JournalContents> Read(const std::filesystem::path& file, std::string* error);
    // Writes the journal's starting preferences files into `dataDir` (created if missing), so
    // that the store opens there as the recorded run's did.
    static bool WriteStartingPrefs(const JournalStart& start, const std::filesystem::path& dataDir, std::string* error);

    static const char* EventName(AppEvent event);
};

// Plays a journal back with no window and no sound device, through Journal::RunFrame and
// SendAppEvent: each frame sets the recorded drawable size and input, sends the recorded events
// and runs with the recorded times. After the last frame it sends the closing events and asks to
// quit. The same quit signals as headless stop it early.
std::unique_ptr<Backend> MakeReplayBackend(JournalContents journal);

}  // namespace engine
