#pragma once
// The block assets of a map scene: the block materials, the block type table,
// the chunk component template and the map item templates. Made with the map scene.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Template.h"

namespace engine {
class Material;
class PhysicMaterial;
}

namespace vexel {

// One row of the block type table.
struct BlockType {
  // 0 a plain block; 1 an item block, whose cells hold the map item itemId.
  int32_t type = 0;
  // Plain block: its atlas tile, or when negative minus the row of the
  // side-texture table. Item block: the item number.
  int32_t itemId = 0;
  int32_t atlas = 0;  // which block material draws it
};

class CubeGenAssets {
 public:
  // The table is indexed by block type and needs at least 257 rows.
  static constexpr int kMinBlockTypes = 257;

  std::vector<std::shared_ptr<engine::Material>> cubesMat;  // by atlas number
  std::shared_ptr<engine::Material> waterAnimMat;
  std::shared_ptr<engine::Material> lavaMat;
  std::vector<BlockType> blockTypes;
  // The floor a block type is, by block type, named as the sound holder's
  // footstep entries are: the physic material a contact on its faces stands on
  // (BlockScript::FloorUnder). None (or beyond the table) is the default floor.
  std::vector<std::shared_ptr<engine::PhysicMaterial>> floorMaterials;
  std::shared_ptr<engine::Template> blockPrefab;  // carries a chunk column component
  std::vector<std::shared_ptr<engine::Template>> gameItemsGO;  // by item number
};

}  // namespace vexel
