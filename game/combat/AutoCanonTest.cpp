// The auto-turret in an offline world: its aim rule, the nearest visible
// target within range, a wall dropping the target, the one live turret per
// client, shots that hit (the hit-scan bullet runs its trace here), and the
// three hits that destroy it.
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "game/combat/AutoCanon.h"
#include "game/combat/BulletScript.h"
#include "game/combat/CombatTesting.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;
using testing::CombatWorld;
using testing::HitPawn;

// Each test gets an offline world with an owner at (2, 0, 2). The helpers add turrets and targets,
// and the test itself steps the world before it uses a turret.
class Turrets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The count is static and outlives a test's world, so a turret counted in an earlier test
    // could otherwise make canUse refuse.
    AutoCanon::ResetRC();
    owner = &w.Pawn("owner", {2, 0, 2}, 1001);
  }
  AutoCanon& Turret(Vector3 at = {16, 0, 16}) {
    auto& o = w.client.world.Spawn("turret");
    o.transform().set_position(at);
    o.set_tag("ThisPlayerItem");
    // The first turret gets view id 1101, clear of the pawns' ids such as 1001 and 1060.
    o.AddComponent<PhotonView>().set_viewID(1000 + ++made);
    auto& point = w.client.world.Spawn("ShootPoint", &o.transform());
    point.transform().set_localPosition({0, 1, 0});
    auto& t = o.AddComponent<AutoCanon>();
    t.shotPoint = engine::Ref<engine::SceneObject>(&point);
    t.bulletGO = bullet;
    o.SendMessage("SetOwner", Value(owner->handle()));
    return t;
  }
  HitPawn& Target(const char* name, Vector3 at, int32_t id) {
    HitPawn& p = w.Pawn(name, at, id);
    p.gameObject().set_layer(13);  // a hit box: bullets strike it, the sight ray passes
    w.battle.pawns.push_back(&p);
    return p;
  }
  std::shared_ptr<engine::Template> bullet = std::make_shared<engine::Template>(
      "TurretBullet", [](engine::SceneObject& root) { root.AddComponent<BulletScript>(); });
  CombatWorld w;
  HitPawn* owner = nullptr;
  int made = 100;
};

TEST(TurretAim, LevelUnderTenUnitsAndAtMostTwoUpOrDownFarther) {
  // The result is not normalised: 5 units away the rise of 3 is dropped, 20 away the rise of 8 is
  // cut to 2.
  EXPECT_EQ(AutoCanon::AimDirection({0, 0, 0}, {5, 3, 0}), Vector3(5, 0, 0));
  EXPECT_EQ(AutoCanon::AimDirection({0, 0, 0}, {20, 8, 0}), Vector3(20, 2, 0));
  EXPECT_EQ(AutoCanon::AimDirection({0, 0, 0}, {20, -8, 0}), Vector3(20, -2, 0));
}

TEST_F(Turrets, TheNearestVisiblePawnInRangeIsTakenAndAWallDropsIt) {
  HitPawn& near = Target("near", {16, 0, 16 + 12}, 1061);
  Target("out of range", {16 + 35, 0, 16 + 1}, 1062);
  // The owner stands about 19.8 from the turret, closer than far at 25, so the last check also
  // shows that it is passed over.
  w.battle.pawns.push_back(owner);
  AutoCanon& turret = Turret();
  w.client.world.Step();
  turret.Aim();
  EXPECT_EQ(turret._ps.get(), &near);
  // The turret is at z 16 and near at z 28, so a wall at z 22 cuts the line between them; the two
  // later targets lie along x, clear of it.
  w.Blocks(14, 0, 22, 18, 4, 22);
  w.Build();
  turret.Aim();
  EXPECT_EQ(turret._ps.get(), nullptr) << "the wall drops it";
  HitPawn& far = Target("far", {16 + 25, 0, 16}, 1060);
  HitPawn& nearer = Target("nearer", {16 - 12, 0, 16}, 1063);
  turret.Aim();
  EXPECT_EQ(turret._ps.get(), &nearer) << "of 12 and 25, the nearer";
  nearer.dead = true;
  turret.Aim();
  EXPECT_EQ(turret._ps.get(), &far);
}

TEST_F(Turrets, OneLiveTurretAShotThatHitsAndThreeHitsOfTenDestroyIt) {
  HitPawn& target = Target("target", {16, 0, 22}, 1060);
  AutoCanon& turret = Turret();
  w.client.world.Step();
  auto& placer = w.Pawn<testing::FakeCharacter>("placer", {4, 0, 4}, 1002);
  EXPECT_FALSE(turret.canUse(placer)) << AutoCanon::_localRc;
  ASSERT_EQ(w.hud.messages.size(), 1u);
  EXPECT_EQ(w.hud.messages[0].color, engine::Color(1, 0, 0, 1));

  w.client.world.StepSeconds(1.5);
  ASSERT_EQ(turret._ps.get(), &target);
  ASSERT_FALSE(target.hits.empty()) << "the turret's shot did damage";
  EXPECT_EQ(target.hits[0].damage, 10);
  EXPECT_EQ(target.hits[0].weaponType, -11);
  // The kill is credited to the owner's id, not to the turret's own 1101.
  EXPECT_EQ(target.hits[0].id_killer, 1001);
  // Each shot spends one round and lands one hit, so this holds however many shots fit into the
  // 1.5 seconds; two hits leave 98.
  EXPECT_EQ(turret._ammo, 100 - static_cast<int>(target.hits.size()));

  DamageMessage hit;
  hit.damage = 10;
  // Health starts at maxHealth, 30, so two hits leave 10 and the third brings it to 0.
  for (int i = 0; i < 2; ++i) turret.ApplyDamage(hit);
  EXPECT_FALSE(turret.dead);
  turret.ApplyDamage(hit);
  EXPECT_TRUE(turret.dead);
  w.client.world.StepSeconds(2.1);
  EXPECT_EQ(AutoCanon::_localRc, 0) << "gone, and a new one may be placed";
}

}  // namespace
}  // namespace vexel
