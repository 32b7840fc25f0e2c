#pragma once
// The icon of the case that drops an item, at the width of a case or a box.
#include "engine/core/Behaviour.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FastInventar.h"

namespace vexel {

class CaseButtonIcon : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::TextureWidget> caseIco;
  float caseWidth = 150, boxWidth = 120;

  void DetectCaseIco(FastInventar item);
};

}  // namespace vexel
