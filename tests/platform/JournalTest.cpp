// The journal: what goes in comes back bit for bit, a replay feeds it to the game in the same
// order, and no file makes the reader do more than say what is wrong with it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "EngineFixture.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Journal.h"
#include "platform/Screen.h"
#include "platform/Time.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Writes down, each frame and each application event, what the game was given.
struct Witness : Behaviour {
    // Holds the input by value: Input::Mutable() refers to shared state that changes before the
    // next frame, so a reference would make every entry show the latest input.
    struct Seen {
        float dt;
        InputState input;
        int width, height;
    };
    std::vector<Seen> frames;
    std::vector<std::string> events;  // "pause", "focusLost", ... with the frame count they came at
    void Update() override {
        frames.push_back({Time::unscaledDeltaTime(), Input::Mutable(), Screen::width(), Screen::height()});
    }
    // The stamp is the number of updates already seen, so it places an event between two frames:
    // one sent after two updates and before the third is logged as "@2".
    void OnApplicationPause(bool paused) override {
        events.push_back(std::string(paused ? "pause@" : "resume@") + std::to_string(frames.size()));
    }
    void OnApplicationFocus(bool focused) override {
        events.push_back(std::string(focused ? "focusGained@" : "focusLost@") + std::to_string(frames.size()));
    }
};

// Compares floats exactly, with no tolerance, because the journal must return the same bits. The
// touch counts are compared first, which keeps the loop's index inside both lists.
bool SameInput(const InputState& a, const InputState& b) {
    if (a.mouse != b.mouse || a.mouseDelta != b.mouseDelta || a.held != b.held || a.down != b.down ||
        a.up != b.up || a.keys != b.keys || a.keysDown != b.keysDown || a.stick != b.stick ||
        a.touchSupported != b.touchSupported || a.touches.size() != b.touches.size())
        return false;
    for (size_t i = 0; i < a.touches.size(); ++i)
        if (a.touches[i].fingerId != b.touches[i].fingerId || a.touches[i].position != b.touches[i].position ||
            a.touches[i].deltaPosition != b.touches[i].deltaPosition || a.touches[i].phase != b.touches[i].phase)
            return false;
    return true;
}

class JournalTest : public testing_support::EngineTest {
protected:
    fs::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folder; the
        // removal below clears whatever an earlier process with the same id left behind.
        dir = fs::temp_directory_path() / ("wardwalk-journal-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Input::Reset();
    }
    void TearDown() override {
        std::string ignored;
        // Ends a recording that a failed assertion may have left running, before its folder is
        // removed. With nothing left to stop the outcome does not matter, so the error is dropped.
        Journal::StopRecording(&ignored);
        Input::Reset();
        // RecordSomeFrames shrinks the screen to 800 by 600, and that size would otherwise carry
        // over into later tests.
        Screen::SetSize(1280, 720);
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read as soon as the path is returned. An existing file of that name
        // is replaced.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // A valid first line without its line break; callers add the break themselves.
    static std::string Head() {
        return R"({"wardwalk_journal":1,"seed":1,"scenario":"","fps":60,"dpi":96,"prefs":null,"prefs_bak":null})";
    }

    // Frames with a bit of every kind of input, odd times, a resize and window events between them.
    void RecordSomeFrames(Witness* w) {
        auto& s = Input::Mutable();
        // Mostly values with no exact short decimal form, plus a very small one, so a writer that
        // rounds its numbers would be caught by the exact comparisons.
        const float dts[] = {1.0f / 60, 0.0173f, 1e-7f, 0.3333333f, 1.0f / 60, 0.02f};
        for (int i = 0; i < 6; ++i) {
            s.mouse = {100.25f + i, 200.0f / 3.0f};
            s.mouseDelta = {i == 2 ? 0.1f : 0.0f, 0.0f};
            // One whole press of the button: down in frame 1 only, held in frames 1 to 3, up in
            // frame 4 only.
            s.held[0] = i >= 1 && i <= 3;
            s.down[0] = i == 1;
            s.up[0] = i == 4;
            s.keys[static_cast<size_t>(Key::W)] = i >= 2;
            s.keysDown[static_cast<size_t>(Key::W)] = i == 2;
            s.keys[static_cast<size_t>(Key::F11)] = i == 5;
            s.stick = {i == 3 ? -0.70710677f : 0.0f, i == 3 ? 1.0f : 0.0f};
            s.touchSupported = i >= 4;
            // The input state outlives the iteration, so without this the touch added in frame 4
            // would still be there in frame 5.
            s.touches.clear();
            if (i == 4) s.touches.push_back({7, {10.5f, 20.5f}, {1.0f / 3, -2.0f}, TouchPhase::Moved});
            if (i == 3) Screen::SetSize(800, 600);
            // Two events ahead of the same frame: both are logged with "@2", so only their order
            // in the list tells them apart, and the replay must keep it.
            if (i == 2) Journal::SendAppEvent(AppEvent::focusLost);
            if (i == 2) Journal::SendAppEvent(AppEvent::focusGained);
            if (i == 4) Journal::SendAppEvent(AppEvent::pause);
            // The real time is twice the game time, so a journal that mixed up the two values
            // would not pass.
            Journal::RunFrame(dts[i], dts[i] * 2.0);
        }
        Journal::SendAppEvent(AppEvent::resume);  // after the last frame
        ASSERT_EQ(w->frames.size(), 6u);
    }
};

// Recorded and read back, every frame holds exactly the time, size and input the game saw; played
// back, the game sees them again, and the events come between the same frames.
TEST_F(JournalTest, WhatTheGameSawComesBackBitForBitAndReplaysInOrder) {
    auto* w = GameObject::Create("witness")->AddComponent<Witness>();
    const fs::path file = dir / "j.jsonl";
    JournalStart start;
    // The largest 64-bit value. Read through a double it would round up to 2 to the power 64, so
    // the seed has to be kept as an integer.
    start.seed = 18446744073709551615ull;
    start.scenario = "queue";
    start.fps = 30;
    start.dpi = 144.5f;
    // Holds a line break, quotes, a control byte and a backslash sequence. All must be escaped to
    // fit on the journal's single first line, and the sequence must come back as its six
    // characters, not as the letter it denotes.
    start.prefs = std::string("{\"format\":1,\n\"x\":\"\\u00e9\x01\"}");
    std::string error;
    ASSERT_TRUE(Journal::StartRecording(file, start, &error)) << error;
    EXPECT_TRUE(Journal::recording());
    RecordSomeFrames(w);
    ASSERT_TRUE(Journal::StopRecording(&error)) << error;
    EXPECT_FALSE(Journal::recording());
    // Copied out now because the world holding this witness is reset before the replay; the later
    // checks compare against these copies.
    const std::vector<Witness::Seen> recorded = w->frames;
    const std::vector<std::string> recordedEvents = w->events;

    auto j = Journal::Read(file, &error);
    ASSERT_TRUE(j) << error;
    EXPECT_TRUE(j->complete);
    EXPECT_EQ(j->start.seed, start.seed);
    EXPECT_EQ(j->start.scenario, "queue");
    EXPECT_EQ(j->start.fps, 30);
    EXPECT_EQ(j->start.dpi, 144.5f);
    EXPECT_EQ(j->start.prefs, start.prefs);
    // The backup was never set in start, and it has to come back as absent, not as an empty text.
    EXPECT_FALSE(j->start.prefsBackup);
    ASSERT_EQ(j->frames.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(j->frames[i].dt, recorded[i].dt);
        EXPECT_TRUE(SameInput(j->frames[i].input, recorded[i].input));
        EXPECT_EQ(j->frames[i].screenWidth, recorded[i].width);
        EXPECT_EQ(j->frames[i].screenHeight, recorded[i].height);
    }
    // Frame 2 has the tiny step. The expected value is computed just as RecordSomeFrames does it,
    // in double, so exact equality is fair.
    EXPECT_EQ(j->frames[2].realDt, static_cast<double>(1e-7f) * 2.0);
    // The resume came after the sixth frame, so there is no following frame to carry it and it is
    // kept apart from the frames.
    ASSERT_EQ(j->closingEvents.size(), 1u);
    EXPECT_EQ(j->closingEvents[0], AppEvent::resume);

    // Played back into a fresh world.
    Engine::ResetWorld();
    // Input and screen size go back to a neutral state, so that a match below can come only from
    // what the replay feeds in and not from leftovers of the recording.
    Input::Reset();
    Screen::SetSize(1280, 720);
    auto* again = GameObject::Create("witness")->AddComponent<Witness>();
    // The journal is moved into the replay, so j must not be read from here on.
    auto replay = MakeReplayBackend(std::move(*j));
    ASSERT_TRUE(replay->Init({}, &error));
    EXPECT_EQ(Screen::dpi(), 144.5f);
    // The limit of 100 keeps a replay that never reports its end from hanging the test.
    int ran = 0;
    while (ran < 100 && replay->RunFrame()) ++ran;
    // RunFrame returns false on the call that plays the last frame, so six frames give five
    // counted calls. The size check below confirms that the sixth did run and that the extra call
    // added none.
    EXPECT_EQ(ran, 5) << "the last frame runs, then the replay ends";
    EXPECT_FALSE(replay->RunFrame());
    ASSERT_EQ(again->frames.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again->frames[i].dt, recorded[i].dt);
        EXPECT_TRUE(SameInput(again->frames[i].input, recorded[i].input));
        EXPECT_EQ(again->frames[i].width, recorded[i].width);
    }
    EXPECT_EQ(again->events, recordedEvents);
    // The closing event is delivered too, after the sixth update.
    EXPECT_EQ(again->events.back(), "resume@6");
}

// A recording cut off by a crash is read up to its last whole frame, and says it is incomplete.
TEST_F(JournalTest, ACutShortRecordingReadsUpToItsLastWholeFrame) {
    // The smallest valid frame: the two times are required, and the other members may be left out.
    const std::string frame = R"({"dt":0.01,"rt":0.01})";
    const struct {
        const char* name;
        std::string text;
        size_t frames;
    } cases[] = {
        {"no closing line", Head() + "\n" + frame + "\n" + frame + "\n", 2},
        {"half a line", Head() + "\n" + frame + "\n" + R"({"dt":0.0)", 1},
        {"only the first line", Head() + "\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto j = Journal::Read(Write("cut.jsonl", c.text), &error);
        ASSERT_TRUE(j) << error;
        // Reading succeeds without a closing line; this flag is how a caller tells a cut recording
        // from a finished one.
        EXPECT_FALSE(j->complete);
        EXPECT_EQ(j->frames.size(), c.frames);
    }
}

// Every way a journal can be wrong gives an error naming the file and, where there is one, the
// line; none of them is a crash.
TEST_F(JournalTest, AMalformedJournalIsAnErrorNamingTheFileAndLine) {
    const std::string h = Head() + "\n";
    const std::string f = R"({"dt":0.01,"rt":0.01})";
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Short enough for a frame line: 2000 brackets reach the nesting check, whereas the 200000 of
    // deep would exceed the length limit that the last case tests. The first line may be longer,
    // so it takes deep.
    const std::string deepShort = std::string(1000, '[') + std::string(1000, ']');
    // The last field is only a fragment that the message must contain, so the wording around it
    // can change freely.
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "empty file"},
        {"not JSON", "hello\n", "line 1: not JSON"},
        {"an array", "[1,2]\n", "line 1: holds an array"},
        {"no journal", R"({"seed":1})" "\n", "not a journal"},
        {"future format", R"({"wardwalk_journal":2})" "\n", "journal format 2 is not known"},
        {"negative seed",
         R"({"wardwalk_journal":1,"seed":-1,"scenario":"","fps":60,"dpi":96,"prefs":null,"prefs_bak":null})" "\n",
         "\"seed\""},
        {"fps negative", R"({"wardwalk_journal":1,"seed":1,"scenario":"","fps":-1,"dpi":96,"prefs":null,"prefs_bak":null})" "\n",
         "\"fps\""},
        {"prefs a number",
         R"({"wardwalk_journal":1,"seed":1,"scenario":"","fps":60,"dpi":96,"prefs":3,"prefs_bak":null})" "\n",
         "\"prefs\""},
        {"deep header", "{\"a\":" + deep + "}\n", "line 1: nested deeper"},
        {"deep frame", h + "{\"dt\":0.01,\"rt\":0.01,\"mouse\":" + deepShort + "}\n", "line 2: nested deeper"},
        {"no dt", h + R"({"rt":0.01})" "\n", "line 2: \"dt\" is missing"},
        {"dt a string", h + R"({"dt":"0.01","rt":0.01})" "\n", "\"dt\": expected a finite number"},
        {"dt huge", h + R"({"dt":1e400,"rt":0.01})" "\n", "line 2"},
        {"dt negative", h + R"({"dt":-1,"rt":0.01})" "\n", "frame time out of range"},
        {"unknown member", h + R"({"dt":0.01,"rt":0.01,"jump":true})" "\n", "unknown member \"jump\""},
        {"mouse of three", h + R"({"dt":0.01,"rt":0.01,"mouse":[1,2,3]})" "\n", "\"mouse\": expected two numbers"},
        {"stick past its rim", h + R"({"dt":0.01,"rt":0.01,"stick":[2,0]})" "\n", "\"stick\": outside -1..1"},
        {"key mask too wide", h + R"({"dt":0.01,"rt":0.01,"keys":65536})" "\n", "\"keys\": expected a mask"},
        {"button mask negative", h + R"({"dt":0.01,"rt":0.01,"held":-1})" "\n", "\"held\""},
        {"unknown event", h + R"({"dt":0.01,"rt":0.01,"events":["explode"]})" "\n", "unknown event \"explode\""},
        {"bad touch", h + R"({"dt":0.01,"rt":0.01,"touches":[[1,2,3]]})" "\n", "\"touches\""},
        {"touch phase", h + R"({"dt":0.01,"rt":0.01,"touches":[[1,2,3,4,5,9]]})" "\n", "phase"},
        {"screen 0", h + R"({"dt":0.01,"rt":0.01,"screen":[0,720]})" "\n", "\"screen\""},
        {"closing count", h + f + "\n" + R"({"end":5,"events":[]})" "\n", "counts 5 frames, the journal holds 1"},
        {"after the close", h + R"({"end":0,"events":[]})" "\n" + f + "\n", "line 3: after the closing line"},
        {"long frame line", h + "{\"dt\":0.01,\"rt\":0.01,\"events\":[" + std::string(70000, ' ') + "]}\n", "longer than a journal line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const fs::path file = Write("bad.jsonl", c.text);
        EXPECT_FALSE(Journal::Read(file, &error));
        // The path is checked apart from the reason, since each message has to carry both.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // Only a regular file is read: not a folder, not a FIFO (which would block for ever).
    std::string error;
    EXPECT_FALSE(Journal::Read(dir, &error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Journal::Read(fifo, &error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    EXPECT_FALSE(Journal::Read(dir / "missing.jsonl", &error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

// The starting save goes into the journal byte for byte and comes out into the replay's folder;
// a folder where the save should be is an error, not something read.
TEST_F(JournalTest, TheStartingSaveTravelsWithTheJournal) {
    const fs::path from = dir / "from";
    fs::create_directories(from);
    // The backup is deliberately not JSON: the save travels as plain text, so even a damaged one
    // must arrive unchanged.
    const std::string prefs = "{\"format\":1,\"entries\":{}}\n", backup = "old \"backup\"\t\n";
    std::ofstream(from / "prefs.json", std::ios::binary) << prefs;
    std::ofstream(from / "prefs.json.bak", std::ios::binary) << backup;
    JournalStart start;
    std::string error;
    ASSERT_TRUE(Journal::ReadStartingPrefs(from, &start, &error)) << error;
    ASSERT_TRUE(Journal::StartRecording(dir / "j.jsonl", start, &error)) << error;
    ASSERT_TRUE(Journal::StopRecording(&error)) << error;
    auto j = Journal::Read(dir / "j.jsonl", &error);
    ASSERT_TRUE(j) << error;
    // Neither folder exists yet, so WriteStartingPrefs has to create the whole path.
    const fs::path to = dir / "to" / "data";
    ASSERT_TRUE(Journal::WriteStartingPrefs(j->start, to, &error)) << error;
    // Reads in binary up to the end of the stream, which the empty second iterator stands for, so
    // line breaks are compared as written.
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(read(to / "prefs.json"), prefs);
    EXPECT_EQ(read(to / "prefs.json.bak"), backup);

    // No save at all: nothing is written.
    JournalStart none;
    // A missing folder is a valid start, that of a player without a save, so the call succeeds and
    // leaves both texts unset.
    ASSERT_TRUE(Journal::ReadStartingPrefs(dir / "nothing", &none, &error));
    EXPECT_FALSE(none.prefs);
    EXPECT_FALSE(none.prefsBackup);

    // Creates prefs.json itself as a folder, so the name exists but cannot be read as a save.
    fs::create_directories(dir / "odd" / "prefs.json");
    EXPECT_FALSE(Journal::ReadStartingPrefs(dir / "odd", &none, &error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;

    // A journal that cannot be written is an error naming the file.
    EXPECT_FALSE(Journal::StartRecording(dir / "no" / "such" / "folder" / "j.jsonl", start, &error));
    EXPECT_NE(error.find("j.jsonl"), std::string::npos) << error;
    // A failed start must not leave the journal believing that it records.
    EXPECT_FALSE(Journal::recording());
}

}  // namespace
