/*
 * A button's click is heard in one of two ways: OnClick plays the component's own clip, and
 * ClickOf plays the default click only for a button that brings no click sound, so that one click
 * does not sound twice.
 */
#include "game/ui/frame/UIClickSound.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/PlaySound.h"
#include "engine/ui/Tools.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(UIClickSound, OnClick)

void UIClickSound::OnClick() {
  if (enabled()) engine::ui::Tools::PlaySound(clip.obj(), volume);
}

void UIClickSound::ClickOf(engine::ui::Button& button) {
  engine::SceneObject& object = button.gameObject();
  if (object.GetComponent<UIClickSound>()) return;  // it plays its own
  // A PlaySound with another trigger does not count, so such a button still gets the default
  // click.
  for (auto* own : object.GetComponents<engine::ui::PlaySound>())
    if (own->trigger == engine::ui::PlaySound::Trigger::OnClick) return;
  static const AudioClipRef click{"Assets/Sounds/UIClick.wav", "UIClick"};
  if (engine::ui::EventCamera::first()) engine::ui::Tools::PlaySound(click.obj(), 1);
}

}  // namespace vexel
