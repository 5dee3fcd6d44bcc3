/*
 * Finds font files, opens them at pixel sizes and turns strings into white OpenGL textures that
 * are kept between frames. A request goes from Get through Font to FontFile, and each stage caches
 * its result, failures included, so that a missing font or undrawable text is not tried again
 * every frame. Init must succeed before Get draws anything, and Get needs a current GL context.
 * EndFrame advances the frame counter by which unused textures are dropped.
 */
#include "platform/backends/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "platform/Log.h"
#include "platform/backends/sdl/GlApi.h"

namespace engine {
namespace {

constexpr int kMaxPixelSize = 512;  // a runaway size must not ask for a gigantic texture

// Follows the naming of the DejaVu files, as in DejaVuSans-BoldOblique.ttf. The plain style adds
// nothing, so its key is the family name itself.
std::string StyleSuffix(bool bold, bool italic) {
    if (bold && italic) return "-BoldOblique";
    if (bold) return "-Bold";
    if (italic) return "-Oblique";
    return "";
}

// Only plain names pick a font file: a name is never a path.
bool SafeFontName(std::string_view name) {
    // A name such as "../x" fails on the dots and the slash, and FontFile then uses the default
    // family.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

}  // namespace

// Fonts are closed before TTF_Quit, which ends the library they belong to. The GL pointer is
// tested because it may be null if OpenGL was never loaded.
TextCache::~TextCache() {
    for (auto& [key, e] : m_Textures)
        if (e.tex.texture && gl::DeleteTextures) gl::DeleteTextures(1, &e.tex.texture);
    for (auto& [key, f] : m_Fonts)
        if (f) TTF_CloseFont(f);
    if (m_StartedTtf) TTF_Quit();
}

bool TextCache::Init(std::string* error) {
    if (TTF_Init() != 0) {
        if (error) *error = std::string("cannot start the font library: ") + TTF_GetError();
        return false;
    }
    // Set before the font search, so that the destructor still shuts the library down when no font
    // is found. m_Ready waits for both steps.
    m_StartedTtf = true;
    if (FontFile("", false, false).empty()) {
        if (error) *error = "no DejaVuSans.ttf found (install fonts-dejavu-core)";
        return false;
    }
    m_Ready = true;
    return true;
}

// A bold "Foo" is looked for as Foo-Bold, Foo, DejaVuSans-Bold and DejaVuSans. Each name is tried
// in every directory before the next one, so a better match in a later directory wins. An empty
// result means none exists and is remembered too.
std::string TextCache::FontFile(std::string_view name, bool bold, bool italic) {
    const std::string family = SafeFontName(name) ? std::string(name) : std::string("DejaVuSans");
    const std::string key = family + StyleSuffix(bold, italic);
    if (auto it = m_Files.find(key); it != m_Files.end()) return it->second;
    std::string found;
    // The styled face, else the plain face (SDL_ttf then fakes the style), else the default.
    const std::string candidates[] = {key, family, "DejaVuSans" + StyleSuffix(bold, italic), "DejaVuSans"};
    for (const std::string& c : candidates) {
        for (const char* dir : kFontDirs) {
            // With an error code, a directory that cannot be read counts as not having the file
            // instead of throwing.
            std::error_code ec;
            const std::filesystem::path p = std::filesystem::path(dir) / (c + ".ttf");
            if (std::filesystem::is_regular_file(p, ec)) {
                found = p.string();
                break;
            }
        }
        if (!found.empty()) break;
    }
    m_Files[key] = found;
    return found;
}

_TTF_Font* TextCache::Font(std::string_view name, int pixelSize, bool bold, bool italic) {
    const std::string file = FontFile(name, bold, italic);
    if (file.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_tuple(file, pixelSize);
    if (auto it = m_Fonts.find(key); it != m_Fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f) Log::Warning("Text: cannot open " + file + ": " + TTF_GetError());
    else {
        // Styles the file lacks are drawn by the library.
        const bool fileBold = file.find("Bold") != std::string::npos;
        const bool fileItalic = file.find("Oblique") != std::string::npos;
        TTF_SetFontStyle(f, (bold && !fileBold ? TTF_STYLE_BOLD : 0) | (italic && !fileItalic ? TTF_STYLE_ITALIC : 0));
    }
    // A null font is stored as well, so a file that fails to open is reported once per size.
    m_Fonts.emplace(std::move(key), f);
    return f;
}

glm::vec2 TextCache::Measure(std::string_view text, int pixelSize, std::string_view font, bool bold, bool italic) {
    TTF_Font* f = m_Ready ? Font(font, pixelSize, bold, italic) : nullptr;
    // A rough guess without a font: 5 bytes at size 20 measure 50 by 24. It counts bytes, so
    // accented letters weigh more than one.
    if (!f) return {0.5f * pixelSize * static_cast<float>(text.size()), 1.2f * pixelSize};
    int w = 0, h = 0;
    if (!text.empty()) {
        // A string_view need not end in a zero, which SDL_ttf's C functions require.
        const std::string s(text);
        if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) w = 0;
    }
    // The height is the font's, not the text's, so an empty string still takes up a line.
    return {static_cast<float>(w), static_cast<float>(TTF_FontHeight(f))};
}

// The reference holds until EndFrame drops the entry, so ask again each frame instead of keeping
// it; asking also marks the text as used. Colour is not part of the key, because the glyphs are
// always drawn white.
const TextTexture& TextCache::Get(std::string_view text, int pixelSize, std::string_view font, bool bold,
                                  bool italic) {
    static const TextTexture kNone;
    if (!m_Ready || text.empty()) return kNone;
    // One member string is reused for building keys, which saves an allocation on most lookups.
    // Bold "Hi" at size 24 in the default font gives "|24b|Hi".
    m_Key.clear();
    m_Key.append(font).append("|").append(std::to_string(pixelSize)).append(bold ? "b" : "").append(italic ? "i" : "");
    m_Key.append("|").append(text);
    auto it = m_Textures.find(m_Key);
    if (it != m_Textures.end()) {
        it->second.lastUsed = m_Frame;
        return it->second.tex;
    }
    Entry e;
    e.lastUsed = m_Frame;
    if (TTF_Font* f = Font(font, pixelSize, bold, italic)) {
        const std::string s(text);
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* rgba = glyphs ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
        if (rgba) {
            gl::GenTextures(1, &e.tex.texture);
            gl::BindTexture(GL_TEXTURE_2D, e.tex.texture);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // Rows may be padded, and GL counts this length in pixels: a pitch of 208 bytes is 52
            // pixels even if the text is 50 wide. It is reset after the upload so that later ones
            // do not inherit it.
            gl::PixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
            gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
            gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            e.tex.width = rgba->w;
            e.tex.height = rgba->h;
        } else {
            Log::Warning(std::string("Text: cannot draw \"") + s + "\": " + TTF_GetError());
        }
        if (rgba) SDL_FreeSurface(rgba);
        if (glyphs) SDL_FreeSurface(glyphs);
    }
    // Text that could not be drawn is stored with texture 0.
    return m_Textures.emplace(m_Key, e).first->second.tex;
}

// With `frames` at 2, a text last used in frame 10 goes when the counter reaches 13. Below 64
// textures nothing is dropped, however old.
void TextCache::EndFrame(int frames) {
    ++m_Frame;
    if (m_Textures.size() < 64) return;
    for (auto it = m_Textures.begin(); it != m_Textures.end();) {
        if (m_Frame - it->second.lastUsed > frames) {
            if (it->second.tex.texture) gl::DeleteTextures(1, &it->second.tex.texture);
            it = m_Textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
