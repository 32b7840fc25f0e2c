/*
 * Looks up each listed function under its name with gl in front and stops at the first one not
 * found, leaving those already loaded set.
 */
#include "engine/gfx/Gl.h"

namespace engine::gfx::gl {

bool Load(Lookup lookup, const char** missing) {
#define VEXEL_GL_LOAD(type, name)                                        \
  name = reinterpret_cast<type>(lookup("gl" #name));                     \
  if (name == nullptr) {                                                 \
    if (missing) *missing = "gl" #name;                                  \
    return false;                                                        \
  }
  VEXEL_GL_FUNCTIONS(VEXEL_GL_LOAD)
#undef VEXEL_GL_LOAD
  return true;
}

}  // namespace engine::gfx::gl
