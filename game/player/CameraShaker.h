#pragma once
// A shake of the follow object: Perlin noise scaled by a magnitude and a fade
// level that rises over the fade-in time while sustained, then falls over the
// fade-out time.
#include "engine/math/Vector3.h"

namespace vexel {

class CameraShaker {
 public:
  enum class State { FadingIn = 0, FadingOut = 1, Sustained = 2, Inactive = 3 };

  void SetParameters(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
  void StopShaking();
  // One sample for a frame of `dt`, advancing the noise and the fade.
  engine::Vector3 UpdateShake(float dt);

  State CurrentState() const;
  bool _isFadingIn() const { return CurrentState() == State::FadingIn; }
  bool _isFadingOut() const { return CurrentState() == State::FadingOut; }
  bool _isShaking() const { return _currentFadeTime > 0 || _sustain; }
  float magnitude() const { return _magnitude; }
  float fadeLevel() const { return _currentFadeTime; }

 private:
  float _magnitude = 0, _roughness = 0, _fadeInDuration = 0, _fadeOutDuration = 0;
  float _currentFadeTime = 0;
  float _tick = 0;
  engine::Vector3 _direction;
  bool _sustain = false;
};

}  // namespace vexel
