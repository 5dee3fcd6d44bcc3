/*
 * Fills the OpenGL function pointers by asking SDL for each listed name.
 */
#include "platform/backends/sdl/GlApi.h"

#include <SDL.h>

namespace engine::gl {

bool Load(std::string* error) {
// For Clear this looks up "glClear" and stores the result in Clear. The first failure returns,
// leaving later pointers unset.
#define WARDWALK_GL_LOAD(type, name)                                                       \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                      \
    if (!name) {                                                                           \
        if (error) *error = "the OpenGL driver has no gl" #name;                           \
        return false;                                                                      \
    }
    WARDWALK_GL_FUNCTIONS(WARDWALK_GL_LOAD)
#undef WARDWALK_GL_LOAD
    return true;
}

}  // namespace engine::gl
