#include "game/world/MapSceneRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace vexel {
namespace {

// Scene "ab": a spawn point at (1, 2.5, -3) turned 90 degrees, and loot point
// 7 at the origin; written out by hand from the layout.
const std::vector<uint8_t> kFixture = {
    'V', 'X', 'M', 'S', 0x01,                        // magic, version 1
    0x02, 'a', 'b',                                  // the scene name
    0x02, 0x00,                                      // two objects
    0x00, 0x00, 0x00,                                // "Respawn", id 0
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0x40,  // x 1, y 2.5
    0x00, 0x00, 0x40, 0xC0, 0x00, 0x00, 0x00, 0x00,  // z -3, pitch 0
    0x00, 0x00, 0xB4, 0x42, 0x00, 0x00, 0x00, 0x00,  // yaw 90, roll 0
    0x09, 0x07, 0x00,                                // "Loot", scene view 7
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

MapSceneRecord FixtureRecord() {
  MapSceneRecord r;
  r.sceneName = "ab";
  r.objects = {{MapSceneKind::respawn, 0, {1, 2.5f, -3}, {0, 90, 0}}, {MapSceneKind::loot, 7, {}, {}}};
  return r;
}

TEST(MapSceneRecord, ReadsAndWritesTheHandMadeFixture) {
  std::string error;
  auto record = MapSceneRecord::Decode(kFixture, error);
  ASSERT_TRUE(record) << error;
  EXPECT_EQ(*record, FixtureRecord());
  EXPECT_FLOAT_EQ(record->objects[0].position.y, 2.5f);
  EXPECT_FLOAT_EQ(record->objects[0].euler.y, 90.0f);
  EXPECT_EQ(FixtureRecord().Encode(), kFixture);
  EXPECT_EQ(MapSceneRecord::Tag(MapSceneKind::respawnBlue), "RespawnBlue");
  EXPECT_EQ(MapSceneRecord::Tag(MapSceneKind::waypoint), "");
}

// Scene "c": the supply car on scene view 50 at (32, 4, 32); written out by hand.
TEST(MapSceneRecord, ReadsASupplyCar) {
  const std::vector<uint8_t> bytes = {
      'V', 'X', 'M', 'S', 0x01, 0x01, 'c', 0x01, 0x00,  // magic, version, name "c", one object
      0x12, 0x32, 0x00,                                  // the supply car, scene view 50
      0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x80, 0x40,    // x 32, y 4
      0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00, 0x00,    // z 32, pitch 0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // yaw 0, roll 0
  };
  std::string error;
  auto record = MapSceneRecord::Decode(bytes, error);
  ASSERT_TRUE(record) << error;
  ASSERT_EQ(record->objects.size(), 1u);
  EXPECT_EQ(record->objects[0], (MapSceneObject{MapSceneKind::ammoCar, 50, {32, 4, 32}, {0, 0, 0}}));
  EXPECT_EQ(MapSceneRecord::Tag(MapSceneKind::ammoCar), "AmmoCar");
  EXPECT_EQ(record->Encode(), bytes);
}

// Scene "r": a range target on scene view 3 at (8, 3, 16) turned 180 degrees; written out by hand.
TEST(MapSceneRecord, ReadsARangeTarget) {
  const std::vector<uint8_t> bytes = {
      'V', 'X', 'M', 'S', 0x01, 0x01, 'r', 0x01, 0x00,  // magic, version, name "r", one object
      0x14, 0x03, 0x00,                                  // a target, scene view 3
      0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x40, 0x40,    // x 8, y 3
      0x00, 0x00, 0x80, 0x41, 0x00, 0x00, 0x00, 0x00,    // z 16, pitch 0
      0x00, 0x00, 0x34, 0x43, 0x00, 0x00, 0x00, 0x00,    // yaw 180, roll 0
  };
  std::string error;
  auto record = MapSceneRecord::Decode(bytes, error);
  ASSERT_TRUE(record) << error;
  ASSERT_EQ(record->objects.size(), 1u);
  EXPECT_EQ(record->objects[0], (MapSceneObject{MapSceneKind::target, 3, {8, 3, 16}, {0, 180, 0}}));
  EXPECT_EQ(record->Encode(), bytes);
}

// Scene "v": one vehicle spawn point at (8, 4, -16) turned 180 degrees, with
// respawn delay choice 2; written out by hand from the layout.
TEST(MapSceneRecord, ReadsAVehicleSpawnPoint) {
  const std::vector<uint8_t> bytes = {
      'V', 'X', 'M', 'S', 0x01, 0x01, 'v', 0x01, 0x00,  // magic, version, name "v", one object
      0x0D, 0x02, 0x00,                                  // a vehicle spawn point, choice 2
      0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x80, 0x40,    // x 8, y 4
      0x00, 0x00, 0x80, 0xC1, 0x00, 0x00, 0x00, 0x00,    // z -16, pitch 0
      0x00, 0x00, 0x34, 0x43, 0x00, 0x00, 0x00, 0x00,    // yaw 180, roll 0
  };
  std::string error;
  auto record = MapSceneRecord::Decode(bytes, error);
  ASSERT_TRUE(record) << error;
  ASSERT_EQ(record->objects.size(), 1u);
  EXPECT_EQ(record->objects[0], (MapSceneObject{MapSceneKind::vehicleSpawn, 2, {8, 4, -16}, {0, 180, 0}}));
  EXPECT_EQ(record->Encode(), bytes);
}

// Scene "z": an exit trigger two cells a side at (60, 4, 60), a zone of radius
// 45 at (32, 4, 32) and one zone centre at (20, 4, 40); written out by hand.
TEST(MapSceneRecord, ReadsTheExitAndTheZone) {
  const std::vector<uint8_t> bytes = {
      'V', 'X', 'M', 'S', 0x01, 0x01, 'z', 0x03, 0x00,  // magic, version, name "z", three objects
      0x0E, 0x02, 0x00,                                  // the exit, two cells a side
      0x00, 0x00, 0x70, 0x42, 0x00, 0x00, 0x80, 0x40,    // x 60, y 4
      0x00, 0x00, 0x70, 0x42, 0x00, 0x00, 0x00, 0x00,    // z 60, pitch 0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // yaw 0, roll 0
      0x0F, 0x2D, 0x00,                                  // the zone, radius 45
      0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x80, 0x40,    // x 32, y 4
      0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00, 0x00,    // z 32, pitch 0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // yaw 0, roll 0
      0x10, 0x00, 0x00,                                  // a zone centre
      0x00, 0x00, 0xA0, 0x41, 0x00, 0x00, 0x80, 0x40,    // x 20, y 4
      0x00, 0x00, 0x20, 0x42, 0x00, 0x00, 0x00, 0x00,    // z 40, pitch 0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // yaw 0, roll 0
  };
  std::string error;
  auto record = MapSceneRecord::Decode(bytes, error);
  ASSERT_TRUE(record) << error;
  EXPECT_EQ(record->objects, (std::vector<MapSceneObject>{{MapSceneKind::exitTrigger, 2, {60, 4, 60}, {}},
                                                          {MapSceneKind::zone, 45, {32, 4, 32}, {}},
                                                          {MapSceneKind::zoneCentre, 0, {20, 4, 40}, {}}}));
  EXPECT_EQ(record->Encode(), bytes);
}

// Scene "m": the switch of mission 2 turning on the exit after it, both at
// (24, 3, 44); written out by hand.
TEST(MapSceneRecord, ReadsAMissionActivatorAndWhatItTurnsOn) {
  const std::vector<uint8_t> bytes = {
      'V', 'X', 'M', 'S', 0x01, 0x01, 'm', 0x02, 0x00,  // magic, version, name "m", two objects
      0x13, 0x02, 0x01,                                  // the activator of mission 2, one record after it
      0x00, 0x00, 0xC0, 0x41, 0x00, 0x00, 0x40, 0x40,    // x 24, y 3
      0x00, 0x00, 0x30, 0x42, 0x00, 0x00, 0x00, 0x00,    // z 44, pitch 0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // yaw 0, roll 0
      0x0E, 0x03, 0x00,                                  // the exit, three cells a side
      0x00, 0x00, 0xC0, 0x41, 0x00, 0x00, 0x40, 0x40,    // x 24, y 3
      0x00, 0x00, 0x30, 0x42, 0x00, 0x00, 0x00, 0x00,    // z 44, pitch 0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // yaw 0, roll 0
  };
  std::string error;
  auto record = MapSceneRecord::Decode(bytes, error);
  ASSERT_TRUE(record) << error;
  EXPECT_EQ(record->objects,
            (std::vector<MapSceneObject>{{MapSceneKind::missionActivator, MapSceneRecord::ActivatorId(2, 1), {24, 3, 44}, {}},
                                         {MapSceneKind::exitTrigger, 3, {24, 3, 44}, {}}}));
  EXPECT_EQ(record->Encode(), bytes);
}

void PutFloat(std::vector<uint8_t>& b, size_t at, float f) { std::memcpy(b.data() + at, &f, 4); }

// Every damaged or hostile record is refused whole, with the reason.
TEST(MapSceneRecord, RefusesDamagedRecords) {
  static constexpr size_t kFirst = 10, kSecond = kFirst + MapSceneRecord::kObjectBytes;
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* reason;
  } cases[] = {
      {"other magic", [](auto& b) { b[0] = 'W'; }, "not a map scene record"},
      {"too short for a header", [](auto& b) { b.resize(5); }, "not a map scene record"},
      {"a later version", [](auto& b) { b[4] = 2; }, "version 2"},
      {"name past the end", [](auto& b) { b.resize(8); b[5] = 40; }, "cut short"},
      {"empty name", [](auto& b) { b.erase(b.begin() + 6, b.begin() + 8); b[5] = 0; }, "bad scene name"},
      {"a path for a name", [](auto& b) { b[7] = '/'; }, "bad scene name"},
      {"a byte too many", [](auto& b) { b.push_back(0); }, "holds 55 bytes for 2 objects"},
      {"an object short", [](auto& b) { b.resize(b.size() - 1); }, "holds 53 bytes"},
      {"more objects than allowed", [](auto& b) { b[8] = 0x01; b[9] = 0x08; }, "2049 objects"},
      {"unknown kind", [](auto& b) { b[kFirst] = 22; }, "object 0: unknown kind 22"},
      {"a target without a view", [](auto& b) { b[kFirst] = 20; }, "object 0: a target needs its own scene view"},
      {"a target on a loot point's view", [](auto& b) { b[kFirst] = 20; b[kFirst + 1] = 7; }, "object 1: a loot point"},
      {"an activator of no mission", [](auto& b) { b[kFirst] = 19; }, "object 0: a mission activator's mission is 1-255"},
      {"an activator past the last record",
       [](auto& b) { b[kSecond] = 19; b[kSecond + 1] = 1; b[kSecond + 2] = 1; }, "turns on records past the last"},
      {"an activator turning on a loot point",
       [](auto& b) { b[kFirst] = 19; b[kFirst + 1] = 1; b[kFirst + 2] = 1; }, "object 1: a mission activator cannot"},
      {"a car without a view", [](auto& b) { b[kFirst] = 18; }, "object 0: a supply car needs its own scene view"},
      {"a car on a loot point's view", [](auto& b) { b[kFirst] = 18; b[kFirst + 1] = 7; }, "object 1: a loot point"},
      {"two cars",
       [](auto& b) { b[kFirst] = 18; b[kFirst + 1] = 3; b[kSecond] = 18; }, "object 1: a second supply car"},
      {"an exit without a side", [](auto& b) { b[kFirst] = 14; }, "object 0: an exit trigger's side is 1-16"},
      {"an exit too large", [](auto& b) { b[kFirst] = 14; b[kFirst + 1] = 17; }, "an exit trigger's side"},
      {"a zone without a radius", [](auto& b) { b[kFirst] = 15; }, "object 0: a zone's radius is 1-4095"},
      {"a zone past the map", [](auto& b) { b[kFirst] = 15; b[kFirst + 2] = 0x10; }, "a zone's radius"},
      {"two zones", [](auto& b) { b[kFirst] = 15; b[kFirst + 1] = 1; b[kSecond] = 15; }, "object 1: a second zone"},
      {"not a number",
       [](auto& b) { PutFloat(b, kFirst + 3, std::numeric_limits<float>::quiet_NaN()); }, "not a number"},
      {"an infinite angle",
       [](auto& b) { PutFloat(b, kFirst + 19, std::numeric_limits<float>::infinity()); }, "not a number"},
      {"far outside the map", [](auto& b) { PutFloat(b, kFirst + 7, 5000.0f); }, "within 4096"},
      {"loot without a view", [](auto& b) { b[kSecond + 1] = 0; }, "object 1: a loot point"},
      {"loot view of a player", [](auto& b) { b[kSecond + 1] = 0xE8; b[kSecond + 2] = 0x03; }, "1-999"},
      {"two loot points on one view",
       [](auto& b) { b[kFirst] = 9; b[kFirst + 1] = 7; }, "object 1: a loot point needs its own"},
      {"two camera places",
       [](auto& b) { b[kFirst] = 10; b[kSecond] = 10; }, "object 1: a second battle camera"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = kFixture;
    c.spoil(bytes);
    std::string error;
    EXPECT_FALSE(MapSceneRecord::Decode(bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace vexel
