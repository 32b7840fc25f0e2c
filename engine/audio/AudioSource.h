#pragma once
// A sound source: plays its clip (and one-shots) through the mixer, heard by
// the world's listener by distance and side as its 3D settings say.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

class World;

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

class AudioSource final : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  int priority = 128;  // 0 matters most, 256 least: over the voice limit the least go unheard
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  AnimationCurve customRolloff;

  AudioSource();
  ~AudioSource() override;

  void Play();
  void Stop();
  void Pause() { paused_ = true; }
  void UnPause() { paused_ = false; }
  // Plays the clip once over whatever plays, at `volumeScale` of the volume.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
  // A 3D sound at a point on an object of its own, removed when the clip ends.
  static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume = 1);
  bool isPlaying() const { return playing_ && !paused_; }
  bool paused() const { return paused_; }
  int playCount() const { return playCount_; }  // starts since creation, one-shots included
  uint32_t clipStarts() const { return clipStarts_; }  // of the clip by Play
  float time() const { return elapsed_; }

  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1;
    uint64_t id = 0;
    float elapsed = 0;
  };
  const std::vector<OneShot>& oneShots() const { return oneShots_; }
  uint64_t voiceId() const { return voiceId_; }

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  World* world_;
  uint64_t voiceId_;
  bool playing_ = false;
  bool paused_ = false;
  int playCount_ = 0;
  uint32_t clipStarts_ = 0;
  float elapsed_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
