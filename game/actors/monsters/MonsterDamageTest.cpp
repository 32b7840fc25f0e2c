// Damage to a monster made by alice's client, found on either client of the
// room server: the area and weapon factors, knock-down and freezing held on
// both clients, forged damage refused, and the death with its credit, corpse
// or gibs and the owner's removal of the object.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "game/actors/monsters/testing/MonsterRoom.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/RagdollHelper.h"
#include "game/data/GameParamsScript.h"
#include "game/data/SurvivalConfigObj.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;
using monster_testing::MonsterRoom;

constexpr int kKnife = 5;  // a melee weapon of the catalogue

class MonsterDamage : public MonsterRoom {
 protected:
  void SetUp() override {
    MonsterRoom::SetUp();
    catalogue->weaponParams[kKnife]->weaponGroup = WeaponGroup::melee;
    Register<ZombieScript>("Zombie", [](ZombieScript& z) { z.monsterNum = 4; });
    Register<ZombieScript>("ZombieWithRagdoll",
                           [](ZombieScript& z) { z.gameObject().AddComponent<RagdollHelper>(); });
  }
  // A hit found on client `p`'s copy, by `killer` (0: none).
  void Hit(player_testing::Player& p, int16_t damage, int16_t weapon, int32_t killer, const Vector3& offset = {0, 1, 2},
           bool head = false) {
    MonsterScript* m = Copy(p);
    DamageMessage dm;
    dm.damage = damage;
    dm.weaponType = weapon;
    dm.id_killer = killer;
    dm.damagePos = m->transform().position() + offset;
    if (head) dm.tr = m->bones;
    m->ApplyDamage(dm);
  }
  int Corpses(player_testing::Player& p) {
    p.MakeCurrent();
    return static_cast<int>(engine::SceneObject::FindGameObjectsWithTag("Corpse").size());
  }
};

TEST_F(MonsterDamage, AreaAndWeaponFactors) {
  MonsterScript& m = Spawn<ZombieScript>("Zombie", {10, 0, 10});
  a->MakeCurrent();
  struct Case {
    const char* what;
    int16_t damage, weapon;
    int32_t area;
    float meleeMul;  // 0: no survival settings
    int16_t expected;
  };
  for (const Case& c : std::vector<Case>{
           {"body", 100, 1, 0, 0, 20},
           {"head", 10, 1, 1, 0, 40},
           {"side", 100, 1, 2, 0, 20},
           {"melee without survival settings", 35, kKnife, 0, 0, 7},
           {"melee, rounded up after the area factor", 35, kKnife, 0, 1.5f, 11},
           {"not melee: no melee factor", 35, 1, 0, 1.5f, 7},
       }) {
    SCOPED_TRACE(c.what);
    GameParamsScript* gps = nullptr;
    if (c.meleeMul > 0) {
      gps = &a->world.Spawn("profile").AddComponent<GameParamsScript>();
      auto survival = std::make_shared<SurvivalConfigObj>();
      survival->meleeDamageMul = c.meleeMul;
      GameTypeConfig row;
      row.gametype = GameType::survival;
      row.config = survival;
      gps->gameTypeConfig = {row};
      Vexel::GPS = gps;
    }
    EXPECT_EQ(m.ScaledDamage(c.damage, c.weapon, c.area), c.expected);
    Vexel::GPS = nullptr;
  }
  // Facing +z: a point ahead is the centre, left and right by the cross
  // product, and the head bone whatever its side.
  m.transform().set_rotation(engine::Quaternion::identity);
  const Vector3 at = m.transform().position();
  EXPECT_EQ(m.HitArea(at + Vector3(0, 1, 2), nullptr), 0);
  EXPECT_EQ(m.HitArea(at + Vector3(-1, 1, 0), nullptr), 2);
  EXPECT_EQ(m.HitArea(at + Vector3(1, 1, 0), nullptr), 3);
  EXPECT_EQ(m.HitArea(at + Vector3(3, 1, 0), m.bones.get()), 1);
}

TEST_F(MonsterDamage, OnlyTheOwnerSubtractsAndForgedHitsAreDropped) {
  MonsterScript& m = Spawn<ZombieScript>("Zombie", {10, 0, 10});
  Hit(*b, 100, 1, bobs->onlineId);
  ASSERT_TRUE(PumpUntil([&] { return m.health == 80; }));
  EXPECT_EQ(Copy(*b)->health, 100);  // the copy keeps the handshake's health
  EXPECT_EQ(m.monsterBhv, 1);
  // Bob's client speaks for bob only, within the weapon's cap, on areas 0 to 3.
  b->MakeCurrent();
  PhotonView* view = PhotonView::Find(viewId);
  view->RPC("_ApplyDamage", PhotonTargets::Others,
            {Value::Short(50), Value(alice->onlineId), Value(int32_t{-1}), Value::Short(1), Value(int32_t{0})});
  view->RPC("_ApplyDamage", PhotonTargets::Others,
            {Value::Short(500), Value(bobs->onlineId), Value(int32_t{-1}), Value::Short(1), Value(int32_t{0})});
  view->RPC("_ApplyDamage", PhotonTargets::Others,
            {Value::Short(50), Value(bobs->onlineId), Value(int32_t{-1}), Value::Short(1), Value(int32_t{7})});
  view->RPC("_ApplyDamage", PhotonTargets::Others,
            {Value::Short(50), Value(int32_t{0}), Value(int32_t{-1}), Value::Short(-3), Value(int32_t{0})});
  PumpSeconds(0.5f);
  a->MakeCurrent();
  EXPECT_EQ(m.health, 80);
}

TEST_F(MonsterDamage, AMonstersHitKnocksItDownAndAFreezeHoldsOnBothClientsUntilTheOwnerEndsIt) {
  MonsterScript& m = Spawn<ZombieScript>("ZombieWithRagdoll", {10, 0, 10});
  // The owner's client finds a monster's hit on it (no character named).
  Hit(*a, 10, -2, -5000);
  ASSERT_TRUE(PumpUntil([&] { return Copy(*b)->freezed; }));
  a->MakeCurrent();
  EXPECT_TRUE(m.freezed);
  EXPECT_TRUE(m.isOnGround());
  PumpSeconds(6.2f);  // 2 s down, then the blend and 3.5 s getting up
  EXPECT_FALSE(Copy(*a)->freezed);
  EXPECT_FALSE(Copy(*b)->freezed);

  // A freeze bob's weapon found holds on both clients until the owner's end of it.
  b->MakeCurrent();
  Copy(*b)->gameObject().SendMessage("Freeze", Value::Custom(FreezeStruct{0, 3}));
  ASSERT_TRUE(PumpUntil([&] { return Copy(*a)->freezed; }));
  // Bob's client may not end it for the others.
  b->MakeCurrent();
  PhotonView::Find(viewId)->RPC("_UnFreeze", PhotonTargets::Others, {});
  PumpSeconds(2.6f);
  EXPECT_TRUE(Copy(*a)->freezed);
  EXPECT_TRUE(Copy(*b)->freezed);
  EXPECT_TRUE(PumpUntil([&] { return !Copy(*a)->freezed && !Copy(*b)->freezed; }));
  // A freeze longer than any weapon's is dropped.
  b->MakeCurrent();
  PhotonView::Find(viewId)->RPC("_Freeze", PhotonTargets::Others, {Value(float{100})});
  PumpSeconds(0.5f);
  EXPECT_FALSE(Copy(*a)->freezed);
}

TEST_F(MonsterDamage, AKillIsCreditedToItsKillerOnEveryClientAndTheOwnerRemovesTheMonster) {
  b->MakeCurrent();
  auto& bcs = b->world.Spawn("BattleController").AddComponent<BattleControllerScript>();
  bcs.set_enabled(false);
  bcs.ps = bobs;
  MonsterScript& m = Spawn<ZombieScript>("Zombie", {10, 0, 10});
  // Bob's client runs with its match controller, alice's without.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Vexel::BCS = nullptr;
      a->Frame();
      Vexel::BCS = &bcs;
      b->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the room server's turn
    }
    Vexel::BCS = nullptr;
  };
  Hit(*b, 100, 1, bobs->onlineId, {0, 1, 2}, true);  // 400 after the head factor
  for (int i = 0; i < 400 && !m.dead; ++i) frames(1);
  ASSERT_TRUE(m.dead);
  // The owner removes it 2 s after its death, for everybody.
  a->MakeCurrent();
  const float died = engine::Time::time();
  auto sinceDeath = [&] {
    a->MakeCurrent();
    return engine::Time::time() - died;
  };
  while (sinceDeath() < 1.9f) frames(1);
  EXPECT_NE(Copy(*a), nullptr);
  while (sinceDeath() < 2.1f) frames(1);
  EXPECT_EQ(Copy(*a), nullptr);
  // Bob's client hears of the death before the removal.
  for (int i = 0; i < 2000 && Copy(*b) != nullptr; ++i) frames(1);
  EXPECT_EQ(Copy(*b), nullptr);
  EXPECT_EQ(bobs->facts.kills, 1);
  a->MakeCurrent();
  EXPECT_EQ(a->Copy(bobId)->facts.kills, 1);
  EXPECT_EQ(alice->facts.kills, 0);
  EXPECT_EQ(bcs.bonusCounters.Get(BonusVariableType::zombieKill), 1);
  EXPECT_EQ(bcs.bonusCounters.Get(BonusVariableType::demonKilled), 1);
  EXPECT_EQ(Corpses(*a), 1);
  EXPECT_EQ(Corpses(*b), 1);
}

TEST_F(MonsterDamage, ABlastBelowMinusTenGibsOnTheOwnerAndTheCopyShowsTheCorpse) {
  for (const auto& [damage, ownerCorpses] : std::vector<std::pair<int16_t, int>>{{555, 0}, {550, 1}}) {
    SCOPED_TRACE(damage);
    MonsterScript& m = Spawn<ZombieScript>("Zombie", {10, 0, 10});
    const int before = Corpses(*a), seen = Corpses(*b);
    Hit(*a, damage, -3, 0);  // health 100 - damage / 5
    ASSERT_TRUE(PumpUntil([&] { return Copy(*b)->dead; }));
    a->MakeCurrent();
    EXPECT_EQ(m.health, 100 - damage / 5);
    EXPECT_EQ(Corpses(*a) - before, ownerCorpses);
    EXPECT_EQ(Corpses(*b) - seen, 1);
    a->MakeCurrent();
    EXPECT_FALSE(m.head->activeSelf());  // every part of the gibbed or dead monster is put away
    PumpSeconds(2.5f);
  }
}

TEST_F(MonsterDamage, AKillingSideHitDropsThatSidesHandOnTheSameDraw) {
  auto draw = [](int seed) {
    engine::Random::InitState(seed);
    return engine::Random::Range(0, 2);
  };
  int one = -1, zero = -1;
  for (int seed = 1; seed < 64 && (one < 0 || zero < 0); ++seed) {
    const int r = draw(seed);
    if (r == 1 && one < 0) one = seed;
    if (r == 0 && zero < 0) zero = seed;
  }
  ASSERT_TRUE(one > 0 && zero > 0);
  for (int32_t area : {2, 3})
    for (int seed : {one, zero}) {
      SCOPED_TRACE(std::to_string(area) + " " + std::to_string(seed));
      MonsterScript& m = Spawn<ZombieScript>("Zombie", {10, 0, 10});
      a->MakeCurrent();
      PhotonMessageInfo here;
      here.local = true;
      engine::Random::InitState(seed);
      m._ApplyDamage(1000, 0, -1, 1, area, here);
      ASSERT_TRUE(m.dead);
      engine::SceneObject* loose = engine::SceneObject::Find(area == 2 ? "/leftHand" : "/rightHand");
      EXPECT_EQ(loose != nullptr, seed == one);
      if (loose != nullptr) engine::Object::Destroy(loose);
      PumpFor(1100);  // the room takes a few creations a second from one client
    }
}

}  // namespace
}  // namespace vexel
