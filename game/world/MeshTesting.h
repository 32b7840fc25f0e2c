#pragma once
// A small block world for the mesher, chunk component, water and light tests:
// the client's block assets, a sized world container made current, and
// helpers to fill cells and read what a chunk column built.
#include <memory>

#include "engine/core/Testing.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/world/BlockScript.h"
#include "game/world/CubeGen.h"
#include "game/world/DefaultBlockAssets.h"
#include "game/world/WorldCubes.h"

namespace vexel::testing {

// Block types of the client's table.
constexpr int kStone = 1;
constexpr int kDirt = 2;
constexpr int kGlass = 70;
constexpr int kOtherGlass = 71;
constexpr int kWater = 128;
constexpr int kLava = 129;

class ChunkWorld {
 public:
  ChunkWorld(int x, int y, int z) : assets(MakeDefaultBlockAssets()) {
    CubeGen::ASS = assets;
    cubes = &world.Spawn("WorldCubes").AddComponent<WorldCubes>();
    CubeGen::WCS = cubes;
    cubes->Init(x, y, z);
  }
  ~ChunkWorld() {
    CubeGen::WCS = nullptr;
    CubeGen::ASS = nullptr;
  }
  ChunkWorld(const ChunkWorld&) = delete;
  ChunkWorld& operator=(const ChunkWorld&) = delete;

  void Set(int x, int y, int z, int type, int data = 0) { cubes->_cubegrid->set(x, y, z, type, data); }
  void Fill(int x0, int y0, int z0, int x1, int y1, int z1, int type, int data = 0) {
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y)
        for (int z = z0; z <= z1; ++z) Set(x, y, z, type, data);
  }
  // Every cell of the world gets this sun reading (and no coloured light).
  void Sun(int value) {
    for (int x = 0; x < cubes->sizeX; ++x)
      for (int y = 0; y < cubes->sizeY; ++y)
        for (int z = 0; z < cubes->sizeZ; ++z) cubes->sunLight.set(x, y, z, static_cast<uint8_t>(value));
  }
  BlockScript* Column(int i, int k) const { return dynamic_cast<BlockScript*>(cubes->block(i, 0, k)); }
  static engine::Mesh* MeshOf(const engine::Ref<engine::MeshFilter>& filter) {
    return filter ? filter->sharedMesh.get() : nullptr;
  }

  engine::testing::World world;
  std::shared_ptr<CubeGenAssets> assets;
  WorldCubes* cubes = nullptr;
};

}  // namespace vexel::testing
