#pragma once
// The world's ears and sources (engine/audio only): after LateUpdate the
// current world hands what its listener hears to the open sound output.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"

namespace engine {

class AudioListener;
class AudioSource;

uint64_t NextVoiceId();

struct Hearing final : WorldSystem {
  explicit Hearing(World& world) : world(world) {}
  World& world;
  std::vector<AudioListener*> listeners;
  std::vector<AudioSource*> sources;
  float volume = 1;
  bool pause = false;

  // What the current listener hears now, as the mixer takes it.
  MixFrame Heard() const;
  void LateUpdate() override;
};

}  // namespace engine
