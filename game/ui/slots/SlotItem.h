#pragma once
// One quick-inventory slot: the picture and count of the item it shows, and
// its number label. Clicks reach whoever listens to `onClick`.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FastInventar.h"

namespace vexel {

class SlotItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> frame;  // coloured when the slot is the current one
  engine::Ref<engine::ui::TextureWidget> picture;
  engine::Ref<engine::ui::Label> countLabel;
  engine::Ref<engine::ui::Label> numberLabel;  // the child "Label"
  int itemOffset = 0;                          // added to the panel's index of this slot
  FastInventar item = FastInventar::NONE;
  int count = 0;
  std::function<void()> onClick;

  // A slot widget `name` under `parent`, clickable, with its picture and labels.
  static SlotItem& Build(engine::SceneObject& parent, std::string name, float x, float y);

  // Shows `fi` with `count` (no count text for 0 or less).
  void Show(FastInventar fi, int count = 0);
  void SetAlpha(float alpha);
  void OnClick();
};

}  // namespace vexel
