#pragma once
// The framework's own settings: frame-time display, volumes, the clips to register, the look of
// world tips and the frame rate. Authored in assets/settings/Wren/GameMainSettings.json and
// applied once by the framework manager at start.
//
// Clips, sprites and fonts are referred to by name (the sounds are synthesized from their
// definitions at start, so a clip's name is its sound's name); an empty name means none.
// Colours are [r, g, b, a]. Every field must be present with its type; volumes are 0..1.
#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameManagerData {
public:
    bool showFPS = false;
    float musicVolume = 1;
    float effectVolume = 1;
    std::vector<std::string> musicClips;
    std::vector<std::string> effectClips;
    std::string buttonGlobalSound;
    std::string tipImage;
    std::string tipFont;
    glm::vec4 tipColor{0, 0, 0, 1};
    int targetFrame = 60;

    // The loaded asset; the first call loads it. After a failed load: an empty instance (the
    // defaults above) and the error has been logged.
    static const GameManagerData& GetInstance();
    // (Re)loads the asset. On failure returns false with "<file>: <field>: <what>" in `error`
    // (also logged) and leaves the empty instance in place.
    static bool Load(std::string* error = nullptr);
    static std::optional<GameManagerData> Parse(std::string_view text, std::string_view fileName, std::string* error);
    // The clips are sounds of the sound definitions, which load after this asset: once they have,
    // this checks that every clip named here exists. On failure returns false with
    // "<file>: effectClips[2]: no sound named "x" in sounds/sounds.json" in `error` (also logged).
    static bool CheckClips(std::string* error = nullptr);
    // The first clip named here that the loaded sounds lack, as that error text; "" when none.
    std::string UnknownClip(std::string_view fileName) const;
    static constexpr const char* kResource = "settings/Wren/GameMainSettings.json";

    static void SetInstanceForTests(GameManagerData data);
    static void ResetForTests();
};
