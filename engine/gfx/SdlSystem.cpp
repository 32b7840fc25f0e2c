/*
 * Counts successful starts in holders, so that SDL_Quit runs when the last is released, or when a
 * start fails with none held.
 */
#include "engine/gfx/SdlSystem.h"

#include <SDL.h>

namespace engine::gfx {

namespace {
int holders = 0;  // main thread
}

bool AcquireSdl(uint32_t flags, std::string* why) {
  if (SDL_InitSubSystem(flags) != 0) {
    if (why) *why = SDL_GetError();
    if (holders == 0) SDL_Quit();
    return false;
  }
  ++holders;
  return true;
}

void ReleaseSdl(uint32_t flags) {
  SDL_QuitSubSystem(flags);
  if (holders > 0 && --holders == 0) SDL_Quit();
}

}  // namespace engine::gfx
