#include "platform/backends/sdl/SpriteTextures.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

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
// Below this many pixels on a side a raster that inks nothing says nothing about the file: a
// picture popping in from nothing is first drawn at a pixel or two, where its shapes may cover no
// pixel's centre.
constexpr int kJudgedSide = 16;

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
        SpriteArt::ReportBroken(name, std::string("could not be drawn (") + SDL_GetError() + ")");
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
    // A file whose root element reads well but whose body is broken draws nothing at all. Too
    // small to tell, the blank raster is kept: drawn larger later, the picture is made again.
    bool inked = false;
    for (size_t i = 3; i < rgba.size() && !inked; i += 4) inked = rgba[i] != 0;
    if (!inked && outWidth >= kJudgedSide && outHeight >= kJudgedSide) {
        SpriteArt::ReportBroken(name, "draws nothing (no shape in it could be read)");
        return false;
    }
    return outWidth > 0 && outHeight > 0;
}

void SpriteTextures::Init() {
    if (!m_White) m_White = MakeTexture(1, 1, {255, 255, 255, 255});
}

bool SpriteTextures::NeedsRaster(const std::string& name, glm::vec2 pixelSize, int& w, int& h) const {
    if (!SpriteArt::IsArtName(name)) return false;
    auto it = m_Made.find(name);
    const Made old = it != m_Made.end() ? it->second : Made{};
    if (it != m_Made.end()) {
        if (old.failed) return false;
        // Big enough already (within an eighth): mipmaps take care of smaller sizes.
        const bool bigEnough = pixelSize.x <= old.width * 1.125f + 1.0f && pixelSize.y <= old.height * 1.125f + 1.0f;
        if (bigEnough || old.width >= kMaxPictureSide || old.height >= kMaxPictureSide) return false;
    }
    // Never smaller than what is already made: the texture only ever grows.
    w = std::clamp(static_cast<int>(std::ceil(std::max(pixelSize.x, static_cast<float>(old.width)))), 1, kMaxPictureSide);
    h = std::clamp(static_cast<int>(std::ceil(std::max(pixelSize.y, static_cast<float>(old.height)))), 1, kMaxPictureSide);
    return true;
}

unsigned SpriteTextures::Upload(const std::string& name, int w, int h, bool ok, std::vector<unsigned char>& rgba, int outW,
                                int outH) {
    auto it = m_Made.find(name);
    const Made old = it != m_Made.end() ? it->second : Made{};
    if (!ok) {
        if (old.texture && old.texture != m_White) return old.texture;  // keep the smaller one
        m_Made[name] = Made{m_White, 0, 0, true};
        return m_White;
    }
    if (old.texture && old.texture != m_White) gl::DeleteTextures(1, &old.texture);
    // Keep the requested box as the size made (the picture keeps its proportions inside it), so
    // that drawing it at that box again does not count as larger.
    Made& made = m_Made[name];
    made = Made{MakeTexture(outW, outH, rgba, true), std::max(w, outW), std::max(h, outH), false};
    return made.texture;
}

unsigned SpriteTextures::Get(const std::string& name, glm::vec2 pixelSize) {
    if (name.empty()) return m_White;
    int w = 0, h = 0;
    if (!NeedsRaster(name, pixelSize, w, h)) {
        if (auto it = m_Made.find(name); it != m_Made.end()) return it->second.texture;
        unsigned t = m_White;  // a built-in shape, or a plain colour
        if (name == "circle") t = MakeDisc(false);
        else if (name == "ring") t = MakeDisc(true);
        m_Made[name] = Made{t, 0, 0, false};
        return t;
    }
    std::vector<unsigned char> rgba;
    int outW = 0, outH = 0;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = Rasterize(name, w, h, rgba, outW, outH);
    m_RasterSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++m_Rasterizations;
    return Upload(name, w, h, ok, rgba, outW, outH);
}

void SpriteTextures::Prefetch(const std::vector<Want>& wants) {
    struct Job {
        const std::string* name = nullptr;
        int w = 0, h = 0, outW = 0, outH = 0;
        bool ok = false;
        std::vector<unsigned char> rgba;
    };
    std::vector<Job> jobs;
    for (const Want& want : wants) {
        int w = 0, h = 0;
        if (!NeedsRaster(*want.name, want.pixelSize, w, h)) continue;
        // One job a picture, at the largest size this frame asks for it.
        auto same = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return *j.name == *want.name; });
        if (same == jobs.end()) {
            Job job;
            job.name = want.name;
            job.w = w;
            job.h = h;
            jobs.push_back(std::move(job));
        } else {
            same->w = std::max(same->w, w);
            same->h = std::max(same->h, h);
        }
    }
    if (jobs.size() < 2) return;  // Get makes a single one as well as this would
    const auto start = std::chrono::steady_clock::now();
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();)
            jobs[i].ok = Rasterize(*jobs[i].name, jobs[i].w, jobs[i].h, jobs[i].rgba, jobs[i].outW, jobs[i].outH);
    };
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < std::min<std::size_t>(threads, jobs.size()); ++i) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    m_RasterSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m_Rasterizations += static_cast<long>(jobs.size());
    for (Job& j : jobs) Upload(*j.name, j.w, j.h, j.ok, j.rgba, j.outW, j.outH);
}

}  // namespace engine
