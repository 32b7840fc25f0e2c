/*
 * Picks the texture for one weapon in one group: UpdateSetup sends group 0 to the skin path and
 * other groups to the modification path, and both look the equipped id up afresh. SetWeaponId and
 * SetModeGroup just store values, so UpdateSetup has to follow them.
 */
#include "game/ui/arsenal/view/WeaponModToggle.h"

#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"

namespace vexel {

int WeaponModToggle::modeId() const {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr && _weaponId >= 0 ? gps->Setup(_weaponId, _modeGroup) : -1;
}

void WeaponModToggle::UpdateSetup() {
  if (_modeGroup == 0)
    SetSkinTex();
  else
    SetModeTex();
}

void WeaponModToggle::SetSkinTex() {
  if (EmptySprite) EmptySprite->gameObject().SetActive(false);
  if (!ModeTexture) return;
  ResourceManager* rm = Vexel::RM;
  const int mode = modeId();
  ModeTexture->gameObject().SetActive(true);
  if (rm == nullptr || _weaponId < 0) return;
  // The weapon's own texture is indexed by weapon id, a skin's by the equipped id.
  ModeTexture->set_mainTexture(mode < 1 ? rm->inventarWeaponsTex[_weaponId] : rm->inventarWeaponsSkinTex[mode]);
}

void WeaponModToggle::SetModeTex() {
  const int mode = modeId();
  if (EmptySprite) EmptySprite->gameObject().SetActive(mode < 1);
  if (!ModeTexture) return;
  ModeTexture->gameObject().SetActive(mode > 0);
  if (ResourceManager* rm = Vexel::RM; rm != nullptr && mode > 0)
    ModeTexture->set_mainTexture(rm->inventarWeaponsSkinTex[mode]);
}

}  // namespace vexel
