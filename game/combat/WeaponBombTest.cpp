/*
 * Drives the bomb, launcher and map weapon components through simulated time in a small world and
 * checks what they change. The fixture holds the fire axis down, so a test calls Fire to begin a
 * plant and then steps the world to let the component carry it on. The outcome is read from _init,
 * the HUD bar, the character's removed list and the log. The launcher and the map weapon are
 * tested in a world of their own, without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/combat/WeaponBomb.h"
#include "game/combat/WeaponTesting.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::FakeCharacter;
using testing::WeaponWorld;

// Where each bomb object made for the plants stands when it starts.
class BombDropMark : public engine::Behaviour {
 public:
  // The list is static and outlives the fixture, so the count of one checked later depends on a
  // single plant being completed with this mark registered.
  static inline std::vector<Vector3> at;
  void Start() override { at.push_back(transform().position()); }
};

// The local player holding the bomb over a floor slab whose normal the test
// chooses, its eye 1 unit above the slab looking straight down.
class Bomb : public ::testing::Test {
 protected:
  static constexpr int kBomb = 20;
  Bomb() {
    w.battle.bomb = true;
    w.battle.bombWeapon = kBomb;
    w.battle.local = player;
    player->camera->set_localPosition({0, 1.5f, 0});  // over the feet: the plant point is under the character
    player->camera->set_rotation(engine::Quaternion::LookRotation(Vector3::down, Vector3::forward));
    engine::SceneObject& o = w.client.world.Spawn("bomb", &player->transform());
    bomb = &o.AddComponent<WeaponBomb>();
    bomb->Prepare(*player, WeaponWorld::kWeapon, false);
    floor = &w.client.world.Spawn("floor");
    floor->AddComponent<engine::BoxCollider>().set_size({4, 0.1f, 4});
    Floor({0, 1, 0});
    engine::Input::System().SetAxis("Fire1", 1);
  }
  // The input system is shared between tests, so an axis left at 1 would look like held fire to
  // the next one.
  ~Bomb() override { engine::Input::System().ClearAxis("Fire1"); }
  void Floor(Vector3 normal) {
    floor->transform().set_position(player->camera->position() + Vector3::down * 1.0f);
    floor->transform().set_rotation(engine::Quaternion::FromToRotation(Vector3::up, normal.normalized()));
    // The world takes a step so that the slab stands in its new pose before a plant looks for a
    // floor.
    w.client.world.Step(0.02f);
  }
  void Fire() { bomb->PrimaryAttack(0, Vector3::zero, DamageMessage{}); }

  // Members are initialised in the order of declaration, and player is made from w, so w must stay
  // above it.
  WeaponWorld w;
  FakeCharacter* player = &w.Character();
  WeaponBomb* bomb = nullptr;
  engine::SceneObject* floor = nullptr;
};

TEST_F(Bomb, APlantStartsOnlyOnAFloorFacingUpInABombMode) {
  struct Case {
    Vector3 normal;
    bool bombMode, plantable, starts;
  };
  // The two tilts bracket the limit: (0.3, 0.95) normalises to an upward part of about 0.954 and
  // starts a plant, (0.4, 0.92) to about 0.917 and does not. The last two cases use a level floor,
  // so the mode or the plantable flag alone refuses.
  for (const Case& c : {Case{{0.3f, 0.95f, 0}, true, true, true}, Case{{0.4f, 0.92f, 0}, true, true, false},
                        Case{{0, 1, 0}, false, true, false}, Case{{0, 1, 0}, true, false, false}}) {
    SCOPED_TRACE(std::to_string(c.normal.x) + " mode " + std::to_string(c.bombMode) + " plantable " +
                 std::to_string(c.plantable));
    bomb->_init = false;
    w.battle.bomb = c.bombMode;
    w.battle.plantable = c.plantable;
    Floor(c.normal);
    Fire();
    EXPECT_EQ(bomb->_init, c.starts);
  }
}

TEST_F(Bomb, APlantCompletesAtFiveSecondsAndStopsOnReleaseOrAStepAway) {
  // Released at 4.9 s: cancelled, and the bar goes with it.
  Fire();
  ASSERT_TRUE(bomb->_init);
  w.client.world.StepSeconds(2.0, 0.02f);
  EXPECT_TRUE(w.hud.bar.shown);
  EXPECT_TRUE(w.hud.bar.countdown);
  EXPECT_EQ(w.hud.bar.max, 5);
  EXPECT_NEAR(w.hud.bar.value, 2.0f, 0.05f);
  w.client.world.StepSeconds(2.9, 0.02f);
  engine::Input::System().SetAxis("Fire1", 0);
  w.client.world.Step(0.02f);
  EXPECT_FALSE(bomb->_init);
  w.client.world.Step(0.02f);
  EXPECT_FALSE(w.hud.bar.shown);
  EXPECT_TRUE(player->removed.empty());

  // Stepping 2.3 units away: cancelled.
  engine::Input::System().SetAxis("Fire1", 1);
  Fire();
  ASSERT_TRUE(bomb->_init);
  player->transform().set_position(player->transform().position() + Vector3(2.3f, 0, 0));
  w.client.world.Step(0.02f);
  EXPECT_FALSE(bomb->_init);
  player->transform().set_position(player->transform().position() - Vector3(2.3f, 0, 0));
  w.client.world.Step(0.02f);

  // Held for 5 s: the bomb leaves the slots and the bomb object is made.
  engine::Templates::Register("Assets26/BombDrop", [](engine::SceneObject& root) {
    root.AddComponent<PhotonView>();
    root.AddComponent<BombDropMark>();
  });
  engine::LogCapture log;
  ASSERT_TRUE(DizuvoNetwork::CreateRoom("bomb-room"));  // the offline room
  Fire();
  ASSERT_TRUE(bomb->_init);
  // The 5.1 s run 0.1 s past the reloadTime of 5, so rounding in the summed steps cannot leave the
  // plant just short of its end.
  w.client.world.StepSeconds(5.1, 0.02f);
  EXPECT_FALSE(bomb->_init);
  // The weapon was prepared under kWeapon, yet the id taken from the slots is the bombWeapon of
  // the battle.
  EXPECT_EQ(player->removed, (std::vector<int32_t>{kBomb}));
  EXPECT_TRUE(log.Contains("drop bomb"));
  w.client.world.Step(0.02f);
  ASSERT_EQ(BombDropMark::at.size(), 1u);
  EXPECT_LT(Vector3::Distance(BombDropMark::at[0], bomb->_initialPos + Vector3::up * 0.5f), 1e-4f);

  EXPECT_FALSE(w.hud.bar.shown);
}

TEST_F(Bomb, APlantOnACopyNeverMovesAndTheBombShotDoesNothing) {
  FakeCharacter& copy = w.Character(1);
  auto& o = w.client.world.Spawn("copyBomb", &copy.transform());
  auto& other = o.AddComponent<WeaponBomb>();
  other.Prepare(copy, WeaponWorld::kWeapon, false);
  other._init = true;
  other.rechargingWeaponStart = engine::Time::time();
  // Six seconds exceed the 5 s a plant takes and fire is still held, so a copy that ran the plant
  // would have finished it.
  w.client.world.StepSeconds(6, 0.1f);
  EXPECT_TRUE(other._init) << "only the local character's step moves a plant";
  EXPECT_TRUE(copy.removed.empty());

  int shots = 0;
  bomb->AddShotListener(this, [&] { ++shots; });
  bomb->WeaponShot(nullptr, Vector3::zero, DamageMessage{});
  EXPECT_EQ(shots, 0);
  EXPECT_FALSE(bomb->_init);
}

TEST(LauncherAndMapWeapon, TheRocketShowsAgainAfterEachShotAndAMapWeaponBobsAndTurns) {
  WeaponWorld w;
  FakeCharacter& c = w.Character();
  auto& o = w.client.world.Spawn("launcher", &c.transform());
  auto& rpg = o.AddComponent<WeaponRPGScript>();
  rpg.Prepare(c, WeaponWorld::kWeapon, false);
  rpg.rocket = &w.client.world.Spawn("rocket", &o.transform());
  rpg.WeaponShot(nullptr, Vector3::zero, DamageMessage{});
  EXPECT_FALSE(rpg.rocket->activeSelf());
  w.client.world.StepSeconds(0.4, 0.02f);
  // This shot comes at 0.4 s, while the show of the first is still pending for 0.6 s. The next 0.3
  // s end at 0.7 s, past the first show but before the second, due at 1.0 s.
  rpg.WeaponShot(nullptr, Vector3::zero, DamageMessage{});
  w.client.world.StepSeconds(0.3, 0.02f);
  EXPECT_TRUE(rpg.rocket->activeSelf()) << "the first shot's show, 0.6 s after it";
  w.client.world.Step(0.02f);
  rpg.rocket->SetActive(false);  // as a third shot would
  w.client.world.StepSeconds(0.35, 0.02f);
  EXPECT_TRUE(rpg.rocket->activeSelf()) << "the second shot's show";

  auto& stand = w.client.world.Spawn("stand");
  auto& shown = w.client.world.Spawn("model", &stand.transform()).AddComponent<WeaponOnTheMapScript>();
  const float start = engine::Time::time();
  w.client.world.StepSeconds(1.0, 0.02f);
  const float t = engine::Time::time();
  // With a period of 2 the angle is 2 * PI * t / 2, and the height swings between 0.3 and 0.7. It
  // follows the absolute clock, while the turn below counts from the moment of spawning.
  EXPECT_NEAR(shown.transform().localPosition().y, 0.5f + 0.2f * std::sin(engine::Mathf::PI * t), 1e-3f);
  EXPECT_NEAR(shown.transform().localEulerAngles().y, 1.5f * (t - start), 0.05f);
}

}  // namespace
}  // namespace vexel
