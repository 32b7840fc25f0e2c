#pragma once
// Clip animation: named clips played, blended and faded on the transforms
// under the object, each with its own time, speed, weight and wrap mode.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

struct AnimationState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float time = 0;
  float speed = 1;
  float weight = 0;
  bool enabled = false;
  WrapMode wrapMode = WrapMode::Default;  // Default: the clip's own
  float length() const { return clip ? clip->length : 0; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }

 private:
  friend class Animation;
  float targetWeight = 0, fadeSpeed = 0;  // weight change per second towards target
};

class Animation final : public Behaviour {
 public:
  std::shared_ptr<AnimationClip> clip;  // played by Play() and on start when playAutomatically
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;

  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
  void RemoveClip(std::string_view name);
  AnimationClip* GetClip(std::string_view name) const;
  AnimationState* operator[](std::string_view name);
  int GetClipCount() const { return int(states_.size()); }

  // Stops every other clip and plays this one from the start; false when no such clip.
  bool Play();
  bool Play(std::string_view name);
  // Fades this one in and the others out.
  void CrossFade(std::string_view name, float fadeLength = 0.3f);
  // Fades this one towards a weight, leaving the others alone.
  void Blend(std::string_view name, float targetWeight = 1, float fadeLength = 0.3f);
  void Stop();
  void Stop(std::string_view name);
  void Rewind(std::string_view name);
  void Sample();  // writes the current pose without advancing
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;

  void Start() override;
  void Update() override;
  // Advances by `dt` seconds; Update calls it with the frame time.
  void Advance(float dt);

 private:
  AnimationState* Find(std::string_view name);
  const AnimationState* Find(std::string_view name) const;
  WrapMode ModeOf(const AnimationState& s) const;
  void Fade(AnimationState& s, float target, float fadeLength);
  std::vector<AnimationState> states_;
};

}  // namespace engine
