#pragma once
// Survival: the room's players fight waves of monsters together. The master
// decides the wave state and publishes it in room properties; every client
// runs the routine of the current state itself and spawns its own share of
// each wave's monsters, so the load is spread over the clients. Loot points
// are refilled, the supply car hands out supplies, a dying monster may leave
// a bonus and a dead player leaves a revive marker.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/data/SurvivalConfigObj.h"

namespace vexel {

class AmmoCar;
class RespLootPoint;

class Survival : public GameTypeControllerBase {
 public:
  enum class State : int32_t { begin = 0, wave = 1, endwave = 2, prewave = 3, end = 4, wait = 5 };
  struct MonsterWave {
    std::string prefabName;
    int32_t cnt = 0;
    int32_t id = 0;
  };
  static constexpr float kFirstPause = 1, kPause = 15, kBanner = 5, kLootSpacing = 30;
  static constexpr float kWatchdog = 15, kTimedWaitGrace = 30;
  static constexpr int32_t kMaxPlayers = 10;

  std::shared_ptr<SurvivalConfigObj> config;
  int32_t _maxWave = 3;
  State _state = State::begin;
  std::shared_ptr<engine::Routine> _currentState;
  State _expectedClientState = State::begin;
  static inline engine::Ref<Survival> instance;
  engine::Ref<AmmoCar> _ammoCar;
  int32_t survivalWaveNum = 0;
  engine::RoutineHandle _survivalLoop;
  float _loopWathDog = 0;
  std::vector<MonsterWave> selectedMonsters;
  int32_t survivalMaxMonsters = 0;
  int32_t survivalKilledMonsters = 0;
  int32_t survivalMonstersPerWave = 0;
  float survivalLastMonsterSpawnTime = 0;
  float survivalMonsterSpawnDeltaTime = 1;
  float _nextLootTime = 0;
  std::vector<RespLootPoint*> _dropList;
  float nextWaveTime = 0;

  State state() const { return _state; }
  int32_t survivalWave() const override { return survivalWaveNum; }
  int32_t survivalMaxWave() const { return _maxWave; }
  // The survival controller of the current match, or null.
  static Survival* Current();
  // The room keys only the master writes, with their bounds.
  static void RegisterRoomKeys();

  void SetState(State state);
  void _RealSetState(State state);
  void SendState();
  void MonsterDead();
  void DropBonus(const engine::Vector3& position);
  void AmmoCarDead(AmmoCar& car);
  void StartNewWave();
  // The master's end of the pause before the current wave.
  void SetPause();
  std::vector<MonsterWave> selectMonsters(float k);
  const SurvivalConfigObj::Waves* GetWave(int32_t wave) const;
  int32_t GetNumMonstersPerWave(int32_t wave) const;
  int32_t GetMaxConcurrentMonsters(int32_t wave) const;
  void DoLootpoints(bool waveStart);
  static int32_t RandomWeaponId();
  void UpdateHUD();
  // The monsters alive or dying in this client's scene.
  static int32_t MonstersInScene();

  void UpdateState(const engine::Hashtable& properties) override;
  void BeginGame() override;
  void FinalizeGame(bool gameComplete) override;
  void PlayerBecomeDead(PlayerScript& character) override;
  void PlayerConnected(const PlayerPtr& /*otherPlayer*/) override {}
  void PlayerDisconnected(const PlayerPtr& otherPlayer) override;
  void MasterClientSwitched(const PlayerPtr& newMasterClient) override;
  void HudDisplay(bool dead) override;

 protected:
  void InternalAwake() override;
  void LegacyUpdate() override;

 private:
  engine::Routine _SurvivalLoop();
  engine::Routine _PreWave();
  engine::Routine _DoWave();
  engine::Routine _EndWave();
  engine::Routine _NOP();
  engine::Routine _HideGO(bool newWave);
  engine::Routine RoutineOf(State state);
  void StartLoop();
  // The map's supply car, looked for again while none is known.
  AmmoCar* Car();
  // A missing supply car skips its part; said once.
  void NoCar();
  bool noCarLogged_ = false;
  bool carWrecked_ = false;  // the map's car was there and is gone: no fault of the map
  bool began_ = false;  // the map's car has been looked for
  bool emptyWavesLogged_ = false;

  ENGINE_MESSAGES(Survival)
};

}  // namespace vexel
