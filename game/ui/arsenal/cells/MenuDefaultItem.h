#pragma once
// The default menu cell: icon, name and rarity of one catalogue entry. The
// base draws the standard rarity and no name; subclasses fill in the rest.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class MenuDefaultItem : public engine::Behaviour {
 public:
  int itemId = -1;
  engine::Ref<engine::ui::TextureWidget> itemTexture;
  engine::Ref<engine::ui::Label> nameLabel;
  engine::Ref<engine::ui::Sprite> rareSprite;

  virtual void Invalidate();
  virtual void LoadTexture() {}
  virtual std::string GetName() { return ""; }
  virtual void LoadRarity();
};

// A weapon skin of the registry shown as a reward. A number outside the
// registry shows no name, the standard rarity and no icon.
class WeaponSkinItem : public MenuDefaultItem {
 public:
  engine::Ref<engine::ui::TextureWidget> collectionIcon;
  engine::Ref<engine::ui::Label> stattrackLabel;

  void Invalidate() override;
  void LoadTexture() override;
  std::string GetName() override;
  void LoadRarity() override;
};

}  // namespace vexel
