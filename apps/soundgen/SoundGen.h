#pragma once
// The game's synthesised sounds: shots by weapon group, reloads, the empty
// click, steps by floor, hits, pain, deaths, explosions, the UI's click and the
// music tracks. The same program writes the same bytes every time.
#include <string>
#include <vector>

#include "engine/audio/WavDecoder.h"

namespace vexel::soundgen {

struct Sound {
  std::string path;  // under assets/packs
  engine::PcmData pcm;
};

std::vector<Sound> AllSounds();

}  // namespace vexel::soundgen
