#pragma once
// A sound source that records what it would play, for the game and its tests.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Behaviour.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

class AudioSource final : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  AnimationCurve customRolloff;

  void Play();
  void Stop();
  void Pause() { paused_ = true; }
  void UnPause() { paused_ = false; }
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
  bool isPlaying() const { return playing_ && !paused_; }
  int playCount() const { return playCount_; }  // starts since creation
  float time() const { return elapsed_; }

  void OnEnable() override;
  void Update() override;
  void OnDisable() override { playing_ = false; }

 private:
  bool playing_ = false;
  bool paused_ = false;
  int playCount_ = 0;
  float elapsed_ = 0;
};

}  // namespace engine
