/*
 * Checks the tagged encoding against byte sequences written out by hand, in both directions, and
 * then the decoder's answers to broken input. Encode and Decode wrap the public calls with a new
 * buffer each time, so no position carries over between cases. Tests that need two reads from one
 * stream create their own ByteArray instead.
 */
#include "game/net/smartfox/SimpleFoxSerialize.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/value/Hashtable.h"
#include "game/net/CompactValues.h"

namespace vexel {
namespace {

using Bytes = std::vector<uint8_t>;
using engine::Hashtable;
using engine::Value;
using sdk::smartfox::ByteArray;

Bytes Encode(const Value& v, int tta = -1) {
  ByteArray out;
  SimpleFoxSerialize::Serialize(out, v, tta);
  return out.Bytes();
}

// Bytes left over behind the first value go unnoticed here, since the buffer is dropped on return.
std::optional<Value> Decode(const Bytes& bytes, int tti = -1) {
  ByteArray in(bytes);
  return SimpleFoxSerialize::Deserialize(in, tti);
}

// Fixtures written from the format's own table.
TEST(SimpleFoxSerialize, EncodesByTheFormatsTable) {
  // Each case is encoded and compared byte for byte, then its expected bytes, not the encoder's
  // output, are decoded. An error made alike in both directions therefore still shows.
  struct Case {
    const char* what;
    Value value;
    Bytes bytes;
  } cases[] = {
      {"null", Value(), {0x00}},
      {"table byte→int", Value(Hashtable{{Value(uint8_t(0)), Value(int32_t(42))}}),
       {0x01, 0x00, 0x01, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x2A}},
      {"float array", Value(engine::FloatArray{1.0f, -2.0f}),
       {0x06, 0x00, 0x02, 0x07, 0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00}},
      {"general array", Value(engine::ValueArray{Value("ab"), Value()}),
       {0x06, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x61, 0x62, 0x00}},
      {"int array, elements tagged", Value(engine::IntArray{1, 2}),
       {0x06, 0x00, 0x02, 0x03, 0x03, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x02}},
      {"empty table", Value(Hashtable{}), {0x01, 0x00, 0x00}},
      {"empty general array", Value(engine::ValueArray{}), {0x06, 0x00, 0x00, 0x00}},
      {"empty float array", Value(engine::FloatArray{}), {0x06, 0x00, 0x00, 0x07}},
      {"empty text", Value(""), {0x04, 0x00, 0x00, 0x00, 0x00}},
      {"text in UTF-8 bytes", Value("é"), {0x04, 0x00, 0x00, 0x00, 0x02, 0xC3, 0xA9}},
      {"Vector5b", Value::Custom(Vector5b{1, 2, 3, -1, -2}), {0x0D, 0x01, 0x02, 0x03, 0xFF, 0xFE}},
      {"Vector3s", Value::Custom(Vector3s(-2, 1, 0)), {0x0B, 0xFF, 0xFE, 0x00, 0x01, 0x00, 0x00}},
      {"3D vector", Value(engine::Vector3(1, 2, 3)),
       {0x05, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0, 0}},
      {"quaternion x, y, z, w", Value(engine::Quaternion::identity),
       {0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0}},
      {"2D vector", Value(engine::Vector2(1, 2)), {0x0C, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0}},
      {"short", Value(int16_t(-2)), {0x0A, 0xFF, 0xFE}},
      {"long", Value(int64_t(1) << 40), {0x08, 0, 0, 0x01, 0, 0, 0, 0, 0}},
      {"bool", Value(true), {0x0E, 0x01}},
      {"double", Value(1.0), {0x0F, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"signed byte has no code", Value::Custom(SByte{-1}), {0x00}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.value), c.bytes) << c.what;
    const std::optional<Value> back = Decode(c.bytes);
    ASSERT_TRUE(back) << c.what;
    // Two kinds do not come back as they were sent: an int array arrives as a general array of
    // ints, and a custom value without a code arrives as null.
    if (c.value.type() == engine::ValueType::IntArray) {
      EXPECT_EQ(*back, Value(engine::ValueArray{Value(1), Value(2)})) << c.what;  // arrives general
    } else if (c.value.AsCustom() != nullptr && c.bytes == Bytes{0x00}) {
      EXPECT_TRUE(back->IsNull()) << c.what;
    } else {
      EXPECT_EQ(*back, c.value) << c.what;
    }
  }
}

TEST(SimpleFoxSerialize, TextAndByteKeysStayApart) {
  // The text "1" and the byte 1 must stay two keys. If the decoder merged them, the size would be
  // 2 instead of 3. The nested table also carries a null value, which is kept, unlike a null key.
  const Value table(Hashtable{{Value("1"), Value(int32_t(1))}, {Value(uint8_t(1)), Value(int32_t(2))},
                              {Value("nested"), Value(Hashtable{{Value("x"), Value()}})}});
  const std::optional<Value> back = Decode(Encode(table));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, table);
  EXPECT_EQ(back->TryGet<Hashtable>()->size(), 3u);
}

TEST(SimpleFoxSerialize, BoolOnlyOneIsTrueAndUnknownCodesReadNull) {
  EXPECT_EQ(Decode({0x0E, 0x02}), Value(false));
  // 0x10 is 16, one above the highest code. It reads as null, and the next read then starts at
  // 0x03 and finds the int 7.
  ByteArray in(Bytes{0x10, 0x03, 0x00, 0x00, 0x00, 0x07});
  EXPECT_EQ(SimpleFoxSerialize::Deserialize(in), Value());  // only the code byte is consumed
  EXPECT_EQ(SimpleFoxSerialize::Deserialize(in), Value(int32_t(7)));
}

TEST(SimpleFoxSerialize, ExplicitKindWritesAndReadsThePayloadOnly) {
  EXPECT_EQ(Encode(Value(int32_t(5)), SimpleFoxSerialize::Int), (Bytes{0, 0, 0, 5}));
  // An int asked for as Short writes nothing at all, while the null below writes its byte whatever
  // kind is asked for.
  EXPECT_EQ(Encode(Value(int32_t(5)), SimpleFoxSerialize::Short), Bytes{});
  EXPECT_EQ(Encode(Value(), SimpleFoxSerialize::Int), Bytes{0x00});
  EXPECT_EQ(Decode({0xFF, 0xFE}, SimpleFoxSerialize::Short), Value(int16_t(-2)));
}

TEST(SimpleFoxSerialize, MalformedPayloadsAreDroppedWithALogLine) {
  const Bytes bad[] = {
      {},                                    // no code byte
      {0x03, 0x00, 0x00},                    // int cut short
      {0x04, 0xFF, 0xFF, 0xFF, 0xFF},        // negative text length
      {0x04, 0x00, 0x00, 0x00, 0x09, 0x61},  // text beyond the rest
      {0x01, 0xFF, 0xFF, 0x00},              // table count beyond the rest
      {0x06, 0xFF, 0xFF, 0x07, 0x00},        // float array beyond the rest
      {0x06, 0x00, 0x02, 0x00, 0x03},        // second element missing
      {0x01, 0x00, 0x01, 0x02, 0x00},        // table value missing
  };
  // The capture is created anew for each payload, so a line logged for one case cannot satisfy the
  // next.
  for (const Bytes& b : bad) {
    engine::LogCapture log;
    EXPECT_FALSE(Decode(b)) << testing::PrintToString(b);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SimpleFoxSerialize"));
  }
  // Nesting beyond the limit: arrays of one array each.
  Bytes deep;
  // `<=` makes 33 arrays, at depths 0 to 32. The innermost one meets depth 32 and fails, although
  // every length in the payload is correct.
  for (int i = 0; i <= SimpleFoxSerialize::kMaxDepth; ++i) deep.insert(deep.end(), {0x06, 0x00, 0x01, 0x00});
  deep.push_back(0x00);
  EXPECT_FALSE(Decode(deep));
}

TEST(SimpleFoxSerialize, OversizedArraysAreSentAsNull) {
  engine::LogCapture log;
  // The two sizes sit on either side of the 16-bit limit. 65535 bytes take 4 header bytes plus a
  // code and a payload byte each, 131074 in all.
  EXPECT_EQ(Encode(Value(engine::ByteArray(65536))), Bytes{0x00});
  EXPECT_EQ(Encode(Value(engine::ByteArray(65535))).size(), 4u + 65535u * 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SimpleFoxSerialize"));
}

}  // namespace
}  // namespace vexel
