#pragma once
// One drag area feeding a vertical and a horizontal scroll view: the first
// clear movement of a press picks the view that gets the rest of it.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/ScrollView.h"

namespace vexel {

class TwoAxisDragScroll : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::ScrollView> _verticalAxisScroll;
  engine::Ref<engine::ui::ScrollView> _horizontalAxisScroll;
  engine::Ref<engine::ui::ScrollView> _currentScroll;

  void BindScrolls(engine::ui::ScrollView* verticalScroll, engine::ui::ScrollView* horizontalScroll);
  void OnPress(bool pressed);
  void OnDrag(engine::Vector2 delta);
  void OnDisable() override;

 private:
  ENGINE_MESSAGES(TwoAxisDragScroll)
};

}  // namespace vexel
