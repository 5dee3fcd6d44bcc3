// The program with a window: a screenshot run, and what happens without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
// The reader is compiled here once: a later include of the header (the window tests may be built
// as one unit) gets the declarations only.
#undef STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status;
    std::string output;
};

// Runs the program through the shell with `args`, output and errors together.
Outcome Wardwalk(const std::string& env, const std::string& args) {
    const std::string cmd = env + " " + WARDWALK_EXE + " " + args + " 2>&1";
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class SdlAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wardwalk-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

TEST_F(SdlAppTest, ScreenshotRunWritesThePictureOfTheWindowAndExitsCleanly) {
    const fs::path png = dir / "shot.png";
    const Outcome r = Wardwalk("SDL_AUDIODRIVER=dummy", "--frames 5 --screenshot " + png.string() + " --data-dir " +
                                                        (dir / "data").string());
    ASSERT_EQ(r.status, 0) << r.output;
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(png.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << r.output;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    stbi_image_free(px);
    EXPECT_FALSE(fs::exists(png.string() + ".tmp"));
}

TEST_F(SdlAppTest, WithoutADisplayTheWindowRunFailsWithAClearError) {
    const Outcome r = Wardwalk("env -u DISPLAY -u WAYLAND_DISPLAY", "--frames 2 --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
}
