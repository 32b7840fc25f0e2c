#pragma once
// A control's click sound, as the screens' buttons carry it: the clip is the
// pack's and is found at the click, since the menus are built before the
// packs arrive. Heard at UI sound volume on the UI camera.
#include "engine/core/Behaviour.h"
#include "game/app/ObjectRef.h"

namespace engine::ui {
class Button;
}

namespace vexel {

class UIClickSound final : public engine::Behaviour {
 public:
  AudioClipRef clip{"Assets/Sounds/UIClick.wav", "UIClick"};
  float volume = 1;

  void OnClick();
  // The click of a button without a click sound of its own (installed as every
  // button's click sound): the pack's click at full volume.
  static void ClickOf(engine::ui::Button& button);

 private:
  ENGINE_MESSAGES(UIClickSound)
};

}  // namespace vexel
