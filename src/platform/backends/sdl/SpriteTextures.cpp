#include "platform/backends/sdl/SpriteTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/backends/sdl/GlApi.h"

namespace engine {
namespace {

unsigned MakeTexture(int w, int h, const std::vector<std::uint8_t>& rgba) {
    unsigned t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D, t);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return t;
}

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
    for (auto& [name, t] : m_Made)
        if (t != m_White) gl::DeleteTextures(1, &t);
    if (m_White) gl::DeleteTextures(1, &m_White);
}

void SpriteTextures::Init() {
    if (!m_White) m_White = MakeTexture(1, 1, {255, 255, 255, 255});
}

unsigned SpriteTextures::Get(const std::string& name) {
    if (name.empty()) return m_White;
    auto it = m_Made.find(name);
    if (it != m_Made.end()) return it->second;
    unsigned t = m_White;
    if (name == "circle") t = MakeDisc(false);
    else if (name == "ring") t = MakeDisc(true);
    m_Made.emplace(name, t);
    return t;
}

}  // namespace engine
