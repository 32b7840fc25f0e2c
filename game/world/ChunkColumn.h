#pragma once
// What the world container asks of the component that draws one column of
// 16 x sizeY x 16 cells. The chunk component of the block prefab implements it.
#include "engine/math/Vector3Int.h"

namespace vexel {

class WorldCubes;

class ChunkColumn {
 public:
  virtual ~ChunkColumn() = default;
  // The world it draws and its box there: start corner and size in cells.
  virtual void SetBlock(WorldCubes& world, engine::Vector3Int start, engine::Vector3Int size) = 0;
  virtual void RefreshMeshes() = 0;
  virtual void RecountLight() = 0;
  // Called when the column no longer holds any block; the component removes itself.
  virtual void DestroyBlock() = 0;
};

}  // namespace vexel
