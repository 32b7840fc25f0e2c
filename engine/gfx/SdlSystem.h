#pragma once
// SDL's subsystems, started once per process and counted: the window (video)
// and the sound (audio) each take the one they need and give it back.
#include <cstdint>
#include <string>

namespace engine::gfx {

// SDL_InitSubSystem for `flags` (SDL_INIT_VIDEO, SDL_INIT_AUDIO, …); false,
// with SDL's reason in `why`, when it does not start.
bool AcquireSdl(uint32_t flags, std::string* why = nullptr);
// Gives back what one AcquireSdl took; SDL quits when nothing holds it.
void ReleaseSdl(uint32_t flags);

}  // namespace engine::gfx
