#include "framework/GameManagerData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;
namespace json = engine::json;

namespace {

std::string AuthoredText() {
    auto text = engine::Resources::LoadText(GameManagerData::kResource);
    return text ? *text : std::string();
}

TEST(GameManagerDataTest, AuthoredAssetLoads) {
    std::string error;
    ASSERT_TRUE(GameManagerData::Load(&error)) << error;
    const GameManagerData& d = GameManagerData::GetInstance();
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
    clips.push_back(d->buttonGlobalSound);
    for (const auto& c : clips) EXPECT_NE(std::find(defined.begin(), defined.end(), c), defined.end()) << c;
}

TEST(GameManagerDataTest, EachFaultNamesTheFileAndTheField) {
    const auto good = json::Parse(AuthoredText());
    ASSERT_TRUE(good && good->is_object());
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json::Value doc = *good;
        c.damage(doc);
        std::string error;
        EXPECT_FALSE(GameManagerData::Parse(json::Dump(doc), "w/GameMainSettings.json", &error));
        EXPECT_EQ(error.rfind(std::string("w/GameMainSettings.json: ") + c.field + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(GameManagerData::Parse("[", "w/GameMainSettings.json", &error));
    EXPECT_EQ(error.rfind("w/GameMainSettings.json: not valid JSON", 0), 0u) << error;
}

TEST(GameManagerDataTest, MissingFileLeavesTheDefaults) {
    const fs::path oldRoot = engine::Resources::AssetsRoot();
    std::string templ = (fs::path(::testing::TempDir()) / "wardwalk-wren-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    engine::Resources::SetAssetsRoot(templ);
    engine::Log::StartCapture();

    std::string error;
    EXPECT_FALSE(GameManagerData::Load(&error));
    const std::string file = (fs::path(templ) / GameManagerData::kResource).string();
    EXPECT_EQ(error.rfind(file, 0), 0u) << error;
    EXPECT_TRUE(engine::Log::Contains(file, engine::LogLevel::error));
    const GameManagerData& d = GameManagerData::GetInstance();
    EXPECT_EQ(d.targetFrame, 60);
    EXPECT_EQ(d.musicVolume, 1.0f);
    EXPECT_TRUE(d.effectClips.empty());

    engine::Log::StopCapture();
    engine::Resources::SetAssetsRoot(oldRoot);
    GameManagerData::ResetForTests();
    fs::remove_all(templ);
}

}  // namespace
