/*
 * Computes a camera shake offset one sample at a time from Perlin noise. SetParameters starts a
 * shake, and each UpdateShake call then moves the noise position and the fade level on and returns
 * the offset. The sustain flag and the fade level together make up the state that CurrentState
 * reports.
 */
#include "game/player/CameraShaker.h"

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/combat/EffectRandom.h"

namespace vexel {

void CameraShaker::SetParameters(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
  _sustain = true;
  _magnitude = magnitude;
  _roughness = roughness;
  _fadeInDuration = fadeInTime;
  _fadeOutDuration = fadeOutTime;
  // A new shake continues from the fade level the last one reached.
  // Shakes draw on a generator of their own: play's shared sequence stays put.
  static EffectRandom random(113);
  _tick = static_cast<float>(random.Draw([] { return engine::Random::Range(-100, 100); }));
}

void CameraShaker::StopShaking() {
  _currentFadeTime = 0;
  _sustain = false;
}

CameraShaker::State CameraShaker::CurrentState() const {
  if (_currentFadeTime < 1 && _sustain && _fadeInDuration > 0) return State::FadingIn;
  if (_sustain) return State::Sustained;
  if (_currentFadeTime > 0) return State::FadingOut;
  return State::Inactive;
}

engine::Vector3 CameraShaker::UpdateShake(float dt) {
  using engine::Mathf;
  // The noise lies around 0 to 1; taking off one half lets the offset swing both ways.
  _direction = {Mathf::PerlinNoise(_tick, 0) - 0.5f, Mathf::PerlinNoise(0, _tick) - 0.5f,
                Mathf::PerlinNoise(_tick, _tick) - 0.5f};
  if (_sustain && _fadeInDuration <= 0) {
    _tick += dt * _roughness;
  } else if (_sustain && _currentFadeTime < 1) {
    // With a fade-in of 2, a dt of 0.5 adds 0.25 to the level.
    _currentFadeTime += dt / _fadeInDuration;
    _tick += dt * _roughness;
  } else if (_sustain && _fadeOutDuration > 0) {
    // The top is reached: clearing the flag sends later samples to the last branch, which carries
    // the fall on.
    _sustain = false;
    _currentFadeTime -= dt / _fadeOutDuration;
    // The noise slows down as the level falls.
    _tick += _currentFadeTime * dt * _roughness;
  } else if (_sustain) {
    _tick += dt * _roughness;
  } else {
    _currentFadeTime = _fadeOutDuration > 0 ? _currentFadeTime - dt / _fadeOutDuration : 0;
    _tick += _currentFadeTime * dt * _roughness;
  }
  // Exactly zero is what turns FadingOut into Inactive.
  if (_currentFadeTime < 0) _currentFadeTime = 0;
  return _direction * _magnitude * _currentFadeTime;
}

}  // namespace vexel
