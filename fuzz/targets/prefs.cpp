// The preferences file as found on disk: whatever prefs.json holds, Open loads it or sets it
// aside, and the store it leaves can be written and read back without anything set aside.
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "platform/PlayerPrefs.h"

namespace {

int SetAside(const std::filesystem::path& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt") != std::string::npos) ++n;
    return n;
}

}  // namespace

WARDWALK_FUZZ_TARGET(prefs) {
    fuzz::Quiet();
    const std::filesystem::path& dir = fuzz::FreshFolder();
    fuzz::WriteFile(dir / "prefs.json", fuzz::Text(data, size));
    engine::PlayerPrefs::Open(dir);
    const int asideBefore = SetAside(dir);
    const std::string save = engine::PlayerPrefs::GetString("G.save");
    const float volume = engine::PlayerPrefs::GetFloat("SoundEffectVolume", -1.0f);
    engine::PlayerPrefs::SetInt("fuzz.mark", 1);
    if (!engine::PlayerPrefs::Save()) fuzz::Abort("a flush of a store Open left failed");
    engine::PlayerPrefs::Open(dir);
    if (SetAside(dir) != asideBefore) fuzz::Abort("the store's own file was set aside on reading it back");
    if (engine::PlayerPrefs::GetInt("fuzz.mark") != 1) fuzz::Abort("an entry written was not read back");
    if (engine::PlayerPrefs::GetString("G.save") != save) fuzz::Abort("G.save changed on the way through the file");
    const float after = engine::PlayerPrefs::GetFloat("SoundEffectVolume", -1.0f);
    if (after != volume) fuzz::Abort("SoundEffectVolume changed on the way through the file");
    return 0;
}
