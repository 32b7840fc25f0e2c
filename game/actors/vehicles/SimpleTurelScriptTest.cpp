// The turret: the gun's heat, the aim and its tilt clamp, the volley from the
// muzzles in turn toward what the ray hits; then on two clients of the
// in-process room, the followers and the damage given only on the gunner's
// client.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/MessagesTable.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/actors/vehicles/SimpleTurelScript.h"
#include "game/actors/vehicles/testing/VehicleRoom.h"

namespace vexel {
namespace {

using engine::Quaternion;
using engine::Value;
using engine::Vector3;

struct TestTurret : SimpleTurelScript {
  Controls in;
  void TransportDrive(int32_t seat) override {
    if (seat == 0) DriveCar(in);
  }
};

// A bullet of the volley: what it was handed, and when.
struct ShotProbe : engine::Behaviour {
  float at = -1;
  int16_t damage = -1;
  int32_t killer = 0;
  void SetDamageParam(const DamageMessage& dm) {
    at = engine::Time::time();
    damage = dm.damage;
    killer = dm.id_killer;
  }
  ENGINE_MESSAGES_INLINE(ShotProbe, SetDamageParam)
};

std::shared_ptr<engine::Template> ShotTemplate() {
  static const std::shared_ptr<engine::Template> shot =
      engine::Templates::Register("tests/TurretShot", [](engine::SceneObject& root) {
        root.set_tag("TurretShot");
        root.AddComponent<ShotProbe>();
      });
  return shot;
}

std::vector<ShotProbe*> Shots() {
  std::vector<ShotProbe*> out;
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("TurretShot"))
    out.push_back(o->GetComponent<ShotProbe>());
  return out;
}

// A turret at `at` facing +z with three muzzles on its platform, and a wall 20 units ahead.
TestTurret& BuildTurret(engine::testing::World& world, const Vector3& at) {
  auto& wall = world.Spawn("wall");
  wall.transform().set_position(at + Vector3(0, 0, 20));
  wall.AddComponent<engine::BoxCollider>().set_size({40, 40, 1});
  engine::SceneObject& root = world.Spawn("turret");
  root.set_tag("Transport");
  root.transform().set_position(at);
  auto& turret = root.AddComponent<TestTurret>();
  engine::SceneObject& platform = world.Spawn("platform", &root.transform());
  platform.transform().set_localPosition({0, 1, 0});
  turret.platform = &platform;
  for (float x : {-0.5f, 0.0f, 0.5f}) {
    engine::SceneObject& muzzle = world.Spawn("muzzle", &platform.transform());
    muzzle.transform().set_localPosition({x, 0, 1});
    turret.turrelShoot.emplace_back(&muzzle);
  }
  turret.turrelGun.emplace_back(&world.Spawn("barrel", &platform.transform()));
  turret.bulletPrefab = ShotTemplate();
  return turret;
}

class TurretAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    turret = &BuildTurret(world, {0, 0, 0});
    world.Step();
    // The local player (none here: online id -1) sits at the gun.
    turret->driversId[0] = -1;
    turret->driversGO[0] = &world.Spawn("gunner");
    world.StepSeconds(1);
  }
  void Frames(int n) {
    for (int f = 0; f < n; ++f) world.Step();
  }

  engine::testing::World world;
  TestTurret* turret = nullptr;
};

TEST_F(TurretAlone, AVolleyPastFullHeatAddsMoreAndTheGunWaitsUntilItHasCooled) {
  turret->overHeat = 0.95f;
  turret->in.fire = 1;
  world.Step();
  ASSERT_EQ(Shots().size(), 1u) << "the first muzzle fires at once";
  EXPECT_NEAR(turret->overHeat, 1.35f - 0.02f * 0.15f, 1e-4f);
  // Held fire does nothing until the heat is below 1: 0.35 / 0.15 s of cooling.
  const float hot = engine::Time::time();
  while (turret->lastShootTime <= hot + 0.01f && engine::Time::time() < hot + 5) world.Step();
  EXPECT_NEAR(turret->lastShootTime - hot, 0.35f / 0.15f, 0.05f);
}

TEST_F(TurretAlone, AtFullRateTheHeatGrowsByATenthLessTheCoolingBetweenVolleys) {
  turret->in.fire = 1;
  std::vector<std::pair<float, float>> volleys;  // time, heat right after
  while (volleys.size() < 6) {
    const float before = turret->lastShootTime;
    world.Step();
    if (turret->lastShootTime != before) volleys.emplace_back(turret->lastShootTime, turret->overHeat);
  }
  for (size_t k = 1; k < volleys.size(); ++k) {
    const float gap = volleys[k].first - volleys[k - 1].first;
    EXPECT_GT(gap, turret->shootDeltaTime);
    EXPECT_LT(gap, turret->shootDeltaTime + 0.03f);
    EXPECT_NEAR(volleys[k].second - volleys[k - 1].second, 0.1f - 0.15f * gap, 1e-3f) << k;
  }
}

TEST_F(TurretAlone, TheAimTurnsByTheLookInputAndTheTiltStaysWithin35Degrees) {
  struct Case {
    float startTilt, lookX, lookY;
    float yaw, tilt;
  };
  for (const Case& c : {Case{0, 2, -5, 8, 20}, Case{30, 0, -5, 0, 35}, Case{350, 0, 0, 0, -10},
                        Case{350, 0, 10, 0, -35}, Case{0, -1, 0, 356, 0}}) {
    turret->platform->transform().set_rotation(Quaternion::Euler(0, 0, c.startTilt));
    turret->in.lookX = c.lookX;
    turret->in.lookY = c.lookY;
    world.Step();
    EXPECT_GT(std::fabs(Quaternion::Dot(turret->platform->transform().rotation(), Quaternion::Euler(0, c.yaw, c.tilt))),
              1 - 1e-5f)
        << c.startTilt << " " << c.lookX << " " << c.lookY;
  }
}

TEST_F(TurretAlone, AVolleyLeavesTheMuzzlesInTurnTowardWhatTheRayHits) {
  turret->in.fire = 1;
  world.Step();
  turret->in.fire = 0;
  const float start = engine::Time::time();
  Frames(30);
  std::vector<ShotProbe*> shots = Shots();
  ASSERT_EQ(shots.size(), 3u);
  const Vector3 hit(-0.5f, 1, 19.5f);  // the first muzzle's ray on the wall's face
  for (size_t k = 0; k < 3; ++k) {
    ShotProbe* s = shots[k];
    EXPECT_NEAR(s->at - start, k / 6.0f, 0.02f) << k;
    EXPECT_EQ(s->damage, 20) << "the gunner's own volley";
    const engine::Transform& muzzle = turret->turrelShoot[k]->transform();
    EXPECT_LT(Vector3::Distance(s->transform().position(), muzzle.position()), 1e-4f);
    EXPECT_GT(Vector3::Dot(s->transform().forward(), (hit - muzzle.position()).normalized()), 0.9999f);
  }
  // The barrels spin only for a volley's time.
  const Quaternion still = turret->turrelGun[0]->transform().localRotation();
  Frames(5);
  EXPECT_TRUE(turret->turrelGun[0]->transform().localRotation() == still);
}

// ------------------------------------------------------------------ two clients

class TurretRoom : public testing::VehicleRoom<TestTurret> {
 protected:
  void SetUp() override {
    StartWith([](engine::testing::World& w) -> TestTurret& { return BuildTurret(w, {0, 0, 30}); });
  }
  TestTurret& Gun(size_t client) { return Vehicle(client); }
  std::vector<int16_t> Damages(size_t client) {
    Use(client);
    std::vector<int16_t> out;
    for (ShotProbe* s : Shots()) out.push_back(s->damage);
    return out;
  }
};

TEST_F(TurretRoom, OthersFollowTheGunnerAndTheirBulletsCarryNoDamage) {
  Use(1);
  Gun(1).TryToDrive(Id(1));
  Run(0.2f);
  ASSERT_EQ(Gun(0).driversId[0], Id(1));
  // The gunner turns the gun and fires one volley.
  Gun(1).in.lookX = 5;
  Gun(1).in.fire = 1;
  Run(0.02f);
  Gun(1).in.fire = 0;
  Run(0.3f);
  Gun(1).in.lookX = 0;
  Run(2);
  EXPECT_EQ(Damages(1), (std::vector<int16_t>{20, 20, 20}));
  EXPECT_EQ(Damages(0), (std::vector<int16_t>{0, 0, 0})) << "off the gunner's client";
  const Quaternion aim = Gun(1).platform->transform().rotation();
  EXPECT_GT(aim.eulerAngles().y, 10.0f);
  EXPECT_GT(Quaternion::Dot(Gun(0).platform->transform().rotation(), aim), 0.9999f) << "the owner's copy follows";
  EXPECT_NEAR(Gun(0).overHeat, Gun(1).overHeat, 0.05f);

  // A paused gunner neither aims nor heats the gun.
  characters[1][1]->_paused = true;
  const Quaternion held = Gun(1).platform->transform().rotation();
  const float lastVolley = Gun(1).lastShootTime;
  Gun(1).in.lookX = 5;
  Gun(1).in.fire = 1;
  Run(0.6f);
  EXPECT_TRUE(Gun(1).platform->transform().rotation() == held);
  EXPECT_EQ(Gun(1).lastShootTime, lastVolley);
  Gun(1).in = {};
  characters[1][1]->_paused = false;

  // Shots from anyone but the gunner, or from away from the turret, are
  // dropped by the others (a sender's own copy takes its own word).
  log.Clear();
  Use(0);
  Gun(0).photonView()->RPC("_CreateShot", PhotonTargets::All, {Value(Vector3(0, 1, 31)), Value(Vector3(0, 0, 1))});
  Run(0.6f);
  EXPECT_EQ(Damages(1).size(), 3u);
  const size_t onOwner = Damages(0).size();
  Use(1);
  Gun(1).photonView()->RPC("_CreateShot", PhotonTargets::All, {Value(Vector3(0, 1, 50)), Value(Vector3(0, 0, 1))});
  Run(0.6f);
  EXPECT_EQ(Damages(0).size(), onOwner);
  EXPECT_TRUE(log.Contains("Refused vehicle _CreateShot from actor " + std::to_string(clients[0]->peer().LocalPlayer->ID())));
  EXPECT_TRUE(log.Contains("Refused vehicle _CreateShot from actor " + std::to_string(clients[1]->peer().LocalPlayer->ID())));
}

}  // namespace
}  // namespace vexel
