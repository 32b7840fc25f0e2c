/*
 * Turns a drag in pixels into world units by the event camera's scale, then into the parent's
 * space, and adds it to the target's position.
 */
#include "engine/ui/DragObject.h"

#include "engine/core/MessagesTable.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Panel.h"

namespace engine::ui {

ENGINE_MESSAGES_TABLE(DragObject, OnDrag)

void DragObject::OnDrag(Vector2 delta) {
  if (!enabled()) return;
  Transform& t = target ? *target : transform();
  EventCamera* cam = EventCamera::currentCamera() ? EventCamera::currentCamera() : EventCamera::first();
  if (!cam) return;
  Vector3 world = Vector3(delta.x, delta.y) * cam->worldPerPixel();
  Vector3 local = t.parent() ? t.parent()->InverseTransformVector(world) : world;
  t.set_localPosition(t.localPosition() + Vector3::Scale(local, dragMovement));
  // The search starts at the parent, so a target that is itself a panel is not its own limit.
  if (restrictWithinPanel)
    if (Panel* p = Panel::Find(*(t.parent() ? t.parent() : &t))) p->ConstrainTargetToBounds(t, true);
}

}  // namespace engine::ui
