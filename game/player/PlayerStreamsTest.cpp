// The character's state and rejoin records, value by value as another client
// sends them, and the reader's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/value/Value.h"
#include "game/net/PhotonStream.h"
#include "game/player/PlayerStreams.h"

namespace vexel {
namespace {

using engine::Value;
using engine::ValueArray;
using engine::Vector3;

// The ties show the rounding: 10.5 goes down to 10 and 11.5 up to 12, both to the even neighbour.
// 40000 does not fit an int16, so its low 16 bits read as 40000 - 65536 = -25536.
TEST(CharacterStateStream, AnglesAreRoundedHalfToEvenAndKeptToTheirLowBits) {
  struct Case {
    float in;
    int yaw;
  } yaws[] = {{10.5f, 10}, {11.5f, 12}, {-0.5f, 0}, {-2.5f, -2}, {40000.0f, -25536}, {359.4f, 359},
              {std::numeric_limits<float>::infinity(), 0}, {std::nanf(""), 0}};
  for (const Case& c : yaws) EXPECT_EQ(EncodeYaw(c.in), c.yaw) << c.in;
  // The offset of 90 is added before rounding: -89.6 becomes 0.4 and then 0, while 2.5 becomes
  // 92.5 and goes to the even 92.
  struct Pitch {
    float in;
    int sent;
  } pitches[] = {{-89.6f, 0}, {90.0f, 180}, {0.0f, 90}, {-90.0f, 0}, {2.5f, 92}, {-std::numeric_limits<float>::infinity(), 0}};
  for (const Pitch& p : pitches) EXPECT_EQ(EncodePitch(p.in), p.sent) << p.in;
}

// The record as the Part lists it: flags, position, move direction, yaw,
// pitch, health, setup code, then the optional keep-alive time.
ValueArray Record() {
  // The same values the writing test puts into its state, so one record serves both directions.
  // The yaw is 40000 after encoding, and the pitch byte 0 stands for -90 degrees.
  return {Value(uint8_t{3}), Value(Vector3{1, 2, 3}), Value(Vector3{0, 0, 4}), Value(int16_t{-25536}),
          Value(uint8_t{0}),  Value(int16_t{87}),       Value(std::string("-"))};
}

TEST(CharacterStateStream, WritesTheValuesInOrderWithTheirOwnKinds) {
  CharacterState s;
  s.flags = 3;
  s.position = {1, 2, 3};
  s.moveDir = {0, 0, 4};
  s.yaw = EncodeYaw(40000.0f);
  s.pitch = EncodePitch(-89.6f);
  s.health = 87;
  PhotonStream out(true, {});
  WriteCharacterState(out, s);
  // Compares whole Values, so a field sent with the right number but another kind would fail here
  // too.
  EXPECT_EQ(out.ToArray(), Record());
  s.keepAlive = 12.5f;
  PhotonStream alive(true, {});
  WriteCharacterState(alive, s);
  // Seven fixed values plus the keep-alive, which therefore sits last at index 7.
  ASSERT_EQ(alive.Count(), 8);
  EXPECT_EQ(alive.ToArray()[7], Value(12.5f));

  PhotonStream in(false, Record());
  const auto read = ReadCharacterState(in);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->yaw, -25536);
  // Taking the offset off again gives degrees. The -89.6 that went in comes back as -90, since
  // only whole degrees are sent.
  EXPECT_EQ(read->pitch - 90, -90);
  EXPECT_EQ(read->health, 87);
}

// Each bad record differs from a good one in a single respect, so a refusal points at one check of
// the reader.
TEST(CharacterStateStream, AWrongKindANonFiniteValueOrALongSetupDropsTheRecord) {
  const ValueArray full = Record();
  // Starts from a fresh record each time, so one case cannot leak into the next.
  auto with = [](size_t i, Value v) {
    ValueArray r = Record();
    r[i] = std::move(v);
    return r;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The 65 letters hold no semicolon and count as one field, so only the length check can refuse
  // them. The two nine-field texts are short enough and fail on the count, with the last field
  // open (8 + 1) and closed (9 + 0). The short record ends before health and setup.
  const ValueArray bad[] = {
      with(0, Value(int32_t{1})),                     // flags as an int
      with(1, Value(Vector3{inf, 0, 0})),             // position not finite
      with(2, Value(Vector3{0, std::nanf(""), 0})),   // velocity not finite
      with(3, Value(int32_t{10})),                    // yaw widened
      with(5, Value(int32_t{100})),                   // health widened
      with(6, Value(std::string(65, 'a'))),           // setup over 64
      with(6, Value(std::string("1;2;3;4;5;6;7;8;9"))),  // nine fields
      with(6, Value(std::string("1;2;3;4;5;6;7;8;9;"))),
      ValueArray(full.begin(), full.begin() + 5),  // short
  };
  for (const ValueArray& r : bad) {
    PhotonStream in(false, r);
    EXPECT_FALSE(ReadCharacterState(in));
  }
  // A weapon's code: eight fields, each closed by ";".
  for (const char* setup : {"e;4;0;0;0;0;0;0;", "e;4;0;0;0;0;0;0", "c;5;-1"}) {
    PhotonStream in(false, with(6, Value(std::string(setup))));
    const auto read = ReadCharacterState(in);
    ASSERT_TRUE(read) << setup;
    EXPECT_EQ(read->setup, setup);
  }
  // The optional eighth value may be absent, but once present it has to be a float.
  ValueArray tail = Record();
  tail.push_back(Value(std::string("x")));  // a keep-alive of another kind
  PhotonStream in(false, tail);
  EXPECT_FALSE(ReadCharacterState(in));
}

TEST(CharacterStateStream, ACopysReceivedSpeedIsLimitedByWhetherItMoved) {
  struct Case {
    Vector3 received, previous;
    float expected;
  } cases[] = {
      {{0, 0, 12}, {0, 0, 0}, 2.95f},      // stood still: half of 5.9
      {{0, 0, 12}, {0.05f, 5, 0.05f}, 2.95f},  // falling straight down is standing
      {{0, 0, 12}, {0, 0, 3}, 8.0f},       // moving: the sprint speed
      {{0, 0, 2}, {0, 0, 0}, 2.0f},        // within the limit: kept
  };
  for (const Case& c : cases) {
    const Vector3 v = LimitCopySpeed(c.received, c.previous, 5.9f, 8.0f, 0.0f);
    EXPECT_NEAR(v.magnitude(), c.expected, 1e-4f);
    // The received vectors point along z, so z alone must carry the full limited length.
    EXPECT_NEAR(v.z, c.expected, 1e-4f) << "direction kept";
  }
}

// Slot 0 is a weapon, slot 1 empty and slot 3 an item, which takes the writer and reader through
// each form a slot can have.
TEST(RejoinStream, RoundTripsTenEntriesAndAnEmptySlotComesBackEmpty) {
  RejoinState state;
  state.slots[0] = {{InventarType::weapons, 12}, "c;5;-1", 40, 7, 0};
  state.slots[1] = {FastInventar::NONE, "", 0, 0, 0};
  state.slots[3] = {{InventarType::items, 2}, "", 0, 0, 3};
  state.slots[8] = {{InventarType::weapons, 9}, "x", 1, 1, 0};  // beyond the wire's seven
  state.chosen = 0;
  state.weaponExp = FormatWeaponExp({{12, 30}, {5, 2}});
  PhotonStream out(true, {});
  WriteRejoin(out, state);
  // Slot 0 by hand: Byte type, Int16 number, String setup, Int32 bullets, Int32 clips.
  const ValueArray& v = out.ToArray();
  EXPECT_EQ(v[0], Value(uint8_t{4}));
  EXPECT_EQ(v[1], Value(int16_t{12}));
  EXPECT_EQ(v[2], Value(std::string("c;5;-1")));
  EXPECT_EQ(v[3], Value(int32_t{40}));
  EXPECT_EQ(v[4], Value(int32_t{7}));
  // Slot 0 took five values as a weapon, so index 5 is the type of slot 1.
  EXPECT_EQ(v[5], Value(uint8_t{255})) << "an empty slot's -1 as a byte";

  PhotonStream in(false, v);
  const auto back = ReadRejoin(in);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->slots.size(), 10u);
  EXPECT_EQ(back->slots[0].item.Num, 12);
  EXPECT_EQ(back->slots[0].setup, "c;5;-1");
  EXPECT_EQ(back->slots[0].bullets, 40);
  EXPECT_EQ(back->slots[1].item.Type, InventarType::none);
  EXPECT_EQ(back->slots[3].count, 3);
  EXPECT_EQ(back->slots[8].item.Type, InventarType::none) << "slots 7..9 are not sent";
  // The text was written in ascending id order, and comparing maps makes the order irrelevant
  // here.
  EXPECT_EQ(ParseWeaponExp(back->weaponExp), (std::map<int, int>{{5, 2}, {12, 30}}));

  ValueArray negative = v;
  // Index 3 holds the bullets of slot 0. The kind stays right, so only the check on the sign can
  // refuse it.
  negative[3] = Value(int32_t{-1});
  PhotonStream bad(false, negative);
  EXPECT_FALSE(ReadRejoin(bad)) << "negative rounds";
}

// After 3;10 the x is skipped alone, and 4;5 is read as the next pair.
TEST(RejoinStream, WeaponExperienceSkipsFieldsThatAreNoId) {
  EXPECT_EQ(ParseWeaponExp("3;10;x;4;5;"), (std::map<int, int>{{3, 10}, {4, 5}}));
  EXPECT_EQ(ParseWeaponExp(""), (std::map<int, int>{}));
  EXPECT_EQ(ParseWeaponExp("3;10;"), (std::map<int, int>{{3, 10}})) << "the trailing empty field is never read";
}

}  // namespace
}  // namespace vexel
