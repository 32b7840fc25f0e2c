/*
 * Checks the custom type registry and the opaque fallback with three small types: one that
 * decodes, one that competes for its code and one that throws. The registry outlives each test, so
 * the fixture's repeated registration relies on the same type being accepted again, and codes used
 * as unknown must not be registered by any test here. Error logs are captured to tell silent
 * fallbacks from reported ones.
 */
#include "engine/value/CustomTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/base/Log.h"

namespace engine {
namespace {

// A compact vector as the network layer sends it: three shorts.
struct PackedVector {
  static constexpr uint8_t kCustomCode = 'V';
  int16_t x = 0, y = 0, z = 0;

  void Serialize(std::vector<uint8_t>& out) const {
    for (int16_t c : {x, y, z}) {
      // High byte first: 300 is 0x012c and goes out as 01 2c. The cast to unsigned makes the shift
      // work on the bit pattern of a negative number, so -2 gives ff fe.
      out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(c) >> 8));
      out.push_back(static_cast<uint8_t>(c & 0xff));
    }
  }
  static std::optional<PackedVector> Deserialize(std::span<const uint8_t> bytes) {
    // Exactly three shorts are accepted; shorter or longer input is refused, which keeps the reads
    // up to index 5 in range.
    if (bytes.size() != 6) return std::nullopt;
    // The bytes are joined as an int and then narrowed, which restores the sign: ff fe becomes
    // 0xfffe and then -2.
    auto at = [&](size_t i) { return static_cast<int16_t>((bytes[i] << 8) | bytes[i + 1]); };
    return PackedVector{at(0), at(2), at(4)};
  }
  std::string ToString() const {
    return "packed(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + ")";
  }
  friend bool operator==(const PackedVector&, const PackedVector&) = default;
};

// Claims PackedVector's code: must be turned away.
struct Impostor {
  static constexpr uint8_t kCustomCode = 'V';
  void Serialize(std::vector<uint8_t>&) const {}
  // Accepts any input, so if this type ever took over the code, the later Decode would no longer
  // yield a PackedVector.
  static std::optional<Impostor> Deserialize(std::span<const uint8_t>) { return Impostor{}; }
  friend bool operator==(const Impostor&, const Impostor&) = default;
};

struct Thrower {
  static constexpr uint8_t kCustomCode = 'T';
  void Serialize(std::vector<uint8_t>&) const {}
  // Takes the exception path of Decode, as opposed to the nullopt path that PackedVector takes on
  // a wrong length.
  static std::optional<Thrower> Deserialize(std::span<const uint8_t>) { throw std::runtime_error("boom"); }
  friend bool operator==(const Thrower&, const Thrower&) = default;
};

class CustomTypesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CustomTypes::Register<PackedVector>()); }
};

TEST_F(CustomTypesTest, RegisteredTypeRoundTrips) {
  const Value v = Value::Custom(PackedVector{1, -2, 300});
  EXPECT_EQ(v.type(), ValueType::Custom);
  ASSERT_NE(v.AsCustom(), nullptr);
  EXPECT_EQ(v.AsCustom()->code(), 'V');

  const std::vector<uint8_t> bytes = CustomTypes::Encode(*v.AsCustom());
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x01, 0xff, 0xfe, 0x01, 0x2c}));

  const Value back = CustomTypes::Decode('V', bytes);
  EXPECT_EQ(back, v);
  EXPECT_EQ(back.Hash(), v.Hash());
  ASSERT_NE(back.TryGetCustom<PackedVector>(), nullptr);
  EXPECT_EQ(back.TryGetCustom<PackedVector>()->z, 300);
  EXPECT_EQ(back.ToString(), "packed(1,-2,300)");

  // Differs from v in the last component only, so equality has to look at the contents and not
  // just at the code.
  EXPECT_NE(back, Value::Custom(PackedVector{1, -2, 301}));
  EXPECT_EQ(Value(5).TryGetCustom<PackedVector>(), nullptr);
  EXPECT_EQ(Value(5).AsCustom(), nullptr);
}

TEST_F(CustomTypesTest, SecondTypeOnACodeIsRefusedAndTheFirstKept) {
  LogCapture log;
  EXPECT_TRUE(CustomTypes::Register<PackedVector>()) << "the same type again is harmless";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  EXPECT_FALSE(CustomTypes::Register<Impostor>());
  // 'V' is 86 in ASCII, and the message prints the code as a number.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "code 86"));
  // Decoding after the refusal shows that the slot's decoder, and not just its type, is still the
  // first one.
  const Value v = CustomTypes::Decode('V', std::vector<uint8_t>{0, 0, 0, 0, 0, 7});
  ASSERT_NE(v.TryGetCustom<PackedVector>(), nullptr);
  EXPECT_EQ(v.TryGetCustom<PackedVector>()->z, 7);
}

TEST_F(CustomTypesTest, UnknownCodeKeepsItsExactBytes) {
  LogCapture log;
  // The zero in the middle would cut the payload short if it were handled as a C string anywhere
  // on the way.
  const std::vector<uint8_t> bytes = {0xde, 0xad, 0x00, 0xbe, 0xef};
  ASSERT_FALSE(CustomTypes::IsRegistered(200));
  const Value v = CustomTypes::Decode(200, bytes);
  ASSERT_EQ(v.type(), ValueType::Custom);
  EXPECT_EQ(v.AsCustom()->code(), 200);
  EXPECT_EQ(CustomTypes::Encode(*v.AsCustom()), bytes);
  EXPECT_NE(dynamic_cast<const OpaqueCustom*>(v.AsCustom()), nullptr);
  EXPECT_EQ(v.ToString(), "custom#200[de ad 00 be ef]");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "an unknown type is normal when relaying";

  EXPECT_EQ(v, CustomTypes::Decode(200, bytes));
  EXPECT_EQ(v.Hash(), CustomTypes::Decode(200, bytes).Hash());
  // The same bytes under another code are a different value, as is a shorter payload under the
  // same code.
  EXPECT_NE(v, CustomTypes::Decode(201, bytes));
  EXPECT_NE(v, CustomTypes::Decode(200, std::vector<uint8_t>{0xde}));
  EXPECT_EQ(CustomTypes::Encode(*CustomTypes::Decode(9, std::vector<uint8_t>{}).AsCustom()), std::vector<uint8_t>{});
}

// Short payloads sit inside the value, longer ones beside it: both keep
// their exact bytes, and the two ways of making one agree.
TEST_F(CustomTypesTest, OpaqueBytesOfEveryLengthStayExact) {
  // The lengths 21, 22 and 23 straddle the inline limit of 22, and 0 is the case where both the
  // inline size and heap_ are empty.
  for (const size_t n : {size_t(0), size_t(1), size_t(21), size_t(22), size_t(23), size_t(300)}) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> bytes(n);
    // Neighbouring bytes differ, so a shifted or truncated copy shows up. Values wrap at 256:
    // index 37 gives 260, stored as 4.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    const OpaqueCustom fromSpan(77, std::span<const uint8_t>(bytes));
    const OpaqueCustom fromVector(77, bytes);
    EXPECT_TRUE(std::ranges::equal(fromSpan.bytes(), bytes));
    EXPECT_EQ(CustomTypes::Encode(fromVector), bytes);
    EXPECT_TRUE(fromSpan.Equals(fromVector));
    EXPECT_EQ(fromSpan.Hash(), fromVector.Hash());
    // An empty payload has no last byte to change or drop.
    if (n == 0) continue;
    std::vector<uint8_t> other = bytes;
    // First a payload of equal length with a different last byte, then one that is a shorter
    // prefix; neither may compare equal.
    other.back() ^= 0xff;
    EXPECT_FALSE(fromSpan.Equals(OpaqueCustom(77, other)));
    other.pop_back();
    EXPECT_FALSE(fromSpan.Equals(OpaqueCustom(77, other)));
  }
}

TEST_F(CustomTypesTest, UndecodableBytesStayOpaqueAndAreLogged) {
  LogCapture log;
  // Three bytes are too few for PackedVector, so its Deserialize answers nullopt and Decode falls
  // back.
  const std::vector<uint8_t> shortBytes = {1, 2, 3};
  const Value v = CustomTypes::Decode('V', shortBytes);
  EXPECT_EQ(v.TryGetCustom<PackedVector>(), nullptr);
  ASSERT_NE(v.AsCustom(), nullptr);
  EXPECT_EQ(v.AsCustom()->code(), 'V');
  EXPECT_EQ(CustomTypes::Encode(*v.AsCustom()), shortBytes);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "3 bytes of code 86"));
  // An opaque value never equals a decoded one, even on the same code.
  EXPECT_NE(v, Value::Custom(PackedVector{}));

  ASSERT_TRUE(CustomTypes::Register<Thrower>());
  // Drops the error logged for the short bytes, so the next check can only match the one from the
  // throwing decoder.
  log.Clear();
  const Value thrown = CustomTypes::Decode('T', shortBytes);
  EXPECT_EQ(CustomTypes::Encode(*thrown.AsCustom()), shortBytes);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST_F(CustomTypesTest, CustomValuesNestInTables) {
  Hashtable t{{"at", Value::Custom(PackedVector{1, 2, 3})}};
  const Value copy(t);
  // Compares a value built directly with one decoded from bytes, both nested in tables, so
  // equality must reach through the table into the struct.
  EXPECT_EQ(copy, Value(Hashtable{{"at", CustomTypes::Decode('V', std::vector<uint8_t>{0, 1, 0, 2, 0, 3})}}));
  EXPECT_EQ(copy.ToString(), "{\"at\"=packed(1,2,3)}");
  // An empty pointer gives a Null value, not a Custom one without data.
  EXPECT_TRUE(Value(std::shared_ptr<const CustomData>()).IsNull());
}

}  // namespace
}  // namespace engine
