/*
 * Hands each drag to one of two scroll views. The view is chosen in OnDrag at the first clear
 * movement and gets a press made up for it; later drags go straight to it, until OnPress passes on
 * the release and forgets it.
 */
#include "game/ui/frame/TwoAxisDragScroll.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventCamera.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(TwoAxisDragScroll, OnPress, OnDrag)

void TwoAxisDragScroll::BindScrolls(engine::ui::ScrollView* verticalScroll, engine::ui::ScrollView* horizontalScroll) {
  _verticalAxisScroll = verticalScroll;
  _horizontalAxisScroll = horizontalScroll;
}

void TwoAxisDragScroll::OnPress(bool pressed) {
  // After a release there is no current view, so the next press reaches none here; OnDrag delivers
  // it later.
  if (_currentScroll) _currentScroll->Press(pressed);
  if (!pressed) _currentScroll = nullptr;
}

void TwoAxisDragScroll::OnDrag(engine::Vector2 delta) {
  if (!_currentScroll) {
    const engine::ui::MouseOrTouch* touch = engine::ui::EventCamera::currentTouch();
    // Compares the squared length, so a total movement of up to about 0.22 is still ignored.
    if (!touch || touch->totalDelta.sqrMagnitude() <= 0.05f) return;
    if (_verticalAxisScroll && _horizontalAxisScroll) {
      // A delta of (-5, 3) picks the horizontal view; a tie such as (3, -3) goes to the vertical
      // one.
      _currentScroll = std::fabs(delta.x) > std::fabs(delta.y) ? _horizontalAxisScroll : _verticalAxisScroll;
    } else if (_horizontalAxisScroll) {
      _currentScroll = _horizontalAxisScroll;
    } else if (_verticalAxisScroll) {
      _currentScroll = _verticalAxisScroll;
    } else {
      engine::Log::Error("Both scrolls is not setted to " + gameObject().name());
      return;
    }
    // The view has not seen the real press, so it gets one before its first Drag.
    _currentScroll->Press(true);
  }
  _currentScroll->Drag();
}

// Otherwise a drag after re-enabling could go on with the old view.
void TwoAxisDragScroll::OnDisable() { _currentScroll = nullptr; }

}  // namespace vexel
