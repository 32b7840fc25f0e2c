#include "game/world/ActionAreaScript.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "game/world/MapObjectTesting.h"
#include "game/world/VexelStream.h"

namespace vexel {
namespace {

using engine::Vector2;
using engine::Vector3;
using testing::MapObjectWorld;

struct AreaTest : ::testing::Test {
  MapObjectWorld w;

  ActionAreaScript& Area(std::array<int32_t, 15> p) {
    auto& area = *testing::SpawnArea(w).GetComponent<ActionAreaScript>();
    area.SetParameters(p);
    return area;
  }
  static std::vector<float> Heights(const ActionAreaScript& a) {
    std::vector<float> out;
    for (const auto& s : a.AAsamples) out.push_back(s->transform().position().y);
    return out;
  }
  static std::vector<float> Zs(const ActionAreaScript& a) {
    std::vector<float> out;
    for (const auto& s : a.AAsamples) out.push_back(s->transform().position().z);
    return out;
  }
};

TEST_F(AreaTest, SliceMeshHasOnlyTheOuterFaces) {
  auto& area = Area({});
  struct Case {
    Vector3 high;
    int vertices;
  } cases[] = {{{0.5f, 0.5f, 0.5f}, 36}, {{2.5f, 0.5f, 1.5f}, 132}};
  for (const Case& c : cases) {
    engine::Mesh mesh;
    area.GenerateAAMesh(&mesh, {-0.5f, -0.5f, -0.5f}, c.high, 0.5f, {});
    EXPECT_EQ(mesh.vertexCount(), c.vertices);
    EXPECT_EQ(mesh.triangleCount(), static_cast<size_t>(c.vertices / 3));
    // Every face lies on the box's outside.
    for (const Vector3& v : mesh.vertices) {
      const bool onX = v.x == -0.5f || v.x == c.high.x, onY = v.y == -0.5f || v.y == c.high.y;
      const bool onZ = v.z == -0.5f || v.z == c.high.z;
      EXPECT_TRUE(onX || onY || onZ);
    }
  }
  engine::Mesh one;
  area.GenerateAAMesh(&one, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0.5f, {});
  // Up face first: corners (P.x, Q.y, P.z), (P.x, Q.y, Q.z), (Q.x, Q.y, Q.z), twice c2, c3, c0.
  EXPECT_EQ(one.vertices[0], Vector3(-0.5f, 0.5f, -0.5f));
  EXPECT_EQ(one.vertices[2], Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(one.vertices[4], Vector3(0.5f, 0.5f, -0.5f));
  EXPECT_EQ(one.normals[0], Vector3(0, 1, 0));
  EXPECT_EQ(one.normals[35], Vector3(-1, 0, 0));
}

TEST_F(AreaTest, SliceTileComesFromTheBlockTypeOrItsTopSideTexture) {
  auto& area = Area({});
  CubeGen::ASS->blockTypes[5].itemId = 9;
  CubeGen::ASS->blockTypes[6].itemId = -3;
  for (auto [type, tile] : {std::pair{5, 9}, std::pair{6, w.cubes->cubesSidesTex[3][0]}}) {
    area.materialType = type;
    engine::Mesh mesh;
    area.GenerateAAMesh(&mesh, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0.5f, {});
    const auto& uv = w.cubes->cubesTexUV[static_cast<size_t>(tile)];
    for (size_t f = 0; f < 6; ++f) {
      EXPECT_EQ(mesh.uv[f * 6 + 0], uv[0]);
      EXPECT_EQ(mesh.uv[f * 6 + 2], uv[2]);
      EXPECT_EQ(mesh.uv[f * 6 + 4], uv[3]);
    }
  }
  engine::LogCapture log;
  area.GenerateAAMesh(nullptr, {}, {1, 1, 1}, 0.5f, {});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no mesh"));
  // A slice past what one mesh may hold is refused, not built.
  engine::Mesh big;
  area.GenerateAAMesh(&big, {-0.5f, -0.5f, -0.5f}, {255.5f, 0.5f, 255.5f}, 0.5f, {});
  EXPECT_EQ(big.vertexCount(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "too large"));
}

TEST_F(AreaTest, BoxMeshCountsCellsInItsTextureCoordinates) {
  engine::Mesh mesh;
  ActionAreaScript::GenerateCubeMesh(&mesh, {-0.5f, -0.5f, -0.5f}, {2.5f, 0.5f, 1.5f}, 0.5f, {});
  ASSERT_EQ(mesh.vertexCount(), 36);
  const Vector2 expected[] = {{3, 2}, {3, 2}, {3, 1}, {3, 1}, {2, 1}, {2, 1}};
  for (size_t f = 0; f < 6; ++f) EXPECT_EQ(mesh.uv[f * 6 + 2], expected[f]) << f;
  ActionAreaScript::GenerateCubeMesh(&mesh, {0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}, 0.5f, {1, 1, 1});
  EXPECT_EQ(mesh.vertices[0], Vector3(-0.5f, 0.5f, -0.5f));  // moved to the origin given
}

TEST_F(AreaTest, RecordReadsFourteenBytesAndWritesTheirLowBits) {
  auto& area = *testing::SpawnArea(w).GetComponent<ActionAreaScript>();
  VexelStream in(std::vector<uint8_t>{1, 2, 3, 1, 5, 3, 0, 6, 1, 4, 7, 0, 9, 42});
  area.LoadMap(in);
  EXPECT_EQ(area.x1, 1);
  EXPECT_EQ(area.y2, 5);
  EXPECT_EQ(area.materialType, 6);
  EXPECT_EQ(area.status, 1);
  EXPECT_EQ(area.soundType, 4);
  EXPECT_EQ(area.prop1, 7);
  EXPECT_EQ(area.prop3, 9);
  EXPECT_EQ(area.id, 42);
  EXPECT_FLOAT_EQ(area.coordState, 1.0f / 255);  // every loaded area starts here
  EXPECT_EQ(area.AAsamples.size(), 4u);           // one slice per layer, y 2 to 5
  area.x2 = 300;
  VexelStream out;
  area.SaveMap(out);
  auto bytes = out.ToArray();
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 44, 5, 3, 0, 6, 1, 4, 7, 0, 9, 42}));
}

TEST_F(AreaTest, VerticalDoorGathersItsLayersInTheTopRow) {
  // x1 y1 z1 x2 y2 z2 type mat status state sound prop1 prop2 prop3 id
  auto& door = Area({4, 2, 4, 5, 5, 4, 0, 1, 0, 0, 0, 0, 0, 0, 1});
  ASSERT_EQ(door.AAsamples.size(), 4u);
  EXPECT_EQ(Heights(door), (std::vector<float>{5, 4, 3, 2}));  // closed
  EXPECT_EQ(door.AAsamples[0]->transform().position(), Vector3(4, 5, 4));
  door.status = 1;
  w.world.Step(0.05f);  // prop1 0: a whole travel in 0.1 s
  EXPECT_FLOAT_EQ(door.coordState, 0.5f);
  EXPECT_EQ(Heights(door), (std::vector<float>{5, 4, 3.5f, 3.5f}));
  w.world.Step(0.05f);
  w.world.Step(0.05f);
  EXPECT_FLOAT_EQ(door.coordState, 1.0f);
  EXPECT_EQ(Heights(door), (std::vector<float>{5, 5, 5, 5}));  // open
}

// The corners may come in either order: a door given top first still travels its height.
TEST_F(AreaTest, VerticalDoorWithReversedCornersStillOpensAndCloses) {
  auto& door = Area({4, 5, 4, 4, 2, 4, 0, 1, 1, 0, 0, 0, 0, 0, 1});
  EXPECT_FLOAT_EQ(door.maxHeight, 3);
  w.world.StepFrames(10, 0.02f);
  EXPECT_EQ(Heights(door), (std::vector<float>{5, 5, 5, 5}));
  door.status = 0;
  w.world.StepFrames(10, 0.02f);
  EXPECT_EQ(Heights(door), (std::vector<float>{5, 4, 3, 2}));
}

TEST_F(AreaTest, HorizontalDoorSlidesToItsEnd) {
  // prop2 3: toward -z, one cell wide in x, four long in z.
  auto& door = Area({3, 2, 6, 3, 3, 9, 1, 1, 0, 0, 0, 0, 3, 0, 2});
  EXPECT_FLOAT_EQ(door.maxHeight, -3);
  EXPECT_EQ(Zs(door), (std::vector<float>{6, 7, 8, 9}));
  door.status = 1;
  w.world.StepFrames(6, 0.02f);
  EXPECT_EQ(Zs(door), (std::vector<float>{6, 6, 6, 6}));
  // prop2 0: toward +x, slice 0 at maxX.
  auto& east = Area({1, 2, 1, 3, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 3});
  EXPECT_FLOAT_EQ(east.maxHeight, 2);
  EXPECT_EQ(east.AAsamples[2]->transform().position().x, 1);
  // Any other direction: no slices, and nothing moves.
  auto& none = Area({1, 2, 1, 3, 2, 1, 1, 1, 1, 0, 0, 0, 7, 0, 4});
  EXPECT_TRUE(none.AAsamples.empty());
}

TEST_F(AreaTest, StatusOutsideOnAndOffStopsTheDoorClosed) {
  auto& door = Area({4, 2, 4, 4, 4, 4, 0, 1, 2, 128, 0, 0, 0, 0, 1});
  w.world.Step(0.02f);
  EXPECT_EQ(door.coordState, -1);
  EXPECT_EQ(Heights(door), (std::vector<float>{4, 3, 2}));
  w.world.Step(0.02f);
  EXPECT_EQ(door.coordState, -1);
}

// x and z past the world's size (32) move to 0; a corner equal to the size stays.
TEST_F(AreaTest, CornersPastTheWorldSizeMoveToZero) {
  auto& area = Area({32, 40, 32, 33, 40, 33, 3, 0, 1, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(area.x1, 32);
  EXPECT_EQ(area.z1, 32);
  EXPECT_EQ(area.x2, 0);
  EXPECT_EQ(area.z2, 0);
  EXPECT_EQ(area.y2, 40);
  ASSERT_EQ(area.AAsamples.size(), 1u);
  EXPECT_EQ(area.AAsamples[0]->transform().position(), Vector3(0, 40, 0));

  // The same from a map record: a box ending on the edge keeps its far corner.
  auto& loaded = *testing::SpawnArea(w).GetComponent<ActionAreaScript>();
  VexelStream record(std::vector<uint8_t>{30, 1, 30, 32, 1, 32, 3, 0, 1, 0, 0, 0, 0, 2});
  loaded.LoadMap(record);
  EXPECT_EQ(loaded.x2, 32);
  EXPECT_EQ(loaded.z2, 32);
}

TEST_F(AreaTest, CommandsGoThroughTheHubAndCarryTheStateInSteps) {
  auto& door = Area({4, 2, 4, 4, 4, 4, 0, 1, 0, 0, 0, 9, 0, 5, 1});
  w.world.Step(0.02f);
  door.coordState = 0.5f;
  door.gameObject().SendMessage("Command_Toggle");
  ASSERT_EQ(w.battle.hubImpl.sent.size(), 1u);
  const auto& p = w.battle.hubImpl.sent[0];
  EXPECT_EQ(p[8], 1);
  EXPECT_EQ(p[9], 127);
  EXPECT_EQ(p[14], 1);
  EXPECT_EQ(door.status, 1);
  EXPECT_FLOAT_EQ(door.coordState, 127.0f / 255);
  door.gameObject().SendMessage("Command_On");
  EXPECT_EQ(door.status, 1);
  door.gameObject().SendMessage("Command_Off");
  EXPECT_EQ(door.status, 0);
  // A status of 2 toggles to -1: the door stops closed.
  door.status = 2;
  door.Command_Toggle();
  EXPECT_EQ(door.status, -1);
  // Without a hub nothing changes.
  BattleWorldView::current = nullptr;
  door.Command_On();
  EXPECT_EQ(door.status, -1);
}

TEST_F(AreaTest, LiftPlacesItsParticlesAndVolume) {
  auto& lift = *testing::SpawnArea(w).GetComponent<ActionAreaScript>();
  for (const char* name : {"on", "off"}) {
    auto& child = w.world.Spawn(name, &lift.transform());
    child.AddComponent<engine::ParticleSystem>();
  }
  lift.SetParameters({2, 1, 5, 3, 3, 5, 2, 0, 1, 0, 0, 0, 0, 0, 1});
  for (auto* ps : lift.gameObject().GetComponentsInChildren<engine::ParticleSystem>()) {
    const bool on = ps->gameObject().name() == "on";
    EXPECT_FLOAT_EQ(ps->rateOverTime, on ? 18 : 6);
    EXPECT_EQ(ps->isEmitting(), on);
    EXPECT_EQ(ps->transform().position(), Vector3(2.5f, 2, 5));
    EXPECT_EQ(ps->transform().localScale(), Vector3(2, 3, 1));
  }
  auto* volume = lift.GetComponent<engine::MeshCollider>();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->isTrigger());
  EXPECT_TRUE(volume->convex());
  EXPECT_TRUE(lift.AAsamples.empty());
}

TEST_F(AreaTest, ForceFieldShowsItsSliceOnlyForOnAndOff) {
  auto& field = Area({2, 2, 2, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 1});
  ASSERT_EQ(field.AAsamples.size(), 1u);
  EXPECT_FALSE(field.AAsamples[0]->activeSelf());
  auto& shown = Area({2, 2, 2, 3, 3, 3, 3, 0, 5, 0, 0, 0, 0, 0, 2});
  EXPECT_TRUE(shown.AAsamples[0]->activeSelf());  // neither on nor off: as the template made it
  EXPECT_EQ(shown.AAsamples[0]->GetComponent<engine::MeshFilter>()->sharedMesh->vertexCount(), 36);
}

// An area made with the values it was created with has nothing to rebuild.
TEST_F(AreaTest, UnchangedAreaIsNotRebuilt) {
  auto& area = Area({});
  EXPECT_TRUE(area.AAsamples.empty());
}

}  // namespace
}  // namespace vexel
