#pragma once
// Plain item cells that other screens fill: the box dialog's item, a bonus
// icon with its label, and the bonus box with its frame.
#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class ItemBox : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> nameLabel, countLabel, rareLabel;
  engine::Ref<engine::ui::Sprite> itemSprite, colorireSprite;
};

class BonusItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Ref<engine::ui::Label> label;
};

class BonusBox : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;
  engine::Ref<engine::ui::Sprite> zp;  // the frame

  // n ≠ 0: the frame "zp<n>" instead of the label; 0: the label.
  void set_part(int n);
  // Building helpers: a "?" label child, and picking up the label and frame.
  virtual void labelize();
  virtual void collect();
};

}  // namespace vexel
