#pragma once
// The base of every mode controller: the mode's rule switches with their
// defaults and the hooks the match controller, characters, bots, the hub and
// the HUD call. A mode overrides only the hooks it needs; a game type whose
// mode is not built yet plays with this base.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/value/Value.h"
#include "game/battle/BattleTypes.h"
#include "game/net/BattleHubHost.h"
#include "game/net/PhotonPlayer.h"
#include "game/player/PlayerLinks.h"
#include "game/player/WeaponSlots.h"

namespace engine {
class Transform;
}

namespace vexel {

class PlayerScript;
class Pawn;
class IWorldPickup;
class BattleControllerScript;
class BattleHud;
struct PlayerInfo;

// What the default rules ask of a character's damage and death, which the
// character does not offer yet; each missing entry is logged once and does
// nothing (a team change then sets the team directly).
struct CharacterRuleLinks {
  // The kill credit on the killer's character (frags, kill feed, the local player's reward).
  std::function<void(PlayerScript& killer, int32_t killerId, int32_t victimId, int32_t weaponType, bool headshot)>
      youKilledPlayerFull;
  // Kills the character on every client through the server.
  std::function<void(PlayerScript& self, int32_t killerId, bool headshot, int32_t weaponType, int32_t damage)>
      dieOnServer;
  // Runs `action` once, at the character's next death.
  std::function<void(PlayerScript& self, std::function<void()> action)> onDieEvent;
  std::function<void(PlayerScript& self, int32_t team)> setTeam;
};
CharacterRuleLinks& characterRuleLinks();

enum class RestoreInventoryPolicy : uint32_t { none = 0, skipItems = 1, skipRenew = 2, skipAll = 0xFFFFFFFFu };
enum class BotPolicy : uint8_t { Client = 0, Server = 1 };

class GameTypeControllerBase : public engine::Behaviour, public BattleModeController {
 public:
  GameTypeControllerBase();
  ~GameTypeControllerBase() override;
  // The mode as the player characters see it.
  PlayerModeView& playerModeView() { return *playerModeView_; }

  // Switches (read-only to everyone but the mode).
  bool syncStart = false;
  BattleHud* hud = nullptr;
  bool canUseSpecItems() const { return _canUseSpecItems; }
  bool showNames() const { return _showNames; }
  bool canRespawn() const { return _canRespawn; }
  bool autoRespawn() const { return _autoRespawn; }
  bool shouldClearInventorySlot() const { return _shouldClearInventorySlot; }
  bool canOpenShop() const { return _canOpenShop; }
  bool canUseKillstreak() const { return _canUseKillstreak; }
  bool CanCustomizeSetsAndLoadouts() const { return _canCustomizeSetsAndLoadouts; }
  bool IsWeaponsAutodestroyEnabled() const { return _isWeaponsAutodestroyEnabled; }
  bool IsRagdollAutodestroyEnabled() const { return _isRagdollAutodestroyEnabled; }
  int32_t WeaponDropLimit() const { return _weaponDropLimit; }
  bool canSpendInventarItems() const { return _canSpendInventarItems; }
  bool isWarmup() const { return _warmup; }
  RestoreInventoryPolicy restorePolicy = RestoreInventoryPolicy::none;
  BotPolicy botPolicy = BotPolicy::Client;
  bool keepDisconnected = false;
  double warmupTimeLeft = 30;
  double _warmupTimeEnd = 0;
  float waitWarmupTimeout = 0;
  std::function<void()> OnWarmupEnd;
  int32_t _hpRegenAmount = 0;
  float _regenDelay = 0, _regenFreq = 0;
  float lastCheckTransportTime = 0, lastCheckTransportDeltaTime = 2;

  // True when a mode controller exists and shows every name.
  static bool alwaysShowNames();
  // The team modes' controllers answer true (chat lines carry the team colour).
  virtual bool isTeamController() const { return false; }
  // The team the local player would join (the team modes' choice); 0 elsewhere.
  virtual int32_t DetectTeam() { return 0; }
  // The local player's entry into a team chosen on the team choice (team modes).
  virtual void EnterGame(int32_t /*team*/) {}

  // Hooks, with the plain rule or nothing as their default.
  virtual std::optional<std::string> GetTeamStats() { return std::nullopt; }
  virtual void EndGame(bool isKnown, EndGameType inegt);
  void BattleUpdate();
  virtual float ShoppingTime();
  virtual bool CanMove() { return true; }
  // The battle controls while alive, the death screen while dead.
  virtual void HudDisplay(bool dead);
  virtual bool CanSenderRestoreInventory(const PhotonPlayer* sender, const PhotonPlayer* owner);
  virtual void configure(const std::vector<int>& /*config*/) {}
  virtual void OnPlayerTeamChanged(int32_t /*newTeam*/) {}
  virtual void LocalPlayerRespawn() {}
  virtual void OnSpectatorModeStart() {}
  virtual void PlayerSpawned(PlayerScript& /*character*/) {}
  // A character was created in the match; the default asks the match's time for the local player.
  virtual void PlayerInstantiated(PlayerScript& character);
  // The planted bomb as the characters touch it (the bomb modes).
  virtual bool canDisarm(IWorldPickup& /*touched*/, PlayerScript& /*ps*/) { return false; }
  virtual void ActivateByPlayer(IWorldPickup& /*bomb*/, PlayerScript& /*ps*/) {}
  virtual bool isBombMode() const { return false; }
  virtual bool canPlant(const engine::Vector3& /*position*/) { return false; }
  virtual void BeginGame() {}
  virtual void FinalizeGame(bool /*gameComplete*/) {}
  virtual EndGameStats CalcGameStats(EndGameStats stats) { return stats; }
  // The wave a survival match reached, for its end screens; 0 in other modes.
  virtual int32_t survivalWave() const { return 0; }
  virtual void TeamKillOther(int32_t /*team*/, int32_t /*score*/, double /*time*/) {}
  virtual int32_t RatingPlace();
  virtual void OnEvent(uint8_t /*eventCode*/, const engine::Value& /*content*/, int32_t /*senderId*/) {}
  virtual void PlayerBecomeDead(PlayerScript& /*character*/) {}
  virtual void PlayerConnected(const PlayerPtr& /*otherPlayer*/) {}
  virtual void OnPhotonDisconnected();
  virtual void PlayerDisconnected(const PlayerPtr& /*otherPlayer*/) {}
  virtual void MasterClientSwitched(const PlayerPtr& /*newMasterClient*/) {}
  virtual bool IsFriend(Pawn& aimat, Pawn& playerScript);
  virtual void PostWarmUp();
  // The warm-up: a wait for the expected players, then a countdown to the
  // end time all clients share through "wrmu".
  void StartWarmup();
  void TryRestartWarmup() {
    if (_warmup) StartWarmup();
  }
  // The number of players the warm-up waits for (at most the room's limit).
  int32_t WarmupNeedPlayers() const;
  virtual void YouDied() {}
  virtual bool ValidateDeath(double /*time*/) { return true; }
  // A damage message the mode refuses is dropped.
  virtual bool ValidateDamage(Pawn* /*killer*/, int16_t /*weaponType*/, int16_t /*damage*/,
                              const engine::Vector3& /*fromPos*/, const engine::Vector3& /*damagePos*/,
                              double /*time*/) {
    return true;
  }
  // What a dying character drops of the weapons it picked up; nothing here.
  virtual bool DropStuff(PlayerScript& /*playerScript*/, const std::map<int32_t, std::string>& /*_weaponPickup*/) {
    return false;
  }
  // The flag `character` carries, if any, goes to `state` (FlagState); only the flag mode has flags.
  virtual void LoseFlag(PlayerScript& /*character*/, int32_t /*state*/) {}
  // Where characters spawn: a "Respawn" point (null without one), the same
  // for every team and for bots unless the mode says otherwise.
  virtual engine::Transform* respawnPlace();
  virtual engine::Transform* respawnPlaceForTeam(int32_t /*team*/) { return respawnPlace(); }
  virtual engine::Transform* respawnPlaceForTeamBot(int32_t team) { return respawnPlaceForTeam(team); }
  virtual bool CheckActionCurrentRound(double /*actionTime*/) { return true; }
  // Most frags (monster kills in cooperative games), then fewest deaths, most
  // assists, highest online id.
  virtual void SortPlayers(std::vector<PlayerInfo*>& playersInfo);
  static int PiSortFrags(const PlayerInfo& a, const PlayerInfo& b);
  static int PiSortPVEKills(const PlayerInfo& a, const PlayerInfo& b);
  static int PISortId(const PlayerInfo& a, const PlayerInfo& b);
  // The profile's selected set cleaned for battle, then the slot checks.
  virtual FastInventory MakeInventory();
  virtual FastInventory MakeInventory(FastInventory fastInventar);
  // The first of slots 3 to 5 of the local character holding `fi`; -1 when none does.
  virtual int32_t FindSlotForItem(const FastInventar& fi);
  // Kill credit, assists and the team score of a death, on every client.
  virtual void PlayerKilled(PlayerScript& victim, PlayerScript* killer, int32_t weaponType, bool isHeadshot,
                            double time);
  virtual void KillAssistByMe(PlayerScript& /*other*/) {}
  // The local player killed `other`.
  virtual void PlayerDeadByMe(PlayerScript& /*other*/) {}
  // Whether a character may drop or replace the weapon: any droppable one here.
  virtual bool CanDropWeapon(int32_t weaponId);
  // How many of a battle item a character may hold: the item's usual limit.
  virtual int32_t MaxUseCnt(int32_t num);
  // The local character's team change; while alive it costs a death.
  virtual void ChangePlayerTeam(int32_t newTeam);
  virtual void Precache() {}
  // The master's vehicle respawn check of the modes: every
  // lastCheckTransportDeltaTime seconds, each point whose vehicle is gone
  // and whose delay has passed since its recorded death is asked for.
  void TransportRespawnTick();
  // Clears what the last life or round left lying about: this client's
  // placed items, every ragdoll at once, and the dropped weapons of the
  // characters this client drives (whose pick-up then waits 2 s).
  void ClearAllTemporaryItems();
  // Outlines the other characters of a team, or clears their outline.
  void HighlightTeamPlayers(int32_t team, bool isHighlighted);
  // Queues a HUD world marker for this frame at `position`, seen through the
  // camera that renders the battle; `index` picks the marker's template.
  void DisplayPoint(const engine::Vector3& position, int32_t index, int32_t type);
  // The revive markers of the match seen through that camera; nothing is queued.
  std::vector<engine::Vector3> DisplayGravePoints();
  // The mode's objects as the battle message hub checks and changes them:
  // flags by team, domination points by id. None outside their modes.
  virtual bool HasFlag(int32_t /*team*/) const { return false; }
  virtual void ChangeFlagState(int32_t /*team*/, int32_t /*state*/, int32_t /*playerId*/) {}
  virtual bool FlagChangeInReach(int32_t /*team*/, int32_t /*state*/, int32_t /*playerId*/) const { return false; }
  virtual bool AtOwnFlagBase(int32_t /*playerId*/) const { return false; }
  virtual bool HasDominatingPoint(int32_t /*pointId*/) const { return false; }
  virtual bool InsideDominatingPoint(int32_t /*actor*/, int32_t /*pointId*/) const { return false; }
  virtual void ChangeDominatingPointState(int32_t /*pointId*/, int32_t /*team*/, int32_t /*actor*/) {}
  // Where the battle camera goes with nothing to follow: the map's battle
  // camera place; null without one.
  virtual engine::Transform* GetNoViewerCameraTransform();

 protected:
  virtual void EndWarmUp();
  void ResetKDA();
  // A team score counted while this client's warm-up still runs, for a kill made
  // after the room's warm-up end: kept through the reset that ends the warm-up,
  // so that a client whose clock lags agrees with the others.
  void KeepPastWarmup(int32_t team, int32_t score, double time);
  // A living local character's death by its own hand for a team change; the
  // team follows when that death arrives, or at once when `atDeath` is false.
  void DieForTeam(PlayerScript& character, int32_t newTeam, bool atDeath);
  // The bomb modes announce their own start.
  virtual bool announcesGameStart() const { return true; }
  // The point farthest from the living players for whoever died first.
  engine::Transform* GetSafeRespawn(std::vector<engine::SceneObject*>& respawns);
  void SortRespawnsByDist(std::vector<engine::SceneObject*>& respawns, int32_t team);
  int32_t GetRespawnIndex(int32_t respawnsCount, int32_t team);
  // Health back after the regeneration delay, every frequency step.
  void RegenerateHealth(double now);
  virtual void InternalAwake() {}
  virtual void InternalUpdate() {}
  virtual void LegacyUpdate() {}
  void Awake() override;

  bool _canUseSpecItems = true, _showNames = false, _canRespawn = true, _autoRespawn = false,
       _shouldClearInventorySlot = false, _canOpenShop = true, _canUseKillstreak = true,
       _canCustomizeSetsAndLoadouts = true, _isWeaponsAutodestroyEnabled = true, _isRagdollAutodestroyEnabled = true,
       _canSpendInventarItems = true, _warmup = false;
  int32_t _weaponDropLimit = -1;
  std::array<int32_t, 4> _teamScorePastWarmup{};
  std::vector<engine::Ref<engine::SceneObject>> _respawns;
  bool respawnsFound_ = false;
  float _shoppingTime = 0;
  std::unique_ptr<PlayerModeView> playerModeView_;

  // The match controller of this mode's own object: in a process with several
  // clients the registry's may be another client's.
  BattleControllerScript* Controller() const;

 private:
  engine::Routine _warmUp();
  engine::Routine _Publish();
  engine::RoutineHandle warmupTask_;
  bool warmupTaskStarted_ = false;
};

}  // namespace vexel
