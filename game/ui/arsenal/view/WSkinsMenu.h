#pragma once
// The weapon-skins tab. For now only its check that the preview room's setup
// may be equipped, which the weapon view's apply shares.
namespace vexel {

class WSkinsMenu {
 public:
  // False when the room's setup holds a skin (group 0) or charm (group 5) the
  // player does not own for the weapon, or a sight (1) or muzzle (2) that needs
  // a weapon level above the weapon's level + 1. No room: false (logged).
  static bool CheckValidity(int weaponId);
};

}  // namespace vexel
