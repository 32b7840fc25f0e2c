/*
 * Drives WorldHolderScript in a small test world, with a fake battle view and fake hit assets in
 * place of the game's own. The fixture installs both fakes through their static `current`
 * pointers, and tests that need a map save one to a local byte blob and hand it out through
 * ServerMapBytes::current. Adding the component runs Awake at once, while Start waits for the
 * first Step, so a test sets the holder's fields between the two. Sounds are checked through the
 * app root's clip list and sparks by counting marker components in the world.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerMapBytes.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/BattleWorldView.h"
#include "game/world/CubeGen.h"
#include "game/world/DefaultBlockAssets.h"
#include "game/world/MapFormat.h"
#include "game/world/MapSpawnPoints.h"
#include "game/world/TriggerScript.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldHitAssets.h"
#include "game/world/WorldHolderScript.h"
#include "game/world/WorldTesting.h"

namespace vexel {
namespace {

// The fields are changed in mid-test to switch mode, side or the presence of a player; the holder
// asks again on each call.
class FakeBattle : public BattleWorldView {
 public:
  engine::Transform* camera = nullptr;
  GameMode mode = GameMode::shooter;
  bool hasPlayer = true;
  int32_t team = 0;

  engine::Transform* battleCamera() const override { return camera; }
  GameMode gameMode() const override { return mode; }
  bool localPlayerTeam(int32_t& t) const override {
    // The team is written even when there is no player, so code that ignores the returned value
    // would wrongly take a side.
    t = team;
    return hasPlayer;
  }
};

// Put on each fake spark so that a test can tell which template was instantiated: 1 for ground, 2
// for metal, 3 for an entry's own. 0 would mean a marker that no template set up.
class SparkMarker : public engine::Behaviour {
 public:
  int kind = 0;
};

// By default both holders are present and the quality is above the gate, so each test switches off
// only what it is about.
class FakeHitAssets : public WorldHitAssets {
 public:
  int quality = 2;
  bool soundHolder = true, effectsHolder = true;
  std::vector<FootStepMaterials> entries;
  std::shared_ptr<engine::AudioClip> defaultClip = std::make_shared<engine::AudioClip>("default", 1.0f);
  std::shared_ptr<engine::Template> ground = Spark(1), metal = Spark(2);
  std::shared_ptr<engine::Object> colliderMaterial;

  // `kind` is captured by value, because the builder runs later, when the template is
  // instantiated.
  static std::shared_ptr<engine::Template> Spark(int kind) {
    return std::make_shared<engine::Template>(
        "spark", [kind](engine::SceneObject& root) { root.AddComponent<SparkMarker>().kind = kind; });
  }
  int qualityLevel() const override { return quality; }
  const std::vector<FootStepMaterials>* footStepMaterials() const override {
    return soundHolder ? &entries : nullptr;
  }
  std::shared_ptr<engine::AudioClip> defaultBulletImpactSounds() const override { return defaultClip; }
  // Matches by identity or by name. Each entry in `entries` must have a material, since its name
  // is read without a check.
  int FindSoundIndex(const engine::Object* material) const override {
    if (!material) return -1;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].material.get() == material || entries[i].material->name() == material->name())
        return static_cast<int>(i);
    return -1;
  }
  bool hasEffectsHolder() const override { return effectsHolder; }
  std::shared_ptr<engine::Template> sparksGroundBullet() const override { return ground; }
  std::shared_ptr<engine::Template> sparksMetal() const override { return metal; }
  // Gives the same material for whatever object was hit; a test sets it before the shot.
  const engine::Object* ColliderMaterial(const engine::SceneObject&) const override {
    return colliderMaterial.get();
  }
};

std::shared_ptr<engine::Object> Material(std::string name) {
  auto m = std::make_shared<engine::AudioClip>(std::move(name), 0.0f);  // any named object serves
  return m;
}

class WorldHolder : public ::testing::Test {
 protected:
  void SetUp() override {
    BattleWorldView::current = &battle;
    WorldHitAssets::current = &hits;
  }
  // These pointers are static and outlive the test. The battle and hits fakes die with the
  // fixture, and the map function refers to a blob local to the test body, so whatever is left set
  // would point at dead objects in the next test.
  void TearDown() override {
    BattleWorldView::current = nullptr;
    WorldHitAssets::current = nullptr;
    ServerMapBytes::current = nullptr;
    CubeGen::ASS = nullptr;
  }
  // The holder is registered on return but not started. Calling this again in one test gives a
  // second holder, which takes over Vexel::WHS.
  WorldHolderScript& Holder() { return world.Spawn("map").AddComponent<WorldHolderScript>(); }
  engine::SceneObject& Tagged(const char* tag, engine::Vector3 at) {
    engine::SceneObject& o = world.Spawn(tag);
    o.set_tag(tag);
    o.transform().set_position(at);
    return o;
  }
  std::vector<SparkMarker*> Sparks() { return world.world().FindObjectsOfType<SparkMarker>(); }

  // Declared first and so destroyed last, after the two fakes. TearDown has cleared the pointers
  // to them by then, so nothing the world does while closing down can reach them.
  engine::testing::World world;
  FakeBattle battle;
  FakeHitAssets hits;
};

TEST_F(WorldHolder, RegistrationIsClearedOnlyByTheObjectItHolds) {
  WorldHolderScript& first = Holder();
  EXPECT_EQ(Vexel::WHS.get(), &first);
  WorldHolderScript& second = Holder();
  EXPECT_EQ(Vexel::WHS.get(), &second);
  // The object goes away during the Step that follows, and its OnDestroy must not clear the entry
  // that `second` now holds.
  engine::Object::Destroy(&first.gameObject());
  world.Step();
  EXPECT_EQ(Vexel::WHS.get(), &second);
  engine::Object::Destroy(&second.gameObject());
  world.Step();
  EXPECT_EQ(Vexel::WHS.get(), nullptr);
}

TEST_F(WorldHolder, StartBuildsTheWorldFromTheDownloadedMap) {
  world.Spawn("app").AddComponent<ObjectsHolderScript>();
  // Three different sizes, so that a mix-up of axes would show in the size checks below.
  map::CubeGrid grid(40, 20, 33);
  for (int x = 0; x < 40; ++x)
    for (int z = 0; z < 33; ++z) grid.set(x, 0, z, 1);
  map::MapFile file;
  file.sizeX = 40;
  file.sizeY = 20;
  file.sizeZ = 33;
  file.items.push_back({3, 5, 1, 5, 0, {1, 2, 3}});
  std::vector<uint8_t> blob = map::MapFormat::Save(file, grid);
  ServerMapBytes::current = [&blob] { return &blob; };

  engine::SceneObject& camera = world.Spawn("camera");
  battle.camera = &camera.transform();
  engine::SceneObject& pose = world.Spawn("pose");
  pose.transform().SetPositionAndRotation({1, 50, 2}, engine::Quaternion::Euler(30, 90, 0));
  // Spawned in the wrong order on purpose of the check: the point in cell x = 9 comes first, yet
  // the sorted registry must put x = 4 at index 0.
  world.Spawn("monster b").AddComponent<MonsterRespawnBase>().x = 9;
  world.Spawn("monster a").AddComponent<MonsterRespawnBase>().x = 4;
  world.Spawn("vehicle").AddComponent<TransportRespawnBase>();

  WorldHolderScript& holder = Holder();
  holder.ASS = testing::MakeAssets();
  holder.battleCameraPos = &pose.transform();
  // Set before the map loads, so that finding air in this cell afterwards proves that loading
  // replaced the layer.
  holder.physAreas.set(1, 1, 1, CubePhys::ice);
  world.Step();

  ASSERT_NE(holder.world(), nullptr);
  EXPECT_EQ(holder.loadStatus(), WorldCubes::kLoadOk);
  EXPECT_EQ(CubeGen::WCS.get(), holder.world());
  EXPECT_EQ(CubeGen::ASS, holder.ASS);
  EXPECT_EQ(holder.world()->gameObject().name(), "WorldCubes");
  EXPECT_EQ(holder.sizeX, 40);
  EXPECT_EQ(holder.sizeY, 20);
  EXPECT_EQ(holder.sizeZ, 33);
  // The single item saved in the file, at cell (5, 1, 5), must have reached the holder's list,
  // where FindItem finds it by an id made from that cell.
  ASSERT_EQ(holder.gameItems.size(), 1u);
  EXPECT_EQ(holder.FindItem(WorldCubes::ItemId(5, 1, 5)), &holder.gameItems[0]->gameObject());
  EXPECT_EQ(holder.GetCubePhysType({1, 1, 1}), CubePhys::air);  // the layer is new and empty
  EXPECT_EQ(holder.GetCubePhysType({5, 0, 5}), CubePhys::air);  // also inside solid blocks
  EXPECT_EQ(holder.world()->sunLight.get(5, 1, 5), 240);
  EXPECT_EQ(camera.transform().position(), engine::Vector3(1, 50, 2));
  ASSERT_EQ(holder.monsterRespawnS.size(), 2u);
  EXPECT_EQ(holder.monsterRespawnS[0]->x, 4);
  EXPECT_EQ(holder.transportRespawnS.size(), 1u);
}

TEST_F(WorldHolder, TheBuiltMapGetsANavigationMeshOfItsGround) {
  world.Spawn("app").AddComponent<ObjectsHolderScript>();
  // A floor of one block with a wall three blocks high across x = 10, open at z >= 12.
  map::CubeGrid grid(24, 8, 20);
  for (int x = 0; x < 24; ++x)
    for (int z = 0; z < 20; ++z) {
      grid.set(x, 0, z, 1);
      if (x == 10 && z < 12)
        for (int y = 1; y < 4; ++y) grid.set(x, y, z, 1);
    }
  map::MapFile file;
  file.sizeX = 24;
  file.sizeY = 8;
  file.sizeZ = 20;
  std::vector<uint8_t> blob = map::MapFormat::Save(file, grid);
  ServerMapBytes::current = [&blob] { return &blob; };
  WorldHolderScript& holder = Holder();
  holder.ASS = MakeDefaultBlockAssets();
  world.Step();

  ASSERT_NE(holder.navMesh(), nullptr);
  engine::NavMeshHit hit;
  ASSERT_TRUE(engine::NavMesh::SamplePosition({5, 1.5f, 5}, hit, 1.0f, engine::NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 0.5f, 0.1f);  // on top of the floor blocks, which are centred on their cells
  // The grid is 20 cells deep, so z = 40 lies far outside the ground.
  EXPECT_FALSE(engine::NavMesh::SamplePosition({5, 1.5f, 40}, hit, 1.0f, engine::NavMesh::AllAreas));
  // The wall is no ground: the way from one side to the other goes round it.
  engine::NavMeshPath path;
  // The straight line between these points at z = 3 crosses the wall, which fills x = 10 from z =
  // 0 to 11.
  ASSERT_TRUE(engine::NavMesh::CalculatePath({5, 1, 3}, {15, 1, 3}, engine::NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), engine::NavMeshPathStatus::PathComplete);
  bool roundTheWall = false;
  // Blocks are centred on their cells, so the last wall block ends at z = 11.5. A corner at 11.4
  // or beyond shows that the path used the gap; the 0.1 is tolerance.
  for (const engine::Vector3& c : path.corners()) roundTheWall |= c.z >= 11.4f;
  EXPECT_TRUE(roundTheWall);

  // Destroying the holder must take its mesh along, so the sample that succeeded above now fails.
  engine::Object::Destroy(&holder.gameObject());
  world.Step();
  EXPECT_FALSE(engine::NavMesh::SamplePosition({5, 1.5f, 5}, hit, 1.0f, engine::NavMesh::AllAreas));
}

// Three holders meet the three cases in turn: bytes but no app root, an app root but no bytes, and
// both with bytes that don't load. Each needs a holder of its own, because Start runs only once.
TEST_F(WorldHolder, WithoutAppRootOrMapTheScenesOwnContentStands) {
  std::vector<uint8_t> blob = {1, 2, 3};
  ServerMapBytes::current = [&blob] { return &blob; };
  WorldHolderScript& holder = Holder();
  holder.ASS = testing::MakeAssets();
  holder.physAreas.set(1, 1, 1, CubePhys::ice);
  // A size the scene might have brought along; it must survive when no world is built.
  holder.sizeX = 77;
  world.Step();  // no app root
  EXPECT_EQ(holder.world(), nullptr);
  EXPECT_EQ(holder.GetCubePhysType({1, 1, 1}), CubePhys::ice);
  EXPECT_EQ(holder.sizeX, 77);

  world.Spawn("app").AddComponent<ObjectsHolderScript>();
  ServerMapBytes::current = nullptr;
  WorldHolderScript& other = Holder();
  world.Step();
  EXPECT_EQ(other.world(), nullptr);

  // Bytes that are no map: the failure is reported and the scene's layer stands.
  ServerMapBytes::current = [&blob] { return &blob; };
  WorldHolderScript& third = Holder();
  third.ASS = testing::MakeAssets();
  third.physAreas.set(1, 1, 1, CubePhys::ice);
  world.Step();
  // The container exists although loading failed, so only loadStatus() tells this case from a good
  // map.
  ASSERT_NE(third.world(), nullptr);
  EXPECT_EQ(third.loadStatus(), WorldCubes::kLoadFailed);
  EXPECT_EQ(third.GetCubePhysType({1, 1, 1}), CubePhys::ice);
}

TEST_F(WorldHolder, PhysicsTypeOfAPositionRoundsHalvesToEven) {
  WorldHolderScript& holder = Holder();
  holder.physAreas.set(0, 2, 2, CubePhys::water);
  holder.physAreas.set(0, 3, 4, CubePhys::lava);
  // 0.5 goes to 0, while 1.5 and 2.5 both go to 2, which gives the water cell (0, 2, 2).
  EXPECT_EQ(holder.GetCubePhysType({0.5f, 1.5f, 2.5f}), CubePhys::water);
  // -0.5 goes to 0, 3.49 to 3 and 3.5 to 4, which gives the lava cell (0, 3, 4).
  EXPECT_EQ(holder.GetCubePhysType({-0.5f, 3.49f, 3.5f}), CubePhys::lava);
  // The overload taking whole cells doesn't read the layer: it gives air even where water was set.
  EXPECT_EQ(holder.GetCubePhysType(0, 2, 2), CubePhys::air);
}

TEST_F(WorldHolder, CanMountKeepsFiveUnitsFromTheRightSpawnPoints) {
  // This holder has now stored an empty list of plain spawn points and would never see those
  // tagged below, which is why the rest of the test uses a new one.
  EXPECT_TRUE(Holder().canMount({0, 0, 0}));  // no spawn points at all
  WorldHolderScript& holder = Holder();
  Tagged("Respawn", {0, 0, 0});
  Tagged("RespawnRed", {100, 0, 0});
  Tagged("RespawnBlue", {200, 0, 0});
  struct Case {
    GameMode mode;
    int team;
    bool player;
    engine::Vector3 at;
    bool expected;
  } cases[] = {
      {GameMode::shooter, 0, true, {5, 0, 0}, true},      {GameMode::shooter, 0, true, {4.99f, 0, 0}, false},
      {GameMode::cooperative, 0, true, {0, 0, 0}, true},  {GameMode::teams, 0, true, {100, 0, 3}, false},
      {GameMode::teams, 0, true, {200, 0, 3}, true},      {GameMode::teams, 1, true, {200, 0, 3}, false},
      {GameMode::teams, 7, true, {100, 0, 3}, true},      {GameMode::teams, 0, false, {200, 0, 3}, false},
      {GameMode::teams, 0, false, {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    battle.mode = c.mode;
    battle.team = c.team;
    battle.hasPlayer = c.player;
    EXPECT_EQ(holder.canMount(c.at), c.expected) << int(c.mode) << " team " << c.team << " x " << c.at.x;
  }
  // Plain spawn points are looked up once and kept.
  battle.mode = GameMode::shooter;
  // Tagged after the list was stored, so the holder doesn't know it and accepts an item right on
  // top of it.
  Tagged("Respawn", {50, 0, 0});
  EXPECT_TRUE(holder.canMount({50, 0, 0}));
}

TEST_F(WorldHolder, WorldHitPlaysTheMaterialsClipOrTheDefault) {
  auto& app = world.Spawn("app").AddComponent<ObjectsHolderScript>();
  WorldHolderScript& holder = Holder();
  auto wood = Material("wood");
  auto woodClip = std::make_shared<engine::AudioClip>("wood hit", 1.0f);
  hits.entries.push_back({wood, nullptr, woodClip});
  hits.entries.push_back({Material("stone"), nullptr, nullptr});

  // Only bullets make this sound, so an axe leaves the list empty even on a material that has a
  // clip.
  holder.PlayWorldHit({0, 0, 0}, SoundHitType::axe, wood.get());
  EXPECT_TRUE(app.ambientClips.empty());
  holder.PlayWorldHit({0, 0, 0}, SoundHitType::bullet, wood.get());
  ASSERT_EQ(app.ambientClips.size(), 1u);
  EXPECT_EQ(app.ambientClips[0], woodClip);
  auto stone = Material("stone");  // same name, another object; its entry has no clip
  // Both this call and the next end at the default clip, one for want of a clip in the entry and
  // the other for want of a material. They fall in the same frame, so just one is added.
  holder.PlayWorldHit({0, 0, 0}, SoundHitType::bullet, stone.get());
  holder.PlayWorldHit({0, 0, 0}, SoundHitType::bullet, nullptr);
  ASSERT_EQ(app.ambientClips.size(), 2u);  // the default clip once a frame
  EXPECT_EQ(app.ambientClips[1], hits.defaultClip);
  // Begins a new frame with an empty clip list, so the last check sees only what the two calls
  // below add.
  world.Step();

  hits.quality = 0;
  holder.PlayWorldHit({0, 0, 0}, SoundHitType::bullet, wood.get());
  hits.quality = 2;
  // Quality is back at 2, so it is the missing sound holder alone that silences this hit.
  hits.soundHolder = false;
  holder.PlayWorldHit({0, 0, 0}, SoundHitType::bullet, wood.get());
  EXPECT_TRUE(app.ambientClips.empty());
}

TEST_F(WorldHolder, WorldSparksFollowTheHitMaterial) {
  WorldHolderScript& holder = Holder();
  // The wall has no collider, so no block floor is looked up and the material set in the fake
  // decides.
  engine::SceneObject& hit = world.Spawn("wall");
  auto glassSparks = FakeHitAssets::Spark(3);
  hits.entries.push_back({Material("glass"), nullptr, nullptr});  // no sparks: look further
  hits.entries.push_back({Material("glass"), glassSparks, nullptr});

  holder.PlayWorldSparks({0, 0, 0}, {0, 1, 0}, SoundHitType::bullet, nullptr);
  hits.colliderMaterial = Material("glass");
  holder.PlayWorldSparks({1, 2, 3}, {0, 0, 1}, SoundHitType::bullet, &hit);
  hits.colliderMaterial = Material("rubber");
  holder.PlayWorldSparks({0, 0, 0}, {0, 1, 0}, SoundHitType::bullet, &hit);
  auto sparks = Sparks();
  ASSERT_EQ(sparks.size(), 3u);
  int kinds[4] = {};
  for (SparkMarker* s : sparks) ++kinds[s->kind];
  // The shot without a hit object and the one on rubber, which has no entry, both made ground
  // sparks. The glass shot made the third.
  EXPECT_EQ(kinds[1], 2);
  EXPECT_EQ(kinds[3], 1);

  hits.quality = 0;
  holder.PlayWorldSparks({0, 0, 0}, {0, 1, 0}, SoundHitType::bullet, nullptr);
  EXPECT_EQ(Sparks().size(), 3u);
  // By surface kind: no quality gate; bodies make none.
  holder.PlayWorldSparks({0, 0, 0}, {0, 1, 0}, SoundMaterialType::metal);
  holder.PlayWorldSparks({0, 0, 0}, {0, 1, 0}, SoundMaterialType::body);
  holder.PlayWorldSparks({0, 0, 0}, {0, 1, 0}, SoundMaterialType::wood);
  // Metal and wood added one each to the three from before, though the quality is still 0; the
  // body added none.
  EXPECT_EQ(Sparks().size(), 5u);
  hits.effectsHolder = false;
  holder.PlayWorldSparks({0, 0, 0}, {0, 1, 0}, SoundMaterialType::metal);
  EXPECT_EQ(Sparks().size(), 5u);
}

// A column keeps one collider for all its blocks: a shot's sparks there follow
// the floor material of the block it struck, not the collider's own.
TEST_F(WorldHolder, SparksOnABuiltColumnFollowTheStruckBlock) {
  world.Spawn("app").AddComponent<ObjectsHolderScript>();
  constexpr int kStone = 1, kPlanks = 5;  // the default assets' floors: none and "Wood"
  map::CubeGrid grid(16, 8, 16);
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 16; ++z) grid.set(x, 0, z, x < 8 ? kStone : kPlanks);
  map::MapFile file;
  file.sizeX = 16;
  file.sizeY = 8;
  file.sizeZ = 16;
  std::vector<uint8_t> blob = map::MapFormat::Save(file, grid);
  ServerMapBytes::current = [&blob] { return &blob; };
  WorldHolderScript& holder = Holder();
  holder.ASS = MakeDefaultBlockAssets();
  world.Step();
  hits.entries.push_back({Material("Wood"), FakeHitAssets::Spark(3), nullptr});

  // Shoots straight down at the given x and returns the kind of spark that appeared, 0 when none
  // did, or -1 when the ray hit nothing. Earlier sparks stay in the world, so the counts before
  // and after the shot are compared.
  auto sparkOf = [&](float x) {
    engine::RaycastHit hit;
    // From y = 5 the floor's top at 0.5 lies 4.5 units down, well within the ray's length of 10.
    if (!engine::Physics::Raycast({x, 5, 4}, {0, -1, 0}, hit, 10)) return -1;
    auto kinds = [&] {
      std::array<int, 4> n{};
      for (SparkMarker* s : Sparks()) ++n[static_cast<size_t>(s->kind)];
      return n;
    };
    const auto before = kinds();
    holder.PlayWorldSparks(hit.point, hit.normal, SoundHitType::bullet, &hit.collider->gameObject());
    const auto after = kinds();
    for (int k = 0; k < 4; ++k)
      if (after[static_cast<size_t>(k)] > before[static_cast<size_t>(k)]) return k;
    return 0;
  };
  // Cells below x = 8 are stone and the rest planks. Stone has no floor material and the fake
  // names none for the collider either, so the shot falls back to the ground sparks.
  EXPECT_EQ(sparkOf(2), 1) << "stone: the ground sparks";
  EXPECT_EQ(sparkOf(10), 3) << "planks: the wood's sparks";
}

TEST_F(WorldHolder, ItemAndAreaLookups) {
  WorldHolderScript& holder = Holder();
  auto& a = world.Spawn("a").AddComponent<MapItemProps>();
  a.id = 10;
  auto& b = world.Spawn("b").AddComponent<MapItemProps>();
  b.id = 10;
  b.gameObject().AddComponent<ActionAreaScript>().id = 3;
  // Both items have id 10, so the first in the list must win. The empty entry at the end is there
  // to be skipped when a search finds no match.
  holder.gameItems = {&a, &b, nullptr};
  EXPECT_EQ(holder.FindItem(10), &a.gameObject());
  EXPECT_EQ(holder.FindAA(3), &b.gameObject());
  // 10 is an item's id and not an area's, so the area search must not find it.
  EXPECT_EQ(holder.FindAA(10), nullptr);
  EXPECT_EQ(holder.FindItem(11), nullptr);
}

TEST_F(WorldHolder, RegistriesAreBoundsCheckedAndReuseFreeSlots) {
  WorldHolderScript& holder = Holder();
  engine::SceneObject& v1 = world.Spawn("v1");
  auto& t1 = v1.AddComponent<TransportRespawnBase>();
  t1.x = 1;
  t1.y = 2;
  t1.z = 3;
  engine::SceneObject& v2 = world.Spawn("v2");
  v2.AddComponent<TransportRespawnBase>();
  // One live entry and one free slot. The world isn't stepped in this test, as Start would fill
  // this registry anew from the scene.
  holder.transportRespawnS = {&t1, nullptr};

  EXPECT_EQ(holder.GetTransportRespawnId(1, 2, 3), 0);
  EXPECT_EQ(holder.GetTransportRespawnPos(0), engine::Vector3(1, 2, 3));
  EXPECT_EQ(holder.GetTransportRespawnGO(0), &v1);
  // The ids cover a negative one, the empty slot, the first past the end and one far beyond it.
  for (int id : {-1, 1, 2, 1000}) {
    EXPECT_EQ(holder.GetTransportRespawnGO(id), nullptr);
    EXPECT_EQ(holder.GetTransportRespawnPos(id), engine::Vector3::zero);
    EXPECT_EQ(holder.GetMonsterRespawnGO(id), nullptr);
    EXPECT_EQ(holder.GetTriggerGO(id), nullptr);  // no trigger registry in a battle
  }
  EXPECT_EQ(holder.GetNewTransportRespawnId(&v2), 1);
  EXPECT_EQ(holder.GetNewTransportRespawnId(&v2), -1);  // every slot live
  holder.DeleteTransportRespawn(1, 2, 3);
  EXPECT_EQ(holder.GetTransportRespawnId(1, 2, 3), -1);
  // The deletion freed slot 0 without moving v2 out of slot 1, so the next entry gets id 0.
  EXPECT_EQ(holder.GetNewTransportRespawnId(&v1), 0);

  // The monster registry has length zero and the trigger registry is absent; neither is created or
  // lengthened to take an entry.
  EXPECT_EQ(holder.GetNewMonsterRespawnId(&v1), -1);
  EXPECT_EQ(holder.GetTriggerId(0, 0, 0), -1);
  EXPECT_EQ(holder.GetNewTriggerId(&v1), -1);
  EXPECT_EQ(holder.GetTriggerPos(0), engine::Vector3::zero);

  engine::SceneObject& trig = world.Spawn("trigger");
  auto& t = trig.AddComponent<TriggerScript>();
  t.x = 4;
  holder.triggerS.emplace(std::vector<engine::Ref<TriggerScript>>{nullptr, &t});
  EXPECT_EQ(holder.GetTriggerId(4, 0, 0), 1);
  EXPECT_EQ(holder.GetTriggerPos(1), engine::Vector3(4, 0, 0));
  // The trigger now stands in slots 0 and 1 at once, which sets up the deletion below: it empties
  // just the first match.
  EXPECT_EQ(holder.GetNewTriggerId(&trig), 0);
  holder.DeleteTrigger(4, 0, 0);
  EXPECT_EQ(holder.GetTriggerId(4, 0, 0), 1);  // slot 0 was emptied, slot 1 still holds it
}

TEST_F(WorldHolder, MoveTransportRespawn) {
  WorldHolderScript& holder = Holder();
  auto& t = world.Spawn("v").AddComponent<TransportRespawnBase>();
  t.x = 1;
  holder.transportRespawnS = {&t};
  engine::LogCapture log;
  // No entry stands in cell (9, 9, 9), so the request is logged and the one entry stays at x = 1
  // for the second move.
  holder.MoveTransportRespawn(9, 9, 9, 5, 5, 5);
  EXPECT_TRUE(log.Contains("MoveTransportRespawn: 9 9 9 --- 5 5 5"));
  EXPECT_FALSE(log.Contains("Found trigger"));
  holder.MoveTransportRespawn(1, 0, 0, 5, 6, 7);
  EXPECT_TRUE(log.Contains("Found trigger: 0"));
  EXPECT_EQ(t.x, 5);
  EXPECT_EQ(t.z, 7);
}

}  // namespace
}  // namespace vexel
