// A two-seat vehicle on two clients of the in-process room (player 0 on the
// master, player 1 on the other): the master's seat choice, the seat table
// everywhere, forged seat messages, damage kept by the owner and passed on
// reduced, and the destruction credited to the destroyer's client.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/core/MessagesTable.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterController.h"
#include "game/actors/vehicles/TransportRespawnScript.h"
#include "game/actors/vehicles/TransportScript.h"
#include "game/actors/vehicles/VehicleLinks.h"
#include "game/app/AssetHolders.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleTransports.h"
#include "game/battle/modes/testing/TeamRoom.h"
#include "game/net/PhotonView.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;
using testing::ModeClient;

constexpr int32_t kVehicleView = 900;

// The damage each character's copy is handed by name.
struct DamageProbe : engine::Behaviour {
  std::vector<int16_t> hits;
  void ApplyDamage(const DamageMessage& dm) { hits.push_back(dm.damage); }
  ENGINE_MESSAGES_INLINE(DamageProbe, ApplyDamage)
};

// The floating texts each client showed, with where they rose.
struct PointsProbe : engine::Behaviour {
  static inline std::vector<std::tuple<const BattleControllerScript*, Vector3, std::string>> shown;
  void SetText(const std::string& text) { shown.emplace_back(Vexel::BCS.get(), transform().position(), text); }
  ENGINE_MESSAGES_INLINE(PointsProbe, SetText)
};

// The same room object on every client: a scene view, so the master owns it.
void VehicleMap(ModeClient& c) {
  auto& car = c.world.Spawn("car");
  car.set_tag("Transport");
  car.transform().set_position({0, 0, 20});
  auto& view = car.AddComponent<PhotonView>();
  view.set_viewID(kVehicleView);
  auto& vehicle = car.AddComponent<TransportScript>();
  view.ObservedComponents.emplace_back(&vehicle);
  vehicle.maxDrivers = 2;
  vehicle.initMaxHealth = 50;
  vehicle.driverExitVector = {{2, 0, 0}, {-2, 0, 0}};
  // The driver's seat has a camera point behind and above; the second seat has none.
  auto& eye = c.world.Spawn("driverCamera", &car.transform());
  eye.transform().set_localPosition({0, 2, -3});
  eye.transform().set_localEulerAngles({15, 0, 0});
  vehicle.driverCameraTransform = {engine::Ref<engine::Transform>(eye.transform()), {}};
  auto& body = c.world.Spawn("body", &car.transform());
  body.transform().set_localPosition({0, 1, 0.5f});
  body.transform().set_localEulerAngles({0, 30, 0});
  // The wreck's parts take the poses of the parts of the same name.
  vehicle.ragDoll = engine::Templates::Register("tests/VehicleWreck", [](engine::SceneObject& root) {
    engine::SceneObject::Create("body", &root.transform());
    engine::SceneObject::Create("wheel", &root.transform());
  });
}

class VehicleRoom : public testing::TeamRoom<GameTypeControllerBase> {
 protected:
  void SetUp() override {
    Start(2, GameType::shooter, VehicleMap);
    for (auto& mine : characters)
      for (PlayerScript* c : mine) c->gameObject().AddComponent<DamageProbe>();
    Run(0.2f);
  }
  TransportScript& Car(size_t client) {
    clients[client]->MakeCurrent();
    return *engine::SceneObject::FindWithTag("Transport")->GetComponent<TransportScript>();
  }
  int32_t Id(int p) { return characters[0][static_cast<size_t>(p)]->onlineId; }
  void Forge(size_t client, const std::string& name, const engine::ValueArray& args) {
    Use(client);
    Car(client).photonView()->RPC(name, PhotonTargets::All, args);
    Run(0.1f);
  }
  void ExpectSeats(const std::vector<int32_t>& seats, const char* step) {
    for (size_t i = 0; i < clients.size(); ++i) EXPECT_EQ(Car(i).driversId, seats) << step << " on client " << i;
  }
  // A key pressed for a frame and released on one client's keyboard.
  void Tap(size_t client, engine::KeyCode key) {
    Use(client);
    engine::Input::System().PressKey(key);
    Run(0.1f);
    Use(client);
    engine::Input::System().ReleaseKey(key);
    Run(0.1f);
  }
  void Hit(size_t client, int attacker, int16_t damage) {
    Use(client);
    DamageMessage dm;
    dm.damage = damage;
    dm.id_killer = Id(attacker);
    Car(client).ApplyDamage(dm);
    Run(0.1f);
  }
};

TEST_F(VehicleRoom, TwoRequestsAtOnceGetTwoSeatsAndForgedSeatMessagesAreDropped) {
  // Both ask in the same frame: the master seats them in the order the requests arrive.
  Use(1);
  Car(1).TryToDrive(Id(1));
  Use(0);
  Car(0).TryToDrive(Id(0));
  Run(0.2f);
  const std::vector<int32_t> seated = Car(0).driversId;
  ASSERT_EQ(seated.size(), 2u);
  EXPECT_TRUE((seated == std::vector<int32_t>{Id(1), Id(0)}) || (seated == std::vector<int32_t>{Id(0), Id(1)}));
  ExpectSeats(seated, "seated");
  for (size_t i = 0; i < clients.size(); ++i)
    for (PlayerScript* c : characters[i]) EXPECT_TRUE(c->isDriveTransport) << i;
  // A third request finds no seat; only the asker's client says so.
  Use(1);
  Car(1).TryToDrive(Id(1));
  Run(0.2f);
  ExpectSeats(seated, "no third seat");

  // Player 1 gets out on his own client: the seat is free everywhere and he stands by the exit.
  Use(1);
  characters[1][1]->transportToDriveScript->ExitDrive(Id(1));
  Run(0.2f);
  std::vector<int32_t> left = seated;
  for (int32_t& id : left)
    if (id == Id(1)) id = 0;
  ExpectSeats(left, "left");
  EXPECT_FALSE(characters[0][1]->isDriveTransport);

  // Seat decisions come from the master only, exits from the occupant's
  // client (the forger's own copy takes his word; the others do not).
  Forge(1, "_ExitDrive", {Value(Id(0))});
  Forge(1, "_GetInTransport", {Value(Id(1)), Value(1)});
  Forge(1, "_ChangePlace", {Value(0), Value(1), Value(Id(0))});
  Forge(1, "_TryToDrive", {Value(Id(0))});
  EXPECT_EQ(Car(0).driversId, left);
}

TEST_F(VehicleRoom, TheOwnerKeepsHealthOccupantsTakeAThirdTheDestroyerIsCredited) {
  Use(0);
  Car(0).TryToDrive(Id(0));
  Run(0.2f);
  ASSERT_EQ(Car(1).driversId[0], Id(0));
  // Player 1 hits for 10: the owner (the master) loses 10, the occupant's copy takes 3.
  Hit(1, 1, 10);
  EXPECT_EQ(Car(0).health(), 40);
  EXPECT_EQ(Car(1).health(), 50) << "only the owner keeps health";
  EXPECT_EQ(characters[1][0]->GetComponent<DamageProbe>()->hits, std::vector<int16_t>{3});
  // A hit claimed for another client's player changes nothing.
  Forge(1, "_ApplyDamage", {Value(int16_t(40)), Value(Id(0)), Value(0), Value(int16_t(0))});
  EXPECT_EQ(Car(0).health(), 40);

  auto text = std::make_shared<engine::Template>("Points", [](engine::SceneObject& root) { root.AddComponent<PointsProbe>(); });
  for (auto& c : clients) c->bcs->pointsText = text;
  PointsProbe::shown.clear();
  const Vector3 wreckAt = Car(1).transform().position();
  Hit(1, 1, 40);
  // The destroyer's client shows his points over the vehicle.
  ASSERT_EQ(PointsProbe::shown.size(), 1u);
  EXPECT_EQ(std::get<0>(PointsProbe::shown[0]), clients[1]->bcs);
  EXPECT_EQ(std::get<1>(PointsProbe::shown[0]), wreckAt + Vector3(0, 2, 0));
  EXPECT_EQ(std::get<2>(PointsProbe::shown[0]), "+" + std::to_string(Car(1).pointsForKillMe));
  for (size_t i = 0; i < clients.size(); ++i) {
    EXPECT_TRUE(Car(i).isDead) << i;
    EXPECT_EQ(Car(i).driversId, (std::vector<int32_t>{0, 0})) << "thrown out on " << i;
    EXPECT_EQ(clients[i]->bcs->bonusCounters.Get(BonusVariableType::transportKilled), i == 1 ? 1 : 0) << i;
    ASSERT_TRUE(Car(i)._ragDoll) << "a wreck on " << i;
    const engine::Transform& part = *Car(i).transform().Find("body");
    const engine::Transform& wreckPart = *Car(i)._ragDoll->transform().Find("body");
    EXPECT_EQ(wreckPart.position(), part.position()) << i;
    EXPECT_TRUE(wreckPart.rotation() == part.rotation()) << i;
    EXPECT_FALSE(part.gameObject().activeSelf()) << "the vehicle's parts go on " << i;
  }
  // Hits on the wreck do nothing.
  Hit(1, 1, 10);
  EXPECT_EQ(Car(0).health(), 0);
}

TEST_F(VehicleRoom, TheUseKeyAsksForASeatNumberKeysForAnotherOne) {
  LocalizeUtils::load("header\nno_place_to_drive;No seat\n");
  // Player 0 walks up and presses the use key: the lowest free seat.
  Place(0, {1, 0, 20});
  Tap(0, engine::KeyCode::E);
  Run(0.1f);
  ExpectSeats({Id(0), 0}, "by the use key");
  // Key 3 names a seat the car lacks, key 1 his own: no place, on his client only.
  for (auto key : {engine::KeyCode::Alpha3, engine::KeyCode::Alpha1}) {
    clients[0]->gps->MessagesStrs.clear();
    clients[1]->gps->MessagesStrs.clear();
    Tap(0, key);
    ASSERT_EQ(clients[0]->gps->MessagesStrs.size(), 1u);
    EXPECT_EQ(clients[0]->gps->MessagesStrs[0].message, "No seat");
    EXPECT_TRUE(clients[1]->gps->MessagesStrs.empty());
  }
  // Key 2 moves him to seat 1 everywhere.
  Tap(0, engine::KeyCode::Alpha2);
  ExpectSeats({0, Id(0)}, "moved by key 2");
}

TEST_F(VehicleRoom, AClientThatSeesTheVehicleLateGetsTheSeatTableFromTheOwner) {
  Use(1);
  Car(1).TryToDrive(Id(1));
  Run(0.2f);
  ASSERT_EQ(Car(0).driversId, (std::vector<int32_t>{Id(1), 0}));
  // Client 1's copy as if it had just appeared: it asks, the owner answers.
  Use(1);
  Car(1).driversId = {0, 0};
  Car(1).driversGO = {{}, {}};
  Car(1).SendMeParams();
  Run(0.2f);
  EXPECT_EQ(Car(1).driversId, (std::vector<int32_t>{Id(1), 0}));
  EXPECT_TRUE(Car(1).driversGO[0]);
  // An answer with another number of seats is dropped.
  Forge(0, "_HereAreMyParams", {Value(0), Value(0), Value(0.0f), Value(engine::IntArray{Id(0)})});
  EXPECT_EQ(Car(1).driversId, (std::vector<int32_t>{Id(1), 0}));
}

TEST_F(VehicleRoom, TheDriversOwnCameraSitsAtTheSeatsCameraPointAndComesBackWhenHeLeavesIt) {
  // Every character gets a look pivot with its main camera a little off the pivot.
  for (size_t i = 0; i < clients.size(); ++i) {
    Use(i);
    for (PlayerScript* c : characters[i]) {
      auto& pivot = engine::SceneObject::Create("CameraPivot", &c->transform());
      pivot.transform().set_localPosition({0, 1.6f, 0});
      engine::SceneObject::Create("MainCamera", &pivot.transform()).transform().set_localPosition({0, 0.1f, 0.2f});
    }
  }
  auto camera = [&](size_t client, int p) -> engine::Transform& {
    engine::Transform* t = characters[client][static_cast<size_t>(p)]->transform().Find("CameraPivot/MainCamera");
    EXPECT_NE(t, nullptr);
    return *t;
  };
  auto point = [&](size_t client) -> engine::Transform& { return *Car(client).transform().Find("driverCamera"); };
  const Vector3 eyeLocal = camera(1, 1).localPosition();
  const Vector3 copyLocal = camera(0, 1).localPosition();
  Use(1);
  Car(1).TryToDrive(Id(1));
  Run(0.2f);
  ASSERT_EQ(Car(1).driversId, (std::vector<int32_t>{Id(1), 0}));
  // His own camera takes the point's world pose, and keeps it as the car moves.
  Use(1);
  Car(1).transform().set_position({5, 0, 20});
  Run(0.1f);
  Use(1);
  EXPECT_LT(Vector3::Distance(camera(1, 1).position(), point(1).position()), 1e-4f);
  EXPECT_LT(engine::Quaternion::Angle(camera(1, 1).rotation(), point(1).rotation()), 0.1f);
  // Nobody else's camera moves: his copy on the other client, the others' own.
  EXPECT_LT(Vector3::Distance(camera(0, 1).localPosition(), copyLocal), 1e-4f);
  EXPECT_GT(Vector3::Distance(camera(0, 0).position(), point(0).position()), 1.0f);

  // A seat without a camera point, then on foot: the camera is back on his eye.
  Tap(1, engine::KeyCode::Alpha2);
  ASSERT_EQ(Car(1).driversId, (std::vector<int32_t>{0, Id(1)}));
  EXPECT_LT(Vector3::Distance(camera(1, 1).localPosition(), eyeLocal), 1e-4f);
  Tap(1, engine::KeyCode::Alpha1);
  ASSERT_EQ(Car(1).driversId, (std::vector<int32_t>{Id(1), 0}));
  Use(1);
  EXPECT_LT(Vector3::Distance(camera(1, 1).position(), point(1).position()), 1e-4f);
  characters[1][1]->transportToDriveScript->ExitDrive(Id(1));
  Run(0.2f);
  EXPECT_FALSE(characters[1][1]->isDriveTransport);
  EXPECT_LT(Vector3::Distance(camera(1, 1).localPosition(), eyeLocal), 1e-4f);
}

// A copy seated in a vehicle rests its character controller: the copy follows
// the stream, and nothing moves the resting controller.
TEST_F(VehicleRoom, ASeatedCopyFollowsTheStreamWithoutMovingItsRestingController) {
  Use(0);
  auto& controller = characters[0][1]->gameObject().AddComponent<engine::CharacterController>();
  Run(0.2f);
  Use(1);
  Car(1).TryToDrive(Id(1));
  Run(0.2f);
  ASSERT_TRUE(characters[0][1]->isDriveTransport);
  EXPECT_FALSE(controller.enabled());
  Use(1);
  Place(1, {5, 0, 20});
  Run(1.0f);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "inactive controller"));
}

TEST_F(VehicleRoom, ADestructionOnlyFromTheOwner) {
  Forge(1, "_Die", {Value(Id(1)), Value(30)});
  EXPECT_FALSE(Car(0).isDead);
  EXPECT_EQ(clients[1]->bcs->bonusCounters.Get(BonusVariableType::transportKilled), 1) << "the forger's own copy";
  EXPECT_EQ(clients[0]->bcs->bonusCounters.Get(BonusVariableType::transportKilled), 0);
}

TEST(TransportRespawnScript, ARespawnChoiceOutsideTheTableIsNever) {
  engine::testing::World world;
  engine::LogCapture log;
  auto& point = world.Spawn("point").AddComponent<TransportRespawnScript>();
  struct Case {
    int32_t choice;
    double seconds;
  };
  for (const Case& c : {Case{0, 10}, Case{6, 1800}, Case{7, 99999999}, Case{8, 99999999}, Case{-1, 99999999}}) {
    point.respawnTime = c.choice;
    EXPECT_EQ(point.RespawnSeconds(), static_cast<float>(c.seconds)) << c.choice;
  }
  EXPECT_TRUE(log.Contains("respawn choice 8"));
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// The master's respawn check over a map with one spawn point, no vehicle
// template (so each creation order only says so in the log).
class RespawnCheck : public testing::TeamRoom<GameTypeControllerBase> {
 protected:
  static void PointMap(ModeClient& c) {
    c.world.Spawn("holder").AddComponent<WorldHolderScript>();
    auto& point = c.world.Spawn("vehicle spawn").AddComponent<TransportRespawnScript>();
    point.respawnTime = 0;  // 10 s
    auto& car = c.world.Spawn("car");
    car.set_tag("Transport");
    car.AddComponent<PhotonView>().set_viewID(kVehicleView);
    car.AddComponent<TransportScript>().transportId_ = 0;
  }
  void SetUp() override {
    InstallVehicles();
    Start(1, GameType::shooter, PointMap);
    Use(0);
    ASSERT_TRUE(Vexel::WHS);
    ASSERT_EQ(Vexel::WHS->transportRespawnS.size(), 1u);
  }
  void TearDown() override {
    BattleTransports::current = nullptr;
    TeamRoom::TearDown();
  }
  // Ticks every frame for `seconds`; how many creation orders they led to.
  int Orders() const {
    int n = 0;
    for (const engine::LogEntry& e : log.entries()) n += e.message.find("No vehicle template") != std::string::npos ? 1 : 0;
    return n;
  }
  int Ticks(float seconds) {
    const int before = Orders();
    for (int f = 0; f < static_cast<int>(seconds / 0.1f); ++f) {
      Run(0.1f);
      Use(0);
      modes[0]->TransportRespawnTick();
    }
    return Orders() - before;
  }
};

TEST_F(RespawnCheck, AServedPointIsNeverAskedForAGoneOneAfterItsDelaySinceTheDeath) {
  EXPECT_EQ(Ticks(15), 0) << "the point's vehicle exists";
  // The vehicle dies and goes: the delay runs from the death, not from the start.
  Use(0);
  clients[0]->bcs->NO->TransportDead(0);
  engine::Object::Destroy(engine::SceneObject::FindWithTag("Transport"));
  EXPECT_EQ(Ticks(9), 0) << "within ten seconds of the death";
  EXPECT_EQ(Ticks(3), 1) << "once ten seconds have passed (ticks come every 2 s)";
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// Two clients, a map with one vehicle spawn point (10 s) and a vehicle
// template every client may be sent; the master's check makes the vehicle.
class SpawnedVehicles : public testing::TeamRoom<GameTypeControllerBase> {
 protected:
  static constexpr const char* kTemplate = "SpawnTestCar";
  static void SpawnMap(ModeClient& c) {
    DizuvoNetwork::S().networkedTemplates.insert(kTemplate);
    engine::Templates::Register(kTemplate, [](engine::SceneObject& root) {
      root.set_tag("Transport");
      auto& view = root.AddComponent<PhotonView>();
      auto& vehicle = root.AddComponent<TransportScript>();
      vehicle.initMaxHealth = 10;
      view.ObservedComponents.emplace_back(&vehicle);
      engine::SceneObject::Create("body", &root.transform());
    });
    c.world.Spawn("holder").AddComponent<WorldHolderScript>();
    auto& point = c.world.Spawn("vehicle spawn");
    point.transform().set_position({0, 1, 30});
    point.AddComponent<TransportRespawnScript>().respawnTime = 0;
    auto& assets = c.world.Spawn("Assets3").AddComponent<AssetsScript3>();
    AssetsScript3::TransportDesc car;
    car.Name = "Car";
    car.go = GORef(kTemplate, "spawn-test-car");
    assets.transportPrefabs = {car};
  }
  void SetUp() override {
    InstallVehicles();
    Start(2, GameType::shooter, SpawnMap);
  }
  void TearDown() override {
    BattleTransports::current = nullptr;
    TeamRoom::TearDown();
  }
  void Ticks(float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / 0.1f); ++f) {
      Run(0.1f);
      Use(0);
      modes[0]->TransportRespawnTick();
    }
  }
  std::vector<TransportScript*> Vehicles(size_t client) {
    Use(client);
    std::vector<TransportScript*> out;
    for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Transport"))
      if (auto* v = o->GetComponent<TransportScript>(); v != nullptr && !v->isDead) out.push_back(v);
    return out;
  }
};

TEST_F(SpawnedVehicles, TheMasterMakesTheNumberedVehicleAndAnotherOnlyAfterTheDelaySinceItsLoss) {
  Ticks(12);
  for (size_t i = 0; i < clients.size(); ++i) {
    ASSERT_EQ(Vehicles(i).size(), 1u) << "one vehicle on client " << i;
    EXPECT_EQ(Vehicles(i)[0]->transportId(), 0) << "numbered by its point, on client " << i;
    EXPECT_EQ(Vehicles(i)[0]->transform().position(), Vector3(0, 1, 30));
  }
  Ticks(12);
  EXPECT_EQ(Vehicles(0).size(), 1u) << "never a second one while it exists";

  // Destroyed by player 1: the owner removes it 2 s later; 10 s after the loss a new one comes.
  Use(1);
  DamageMessage dm;
  dm.damage = 10;
  dm.id_killer = characters[1][1]->onlineId;
  Vehicles(1)[0]->ApplyDamage(dm);
  Ticks(3);
  EXPECT_TRUE(Vehicles(0).empty());
  EXPECT_TRUE(Vehicles(1).empty());
  Ticks(5);
  EXPECT_TRUE(Vehicles(0).empty()) << "within the delay since the loss";
  Ticks(4);
  for (size_t i = 0; i < clients.size(); ++i) {
    ASSERT_EQ(Vehicles(i).size(), 1u) << i;
    EXPECT_EQ(Vehicles(i)[0]->transportId(), 0) << i;
  }
}

}  // namespace
}  // namespace vexel
