/*
 * Checks how the game's main settings are loaded, validated and matched against the defined
 * sounds. Some tests read the authored asset, so they also guard its content; others damage a copy
 * of it or build settings in code to see which error comes back. Load fills one shared instance,
 * and the asset root and sound definitions are global too, so a test that changes any of them puts
 * it back at its end.
 */
#include "framework/GameManagerData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/AudioClip.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;
namespace json = engine::json;

namespace {

// Gives empty text when the asset can't be read; the tests that use it assert on the parsed
// result, so they fail there.
std::string AuthoredText() {
    auto text = engine::Resources::LoadText(GameManagerData::kResource);
    return text ? *text : std::string();
}

TEST(GameManagerDataTest, AuthoredAssetLoads) {
    std::string error;
    ASSERT_TRUE(GameManagerData::Load(&error)) << error;
    const GameManagerData& d = GameManagerData::GetInstance();
    // These values are pinned to the authored asset, so a deliberate change to it has to be made
    // here as well.
    EXPECT_EQ(d.targetFrame, 60);
    EXPECT_FALSE(d.showFPS);
    EXPECT_EQ(d.tipColor, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(d.buttonGlobalSound, "default-click");
    EXPECT_NE(std::find(d.musicClips.begin(), d.musicClips.end(), "music-main"), d.musicClips.end());
    EXPECT_FALSE(d.effectClips.empty());
    EXPECT_FALSE(d.tipFont.empty());
    GameManagerData::ResetForTests();
}

// Clips are synthesized from the sound definitions; a clip named here that they do not define
// would be silence.
TEST(GameManagerDataTest, EveryClipIsADefinedSound) {
    auto defs = engine::Resources::LoadText("sounds/sounds.json");
    if (!defs) GTEST_SKIP() << "no sound definitions yet";
    auto doc = json::Parse(*defs);
    ASSERT_TRUE(doc);
    std::vector<std::string> defined;
    // Held in a std::function and captured by reference so that it can call itself. It gathers
    // each "name" string at any depth, so the nesting of the sound file doesn't matter.
    std::function<void(const json::Value&)> collect = [&](const json::Value& v) {
        if (v.is_object()) {
            if (auto n = json::GetString(v, "name")) defined.push_back(*n);
            for (const auto& [k, child] : v.items()) collect(child);
        } else if (v.is_array()) {
            for (const auto& child : v) collect(child);
        }
    };
    collect(*doc);

    auto d = GameManagerData::Parse(AuthoredText(), "GameMainSettings.json", nullptr);
    ASSERT_TRUE(d);
    std::vector<std::string> clips = d->musicClips;
    clips.insert(clips.end(), d->effectClips.begin(), d->effectClips.end());
    // The click sound is a single name and not a list, so it is added by hand to get the same
    // check as the clips.
    clips.push_back(d->buttonGlobalSound);
    for (const auto& c : clips) EXPECT_NE(std::find(defined.begin(), defined.end(), c), defined.end()) << c;
}

TEST(GameManagerDataTest, EachFaultNamesTheFileAndTheField) {
    const auto good = json::Parse(AuthoredText());
    ASSERT_TRUE(good && good->is_object());
    // The field is the path the error must give. A fault in the list as a whole names the list,
    // such as tipColor with three numbers, while a fault in one element adds its index from zero,
    // such as tipColor[2].
    const struct {
        const char* name;
        std::function<void(json::Value&)> damage;
        const char* field;
        const char* problem;
    } cases[] = {
        {"missing frame rate", [](json::Value& d) { d.erase("targetFrame"); }, "targetFrame", "missing"},
        {"zero frame rate", [](json::Value& d) { d["targetFrame"] = 0; }, "targetFrame", "above 0"},
        {"colour of three", [](json::Value& d) { d["tipColor"] = json::Value::array({1, 0, 0}); }, "tipColor",
         "4 numbers"},
        {"colour component text", [](json::Value& d) { d["tipColor"][2] = "red"; }, "tipColor[2]", "expected a number"},
        {"clip not a name", [](json::Value& d) { d["musicClips"][0] = 1; }, "musicClips[0]", "expected a string"},
        {"flag as text", [](json::Value& d) { d["showFPS"] = "no"; }, "showFPS", "expected true or false"},
        {"null click sound", [](json::Value& d) { d["buttonGlobalSound"] = nullptr; }, "buttonGlobalSound",
         "expected a string"},
        {"volume as text", [](json::Value& d) { d["musicVolume"] = "loud"; }, "musicVolume", "expected a number"},
        {"volume above 1", [](json::Value& d) { d["effectVolume"] = 3; }, "effectVolume", "must be from 0 to 1 (found 3)"},
        {"negative volume", [](json::Value& d) { d["musicVolume"] = -1; }, "musicVolume", "must be from 0 to 1"},
        {"negative frame rate", [](json::Value& d) { d["targetFrame"] = -60; }, "targetFrame", "above 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so exactly one fault is present and the error can't come
        // from an earlier case.
        json::Value doc = *good;
        c.damage(doc);
        std::string error;
        EXPECT_FALSE(GameManagerData::Parse(json::Dump(doc), "w/GameMainSettings.json", &error));
        // Finding the text at position 0 means the error starts with it, for example
        // "w/GameMainSettings.json: tipColor[2]: ". The problem text may stand anywhere after
        // that.
        EXPECT_EQ(error.rfind(std::string("w/GameMainSettings.json: ") + c.field + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    std::string error;
    // An array that never closes fails before any field is looked at, so the error names the file
    // alone.
    EXPECT_FALSE(GameManagerData::Parse("[", "w/GameMainSettings.json", &error));
    EXPECT_EQ(error.rfind("w/GameMainSettings.json: not valid JSON", 0), 0u) << error;
}

// A clip named here that the sound definitions lack would be silence: the start refuses it,
// naming the field.
TEST(GameManagerDataTest, AClipThatNoSoundDefinesIsAnAssetError) {
    // Defines "tick" as the one known sound. The definitions are global, so they are cleared at
    // the end of the test.
    ASSERT_TRUE(engine::AudioClips::LoadFromText(
        R"({"sounds":[{"name":"tick","duration":0.1,"layers":[{"kind":"tone","wave":"sine","frequency":440,
            "envelope":{"attack":0.01,"decay":0,"sustain":1,"release":0.01}}]}]})",
        "sounds.json"));
    GameManagerData d;
    // These settings pass the check, so in each case below the error comes from the one change
    // made to a copy. Adding "tock" after "tick" puts the fault at effectClips[1].
    d.effectClips = {"tick"};
    d.buttonGlobalSound = "tick";
    EXPECT_EQ(d.UnknownClip("w/G.json"), "");
    struct Case {
        const char* name;
        std::function<void(GameManagerData&)> damage;
        const char* error;
    } cases[] = {
        {"effect", [](GameManagerData& g) { g.effectClips.push_back("tock"); },
         "w/G.json: effectClips[1]: no sound named \"tock\" in sounds/sounds.json"},
        {"music", [](GameManagerData& g) { g.musicClips = {"theme"}; }, "w/G.json: musicClips[0]: no sound named \"theme\""},
        {"click", [](GameManagerData& g) { g.buttonGlobalSound = "clack"; }, "w/G.json: buttonGlobalSound: no sound"},
        {"no click sound at all", [](GameManagerData& g) { g.buttonGlobalSound.clear(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameManagerData g = d;
        c.damage(g);
        const std::string got = g.UnknownClip("w/G.json");
        // An empty expectation means the settings must be accepted, as with no click sound at all.
        // Otherwise the expected text is compared with the start of the error, which lets a row
        // leave out the ending.
        if (*c.error) {
            EXPECT_EQ(got.substr(0, std::string(c.error).size()), c.error) << got;
        } else {
            EXPECT_EQ(got, "");
        }
    }
    engine::AudioClips::Clear();
}

TEST(GameManagerDataTest, MissingFileLeavesTheDefaults) {
    const fs::path oldRoot = engine::Resources::AssetsRoot();
    std::string templ = (fs::path(::testing::TempDir()) / "wardwalk-wren-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    // The new root is an empty folder, so the settings file is missing whatever the real assets
    // hold.
    engine::Resources::SetAssetsRoot(templ);
    engine::Log::StartCapture();

    std::string error;
    EXPECT_FALSE(GameManagerData::Load(&error));
    const std::string file = (fs::path(templ) / GameManagerData::kResource).string();
    EXPECT_EQ(error.rfind(file, 0), 0u) << error;
    EXPECT_TRUE(engine::Log::Contains(file, engine::LogLevel::error));
    const GameManagerData& d = GameManagerData::GetInstance();
    // The authored asset also has 60 here, so this alone wouldn't show that defaults are in use.
    // The empty effect list below does, since the authored one has entries.
    EXPECT_EQ(d.targetFrame, 60);
    EXPECT_EQ(d.musicVolume, 1.0f);
    EXPECT_TRUE(d.effectClips.empty());

    engine::Log::StopCapture();
    // The old root goes back before the temporary folder is deleted, so the root doesn't point at
    // a folder that is gone.
    engine::Resources::SetAssetsRoot(oldRoot);
    GameManagerData::ResetForTests();
    fs::remove_all(templ);
}

}  // namespace
