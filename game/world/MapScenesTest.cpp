/*
 * Checks map scenes from record to world. Some tests go the whole way, encoding a record into an
 * in-memory pack, registering it and loading the scene; others hand a record straight to
 * BuildMapScene and look at the objects it leaves. Each test creates its own engine world before
 * building, so object counts start from nothing. MapSceneHooks and Target::links outlive a world,
 * so a test that sets them also clears them, before the locals their lambdas capture go away.
 */
#include "game/world/MapScenes.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/AssetPack.h"
#include "engine/assets/PackTesting.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/MessagesTable.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "game/app/Vexel.h"
#include "game/data/BattleRoyaleHelper.h"
#include "game/net/PhotonView.h"
#include "game/world/MapSceneRecord.h"
#include "game/world/MapItemProps.h"
#include "game/world/MapObjectTesting.h"
#include "game/world/RespLootPoint.h"
#include "game/world/Target.h"
#include "engine/physics/Physics.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {
namespace {

using engine::testing::BuildPack;
using engine::testing::Bytes;

// A record with the awkward cases built in: two waypoints whose order matters, bomb sites listed
// as 1, 0 and an out-of-range 7, and a vehicle spawn that needs a hook. It has no zone or zone
// centre, and NoZoneNoHelper depends on that.
MapSceneRecord Arena() {
  MapSceneRecord r;
  r.sceneName = "arena";
  r.objects = {{MapSceneKind::respawn, 0, {4, 4, 4}, {0, 90, 0}},
               {MapSceneKind::respawnRed, 0, {5, 4, 6}, {}},
               {MapSceneKind::waypoint, 0, {8, 4, 8}, {}},
               {MapSceneKind::waypoint, 0, {9, 4, 9}, {}},
               {MapSceneKind::battleCamera, 0, {32, 18, 2}, {35, 0, 0}},
               {MapSceneKind::loot, 5, {12, 4, 12}, {}},
               {MapSceneKind::flag, 1, {30, 4, 60}, {}},
               {MapSceneKind::bombSite, 1, {40, 4, 20}, {}},
               {MapSceneKind::bombSite, 0, {20, 4, 20}, {}},
               {MapSceneKind::bombSite, 7, {1, 4, 1}, {}},
               {MapSceneKind::cameraPlace, 0, {20, 10, 14}, {40, 0, 0}},
               {MapSceneKind::vehicleSpawn, 2, {16, 5, 16}, {0, 180, 0}}};
  return r;
}

std::shared_ptr<engine::AssetPack> Pack(const std::vector<engine::testing::PackEntry>& entries) {
  std::string error;
  auto archive = engine::PackArchive::Open(BuildPack(entries), error);
  // Null when the built bytes don't open as an archive, so callers assert on the result before
  // using it.
  return archive ? std::make_shared<engine::AssetPack>("arena", std::move(*archive)) : nullptr;
}

TEST(MapScenes, TheRegisteredSceneHoldsTheRecordsObjects) {
  engine::testing::World world;
  // The library above that makes vehicle spawn points.
  std::vector<std::pair<engine::SceneObject*, uint16_t>> vehicleSpawns;
  // The lambda captures the local vector by reference but is stored in the global links; it is
  // reset below, before the vector is destroyed.
  MapSceneHooks().vehicleSpawnPoint = [&](engine::SceneObject& o, uint16_t choice) {
    vehicleSpawns.emplace_back(&o, choice);
  };
  // The block data comes along as a second entry, so registration has to pick the record out by
  // its ending.
  auto pack = Pack({{"arena.map", Bytes("blocks")}, {"arena.scene", Arena().Encode()}});
  ASSERT_TRUE(pack);
  ASSERT_TRUE(RegisterMapScene("arena", *pack));
  ASSERT_TRUE(engine::SceneManager::HasScene("arena"));
  engine::SceneManager::LoadScene("arena", engine::LoadSceneMode::Additive);
  world.Step();

  auto respawns = engine::SceneObject::FindGameObjectsWithTag("Respawn");
  ASSERT_EQ(respawns.size(), 1u);
  EXPECT_EQ(respawns[0]->transform().position(), engine::Vector3(4, 4, 4));
  EXPECT_NEAR(respawns[0]->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(engine::SceneObject::FindGameObjectsWithTag("RespawnRed").size(), 1u);
  // A flag carries its team for the mode that plays it.
  const auto flags = engine::SceneObject::FindGameObjectsWithTag("Flag");
  ASSERT_EQ(flags.size(), 1u);
  ASSERT_NE(flags[0]->GetComponent<MapItemProps>(), nullptr);
  EXPECT_EQ(flags[0]->GetComponent<MapItemProps>()->id, 1);
  // The loot point is a scene view every client numbers alike.
  auto loot = engine::SceneObject::FindGameObjectsWithTag("Loot");
  ASSERT_EQ(loot.size(), 1u);
  ASSERT_NE(loot[0]->GetComponent<PhotonView>(), nullptr);
  EXPECT_EQ(loot[0]->GetComponent<PhotonView>()->viewID(), 5);
  EXPECT_TRUE(loot[0]->GetComponent<PhotonView>()->isSceneView());
  EXPECT_NE(loot[0]->GetComponent<RespLootPoint>(), nullptr);
  // The holder has the waypoints in order and the camera's place.
  ASSERT_TRUE(Vexel::WHS);
  // Two waypoints went in, (8, 4, 8) and then (9, 4, 9); finding the second at index 1 shows that
  // record order is kept.
  ASSERT_EQ(Vexel::WHS->waypointsObjs.size(), 2u);
  EXPECT_EQ(Vexel::WHS->waypointsObjs[1]->transform().position(), engine::Vector3(9, 4, 9));
  ASSERT_TRUE(Vexel::WHS->battleCameraPos);
  EXPECT_EQ(Vexel::WHS->battleCameraPos->position(), engine::Vector3(32, 18, 2));
  // Bomb sites by their index whatever the record order; an index beyond B is skipped.
  ASSERT_EQ(Vexel::WHS->AdditionalPositions.size(), 2u);
  EXPECT_EQ(Vexel::WHS->AdditionalPositions[0]->position(), engine::Vector3(20, 4, 20));
  EXPECT_EQ(Vexel::WHS->AdditionalPositions[1]->position(), engine::Vector3(40, 4, 20));
  ASSERT_EQ(Vexel::WHS->AdditionalCamPositions.size(), 1u);
  EXPECT_EQ(Vexel::WHS->AdditionalCamPositions[0]->position(), engine::Vector3(20, 10, 14));
  EXPECT_TRUE(Vexel::WHS->ASS);
  ASSERT_EQ(vehicleSpawns.size(), 1u);
  EXPECT_EQ(vehicleSpawns[0].first->transform().position(), engine::Vector3(16, 5, 16));
  // The record's id reaches the hook unchanged as the respawn choice.
  EXPECT_EQ(vehicleSpawns[0].second, 2);
  MapSceneHooks() = {};
  // The map is lit by one sun shining downward.
  const auto lights = engine::World::Get().FindObjectsOfType<engine::Light>();
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_EQ(lights[0]->type, engine::LightType::Directional);
  // A pitch of 50 degrees gives a forward y of about -0.77, comfortably below the limit.
  EXPECT_LT(lights[0]->transform().forward().y, -0.5f);
}

TEST(MapScenes, AVehicleSpawnPointWithoutItsMakerSaysSo) {
  engine::testing::World world;
  engine::LogCapture log;
  // Building Arena() without a hook in another test reports the same name, so the recorded misses
  // are emptied before this build.
  engine::Log::ClearMissingHooks();
  MapSceneRecord r;
  r.sceneName = "arena";
  r.objects = {{MapSceneKind::vehicleSpawn, 0, {1, 1, 1}, {}}};
  BuildMapScene(r);
  EXPECT_TRUE(log.Contains("vehicleSpawnPoint"));
}

// Takes the battle controller's place and counts the exit message. The message table below is what
// lets the method be called by its name, so the two must keep matching names.
class ExitProbe : public engine::Behaviour {
 public:
  int reached = 0;
  void TriggerExitReached() { ++reached; }
  ENGINE_MESSAGES_INLINE(ExitProbe, TriggerExitReached)
};

// The course's exit tells the battle when this client's living character
// reaches it; the zone's disc has the record's radius and the helper lists
// the centres in record order.
TEST(MapScenes, TheExitAndTheZoneAreWhatTheModesRead) {
  testing::MapObjectWorld w;
  auto& controller = w.world.Spawn("controller");
  auto& probe = controller.AddComponent<ExitProbe>();
  // Makes the probe's object the battle's own, which is where the exit sends its message.
  w.battle.object = &controller;
  MapSceneRecord r;
  r.sceneName = "course";
  // The centres stand at both ends of the record with the zone between them, so the helper is
  // first asked for by a centre, then by the zone, then by a centre again. All three must get the
  // same one.
  r.objects = {{MapSceneKind::zoneCentre, 0, {20, 4, 40}, {}},
               {MapSceneKind::exitTrigger, 2, {10, 4, 10}, {}},
               {MapSceneKind::zone, 45, {32, 4, 32}, {}},
               {MapSceneKind::zoneCentre, 0, {50, 4, 8}, {}}};
  BuildMapScene(r);
  // Ten units from the exit on both x and z, far outside its side of 2, so the first second must
  // pass without a message.
  auto& player = testing::SpawnCharacter(w, {20, 4, 20});
  w.battle.player = &player;
  w.world.StepSeconds(1);
  EXPECT_EQ(probe.reached, 0);
  player.isDead = true;  // a dead character reaches nothing
  // Half a unit from the exit's centre in x, well within reach.
  player.transform().set_position({10.5f, 4, 10});
  w.world.StepFrames(3);
  EXPECT_EQ(probe.reached, 0);
  // The character comes alive without moving, so the exit must notice one already standing inside,
  // not just the moment of entry.
  player.isDead = false;
  w.world.StepFrames(3);
  // Three frames inside still give one message, so the exit doesn't repeat itself every frame.
  EXPECT_EQ(probe.reached, 1);

  auto helpers = engine::World::Get().FindObjectsOfType<BattleRoyaleHelper>();
  // One helper, although three record entries asked for it.
  ASSERT_EQ(helpers.size(), 1u);
  BattleRoyaleHelper& helper = *helpers[0];
  EXPECT_EQ(helper.zoneCenter, (std::vector<engine::Vector3>{{20, 4, 40}, {50, 4, 8}}));
  ASSERT_TRUE(helper.zone);
  EXPECT_EQ(helper.zone->transform().position(), engine::Vector3(32, 4, 32));
  EXPECT_FALSE(helper.zone->activeSelf()) << "hidden in every other mode";
  auto* disc = helper.zone->GetComponent<engine::MeshFilter>();
  ASSERT_TRUE(disc != nullptr && disc->sharedMesh);
  // Extents are half widths. The rim has vertices at angle 0 and at half a turn, so the 32-sided
  // disc reaches the full 45 in x both ways.
  EXPECT_NEAR(disc->sharedMesh->bounds().extents.x, 45.0f, 1e-3f);
  EXPECT_NE(helper.zone->GetComponent<engine::MeshRenderer>(), nullptr);
}

// A range target stands where its record says, a shot's ray strikes its body,
// and each hit it takes while standing counts.
TEST(MapScenes, ARangeTargetIsStruckAndCountsItsHits) {
  engine::testing::World world;
  MapSceneRecord r;
  r.sceneName = "range";
  // The id 3 is the view id, checked below. The position is that of the target's feet, so its body
  // covers heights 3 to 4.8.
  r.objects = {{MapSceneKind::target, 3, {8, 3, 16}, {0, 180, 0}}};
  BuildMapScene(r);
  auto targets = engine::World::Get().FindObjectsOfType<Target>();
  ASSERT_EQ(targets.size(), 1u);
  Target& target = *targets[0];
  ASSERT_NE(target.photonView(), nullptr);
  EXPECT_EQ(target.photonView()->viewID(), 3);
  world.Step();
  engine::RaycastHit hit;
  // The ray runs along z at height 4.3, inside the body. The box is 0.8 deep around z = 16, so its
  // near face lies at 15.6, which is 11.6 units away and within the limit of 30.
  ASSERT_TRUE(engine::Physics::Raycast(engine::Ray({8, 4.3f, 4}, {0, 0, 1}), hit, 30));
  EXPECT_EQ(&hit.collider->gameObject(), &target.gameObject());
  DamageMessage dm;
  dm.damage = 10;
  dm.damagePos = {8, 3.5f, 16};  // the body, below its head height
  target.ApplyDamage(dm);
  target.ApplyDamage(dm);
  EXPECT_EQ(target.hits, 2);
  // Two hits of 10 leave 80, so the body takes the damage unscaled.
  EXPECT_FLOAT_EQ(target.health, 80);
}

// A range target draws the pack's board, tips back away from the firing line when it falls and
// stands again; without the pack's mesh it says so and still folds.
TEST(MapScenes, ARangeTargetShowsItsBoardAndFoldsBackWhenItFalls) {
  // Runs the same fall twice, with the pack's mesh and without, so that a missing board is shown
  // to cost the picture but not the movement.
  for (const bool packed : {true, false}) {
    engine::testing::World world;
    engine::LogCapture log;
    auto board = std::make_shared<engine::Mesh>();
    // Captures two locals by reference, so it is cleared right after the build. That is early
    // enough to show the mesh is fetched while the scene is built, not later.
    Target::links().packMesh = [&](const std::string& path) {
      return packed && path == "Range/TargetModel" ? board : nullptr;
    };
    MapSceneRecord r;
    r.sceneName = "range";
    r.objects = {{MapSceneKind::target, 3, {8, 3, 16}, {0, 180, 0}}};  // faces the firing line at low z
    BuildMapScene(r);
    Target::links().packMesh = nullptr;
    Target& target = *engine::World::Get().FindObjectsOfType<Target>().at(0);
    // The looks hang on a child of the target, and it is this child's tilt that is measured from
    // here on.
    engine::Transform* model = target.transform().Find("Model");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh, packed ? board : nullptr);
    EXPECT_NE(model->gameObject().GetComponent<engine::MeshRenderer>(), nullptr);
    // The error must appear exactly when the mesh is missing: a packed run has to stay quiet.
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Range/TargetModel"), !packed);
    world.Step();
    EXPECT_NEAR(model->up().y, 1, 1e-4f);
    // Starts the fall directly, so the test doesn't depend on how much damage kills a target.
    target._Die({});
    world.StepSeconds(0.5);
    EXPECT_TRUE(target.dead);
    // Turned 180 degrees, the target faces low z where the shooters stand. Falling backwards
    // therefore points its top toward +z; a fall the wrong way would give -1.
    EXPECT_NEAR(model->up().z, 1, 1e-3f) << "lies back, its top away from the shooters";
    world.StepSeconds(3);
    // By now 3.5 seconds have passed since the fall began, enough for the target to be alive and
    // upright.
    EXPECT_FALSE(target.dead);
    EXPECT_NEAR(model->up().y, 1, 1e-3f) << "stands again";
  }
}

// A map without battle-royale parts has no helper.
TEST(MapScenes, NoZoneNoHelper) {
  engine::testing::World world;
  // Arena() also has a vehicle spawn whose hook is unset here; that is logged and doesn't disturb
  // the build.
  BuildMapScene(Arena());
  EXPECT_TRUE(engine::World::Get().FindObjectsOfType<BattleRoyaleHelper>().empty());
}

// A pack whose record is missing, damaged or another map's leaves the map
// without a scene, an earlier one included, and says why.
TEST(MapScenes, NoSoundRecordNoScene) {
  // Sound in itself but named for another map, so it decodes and is refused at the name comparison
  // alone.
  MapSceneRecord other = Arena();
  other.sceneName = "rooms";
  std::vector<uint8_t> cut = Arena().Encode();
  // Dropping the last three bytes leaves the start intact, so the decoder has to notice that the
  // record ends too soon.
  cut.resize(cut.size() - 3);
  const struct {
    const char* what;
    std::vector<engine::testing::PackEntry> entries;
    // A fragment of the expected log line. Some fragments come from RegisterMapScene's own
    // wording, while "not a map scene record" is the decoder's error passed on.
    const char* reason;
  } cases[] = {
      {"no record", {{"arena.map", Bytes("blocks")}}, "holds no scene record"},
      {"cut short", {{"arena.map", Bytes("blocks")}, {"arena.scene", cut}}, "damaged"},
      {"not a record", {{"arena.scene", Bytes("{\"objects\": []}")}}, "not a map scene record"},
      {"another map's", {{"arena.scene", other.Encode()}}, "is for \"rooms\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::testing::World world;
    // An empty scene is registered under the name first. Without it, the HasScene check below
    // would pass even if a refusal left old scenes in place.
    engine::SceneManager::RegisterScene("arena", [](engine::Scene&) {});
    auto pack = Pack(c.entries);
    ASSERT_TRUE(pack);
    engine::LogCapture log;
    EXPECT_FALSE(RegisterMapScene("arena", *pack));
    EXPECT_FALSE(engine::SceneManager::HasScene("arena"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.reason));
  }
}

}  // namespace
}  // namespace vexel
