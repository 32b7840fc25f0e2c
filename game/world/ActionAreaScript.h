#pragma once
// A map item that makes a box of cells act: a vertical or horizontal door, a
// lift or a force field. Its body is a set of slice objects with meshes built
// from the box; the block grid inside the box is never touched.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/math/Vector3.h"
#include "game/world/GameMapItem.h"
#include "game/world/MapBattleHub.h"

namespace engine {
class Mesh;
}

namespace vexel {

enum class AAType : int32_t { doorVertical = 0, doorHorizontal = 1, lift = 2, forceField = 3 };

class ActionAreaScript : public GameMapItem {
 public:
  // The most vertices the slices of all live areas may hold together: a map
  // whose doors need more is refused the rest, not given the memory.
  static constexpr int64_t kSliceVertexBudget = 4'000'000;

  int32_t x1 = 0, y1 = 0, z1 = 0;
  int32_t x2 = 0, y2 = 0, z2 = 0;  // each axis in either order
  AAType type = AAType::doorVertical;
  int32_t materialType = 0;  // block type whose material and tile paint door slices
  float coordState = 1;      // door motion: 0 closed, 1 open, -1 stopped
  int32_t status = 0;        // 1 on (open), 0 off (closed)
  int32_t soundType = 0;
  int32_t id = -1;           // the area's key for wires and the battle hub
  int32_t prop1 = 0;         // slowness: a full travel takes (prop1 + 1) / 10 s
  int32_t prop2 = 0;         // horizontal door direction: +x, +z, -x, -z
  int32_t prop3 = 0;
  std::shared_ptr<engine::Template> AAsimplePrefab;
  std::vector<engine::Ref<engine::SceneObject>> AAsamples;
  float maxHeight = 0;  // signed travel of a door, in cells

  void SaveMap(VexelStream& bw) override;
  void LoadMap(VexelStream& br) override;

  void SetParameters(int32_t _x1, int32_t _y1, int32_t _z1, int32_t _x2, int32_t _y2, int32_t _z2, int32_t _type,
                     int32_t _materialType, int32_t _status, int32_t _coordState, int32_t _soundType, int32_t _prop1,
                     int32_t _prop2, int32_t _prop3, int32_t _id);
  void SetParameters(const MapBattleHub::AAParameters& p);
  void UpdateParameters(const MapBattleHub::AAParameters& p);

  void Command_On();
  void Command_Off();
  void Command_Toggle();

  void RecreateSamples();
  void UpdateVerticalDoor();
  void UpdateHorizontalDoor();
  void Update() override;
  void OnDestroy() override;

  // Mesh builders of the body pieces.
  static std::shared_ptr<engine::Mesh> GenerateMesh();
  // The outer faces of a box of whole cells, each face one atlas tile of the
  // area's block type; the origin is the centre of the box's first cell.
  void GenerateAAMesh(engine::Mesh* mesh, const engine::Vector3& pos1, const engine::Vector3& pos2,
                      float uvScaleOffset, const engine::Vector3& parentPos);
  // A plain box whose texture coordinates count cells along each side.
  static void GenerateCubeMesh(engine::Mesh* mesh, const engine::Vector3& pos1, const engine::Vector3& pos2,
                               float uvScaleOffset, const engine::Vector3& parentPos);

  static int64_t sliceVertices() { return sliceVertices_; }

 private:
  void SendCommand(int32_t newStatus);
  void LayOut();
  engine::SceneObject* MakeSlice(const engine::Vector3& cell);
  void SliceMesh(engine::SceneObject& slice, const engine::Vector3& low, const engine::Vector3& high);
  void ClearSamples();

  ENGINE_MESSAGES(ActionAreaScript)

  static inline int64_t sliceVertices_ = 0;
  int64_t ownVertices_ = 0;
};

}  // namespace vexel
