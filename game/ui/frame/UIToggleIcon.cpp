/*
 * Makes visuals follow a control: one component picks between two objects once at start, the other
 * recolours its target each time the toggle on its own object reports a change.
 */
#include "game/ui/frame/UIToggleIcon.h"

#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace vexel {

void UIToggleIcon::Start() {
  const auto* button = GetComponent<engine::ui::Button>();
  // A missing button counts as disabled, so disabledSprite is shown.
  const bool on = button && button->isEnabled();
  if (enabledSprite) enabledSprite->SetActive(on);
  if (disabledSprite) disabledSprite->SetActive(!on);
}

void UIToggleTextColor::OnToggle() {
  const engine::ui::Toggle* t = engine::ui::Toggle::current;
  if (!t || !target) return;
  target->set_color(t->value() ? pressed : idle);
}

void UIToggleTextColor::Awake() {
  if (auto* toggle = GetComponent<engine::ui::Toggle>())
    toggle->onChange.Add(engine::ui::Callback(this, "UIToggleTextColor.OnToggle", [this] { OnToggle(); }));
}

}  // namespace vexel
