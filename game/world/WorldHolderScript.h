#pragma once
// The map scene object: holds the map's editor-made settings, registers as
// Vexel::WHS, builds the block world from the downloaded map at start, and is
// the world's front towards the other subsystems for the rest of the battle.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/world/CubePhys.h"
#include "game/world/PhysData.h"
#include "game/world/SoundHitType.h"

namespace engine {
class NavMeshData;
}

namespace vexel {

class CubeGenAssets;
class MapItemProps;
class MonsterRespawnBase;
class TransportRespawnBase;
class TriggerScript;
class WorldCubes;

class WorldHolderScript : public engine::Behaviour {
 public:
  struct MiniMap {
    std::shared_ptr<engine::Object> tx;  // the minimap picture
    engine::Vector2 center;              // picture pixel of the map's centre
    engine::Vector2 mapscale;            // picture pixels per world unit
  };

  // Made in the editor with the map scene.
  MiniMap minimap;
  std::vector<std::shared_ptr<engine::Object>> mapMaterials;
  float gravityMul = 1;
  float fogDistance = 0;
  engine::Color fogColor;
  std::vector<engine::Ref<engine::SceneObject>> waypointsObjs;
  engine::Vector3 navmeshOffset{0, 0.3f, 0};
  int32_t sizeX = 0, sizeY = 0, sizeZ = 0;  // copied from the world once it is loaded
  PhysData physAreas;
  std::shared_ptr<CubeGenAssets> ASS;
  engine::Ref<engine::Transform> battleCameraPos;
  std::vector<engine::Ref<engine::Transform>> AdditionalCamPositions;
  std::vector<engine::Ref<engine::Transform>> AdditionalPositions;
  std::vector<engine::Ref<MapItemProps>> gameItems;
  float loadedAt = 0;  // game time at which the map was built
  // Registries; the index is the entry's id. The trigger registry is filled by
  // nobody and absent in a running battle.
  std::optional<std::vector<engine::Ref<TriggerScript>>> triggerS;
  std::vector<engine::Ref<MonsterRespawnBase>> monsterRespawnS;
  std::vector<float> monsterLastDieTime;
  std::vector<engine::Ref<TransportRespawnBase>> transportRespawnS;
  std::vector<float> transportLastDieTime = std::vector<float>(1024, 0.0f);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The world container built at start; null when none was built.
  WorldCubes* world() const;
  // The navigation mesh built from the block world's colliders once the map
  // is built; null before, or when the world gave no walkable ground.
  const std::shared_ptr<engine::NavMeshData>& navMesh() const { return navMesh_; }
  // (Re)builds it from the chunk colliders now in the world and makes it the world's mesh.
  bool BuildNavMesh();
  // The status of that build (WorldCubes::kLoadOk, or kLoadFailed for a map
  // that did not load whole); kLoadOk when nothing was built.
  int32_t loadStatus() const { return loadStatus_; }

  bool IsInWorld(int /*x*/, int /*y*/, int /*z*/) const { return true; }
  // Whether a placeable item may be set down here: not within 5 units of a spawn point.
  bool canMount(const engine::Vector3& position);
  CubePhys GetCubePhysType(const engine::Vector3& position);
  CubePhys GetCubePhysType(int /*x*/, int /*y*/, int /*z*/) const { return CubePhys::air; }
  // mat: the physics material of the hit collider, or null.
  void PlayWorldHit(const engine::Vector3& pos, SoundHitType sht, const engine::Object* mat);
  void PlayWorldSparks(const engine::Vector3& pos, const engine::Vector3& normal, SoundHitType sht,
                       const engine::SceneObject* hitObject);
  void PlayWorldSparks(const engine::Vector3& pos, const engine::Vector3& normal, SoundMaterialType smt);
  engine::SceneObject* FindAA(int id) const;
  engine::SceneObject* FindItem(int id) const;
  engine::Color32 GetWorldLightInCube(int, int, int) const { return {}; }
  engine::Color32 GetWorldLightAtPoint(const engine::Vector3&) const { return {}; }
  uint16_t GetCubeFill(int, int, int) const { return 0; }
  uint8_t GetCubeData(int, int, int) const { return 0; }

  engine::SceneObject* GetTriggerGO(int id) const;
  int GetTriggerId(int x, int y, int z) const;
  engine::Vector3 GetTriggerPos(int id) const;
  int GetNewTriggerId(const engine::SceneObject* go);
  void SaveTrigger(int, int, int, int, int, int, int, int, int) {}
  void DeleteTrigger(int x, int y, int z);
  void MoveTrigger(int, int, int, int, int, int) {}

  engine::SceneObject* GetMonsterRespawnGO(int id) const;
  int GetMonsterRespawnId(int x, int y, int z) const;
  engine::Vector3 GetMonsterRespawnPos(int id) const;
  int GetNewMonsterRespawnId(const engine::SceneObject* go);
  void SaveMonsterRespawn(int, int, int, int, int, int, int, int, int) {}
  void DeleteMonsterRespawn(int, int, int) {}
  void MoveMonsterRespawn(int, int, int, int, int, int) {}

  engine::SceneObject* GetTransportRespawnGO(int id) const;
  int GetTransportRespawnId(int x, int y, int z) const;
  engine::Vector3 GetTransportRespawnPos(int id) const;
  int GetNewTransportRespawnId(const engine::SceneObject* go);
  void SaveTransportRespawn(int, int, int, int, int, int, int, int, int) {}
  void DeleteTransportRespawn(int x, int y, int z);
  void MoveTransportRespawn(int x, int y, int z, int newX, int newY, int newZ);

  // Block editing, water and light of the battle are not part of this game;
  // these members are kept for their callers and do nothing.
  void SetWaterToCheck(int, int, int, bool) {}
  void CheckWaterBlocksToChange(int, int, int) {}
  void CheckWater() {}
  void RedrawWorld(bool, bool, bool) {}
  void GenerateBounds() {}
  void CalculateLight(int, int, int, int, bool) {}
  void PlaceItemLight(int, int, int) {}
  void ReplaceItemLight(int, int, int) {}
  void RestoreBlockPhys(int, int, int) {}
  void RecalculatePhysForAA(int, int, int, int, int, int) {}
  void RecalculatePhys() {}
  void ChangeOneCube(int, int, int, int, int) {}
  void UpdateChangedBlocks() {}
  void ChangeCube(int, int, int, int, int, int) {}
  void VisualizeDestroyCube(int, int, int, int, int) {}

 private:
  std::vector<engine::SceneObject*> SpawnPoints();

  engine::Ref<WorldCubes> world_;
  std::shared_ptr<engine::NavMeshData> navMesh_;
  int32_t loadStatus_ = 0;
  std::vector<engine::Ref<engine::SceneObject>> _respawns;
  bool respawnsFound_ = false;
  std::vector<engine::Ref<engine::SceneObject>> _respawnsRed, _respawnsBlue;
};

}  // namespace vexel
