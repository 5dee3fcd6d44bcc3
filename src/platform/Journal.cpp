/*
 * Records a run as text, one JSON object per line, and reads it back as frames. A header holds the
 * starting values, then comes a line per frame and a closing line with the frame count. A single
 * recorder keeps the open file and the input last written, because a frame line names just the
 * input that changed; reading rebuilds the full state by carrying it from line to line. App events
 * wait in the recorder for the next frame line or the closing line. StartRecording comes first,
 * then SendAppEvent and RunFrame as the run goes on, then StopRecording.
 */
#include "platform/Journal.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/Engine.h"
#include "platform/FileRead.h"
#include "platform/Json.h"
#include "platform/Screen.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using json::Value;

// Goes into the header and must match exactly on reading, so a journal with another number is
// refused. Raise it when the meaning of a line's members changes.
constexpr int kFormat = 1;
constexpr std::size_t kMaxFrameLine = 64u << 10;  // a frame with every finger down is some 1 KiB
// Caps on what a line being read may hold, checked before the first element is stored.
constexpr std::size_t kMaxTouches = 32;
constexpr std::size_t kMaxEvents = 256;
constexpr int kMaxDepth = 4;  // a frame line nests three deep (touches)
// Largest width or height accepted on reading, 32768 pixels.
constexpr int kMaxScreen = 1 << 15;

// The events the reader can recognise. A new AppEvent needs an entry here as well as a name in
// EventName, or journals holding it are refused.
constexpr AppEvent kEvents[] = {AppEvent::pause, AppEvent::resume, AppEvent::focusLost, AppEvent::focusGained};

// ---- writing ----

void AppendNumber(std::string& out, double v) {
    // Room enough: the shortest form of a double takes at most 24 characters, as in
    // -2.2250738585072014e-308. The result has no terminating zero, so the end comes from r.ptr.
    char buf[32];
    // The shortest text that reads back as exactly this double; a float widened to double reads
    // back as exactly that float.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Unlike stream output, to_chars ignores the locale, so no digit grouping can slip into the JSON.
// The longest value has 20 characters with its sign.
void AppendInt(std::string& out, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Starts with a comma, so it can only follow another member. In a frame line "dt" and "rt" always
// come first, which lets the optional members be appended in this way.
void AppendVec(std::string& out, const char* name, glm::vec2 v) {
    out += ",\"";
    out += name;
    out += "\":[";
    AppendNumber(out, v.x);
    out += ',';
    AppendNumber(out, v.y);
    out += ']';
}

// Packs the flags into a number with element i at bit i: {true, false, true} gives 1 + 4 = 5. For
// keys, bit i is the i-th entry of Key, so the order of that enum is part of the file format; with
// W and Space down the mask is 1 + 256 = 257. Inserting a key in the middle would change what
// older journals mean.
template <std::size_t N>
unsigned BitMask(const std::array<bool, N>& bits) {
    unsigned m = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (bits[i]) m |= 1u << i;
    return m;
}

// The reverse of BitMask: 5 gives {true, false, true}. Bits from N up are dropped here, which is
// why LineReader::Mask refuses them beforehand.
template <std::size_t N>
void FromBitMask(unsigned m, std::array<bool, N>& bits) {
    for (std::size_t i = 0; i < N; ++i) bits[i] = (m >> i) & 1u;
}

void AppendMask(std::string& out, const char* name, unsigned m) {
    out += ",\"";
    out += name;
    out += "\":";
    AppendInt(out, m);
}

// Writes no leading comma, so the caller places it. An empty list still gives "events":[], as in
// the closing line of a run with nothing pending.
void AppendEvents(std::string& out, const std::vector<AppEvent>& events) {
    out += "\"events\":[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i) out += ',';
        out += '"';
        out += Journal::EventName(events[i]);
        out += '"';
    }
    out += ']';
}

// Compares the order of the touches too: the same fingers in another order count as a change,
// because the game reaches them by index.
bool SameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].fingerId != b[i].fingerId || a[i].position != b[i].position ||
            a[i].deltaPosition != b[i].deltaPosition || a[i].phase != b[i].phase)
            return false;
    return true;
}

// The recording in progress. `last`, `lastWidth` and `lastHeight` mirror what a reader will have
// rebuilt after the lines written so far, so they must change together with what is written.
struct Recorder {
    bool on = false;
    // Once set, it stays set until the next StartRecording. Frames go on running after a failed
    // write, and StopRecording reports it.
    bool failed = false;
    fs::path path;
    std::ofstream out;
    // Kept between frames so that its buffer can be used again.
    std::string line;
    InputState last;
    int lastWidth = 0, lastHeight = 0;
    // Events sent since the last frame line, in the order they were sent.
    std::vector<AppEvent> pending;
    // Counts the frame lines; the closing line states it, so the reader can tell when lines are
    // missing.
    std::size_t frames = 0;

    void Write() {
        line += '\n';
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        // Every frame reaches the file, so that a run that crashes can be played up to the crash.
        out.flush();
        if (!out) failed = true;
    }

    // Builds the line from the difference between the current input and `last`. "dt" and "rt" are
    // in every line, everything else just when it changed.
    void Frame(float dt, double realDt) {
        const InputState& s = Input::Mutable();
        line.clear();
        line += "{\"dt\":";
        AppendNumber(line, dt);
        line += ",\"rt\":";
        AppendNumber(line, realDt);
        // The sizes start at 0 with a recording, so the first frame names its screen whatever the
        // reader's own starting size is.
        if (Screen::width() != lastWidth || Screen::height() != lastHeight) {
            lastWidth = Screen::width();
            lastHeight = Screen::height();
            line += ",\"screen\":[";
            AppendInt(line, lastWidth);
            line += ',';
            AppendInt(line, lastHeight);
            line += ']';
        }
        // Events on a frame line were sent before that frame ran, so playback has to send them
        // first.
        if (!pending.empty()) {
            line += ',';
            AppendEvents(line, pending);
            pending.clear();
        }
        // A change back to zero is a change as well. If the mouse jumps from (0,0) to (5,5) and
        // then rests, the first line has "mouse":[5,5] and "mouseDelta":[5,5], the second just
        // "mouseDelta":[0,0], the third neither.
        if (s.mouse != last.mouse) AppendVec(line, "mouse", s.mouse);
        if (s.mouseDelta != last.mouseDelta) AppendVec(line, "mouseDelta", s.mouseDelta);
        if (s.held != last.held) AppendMask(line, "held", BitMask(s.held));
        if (s.down != last.down) AppendMask(line, "down", BitMask(s.down));
        if (s.up != last.up) AppendMask(line, "up", BitMask(s.up));
        if (s.keys != last.keys) AppendMask(line, "keys", BitMask(s.keys));
        if (s.keysDown != last.keysDown) AppendMask(line, "keysDown", BitMask(s.keysDown));
        if (s.stick != last.stick) AppendVec(line, "stick", s.stick);
        if (s.touchSupported != last.touchSupported)
            line += s.touchSupported ? ",\"touchSupported\":true" : ",\"touchSupported\":false";
        // The list is written whole, not finger by finger. When the last finger is gone it is
        // written as [], which makes the reader clear the touches it carried over.
        if (!SameTouches(s.touches, last.touches)) {
            line += ",\"touches\":[";
            for (std::size_t i = 0; i < s.touches.size(); ++i) {
                const Touch& t = s.touches[i];
                if (i) line += ',';
                line += '[';
                AppendInt(line, t.fingerId);
                for (float v : {t.position.x, t.position.y, t.deltaPosition.x, t.deltaPosition.y}) {
                    line += ',';
                    AppendNumber(line, v);
                }
                line += ',';
                // Stored by number, so the order of TouchPhase is part of the format: Began is 0,
                // Canceled is 4.
                AppendInt(line, static_cast<int>(t.phase));
                line += ']';
            }
            line += ']';
        }
        line += '}';
        last = s;
        ++frames;
        Write();
    }
};

// Created on first use and kept until the program ends; the Journal functions share it.
Recorder& Rec() {
    static Recorder r;
    return r;
}

// ---- reading ----

// How deep a text's arrays and objects nest, counted before the text is parsed, so that no
// document deeper than a journal's ever gets built.
int NestingDepth(std::string_view text) {
    // Brackets are counted without matching their kinds, which is left to the parser.
    // {"touches":[[0,5,5,0,0,1]]} goes 1, 2, 3 and gives 3.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

// Checks and converts one line at a time. Its methods return false or nullopt on bad input, with
// the reason in `error`; the optional members return true when absent and leave the target as it
// was, which is what lets a frame inherit the values before it.
struct LineReader {
    std::string file;
    std::size_t lineNo = 0;
    std::string error;

    // Keeps the first reason, the one closest to the fault, and returns false so that a check can
    // end with `return Fail(...)`.
    bool Fail(const std::string& what) {
        if (error.empty()) error = file + ": line " + std::to_string(lineNo) + ": " + what;
        return false;
    }

    // Length and depth are checked on the raw text first, so an oversized line is turned away
    // before the parser allocates anything for it.
    std::optional<Value> Parse(std::string_view text, std::size_t maxBytes) {
        if (text.size() > maxBytes) {
            Fail("longer than a journal line can be (" + std::to_string(maxBytes) + " bytes)");
            return std::nullopt;
        }
        if (NestingDepth(text) > kMaxDepth) {
            Fail("nested deeper than a journal line can be");
            return std::nullopt;
        }
        std::string why;
        auto v = json::Parse(text, &why);
        if (!v) {
            Fail("not JSON (" + why + ")");
            return std::nullopt;
        }
        if (!v->is_object()) {
            Fail(std::string("holds ") + std::string(json::TypeName(*v)) + ", not an object");
            return std::nullopt;
        }
        return v;
    }

    bool Number(const Value& o, const char* key, double& out, bool required) {
        const Value* v = json::Find(o, key);
        if (!v) return required ? Fail(std::string("\"") + key + "\" is missing") : true;
        if (!v->is_number() || !std::isfinite(v->get<double>()))
            return Fail(std::string("\"") + key + "\": expected a finite number (found " +
                        std::string(json::TypeName(*v)) + ")");
        out = v->get<double>();
        return true;
    }

    // The bound of 1e30 lies well inside the range of float, so the narrowing below cannot
    // overflow. `what` is just the name used in the message.
    bool Float(const Value& v, const std::string& what, float& out) {
        if (!v.is_number()) return Fail(what + ": expected a number (found " + std::string(json::TypeName(v)) + ")");
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e30) return Fail(what + ": out of range");
        out = static_cast<float>(d);
        return true;
    }

    bool Vec(const Value& o, const char* key, glm::vec2& out) {
        const Value* v = json::Find(o, key);
        if (!v) return true;
        if (!v->is_array() || v->size() != 2)
            return Fail(std::string("\"") + key + "\": expected two numbers");
        return Float((*v)[0], key, out.x) && Float((*v)[1], key, out.y);
    }

    // Accepts 0 up to 2^bits - 1: for the three mouse buttons, 0 to 7. The sign is tested before
    // the cast, since a negative number would turn into a huge unsigned one.
    bool Mask(const Value& o, const char* key, unsigned bits, unsigned& out) {
        const Value* v = json::Find(o, key);
        if (!v) return true;
        const auto m = json::AsInt(*v);
        if (!m || *m < 0 || static_cast<unsigned>(*m) >= (1u << bits))
            return Fail(std::string("\"") + key + "\": expected a mask of " + std::to_string(bits) + " bits");
        out = static_cast<unsigned>(*m);
        return true;
    }

    bool Events(const Value& o, std::vector<AppEvent>& out) {
        // Events belong to one line and are not inherited, so a line without them leaves the list
        // empty.
        out.clear();
        const Value* v = json::Find(o, "events");
        if (!v) return true;
        if (!v->is_array()) return Fail("\"events\": expected an array");
        if (v->size() > kMaxEvents) return Fail("\"events\": more than " + std::to_string(kMaxEvents));
        for (const Value& e : *v) {
            const auto name = json::AsString(e);
            bool known = false;
            for (AppEvent k : kEvents)
                if (name && *name == Journal::EventName(k)) {
                    out.push_back(k);
                    known = true;
                }
            if (!known) return Fail("\"events\": unknown event " + (name ? "\"" + *name + "\"" : json::Dump(e)));
        }
        return true;
    }

    // Expects `f` to hold the state after the frame before and overwrites just the members the
    // line names. On failure `f` may be partly changed, so the caller must drop it.
    bool Frame(const Value& o, JournalFrame& f) {
        static constexpr std::string_view kKnown[] = {"dt",   "rt",   "screen", "events",   "mouse",    "mouseDelta",
                                                      "held", "down", "up",     "keys",     "keysDown", "stick",
                                                      "touchSupported",         "touches"};
        // An unknown member is an error rather than ignored, so a member added to Recorder::Frame
        // must be listed in kKnown too.
        for (const auto& [key, value] : o.items()) {
            bool known = false;
            for (std::string_view k : kKnown) known = known || key == k;
            if (!known) return Fail("unknown member \"" + key + "\"");
        }
        double dt = 0, rt = 0;
        if (!Number(o, "dt", dt, true) || !Number(o, "rt", rt, true)) return false;
        if (dt < 0 || dt > 3600 || rt < 0 || rt > 3600) return Fail("frame time out of range");
        // The recorder widened a float to write it, so narrowing gives back the same value. The
        // real time was a double all along and stays one.
        f.dt = static_cast<float>(dt);
        f.realDt = rt;
        if (const Value* s = json::Find(o, "screen")) {
            // The shape is tested before indexing; anything but a pair leaves both values empty
            // and fails the check below.
            const auto w = s->is_array() && s->size() == 2 ? json::AsInt((*s)[0]) : std::nullopt;
            const auto h = s->is_array() && s->size() == 2 ? json::AsInt((*s)[1]) : std::nullopt;
            if (!w || !h || *w < 1 || *h < 1 || *w > kMaxScreen || *h > kMaxScreen)
                return Fail("\"screen\": expected a width and a height in pixels");
            f.screenWidth = *w;
            f.screenHeight = *h;
        }
        if (!Events(o, f.events)) return false;
        InputState& s = f.input;
        if (!Vec(o, "mouse", s.mouse) || !Vec(o, "mouseDelta", s.mouseDelta) || !Vec(o, "stick", s.stick)) return false;
        if (std::fabs(s.stick.x) > 1.0f || std::fabs(s.stick.y) > 1.0f) return Fail("\"stick\": outside -1..1");
        // The masks start from the inherited flags, so a mask missing from the line goes back into
        // the arrays unchanged.
        unsigned held = BitMask(s.held), down = BitMask(s.down), up = BitMask(s.up);
        unsigned keys = BitMask(s.keys), keysDown = BitMask(s.keysDown);
        constexpr unsigned kKeys = static_cast<unsigned>(Key::Count);
        if (!Mask(o, "held", 3, held) || !Mask(o, "down", 3, down) || !Mask(o, "up", 3, up) ||
            !Mask(o, "keys", kKeys, keys) || !Mask(o, "keysDown", kKeys, keysDown))
            return false;
        FromBitMask(held, s.held);
        FromBitMask(down, s.down);
        FromBitMask(up, s.up);
        FromBitMask(keys, s.keys);
        FromBitMask(keysDown, s.keysDown);
        if (const Value* t = json::Find(o, "touchSupported")) {
            if (!t->is_boolean()) return Fail("\"touchSupported\": expected true or false");
            s.touchSupported = t->get<bool>();
        }
        if (const Value* t = json::Find(o, "touches")) {
            if (!t->is_array()) return Fail("\"touches\": expected an array");
            if (t->size() > kMaxTouches) return Fail("\"touches\": more than " + std::to_string(kMaxTouches));
            // The line's list replaces the inherited one; without this, fingers lifted long ago
            // would pile up.
            s.touches.clear();
            for (const Value& e : *t) {
                if (!e.is_array() || e.size() != 6) return Fail("\"touches\": each is [finger, x, y, dx, dy, phase]");
                const auto id = json::AsInt(e[0]);
                const auto phase = json::AsInt(e[5]);
                if (!id || !phase || *phase < 0 || *phase > static_cast<int>(TouchPhase::Canceled))
                    return Fail("\"touches\": bad finger id or phase");
                Touch touch;
                touch.fingerId = *id;
                touch.phase = static_cast<TouchPhase>(*phase);
                if (!Float(e[1], "touches", touch.position.x) || !Float(e[2], "touches", touch.position.y) ||
                    !Float(e[3], "touches", touch.deltaPosition.x) || !Float(e[4], "touches", touch.deltaPosition.y))
                    return false;
                s.touches.push_back(touch);
            }
        }
        return true;
    }

    bool Start(const Value& o, JournalStart& start) {
        const Value* version = json::Find(o, "wardwalk_journal");
        if (!version) return Fail("not a journal (its first line has no \"wardwalk_journal\")");
        // An empty optional never equals kFormat, so a version that is no integer is refused here
        // as well.
        if (json::AsInt(*version) != kFormat)
            return Fail("journal format " + json::Dump(*version) + " is not known (this build reads " +
                        std::to_string(kFormat) + ")");
        const Value* seed = json::Find(o, "seed");
        if (!seed || !(seed->is_number_unsigned() || (seed->is_number_integer() && seed->get<long long>() >= 0)))
            return Fail("\"seed\": expected a whole number from 0");
        start.seed = seed->get<std::uint64_t>();
        const auto scenario = json::GetString(o, "scenario");
        if (!scenario) return Fail("\"scenario\": expected a string");
        start.scenario = *scenario;
        const auto fps = json::GetInt(o, "fps");
        // 0: a run without pacing.
        if (!fps || *fps < 0 || *fps > 1000) return Fail("\"fps\": expected a whole number from 0 to 1000");
        start.fps = *fps;
        double dpi = 96;
        if (!Number(o, "dpi", dpi, true)) return false;
        if (dpi <= 0 || dpi > 10000) return Fail("\"dpi\": out of range");
        start.dpi = static_cast<float>(dpi);
        // Both keys must be present. Null means the file did not exist when the run began, which
        // is not the same as an empty string, a file with no content.
        for (auto [key, out] : {std::pair{"prefs", &start.prefs}, std::pair{"prefs_bak", &start.prefsBackup}}) {
            const Value* v = json::Find(o, key);
            if (!v) return Fail(std::string("\"") + key + "\" is missing");
            if (v->is_null()) {
                out->reset();
            } else if (v->is_string()) {
                *out = v->get<std::string>();
            } else {
                return Fail(std::string("\"") + key + "\": expected a string or null");
            }
        }
        return true;
    }
};

// A file the journal keeps or reads, through the engine's reader of outside files (regular files
// only, within a size). A missing file is no error: the run started without that save.
bool ReadJournalFile(const fs::path& file, std::uintmax_t maxBytes, std::optional<std::string>* out, std::string* error) {
    // `out` stays empty for a missing file and the call still succeeds, so a caller that needs the
    // file has to test for that itself, as Read does.
    std::string why;
    *out = engine::ReadRegularFile(file, static_cast<std::size_t>(maxBytes), &why);
    if (*out || why == "missing") return true;
    if (error) *error = file.string() + ": " + why;
    return false;
}

}  // namespace

// These names are what the journal stores, so renaming one makes older recordings unreadable. "?"
// matches no known event on reading.
const char* Journal::EventName(AppEvent event) {
    switch (event) {
        case AppEvent::pause: return "pause";
        case AppEvent::resume: return "resume";
        case AppEvent::focusLost: return "focusLost";
        case AppEvent::focusGained: return "focusGained";
    }
    return "?";
}

void Journal::SendAppEvent(AppEvent event) {
    Recorder& r = Rec();
    // Queued before it is delivered, so an event sent from within its handling comes after it in
    // the journal.
    if (r.on) r.pending.push_back(event);
    switch (event) {
        case AppEvent::pause: Engine::ApplicationPause(true); break;
        case AppEvent::resume: Engine::ApplicationPause(false); break;
        case AppEvent::focusLost: Engine::ApplicationFocus(false); break;
        case AppEvent::focusGained: Engine::ApplicationFocus(true); break;
    }
}

void Journal::RunFrame(float dt, double realDt) {
    Recorder& r = Rec();
    // Written before the frame runs: the line holds the input as the frame will find it, and a
    // crash inside the frame still leaves that frame in the file.
    if (r.on) r.Frame(dt, realDt);
    Engine::Frame(dt, realDt);
}

bool Journal::ReadStartingPrefs(const fs::path& dataDir, JournalStart* start, std::string* error) {
    return ReadJournalFile(dataDir / "prefs.json", kMaxPrefsBytes, &start->prefs, error) &&
           ReadJournalFile(dataDir / "prefs.json.bak", kMaxPrefsBytes, &start->prefsBackup, error);
}

bool Journal::StartRecording(const fs::path& file, const JournalStart& start, std::string* error) {
    Recorder& r = Rec();
    // Tested before the file is opened, because opening truncates it and would replace the stream
    // in use.
    if (r.on) {
        if (error) *error = "a journal is being recorded already";
        return false;
    }
    r.out = std::ofstream(file, std::ios::binary | std::ios::trunc);
    if (!r.out) {
        if (error) *error = "cannot write the journal to " + file.string();
        return false;
    }
    r.path = file;
    r.failed = false;
    // Must equal the state Read starts from, a default InputState. Input already held when
    // recording starts then differs from it and lands in the first frame line.
    r.last = InputState{};
    r.lastWidth = r.lastHeight = 0;
    r.pending.clear();
    r.frames = 0;
    r.on = true;

    Value head = Value::object();
    head["wardwalk_journal"] = kFormat;
    head["seed"] = start.seed;
    head["scenario"] = start.scenario;
    head["fps"] = start.fps;
    head["dpi"] = start.dpi;
    head["prefs"] = start.prefs ? Value(*start.prefs) : Value(nullptr);
    head["prefs_bak"] = start.prefsBackup ? Value(*start.prefsBackup) : Value(nullptr);
    // The whole header has to fit on one line; JSON escapes line breaks inside strings, so the
    // saves' text does not split it.
    r.line = json::Dump(head);
    r.Write();
    if (r.failed) {
        r.on = false;
        r.out.close();
        if (error) *error = "cannot write the journal to " + file.string();
        return false;
    }
    return true;
}

bool Journal::recording() { return Rec().on; }

bool Journal::StopRecording(std::string* error) {
    Recorder& r = Rec();
    if (!r.on) return true;
    // Events sent after the last frame have no frame line to go on and are kept here. After 120
    // frames with none left over the line is {"end":120,"events":[]}.
    r.line = "{\"end\":";
    AppendInt(r.line, static_cast<long long>(r.frames));
    r.line += ',';
    AppendEvents(r.line, r.pending);
    r.line += '}';
    r.pending.clear();
    r.Write();
    // Closing can fail too, so the stream is tested again afterwards.
    r.out.close();
    if (r.out.fail()) r.failed = true;
    r.on = false;
    if (r.failed) {
        if (error) *error = "cannot write the journal to " + r.path.string() + " (disk full?)";
        return false;
    }
    return true;
}

// Returns the journal of a run that broke off as well, with `complete` left false and the frames
// up to the break. Damage in a finished line is an error and returns nothing.
std::optional<JournalContents> Journal::Read(const fs::path& file, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<JournalContents> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::optional<std::string> text;
    std::string why;
    if (!ReadJournalFile(file, kMaxFileBytes, &text, &why)) return fail("journal " + why);
    if (!text) return fail("journal " + file.string() + ": no such file");
    if (text->empty()) return fail("journal " + file.string() + ": empty file");

    LineReader reader;
    reader.file = "journal " + file.string();
    JournalContents out;
    InputState state;  // what the lines before have set
    // Used until a frame line names a screen.
    int width = 1280, height = 720;
    bool started = false;
    std::string_view rest(*text);
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        // A last line without its line break was cut off while being written.
        if (nl == std::string_view::npos) break;
        const std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl + 1);
        ++reader.lineNo;
        if (!started) {
            // The header carries both saves as text, so it gets the limit of the whole file
            // instead of that of a frame line.
            auto head = reader.Parse(line, kMaxFileBytes);
            if (!head || !reader.Start(*head, out.start)) return fail(reader.error);
            started = true;
            continue;
        }
        if (out.complete) return fail(reader.file + ": line " + std::to_string(reader.lineNo) + ": after the closing line");
        auto v = reader.Parse(line, kMaxFrameLine);
        if (!v) return fail(reader.error);
        // The closing line is recognised by "end" before Frame sees it; Frame would refuse that
        // member as unknown.
        if (const Value* end = json::Find(*v, "end")) {
            const auto n = json::AsInt(*end);
            if (!n || *n < 0 || static_cast<std::size_t>(*n) != out.frames.size())
                return fail(reader.file + ": line " + std::to_string(reader.lineNo) + ": the closing line counts " +
                            json::Dump(*end) + " frames, the journal holds " + std::to_string(out.frames.size()));
            if (!reader.Events(*v, out.closingEvents)) return fail(reader.error);
            out.complete = true;
            continue;
        }
        if (out.frames.size() >= kMaxFrames)
            return fail(reader.file + ": more than " + std::to_string(kMaxFrames) + " frames");
        JournalFrame f;
        f.input = state;
        f.screenWidth = width;
        f.screenHeight = height;
        if (!reader.Frame(*v, f)) return fail(reader.error);
        // Taken over before the move below empties `f`.
        state = f.input;
        width = f.screenWidth;
        height = f.screenHeight;
        out.frames.push_back(std::move(f));
    }
    if (!started) return fail(reader.file + ": cut off inside its first line");
    return out;
}

// Puts the saves back so that a playback starts from the files the recorded run had. A directory
// that exists already is no error.
bool Journal::WriteStartingPrefs(const JournalStart& start, const fs::path& dataDir, std::string* error) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        if (error) *error = "cannot create " + dataDir.string() + ": " + ec.message();
        return false;
    }
    for (auto [name, bytes] : {std::pair{"prefs.json", &start.prefs}, std::pair{"prefs.json.bak", &start.prefsBackup}}) {
        // A save the run did not have is not written; an empty one becomes an empty file.
        if (!*bytes) continue;
        const fs::path p = dataDir / name;
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write((*bytes)->data(), static_cast<std::streamsize>((*bytes)->size()));
        // Closed before the test, so that a failure to write out the buffered bytes is noticed as
        // well.
        out.close();
        if (!out) {
            if (error) *error = "cannot write " + p.string();
            return false;
        }
    }
    return true;
}

}  // namespace engine
