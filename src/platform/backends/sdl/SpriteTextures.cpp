#include "platform/backends/sdl/SpriteTextures.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Log.h"
#include "platform/SpriteArt.h"
#include "platform/backends/sdl/GlApi.h"

namespace engine {
namespace {

unsigned MakeTexture(int w, int h, const std::vector<std::uint8_t>& rgba, bool mipmaps = false) {
    unsigned t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D, t);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (mipmaps) gl::GenerateMipmap(GL_TEXTURE_2D);
    return t;
}

// The largest side a picture is rasterized at: the biggest window side, with room.
constexpr int kMaxPictureSide = 4096;

// A white disc (or ring) with a one-pixel soft edge, as alpha.
unsigned MakeDisc(bool ring) {
    const int n = 64;
    std::vector<std::uint8_t> px(static_cast<size_t>(n) * n * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) - n / 2.0f, dy = (static_cast<float>(y) + 0.5f) - n / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(n / 2.0f - d, 0.0f, 1.0f);
            if (ring) a *= std::clamp(d - (n / 2.0f - 6.0f), 0.0f, 1.0f);
            px[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    return MakeTexture(n, n, px);
}

}  // namespace

SpriteTextures::~SpriteTextures() {
    if (!gl::DeleteTextures) return;
    for (auto& [name, made] : m_Made)
        if (made.texture && made.texture != m_White) gl::DeleteTextures(1, &made.texture);
    if (m_White) gl::DeleteTextures(1, &m_White);
}

bool SpriteTextures::Rasterize(const std::string& name, int width, int height, std::vector<unsigned char>& rgba,
                               int& outWidth, int& outHeight) {
    const auto text = SpriteArt::Load(name);
    if (!text) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
    if (!rw) return false;
    SDL_Surface* drawn = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (!drawn) {
        Log::Error("[Art] " + SpriteArt::FileFor(name)->string() + ": could not be drawn (" + SDL_GetError() + ")");
        return false;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
    SDL_FreeSurface(drawn);
    if (!surface) return false;
    outWidth = surface->w;
    outHeight = surface->h;
    rgba.resize(static_cast<size_t>(outWidth) * outHeight * 4);
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const unsigned char*>(surface->pixels);
    // The surface's first row is the picture's top; textures here start at the bottom.
    for (int y = 0; y < outHeight; ++y)
        std::memcpy(&rgba[static_cast<size_t>(outHeight - 1 - y) * outWidth * 4],
                    pixels + static_cast<size_t>(y) * surface->pitch, static_cast<size_t>(outWidth) * 4);
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return outWidth > 0 && outHeight > 0;
}

void SpriteTextures::Init() {
    if (!m_White) m_White = MakeTexture(1, 1, {255, 255, 255, 255});
}

unsigned SpriteTextures::Get(const std::string& name, glm::vec2 pixelSize) {
    if (name.empty()) return m_White;
    auto it = m_Made.find(name);
    const bool picture = SpriteArt::IsArtName(name);
    if (it != m_Made.end()) {
        const Made& made = it->second;
        if (!picture || made.failed) return made.texture;
        // Big enough already (within an eighth): mipmaps take care of smaller sizes.
        const bool bigEnough = pixelSize.x <= made.width * 1.125f + 1.0f && pixelSize.y <= made.height * 1.125f + 1.0f;
        if (bigEnough || made.width >= kMaxPictureSide || made.height >= kMaxPictureSide) return made.texture;
    }
    if (!picture) {
        unsigned t = m_White;
        if (name == "circle") t = MakeDisc(false);
        else if (name == "ring") t = MakeDisc(true);
        m_Made[name] = Made{t, 0, 0, false};
        return t;
    }
    // Never smaller than what is already made: the texture only ever grows.
    const Made old = it != m_Made.end() ? it->second : Made{};
    const int w = std::clamp(static_cast<int>(std::ceil(std::max(pixelSize.x, static_cast<float>(old.width)))), 1, kMaxPictureSide);
    const int h = std::clamp(static_cast<int>(std::ceil(std::max(pixelSize.y, static_cast<float>(old.height)))), 1, kMaxPictureSide);
    std::vector<unsigned char> rgba;
    int outW = 0, outH = 0;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = Rasterize(name, w, h, rgba, outW, outH);
    m_RasterSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++m_Rasterizations;
    if (!ok) {
        if (old.texture && old.texture != m_White) return old.texture;  // keep the smaller one
        m_Made[name] = Made{m_White, 0, 0, true};
        return m_White;
    }
    if (old.texture && old.texture != m_White) gl::DeleteTextures(1, &old.texture);
    // Keep the requested box as the size made (the picture keeps its proportions inside it), so
    // that drawing it at that box again does not count as larger.
    m_Made[name] = Made{MakeTexture(outW, outH, rgba, true), std::max(w, outW), std::max(h, outH), false};
    return m_Made[name].texture;
}

}  // namespace engine
