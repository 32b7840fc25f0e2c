#pragma once
// The standard icon of one catalogue item: picture, name, count and rarity
// tint. Before the "Assets2" pack is there it shows one waiting indicator and
// takes its picture when the pack's arrival is broadcast.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FastInventar.h"

namespace vexel {

class ItemDescIcon : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> nameLabel;  // optional
  engine::Ref<engine::ui::Label> countLabel;
  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Ref<engine::ui::Sprite> rareSprite;  // optional
  bool countAsTitle = false;
  int itemType = 0;  // an InventarType value
  engine::Ref<engine::SceneObject> loading;
  std::string itemname;
  bool dontSkin = false;

  FastInventar fi() const { return FastInventar(itemType, _itemId); }
  void set_fi(FastInventar fi);
  int itemId() const { return _itemId; }
  void set_itemId(int id);
  void set_count(int count);
  void set_countText(const std::string& text);
  void OnTooltip(bool show);
  void onAssetsLoaded();

 private:
  void LoadPicture();
  void SetPicture();
  int _itemId = 0;
  bool waiting_ = false;
  ENGINE_MESSAGES(ItemDescIcon)
};

}  // namespace vexel
