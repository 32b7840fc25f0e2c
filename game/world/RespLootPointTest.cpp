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
#include "game/world/RoomTesting.h"

namespace vexel {
namespace {

using engine::Value;

class FakePicker : public LootPicker {
 public:
  std::vector<std::pair<int32_t, int32_t>> health;
  int restores = 0;
  std::vector<std::array<int32_t, 3>> weapons;  // id, bullets, clips
  void GiveHealth(int32_t group, int32_t amount) override { health.emplace_back(group, amount); }
  void RestoreBullets(const std::array<int32_t, 4>& a) override {
    EXPECT_EQ(a, (std::array<int32_t, 4>{100, 100, 100, 100}));
    ++restores;
  }
  void GetNewWeapon(int32_t w, int32_t b, int32_t c, bool drop, bool local, bool sw) override {
    EXPECT_TRUE(drop && !local && sw);
    weapons.push_back({w, b, c});
  }
  int gifts() const { return static_cast<int>(health.size() + weapons.size()) + restores; }
};

std::shared_ptr<engine::Template> Model(const char* name, int& built) {
  return std::make_shared<engine::Template>(name, [&built](engine::SceneObject& root) {
    ++built;
    auto& renderer = root.AddComponent<engine::MeshRenderer>();
    auto own = std::make_shared<engine::Material>("Standard");
    own->mainTexture = std::make_shared<engine::Texture>("skin", 4, 4);
    renderer.set_sharedMaterial(own);
    auto& grip = engine::SceneObject::Create("grip", &root.transform());
    grip.AddComponent<engine::BoxCollider>();
    grip.SetActive(false);
  });
}

class LootPoints : public testing::TwoClients {
 protected:
  void SetUp() override {
    engine::LayerMask::SetLayerName(kSpectator, "Spectator");
    auto& l = RespLootPoint::links();
    l.itemCount = [] { return 20; };
    l.weaponCount = [] { return 10; };
    l.itemModel = [this](int) { return Model("item", built); };
    l.weaponModel = [this](int) { return Model("weapon", built); };
    l.pickupAmount = [](int w) { return w * 10; };
    l.outlineMaterial = [this] { return outline; };
    TwoClients::SetUp();
    pa = &Spawn(*a);
    pb = &Spawn(*b);
    playerA = &a->world.Spawn("playerA").AddComponent<FakePicker>();
    b->MakeCurrent();
    playerB = &b->world.Spawn("playerB").AddComponent<FakePicker>();
  }
  void TearDown() override {
    RespLootPoint::links() = {};
    engine::LayerMask::SetLayerName(kSpectator, "");
    TwoClients::TearDown();
  }
  static RespLootPoint& Spawn(testing::RoomClient& c) {
    c.MakeCurrent();
    auto& o = c.world.Spawn("loot");
    auto& view = o.AddComponent<PhotonView>();
    view.set_viewID(9);  // a scene view: the master owns it
    view.synchronization = ViewSynchronization::ReliableDeltaCompressed;
    auto& point = o.AddComponent<RespLootPoint>();
    view.ObservedComponents.emplace_back(&point);
    return point;
  }
  // The master fills its point and the other client receives it.
  void Fill(int32_t type, int32_t number) {
    a->MakeCurrent();
    pa->DropFI(FastInventar(type, number));
    a->Serialize();
    PumpAll();
  }
  static void Receive(RespLootPoint& p, Value type, Value number) {
    PhotonStream stream(false, engine::ValueArray{std::move(type), std::move(number)});
    p.OnPhotonSerializeView(stream, PhotonMessageInfo());
  }

  static constexpr int kSpectator = 17;
  int built = 0;
  std::shared_ptr<engine::Material> outline = std::make_shared<engine::Material>("Outline");
  RespLootPoint *pa = nullptr, *pb = nullptr;
  FakePicker *playerA = nullptr, *playerB = nullptr;
};

TEST_F(LootPoints, ScenePointsAreListed) {
  EXPECT_EQ(RespLootPoint::loots(), (std::vector<RespLootPoint*>{pa, pb}));
  a->MakeCurrent();
  auto& owned = a->world.Spawn("owned");
  owned.AddComponent<PhotonView>().set_viewID(1005);
  owned.AddComponent<RespLootPoint>();
  EXPECT_EQ(RespLootPoint::loots().size(), 2u);
}

TEST_F(LootPoints, TheMastersContentShowsOnEveryClient) {
  Fill(3, 13);
  EXPECT_EQ(built, 2);
  for (RespLootPoint* p : {pa, pb}) {
    ASSERT_NE(p->lootGO(), nullptr);
    engine::SceneObject& model = *p->lootGO();
    EXPECT_EQ(model.transform().parent(), &p->transform());
    EXPECT_EQ(model.layer(), kSpectator);
    const float heading = model.transform().localEulerAngles().y;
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
  a->MakeCurrent();
  pa->Pickup(*playerA);
  b->MakeCurrent();
  pb->Pickup(*playerB);
  PumpAll();
  EXPECT_EQ(playerA->gifts() + playerB->gifts(), 1);
  EXPECT_EQ(playerA->health, (std::vector<std::pair<int32_t, int32_t>>{{10, 100}}))
      << "the master's request reached the server first";
  for (RespLootPoint* p : {pa, pb}) {
    EXPECT_EQ(p->lootGO(), nullptr);
    EXPECT_FALSE(p->canPickup(*playerB));
  }
  a->Serialize();
  PumpAll();
  EXPECT_EQ(static_cast<int32_t>(pb->fi().Type), 255);
  EXPECT_FALSE(pb->canPickup(*playerB));

  Fill(4, 3);  // a weapon, picked by the other client alone
  b->MakeCurrent();
  pb->Pickup(*playerB);
  PumpAll();
  ASSERT_EQ(playerB->weapons.size(), 1u);
  EXPECT_EQ(playerB->weapons[0], (std::array<int32_t, 3>{3, 30, -1}));
  EXPECT_EQ(pa->lootGO(), nullptr);

  Fill(3, 12);
  a->MakeCurrent();
  pa->Pickup(*playerA);
  PumpAll();
  EXPECT_EQ(playerA->restores, 1);
  EXPECT_EQ(playerA->health.size(), 1u);
}

TEST_F(LootPoints, ContentOutOfRangeIsRefusedBeforeItIndexesTheCatalogue) {
  engine::LogCapture log;
  const std::pair<Value, Value> bad[] = {
      {Value(uint8_t{3}), Value(int16_t{20})},   {Value(uint8_t{3}), Value(int16_t{-1})},
      {Value(uint8_t{4}), Value(int16_t{10})},   {Value(uint8_t{7}), Value(int16_t{1})},
      {Value(int32_t{3}), Value(int16_t{1})},    {Value(uint8_t{3}), Value(int32_t{1})},
  };
  for (const auto& [type, number] : bad) Receive(*pb, type, number);
  EXPECT_EQ(built, 0);
  EXPECT_EQ(static_cast<int32_t>(pb->fi().Type), -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RespLootPoint"));
  a->MakeCurrent();
  pa->DropFI(FastInventar(3, 25));
  EXPECT_EQ(built, 0);
  b->MakeCurrent();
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
  b->world.Step();
  EXPECT_FALSE(first) << "the old model went with its content";
  a->MakeCurrent();
  pa->Pickup(*playerA);
  PumpAll();
  b->MakeCurrent();
  b->world.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(pb->lootGO(), nullptr);
}

}  // namespace
}  // namespace vexel
