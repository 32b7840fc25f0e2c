/*
 * Each engine or toolkit event is compared with the one chosen trigger and calls Play on a match,
 * so Custom matches no handler here and sounds only when Play is called directly.
 */
#include "engine/ui/PlaySound.h"

#include "engine/core/MessagesTable.h"
#include "engine/ui/Tools.h"

namespace engine::ui {

ENGINE_MESSAGES_TABLE(PlaySound, OnHover, OnPress, OnClick)

void PlaySound::Play() { Tools::PlaySound(clip, volume, pitch); }

void PlaySound::OnEnable() {
  if (trigger == Trigger::OnEnable) Play();
}

void PlaySound::OnDisable() {
  if (trigger == Trigger::OnDisable) Play();
}

void PlaySound::OnHover(bool over) {
  // Entering and leaving are separate triggers, so one hover sounds once at most.
  if (enabled() && trigger == (over ? Trigger::OnMouseOver : Trigger::OnMouseOut)) Play();
}

void PlaySound::OnPress(bool pressed) {
  if (enabled() && trigger == (pressed ? Trigger::OnPress : Trigger::OnRelease)) Play();
}

void PlaySound::OnClick() {
  if (enabled() && trigger == Trigger::OnClick) Play();
}

}  // namespace engine::ui
