#pragma once
// What the local player's moving, touching and chatting need of the battle
// controller, the in-battle interface and the vehicles, each through a narrow
// interface that its owner implements and installs. Without the battle or HUD
// one, the missing hook is logged once and the character acts as if nothing
// were there.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class Material;
class Transform;
}

namespace vexel {

class IWorldPickup;
class PlayerScript;
class Spectator;

class PlayerBattleMoves {
 public:
  virtual ~PlayerBattleMoves() = default;
  // BattleControllerScript.IsBadPing.
  virtual bool IsBadPing() const { return false; }
  // The mode controller is a team controller.
  virtual bool isTeamMode() const { return false; }
  // The battle's colour of that team (BattleControllerScript.teamColor).
  virtual engine::Color teamColor(int32_t team) const {
    return team == 1 ? engine::Color(0, 0, 1, 1) : engine::Color(1, 0, 0, 1);
  }
  // How many team colours the battle has.
  virtual int32_t teamColorCount() const { return 2; }
  // The battle's name-plate material of that team (teamColorMat), made once as a
  // copy of `from` and set to the team's colour; null outside a battle.
  virtual std::shared_ptr<engine::Material> TeamPlateMaterial(int32_t /*team*/, const engine::Material& /*from*/) {
    return nullptr;
  }
  // The battle's chat log (SaveMessage appends the line and " \n").
  virtual void SaveMessage(const std::string& line) = 0;
  // True when `touched` is the planted bomb and this character may disarm it now.
  virtual bool canDisarm(IWorldPickup& /*touched*/, PlayerScript& /*ps*/) { return false; }
  // BombScript.ActivateByPlayer on the touched bomb.
  virtual void ActivateByPlayer(IWorldPickup& /*bomb*/, PlayerScript& /*ps*/) {}
  // The free spectator camera became the battle's viewer (BattleControllerScript.viewer).
  virtual void SetSpectator(Spectator* /*spectator*/) {}
  virtual bool spectating() const { return false; }

  static inline PlayerBattleMoves* current = nullptr;
};

class PlayerHud {
 public:
  virtual ~PlayerHud() = default;
  // The chat input is open (UIHUD.chat.isChat).
  virtual bool isChat() const = 0;
  virtual void BeginChat(bool /*team*/) {}
  virtual void ShowBadConnection() {}
  // A system line for `seconds` (UIHUD.ShowSystemMessage).
  virtual void ShowSystemMessage(const std::string& /*text*/, const engine::Color& /*colour*/, float /*seconds*/) {}
  // The hit marker shown to an attacker (UIHUD.DamageShow).
  virtual void DamageShow() {}
  // The respawn banner of a dead local player and its text.
  virtual void SetRespawnBanner(bool /*shown*/, const std::string& /*text*/) {}
  // One line of the HUD chat (HUDChat.Add).
  virtual void ChatAdd(const std::string& line) = 0;
  // The team bar of team modes (UIHUD.SetTeam).
  virtual void SetTeam(int32_t /*team*/) {}
  // The own character has started (UIHUD.BeginGame).
  virtual void BeginGame() {}
  // A hit taken from a source, at the game time (UIHUD.damages.ShowDamageSprite).
  virtual void ShowDamageSprite(float /*time*/, const engine::Vector3& /*source*/) {}
  // A flash grenade's whiteout on the own character, with the flash settings'
  // time and strength, and its end on respawn (UIHUD.FlashDrawer.ApplyFlash, ResetFlash).
  virtual void ApplyFlash(const engine::Transform& /*character*/, const engine::Vector3& /*flash*/) {}
  virtual void ResetFlash() {}
  // The pain vignette's alpha, 0..1 (UIHUD.painVignette).
  virtual void SetPainAlpha(float /*alpha*/) {}
  // The kill-streak meter after a kill of the local player (UIHUD.UpdateKillStreakState).
  virtual void UpdateKillStreakState() {}
  // The kill-streak button for the slot the own character spawned with (UIHUD.ShowKillStreak).
  virtual void ShowKillStreak() {}
  // The kill-streak weapon was taken: the button goes (outside the shooting
  // range) and the meter empties (UIHUD.ResetKillStreakState).
  virtual void HideKillStreak() {}
  virtual void ResetKillStreakState() {}
  // Aim entered or left in first person: the sight overlay (UIHUD.aim) loses its
  // texture and, on leaving, hides; the crosshair's activated bits (the point
  // only out of aim, the lines only out of aim and not for a sniper); a spread
  // of at least 0 resets the crosshair's spread (HUDCrosshair.ResetSpread).
  virtual void AimChanged(bool /*aiming*/, bool /*sniper*/, float /*spread*/) {}
  // The settings changed: the HUD's left-handed layout follows the setting.
  virtual void SetLeftHandedMode(bool /*lefthanded*/) {}
  // The viewed character died: the crosshair goes (UIHUD.crosshair hidden).
  virtual void HideCrosshair() {}
  // The viewed character is shown in first person: the crosshair's point and
  // (with a weapon held, not a sniper) its lines are activated, and it is shown.
  virtual void FirstPersonCrosshair(bool /*holdsWeapon*/, bool /*sniper*/) {}
  // The own character changed weapons: with one held (`holdsWeapon`, i.e. the
  // id is not -1) the sight picture goes, the crosshair's lines follow the new
  // weapon (none for a sniper) and the crosshair shows; the aim crosshair always hides.
  virtual void WeaponChanged(bool /*holdsWeapon*/, bool /*sniper*/) {}
  // The sight overlay (UIHUD.aim) loses its texture.
  virtual void ClearAimTexture() {}
  // The own character switched to the weapon of fast-inventory slot `slot` (UIHUD.ChoseWeapon).
  virtual void ChoseWeapon(int /*slot*/) {}
  // The crouch or stand sprite, and, each frame while touched, the pick-up
  // button with a lying weapon and the activity line (both hide shortly after).
  virtual void ChangeCrouchState(bool /*isCrouch*/) {}
  virtual void ActivateWeaponPickupButton(int32_t /*weaponId*/) {}
  virtual void ActivityMessage(const std::string& /*text*/) {}
  // The shop key: the in-battle shop opens when the character may shop now (UIHUD.OpenShop).
  virtual void OpenShop() {}
  // The local player died: an open in-battle shop closes (BattleShopMenu.Instance.Close).
  virtual void CloseShop() {}
  // The weapon-bar key: the weapon bar shows (UIHUD.ShowWeaponsSelect).
  virtual void ShowWeaponsSelect() {}
  // The own character's frame: the fire button and the shoot zone shown or not,
  // and the dynamic crosshair's target spread (HUDCrosshair.TargetSpread).
  virtual void ShowFireControls(bool /*fireButton*/, bool /*shootZone*/) {}
  // The spectator's frame: the whole HUD shown or not, and the controls of a
  // living character hidden with the crouch button shown (UIHUD.isVisible, DrawAsSpectator).
  virtual void SetVisible(bool /*visible*/) {}
  virtual void DrawAsSpectator(bool /*isSpectator*/, bool /*isArmor*/) {}
  virtual void SetCrosshairSpread(float /*target*/) {}

  static inline PlayerHud* current = nullptr;
};

// A vehicle's component on an object tagged "Transport".
class PlayerVehicle {
 public:
  virtual ~PlayerVehicle() = default;
  virtual int32_t transportId() const = 0;
  virtual bool driverIsHidden(int32_t /*seat*/) const { return false; }
  virtual bool driverCanUseOwnWeapon(int32_t /*seat*/) const { return true; }
  // The seat's node; null for a seat the vehicle does not have.
  virtual engine::Transform* GetDriveTransform(int32_t seat) = 0;
  virtual void ExitDrive(int32_t /*playerOnlineId*/) {}
  // The vehicle animates its occupant: each frame on another client's living
  // copy, in place of its own animation, and after each frame on every copy.
  virtual void AnimateDriver(int32_t /*seat*/, PlayerScript& /*driver*/) {}
  virtual void LateAnimateDriver(int32_t /*seat*/, PlayerScript& /*driver*/) {}
};

}  // namespace vexel
