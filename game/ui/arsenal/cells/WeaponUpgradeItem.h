#pragma once
// One modification in a weapon's modification timeline: the weapon level it
// needs, and a closed look until the weapon's displayed level reaches it.
#include "engine/ui/Label.h"
#include "game/ui/arsenal/cells/MenuDefaultItem.h"

namespace vexel {

struct WSkinDesc;

class WeaponUpgradeItem : public MenuDefaultItem {
 public:
  engine::Ref<engine::ui::Label> requiredLevelLabel;
  engine::Ref<engine::SceneObject> _contentObject;
  engine::Ref<engine::SceneObject> closedItem;
  int requiredLvl = 0;
  int _weaponId = -1;

  // `itemId` becomes the record's skin in the catalogue's array, -1 when absent.
  void Bind(const WSkinDesc& record, int weaponId);
  bool CheckClosed();
  void WeaponsExpUpdate() { Invalidate(); }

  void Invalidate() override;
  void LoadTexture() override;
  std::string GetName() override;

 private:
  ENGINE_MESSAGES(WeaponUpgradeItem)
};

}  // namespace vexel
