#pragma once
// A real window of a given size for the window tests, drawing as fast as it can (software GL is
// slow enough without waiting for paced frames). Null, with the reason in `error`, when it cannot
// be opened.
#include <memory>
#include <string>

#include "platform/backends/sdl/SdlBackend.h"

namespace testing_support {

inline std::unique_ptr<engine::SdlBackend> OpenUnpacedWindow(int width, int height, std::string* error) {
    auto backend = std::make_unique<engine::SdlBackend>();
    engine::BackendOptions o;
    o.width = width;
    o.height = height;
    if (!backend->Init(o, error)) return nullptr;
    backend->set_pacing(false);
    return backend;
}

}  // namespace testing_support
