#pragma once
// Text through SDL2_ttf with the DejaVu fonts: measuring for the UI's layout, and each distinct
// piece of text rendered once into a texture that is kept while it is being drawn.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include <glm/glm.hpp>

struct _TTF_Font;

namespace engine {

struct TextTexture {
    unsigned texture = 0;  // 0: nothing to draw (empty text)
    int width = 0, height = 0;
};

class TextCache {
public:
    // The folders searched for the font files, in order.
    static constexpr const char* kFontDirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                                "/usr/local/share/fonts"};

    TextCache() = default;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    // Starts SDL2_ttf and finds the default font; false (with the reason) when text cannot be
    // drawn, in which case the UI keeps its approximate measure and labels are not drawn.
    bool Init(std::string* error);
    bool ready() const { return m_Ready; }

    // Width and line height in pixels (the text on one line).
    glm::vec2 Measure(std::string_view text, int pixelSize, std::string_view font, bool bold, bool italic);
    // The texture of that text (white, to be tinted), made on first use. Needs a GL context.
    const TextTexture& Get(std::string_view text, int pixelSize, std::string_view font, bool bold, bool italic);
    // Drops the textures not drawn during the last `frames` frames; call once a frame.
    void EndFrame(int frames = 120);
    std::size_t size() const { return m_Textures.size(); }

private:
    _TTF_Font* Font(std::string_view name, int pixelSize, bool bold, bool italic);
    std::string FontFile(std::string_view name, bool bold, bool italic);

    struct Entry {
        TextTexture tex;
        long lastUsed = 0;
    };
    bool m_Ready = false;
    bool m_StartedTtf = false;
    long m_Frame = 0;
    std::map<std::tuple<std::string, int>, _TTF_Font*> m_Fonts;  // (file, size)
    std::unordered_map<std::string, std::string> m_Files;        // (name, style) -> file
    std::unordered_map<std::string, Entry> m_Textures;
    std::string m_Key;  // reused lookup key
};

}  // namespace engine
