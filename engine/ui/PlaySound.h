#pragma once
// Plays a clip on a toolkit event of its object, at volume × Tools::soundVolume.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine::ui {

class PlaySound final : public Behaviour {
 public:
  enum class Trigger { OnClick, OnMouseOver, OnMouseOut, OnPress, OnRelease, Custom, OnEnable, OnDisable };

  Trigger trigger = Trigger::OnClick;
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;

  void Play();

  void OnEnable() override;
  void OnDisable() override;
  void OnHover(bool over);
  void OnPress(bool pressed);
  void OnClick();

 private:
  ENGINE_MESSAGES(PlaySound)
};

}  // namespace engine::ui
