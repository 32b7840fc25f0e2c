/*
 * Subscribes one shared method to every button that is set, then finds the pressed index by
 * comparing each with Button::current.
 */
#include "game/ui/frame/MessageBox.h"

#include "engine/core/SceneObject.h"

namespace vexel {

MessageBox* MessageBox::current = nullptr;

void MessageBox::Awake() {
  for (auto& b : buttons)
    if (b) b->onClick.Add(engine::ui::Callback(this, "MessageBox.onClick", [this] { onClick(); }));
}

MessageBox::~MessageBox() {
  // Keeps the static from pointing at a destroyed box.
  if (current == this) current = nullptr;
}

void MessageBox::onClick() {
  current = this;
  // Stays -1 when no listed button matches.
  modalResult = -1;
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i] && buttons[i].get() == engine::ui::Button::current) modalResult = static_cast<int>(i);
  handler.Execute();
  gameObject().SetActive(false);
}

}  // namespace vexel
