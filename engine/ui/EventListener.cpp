/*
 * Each message an object receives runs the matching delegate with that object as first argument,
 * and `current` leads the handlers to the listener and its parameter.
 */
#include "engine/ui/EventListener.h"
#include "engine/core/MessagesTable.h"

namespace engine::ui {

ENGINE_MESSAGES_TABLE(EventListener, OnPress, OnClick, OnHover, OnDrag, OnDragStart)

EventListener* EventListener::current = nullptr;

EventListener& EventListener::Get(SceneObject& object) {
  if (EventListener* l = object.GetComponent<EventListener>()) return *l;
  return object.AddComponent<EventListener>();
}

// A disabled listener drops the event. The previous `current` is put back, so a handler that sets
// off another listener finds its own again.
template <class Fn>
void EventListener::Run(Fn&& fn) {
  if (!enabled()) return;
  EventListener* previous = current;
  current = this;
  fn();
  current = previous;
}

void EventListener::OnPress(bool pressed) { Run([&] { onPress(&gameObject(), pressed); }); }
void EventListener::OnClick() { Run([&] { onClick(&gameObject()); }); }
void EventListener::OnHover(bool over) { Run([&] { onHover(&gameObject(), over); }); }
void EventListener::OnDrag(Vector2 delta) { Run([&] { onDrag(&gameObject(), delta); }); }
void EventListener::OnDragStart() { Run([&] { onDragStart(&gameObject()); }); }

}  // namespace engine::ui
