#pragma once
// What the player character needs of the libraries above it, each through a
// narrow interface declared here: the battle controller (extending what hits
// read), the mode controller and a bot's brain. Their owners implement and
// install them; without one the character logs the missing hook once and
// takes the base behaviour.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/value/Value.h"
#include "game/combat/CombatBattleView.h"
#include "game/data/GameParamsScript.h"
#include "game/net/PhotonMessageInfo.h"
#include "game/net/PhotonPlayer.h"
#include "game/player/WeaponSlots.h"

namespace engine {
class SceneObject;
}

namespace vexel {

class PlayerScript;
class Pawn;

class PlayerBattleView : public CombatBattleView {
 public:
  // The bot player registered under that index ("bot@" + index); null when none.
  virtual PlayerPtr FindBot(const std::string& botIndex) const = 0;
  // gameProcess is restart (between the rounds of the bomb modes).
  virtual bool inRestartState() const { return false; }
  // A lost mission waits on its revive offer (BattleControllerScript.missionDecided):
  // this client takes no more hits on characters.
  virtual bool missionDecided() const { return false; }
  // _rejoin: rejoining a running battle.
  virtual bool rejoin() const { return false; }
  virtual float damegeDelay() const { return 0.0f; }
  virtual float cachedGravity() const { return -20.0f; }
  // Takes the next turn number (generalTurnIndex, then increased).
  virtual int TakeTurnIndex() { return 0; }
  virtual int generalTurnIndex() const { return 0; }
  // ps, viewer and the spawn announcement.
  virtual void SetLocalCharacter(PlayerScript*) {}
  virtual void SetViewer(PlayerScript*) {}
  virtual PlayerScript* viewer() const { return nullptr; }
  CombatCharacter* viewerCharacter() const override;
  virtual void PlayerSpawned(PlayerScript&) {}
  // The own character's instantiation stamp for every client, with the owner's "sig".
  virtual void SaveSkinsSignature(const std::string& /*text*/) {}
  // A character's team changed: the battle chat channel (per team in team
  // modes), the players table, the surrender vote, and a driven bot's properties.
  virtual void JoinChannel() {}
  virtual void RefreshPlayersTable() {}
  virtual void OnSetTeam(PlayerScript&) {}
  virtual void SyncBot(PlayerScript&) {}
  // The character of that actor's own player (not a bot); null when none.
  virtual PlayerScript* FindPlayerByPP(int32_t /*actor*/) const { return nullptr; }
  CombatCharacter* FindCharacterByPP(int32_t actor) const override;
  // The players table in its order: each row's character (null when none) and team.
  struct TableRow {
    PlayerScript* character = nullptr;
    int32_t team = -1;
  };
  virtual std::vector<TableRow> playersTable() const { return {}; }
  // The death panel: its follow button's label, and its kill menu hidden.
  virtual void SetFollowLabel(const std::string& /*name*/) {}
  virtual void HideKillMenu() {}
  // The tutorial battle: hits save the player.
  virtual bool tutorial() const { return false; }
  // Aim entered in a running tutorial: its zoom step is done (TutorialController.ZoomActive).
  virtual void TutorialZoomActive() {}
  // The kill-streak key in a running tutorial: its controller gives its own
  // weapon (TutorialController.GetKillStreakWeapon); false outside a tutorial.
  virtual bool TutorialGetKillStreakWeapon() { return false; }
  // The weapon the running tutorial spawns the player with (weaponNumStart); -1 outside one.
  virtual int TutorialStartWeapon() const { return -1; }
  // The local player's kills in this battle (bonusCounters.kills).
  virtual int32_t kills() const { return 0; }
  // The battle controller's own object, which hears the deaths and respawns told to it.
  virtual engine::SceneObject* controllerObject() const { return nullptr; }
  // The kill feed line (ShowFrag): no killer for a death without one.
  virtual void ShowFrag(PlayerScript* /*killer*/, PlayerScript& /*victim*/, int32_t /*weaponType*/, bool /*headHit*/) {}
  // The rejoin snapshot of a character kept by online id; taking it consumes it.
  virtual std::optional<engine::ValueArray> TakeSnapshot(int32_t /*onlineId*/) { return std::nullopt; }
  // The death screen of a death here (HUDDeadTab.KilledPlayerFull): the killer character, or none.
  virtual void KilledPlayerFull(PlayerScript* /*killer*/, PlayerScript& /*victim*/, int32_t /*weaponType*/) {}
  // One more of the local player's deeds in the battle (bonusCounters); the battle recounts its bonuses.
  virtual void AddBonus(BonusVariableType /*counter*/) {}
  // The names over characters (BattleControllerScript.ShowNames).
  virtual void ShowNames(bool /*shown*/) {}

  static inline PlayerBattleView* current = nullptr;
};

class PlayerModeView {
 public:
  virtual ~PlayerModeView() = default;
  virtual void PlayerInstantiated(PlayerScript&) {}
  virtual bool CanMove() { return true; }
  // The local player's HUD for its dead flag, each frame.
  virtual void HudDisplay(bool /*dead*/) {}
  virtual FastInventory MakeInventory() = 0;
  // A safe spawn place (position, yaw) for the team, -1 for none.
  virtual std::pair<engine::Vector3, float> respawnPlace(int32_t team) = 0;
  virtual void LocalPlayerRespawn() {}
  // Bit 0: keep consumables, bit 1: keep weapons and top up ammunition.
  virtual int restorePolicy() { return 0; }
  // Consumables: the bomb modes' limit of uses (GameTypeControllerBase.MaxUseCnt), whether an
  // emptied slot is cleared, and whether the profile's copies are spent.
  virtual int MaxUseCnt(int /*item*/, int limit) { return limit; }
  virtual bool shouldClearInventorySlot() { return false; }
  virtual bool canSpendInventarItems() { return false; }
  virtual bool CanSenderRestoreInventory(int32_t sender, int32_t owner) { return sender == owner; }
  virtual bool CanDropWeapon(int32_t) { return false; }
  // The mode allows the kill-streak weapon (_canUseKillstreak).
  virtual bool canUseKillstreak() { return false; }
  // How many thrown weapons of one character may lie in the world; below 1 no limit.
  virtual int weaponDropLimit() { return 0; }
  // The mode's slot for a given item (FindSlotForItem); -1 for none.
  virtual int FindSlotForItem(const FastInventar&) { return -1; }
  // GameTypeControllerBase.OnPlayerTeamChanged, for the local player.
  virtual void OnPlayerTeamChanged(int32_t /*team*/) {}
  // Damage and death as the mode rules them.
  virtual bool ValidateDamage(Pawn* /*killer*/, int16_t /*weaponType*/, int16_t /*damage*/,
                              const engine::Vector3& /*fromPos*/, const engine::Vector3& /*damagePos*/,
                              double /*time*/) {
    return true;
  }
  virtual bool ValidateDeath(double /*time*/) { return true; }
  virtual bool canRespawn() { return true; }
  // The ragdolls' timed removal (else they stay until the mode clears them).
  virtual bool isRagdollAutodestroyEnabled() { return true; }
  virtual bool autoRespawn() { return false; }
  virtual void PlayerBecomeDead(PlayerScript&) {}
  // Credits the kill and the assists; clears the victim's LocalDamage.
  virtual void PlayerKilled(PlayerScript& /*victim*/, PlayerScript* /*killer*/, int32_t /*weaponType*/,
                            bool /*headHit*/, double /*time*/) {}
  virtual void YouDied() {}
  // The match is in its warm-up (kills raise no kill streak).
  virtual bool warmup() { return false; }
  // The local player killed `victim`, who died at `deathTime` (the mode judges the round).
  virtual void PlayerDeadByMe(PlayerScript& /*victim*/, double /*deathTime*/) {}
  // The local player died: what the mode drops of it (GameTypeControllerBase.DropStuff).
  virtual void DropStuff(PlayerScript& /*character*/, const std::map<int, std::string>& /*weaponPickup*/) {}
  // The flag `character` carries, if any, goes to `state` (NetworkObject::FlagState).
  virtual void LoseFlag(PlayerScript& /*character*/, int32_t /*state*/) {}
  // The local player's character is being destroyed: what its life left lying about goes.
  virtual void LocalCharacterDestroyed() {}

  static inline PlayerModeView* current = nullptr;
};

// A bot's brain, attached to an own bot's character.
class PlayerBotBrain {
 public:
  virtual ~PlayerBotBrain() = default;
  virtual void Respawn() = 0;
  virtual void SetPos(const engine::Vector3& position) = 0;
  virtual FastInventory MakeInventory() = 0;
  virtual std::array<int, 8> MakeWeaponSetup(int weaponId) = 0;
  virtual void GetNewWeapon(int weaponId) = 0;
  virtual engine::Vector3 globalVelocity() const { return engine::Vector3::zero; }
  virtual void Die() {}
  // After the graphics options change: the brain's quality-dependent settings again.
  virtual void ChangeQuality() {}
  // The bot's character killed `victim` (null when it is not known here).
  virtual void YouKilledPlayerFull(PlayerScript* /*victim*/, int /*weaponType*/, bool /*isHeadshot*/) {}
  // A decoded damage message of the bot's character, after the character's own
  // sender and argument checks; true when the brain applied it instead.
  virtual bool RealApplyDamage(Pawn* /*killer*/, int16_t /*weaponType*/, int16_t /*damage*/,
                               const engine::Vector3& /*fromPos*/, const engine::Vector3& /*damagePos*/,
                               const PhotonMessageInfo& /*info*/) {
    return false;
  }
};

struct PlayerLinks {
  // BotScript.Attach: the brain for the current game type; the character holds it.
  std::function<PlayerBotBrain*(PlayerScript&)> attachBot;
};

PlayerLinks& playerLinks();
// Registers the player keys' bounds and the character and spectator templates.
void InstallPlayerLinks();

}  // namespace vexel
