#pragma once
// Passes press, drag and wheel of its object (a row, a cell) to a scroll view:
// the one set, or the one of the panel above.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace engine::ui {

class ScrollView;

class DragScrollView final : public Behaviour {
 public:
  Ref<ScrollView> scrollView;

  void Start() override;
  void OnPress(bool pressed);
  void OnDrag(Vector2 delta);
  void OnScroll(float delta);

 private:
  ScrollView* Find();
  ENGINE_MESSAGES(DragScrollView)
};

}  // namespace engine::ui
