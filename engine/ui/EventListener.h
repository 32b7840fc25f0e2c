#pragma once
// Per-object fan-out of toolkit events to handlers set in code. Setting a slot
// (Set) replaces its handlers; Add and Remove keep the others.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Delegate.h"
#include "engine/value/Value.h"

namespace engine::ui {

class EventListener final : public Behaviour {
 public:
  // The object's listener, added when missing.
  static EventListener& Get(SceneObject& object);
  // The listener whose handlers are running.
  static EventListener* current;

  Value parameter;  // any value the handlers read back
  Delegate<SceneObject*, bool> onPress;
  Delegate<SceneObject*> onClick;
  Delegate<SceneObject*, bool> onHover;
  Delegate<SceneObject*, Vector2> onDrag;  // delta in pixels
  Delegate<SceneObject*> onDragStart;

  void OnPress(bool pressed);
  void OnClick();
  void OnHover(bool over);
  void OnDrag(Vector2 delta);
  void OnDragStart();

 private:
  template <class Fn>
  void Run(Fn&& fn);
  ENGINE_MESSAGES(EventListener)
};

}  // namespace engine::ui
