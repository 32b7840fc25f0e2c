/*
 * Runs Pawn and DamageMessage in an offline test world with one killer and one victim. The fixture
 * fills the shared Pawn::links() with lambdas that write to `armed` and `pushes`, so tests read
 * what the pawn asked of the battle and weapons code. Blood effects are checked by counting the
 * world's objects, and the fire call's admission rules are tested apart from the call itself.
 */
#include "game/app/pawn/Pawn.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/AssetHolders.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/net/NetTesting.h"

namespace vexel {
namespace {

// A team other than the base class's 99, so a test can tell that the override was asked.
class Team2 : public Pawn {
 public:
  int getTeam() override { return 2; }
};

// The force and point of one forceBackRigidbodies call.
struct Push {
  engine::Vector3 force, pos;
};

class PawnTest : public ::testing::Test {
 protected:
  PawnTest() {
    DizuvoNetwork::set_offlineMode(true);
    client.world.Spawn("root").AddComponent<ObjectsHolderScript>();
    auto& holders = client.world.Spawn("holders");
    effects = &holders.AddComponent<AssetsScript3>();
    effects->fire = engine::Templates::Register("Effects/fire", nullptr);
    effects->bloodSplash = engine::Templates::Register("Effects/bloodSplash", nullptr);
    // A single decal, so the random pick has only one outcome.
    effects->bloodSplashFromBullets = {engine::Templates::Register("Effects/decal", nullptr)};
    auto& inventory = holders.AddComponent<InventoryScript>();
    auto molotov = std::make_shared<MolotovItemDesc>();
    molotov->fireDamage = 7;
    molotov->fireDelay = 0.25f;
    molotov->fireDuration = 4;
    // The plain item comes first, so the Molotov search has to step over an entry of another type.
    inventory.itemDesc = {std::make_shared<ItemDescObj>(), molotov};
    gps = &holders.AddComponent<GameParamsScript>();
    killer = &client.world.Spawn("killer").AddComponent<Team2>();
    killer->onlineId = 12;
    Pawn::links() = {};
    // Compares with the killer's id at the time of the call, so a test that changes onlineId also
    // changes which id is found.
    Pawn::links().findPlayer = [this](int id) { return id == killer->onlineId ? killer : nullptr; };
    Pawn::links().armFire = [this](engine::SceneObject&, const FireDamage& d) { armed.push_back(d); };
    Pawn::links().forceBackRigidbodies = [this](const std::vector<engine::Rigidbody*>&, const engine::Vector3& f,
                                                const engine::Vector3& p) { pushes.push_back({f, p}); };
    auto& o = client.world.Spawn("victim");
    view = &o.AddComponent<PhotonView>();
    view->set_viewID(1001);
    victim = &o.AddComponent<Pawn>();
    client.world.Step();
  }
  // The lambdas hold this fixture's address and the table outlives it, so the table must be
  // emptied here.
  ~PawnTest() override { Pawn::links() = {}; }

  testing::Client client;
  AssetsScript3* effects = nullptr;
  GameParamsScript* gps = nullptr;
  Pawn* killer = nullptr;
  Pawn* victim = nullptr;
  PhotonView* view = nullptr;
  std::vector<FireDamage> armed;
  std::vector<Push> pushes;
};

TEST_F(PawnTest, BaseQueries) {
  EXPECT_EQ(victim->getTeam(), 99);
  EXPECT_FALSE(victim->isOnGround());
  EXPECT_FLOAT_EQ(victim->getAimHeight(), 1.3f);
  EXPECT_FLOAT_EQ(victim->GetHeadHeight(), 1.3f);
  // The victim was given no collider.
  EXPECT_EQ(victim->getCollider(), nullptr);
  EXPECT_EQ(victim->type, -1);
}

TEST_F(PawnTest, OfflineFireAttachesAtOnceWithTheMolotovsDamage) {
  // SetFire does nothing on a view that is not ours, so the rest of the test depends on this.
  ASSERT_TRUE(view->isMine());
  victim->SetFire(12);
  ASSERT_TRUE(victim->isBurning());
  // The fire hangs under the victim and so moves with it.
  EXPECT_EQ(victim->fireObj->transform().parent(), &victim->transform());
  ASSERT_EQ(armed.size(), 1u);
  EXPECT_EQ(armed[0].killer_ID, 12);
  EXPECT_EQ(armed[0].damage, 7);
  EXPECT_FLOAT_EQ(armed[0].delay, 0.25f);
  EXPECT_FLOAT_EQ(armed[0].timeAction, 4);
  EXPECT_EQ(armed[0].team, 2);
  victim->SetFire(12);  // already burning
  // Still one entry: the second call stopped at the fire already burning.
  EXPECT_EQ(armed.size(), 1u);
}

TEST_F(PawnTest, NoFireWithoutAKnownKillerOrOnSomeoneElsesActor) {
  // Our own actor, so the call gets past the ownership check and ends where findPlayer knows no
  // 99.
  victim->SetFire(99);
  EXPECT_FALSE(victim->isBurning());
  client.peer().mActors[7] = std::make_shared<PhotonPlayer>(false, 7, "other");
  view->ownerId = 7;  // another client's actor
  ASSERT_FALSE(view->isMine());
  // 12 is a known player, so only the ownership of the view can stop this one.
  victim->SetFire(12);
  EXPECT_FALSE(victim->isBurning());
  EXPECT_TRUE(armed.empty());
}

// The killer is any player of the battle: view ids of actor 33 and up need 32 bits.
TEST_F(PawnTest, TheFireCallIsTakenOnlyFromTheActorsOwnerNamingAPlayerOfTheBattle) {
  const RpcMethod* method = nullptr;
  // Takes the declared record of the call, so that the sender rule and argument bounds in Pawn.h
  // are what gets tested.
  for (const RpcMethod& m : victim->RpcMethods())
    if (m.name == "_SetFire") method = &m;
  ASSERT_NE(method, nullptr);
  client.peer().mActors[3] = std::make_shared<PhotonPlayer>(false, 3, "owner");
  client.peer().mActors[4] = std::make_shared<PhotonPlayer>(false, 4, "other");
  view->ownerId = 3;
  // Above 32767, the largest 16-bit value; cut to 16 bits it would arrive as -25535.
  killer->onlineId = 40001;
  // The two contexts differ only in the sending actor, 3 or 4, so the different answers below come
  // from the sender rule.
  MessageContext fromOwner{client.peer(), 3, false, 1001, 0};
  MessageContext fromOther{client.peer(), 4, false, 1001, 0};
  auto admit = [&](int32_t id, MessageContext& ctx) {
    return PeerMessages::Admit("_SetFire", method->sender, method->bounds, {engine::Value(id)}, ctx);
  };
  EXPECT_TRUE(admit(40001, fromOwner));
  EXPECT_FALSE(admit(40001, fromOther));
  // The killer had this id until it became 40001 above, so now no player matches.
  EXPECT_FALSE(admit(12, fromOwner));  // nobody of the battle
  // Called directly, past the admission check, to see the full id reach armFire.
  victim->_SetFire(40001, PhotonMessageInfo{});
  ASSERT_EQ(armed.size(), 1u);
  EXPECT_EQ(armed[0].killer_ID, 40001);
}

TEST(DamageMessage, DefaultsCloneAndSources) {
  DamageMessage dm;
  EXPECT_EQ(dm.team, -1);
  EXPECT_EQ(dm.weaponType, 0);  // a real weapon id, not GENERIC
  engine::testing::World world;
  // Its getTeam answers 2, so the -1 expected from FromMonster shows that the team is not asked
  // for there.
  auto& monster = world.Spawn("monster").AddComponent<Team2>();
  monster.onlineId = 5002;
  DamageMessage m = DamageMessage::FromMonster(monster, 40, DamageMessage::Code(WeaponType::Grenade));
  EXPECT_EQ(m.id_killer, -5002);
  EXPECT_EQ(m.team, -1);
  EXPECT_EQ(m.attacker.get(), &monster);
  DamageMessage c = DamageMessage::FromCharacter(monster, 7, 3);
  EXPECT_EQ(c.id_killer, 5002);
  EXPECT_EQ(c.team, 2);
  // Set to values other than the defaults, so that the checks on the clone show these four fields
  // being dropped.
  c.damagePos = {1, 2, 3};
  c.damageDir = {0, 1, 0};
  c.dist = 4;
  c.tr = engine::Ref<engine::Transform>(&monster.transform());
  DamageMessage k = c.Clone();
  EXPECT_EQ(k.damage, 7);
  EXPECT_EQ(k.weaponType, 3);
  EXPECT_EQ(k.team, 2);
  EXPECT_EQ(k.attacker.get(), &monster);
  EXPECT_EQ(k.damagePos, engine::Vector3::zero);
  EXPECT_EQ(k.damageDir, engine::Vector3::zero);
  EXPECT_FALSE(k.tr);
  EXPECT_EQ(k.dist, 0);
}

// Each effect adds one object, so the counts tell which were made. The types used here, -9 and -2,
// play no sound.
TEST_F(PawnTest, HitEffects) {
  size_t before = client.world.world().objectCount();
  victim->PlayerBlood({0, 1, 0}, {0, 1, 0}, -9);
  EXPECT_EQ(client.world.world().objectCount(), before);
  // The height of 1.0 is below the splash band, which starts above 1.1.
  victim->PlayerBlood({0, 1, 0}, {0, 1, 0}, -2);  // the decal only
  EXPECT_EQ(client.world.world().objectCount(), before + 1);
  // The zero normal must still give a decal, and 1.5 is inside the band: two more objects on top
  // of the earlier one.
  victim->PlayerBlood({0, 1.5f, 0}, {0, 0, 0}, -2);  // upper body: decal and splash
  EXPECT_EQ(client.world.world().objectCount(), before + 3);
  // One height on each side of the band from 1.1 to 1.8.
  for (float y : {1.0f, 2.0f}) {
    size_t n = client.world.world().objectCount();
    victim->PlayerBlood({0, y, 0}, {1, 0, 0}, -2);
    EXPECT_EQ(client.world.world().objectCount(), n + 1) << y;
  }
}

TEST_F(PawnTest, RagdollPushDependsOnTheHitsAge) {
  auto& ragdoll = client.world.Spawn("ragdoll");
  // No hit is recorded yet, so not even the victim's velocity gives a push.
  victim->PopRigidDamageForce(ragdoll, {1, 0, 0}, {0, 1, 0});  // never hit
  EXPECT_TRUE(pushes.empty());
  victim->ApplyForce({10, 0, 0}, {0, 1.2f, 0});
  client.world.StepSeconds(0.1);
  victim->PopRigidDamageForce(ragdoll, {1, 0, 0}, {0, 1, 0});
  // The hit's push comes first, then the movement push.
  ASSERT_EQ(pushes.size(), 2u);
  EXPECT_FLOAT_EQ(pushes[0].force.x, 400);  // 10 x 75, cut to 400
  EXPECT_FLOAT_EQ(pushes[0].pos.y, 1.2f);
  // Velocity 1 times 125, with no cap applied.
  EXPECT_FLOAT_EQ(pushes[1].force.x, 125);
  pushes.clear();
  // About 0.5 seconds after the hit now, past the maximum age, so both pushes are left out.
  client.world.StepSeconds(0.4);
  victim->PopRigidDamageForce(ragdoll, {1, 0, 0}, {0, 1, 0});
  EXPECT_TRUE(pushes.empty());
}

TEST_F(PawnTest, RagdollTakesThePoseOfNamesakes) {
  auto& live = client.world.Spawn("live");
  auto& arm = client.world.Spawn("arm", &live.transform());
  arm.transform().set_position({1, 2, 3});
  auto& doll = client.world.Spawn("doll");
  auto& dollArm = client.world.Spawn("arm", &doll.transform());
  auto& dollLeg = client.world.Spawn("leg", &doll.transform());
  dollLeg.transform().set_position({5, 5, 5});
  // Switched off so that the copy has to switch it on again.
  dollArm.SetActive(false);
  live.transform().set_position({0, 1, 0});
  // Moving the parent on the line above carried the arm along, so its world position is set again.
  arm.transform().set_position({1, 2, 3});
  Pawn::CopyTransformsRecursively(live.transform(), doll.transform());
  EXPECT_EQ(doll.transform().position(), engine::Vector3(0, 1, 0));
  EXPECT_EQ(dollArm.transform().position(), engine::Vector3(1, 2, 3));
  EXPECT_TRUE(dollArm.activeSelf());
  // Compared in local space because the leg moved with its parent: with the doll at (0, 1, 0) its
  // world position is (5, 6, 5).
  EXPECT_EQ(dollLeg.transform().localPosition(), engine::Vector3(5, 5, 5));  // no namesake: kept
  arm.SetActive(false);
  // The live arm is the model here, and the doll's child of the same name is what changes.
  Pawn::CopyGOState(doll, arm);
  EXPECT_FALSE(dollArm.activeSelf());
}

}  // namespace
}  // namespace vexel
