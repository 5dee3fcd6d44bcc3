#pragma once
// Content lives in assets/: JSON settings, layouts and sound definitions, addressed by the resource
// paths the game code uses ("GameSettings", "Wren/GameMainSettings"). Templates ("GameManager",
// "AudioController", "TipCellWorld") are built in code and registered by name (see Prefab.h).
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    // The assets folder: $WARDWALK_ASSETS when set, else the source tree's assets/.
    static const std::filesystem::path& AssetsRoot();
    static void SetAssetsRoot(const std::filesystem::path& root);

    // A file below the assets folder, e.g. FilePath("settings/GameSettings.json").
    static std::filesystem::path FilePath(const std::string& relative);

    // Reads a whole text file below the assets folder. On failure returns nothing and, when
    // `error` is given, says which file and why.
    static std::optional<std::string> LoadText(const std::string& relative, std::string* error = nullptr);
};

}  // namespace engine
