#pragma once
// A particle system as data: it emits at a rate and in bursts while playing,
// ages each particle through its lifetime and reports how many are alive.
// Play, Stop and IsAlive reach the systems below it too when asked.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 1;
};

class ParticleSystem final : public Behaviour {
 public:
  // Main module.
  float duration = 5;
  bool loop = true;
  bool playOnAwake = true;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::white;
  int maxParticles = 1000;
  float simulationSpeed = 1;
  // Emission.
  bool emissionEnabled = true;
  float rateOverTime = 10;  // per second
  std::vector<ParticleBurst> bursts;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  void Emit(int count);
  // Playing or still showing particles, here or (withChildren) below.
  bool IsAlive(bool withChildren = true) const;
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  bool isEmitting() const { return playing_ && emitting_; }
  int particleCount() const { return int(ages_.size()); }
  // Seconds each live particle has lived, oldest first.
  const std::vector<float>& particleAges() const { return ages_; }
  float time() const { return time_; }
  // Total ever emitted, for tests and effects that count shots.
  int emittedCount() const { return emitted_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Advances by `dt` seconds of simulation.
  void Simulate(float dt);

 private:
  template <class F>
  void ForEach(bool withChildren, F&& f);
  std::vector<float> ages_;  // seconds lived, one per live particle
  bool playing_ = false, paused_ = false, emitting_ = false;
  float time_ = 0, carry_ = 0;
  int emitted_ = 0;
  bool started_ = false;
};

}  // namespace engine
