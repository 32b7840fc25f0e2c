/*
 * Turns presses, drags and arrow keys into calls of set_value. Press and drag both read the
 * current touch and pass its position through OnPointer, so a subclass can change how a position
 * becomes a value in one place. A disabled slider ignores all three.
 */
#include "engine/ui/Slider.h"

#include "engine/core/MessagesTable.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/EventListener.h"

namespace engine::ui {

ENGINE_MESSAGES_TABLE(Slider, OnPress, OnDrag, OnKey)

void Slider::Start() {
  ProgressBar::Start();
  // A thumb that is the slider's own object gets no listeners here, since that object already
  // receives the messages itself.
  if (thumb && thumb->gameObject().GetComponent<BoxCollider>() && &thumb->gameObject() != &gameObject()) {
    Ref<Slider> self(this);
    EventListener& l = EventListener::Get(thumb->gameObject());
    l.onPress.Add([self](SceneObject*, bool pressed) {
      if (self) self->OnPress(pressed);
    });
    l.onDrag.Add([self](SceneObject*, Vector2 delta) {
      if (self) self->OnDrag(delta);
    });
  }
}

void Slider::OnPointer(Vector2 screenPos) { set_value(ScreenToValue(screenPos)); }

void Slider::OnPress(bool pressed) {
  if (!enabled() || !pressed) return;
  if (const MouseOrTouch* t = EventCamera::currentTouch()) OnPointer(t->pos);
}

void Slider::OnDrag(Vector2) {
  if (!enabled()) return;
  if (const MouseOrTouch* t = EventCamera::currentTouch()) OnPointer(t->pos);
}

void Slider::OnKey(int key) {
  if (!enabled()) return;
  // Five steps have four gaps, so a key moves the value by 1 / 4 = 0.25; without steps it moves by
  // 0.125.
  float step = numberOfSteps > 1 ? 1.0f / static_cast<float>(numberOfSteps - 1) : 0.125f;
  bool horizontal = isHorizontal();
  float sign = isInverted() ? -1.0f : 1.0f;
  if ((horizontal && key == static_cast<int>(KeyCode::LeftArrow)) ||
      (!horizontal && key == static_cast<int>(KeyCode::DownArrow)))
    set_value(value() - step * sign);
  else if ((horizontal && key == static_cast<int>(KeyCode::RightArrow)) ||
           (!horizontal && key == static_cast<int>(KeyCode::UpArrow)))
    set_value(value() + step * sign);
}

}  // namespace engine::ui
