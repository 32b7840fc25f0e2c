#pragma once
// The gun game's ladder panel: the weapon in hand and the next one, the kill
// mark of the level and the level line.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FastInventar.h"
#include "game/ui/battle/HUDValue.h"

namespace vexel {

class HUDGunGame : public HUDStatus {
 public:
  engine::Ref<engine::SceneObject> weaponsHud, horizontalAvatarScore;
  engine::Ref<engine::ui::TextureWidget> nowWeapon, nextWeapon;
  engine::Ref<engine::ui::Label> levelLabel;
  engine::Ref<engine::SceneObject> killsprite;

  void Refresh(int32_t killcnt, int32_t level, const std::vector<FastInventar>& wlist);
  void Start() override;
};

}  // namespace vexel
