#pragma once
// The chunk component: one per chunk column of the loaded map. It owns the
// render meshes of its column (one per drawn solid atlas, one transparent, one
// water, one lava), each on a child object of its own, rebuilds them from the
// block grid on request and bakes the block light into their vertex colours.
// Solid and transparent meshes also become the column's mesh colliders.
#include <array>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/world/ChunkColumn.h"
#include "game/world/ChunkLighter.h"
#include "game/world/GeometryGenerator.h"

namespace engine {
class Collider;
struct CollisionMesh;
class Material;
class PhysicMaterial;
class Mesh;
class MeshFilter;
}  // namespace engine

namespace vexel {

class CubeGenAssets;
class WorldCubes;

class BlockScript : public engine::Behaviour, public ChunkColumn {
 public:
  // Written geometry of one mesh: the meshes hold whole buffers with a zeroed
  // tail, these say how much of them is real.
  struct MeshCounts {
    int vertices = 0;
    int indices = 0;
    int triangles() const { return indices / 3; }
  };
  // Where rebuild time goes, summed over every chunk component since the last
  // reset (the main job prints it).
  struct Timings {
    double meshSeconds = 0;      // solid, transparent and lava geometry, handed to the meshes
    double waterSeconds = 0;     // the water meshes
    double colliderSeconds = 0;  // collision meshes set and rebuilt
    double lightSeconds = 0;     // vertex colours
  };
  static Timings timings;

  // The atlases the column's passes draw: cells of draw type solid on atlas 0
  // or 2, transparent on 1, lava on -2. A cell of any other pair is never drawn.
  static constexpr std::array<int, 2> kSolidAtlases = {0, 2};
  static constexpr int kTransparentAtlas = 1;
  static constexpr int kLavaAtlas = -2;
  static bool Drawn(CubeDrawTypes draw, int atlas) {
    switch (draw) {
      case CubeDrawTypes::solid: return atlas == kSolidAtlases[0] || atlas == kSolidAtlases[1];
      case CubeDrawTypes::transparent: return atlas == kTransparentAtlas;
      case CubeDrawTypes::lava: return atlas == kLavaAtlas;
      default: return false;
    }
  }

  // The one generator and the one lighter of every chunk component (main thread).
  static inline map::GeometryGenerator _geometryGenerator;
  static inline ChunkLighter _lighter;
  static constexpr engine::Vector3 sunDef = ChunkLighter::sunDef;

  engine::Ref<WorldCubes> WCS;
  bool isInitialized = false;
  engine::Vector3 startCube, endCube;
  // Set in the chunk template.
  std::shared_ptr<engine::Template> solidMeshObjPrefab;
  std::shared_ptr<engine::Template> transSolidMeshObjPrefab;
  std::shared_ptr<engine::Template> waterMeshObjPrefab;
  engine::Ref<engine::MeshFilter> lavaMeshFilter;
  int numTransVerts = 0;
  int numWaterVerts = 0;
  std::array<engine::Ref<engine::MeshFilter>, map::GeometryGenerator::kAtlasCount> meshFiltersSolid;
  engine::Ref<engine::MeshFilter> meshFilterTrans;
  engine::Ref<engine::MeshFilter> meshFilterWater;
  std::array<engine::Color32, 4> _colors{};
  int _ql = 0;
  engine::Color nowSun;

  // ChunkColumn: the box from `start` over `size` cells of `world`.
  void SetBlock(WorldCubes& world, engine::Vector3Int start, engine::Vector3Int size) override;
  void SetBlock(const engine::Vector3& _startCube, const engine::Vector3& _endCube);
  void Init();
  void RefreshMeshes() override;
  // The floor a contact at `point` (normal `normal`, world space) on `collider`
  // stands on: on a column's collider the floor material of the block there,
  // elsewhere the collider's own material. The columns keep one collider each
  // whatever their blocks, so the floors change no physics query.
  static std::shared_ptr<engine::PhysicMaterial> FloorUnder(const engine::Collider& collider,
                                                            const engine::Vector3& point,
                                                            const engine::Vector3& normal);
  // The vertex colours of one built mesh, lit on the same thread.
  struct BuiltLight {
    std::vector<engine::Color32> colours;  // for the built buffers; empty when not lit
    size_t reach = 0, walked = 0;          // solid: where the walk relied on the index list, and its length
    bool handed = false;                   // its pass went to the column's mesh
  };
  // The rows of cells the lit meshes' vertices span, from their last rebuild,
  // for the part of the box whose light levels are copied.
  struct Rows {
    int lo = 1, hi = 0;  // empty
    void Add(float from, float to);
    void Add(const map::GeometryGenerator& gen, float originY);
  };
  // The water faces of a column: the written part of the water mesh's arrays.
  struct WaterGeometry {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector2> uv;
    std::vector<int32_t> indices;
    int count = 0;                  // vertices, six a face
    float lowest = 0, highest = 0;  // of the vertices' y, when count is not 0
    bool built = false;             // by BuildWater
  };
  // Any thread: the water faces of the box read from `source`.
  static void BuildWater(const map::GeometryGenerator::Source& source, uint8_t maxWaterLevel,
                         const engine::Vector3& startCube, const engine::Vector3& endCube,
                         const engine::Vector3& origin, WaterGeometry& out);
  // The solid, transparent, lava and water passes of a column and their
  // light, built off the main thread from a snapshot (solid in kSolidAtlases order).
  struct ColumnGeometry {
    std::array<int, map::GeometryGenerator::kAtlasCount> atlasBlocks{};  // collected cells per atlas
    std::array<map::GeometryGenerator::Built, kSolidAtlases.size()> solid;
    map::GeometryGenerator::Built trans, lava;
    WaterGeometry water;
    std::array<BuiltLight, kSolidAtlases.size()> solidLight;
    BuiltLight transLight, waterLight;
    int lightQuality = -1;  // what the light was baked with
    engine::Color lightSun;
    Rows litRows;  // of the solid, transparent and water passes
    // The solid and transparent passes' collision triangles, prepared (null
    // where the pass wrote none or the column has no colliders).
    std::array<std::shared_ptr<engine::CollisionMesh>, kSolidAtlases.size()> solidCollision;
    std::shared_ptr<engine::CollisionMesh> transCollision;
  };
  // What those passes need of the column, read on the main thread. The light
  // layers of `world` are read while the passes run (nothing writes them then).
  struct GeometryJob {
    engine::Vector3 position, startCube, endCube;
    const WorldCubes* world = nullptr;
    int quality = 0;
    engine::Color sun;
    uint8_t maxWaterLevel = 0;
    bool colliders = true;  // the column's solid and transparent meshes carry colliders
  };
  GeometryJob Job() const;
  // Any thread, with a generator and a lighter of its own (Init() on the main thread first).
  static void BuildGeometry(map::GeometryGenerator& gen, ChunkLighter& lighter,
                            const map::GeometryGenerator::Source& source, const GeometryJob& job, ColumnGeometry& out);
  // RefreshMeshes with those passes already built: the same meshes.
  void RefreshMeshes(ColumnGeometry& built);
  void RefreshSolidMesh(ColumnGeometry* built = nullptr);
  void RefreshTransparentSolidMesh(ColumnGeometry* built = nullptr);
  // The water mesh from its faces built elsewhere, or built here.
  void RefreshWaterMesh(WaterGeometry* built = nullptr);
  void RefreshLavaMesh(ColumnGeometry* built = nullptr);
  void RecountLight() override;
  // RecountLight after RefreshMeshes(built): the colours lit with the passes
  // are taken where they fit the meshes as handed over, the rest lit here.
  void RecountLight(ColumnGeometry& built);
  void DestroyBlock() override;
  void OnDestroy() override;

  // The light of the cell at `pos` for a face with `normal`, read from the world.
  engine::Color32 calcColor(const engine::Vector3& pos, const engine::Vector3& normal);
  // The four corner colours of a face whose front cell is at `pos`, in _colors.
  const std::array<engine::Color32, 4>& calcColors(const engine::Vector3& pos, const engine::Vector3& normal);

  engine::SceneObject* CreateMeshObjIfNeed(int size, int trisize);
  void RecreateSolidMeshObjIfNeed(int size, int trisize, int atlas);
  void RecreateTransMeshObjIfNeed(int size, int trisize);
  void RecreateWaterMeshObjIfNeed(int size);

  // Written geometry per mesh (solid slots 0 to 7, then transparent, water, lava).
  static constexpr int kTransSlot = map::GeometryGenerator::kAtlasCount;
  static constexpr int kWaterSlot = kTransSlot + 1;
  static constexpr int kLavaSlot = kTransSlot + 2;
  const std::array<MeshCounts, kLavaSlot + 1>& written() const { return written_; }
  MeshCounts writtenTotal() const;

 private:
  engine::SceneObject* MakeMeshObj(const std::shared_ptr<engine::Template>& prefab,
                                   const std::shared_ptr<engine::Material>& material, const char* what);
  // With `size` vertices counted: makes the slot's object when it has none,
  // else clears its mesh when `size` is at least the mesh's vertex count.
  void PrepareMeshObj(engine::Ref<engine::MeshFilter>& slot, int size, const std::shared_ptr<engine::Template>& prefab,
                      const std::shared_ptr<engine::Material>& material, const char* what);
  // Build pass into the filter's mesh; `counts` gets what was written.
  // Build pass into the filter's mesh, or `built` handed over; `counts` gets what was written.
  void BuildInto(engine::MeshFilter& filter, int atlas, MeshCounts& counts, map::GeometryGenerator::Built* built);
  void Refresh(ColumnGeometry* built);
  // The collider leaves the filter's mesh before the mesh's arrays change
  // (it reads them in place), and takes the new ones after.
  void DetachCollider(engine::MeshFilter* filter);
  void RefreshCollider(engine::MeshFilter& filter, const MeshCounts& counts,
                       const std::shared_ptr<engine::CollisionMesh>& prepared);
  // Whether the column's meshes carry colliders, as far as its mesh objects tell.
  bool HasColliders() const;
  engine::Vector3 Position() const;
  // The shared generator pointed at this column's world and box.
  void PrepareGenerator();
  // The block assets of the world drawn; null without one.
  const CubeGenAssets* Assets() const;
  std::shared_ptr<engine::Material> AtlasMaterial(int atlas) const;
  void LightSolid(engine::Mesh& mesh, const engine::Vector3& origin);
  void LightTransparent(engine::Mesh& mesh, const engine::Vector3& origin);
  void LightWater(engine::Mesh& mesh, const engine::Vector3& origin);
  void DestroyMeshes();
  // The quality and sun colour light is baked with now.
  static int Quality();
  static engine::Color SunOf(const WorldCubes& world);
  void Relight(ColumnGeometry* built);
  // Gives `mesh` the colours lit with its pass when they are the ones lighting it here makes.
  bool TakeLight(BuiltLight& light, engine::Mesh& mesh, bool solid) const;

  // The column's box cut to `rows` and a margin that every light sample of
  // their faces stays within; the whole box while they are not known.
  static map::CellBox LitBox(const WorldCubes& world, const engine::Vector3& startCube,
                             const engine::Vector3& endCube, const Rows& rows);

  std::array<MeshCounts, kLavaSlot + 1> written_{};
  // The faces each solid mesh was last built from (by atlas), for its light.
  std::array<map::GeometryGenerator::Faces, map::GeometryGenerator::kAtlasCount> solidFaces_;
  Rows litRows_;
};

}  // namespace vexel
