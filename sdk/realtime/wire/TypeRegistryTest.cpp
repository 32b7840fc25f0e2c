#include "sdk/realtime/wire/TypeRegistry.h"

#include <gtest/gtest.h>

namespace sdk::realtime {
namespace {

struct Signed {
  static constexpr uint8_t kCustomCode = 0x63;
  int8_t v = 0;
  void Serialize(std::vector<uint8_t>& out) const { out.push_back(uint8_t(v)); }
  static std::optional<Signed> Deserialize(std::span<const uint8_t> b) {
    if (b.size() != 1) return std::nullopt;
    return Signed{int8_t(b[0])};
  }
  bool operator==(const Signed&) const = default;
};

CustomWriter Writer() {
  return [](StreamBuffer& out, const engine::Value& v) -> int16_t {
    out.WriteByte(uint8_t(v.TryGetCustom<Signed>()->v));
    return 1;
  };
}
CustomReader Reader() {
  return [](StreamBuffer& in, int16_t) { return engine::Value::Custom(Signed{int8_t(in.ReadByte())}); };
}

TEST(TypeRegistry, SamePairAgainReplacesOthersAreRefused) {
  TypeRegistry r;
  const CustomTypeKey key = CustomTypeKey::Of<Signed>();
  EXPECT_TRUE(r.Register(key, 0x63, Writer(), Reader()));
  EXPECT_TRUE(r.Register(key, 0x63, Writer(), Reader()));
  EXPECT_FALSE(r.Register(key, 0x64, Writer(), Reader()));
  EXPECT_FALSE(r.Register(CustomTypeKey::Kind(engine::ValueType::Vector3), 0x63, Writer(), Reader()));
  EXPECT_EQ(r.ForCode(0x64), nullptr);
  ASSERT_NE(r.ForValue(engine::Value::Custom(Signed{-1})), nullptr);
  EXPECT_EQ(r.ForValue(engine::Value::Custom(Signed{-1}))->code, 0x63);
  EXPECT_EQ(r.ForValue(engine::Value(engine::Vector3(0, 0, 0))), nullptr);
}

}  // namespace
}  // namespace sdk::realtime
