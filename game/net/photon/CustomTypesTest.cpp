/*
 * Pins the wire format of the custom types byte by byte, then checks that reading gives back what
 * was written. Encode and Decode pass a value through the library's writer and reader with the
 * global type registry, so the types have to be registered before either helper runs. The player
 * test also depends on the client's actor table, because a player's bytes hold nothing but the
 * number.
 */
#include "game/net/photon/CustomTypes.h"

#include <gtest/gtest.h>

#include "game/net/NetTesting.h"
#include "sdk/realtime/wire/ValueCodec.h"

namespace vexel {
namespace {

using Bytes = std::vector<uint8_t>;
using engine::Value;
using sdk::realtime::StreamBuffer;
using sdk::realtime::TypeRegistry;

Bytes Encode(const Value& v) {
  StreamBuffer out;
  sdk::realtime::ValueWriter writer(TypeRegistry::Global());
  EXPECT_TRUE(writer.Write(out, v)) << writer.error();
  return std::move(out.bytes().vector());
}

// An empty optional means that the reader refused the bytes; a value that decodes to null still
// comes back as a filled optional.
std::optional<Value> Decode(const Bytes& bytes) {
  StreamBuffer in(bytes);
  return sdk::realtime::ValueReader(TypeRegistry::Global()).Read(in);
}

class PhotonCustomTypes : public ::testing::Test {
 protected:
  void SetUp() override { CustomTypes::Register(); }
};

// Framing of the room library: tag 0x0C, code, 16-bit length, payload.
TEST_F(PhotonCustomTypes, BigEndianFloatsRotationWFirst) {
  // As floats, 1 is 0x3F800000, 2 is 0x40000000 and 3 is 0x40400000, high byte first.
  EXPECT_EQ(Encode(Value(engine::Vector3(1, 2, 3))),
            (Bytes{0x0C, 'V', 0, 12, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0, 0}));
  EXPECT_EQ(Encode(Value(engine::Vector2(1, -2))), (Bytes{0x0C, 'W', 0, 8, 0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0}));
  // The identity has w = 1 and the rest 0, so a change of component order would move 3F 80 away
  // from the front.
  EXPECT_EQ(Encode(Value(engine::Quaternion::identity)),
            (Bytes{0x0C, 'Q', 0, 16, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const Value values[] = {Value(engine::Vector3(-1.5f, 0, 1e6f)), Value(engine::Vector2(0.25f, 7)),
                          Value(engine::Quaternion{0.5f, -0.5f, 0.5f, 0.5f})};
  for (const Value& v : values) EXPECT_EQ(Decode(Encode(v)), v) << v.ToString();
}

TEST_F(PhotonCustomTypes, PlayerIsItsActorNumberLookedUpOnRead) {
  testing::Client client;
  auto two = std::make_shared<PhotonPlayer>(false, 2, "two");
  client.peer().mActors[2] = two;
  const Bytes bytes = Encode(ToValue(two));
  EXPECT_EQ(bytes, (Bytes{0x0C, 'P', 0, 4, 0, 0, 0, 2}));
  EXPECT_EQ(PlayerOf(*Decode(bytes)), two);
  // The same bytes are read a second time: an unknown actor number is a null value, not a failed
  // read.
  client.peer().mActors.erase(2);  // left the room
  const std::optional<Value> gone = Decode(bytes);
  ASSERT_TRUE(gone);
  EXPECT_TRUE(gone->IsNull());
}

TEST_F(PhotonCustomTypes, PayloadOfAnotherSizeIsRefused) {
  // Here the length field agrees with the bytes that follow, so it is the type's own size that
  // causes the refusal.
  EXPECT_FALSE(Decode(Bytes{0x0C, 'V', 0, 8, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0}));
  EXPECT_FALSE(Decode(Bytes{0x0C, 'Q', 0, 12, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(Decode(Bytes{0x0C, 'P', 0, 5, 0, 0, 0, 2, 0}));
  EXPECT_FALSE(Decode(Bytes{0x0C, 'W', 0, 8, 0x3F}));  // truncated
}

}  // namespace
}  // namespace vexel
