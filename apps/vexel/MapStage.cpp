/*
 * Loads one map file, builds its world and reports counts and times. BuildMap runs the stages in a
 * fixed order, load, physics, block light, then redraw, and times them with a steady clock. It
 * fills a MapResult, to which CountMeshes adds what the redraw wrote, and PrintMap only reads that
 * record. The world object stays in the scene afterwards, with CubeGen's static pointer still set
 * to it.
 */
#include "apps/vexel/MapStage.h"

#include <chrono>

#include "engine/assets/AssetFolder.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Renderer.h"
#include "game/world/BlockScript.h"
#include "game/world/CubeGen.h"
#include "game/world/DefaultBlockAssets.h"
#include "game/world/WorldCubes.h"

namespace vexel::app {

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point began) {
  return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

// The meshes and colliders of every chunk column, added up.
void CountMeshes(WorldCubes& cubes, MapResult& r) {
  for (int i = 0; i < cubes.nBlocksX; ++i)
    for (int k = 0; k < cubes.nBlocksZ; ++k) {
      // One block stands for the whole column, asked for at height index 0. A null or a block of
      // another type is skipped and doesn't count as a column.
      auto* block = dynamic_cast<BlockScript*>(cubes.block(i, 0, k));
      if (!block) continue;
      ++r.columns;
      const auto& written = block->written();
      for (size_t m = 0; m < written.size(); ++m) {
        r.vertices += written[m].vertices;
        r.triangles += written[m].triangles();
      }
      // The slots below kTransSlot are the solid atlases. The totals above already include every
      // slot, so these four sums split the triangles up and add none.
      for (size_t atlas = 0; atlas < BlockScript::kTransSlot; ++atlas) r.solid += written[atlas].triangles();
      r.transparent += written[BlockScript::kTransSlot].triangles();
      r.water += written[BlockScript::kWaterSlot].triangles();
      r.lava += written[BlockScript::kLavaSlot].triangles();
      for (auto* collider : block->gameObject().GetComponentsInChildren<engine::MeshCollider>())
        if (collider->sharedMesh()) {
          // Only colliders with a mesh are counted; one left empty adds neither to the number nor
          // to the triangles.
          ++r.colliders;
          r.colliderTriangles += collider->sharedMesh()->triangleCount();
        }
    }
}

}  // namespace

// Leaves early in two cases, an unreadable file and a world that didn't initialise, both with
// `built` false and the reason in `failure`.
MapResult BuildMap(const std::string& name) {
  MapResult r;
  auto bytes = engine::AssetFolder::ReadBytes("maps/" + name);
  if (!bytes) {
    r.failure = "no map \"" + name + "\" in " + engine::AssetFolder::Root().string() + "/maps";
    return r;
  }
  // This pointer and CubeGen::WCS are both set before the load begins.
  CubeGen::ASS = MakeDefaultBlockAssets();
  auto& cubes = engine::SceneObject::Create("WorldCubes").AddComponent<WorldCubes>();
  CubeGen::WCS = &cubes;

  // The stages of WorldCubes::LoadWorld, one at a time.
  auto began = Clock::now();
  r.status = cubes._LoadWorld(*bytes, false);
  // Tests the world and not the status: a load may end with another status than kLoadOk and still
  // leave a world worth building and printing.
  if (!cubes.initialized) {
    r.failure = "map " + name + " did not load (status " + std::to_string(r.status) + ")";
    return r;
  }
  cubes.Move();
  cubes.CalcPhys();
  // The load time therefore includes Move and CalcPhys.
  r.loadMs = MillisecondsSince(began);
  began = Clock::now();
  // The ranges count chunk columns and include both ends, hence the - 1: 16 columns are 0 to 15.
  cubes.CalculateLight(0, cubes.nBlocksX - 1, 0, cubes.nBlocksZ - 1);
  r.lightMs = MillisecondsSince(began);
  // The timings are static, so they are cleared just before the redraw to keep earlier mesh work
  // out of its figures.
  BlockScript::timings = {};
  began = Clock::now();
  cubes.RedrawWorld();
  r.redrawMs = MillisecondsSince(began);
  const auto& t = BlockScript::timings;
  // Seconds to milliseconds: 0.25 becomes 250.
  r.meshMs = t.meshSeconds * 1e3;
  r.waterMs = t.waterSeconds * 1e3;
  r.vertexLightMs = t.lightSeconds * 1e3;
  r.collidersMs = t.colliderSeconds * 1e3;

  CountMeshes(cubes, r);
  r.sizeX = cubes.sizeX;
  r.sizeY = cubes.sizeY;
  r.sizeZ = cubes.sizeZ;
  r.built = true;
  // Stricter than `built`: a world that was built from a load with another status has `built` true
  // and `ok` false.
  r.ok = r.status == WorldCubes::kLoadOk;
  return r;
}

// For a map that wasn't built the reason is the only line, since the counts and times mean nothing
// then.
void PrintMap(const std::string& name, const MapResult& r) {
  if (!r.built) {
    engine::Log::Print("vexel: %s\n", r.failure.c_str());
    return;
  }
  engine::Log::Print("vexel: map %s: %d x %d x %d cells, load status %d\n", name.c_str(), r.sizeX, r.sizeY, r.sizeZ,
                     r.status);
  engine::Log::Print(
      "vexel: %d chunk columns, %ld vertices, %ld triangles (solid %ld, transparent %ld, water %ld, lava %ld)\n",
      r.columns, r.vertices, r.triangles, r.solid, r.transparent, r.water, r.lava);
  engine::Log::Print("vexel: %d mesh colliders, %ld triangles\n", r.colliders, r.colliderTriangles);
  engine::Log::Print(
      "vexel: load %.1f ms, block light %.1f ms, meshes %.1f ms, water %.1f ms, vertex light %.1f ms, "
      "colliders %.1f ms (redraw %.1f ms)\n",
      r.loadMs, r.lightMs, r.meshMs, r.waterMs, r.vertexLightMs, r.collidersMs, r.redrawMs);
}

MapResult RunMapStage(const std::string& name) {
  engine::Log::Print("== map %s: load, light, meshes and colliders\n", name.c_str());
  const MapResult result = BuildMap(name);
  PrintMap(name, result);
  return result;
}

}  // namespace vexel::app
