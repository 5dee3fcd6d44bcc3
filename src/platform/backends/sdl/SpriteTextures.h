#pragma once
// Textures for sprites by name, shared by the world's sprites and the interface.
//
// A picture's name ("dentist/tooth_good", see SpriteArt.h) is its SVG file rasterized at the size
// it is drawn on screen, so it stays sharp at any window size. A name keeps one texture, the
// largest made so far, with mipmaps so that it also draws cleanly smaller; it is rasterized again
// only when the picture is drawn noticeably larger than that (an eighth), so a pop-in tween makes
// a handful of small textures and then none. "circle" (a disc with a soft edge) and "ring" (its
// outline) are made here; any other name, and a picture whose file is missing or malformed (logged
// once), is a white texture: the sprite shows as its plain colour.
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class SpriteTextures {
public:
    SpriteTextures() = default;
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;
    ~SpriteTextures();

    // Needs a current GL context.
    void Init();
    unsigned white() const { return m_White; }
    // The texture for a sprite name drawn `pixelSize` pixels large (white for an empty or unknown
    // name), made on first use.
    unsigned Get(const std::string& name, glm::vec2 pixelSize = {64.0f, 64.0f});
    // Rasterizes, on several threads at once, the pictures of this list that Get would have to
    // make, so that a screen that appears with many new pictures (the first frame of a scene)
    // waits for the slowest of them rather than for their sum. Get then finds them made.
    struct Want {
        const std::string* name;
        glm::vec2 pixelSize;
    };
    void Prefetch(const std::vector<Want>& wants);
    // Pictures rasterized so far (each size counts), and their total time (bench and tests).
    long rasterizations() const { return m_Rasterizations; }
    double rasterSeconds() const { return m_RasterSeconds; }
    // Rasterizes a picture's file at a size into RGBA rows, bottom row first; false when the file
    // cannot be read or drawn (logged once). No GL needed.
    static bool Rasterize(const std::string& name, int width, int height, std::vector<unsigned char>& rgba,
                          int& outWidth, int& outHeight);

private:
    // The size to rasterize a picture at for this draw, or false when what is made will do.
    bool NeedsRaster(const std::string& name, glm::vec2 pixelSize, int& w, int& h) const;
    unsigned Upload(const std::string& name, int w, int h, bool ok, std::vector<unsigned char>& rgba, int outW, int outH);
    struct Made {
        unsigned texture = 0;
        int width = 0, height = 0;  // 0: not a picture (a shape or white)
        bool failed = false;
    };
    unsigned m_White = 0;
    std::unordered_map<std::string, Made> m_Made;
    long m_Rasterizations = 0;
    double m_RasterSeconds = 0.0;
};

}  // namespace engine
