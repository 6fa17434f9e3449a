// Shader programs for the GL renderer and the UI renderer. Needs a current context.
#pragma once

#include <string>

namespace engine {

/// Compile and link a program of a vertex and a fragment shader; 0 with the reason in `error`
/// when either does not compile or they do not link.
unsigned link_program(const char* vs, const char* fs, std::string& error);

}  // namespace engine
