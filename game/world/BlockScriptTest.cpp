/*
 * Builds small voxel worlds, lets them create their chunk columns and checks the meshes, colliders
 * and floor materials that result. A test first makes its world, writes cells into it and has the
 * world redrawn or loaded, which is what creates the columns. Later edits go through the column's
 * own rebuild or another redraw. Results are read in two independent ways: the counts of written
 * geometry, and rays cast down into the physics scene. Cells are centred on whole coordinates, so
 * a block at y = 1 spans 0.5 to 1.5 and a ray from above stops at 1.5.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "game/world/BlockScript.h"
#include "game/world/MapFormat.h"
#include "game/world/MeshTesting.h"

namespace vexel {
namespace {

using engine::Vector2;
using engine::Vector3;
using namespace testing;

class ChunkComponent : public ::testing::Test {
 protected:
  // The old world goes before the new one is built; assigning alone would construct the second
  // while the first still had its objects and colliders.
  void Make(int x, int y, int z) {
    w.reset();
    w = std::make_unique<ChunkWorld>(x, y, z);
  }
  // The height of the first solid surface straight below (x, top, z), or -1.
  float GroundBelow(float x, float z, float top = 50) {
    // From the default top of 50 the ray ends at y = -50, well below the lowest cell. The lowest
    // block top is 0.5, so -1 can't be mistaken for a surface.
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(Vector3(x, top, z), Vector3(0, -1, 0), hit, 100)) return -1;
    return hit.point.y;
  }
  // Null both for a slot without a mesh object and for an object without a mesh collider, so
  // callers assert on it before use.
  static engine::MeshCollider* ColliderOf(const engine::Ref<engine::MeshFilter>& filter) {
    return filter ? filter->GetComponent<engine::MeshCollider>() : nullptr;
  }

  // Null until Make runs, so a test calls that before anything else.
  std::unique_ptr<ChunkWorld> w;
};

TEST_F(ChunkComponent, StoneColumnGetsOneSolidMeshWithItsCollider) {
  Make(16, 8, 16);
  w->Fill(0, 0, 0, 15, 1, 15, kStone);
  w->cubes->RedrawWorld();
  BlockScript* block = w->Column(0, 0);
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(block->meshFiltersSolid[0]);
  // Stone is on atlas 0 alone, and a slot gets an object only when its atlas has something to
  // draw.
  for (size_t atlas = 1; atlas < block->meshFiltersSolid.size(); ++atlas) EXPECT_FALSE(block->meshFiltersSolid[atlas]);
  EXPECT_FALSE(block->meshFilterTrans);
  EXPECT_FALSE(block->meshFilterWater);
  EXPECT_FALSE(block->lavaMeshFilter);

  engine::MeshFilter& filter = *block->meshFiltersSolid[0];
  EXPECT_EQ(filter.transform().parent(), &block->transform());
  // The same material object, not a tinted copy such as the lava renderer holds.
  EXPECT_EQ(filter.GetComponent<engine::Renderer>()->sharedMaterial(), w->assets->cubesMat[0]);
  EXPECT_TRUE(filter.sharedMesh->isDynamic());
  // Only the top: the world's edge takes the sides and the bottom.
  EXPECT_EQ(block->written()[0].vertices, 4 * 256);
  // 16 x 16 = 256 top faces, each with four vertices and two triangles: 1024 vertices and 512
  // triangles.
  EXPECT_EQ(block->written()[0].triangles(), 2 * 256);

  engine::MeshCollider* collider = ColliderOf(block->meshFiltersSolid[0]);
  ASSERT_NE(collider, nullptr);
  ASSERT_TRUE(collider->sharedMesh());
  EXPECT_EQ(collider->sharedMesh()->triangleCount(), 2 * 256) << "the written triangles, not the zeroed tail";
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(Vector3(5, 6, 7), Vector3(0, -1, 0), hit, 10));
  EXPECT_FLOAT_EQ(hit.point.y, 1.5f);
  EXPECT_EQ(hit.collider, collider);
}

// A column of stone with strips of planks, metal, grass and a glass block on
// top: a contact on each, from above or from the side, stands on that block's
// floor material (none for stone and glass); the column keeps its one
// collider; a block changed later is its floor after the rebuild; a collider
// of no column keeps its own material.
TEST_F(ChunkComponent, AContactOnABlockStandsOnItsFloorMaterial) {
  constexpr int kPlanks = 5, kMetal = 9, kGrass = 3;
  Make(16, 8, 16);
  w->Fill(0, 0, 0, 15, 1, 15, kStone);
  // The strips replace stone in the top layer, so the surface stays flat at 1.5 and only the block
  // type tells the floors apart. The glass is set one cell higher and stands on the stone.
  w->Fill(2, 1, 0, 3, 1, 15, kPlanks);
  w->Fill(6, 1, 0, 7, 1, 15, kMetal);
  w->Fill(10, 1, 0, 11, 1, 15, kGrass);
  w->Set(13, 2, 4, kGlass);
  w->cubes->RedrawWorld();
  struct Case {
    Vector3 from, dir;
    const char* floor;  // "" the default
  };
  // The fractions check the rounding to cells: 2.2 lies in cell 2 (1.5 to 2.5), and 10.8 in cell
  // 11 (10.5 to 11.5), still grass. The stone at x = 14, next to the glass, has the default floor
  // too.
  const Case cases[] = {{{0, 6, 4}, {0, -1, 0}, ""},       {{2.2f, 6, 4}, {0, -1, 0}, "Wood"},
                        {{7, 6, 4}, {0, -1, 0}, "Metal"},  {{10.8f, 6, 4}, {0, -1, 0}, "Grass"},
                        {{13, 6, 4}, {0, -1, 0}, ""},      {{14, 6, 4}, {0, -1, 0}, ""},
                        {{2.2f, 6, 9}, {0, -1, 0}, "Wood"}};
  // A miss gives its own text, since an empty string already means a hit on a block without a
  // floor material.
  auto floorOf = [](const Case& c) -> std::string {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(c.from, c.dir, hit, 10)) return "no hit";
    const auto material = BlockScript::FloorUnder(*hit.collider, hit.point, hit.normal);
    return material ? material->name() : "";
  };
  for (const Case& c : cases) EXPECT_EQ(floorOf(c), c.floor) << c.from.x << " " << c.from.z;
  BlockScript* block = w->Column(0, 0);
  engine::MeshFilter& filter = *block->meshFiltersSolid[0];
  EXPECT_EQ(filter.gameObject().GetComponentsInChildren<engine::MeshCollider>().size(), 1u);
  w->Set(2, 2, 9, kMetal);
  block->RefreshMeshes();
  EXPECT_FLOAT_EQ(GroundBelow(2.2f, 9), 2.5f);
  EXPECT_EQ(floorOf({{2.2f, 6, 9}, {0, -1, 0}, ""}), "Metal");
  // The ray runs along x at y = 2.2 and meets the metal block at x = 1.5, the border between the
  // empty cell 1 and cell 2. The point alone doesn't say which cell was hit; the normal does.
  EXPECT_EQ(floorOf({{0.5f, 2.2f, 9}, {1, 0, 0}, ""}), "Metal") << "its side";

  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(BlockScript::FloorUnder(*ColliderOf(block->meshFiltersSolid[0]), Vector3(nan, 1.5f, 4), Vector3(0, 1, 0)),
            nullptr)
      << "a point not a number is in no block";

  auto& crate = engine::SceneObject::Create("crate");
  auto& box = crate.AddComponent<engine::BoxCollider>();
  auto own = std::make_shared<engine::PhysicMaterial>("Crate");
  box.set_sharedMaterial(own);
  // The point is one on the planks strip, so a lookup by position alone would answer Wood. The
  // collider decides first whether blocks are consulted at all.
  EXPECT_EQ(BlockScript::FloorUnder(box, Vector3(2.2f, 1.5f, 4), Vector3(0, 1, 0)), own);
}

TEST_F(ChunkComponent, ABlockChangeRebuildsMeshAndCollider) {
  Make(16, 8, 16);
  w->Fill(0, 0, 0, 15, 1, 15, kStone);
  w->cubes->RedrawWorld();
  BlockScript* block = w->Column(0, 0);
  // Held from before the edit, so that the comparison after the rebuild can show whether the
  // object was replaced.
  engine::Ref<engine::MeshFilter> solid = block->meshFiltersSolid[0];

  w->Set(5, 1, 7, 0);
  block->RefreshMeshes();
  block->RecountLight();
  EXPECT_EQ(block->meshFiltersSolid[0], solid) << "the mesh object is kept";
  // The hole removes one top face and adds the floor at y = 0.5 and four walls: 255 + 1 + 4 = 260
  // faces, or 1040 vertices.
  EXPECT_EQ(block->written()[0].vertices, 4 * (256 + 4)) << "the floor of the hole and its four walls";
  EXPECT_FLOAT_EQ(GroundBelow(5, 7), 0.5f);
  EXPECT_FLOAT_EQ(GroundBelow(6, 7), 1.5f);

  w->Set(5, 1, 7, kStone);
  // With the hole filled and a block on top, the faces are 255 + 5 = 260, as many as with the
  // hole. The count can't show this change, so the ray has to: it finds 2.5 only if the collider
  // took the new vertices.
  w->Set(5, 2, 7, kStone);
  block->RefreshMeshes();
  EXPECT_FLOAT_EQ(GroundBelow(5, 7), 2.5f);
}

TEST_F(ChunkComponent, GlassGetsTheTransparentMeshAndACollider) {
  Make(16, 8, 16);
  w->Fill(0, 0, 0, 15, 0, 15, kStone);
  w->Set(3, 1, 3, kGlass);
  w->cubes->RedrawWorld();
  BlockScript* block = w->Column(0, 0);
  ASSERT_TRUE(block->meshFilterTrans);
  EXPECT_EQ(block->meshFilterTrans->GetComponent<engine::Renderer>()->sharedMaterial(), w->assets->cubesMat[1]);
  // Five visible faces of four vertices. The stone face under the glass is drawn all the same,
  // which keeps the solid count at 256 faces.
  EXPECT_EQ(block->numTransVerts, 20) << "the stone below hides its bottom";
  EXPECT_EQ(block->written()[0].vertices, 4 * 256) << "glass hides no stone face";
  engine::MeshCollider* collider = ColliderOf(block->meshFilterTrans);
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE(collider->sharedMesh());
  EXPECT_FLOAT_EQ(GroundBelow(3, 3), 1.5f);
}

TEST_F(ChunkComponent, LavaIsTintedRedWithoutColoursOrCollision) {
  Make(16, 8, 16);
  // The block hangs free of the world's edges, so all six faces are written: 24 vertices.
  w->Set(3, 3, 3, kLava);
  w->cubes->RedrawWorld();
  BlockScript* block = w->Column(0, 0);
  ASSERT_TRUE(block->lavaMeshFilter);
  engine::MeshFilter& lava = *block->lavaMeshFilter;
  EXPECT_EQ(lava.gameObject().name(), "lava");
  EXPECT_EQ(block->written()[BlockScript::kLavaSlot].vertices, 24);
  EXPECT_EQ(lava.sharedMesh->uv[2], Vector2(1, 1)) << "the whole texture per face";
  EXPECT_TRUE(lava.sharedMesh->colors32.empty());
  auto* renderer = lava.GetComponent<engine::Renderer>();
  ASSERT_NE(renderer->sharedMaterial(), nullptr);
  EXPECT_EQ(renderer->sharedMaterial()->color, engine::Color(1, 0, 0, 1));
  // The red tint sits on a material of this renderer's own; tinting the shared one would colour
  // whatever else uses it.
  EXPECT_TRUE(renderer->hasInstanceMaterials());
  EXPECT_EQ(w->assets->lavaMat->color, engine::Color::white) << "the shared material is not touched";
  engine::MeshCollider* collider = lava.GetComponent<engine::MeshCollider>();
  ASSERT_NE(collider, nullptr);
  // The collider component is there but has no mesh, so the ray passes through the lava and
  // GroundBelow returns -1.
  EXPECT_FALSE(collider->sharedMesh());
  EXPECT_LT(GroundBelow(3, 3), 0.0f);
}

TEST_F(ChunkComponent, OtherAtlasPairsAreNeverDrawn) {
  Make(16, 8, 16);
  // The table is changed before the redraw, because the atlas of a type is read while the meshes
  // are built.
  w->assets->blockTypes[64].atlas = 0;  // transparent on atlas 0
  w->assets->blockTypes[75].atlas = 1;  // solid on atlas 1
  w->Set(3, 3, 3, 75);
  w->Set(6, 3, 3, 64);
  w->cubes->RedrawWorld();
  BlockScript* block = w->Column(0, 0);
  // The column still gets its component, as its cells aren't empty; they just write no geometry
  // and so no collision.
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->writtenTotal().vertices, 0);
  EXPECT_FALSE(block->meshFiltersSolid[1]);
  EXPECT_LT(GroundBelow(3, 3), 0.0f);
}

TEST_F(ChunkComponent, EveryBuiltInTypeThatDrawsLandsOnADrawnAtlas) {
  Make(16, 8, 16);
  // Type 0 is the empty cell. Water is skipped because it has a mesh of its own and Drawn answers
  // false for it.
  for (int type = 1; type < CubeGenAssets::kMinBlockTypes; ++type) {
    const CubeDrawTypes draw = w->cubes->DrawType(type);
    if (draw == CubeDrawTypes::none || draw == CubeDrawTypes::water) continue;
    EXPECT_TRUE(BlockScript::Drawn(draw, w->assets->blockTypes[static_cast<size_t>(type)].atlas)) << type;
  }
  // Solid blocks from the middle of the table and type 256 show and stop shots.
  w->Set(3, 0, 3, 80);
  w->Set(9, 0, 9, 256);
  w->cubes->RedrawWorld();
  BlockScript* block = w->Column(0, 0);
  ASSERT_NE(block, nullptr);
  // Both types are on atlas 2. Each block lies on the world's bottom, which takes one face,
  // leaving five faces or 20 vertices per block.
  EXPECT_EQ(block->written()[2].vertices, 2 * 20);
  EXPECT_FLOAT_EQ(GroundBelow(3, 3), 0.5f);
  EXPECT_FLOAT_EQ(GroundBelow(9, 9), 0.5f);
}

// A world is drawn by its own columns, whether or not it is the current one.
TEST_F(ChunkComponent, ColumnsMeshTheirOwnWorld) {
  Make(16, 8, 16);
  w->Set(3, 0, 3, kStone);
  // With no current world set, the column can only find its blocks through its own reference.
  CubeGen::WCS = nullptr;
  w->cubes->RedrawWorld();
  BlockScript* block = w->Column(0, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->WCS.get(), w->cubes);
  EXPECT_EQ(block->written()[0].vertices, 20);

  // A column that names no world refuses to mesh, and says so.
  engine::LogCapture log;
  // Added by hand and given its box through the overload that takes no world, so its world
  // reference stays null. The log capture has to exist before the refresh to see the message.
  auto& stray = w->world.Spawn("stray").AddComponent<BlockScript>();
  stray.SetBlock(Vector3::zero, Vector3(16, 8, 16));
  stray.RefreshMeshes();
  EXPECT_EQ(stray.writtenTotal().vertices, 0);
  EXPECT_TRUE(log.Contains("no sized world to mesh"));
}

// Loading again re-sizes the world: the old columns go with their objects.
TEST_F(ChunkComponent, ReloadingLeavesNoEmptyBlockObjects) {
  map::MapFile file;
  file.sizeX = 32;
  file.sizeY = 8;
  file.sizeZ = 16;
  map::CubeGrid grid(32, 8, 16);
  // One block in each of the two columns, x 0 to 15 and 16 to 31, so that neither is left out as
  // empty.
  grid.set(3, 0, 3, kStone);
  grid.set(20, 0, 3, kGlass);
  const std::vector<uint8_t> blob = map::MapFormat::Save(file, grid);
  Make(32, 8, 16);
  auto blocks = [&] {
    int n = 0;
    for (int i = 0; i < w->cubes->transform().childCount(); ++i)
      if (w->cubes->transform().GetChild(i)->gameObject().name() == "Block(Clone)") ++n;
    return n;
  };
  for (int load = 0; load < 3; ++load) {
    w->cubes->LoadWorldCubes(blob);
    // Columns of the previous load are counted only after a step, which lets their destruction
    // finish. Any that stayed would raise the count from 2 to 4 on the second load.
    w->world.Step();
    EXPECT_EQ(blocks(), 2) << "load " << load;
  }
  w->cubes->LoadWorldPhys(blob);
  w->world.Step();
  EXPECT_EQ(blocks(), 0) << "a physics-only load draws nothing";
}

TEST_F(ChunkComponent, EmptyColumnsGetNoComponentAndEmptiedOnesLoseIt) {
  Make(32, 8, 16);
  w->Set(3, 3, 3, kStone);
  w->cubes->RedrawWorld();
  EXPECT_EQ(w->Column(1, 0), nullptr);
  BlockScript* block = w->Column(0, 0);
  ASSERT_NE(block, nullptr);
  // These references read as null once their object is destroyed, while the raw pointer would
  // dangle after the step.
  engine::Ref<engine::SceneObject> meshObject = &block->meshFiltersSolid[0]->gameObject();
  engine::Ref<BlockScript> column = block;

  w->Set(3, 3, 3, 0);
  w->cubes->RedrawWorld();
  // The world forgets the column at the redraw itself; the component and its mesh object are
  // checked after the step.
  EXPECT_EQ(w->Column(0, 0), nullptr);
  w->world.Step();
  EXPECT_FALSE(column);
  EXPECT_FALSE(meshObject);
  EXPECT_FLOAT_EQ(GroundBelow(3, 3), -1.0f);
}

TEST_F(ChunkComponent, NarrowerLastColumnsGetMeshesAndColliders) {
  // 20 cells split into columns of 16 and 4, so the corner column covers 4 x 4 cells and starts at
  // x = z = 16.
  Make(20, 4, 20);
  w->Fill(0, 0, 0, 19, 0, 19, kStone);
  w->cubes->RedrawWorld();
  BlockScript* corner = w->Column(1, 1);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->transform().position(), Vector3(16, 0, 16));
  EXPECT_EQ(corner->written()[0].vertices, 4 * 16) << "a 4 x 4 floor";
  // The first vertex is the low corner of the top face of world cell (16, 0, 16), stored without
  // the column's position. Adding that position gives (15.5, 0.5, 15.5).
  EXPECT_EQ(corner->meshFiltersSolid[0]->sharedMesh->vertices[0], Vector3(0, 0, 0) + Vector3(-0.5f, 0.5f, -0.5f))
      << "relative to the column";
  EXPECT_FLOAT_EQ(GroundBelow(18, 19), 0.5f);
  // This point is in column (1, 0), narrow in x alone: 4 x 16 cells, each with one top face.
  EXPECT_FLOAT_EQ(GroundBelow(19, 3), 0.5f);
  EXPECT_EQ(w->Column(1, 0)->written()[0].vertices, 4 * 4 * 16);
}

}  // namespace
}  // namespace vexel
