// Wardwalk: the executable. Picks a backend (a window, or headless for tests, simulations and the
// automatic player), boots the start scene and runs the frame loop until the window closes, a
// signal arrives or the requested frames or seconds have run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "ads/AdsServices.h"
#include "avatars/StateDigest.h"
#include "game/GameScenes.h"
#include "game/AutoPlayer.h"
#include "game/DentistScenario.h"
#include "dentist/DentistSceneData.h"
#include "dentist/LevelManager.h"
#include "hospital/QueueScenario.h"
#include "minigames/DentistGameManager.h"
#include "hospital_ui/Panel_Settings.h"
#include "platform/Backend.h"
#include "platform/Counters.h"
#include "platform/Engine.h"
#include "platform/Journal.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/RunReport.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Time.h"

#if defined(WARDWALK_HAVE_SDL) && __has_include("platform/backends/sdl/SdlBackend.h")
#include "platform/backends/sdl/SdlBackend.h"
// Set only when SDL is configured and its backend header is present. main tests it before calling
// MakeSdlBackend, so a build without it falls through to the headless backend even when --headless
// was not given.
#define WARDWALK_WINDOW 1
#endif

namespace {

// Taken during static initialisation, so boot_ms also covers option parsing and asset loading, not
// just the frame loop. The steady clock keeps a change of the system time out of the figure.
const auto kProcessStart = std::chrono::steady_clock::now();

double MillisSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
}

// The optional fields tell "not given" from a given value: with neither seconds nor frames the
// loop has no limit of its own, and without a seed main draws one from the clock. PrepareReplay
// overwrites seed, scenario, fps and headless with the journal's, so read them only after it has
// run.
struct Options {
    bool headless = false;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::optional<std::uint64_t> seed;
    int fps = 60;
    std::string dataDir;
    std::string report;
    std::string screenshot;
    std::string scenario;
    std::optional<int> complaint;
    bool autoplay = false;
    std::string record;
    std::string replay;
    bool noAnalytics = false;
    bool verbose = false;
    std::string window;  // "WxH", the window's size in pixels at start
};

// "1920x1080" -> {1920, 1080}; nothing for anything else or a size no screen has.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The fourth conversion is there to catch trailing text, so exactly 3 is the only good count:
    // "1920x1080" gives 3, "1920x1080p" gives 4 and "1920" gives 1.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
    // Both ends are allowed: 320x240 and 7680x4320 pass. Zero and negative numbers, which %d
    // accepts, are turned away here.
    if (w < 320 || h < 240 || w > 7680 || h > 4320) return std::nullopt;
    return std::make_pair(w, h);
}

// The folder a replay plays in when no --data-dir is given: made fresh, removed at exit, so a
// replay never touches the player's own save.
struct ScratchDir {
    // Stays empty until Make succeeds, which is how the destructor knows whether there is a folder
    // to remove.
    std::filesystem::path path;
    bool Make(std::string* error) {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer; after success
        // templ holds the real folder name.
        std::string templ = (std::filesystem::temp_directory_path() / "wardwalk-replay-XXXXXX").string();
        if (!::mkdtemp(templ.data())) {
            *error = "cannot make a folder for the replay in " + std::filesystem::temp_directory_path().string();
            return false;
        }
        path = templ;
        return true;
    }
    ~ScratchDir() {
        // The error_code overload reports file system errors instead of throwing, since an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// Reads the journal of --replay and sets the run up as the recorded one was: its seed, scenario
// and frame rate, headless, in a data folder that holds the save the recorded run started from.
// 0, or the exit status after the error is printed.
int PrepareReplay(Options& o, std::optional<engine::JournalContents>* journal, ScratchDir* scratch) {
    std::string error;
    *journal = engine::Journal::Read(o.replay, &error);
    if (!*journal) {
        std::cerr << "wardwalk: " << error << "\n";
        return 1;
    }
    const engine::JournalStart& start = (*journal)->start;
    // main checks the scenario of the command line before it calls this function, so a name that
    // comes from the journal needs its own check here.
    if (!start.scenario.empty() && start.scenario != "default" && start.scenario != "queue" &&
        start.scenario != "ads" && start.scenario != "dentist") {
        std::cerr << "wardwalk: journal " << o.replay << ": unknown scenario '" << start.scenario << "'\n";
        return 1;
    }
    // A journal without its proper end is still usable: this only warns, and the frames that were
    // read are replayed.
    if (!(*journal)->complete)
        std::cerr << "wardwalk: journal " << o.replay << " was cut short; replaying its " << (*journal)->frames.size()
                  << " frames\n";
    o.seed = start.seed;
    o.scenario = start.scenario;
    // This sets the value without touching the option's count, so in a replay main still sees
    // --fps as not given: fpsGiven is false and the test that refuses --fps 0 does not apply.
    o.fps = start.fps;
    o.headless = true;
    if (o.dataDir.empty()) {
        if (!scratch->Make(&error)) {
            std::cerr << "wardwalk: " << error << "\n";
            return 1;
        }
        o.dataDir = scratch->path.string();
    } else {
        std::error_code ec;
        const std::filesystem::path d(o.dataDir);
        // The backup counts as a save too. The replay has to start from the journal's preferences
        // alone, and a folder with a save of its own is refused rather than overwritten.
        if (std::filesystem::exists(d / "prefs.json", ec) || std::filesystem::exists(d / "prefs.json.bak", ec)) {
            std::cerr << "wardwalk: --replay starts from the journal's save; " << o.dataDir
                      << " holds a save already (give an empty folder)\n";
            // Status 2 stands for a mistake in how the program was called, status 1 for something
            // that failed while carrying it out; main keeps to the same split.
            return 2;
        }
    }
    // Has to happen before main calls PlayerPrefs::Open on this folder, so that the replay opens
    // the recorded save.
    if (!engine::Journal::WriteStartingPrefs(start, o.dataDir, &error)) {
        std::cerr << "wardwalk: " << error << "\n";
        return 1;
    }
    return 0;
}

// --verbose, else WARDWALK_LOG, else info: a player sees warnings, errors and the start-up lines.
void ChooseConsoleLevel(bool verbose) {
    engine::LogLevel level = engine::LogLevel::info;
    const char* env = std::getenv("WARDWALK_LOG");
    // An empty WARDWALK_LOG counts as unset. An unknown name leaves the level at info and is
    // warned about, even if --verbose then decides the level.
    if (env && *env) {
        if (auto named = engine::Log::LevelFromName(env)) level = *named;
        else engine::Log::Warning(std::string("WARDWALK_LOG: unknown level \"") + env +
                                  "\" (known: debug, info, warning, error); showing info and above");
    }
    if (verbose) level = engine::LogLevel::debug;
    engine::Log::SetMinimumConsoleLevel(level);
}

// wallSeconds: the wall time the frame loop took, from the first frame to the last.
bool WriteReport(const std::string& path, long frames, double bootMs, double wallSeconds) {
    // The ordered variant keeps keys in the order they are inserted, so the report's layout
    // follows the statements below.
    nlohmann::ordered_json r;
    r["frames"] = frames;
    r["game_seconds"] = engine::Time::timeAsDouble();
    r["wall_seconds"] = wallSeconds;
    // A run that took no measurable time reports 0 instead of dividing by zero; 600 frames in 10
    // seconds give 60.
    r["frames_per_second"] = wallSeconds > 0 ? frames / wallSeconds : 0.0;
    r["active_scene"] = engine::SceneManager::GetActiveScene().name();
    // Stays at -1 when the run ended before the game scene was seen active after a frame.
    r["boot_ms"] = bootMs;
    r["seed"] = engine::Random::seed();
    r["state_digest"] = StateDigest();
    // A trip to the dentist game still under way counts towards the longest stay.
    DentistGameManager::CountStay(engine::Time::timeAsDouble());
    nlohmann::ordered_json counters = nlohmann::ordered_json::object();
    for (const auto& [name, value] : engine::Counters::All()) counters[name] = value;
    r["counters"] = counters;
    if (DentistScenario::enabled()) {
        // With the dentist scenario on, the key is present even without a result, as null; in
        // other runs it is left out.
        if (auto result = DentistScenario::result()) r["dentist_result"] = *result;
        else r["dentist_result"] = nullptr;
    }
    if (AutoPlayer::enabled()) {
        nlohmann::ordered_json timeline = nlohmann::ordered_json::array();
        // Each inner pair starts with a string, so the JSON library builds an object with the keys
        // time and name, not an array of arrays.
        for (const auto& p : AutoPlayer::timeline()) timeline.push_back({{"time", p.time}, {"name", p.name}});
        r["timeline"] = timeline;
    }
    engine::RunReport::Fill(r, engine::Time::timeAsDouble());
    std::ofstream out(path, std::ios::trunc);
    if (!out) return false;
    out << r.dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace

// The order of the set-up matters: the replay fills in the options, then the random source is
// seeded, the save is opened, assets and content are loaded, and only then is a backend made and
// the first scene loaded. Everything declared here is destroyed in reverse order on return.
int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Wardwalk: run a small hospital."};
    app.add_flag("--headless", o.headless, "No window and no audio device; fixed frame time");
    auto* secondsOpt = app.add_option("--seconds", o.seconds, "Run this many seconds of game time, then quit")
                           ->check(CLI::PositiveNumber);
    auto* framesOpt = app.add_option("--frames", o.frames, "Run this many frames, then quit")->check(CLI::PositiveNumber);
    // The two limits refuse each other, so at most one of the loop's two stop tests can be active.
    secondsOpt->excludes(framesOpt);
    app.add_option("--seed", o.seed, "Seed of the random source");
    // The range lets 0 through because it is valid for a window; the headless case is refused
    // further down, once the backend is known.
    auto* fpsOpt = app.add_option("--fps", o.fps,
                                  "Frames per second (headless: game time per frame is 1/fps; "
                                  "in a window it wins over the game's own rate, 0: no pacing)")
                       ->check(CLI::Range(0, 1000));
    app.add_option("--data-dir", o.dataDir, "Folder of the saved game (prefs.json)");
    app.add_option("--report", o.report, "Write a JSON report to this file at exit");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (with a window)");
    app.add_option("--scenario", o.scenario, "Run a scenario instead of the plain game");
    auto* complaintOpt = app.add_option("--complaint", o.complaint, "With --scenario dentist: the complaint to treat");
    app.add_flag("--autoplay", o.autoplay, "Let the automatic player play");
    auto* recordOpt = app.add_option("--record", o.record, "Write a journal of the run (seed, frame times, input) to this file");
    auto* replayOpt = app.add_option("--replay", o.replay, "Play a journal back headless, then quit");
    // A replay takes its seed, scenario, frame rate and length from the journal.
    for (const char* other : {"--seed", "--scenario", "--fps", "--seconds", "--frames", "--screenshot", "--autoplay"})
        replayOpt->excludes(app.get_option(other));
    replayOpt->excludes(recordOpt);
    // The automatic player steers without input, so a journal of its run would replay to another game.
    recordOpt->excludes(app.get_option("--autoplay"));
    app.add_flag("--no-analytics", o.noAnalytics, "Write no analytics (analytics.jsonl) in this run");
    app.add_option("--window", o.window, "Size of the window at start, WIDTHxHEIGHT (default 1280x720)")
        ->check([](const std::string& v) { return ParseWindowSize(v) ? std::string() : "give WIDTHxHEIGHT, from 320x240 to 7680x4320"; })
        ->excludes(app.get_option("--headless"))
        ->excludes(replayOpt);
    app.add_flag("--verbose", o.verbose, "Show the debug lines of the log too (as WARDWALK_LOG=debug does)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it must be caught first; otherwise --help would
        // be reported as an error with status 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string msg = e.what();
        std::cerr << "wardwalk: " << msg << " (see --help)\n";
        return 2;
    }

    ChooseConsoleLevel(o.verbose);
    if (!o.scenario.empty() && o.scenario != "default" && o.scenario != "queue" && o.scenario != "ads" &&
        o.scenario != "dentist") {
        std::cerr << "wardwalk: unknown scenario '" << o.scenario << "' (known: default, queue, ads, dentist)\n";
        return 2;
    }
    if (complaintOpt->count() > 0 && o.scenario != "dentist") {
        std::cerr << "wardwalk: --complaint goes with --scenario dentist\n";
        return 2;
    }
    std::string error;
    std::optional<engine::JournalContents> journal;
    // Declared before the backend and the world teardown, so it is destroyed after them and the
    // replay's folder outlasts both.
    ScratchDir scratch;
    if (!o.replay.empty())
        if (const int status = PrepareReplay(o, &journal, &scratch); status != 0) return status;
    // A replay has put the journal's seed into o.seed by now, so the clock is used only when
    // neither the command line nor a journal gave one. The ads services receive the same value
    // later.
    const std::uint64_t seed = o.seed.value_or(static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    engine::Random::InitState(seed);

    const std::filesystem::path dataDir = o.dataDir.empty() ? engine::PlayerPrefs::DefaultDataDir()
                                                            : std::filesystem::path(o.dataDir);
    engine::JournalStart journalStart;
    if (!o.record.empty()) {
        // Relies on InitState having run just above.
        journalStart.seed = engine::Random::seed();
        journalStart.scenario = o.scenario;
        journalStart.fps = o.fps;
        // Read before PlayerPrefs::Open, so the journal gets the save as this run found it.
        if (!engine::Journal::ReadStartingPrefs(dataDir, &journalStart, &error)) {
            std::cerr << "wardwalk: cannot record: " << error << "\n";
            return 1;
        }
    }
    engine::PlayerPrefs::Open(dataDir);

    if (!wardwalk::LoadGameAssets(&error)) {
        std::cerr << "wardwalk: " << error << "\n";
        return 1;
    }
    QueueScenario::set_enabled(o.scenario == "queue");
    DentistScenario::set_enabled(o.scenario == "dentist");
    if (o.complaint) {
        const auto& built = DentistGame::DentistSceneData::GetInstance()->builtItems;
        // Only built complaints are accepted. The treatment table serves the message alone: a
        // number listed there but not built "cannot be treated yet", any other "is not a
        // complaint".
        if (std::find(built.begin(), built.end(), *o.complaint) == built.end()) {
            std::string known;
            for (int c : built) known += (known.empty() ? "" : ", ") + std::to_string(c);
            const auto& table = DentistGame::DentistSceneData::TreatmentTable();
            const bool isComplaint = std::find(table.begin(), table.end(), *o.complaint) != table.end();
            std::cerr << "wardwalk: complaint " << *o.complaint << (isComplaint ? " cannot be treated yet" : " is not a complaint")
                      << " (known: " << known << ")\n";
            return 2;
        }
        DentistGame::LevelManager::set_forcedComplaint(*o.complaint);
    }
    AutoPlayer::set_enabled(o.autoplay);
    wardwalk::RegisterGameContent();

    std::unique_ptr<engine::Backend> backend;
#ifdef WARDWALK_WINDOW
    if (!o.headless) backend = engine::MakeSdlBackend();
#endif
    // PrepareReplay has set headless, so no window backend was made before this. The contents are
    // moved out, so journal must not be read after this line.
    if (journal) backend = engine::MakeReplayBackend(std::move(*journal));
    if (!backend) backend = engine::MakeHeadlessBackend();
    // Asks the backend rather than o.headless, because a build without a window is headless
    // whatever the options say.
    if (backend->headless() && !o.screenshot.empty()) {
        std::cerr << "wardwalk: --screenshot needs a window; it cannot be used headless\n";
        return 2;
    }
    if (backend->headless() && fpsOpt->count() > 0 && o.fps == 0) {
        std::cerr << "wardwalk: --fps 0 only turns off a window's pacing; headless, a frame is 1/fps of game "
                     "time, so give 1 or more\n";
        return 2;
    }
    engine::BackendOptions bo;
    bo.fps = o.fps;
    // Lets the backend tell a requested 60 from the default 60, as only a requested rate wins over
    // the game's own.
    bo.fpsGiven = fpsOpt->count() > 0;
    bo.screenshotPath = o.screenshot;
    // An empty string, when --window was not given, does not parse, so width and height keep the
    // defaults of BackendOptions.
    if (auto size = ParseWindowSize(o.window)) std::tie(bo.width, bo.height) = *size;
    if (!backend->Init(bo, &error)) {
        std::cerr << "wardwalk: " << error << "\n";
        return 1;
    }
    engine::InstallQuitSignals();
    Panel_Settings::ApplyStoredWindowMode();  // the player's full-screen choice
    engine::Log::Info("Data folder: " + dataDir.string());
    if (!o.record.empty()) {
        // The other fields were filled before the save was opened; this one waits for the
        // backend's Init, and recording starts only once the record is whole.
        journalStart.dpi = engine::Screen::dpi();
        if (!engine::Journal::StartRecording(o.record, journalStart, &error)) {
            std::cerr << "wardwalk: " << error << "\n";
            backend->Shutdown();
            return 1;
        }
    }
    // On every way out, after the report and the screenshot: the world and its running routines
    // are freed (a quit in the first frames would otherwise leave the loader's routine behind).
    struct WorldTeardown {
        // Being declared after backend and scratch, teardown is destroyed before them, so the
        // world is freed while both still exist.
        ~WorldTeardown() { engine::Engine::ResetWorld(); }
    } teardown;

    // The ads manager lives for the whole run, from before the first scene.
    if (!InstallAdsServices({dataDir, !o.noAnalytics, seed, o.scenario == "ads"}, &error)) {
        std::cerr << "wardwalk: " << error << "\n";
        return 1;
    }
    engine::SceneManager::LoadScene(wardwalk::kStartScene);

    long frames = 0;
    double bootMs = -1;
    const auto loopStart = std::chrono::steady_clock::now();
    // -1 means no limit; the option accepts only positive numbers, so a given limit cannot be
    // mistaken for it.
    const double limitSeconds = o.seconds.value_or(-1);
    for (;;) {
        // Tested before a frame runs: with --frames 3 the loop runs at counts 0, 1 and 2 and
        // leaves at 3.
        if (o.frames && frames >= *o.frames) break;
        // The small tolerance absorbs rounding: if sixty steps of 1/60 end a hair below 1,
        // --seconds 1 still stops there instead of running a 61st frame.
        if (limitSeconds > 0 && engine::Time::timeAsDouble() >= limitSeconds - 1e-9) break;
        // False ends the run, but the frame is still counted. Step is skipped for it, and Finish
        // takes the final time after the loop.
        if (!backend->RunFrame()) {
            ++frames;
            break;
        }
        ++frames;
        engine::RunReport::Step(engine::Time::timeAsDouble());
        if (bootMs < 0 && engine::SceneManager::GetActiveScene().name() == wardwalk::kGameScene) bootMs = MillisSinceStart();
    }

    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
    engine::RunReport::Finish(engine::Time::timeAsDouble());
    // What the automatic player leaves standing, counted while the hospital is still there.
    if (AutoPlayer::enabled()) AutoPlayer::PublishCounters();
    // Quitting: the quit hooks flush the preferences store.
    engine::Engine::ApplicationQuit();
    // The result is kept and reported last, so a failed screenshot does not prevent the journal
    // from being closed or the report from being written.
    const bool outputsWritten = backend->Shutdown();
    if (!engine::Journal::StopRecording(&error)) {
        std::cerr << "wardwalk: " << error << "\n";
        return 1;
    }
    // Runs while the world still stands, since the report reads the active scene and the state
    // digest; teardown frees it only when main returns.
    if (!o.report.empty() && !WriteReport(o.report, frames, bootMs, wallSeconds)) {
        std::cerr << "wardwalk: cannot write the report to " << o.report << "\n";
        return 1;
    }
    if (!outputsWritten) {
        std::cerr << "wardwalk: could not write the screenshot to " << o.screenshot << "\n";
        return 1;
    }
    return 0;
}
