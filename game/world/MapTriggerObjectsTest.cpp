/*
 * Runs the map triggers in a small simulated world and checks what they ask of fake characters.
 * Zone places a trigger at the origin, Visit walks a character through it, and the fakes record
 * each teleport, push, damage, weapon or respawn for the assertions. Components that work at start
 * are set up first and then stepped, since their Start reads the scene as it is at that moment.
 * The Rescue fixture shares one dead player, one local player and one rescue zone among the tests
 * of the survival mode.
 */
#include "game/world/MapTriggerObjects.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioReverbZone.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/PlayerConfig.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/world/MapObjectTesting.h"
#include "game/world/VexelStream.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::MapObjectWorld;

// The box is 2 units wide and reaches 1 unit from its centre, so characters parked at (20, 0, 20)
// are well outside until a test moves them.
template <class T>
T& Zone(MapObjectWorld& w, Vector3 at) {
  auto& o = w.world.Spawn("zone");
  o.transform().set_position(at);
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.set_size(Vector3(2, 2, 2));
  box.set_isTrigger(true);
  return o.AddComponent<T>();
}

// Steps the character into the zone at (0, 0, 0) and out again.
void Visit(MapObjectWorld& w, testing::FakeCharacter& ps) {
  // Two frames on each side give physics time to report the enter and the exit. Ending outside
  // makes the next Visit a new entry.
  ps.transform().set_position({0, 0, 0});
  w.world.StepFrames(2);
  ps.transform().set_position({20, 0, 20});
  w.world.StepFrames(2);
}

TEST(MapTriggerObjects, TeleportSendsTaggedCharactersToItsCheckPoint) {
  MapObjectWorld w;
  auto& teleport = Zone<TeleportScript>(w, {});
  auto& to = w.world.Spawn("checkpoint");
  to.transform().set_position({5, 6, 7});
  to.transform().set_localEulerAngles({0, 90, 0});
  teleport.CheckPoint = &to.transform();
  // The tagged character is on the other players' layer and the untagged one on the own layer,
  // which shows that the tag decides and the layer does not.
  auto& ps = testing::SpawnCharacter(w, {20, 0, 20}, MapCharacter::kOtherPlayerLayer);
  auto& untagged = testing::SpawnCharacter(w, {20, 0, 20}, MapCharacter::kOwnPlayerLayer, "Untagged");
  Visit(w, ps);
  Visit(w, untagged);
  ASSERT_EQ(ps.teleports.size(), 1u);  // whoever drives it
  EXPECT_EQ(ps.teleports[0].first, Vector3(5, 6, 7));
  EXPECT_NEAR(ps.teleports[0].second.y, 90, 1e-3);
  EXPECT_TRUE(untagged.teleports.empty());
}

TEST(MapTriggerObjects, JumpPadPushesOnlyTheOwnCharacterAlongItsForwardAxis) {
  MapObjectWorld w;
  Zone<JumperScript>(w, {}).force = 12;
  auto& own = testing::SpawnCharacter(w, {20, 0, 20});
  // The pad stays unrotated, so a push along +x can come only from the character's own 90 degree
  // turn.
  own.transform().set_localEulerAngles({0, 90, 0});
  auto& other = testing::SpawnCharacter(w, {20, 0, 20}, MapCharacter::kOtherPlayerLayer);
  Visit(w, own);
  Visit(w, other);
  ASSERT_EQ(own.pushes.size(), 1u);
  EXPECT_NEAR(own.pushes[0].first.x, 1, 1e-5);
  EXPECT_NEAR(own.pushes[0].first.z, 0, 1e-5);
  EXPECT_EQ(own.pushes[0].second, 12);
  EXPECT_TRUE(other.pushes.empty());
}

TEST(MapTriggerObjects, KillingZoneDamageStaysInsideSixteenBits) {
  MapObjectWorld w;
  auto& zone = Zone<KillingZone>(w, {});
  auto& ps = testing::SpawnCharacter(w, {20, 0, 20});
  PlayerConfig config;
  // The source refers to a local variable, so it has to be cleared before the test ends, or later
  // tests would read a dead object.
  PlayerConfig::SetSource([&config] { return &config; });
  // 100 health gives 1000 damage; 5000 would give 50000 and is held at 32767.
  for (auto [health, damage] : {std::pair{100, 1000}, std::pair{5000, 32767}}) {
    config.maxHealth = health;
    Visit(w, ps);
    ASSERT_FALSE(ps.damages.empty());
    EXPECT_EQ(ps.damages.back().damage, damage);
    // The character is named as its own killer; 7 is the id this fake reports.
    EXPECT_EQ(ps.damages.back().id_killer, 7);
    EXPECT_EQ(ps.damages.back().weaponType, -1);
  }
  ps.view = 1;  // driven through a networked view: not this zone's business here
  ps.damages.clear();
  Visit(w, ps);
  EXPECT_TRUE(ps.damages.empty());
  PlayerConfig::SetSource(nullptr);
  (void)zone;
}

TEST(MapTriggerObjects, WeaponStandArmsOnlyTheCharacterThisClientDrives) {
  MapObjectWorld w;
  auto& catalogue = w.world.Spawn("catalogue").AddComponent<InventoryScript>();
  // Four slots make index 3 the last valid one.
  catalogue.weaponParams.resize(4);
  catalogue.weaponParams[3] = std::make_shared<WeaponParamsObj>();
  catalogue.weaponParams[3]->initialAmount = 40;
  Zone<WeaponStand>(w, {}).WeaponId = 3;
  auto& ps = testing::SpawnCharacter(w, {20, 0, 20});
  Visit(w, ps);
  ASSERT_EQ(ps.newWeapons.size(), 1u);
  EXPECT_EQ(ps.newWeapons[0].weaponId, 3);
  EXPECT_EQ(ps.newWeapons[0].bullets, 40);
  EXPECT_EQ(ps.newWeapons[0].clips, -1);
  EXPECT_TRUE(ps.newWeapons[0].drop && ps.newWeapons[0].local && ps.newWeapons[0].switchTo);
  ps.weapon = 3;  // holds it already
  Visit(w, ps);
  // With another weapon in hand again, only the ownership check is left to refuse the next visit.
  ps.weapon = 0;
  ps.mine = false;  // another client's character
  Visit(w, ps);
  EXPECT_EQ(ps.newWeapons.size(), 1u);
}

TEST(MapTriggerObjects, ReverbZoneFollowsOtherPlayersOnly) {
  MapObjectWorld w;
  auto& script = Zone<ReverbScript>(w, {});
  auto& zone = script.gameObject().AddComponent<engine::AudioReverbZone>();
  // Starts switched off, so the first check can tell that the own character did not switch it on.
  zone.set_enabled(false);
  script.reverb = &zone;
  auto& own = testing::SpawnCharacter(w, {20, 0, 20});
  // The own character stays inside to the end, so the zone switching off below shows that its
  // presence does not count.
  own.transform().set_position({0, 0, 0});
  w.world.StepFrames(2);
  EXPECT_FALSE(zone.enabled());
  auto& other = testing::SpawnCharacter(w, {20, 0, 20}, MapCharacter::kOtherPlayerLayer);
  other.transform().set_position({0, 0, 0});
  w.world.StepFrames(2);
  EXPECT_TRUE(zone.enabled());
  other.transform().set_position({20, 0, 20});
  w.world.StepFrames(2);
  EXPECT_FALSE(zone.enabled());
}

// Stands in for the camera's receiver: the shake sends SetPosition by name, and each arrival is
// stored with its time so that count, length and spacing can be checked.
class CameraProbe : public engine::Behaviour {
 public:
  std::vector<std::pair<float, Vector3>> offsets;
  void SetPosition(const Vector3& v) { offsets.emplace_back(engine::Time::time(), v); }
  ENGINE_MESSAGES_INLINE(CameraProbe, SetPosition)
};

// Gives the local player a camera of the test's choosing, since the shake asks the character for
// it.
class ShakenCharacter : public testing::FakeCharacter {
 public:
  engine::Transform* camera = nullptr;
  engine::Transform* CameraTransform() override { return camera; }
};

TEST(MapTriggerObjects, CameraShakeRunsOnceWithItsDefaults) {
  MapObjectWorld w;
  Zone<TriggerShake>(w, {});
  auto& cam = w.world.Spawn("camera").AddComponent<CameraProbe>();
  auto& local = w.world.Spawn("local").AddComponent<ShakenCharacter>();
  local.camera = &cam.transform();
  w.battle.player = &local;
  auto& ps = testing::SpawnCharacter(w, {20, 0, 20}, MapCharacter::kOtherPlayerLayer);  // any tagged character
  Visit(w, ps);
  // Six seconds outlast the 5 second shake; the second visit and the extra second then prove that
  // no further offsets arrive.
  w.world.StepSeconds(6, 1.0f / 60);
  Visit(w, ps);
  w.world.StepSeconds(1);
  // 5 seconds at 15 offsets per second.
  ASSERT_EQ(cam.offsets.size(), 75u);
  for (const auto& [t, v] : cam.offsets) EXPECT_NEAR(v.magnitude(), 0.1f, 1e-5);
  // A wait can end only on a frame, so the spacing may miss 1/15 s by up to one frame of 1/60 s.
  EXPECT_NEAR(cam.offsets[1].first - cam.offsets[0].first, 1.0f / 15, 1.0f / 60 + 1e-4);
}

TEST(MapTriggerObjects, BoomPushesOnlyBodiesInsideItsRadius) {
  MapObjectWorld w;
  auto& root = w.world.Spawn("boom");
  auto body = [&](Vector3 at) -> engine::Rigidbody& {
    // Bodies are children of the root because the explosion searches only its own hierarchy.
    auto& o = w.world.Spawn("body", &root.transform());
    o.transform().set_position(at);
    o.AddComponent<engine::BoxCollider>();
    auto& rb = o.AddComponent<engine::Rigidbody>();
    rb.set_useGravity(false);
    return rb;
  };
  auto& near = body({2, 0, 0});
  auto& far = body({3.5f, 0, 0});
  // Added last, so both bodies are in place when its Start pushes once. With the default radius of
  // 3, the body at 2 is inside and the one at 3.5 is outside.
  root.AddComponent<Boom>();
  w.world.StepFrames(3);
  EXPECT_GT(near.velocity().x, 0);
  EXPECT_EQ(far.velocity().x, 0);
}

TEST(MapTriggerObjects, BombSpawnPointRecordAndCollider) {
  MapObjectWorld w;
  auto& o = w.world.Spawn("bomb");
  auto& box = o.AddComponent<engine::BoxCollider>();
  auto& bomb = o.AddComponent<BombRespawnScript>();
  VexelStream in(std::vector<uint8_t>{4, 5, 6});
  bomb.LoadMap(in);
  EXPECT_EQ((std::array{bomb.x, bomb.y, bomb.z}), (std::array{4, 5, 6}));
  // 260 is 256 + 4, so the saved byte is 4 and the record equals the one loaded.
  bomb.x = 260;
  VexelStream out;
  bomb.SaveMap(out);
  EXPECT_EQ(out.ToArray(), (std::vector<uint8_t>{4, 5, 6}));
  // One step is enough for Start to find the collider and Update to switch it off.
  w.world.Step();
  EXPECT_FALSE(box.enabled());
}

TEST(MapTriggerObjects, RespawnTableIsCumulativeAndFindsItsItemAndHub) {
  MapObjectWorld w;
  auto& item = w.world.Spawn("item");
  auto& props = item.AddComponent<MapItemProps>();
  auto& table = w.world.Spawn("respawn", &item.transform()).AddComponent<BulletsRespawnScript>();
  // Must be set before the step, because Start builds the sums once and ignores later changes.
  table.respawnRandomWeight = {2, 1, 1};
  w.world.Step();
  EXPECT_EQ(table.respawnRandomRange, (std::vector<float>{0, 2, 3, 4}));
  EXPECT_EQ(table.respawnSumWeight, 4);
  EXPECT_EQ(table.IPS.get(), &props);
  EXPECT_EQ(table.NO, w.battle.hub());

  // A hub set on the table stays; without a battle controller there is none.
  testing::FakeHub own;
  auto& preset = w.world.Spawn("preset").AddComponent<BulletsRespawnScript>();
  preset.NO = &own;
  // Cleared before the step, since the tables look for the current battle in their Start.
  BattleWorldView::current = nullptr;
  auto& alone = w.world.Spawn("alone").AddComponent<BulletsRespawnScript>();
  w.world.Step();
  EXPECT_EQ(preset.NO, &own);
  EXPECT_EQ(alone.NO, nullptr);
  // This table is its own root and carries no item properties, yet it still counts as initialised.
  EXPECT_EQ(alone.IPS.get(), nullptr);
  EXPECT_TRUE(alone.initialized);
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// The order in SetUp matters: the player must be dead and handed to the zone before the first
// step, or the zone would remove itself in Update or have nobody to bring back. That step also
// runs Start, from which the 3 seconds count.
struct Rescue : ::testing::Test {
  MapObjectWorld w;
  testing::FakeCharacter* dead = nullptr;
  testing::FakeCharacter* local = nullptr;
  SurvivalRespawnScript* zone = nullptr;

  void SetUp() override {
    dead = &testing::SpawnCharacter(w, {30, 0, 30}, MapCharacter::kOtherPlayerLayer);
    dead->isDead = true;
    // Differs from the local player's id, as a save is counted only for somebody else.
    dead->id = 2;
    local = &testing::SpawnCharacter(w, {20, 0, 20});
    w.battle.player = local;
    zone = &Zone<SurvivalRespawnScript>(w, {});
    zone->gameObject().SendMessage("SetPlayer", engine::Value(dead->handle()));
    w.world.Step();
  }
};

TEST_F(Rescue, IgnoresTouchesInItsFirstThreeSecondsThenCountsOneSave) {
  // This entry is refused and leaves no trace; the rescuer has to come in again once the time is
  // over.
  Visit(w, *local);
  EXPECT_TRUE(dead->respawns.empty());
  w.world.StepSeconds(3);
  local->transform().set_position({0, 0, 0});
  w.world.StepFrames(2);
  ASSERT_EQ(dead->respawns.size(), 1u);
  EXPECT_EQ(w.battle.saves, 1);
  w.world.Step();
  EXPECT_EQ(dead->respawns.size(), 1u);  // the zone is gone
}

TEST_F(Rescue, OnlyALivingCharacterOfThisClientRescues) {
  w.world.StepSeconds(3);
  // Each visit breaks one condition only: first a living character of another client, then a dead
  // one of this client.
  local->mine = false;
  Visit(w, *local);
  local->mine = true;
  local->isDead = true;
  Visit(w, *local);
  EXPECT_TRUE(dead->respawns.empty());
}

TEST_F(Rescue, GoesWhenThePlayerLivesAgain) {
  // The reference turns null when the object is destroyed, so the test can ask about the zone
  // without touching a dead pointer.
  engine::Ref<engine::SceneObject> ref(&zone->gameObject());
  w.world.StepFrames(2);
  EXPECT_NE(ref.get(), nullptr);
  dead->isDead = false;
  w.world.StepFrames(2);
  EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
}  // namespace vexel
