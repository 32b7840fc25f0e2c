#pragma once
// The ear of the scene: 3D sources are heard by their distance to the enabled
// listener. Its volume and pause hold for every source of the world; the game
// pauses when the application does. Each world has its own.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

class World;

class AudioSource;

class AudioListener final : public Behaviour {
 public:
  // Of the current world.
  static float volume();
  static void set_volume(float v);
  static bool pause();  // sources keep their place and do not advance
  static void set_pause(bool paused);

  AudioListener();
  ~AudioListener() override;
  // The current world's enabled listener on an active object (the newest when
  // several are), or null.
  static AudioListener* current();

  void OnApplicationPause(bool paused) override;  // pauses this listener's world

 private:
  World* world_;
};

// The share of a source's volume left at `distance` by its roll-off (1 for a
// 2D source), before its own volume.
float Attenuation(const AudioSource& source, float distance);

}  // namespace engine
