#pragma once
// Battle royale: every character drops from the sky with most slots empty,
// takes the loot lying at the map's loot points and fights inside a zone that
// shrinks and drifts in steps. Loot layout and zone path come from the room
// seed alike on every client; only pickups travel, as "pickupLoot".
#include <cfloat>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/battle/modes/ShooterController.h"
#include "game/data/BattleRoyaleConfigObj.h"

namespace engine {
class Camera;
class SceneObject;
class Transform;
}  // namespace engine

namespace vexel {

class BattleRoyaleHelper;
class WeaponParamsObj;

class BattleroyaleController : public ShooterController {
 public:
  struct LootNode {
    engine::Vector3 pos;
    std::vector<engine::Ref<engine::SceneObject>> loots;
    engine::Ref<engine::SceneObject> go;
    static std::vector<LootNode> nodes;  // defined out of line: LootNode is complete only there
    static void add(engine::SceneObject& loot);
    static LootNode* find(const engine::Vector3& position);
  };
  // One step of the zone's schedule, advanced once per frame.
  struct ZoneStep {
    int32_t v = 0;
    bool moving = false;
    double moveEnd = 0;
    float zoneSizeSpeed = 0;
    engine::Vector3 zoneDirSpeed;
  };

  std::shared_ptr<BattleRoyaleConfigObj> cfg;
  int32_t _brDeadCount = 0;
  engine::Ref<BattleRoyaleHelper> _brh;
  engine::Vector3 _centerStep, _centerFinal;
  float zoneRadiusX = FLT_MAX;
  int32_t initialAliveCount = 0;
  uint32_t _codeRandom = 0;
  float _waitTime = FLT_MAX;
  std::vector<engine::Ref<engine::SceneObject>> _lootAll;
  std::optional<ZoneStep> _zoneIterator;
  float _zoneDamage = 1;
  float _nextDamage = 0;

  void BeginGame() override;
  // Any weapon can lie in the loot: every catalogue weapon's world model is loaded before the match.
  void Precache() override;
  void PlayerSpawned(PlayerScript& character) override;
  engine::Transform* respawnPlace() override { return respawnPlaceForTeamBot(0); }
  engine::Transform* respawnPlaceForTeamBot(int32_t team) override;
  FastInventory MakeInventory(FastInventory fastInventar) override;
  using ShooterController::MakeInventory;
  void PlayerBecomeDead(PlayerScript& character) override;
  int32_t FindSlotForItem(const FastInventar& fi) override;
  int32_t MaxUseCnt(int32_t num) override;
  void SortPlayers(std::vector<PlayerInfo*>& playersInfo) override;
  static int PiSort(const PlayerInfo& a, const PlayerInfo& b);
  std::vector<BattleRpc> BattleRpcs() override;

  engine::Transform* FindLoot(const engine::Vector3& position);
  bool IsSafe(const engine::Vector3& position) const;
  engine::Transform* NearestSafe();
  // The room's answer to a pickup request: the first for a loot index hides
  // it everywhere and gives its contents to the sender's character; later ones
  // change nothing.
  void pickupLoot(int32_t index, const PhotonMessageInfo& info);
  // Lays the loot out from the seed.
  void DoLoot();
  static int32_t PeekWeapon(const std::vector<const WeaponParamsObj*>& weapons, int32_t current, int32_t group);
  void RealBeginGame();
  // The map's world and the zone's current radius from its disc.
  float ZoneRadius() const;
  // Near layers drawn short, the map far: nothing calls it yet.
  static void SetupCamera(engine::Camera& camera);
  // Tops the room up with bots, one a frame: nothing starts it yet.
  engine::Routine _spawnbots();
  // The bots `_spawnbots` adds: the free places per player, at most 4.
  static int32_t BotsToSpawn(int32_t maxPlayers, int32_t players);

 protected:
  void InternalAwake() override;
  void InternalUpdate() override;
  void LegacyUpdate() override;
  void UpdateBRHud();
  // Advances the zone schedule by one frame; false once it has ended.
  bool StepZone(ZoneStep& step);
  engine::SceneObject* Zone() const;
  engine::Vector3 CentrePoint(size_t index) const;
  size_t CentreCount() const;
  engine::Ref<engine::SceneObject> dropPoint_;
};

}  // namespace vexel
