#pragma once
// Compiling and linking the backend's small GLSL 3.30 programs.
#include <initializer_list>
#include <string>

namespace engine {

// A linked program, or 0 with the compiler's message in `error`. Attribute locations are bound
// in the order given (position at 0, and so on) so vertex layouts need no lookups.
unsigned CompileProgram(const char* vertexSource, const char* fragmentSource,
                        std::initializer_list<const char*> attributes, std::string* error);

}  // namespace engine
