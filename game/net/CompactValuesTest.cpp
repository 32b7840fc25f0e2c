/*
 * These tests pin down the stored numbers and the exact wire bytes of the compact value types.
 * Conversion and indexing are checked on the structs directly, while the framing tests go through
 * Encode and Decode, which use the global type registry of the room library. The types must
 * therefore be registered before a value is written or read, and the fixture does that ahead of
 * each test.
 */
#include "game/net/CompactValues.h"

#include <gtest/gtest.h>

#include "engine/value/Value.h"
#include "sdk/realtime/wire/ValueCodec.h"

namespace vexel {
namespace {

using Bytes = std::vector<uint8_t>;
using sdk::realtime::StreamBuffer;
using sdk::realtime::TypeRegistry;

// A failed write is reported with the writer's error but does not stop the test; the bytes written
// so far are still returned.
Bytes Encode(const engine::Value& v) {
  StreamBuffer out;
  sdk::realtime::ValueWriter writer(TypeRegistry::Global());
  EXPECT_TRUE(writer.Write(out, v)) << writer.error();
  return std::move(out.bytes().vector());
}

std::optional<engine::Value> Decode(const Bytes& bytes) {
  StreamBuffer in(bytes);
  return sdk::realtime::ValueReader(TypeRegistry::Global()).Read(in);
}

class CompactValues : public ::testing::Test {
 protected:
  // Runs before each test, so registration is repeated within one process and relies on Register
  // tolerating that.
  void SetUp() override { Vector3i::Register(); }
};

TEST_F(CompactValues, Vector3iStoresSixteenthsAndWraps) {
  struct Case {
    float in;
    uint16_t stored;
    float back;
  } cases[] = {{1.03f, 16, 1.0f},         {12.5f, 200, 12.5f},     {100.55f, 1608, 100.5f},
               {4095.99f, 65535, 4095.9375f}, {-0.01f, 65535, 4095.9375f}, {4096.0f, 0, 0.0f}};
  // For 100.55 the product 1608.8 floors to 1608, and 1608 / 16 gives 100.5. For -0.01 the product
  // -0.16 floors to -1, whose low 16 bits are 65535.
  for (const Case& c : cases) {
    const Vector3i v(engine::Vector3(c.in, 0, 0));
    EXPECT_EQ(v.x, c.stored) << c.in;
    EXPECT_FLOAT_EQ(engine::Vector3(v).x, c.back) << c.in;
  }
  // Beyond the 32-bit range or not a number: the low bits of INT32_MIN.
  EXPECT_EQ(Vector3i(engine::Vector3(1e20f, NAN, 0)).x, 0);
}

TEST_F(CompactValues, Vector3sStoresHundredthsInSinglePrecision) {
  // 2.57f × 100 rounds to 257 in single precision (256.99… in double).
  struct Case {
    float in;
    int16_t stored;
  } cases[] = {{2.57f, 257}, {-0.001f, -1}, {327.67f, 32767}, {327.68f, -32768}, {400.0f, -25536}};
  // 400.0 gives 40000, which does not fit 16 signed bits and wraps to 40000 - 65536 = -25536.
  for (const Case& c : cases) EXPECT_EQ(Vector3s(engine::Vector3(c.in, 0, 0)).x, c.stored) << c.in;
  EXPECT_FLOAT_EQ(engine::Vector3(Vector3s(-1, -25536, 0)).x, -0.01f);
  EXPECT_FLOAT_EQ(engine::Vector3(Vector3s(-1, -25536, 0)).y, -255.36f);
}

TEST_F(CompactValues, Vector5bIndexer) {
  Vector5b v;
  for (int i = 0; i < 5; ++i) v.Set(i, int8_t(i + 1));
  v.Set(5, 99);
  v.Set(-1, 99);
  EXPECT_EQ(v, (Vector5b{1, 2, 3, 4, 5}));
  EXPECT_EQ(v[3], 4);
  EXPECT_EQ(v[5], 0);
  EXPECT_EQ(v[-1], 0);
}

// Room library framing: custom tag 0x0C, code, 16-bit length, payload.
TEST_F(CompactValues, PayloadsLowBytesFirstThenHighBytes) {
  EXPECT_EQ(Encode(engine::Value::Custom(Vector3i(0x0102, 0x0304, 0x0506))),
            (Bytes{0x0C, 'i', 0, 6, 0x02, 0x04, 0x06, 0x01, 0x03, 0x05}));
  EXPECT_EQ(Encode(engine::Value::Custom(Vector3s(-2, 0, 1))),
            (Bytes{0x0C, 'b', 0, 6, 0xFE, 0x00, 0x01, 0xFF, 0x00, 0x00}));
  EXPECT_EQ(Encode(engine::Value::Custom(Vector5b{1, 2, 3, -1, -2})),
            (Bytes{0x0C, 's', 0, 5, 1, 2, 3, 0xFF, 0xFE}));
  EXPECT_EQ(Encode(engine::Value::Custom(SByte{-3})), (Bytes{0x0C, 'c', 0, 1, 0xFD}));
}

TEST_F(CompactValues, RoundTripsEveryField) {
  const engine::Value values[] = {engine::Value::Custom(Vector3i(65535, 0, 4660)),
                                  engine::Value::Custom(Vector3s(-32768, 32767, -2)),
                                  engine::Value::Custom(Vector5b{-128, 127, 0, -1, 1}),
                                  engine::Value::Custom(SByte{-128})};
  for (const engine::Value& v : values) {
    const std::optional<engine::Value> back = Decode(Encode(v));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v) << v.ToString();
  }
  const std::optional<engine::Value> s = Decode(Encode(engine::Value::Custom(Vector3s(-2, 0, 0))));
  EXPECT_EQ(s->TryGetCustom<Vector3s>()->x, -2);
}

TEST_F(CompactValues, PayloadOfAnotherSizeIsRefused) {
  // The framed length agrees with the bytes present here, so the refusal comes from the type's own
  // size check.
  EXPECT_FALSE(Decode(Bytes{0x0C, 'i', 0, 5, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(Decode(Bytes{0x0C, 'i', 0, 7, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(Decode(Bytes{0x0C, 's', 0, 6, 1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(Decode(Bytes{0x0C, 'c', 0, 0}));
  EXPECT_FALSE(Decode(Bytes{0x0C, 'b', 0, 6, 1, 2}));  // truncated
}

}  // namespace
}  // namespace vexel
