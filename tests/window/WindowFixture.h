#pragma once
// A small real window for the desktop backend's tests, and reading back what it drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "EngineFixture.h"
#include "platform/backends/sdl/SdlBackend.h"

namespace testing_support {

struct Rgb {
    int r, g, b;
};

inline Rgb RgbOf(glm::vec4 c) {
    auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

inline ::testing::AssertionResult Looks(Rgb got, Rgb want, int tol = 10) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want ("
                                         << want.r << "," << want.g << "," << want.b << ")";
}

class WindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend = std::make_unique<engine::SdlBackend>();
        engine::BackendOptions o;
        o.width = 320;  // small: software GL is slow
        o.height = 240;
        std::string error;
        ASSERT_TRUE(backend->Init(o, &error)) << error;
        backend->set_pacing(false);
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        EngineTest::TearDown();
    }

    void Frame() { ASSERT_TRUE(backend->RunFrame()); }
    void Snap() {
        pixels = backend->Capture(&w, &h);
        if (const char* dump = std::getenv("WARDWALK_WINDOW_TEST_PNG")) backend->WriteScreenshot(dump);
    }
    // The colour at a screen point (pixels, origin at the bottom left, as the game measures).
    Rgb At(glm::vec2 screen) const {
        const int x = std::clamp(static_cast<int>(screen.x), 0, w - 1);
        const int y = std::clamp(h - 1 - static_cast<int>(screen.y), 0, h - 1);
        const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Window points (origin top left) of a screen pixel, for synthetic pointer events.
    glm::ivec2 WindowPoint(glm::vec2 screen) const { return backend->WindowPointOf(screen); }

    std::unique_ptr<engine::SdlBackend> backend;
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
};

}  // namespace testing_support
