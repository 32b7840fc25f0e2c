// Loot points on two clients of one room: the master fills a point, the other
// client follows through the view, and one pickup wins when both try at once.
#include "game/world/RespLootPoint.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/net/PhotonStream.h"
#include "game/app/pawn/Pawn.h"
#include "game/world/LootTesting.h"
#include "game/world/MapObjectTesting.h"
#include "game/world/RoomTesting.h"

namespace vexel {
namespace {

using engine::Value;

// A character as the loot sees it: a pawn with its map character beside it.
struct FakePicker {
  // Both pointers refer to components the spawned object owns, so they hold only while its world
  // does.
  Pawn* pawn = nullptr;
  testing::FakeCharacter* character = nullptr;
  static FakePicker Spawn(engine::testing::World& world, const char* name) {
    auto& o = world.Spawn(name);
    return {&o.AddComponent<Pawn>(), &o.AddComponent<testing::FakeCharacter>()};
  }
  // Adds up the gifts of all three kinds, so a total of one over both players means that a single
  // pickup was granted. The expectations inside also check the form of each gift: a weapon comes
  // as dropped, not local and to be switched to, and a restore carries 100 in all four values.
  int gifts() const {
    for (const auto& w : character->newWeapons) EXPECT_TRUE(w.drop && !w.local && w.switchTo);
    for (const auto& r : character->restores) EXPECT_EQ(r, (std::array<int32_t, 4>{100, 100, 100, 100}));
    return static_cast<int>(character->healths.size() + character->newWeapons.size() + character->restores.size());
  }
};

std::shared_ptr<engine::Template> Model(const char* name, int& built) {
  // The builder holds `built` by reference, so the counter has to outlive the template; it counts
  // runs of the builder, not templates made.
  return std::make_shared<engine::Template>(name, [&built](engine::SceneObject& root) {
    ++built;
    auto& renderer = root.AddComponent<engine::MeshRenderer>();
    auto own = std::make_shared<engine::Material>("Standard");
    own->mainTexture = std::make_shared<engine::Texture>("skin", 4, 4);
    renderer.set_sharedMaterial(own);
    auto& grip = engine::SceneObject::Create("grip", &root.transform());
    grip.AddComponent<engine::BoxCollider>();
    // Starts switched off, so the later check of the child's active state passes only if placing
    // the model switched it on.
    grip.SetActive(false);
  });
}

class LootPoints : public testing::TwoClients {
 protected:
  void SetUp() override {
    engine::LayerMask::SetLayerName(kSpectator, "Spectator");
    auto& l = RespLootPoint::links();
    // With these counts item 20 and weapon 10 are the first numbers past the end, which the range
    // test relies on.
    l.itemCount = [] { return 20; };
    l.weaponCount = [] { return 10; };
    l.itemModel = [this](int) { return Model("item", built); };
    l.weaponModel = [this](int) { return Model("weapon", built); };
    // Ten times the weapon number makes the amount easy to trace: weapon 3 has to arrive with 30
    // bullets.
    l.pickupAmount = [](int w) { return w * 10; };
    l.outlineMaterial = [this] { return outline; };
    TwoClients::SetUp();
    pa = &Spawn(*a);
    pb = &Spawn(*b);
    playerA = FakePicker::Spawn(a->world, "playerA");
    b->MakeCurrent();
    playerB = FakePicker::Spawn(b->world, "playerB");
  }
  void TearDown() override {
    // The links are static and their functions capture this fixture, so they are emptied before it
    // goes away.
    RespLootPoint::links() = {};
    engine::LayerMask::SetLayerName(kSpectator, "");
    TwoClients::TearDown();
  }
  static RespLootPoint& Spawn(testing::RoomClient& c) {
    c.MakeCurrent();
    return testing::SpawnLootPoint(c.world);
  }
  // The master fills its point and the other client receives it.
  void Fill(int32_t type, int32_t number) {
    // DropFI has to run with the master current. PumpAll ends with `b` current, so a test that
    // goes on as `a` must call MakeCurrent again after a Fill.
    a->MakeCurrent();
    pa->DropFI(FastInventar(type, number));
    a->Serialize();
    PumpAll();
  }
  // Hands the point two values directly, past the server, so a test can choose their exact types
  // and the moment they arrive.
  static void Receive(RespLootPoint& p, Value type, Value number) {
    PhotonStream stream(false, engine::ValueArray{std::move(type), std::move(number)});
    p.OnPhotonSerializeView(stream, PhotonMessageInfo());
  }

  static constexpr int kSpectator = 17;
  int built = 0;
  std::shared_ptr<engine::Material> outline = std::make_shared<engine::Material>("Outline");
  RespLootPoint *pa = nullptr, *pb = nullptr;
  FakePicker playerA, playerB;
};

TEST_F(LootPoints, ScenePointsAreListed) {
  EXPECT_EQ(RespLootPoint::loots(), (std::vector<RespLootPoint*>{pa, pb}));
  a->MakeCurrent();
  auto& owned = a->world.Spawn("owned");
  // The view gets its ID before the loot point is added, so the point can tell that it is not a
  // scene view; in Photon's usual numbering 1005 belongs to player 1.
  owned.AddComponent<PhotonView>().set_viewID(1005);
  owned.AddComponent<RespLootPoint>();
  EXPECT_EQ(RespLootPoint::loots().size(), 2u);
}

TEST_F(LootPoints, TheMastersContentShowsOnEveryClient) {
  Fill(3, 13);
  // One model for each client: the master builds on filling, the other on receiving.
  EXPECT_EQ(built, 2);
  for (RespLootPoint* p : {pa, pb}) {
    ASSERT_NE(p->lootGO(), nullptr);
    engine::SceneObject& model = *p->lootGO();
    EXPECT_EQ(model.transform().parent(), &p->transform());
    EXPECT_EQ(model.layer(), kSpectator);
    const float heading = model.transform().localEulerAngles().y;
    // The heading may be any whole number of degrees; the tolerance absorbs the rounding of the
    // rotation.
    EXPECT_NEAR(heading, std::round(heading), 1e-3f);
    EXPECT_NE(model.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(model.transform().GetChild(0)->gameObject().activeSelf()) << "colliders are switched on";
    auto* renderer = model.GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->material()->shader, "Outline");
    EXPECT_NE(renderer->material()->mainTexture, nullptr) << "the model keeps its texture";
    EXPECT_EQ(outline->mainTexture, nullptr) << "the shared outline stays as it is";
  }
  EXPECT_EQ(pb->fi().Num, 13);
  a->Serialize();
  PumpAll();
  EXPECT_EQ(built, 2) << "the same content again builds nothing";
}

TEST_F(LootPoints, OnePickupWinsWhenBothTryAtOnce) {
  Fill(3, 13);
  {
    engine::LogCapture log;
    a->MakeCurrent();
    pa->Pickup(a->world.Spawn("bare").AddComponent<Pawn>());  // a pawn no character goes with
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no map character"));
    EXPECT_TRUE(pa->canPickup(*playerA.pawn)) << "the point keeps its content";
  }
  // Both clients ask before anything is pumped, so both points still look full to their pickers.
  // PumpAll then brings both "_Pickup" calls to both clients in the server's order, and the second
  // one finds the point already emptied.
  a->MakeCurrent();
  pa->Pickup(*playerA.pawn);
  b->MakeCurrent();
  pb->Pickup(*playerB.pawn);
  PumpAll();
  EXPECT_EQ(playerA.gifts() + playerB.gifts(), 1);
  EXPECT_EQ(playerA.character->healths, (std::vector<std::pair<int32_t, int32_t>>{{10, 100}}))
      << "the master's request reached the server first";
  for (RespLootPoint* p : {pa, pb}) {
    EXPECT_EQ(p->lootGO(), nullptr);
    EXPECT_FALSE(p->canPickup(*playerB.pawn));
  }
  // Empty content travels as type 255 and the receiver keeps that number, unlike the -1 a point
  // starts with, so canPickup has to refuse it too.
  a->Serialize();
  PumpAll();
  EXPECT_EQ(static_cast<int32_t>(pb->fi().Type), 255);
  EXPECT_FALSE(pb->canPickup(*playerB.pawn));

  Fill(4, 3);  // a weapon, picked by the other client alone
  b->MakeCurrent();
  pb->Pickup(*playerB.pawn);
  PumpAll();
  ASSERT_EQ(playerB.character->newWeapons.size(), 1u);
  const auto& weapon = playerB.character->newWeapons[0];
  // The 30 bullets are 3 * 10 from the installed pickupAmount.
  EXPECT_EQ((std::array<int32_t, 3>{weapon.weaponId, weapon.bullets, weapon.clips}), (std::array<int32_t, 3>{3, 30, -1}));
  EXPECT_EQ(pa->lootGO(), nullptr);

  Fill(3, 12);
  a->MakeCurrent();
  pa->Pickup(*playerA.pawn);
  PumpAll();
  // Item 12 is given as a restore, so the count of healths stays at the one from item 13 above.
  EXPECT_EQ(playerA.character->restores.size(), 1u);
  EXPECT_EQ(playerA.character->healths.size(), 1u);
}

TEST_F(LootPoints, ContentOutOfRangeIsRefusedBeforeItIndexesTheCatalogue) {
  engine::LogCapture log;
  const std::pair<Value, Value> bad[] = {
      {Value(uint8_t{3}), Value(int16_t{20})},   {Value(uint8_t{3}), Value(int16_t{-1})},
      {Value(uint8_t{4}), Value(int16_t{10})},   {Value(uint8_t{7}), Value(int16_t{1})},
      {Value(int32_t{3}), Value(int16_t{1})},    {Value(uint8_t{3}), Value(int32_t{1})},
  };
  // The first three rows lie just outside the range: item 20, item -1 and weapon 10. Type 7 is
  // neither item nor weapon. The last two would name the valid item 1, but one carries its type
  // and the other its number as 32 bits instead of a byte and a short.
  for (const auto& [type, number] : bad) Receive(*pb, type, number);
  EXPECT_EQ(built, 0);
  EXPECT_EQ(static_cast<int32_t>(pb->fi().Type), -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RespLootPoint"));
  a->MakeCurrent();
  // Filling locally goes through the same range check: item 25 is past the 20 that exist.
  pa->DropFI(FastInventar(3, 25));
  EXPECT_EQ(built, 0);
  b->MakeCurrent();
  // Weapon 9 is the last of the ten, so the limit itself is exact and earlier refusals do not
  // block later content.
  Receive(*pb, Value(uint8_t{4}), Value(int16_t{9}));
  EXPECT_EQ(built, 1);
}

TEST_F(LootPoints, ALateContentChangeReplacesTheModelItShows) {
  Fill(3, 12);
  engine::Ref<engine::SceneObject> first = pb->lootGO();
  b->MakeCurrent();
  Receive(*pb, Value(uint8_t{4}), Value(int16_t{2}));  // overtakes a "_Pickup" still on its way
  engine::Ref<engine::SceneObject> second = pb->lootGO();
  ASSERT_TRUE(second);
  // The reference empties once its object is destroyed, so the world is stepped before the check.
  b->world.Step();
  EXPECT_FALSE(first) << "the old model went with its content";
  a->MakeCurrent();
  // The master still holds item 12 while the other client shows weapon 2; the pickup has to empty
  // both points all the same.
  pa->Pickup(*playerA.pawn);
  PumpAll();
  b->MakeCurrent();
  b->world.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(pb->lootGO(), nullptr);
}

}  // namespace
}  // namespace vexel
