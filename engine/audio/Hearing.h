#pragma once
// The world's ears and sources (engine/audio only): after LateUpdate the
// current world hands what its listener hears to the open sound output.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"

namespace engine {

class AudioClip;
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

  // The streams of the voices playing streamed clips, a new one for each start.
  struct Streamed {
    uint64_t id = 0;
    uint32_t start = 0;
    const AudioClip* clip = nullptr;
    std::shared_ptr<PcmStream> stream;
    bool heard = false;
  };
  std::vector<Streamed> streams;
  static constexpr float kStreamSeconds = 2;  // decoded ahead of what is heard

  // What the current listener hears now, as the mixer takes it. Streamed
  // clips are read on here, so it is called once a frame.
  MixFrame Heard();
  void LateUpdate() override;

 private:
  std::shared_ptr<PcmStream> StreamOf(uint64_t id, uint32_t start, const AudioClip& clip, bool loop);
};

}  // namespace engine
