#pragma once
// Pictures drawn as SVG files under assets/, found by sprite name.
//
// A sprite name "<folder>/<picture>" (letters, digits, '_' and '-' only; e.g. "dentist/tooth_good")
// is the file assets/<folder>/art/<picture>.svg. Other names are not art: the built-in shapes
// ("circle", "ring") and plain colours. The renderer rasterizes the file at the size the picture
// has on screen; a headless run only ever needs its native size, read from the file's root element.
//
// A missing or malformed file is logged once, naming the file and what is wrong, and the picture
// then shows as its plain colour: never a crash, never a line every frame.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

class SpriteArt {
public:
    static constexpr std::size_t kMaxFileBytes = 1u << 20;  // far above any picture we draw

    // Whether the name has the form of a picture's name (says nothing of the file).
    static bool IsArtName(std::string_view name);
    // The file of a picture's name, or nothing for a name that is not one.
    static std::optional<std::filesystem::path> FileFor(std::string_view name);
    // The file's text, checked to declare a usable size; nothing (logged once) when missing or
    // malformed. Read afresh on every call: the renderer calls it once per size it draws, from
    // several threads at once (safe; the other calls are for the main thread).
    static std::optional<std::string> Load(const std::string& name, glm::vec2* nativeSize = nullptr);
    // Logs, once per name, that the picture's file could not be drawn and why (the renderer's
    // findings: a file that reads well but draws nothing). Safe from any thread.
    static void ReportBroken(const std::string& name, const std::string& why);
    // The picture's own size in pixels (cached), or nothing when it has none.
    static std::optional<glm::vec2> NativeSize(const std::string& name);
    // Forgets the cached sizes and which failures were logged (tests, and after the files change).
    static void Forget();
};

}  // namespace engine
