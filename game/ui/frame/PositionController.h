/*
 * Callers pick a target with MoveTo or one of the Back methods, and Update closes in on it over
 * the following frames.
 */
#pragma once
// Glides a transform towards a target transform (the menu-room camera between its views).
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace vexel {

class PositionController : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> MovableObject;
  engine::Ref<engine::Transform> _moveToPos;
  engine::Ref<engine::Transform> _lastMovePos;
  engine::Ref<engine::Transform> DefaultPosition;

  engine::Transform* lastMovePos();
  void set_lastMovePos(engine::Transform* t) { _lastMovePos = t; }
  engine::Transform* moveToPos();
  void set_moveToPos(engine::Transform* t) { _moveToPos = t; }

  void BackToDefault() { _moveToPos = DefaultPosition; }
  // Leaves _lastMovePos alone, so BackToLastPos can return from the move; SetLastPos overwrites
  // both.
  void MoveTo(engine::Transform* t) { _moveToPos = t; }
  // Goes through the getter, so an unset last position becomes DefaultPosition first.
  void BackToLastPos() { _moveToPos = lastMovePos(); }
  void SetLastPos(engine::Transform* t);

  void Update() override;
};

}  // namespace vexel
