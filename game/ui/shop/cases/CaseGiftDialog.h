#pragma once
// "dialog_casegift": one received item with its icon, a title by its kind and
// its count.
#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FastInventar.h"

namespace vexel {

class CaseGiftDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_casegift";
  FastInventar fi = FastInventar::NONE;
  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Ref<engine::ui::Label> title, count;
  int giveCnt = 0;
  int ItemsTextureWidth = 170, CoinsTextureWidth = 100;

  static CaseGiftDialog& Build(engine::SceneObject& dialog);
  void Open(bool isReplacementPack);
};

}  // namespace vexel
