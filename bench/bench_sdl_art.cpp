// Rasterizing the dentist game's pictures: every picture at the size it is drawn on a 1280x720
// screen (its own size) and on a 1920x1080 one (half as large again), as the first frame of the
// treatment screen does behind the loading screen. The start-up budget of the whole screen is
// 300 ms; the counters give the time of the whole set per run. No GL: the upload is not counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SpriteArt.h"
#include "platform/backends/sdl/SpriteTextures.h"

namespace {

struct Picture {
    std::string name;
    glm::vec2 size;
};

std::vector<Picture> DentistPictures() {
    engine::Log::SetConsole(false);
    std::vector<Picture> out;
    for (const auto& f : std::filesystem::directory_iterator(engine::Resources::FilePath("dentist/art"))) {
        if (f.path().extension() != ".svg") continue;
        const std::string name = "dentist/" + f.path().stem().string();
        if (const auto size = engine::SpriteArt::NativeSize(name)) out.push_back({name, *size});
    }
    std::sort(out.begin(), out.end(), [](const Picture& a, const Picture& b) { return a.name < b.name; });
    return out;
}

void BM_RasterizeAllDentistArt(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 720.0f;
    const std::vector<Picture> pictures = DentistPictures();
    std::vector<unsigned char> rgba;
    long pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const Picture& p : pictures) {
            int w = 0, h = 0;
            engine::SpriteTextures::Rasterize(p.name, static_cast<int>(p.size.x * scale), static_cast<int>(p.size.y * scale),
                                              rgba, w, h);
            pixels += static_cast<long>(w) * h;
            benchmark::DoNotOptimize(rgba.data());
        }
    }
    state.counters["pictures"] = static_cast<double>(pictures.size());
    state.counters["megapixels"] = static_cast<double>(pixels) / 1e6;
}
BENCHMARK(BM_RasterizeAllDentistArt)->Arg(720)->Arg(1080)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
