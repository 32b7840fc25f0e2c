#pragma once
// The bomb mode: rounds between team 0, which knows where the armed bomb
// lies, and team 1, which must find it by sight and defuse it. The round
// state lives in the room ("@rnd", "@rndw", "@endt", "endRoundTime"); any
// client that sees a round end asks the hub's compare-and-set, and every
// client applies the change when it arrives. The teams swap once at half
// time; the match ends by a majority of round wins or after the last round.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/battle/modes/TeamShooterController.h"

namespace engine {
class Outline;
class SceneObject;
}

namespace vexel {

class BombConfigObj;
class BombScript;

// What the mode asks of a bomb bot's brain; the bots implement it on the
// brain component of the bot's character.
class BombBotScript {
 public:
  virtual ~BombBotScript() = default;
  virtual int32_t ShopMoney() const = 0;
  // Clamped to 0..maxBalance by the brain.
  virtual void set_ShopMoney(int32_t value) = 0;
  // The bot's team has found the bomb.
  virtual void BombDetected(BombScript& bomb) = 0;
};

class BombController : public TeamShooterController {
 public:
  enum class EndBombType : int32_t { killAll = 0, disarmed = 1, exploded = 2 };
  static constexpr const char* MINIMAP_BOMB = "BombIcon";
  static constexpr const char* MINIMAP_PLANT_A = "PlantA";
  static constexpr const char* MINIMAP_PLANT_B = "PlantB";
  static constexpr const char* END_ROUND_TIME = "endRoundTime";
  // The pause between a round's end and the next round's start.
  static constexpr int32_t kRoundPauseSeconds = 5;
  // The bomb's trigger sphere.
  static constexpr float kBombTriggerRadius = 1.15f;
  // The room keys of the round state and their bounds, for the peer checks.
  static void RegisterRoomKeys();

  std::shared_ptr<BombConfigObj> config;
  // The catalogue id of the bomb weapon; -1 until the profile names one.
  static inline int32_t BOMB_ID = -1;

  int32_t round() const { return _round; }
  void set_round(int32_t value);
  bool _isPreparingStage = false;
  double _roundStartTime = 0;
  float _dist = 0;
  int32_t _nextRoundToChangeTeam = 0;
  // The teams have changed sides: each team's score went with it.
  bool _teamsSwapped = false;
  int32_t _bombFoundTeamFlag = 0;
  std::optional<FastInventory> _cachedInventory;
  std::vector<engine::Ref<engine::SceneObject>> _bombPlants;
  engine::Ref<BombScript> bps;
  engine::Ref<engine::Outline> _bombHighlighting;
  // Whether the bomb shows its outline to this client.
  void SetBombHighlighted(bool on);
  // No request has been sent yet: the first may go at once.
  float _lastEndRoundSendingTime = -1000;
  bool _isRestarting = false;
  // Plants visited in this match, in order (one per round start).
  std::vector<engine::Vector3> plantsChosen;
  // When each actor sent its last "StartDefuse" (the message's server time, seconds).
  std::vector<std::pair<int32_t, double>> defuseStarts;

  std::vector<BattleRpc> BattleRpcs() override;
  void UpdateStateV2(const engine::Hashtable& changed) override;
  float ShoppingTime() override;
  bool CanMove() override;
  void TeamKillOther(int32_t /*team*/, int32_t /*score*/, double /*time*/) override {}
  bool DropStuff(PlayerScript& playerScript, const std::map<int32_t, std::string>& weaponPickup) override;
  FastInventory MakeInventory(FastInventory fastInventar) override;
  using TeamShooterController::MakeInventory;
  void KillAssistByMe(PlayerScript& other) override;
  void PlayerDeadByMe(PlayerScript& other) override;
  void OnPhotonDisconnected() override;
  void PostWarmUp() override;
  void YouDied() override;
  void PlayerInstantiated(PlayerScript& character) override;
  bool ValidateDamage(Pawn* killer, int16_t weaponType, int16_t damage, const engine::Vector3& fromPos,
                      const engine::Vector3& damagePos, double time) override;
  bool ValidateDeath(double time) override;
  bool CheckActionCurrentRound(double actionTime) override;
  engine::Transform* GetNoViewerCameraTransform() override;
  engine::Transform* findSpawnPos(int32_t team) override;
  void UpdateHUD() override;
  void EndRoundV2(int32_t winnerTeam) override;
  void EndRoundV3(EndGameType endType, int32_t winnerTeam) override;
  void EndRoundV3(EndBombType kind, int32_t winnerTeam);
  void UpdateTick() override;
  bool canDisarm(IWorldPickup& touched, PlayerScript& ps) override;
  void ActivateByPlayer(IWorldPickup& bomb, PlayerScript& ps) override;
  void OnPlayerTeamChanged(int32_t newTeam) override;
  // A dead player waits for the next round to change teams.
  void ChangePlayerTeam(int32_t newTeam) override;
  void OnSpectatorModeStart() override;

  void RestartRound();
  void SwapTeams();
  bool IsLastRound();
  void ValidatePlayerTeam(PlayerScript& player);
  void OnPreparingEnd();
  // The battle RPCs' handlers; the sender checks ran before them.
  void StartDefuse(const PhotonMessageInfo& info);
  void BombDisarm(const PhotonMessageInfo& info);

  // Economy and loadout.
  FastInventory ResetInventory(std::optional<FastInventory> inventory);
  void SetBotsMoney(int32_t value);
  void SetBotsMoney(int32_t winValue, int32_t loseValue, int32_t winnerTeam);

  // Sites, spawns and sighting.
  void MakeBomb();
  void RespawnBomb(uint32_t code);
  static int distSort(const engine::SceneObject& a, const engine::SceneObject& b);
  void RestartPlayers(uint32_t code);
  void ScanPlayersView();
  void MessageDetectedForTeam(int32_t team);
  void DisableAllHighlighting();
  void ShowPlantsOnScreenAndMap();
  void HudDisplay(bool dead) override;
  bool isBombMode() const override { return true; }
  bool canPlant(const engine::Vector3& position) override;
  static bool canDisarm(BombScript* bomb, PlayerScript& player);
  // The seed every client of the room computes alike.
  uint32_t Seed() const;

 protected:
  void InternalAwake() override;
  void InternalUpdate() override {}
  void EndWarmUp() override;
  bool announcesGameStart() const override { return false; }
  engine::Routine _EndRoundAndRestart();
  // The bomb's model (the bomb weapon's third-person model); null without one.
  virtual engine::SceneObject* InstantiateBombModel();
  // The first "@rnd" and "endRoundTime", written only while "@rnd" is absent.
  void WriteFirstRound();
  // Whether the actor has a living team-1 character or bot here.
  bool HasLivingDefuser(int32_t actor) const;
  static std::vector<engine::SceneObject*> SortedPlants();

 private:
  int32_t _round = -1;
  engine::RoutineHandle _endRoundTask;
  bool endRoundTaskRunning_ = false;
  bool firstRoundAsked_ = false;
  // The round whose end this client (as the master) wrote.
  int32_t _endWrittenFor = -1000;
};

}  // namespace vexel
