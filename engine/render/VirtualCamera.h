#pragma once
// Virtual cameras: each one is a pose and a lens; the live one with the
// highest priority drives the output camera through its CameraBrain, blending
// from the previous one over the brain's blend time. Impulse sources emit
// decaying shakes that listeners on virtual cameras add to their pose.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;

struct CameraPose {
  Vector3 position;
  Quaternion rotation = Quaternion::identity;
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
};

class VirtualCamera final : public Behaviour {
 public:
  int priority = 10;
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  // The pose this camera asks for: its transform, its lens and the shake of
  // its impulse listener.
  CameraPose State() const;
  // True while it is the one the brain follows (blending towards it counts).
  bool IsLive() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class VirtualCameraSystem;
  uint64_t activation_ = 0;  // newer wins a tie of priorities
};

class CameraBrain final : public Behaviour {
 public:
  float defaultBlend = 2;  // seconds; 0 cuts

  VirtualCamera* activeVirtualCamera() const { return active_.get(); }
  bool isBlending() const { return blendElapsed_ < blendDuration_; }
  // 0 at the start of a blend, 1 when it is done.
  float blendProgress() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class VirtualCameraSystem;
  void Drive(VirtualCamera* best, float dt);
  CameraPose Current() const;
  void Apply(const CameraPose& pose);

  Ref<VirtualCamera> active_;
  CameraPose from_;
  float blendElapsed_ = 0, blendDuration_ = 0;
};

// Emits impulses: a displacement along a velocity that holds for the sustain
// time, then decays to nothing over the decay time, shaking at `frequency`.
class CameraImpulseSource final : public Behaviour {
 public:
  Vector3 defaultVelocity{0, -1, 0};
  float sustainTime = 0.2f;
  float decayTime = 0.7f;
  float frequency = 10;          // shakes per second
  float impactRadius = 100;      // full strength within this distance
  float dissipationDistance = 100;  // then fading to none over this distance
  int channel = 1;

  void GenerateImpulse() { GenerateImpulseWithVelocity(defaultVelocity); }
  void GenerateImpulse(float force) { GenerateImpulseWithVelocity(defaultVelocity * force); }
  void GenerateImpulseWithVelocity(const Vector3& velocity);
  void GenerateImpulseAt(const Vector3& position, const Vector3& velocity);
};

class CameraImpulseListener final : public Behaviour {
 public:
  float gain = 1;
  int channelMask = ~0;
  // The displacement the live impulses give at this listener's position.
  Vector3 Displacement() const;
};

class VirtualCameraSystem final : public WorldSystem {
 public:
  explicit VirtualCameraSystem(World&) {}
  static VirtualCameraSystem& Current();

  // The live virtual camera with the highest priority (the newest on a tie).
  VirtualCamera* Highest() const;
  const std::vector<VirtualCamera*>& cameras() const { return cameras_; }

  struct Impulse {
    Vector3 position, velocity;
    float start = 0, sustain = 0, decay = 0, frequency = 0, radius = 0, dissipation = 0;
    int channel = 1;
  };
  void AddImpulse(const Impulse& impulse);
  Vector3 ImpulseAt(const Vector3& position, int channelMask) const;
  size_t activeImpulses() const { return impulses_.size(); }

  void LateUpdate() override;

 private:
  friend class VirtualCamera;
  friend class CameraBrain;
  std::vector<VirtualCamera*> cameras_;
  std::vector<CameraBrain*> brains_;
  std::vector<Impulse> impulses_;
  uint64_t nextActivation_ = 1;
};

}  // namespace engine
