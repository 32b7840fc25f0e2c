#pragma once
// The ear of the scene: 3D sources are heard by their distance to the enabled
// listener. Its global volume and pause hold for every source; the game pauses
// when the application does.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

class AudioSource;

class AudioListener final : public Behaviour {
 public:
  static inline float volume = 1;
  static inline bool pause = false;  // sources keep their place and do not advance

  AudioListener();
  ~AudioListener() override;
  // The enabled listener on an active object (the newest when several are), or null.
  static AudioListener* current();

  void OnApplicationPause(bool paused) override { pause = paused; }
};

// The share of a source's volume left at `distance` by its roll-off (1 for a
// 2D source), before its own volume.
float Attenuation(const AudioSource& source, float distance);
// What the listener hears of a source now: 0 when it is silent, muted or paused.
float HeardVolume(const AudioSource& source);

}  // namespace engine
