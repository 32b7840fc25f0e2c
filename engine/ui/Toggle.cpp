#include "engine/ui/Toggle.h"

#include "engine/core/MessagesTable.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

ENGINE_MESSAGES_TABLE(Toggle, OnClick)

Toggle* Toggle::current = nullptr;

// Kept in the list while hidden, so a toggle on a hidden page still follows its group.
void Toggle::OnEnable() { UISystem::Join(&UISystem::toggles, this); }

Toggle::~Toggle() { UISystem::Leave(&UISystem::toggles, this); }

Toggle* Toggle::GetActiveToggle(int group) {
  if (group == 0) return nullptr;
  for (Toggle* t : UISystem::Get().toggles)
    if (t->group == group && t->value()) return t;
  return nullptr;
}

void Toggle::Notify() {
  Toggle* previous = current;
  current = this;
  onChange.Execute();
  current = previous;
}

void Toggle::UpdateLook() {
  if (activeSprite) activeSprite->set_alpha(value() ? 1.0f : 0.0f);
  // A bare widget of its own may draw its state (Looks.h).
  if (auto* own = gameObject().GetComponent<Widget>()) own->MarkAsChanged();
}

void Toggle::SwitchOthersOff(bool notify) {
  if (group == 0) return;
  // A copy: handlers may add or destroy toggles.
  std::vector<Ref<Toggle>> others;
  for (Toggle* t : UISystem::Get().toggles)
    if (t != this && t->group == group) others.emplace_back(t);
  for (const Ref<Toggle>& t : others)
    if (t && t->value()) t->Set(false, notify);
}

void Toggle::Set(bool on, bool notify) {
  if (!started_) {
    startsActive = on;
    UpdateLook();
    return;
  }
  if (isActive_ == on) return;
  if (on) SwitchOthersOff(notify);
  isActive_ = on;
  UpdateLook();
  if (notify) Notify();
}

void Toggle::Start() {
  started_ = true;
  if (startsActive) SwitchOthersOff(true);
  isActive_ = startsActive;
  UpdateLook();
  Notify();
}

void Toggle::OnClick() {
  if (!enabled()) return;
  if (group != 0 && value() && !optionCanBeNone) return;
  Set(!value(), true);
}

}  // namespace engine::ui
