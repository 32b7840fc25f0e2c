#pragma once
// The small icon on each group filter of the weapon-skins screen: what the
// weapon wears in that group now (the weapon itself for no skin, an empty mark
// for no modification).
#include "engine/core/Behaviour.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class WeaponModToggle : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::TextureWidget> ModeTexture;
  engine::Ref<engine::ui::Sprite> EmptySprite;

  // The profile's equipped upgrade of this weapon in this group (−1: none).
  int modeId() const;
  int modeGroup() const { return _modeGroup; }
  int weaponId() const { return _weaponId; }

  void SetWeaponId(int weaponId) { _weaponId = weaponId; }
  void SetModeGroup(int group) { _modeGroup = group; }
  void UpdateSetup();
  void SetSkinTex();
  void SetModeTex();

 private:
  int _modeGroup = 0;
  int _weaponId = -1;
};

}  // namespace vexel
