// Placed explosives in an offline world: the land mine's fall-off with its
// jump at 0.8 of the radius and its wall rule, the trap's plain fall-off
// through walls, one hit per struck actor, who may set each off in each mode,
// the arming delay, the TNT's timer; and what every placed object shares: the
// owner's look, the laser beam's team colour, the placing data accepted.
#include <gtest/gtest.h>

#include "engine/core/MessagesTable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "game/combat/CombatTesting.h"
#include "game/combat/Mines.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;
using testing::CombatWorld;
using testing::HitPawn;

// Blast centre for most cases. The owner stands at x 2, z 2, almost 20 away, so a radius of 4
// cannot reach it.
const Vector3 kAt{16, 0.5f, 16};

// A pawn that is no player character.
class Monster : public Pawn {
 public:
  std::vector<DamageMessage> hits;
  void ApplyDamage(const DamageMessage& dm) { hits.push_back(dm); }
  // Makes ApplyDamage reachable by SendMessage, the way blasts deliver their hits.
  ENGINE_MESSAGES_INLINE(Monster, ApplyDamage)
};

class TeamBattle : public testing::FakeBattle {
 public:
  engine::Color teamColor(int team) const override {
    // Two clearly different colours, so that a beam tinted for the wrong index fails the
    // comparison.
    return team == 0 ? engine::Color(1, 0, 0, 1) : engine::Color(0, 0, 1, 1);
  }
};

class Placed : public ::testing::Test {
 protected:
  // View ids are grouped by thousands per actor, so 1001 belongs to actor 1.
  static constexpr int32_t kOwner = 1001;
  void SetUp() override {
    w->battle.players.clear();
    owner = &w->Pawn("owner", {2, 0, 2}, kOwner);
    owner->team = 0;
    owner->type = 0;
  }
  template <class T>
  T& Place(Vector3 at = kAt, bool mine = true) {
    // Builds a placed object as the network would leave it: view, placing data, trigger, script,
    // then the owner. SetOwner goes out before the first world step, so the trap and the TNT find
    // their killer id when Start runs.
    auto& o = w->client.world.Spawn("placed");
    o.transform().set_position(at);
    // On this layer the mine and the TNT skip the object's own collider in their damage search.
    o.set_layer(17);
    auto& view = o.AddComponent<PhotonView>();
    // The counter starts at 100, so ids run from 1101 and stay clear of the pawns' ids. Fresh does
    // not reset it.
    view.set_viewID(1000 + ++made);
    if (!mine) {
      // The view is handed to actor 3, so the script sees itself as not owned here.
      w->client.peer().mActors[3] = std::make_shared<PhotonPlayer>(false, 3, "placer");
      view.ownerId = 3;
    }
    view.set_instantiationData({Value(kOwner)});
    o.AddComponent<engine::SphereCollider>().set_isTrigger(true);
    auto& t = o.AddComponent<T>();
    o.SendMessage("SetOwner", Value(owner->handle()));
    return t;
  }
  // A character whose box face nearest the placed object lies `d` along +x.
  HitPawn& Target(float d, int32_t viewId = 1050) {
    // The 0.3 is half the box's width. For d = 1 the centre lies at x 17.3 and the near face at x
    // 17.
    return w->Pawn("target", {kAt.x + d + 0.3f, 0, kAt.z}, viewId);
  }
  // One step is enough for Start to run, which builds the damage record and sets the arming time.
  void Arm() { w->client.world.Step(); }

  // A new world for each case of a table.
  void Fresh() {
    // The old world is torn down first; assigning the new one directly would have both alive at
    // once.
    w.reset();
    w = std::make_unique<CombatWorld>();
    SetUp();
  }

  std::unique_ptr<CombatWorld> w = std::make_unique<CombatWorld>();
  HitPawn* owner = nullptr;
  int made = 100;
};

TEST_F(Placed, MineAndTrapDamageFallsOffByTheirRulesAndOnlyTheMineMindsWalls) {
  enum Kind { Mine, Trap };
  const struct {
    const char* what;
    Kind kind;
    float d;
    bool wall;
    int expected;
  } cases[] = {
      {"mine at 0.79 of the radius", Mine, 0.79f * 4, false, 60},
      {"mine at 0.81 of the radius", Mine, 0.81f * 4, false, 11},
      {"mine behind a wall", Mine, 2.5f, true, 0},
      {"trap at half its radius", Trap, 1.0f, false, 30},
      {"trap behind a wall", Trap, 1.0f, true, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    HitPawn& target = Target(c.d);
    // A second collider of the same actor: still one hit.
    auto& arm = w->client.world.Spawn("arm", &target.transform());
    arm.transform().set_localPosition({0, 1, 0});
    arm.AddComponent<engine::BoxCollider>().set_size({0.3f, 0.3f, 0.3f});
    // The wall stands between the blast at x 16 and the mine's target, whose near face is at x
    // 18.5.
    if (c.wall) w->Blocks(17, 0, 10, 17, 4, 22);
    w->Build();
    if (c.kind == Mine) {
      auto& mine = Place<MinaScript>();
      Arm();
      // A hit sets the mine off at once, even before its activation time has passed.
      mine.ApplyDamage(DamageMessage());
      EXPECT_TRUE(mine.startExp);
    } else {
      auto& trap = Place<TrapScript>();
      Arm();
      trap.StartExplosion();
      // Just past the trap's 1.5 second countdown.
      w->client.world.StepSeconds(1.6);
    }
    // The mine's wall case expects a hit too, one of 0 damage: the obstacle rule lowers the number
    // but does not withhold the message.
    ASSERT_EQ(target.hits.size(), 1u);
    EXPECT_EQ(target.hits[0].damage, c.expected);
    EXPECT_EQ(target.hits[0].id_killer, kOwner);
    // The mine reports its own weapon code and the owner's team, while the trap reports 0 and -1.
    EXPECT_EQ(target.hits[0].weaponType, c.kind == Mine ? -5 : 0);
    EXPECT_EQ(target.hits[0].team, c.kind == Mine ? 0 : -1);
  }
}

TEST_F(Placed, WhoSetsOffAMineOrATrapDependsOnTheMode) {
  enum Kind { Mine, Trap };
  enum Who { Owner, Mate, Enemy, Beast };
  const struct {
    GameMode mode;
    Kind kind;
    Who who;
    bool goesOff;
  } cases[] = {
      {GameMode::shooter, Mine, Owner, false}, {GameMode::shooter, Mine, Enemy, true},
      {GameMode::shooter, Trap, Owner, true},  {GameMode::cooperative, Mine, Enemy, false},
      {GameMode::cooperative, Mine, Beast, true}, {GameMode::cooperative, Trap, Enemy, false},
      {GameMode::cooperative, Trap, Beast, true}, {GameMode::teams, Mine, Mate, false},
      {GameMode::teams, Mine, Enemy, true},    {GameMode::teams, Trap, Mate, false},
      {GameMode::teams, Trap, Enemy, true},
  };
  HitPawn& mate = w->Pawn("mate", {30, 0, 2}, 1060);
  mate.team = 0;
  HitPawn& enemy = w->Pawn("enemy", {30, 0, 6}, 1061);
  enemy.team = 1;
  auto& beastObject = w->client.world.Spawn("beast");
  beastObject.transform().set_position({30, 0, 10});
  beastObject.AddComponent<PhotonView>().set_viewID(1062);
  beastObject.AddComponent<engine::BoxCollider>();
  // A Monster is not a CombatCharacter, which is what co-operative mode tests for.
  Monster& beast = beastObject.AddComponent<Monster>();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " kind " + std::to_string(c.kind) + " who " +
                 std::to_string(c.who));
    w->battle.mode = c.mode;
    // The casts give the branches one common type, which HitPawn and Monster pointers lack.
    Pawn* who = c.who == Owner ? static_cast<Pawn*>(owner)
                : c.who == Mate ? static_cast<Pawn*>(&mate)
                : c.who == Enemy ? static_cast<Pawn*>(&enemy)
                                 : &beast;
    engine::Collider& body = *who->GetComponent<engine::Collider>();
    bool off = false;
    if (c.kind == Mine) {
      auto& mine = Place<MinaScript>({16, 0.5f, 30});
      // Set before Arm, because Start reads the delay once when it computes the arming time.
      mine.activationTime = 0;
      mine.explosionRadius = 0.5f;
      Arm();
      // The trigger is called directly, so the pawn need not stand near the object. The small
      // radius keeps the blast away from pawns used by later rows.
      mine.OnTriggerEnter(body);
      off = mine.startExp;
    } else {
      auto& trap = Place<TrapScript>({16, 0.5f, 30});
      trap.activationTime = 0;
      trap.damageRadius = 0.5f;
      Arm();
      trap.OnTriggerEnter(body);
      off = trap.startExp;
    }
    EXPECT_EQ(off, c.goesOff);
  }
}

TEST_F(Placed, AMineArmsAfterItsDelayAndTntGoesOffOnceOnItsTimer) {
  HitPawn& enemy = Target(1, 1070);
  auto& mine = Place<MinaScript>({16, 0.5f, 30});
  Arm();
  // 4.8 seconds falls short of the 5 second delay, and the extra 0.3 carries it past.
  w->client.world.StepSeconds(4.8);
  mine.OnTriggerEnter(*enemy.GetComponent<engine::Collider>());
  EXPECT_FALSE(mine.startExp) << "not armed before 5 s";
  w->client.world.StepSeconds(0.3);
  mine.OnTriggerEnter(*enemy.GetComponent<engine::Collider>());
  EXPECT_TRUE(mine.startExp);

  auto& tnt = Place<TNTScript>();
  Arm();
  w->client.world.StepSeconds(4.8);
  // This also shows that the mine's blast, 14 away along z, did not reach the enemy.
  EXPECT_TRUE(enemy.hits.empty());
  w->client.world.StepSeconds(0.4);
  ASSERT_EQ(enemy.hits.size(), 1u);
  // The enemy's near face is 1 away in a radius of 4, well inside the full zone, so all 60 arrive.
  EXPECT_EQ(enemy.hits[0].damage, 60);
  EXPECT_EQ(enemy.hits[0].weaponType, 0);
  EXPECT_EQ(enemy.hits[0].team, -1);
  EXPECT_EQ(enemy.hits[0].id_killer, kOwner);
  (void)tnt;

  // Another client's charge only shows: its record carries no damage here.
  auto& copy = Place<TNTScript>(kAt, false);
  Arm();
  // Not owned here, so Start left the record at 0: the hit count stays at 1, and the copy is
  // hidden instead of destroyed.
  copy._DoExplosion(PhotonMessageInfo());
  EXPECT_EQ(enemy.hits.size(), 1u);
  EXPECT_FALSE(copy.gameObject().activeSelf());
}

TEST_F(Placed, TheOwnersLookAndTheBeamColourFollowModeTeamAndWhoseItIs) {
  TeamBattle battle;
  CombatBattleView::current = &battle;
  battle.players = w->battle.players;
  const struct {
    GameMode mode;
    int ownerType, ownerTeam;
    bool blue;
    engine::Color beam;
  } cases[] = {
      {GameMode::teams, 0, 1, true, {0, 0, 1, 1}},  {GameMode::teams, 1, 0, false, {1, 0, 0, 1}},
      {GameMode::shooter, 0, 1, false, {1, 0, 0, 1}}, {GameMode::shooter, 1, 0, true, {0, 0, 1, 1}},
  };
  auto plain = std::make_shared<engine::Mesh>(), blue = std::make_shared<engine::Mesh>();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " type " + std::to_string(c.ownerType) + " team " +
                 std::to_string(c.ownerTeam));
    battle.mode = c.mode;
    owner->type = c.ownerType;
    owner->team = c.ownerTeam;
    auto& o = w->client.world.Spawn("laser");
    o.AddComponent<PhotonView>().set_viewID(1000 + ++made);
    auto& model = w->client.world.Spawn("model", &o.transform());
    model.AddComponent<engine::MeshFilter>().sharedMesh = plain;
    auto& beam = w->client.world.Spawn("beam", &o.transform()).AddComponent<engine::LineRenderer>();
    beam.set_sharedMaterial(std::make_shared<engine::Material>());
    auto& mine = o.AddComponent<LaserMine>();
    mine.blueMesh = blue;
    // No world step has run, so the beam is found by DisplayOnwner calling Init itself.
    o.SendMessage("SetOwner", Value(owner->handle()));
    EXPECT_EQ(model.GetComponent<engine::MeshFilter>()->sharedMesh == blue, c.blue);
    EXPECT_EQ(beam.sharedMaterial()->GetColor("_TintColor"), c.beam);
  }
  // The local battle dies with this test, so the global pointer must go back to the world's own.
  CombatBattleView::current = &w->battle;
}

TEST_F(Placed, PlacingDataMustNameACharacterTheSenderDrives) {
  // A character of actor 2, whom the first row's sender matches and the second row's does not.
  w->Pawn("other", {30, 0, 30}, 2001, false);
  const struct {
    const char* what;
    engine::ValueArray data;
    int32_t sender;
    bool ok;
  } cases[] = {
      {"the sender's own character", {Value(int32_t{2001})}, 2, true},
      {"another's character", {Value(int32_t{2001})}, 1, false},
      {"nobody", {Value(int32_t{5001})}, 5, false},
      {"a short id", {Value(int16_t{2001})}, 2, false},
      {"two elements", {Value(int32_t{2001}), Value(int32_t{1})}, 2, false},
      {"nothing", {}, 2, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlacedItem::ValidData(c.data, c.sender, &w->client.peer()), c.ok) << c.what;
}

}  // namespace
}  // namespace vexel
