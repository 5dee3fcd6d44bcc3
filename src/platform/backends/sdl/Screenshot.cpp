/*
 * Copies the GL back buffer into RGBA rows, top row first, and writes such rows to a PNG file with
 * stb_image_write. ReadBackBuffer must run before the buffers are swapped, since the back buffer's
 * contents are undefined afterwards. The empty result it gives for an empty size is turned down by
 * WritePng.
 */
#include "platform/backends/sdl/Screenshot.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/backends/sdl/GlApi.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

std::vector<std::uint8_t> ReadBackBuffer(int width, int height, int* outWidth, int* outHeight) {
    if (width <= 0 || height <= 0) return {};
    std::vector<std::uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    gl::Finish();
    gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> rows(bottomUp.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first while the result starts at the top: with a height of 3, row
    // 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rows[static_cast<size_t>(y) * stride], &bottomUp[static_cast<size_t>(height - 1 - y) * stride],
                    stride);
    // The frame is opaque whatever alpha the blending left behind.
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    if (outWidth) *outWidth = width;
    if (outHeight) *outHeight = height;
    return rows;
}

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error) {
    // Four bytes per pixel, so 10 x 10 needs 400. A shorter buffer would be read past its end.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        if (error) *error = "no picture";
        return false;
    }
    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    const std::string tmp = path + ".tmp";
    // Cleared so that a value found after a failure doesn't stem from an earlier call.
    errno = 0;
    if (!stbi_write_png(tmp.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = errno ? std::strerror(errno) : "write failed";
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        return false;
    }
    std::error_code ec;
    // The temporary file sits in the target's directory, which keeps the rename within one file
    // system.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        if (error) *error = ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
