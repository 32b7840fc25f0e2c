#pragma once
// Scrolls the content of a clipping panel. Moving the content moves the
// panel's transform while the clip offset moves the other way, so the clip area
// stays on screen and the clip offset reads as the scroll position.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace engine::ui {

class Panel;
class ScrollBar;

class ScrollView : public Behaviour {
 public:
  enum class Movement { Horizontal, Vertical, Unrestricted };
  enum class DragEffect { None, Momentum, MomentumAndSpring };

  Movement movement = Movement::Horizontal;
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  bool restrictWithinPanel = true;
  bool disableDragIfFits = false;
  float momentumAmount = 35.0f;
  // UI units per wheel step ÷ 100.
  float scrollWheelFactor = 0.25f;
  Ref<ScrollBar> horizontalScrollBar;
  Ref<ScrollBar> verticalScrollBar;
  std::function<void()> onDragStarted;
  std::function<void()> onDragFinished;
  std::function<void()> onStoppedMoving;

  bool canMoveHorizontally() const { return movement != Movement::Vertical; }
  bool canMoveVertically() const { return movement != Movement::Horizontal; }
  Panel* panel() const;
  // Content bounds in panel space.
  Bounds bounds() const;
  bool isDragging() const { return pressed_ && dragStarted_; }
  // True when the content fits inside the clip area on every axis it may move.
  bool contentFits() const;

  // Input, with the delta of the current touch.
  void Press(bool pressed);
  void Drag();
  void Scroll(float delta);

  // Content back to its start: its top-left at the clip area's top-left.
  void ResetPosition();
  // Position by fraction: 0 left/top, 1 right/bottom.
  void SetDragAmount(float x, float y, bool updateScrollbars);
  Vector2 GetDragAmount() const;
  // Keeps the relative position after the content changed.
  void UpdatePosition();
  void UpdateScrollbars(bool recalculateBounds);
  // Moves the content by `delta` in the panel's parent space / in world space.
  void MoveRelative(const Vector3& delta);
  void MoveAbsolute(const Vector3& worldDelta);
  // Springs (or jumps) the content back inside the clip area; true when it moved.
  bool RestrictWithinBounds(bool instant, bool horizontal = true, bool vertical = true);
  void DisableSpring();

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void MoveContent(Vector2 panelDelta);
  Vector3 PanelToParent(Vector2 panelDelta) const;
  void OnScrollBarChange();
  void StopMoving();

  bool pressed_ = false;
  bool dragStarted_ = false;
  bool ignoreBars_ = false;
  bool moving_ = false;
  Vector3 momentum_;
  Vector2 lastAmount_;
};

}  // namespace engine::ui
