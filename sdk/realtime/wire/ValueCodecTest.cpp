/*
 * Checks the value encoding against bytes written out by hand, in both directions, and then the
 * refusals and limits of the decoder. Encode and Decode make a new writer or reader per call, so
 * no error text or element count carries over between calls; the shared budget is tested on a
 * reader held across calls. Many inputs are read both with and without registrations, because an
 * unregistered custom is kept as raw bytes while a registered one goes through its reader. Small
 * builders (Nested, Table, IntKeys) assemble the larger inputs.
 */
#include "sdk/realtime/wire/ValueCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/value/Hashtable.h"
#include "sdk/realtime/wire/Limits.h"

namespace sdk::realtime {
namespace {

using engine::Hashtable;
using engine::Value;
using Bytes = std::vector<uint8_t>;

// A failed write is reported but does not stop the test: EXPECT_TRUE carries on and the caller
// gets the bytes written so far, so a comparison after it may fail as well. The default registry
// lives until the caller's full expression ends, which outlasts the writer that refers to it.
Bytes Encode(const Value& v, const TypeRegistry& registry = TypeRegistry()) {
  StreamBuffer out;
  ValueWriter writer(registry);
  EXPECT_TRUE(writer.Write(out, v)) << writer.error();
  return std::move(out.bytes().vector());
}

// Stricter than Read alone: a value followed by leftover bytes also answers nullopt, so a case
// cannot pass with a tail unread. `error` then holds only what the reader said, as it is copied
// before the leftover check.
std::optional<Value> Decode(const Bytes& bytes, const TypeRegistry& registry, std::string* error = nullptr) {
  StreamBuffer in(bytes);
  ValueReader reader(registry);
  std::optional<Value> v = reader.Read(in);
  if (error != nullptr) *error = reader.error();
  if (v && in.Remaining() != 0) return std::nullopt;
  return v;
}

// A 3-vector registered under 86 as the game does: x, y, z big-endian floats.
TypeRegistry VectorRegistry() {
  TypeRegistry r;
  r.Register(
      CustomTypeKey::Kind(engine::ValueType::Vector3), 86,
      [](StreamBuffer& out, const Value& v) -> int16_t {
        const engine::Vector3& p = *v.TryGet<engine::Vector3>();
        out.WriteF32(p.x);
        out.WriteF32(p.y);
        out.WriteF32(p.z);
        // Must equal the bytes just written, three floats of four bytes each; a length that
        // disagrees makes the whole write fail.
        return 12;
      },
      [](StreamBuffer& in, int16_t) -> Value {
        // Declarators in one declaration are initialised left to right, so the reads follow the
        // wire order. Passing the three reads straight to the constructor would not fix their
        // order, since function arguments have none.
        const float x = in.ReadF32(), y = in.ReadF32(), z = in.ReadF32();
        return Value(engine::Vector3(x, y, z));
      });
  return r;
}

struct Golden {
  const char* name;
  Value value;
  Bytes bytes;
};

TEST(ValueCodec, EveryTagMatchesHandWrittenBytes) {
  // Counts are four bytes, and a text counts bytes: "hé" has length 3 because é is C3 A9 in UTF-8.
  // A typed array names its element tag once, then the count, then bare elements; an object array
  // repeats a tag for each element. A custom has its code and a two-byte length, so 0C 69 00 06
  // heads six bytes of payload.
  const std::vector<Golden> cases = {
      {"null", Value(), {0x00}},
      {"bool", Value(true), {0x01, 0x01}},
      {"byte", Value(uint8_t(200)), {0x02, 0xC8}},
      {"short", Value(int16_t(-2)), {0x03, 0xFF, 0xFE}},
      {"int", Value(int32_t(0x01020304)), {0x04, 0x01, 0x02, 0x03, 0x04}},
      {"long", Value(int64_t(-1)), {0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"float", Value(1.0f), {0x06, 0x3F, 0x80, 0x00, 0x00}},
      {"double", Value(2.0), {0x07, 0x40, 0x00, 0, 0, 0, 0, 0, 0}},
      {"string", Value("hé"), {0x08, 0, 0, 0, 3, 'h', 0xC3, 0xA9}},
      {"bool[]", Value(engine::BoolArray{true, false}), {0x09, 0x01, 0, 0, 0, 2, 1, 0}},
      {"byte[]", Value(engine::ByteArray{7, 8}), {0x09, 0x02, 0, 0, 0, 2, 7, 8}},
      {"short[]", Value(engine::ShortArray{1, -1}), {0x09, 0x03, 0, 0, 0, 2, 0, 1, 0xFF, 0xFF}},
      {"int[]", Value(engine::IntArray{1, 3}), {0x09, 0x04, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3}},
      {"long[]", Value(engine::LongArray{5}), {0x09, 0x05, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5}},
      {"float[]", Value(engine::FloatArray{2.0f}), {0x09, 0x06, 0, 0, 0, 1, 0x40, 0, 0, 0}},
      {"double[]", Value(engine::DoubleArray{1.0}), {0x09, 0x07, 0, 0, 0, 1, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"string[]", Value(engine::StringArray{"a", ""}), {0x09, 0x08, 0, 0, 0, 2, 0, 0, 0, 1, 'a', 0, 0, 0, 0}},
      {"object[]", Value(engine::ValueArray{Value(uint8_t(1)), Value()}), {0x0A, 0, 0, 0, 2, 0x02, 1, 0x00}},
      {"table", Value(Hashtable{{Value("m"), Value(int32_t(2))}, {Value(uint8_t(255)), Value(uint8_t(8))}}),
       {0x0B, 0, 0, 0, 2, 0x08, 0, 0, 0, 1, 'm', 0x04, 0, 0, 0, 2, 0x02, 0xFF, 0x02, 0x08}},
      {"opaque custom", Value(std::shared_ptr<const engine::CustomData>(
                            std::make_shared<engine::OpaqueCustom>(0x69, Bytes{2, 4, 6, 1, 3, 5}))),
       {0x0C, 0x69, 0x00, 0x06, 2, 4, 6, 1, 3, 5}},
  };
  const TypeRegistry empty;
  for (const Golden& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.value), c.bytes);
    std::optional<Value> back = Decode(c.bytes, empty);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.value);
    // The kind is compared apart from the value, so the test does not depend on how Value's
    // equality treats kinds.
    EXPECT_EQ(back->type(), c.value.type());
  }
}

TEST(ValueCodec, RegisteredVectorUsesItsCode) {
  const TypeRegistry r = VectorRegistry();
  // 0x56 is 86, the registered code, and 00 0C is the length 12; the floats 1, 2 and 3 follow as
  // 3F800000, 40000000 and 40400000.
  const Bytes expected = {0x0C, 0x56, 0x00, 0x0C, 0x3F, 0x80, 0x00, 0x00, 0x40, 0x00,
                          0x00, 0x00, 0x40, 0x40, 0x00, 0x00};
  EXPECT_EQ(Encode(Value(engine::Vector3(1, 2, 3)), r), expected);
  std::optional<Value> back = Decode(expected, r);
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->Is<engine::Vector3>());
  EXPECT_EQ(back->TryGet<engine::Vector3>()->z, 3.0f);

  // A reader without the registration keeps the bytes and writes them back unchanged.
  std::optional<Value> opaque = Decode(expected, TypeRegistry());
  ASSERT_TRUE(opaque);
  ASSERT_EQ(opaque->type(), engine::ValueType::Custom);
  // Encode runs with an empty registry here: the opaque custom carries its own code, so writing it
  // needs no registration.
  EXPECT_EQ(Encode(*opaque), expected);
}

// The game's packed vectors: three low bytes, then three high bytes.
struct Packed3 {
  static constexpr uint8_t kCustomCode = 0x69;
  uint16_t x = 0, y = 0, z = 0;
  void Serialize(std::vector<uint8_t>& out) const {
    // The cast keeps the low byte and the shift brings down the high one: x = 0x0102, y = 0x0304,
    // z = 0x0506 gives 02 04 06 01 03 05.
    out.insert(out.end(), {uint8_t(x), uint8_t(y), uint8_t(z), uint8_t(x >> 8), uint8_t(y >> 8), uint8_t(z >> 8)});
  }
  // Answers nullopt for any input; decoding code 0x69 in the test below relies on the registered
  // reader, which rebuilds the fields itself.
  static std::optional<Packed3> Deserialize(std::span<const uint8_t>) { return std::nullopt; }
  bool operator==(const Packed3&) const = default;
};

TEST(ValueCodec, GameTypeVectorsThroughRegisteredWriters) {
  TypeRegistry r;
  r.Register(
      CustomTypeKey::Kind(engine::ValueType::Quaternion), 81,
      [](StreamBuffer& out, const Value& v) -> int16_t {
        const engine::Quaternion& q = *v.TryGet<engine::Quaternion>();
        // w goes first on the wire although the constructor takes it last, so the reader has to
        // reorder. The identity (0, 0, 0, 1) therefore starts its payload with 3F 80 00 00.
        for (float f : {q.w, q.x, q.y, q.z}) out.WriteF32(f);
        return 16;
      },
      [](StreamBuffer& in, int16_t) {
        const float w = in.ReadF32(), x = in.ReadF32(), y = in.ReadF32(), z = in.ReadF32();
        return Value(engine::Quaternion(x, y, z, w));
      });
  r.Register(
      CustomTypeKey::Of<Packed3>(), 0x69,
      [](StreamBuffer& out, const Value& v) -> int16_t {
        std::vector<uint8_t> b;
        v.TryGetCustom<Packed3>()->Serialize(b);
        out.Write(b.data(), b.size());
        return int16_t(b.size());
      },
      [](StreamBuffer& in, int16_t) {
        uint8_t b[6];
        in.Read(b, 6);
        // Undoes the split of Serialize: b[3] = 0x01 and b[0] = 0x02 join to x = 0x0102.
        return Value::Custom(Packed3{uint16_t(b[3] << 8 | b[0]), uint16_t(b[4] << 8 | b[1]), uint16_t(b[5] << 8 | b[2])});
      });
  // Actor 2 as a player reference; the reader finds no such player and gives null.
  r.Register(
      CustomTypeKey::Kind(engine::ValueType::Object), 80,
      [](StreamBuffer& out, const Value&) -> int16_t {
        out.WriteU32(2);
        return 4;
      },
      [](StreamBuffer& in, int16_t) {
        // The actor number is dropped, but its four bytes are still consumed so that the position
        // ends where the value does.
        in.ReadU32();
        return Value();
      });
  const Bytes identity = Encode(Value(engine::Quaternion(0, 0, 0, 1)), r);
  // Eight bytes cover the tag, code 81, the length 16 and the first float, which is enough to show
  // that w leads.
  EXPECT_EQ(Bytes(identity.begin(), identity.begin() + 8), (Bytes{0x0C, 81, 0, 16, 0x3F, 0x80, 0, 0}));
  const Bytes packed = {0x0C, 0x69, 0, 6, 0x02, 0x04, 0x06, 0x01, 0x03, 0x05};
  EXPECT_EQ(Encode(Value::Custom(Packed3{0x0102, 0x0304, 0x0506}), r), packed);
  EXPECT_EQ(*Decode(packed, r), Value::Custom(Packed3{0x0102, 0x0304, 0x0506}));
  const Bytes player = {0x0C, 80, 0, 4, 0, 0, 0, 2};
  EXPECT_EQ(Encode(Value(std::make_shared<engine::ObjectCell>()), r), player);
  // A decoded null is a success: the optional holds a Value that is null, unlike the nullopt of a
  // refusal.
  EXPECT_TRUE(Decode(player, r)->IsNull());
}

TEST(ValueCodec, TypedArrayOfCustomsDecodesToValues) {
  const TypeRegistry r = VectorRegistry();
  // The code 0x56 stands once for the whole array, while each element brings its own two-byte
  // length: 12 for the vector (1, 0, 0), then 4 for the bytes 1 2 3 4.
  const Bytes bytes = {0x09, 0x0C, 0, 0, 0, 2, 0x56, 0, 12, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 4, 1, 2, 3, 4};
  // The second element is four bytes short of a 3-vector: its reader runs past its length.
  std::string error;
  EXPECT_FALSE(Decode(bytes, r, &error));
  EXPECT_NE(error.find("ran past"), std::string::npos) << error;

  std::optional<Value> opaque = Decode(bytes, TypeRegistry());
  ASSERT_TRUE(opaque);
  // Without the registration the same bytes are accepted, as nothing interprets the payloads. The
  // array comes back as a ValueArray of opaque customs, each with its own length, so the short
  // second element is kept as it is.
  const auto* items = opaque->TryGet<engine::ValueArray>();
  ASSERT_TRUE(items != nullptr);
  ASSERT_EQ(items->size(), 2u);
  const std::span<const uint8_t> kept = dynamic_cast<const engine::OpaqueCustom*>((*items)[1].AsCustom())->bytes();
  EXPECT_EQ(Bytes(kept.begin(), kept.end()), (Bytes{1, 2, 3, 4}));
}

TEST(ValueCodec, UnregisteredKindsAreNotSerializable) {
  StreamBuffer out;
  const TypeRegistry empty;
  ValueWriter writer(empty);
  EXPECT_FALSE(writer.Write(out, Value(engine::Vector2(1, 2))));
  EXPECT_EQ(writer.error(), "type not serializable: Vector2");
  // The null value has an encoding; it is the float key that makes the write fail, and the reader
  // refuses a float key too.
  EXPECT_FALSE(writer.Write(out, Value(Hashtable{{Value(1.5f), Value()}})));
}

TEST(ValueCodec, WriterThatLiesAboutItsLengthFails) {
  TypeRegistry r;
  r.Register(
      CustomTypeKey::Kind(engine::ValueType::Vector2), 87,
      [](StreamBuffer& out, const Value&) -> int16_t {
        // One byte is written and eight are claimed. A reader finds the next value by this length,
        // so a wrong one would shift everything after it; the write has to fail instead.
        out.WriteByte(1);
        return 8;
      },
      [](StreamBuffer&, int16_t) { return Value(); });
  StreamBuffer out;
  ValueWriter writer(r);
  EXPECT_FALSE(writer.Write(out, Value(engine::Vector2(0, 0))));
}

// Wraps one null in `depth` arrays of a single element, five bytes a level: Nested(2) is 0A 00 00
// 00 01 0A 00 00 00 01 00. A depth of 0 gives the bare null.
Bytes Nested(int depth) {
  Bytes b;
  for (int i = 0; i < depth; ++i) b.insert(b.end(), {0x0A, 0, 0, 0, 1});
  b.push_back(0x00);
  return b;
}

TEST(ValueCodec, MalformedInputIsRefused) {
  // The count cases claim more than is left: the typed int array asks for 256 elements, 1024
  // bytes, with four bytes remaining. The duplicate cases repeat both the kind and the content of
  // a key.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"truncated int", {0x04, 0, 0}},
      {"string longer than the rest", {0x08, 0, 0, 0, 9, 'a'}},
      {"array count larger than the rest", {0x0A, 0x7F, 0xFF, 0xFF, 0xFF, 0x00}},
      {"typed array count larger than the rest", {0x09, 0x04, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"unknown tag", {0x0D}},
      {"unknown element tag", {0x09, 0x0A, 0, 0, 0, 0}},
      {"bool of 2", {0x01, 0x02}},
      {"float key", {0x0B, 0, 0, 0, 1, 0x06, 0, 0, 0, 0, 0x00}},
      {"duplicate key", {0x0B, 0, 0, 0, 2, 0x02, 1, 0x00, 0x02, 1, 0x00}},
      {"duplicate text key", {0x0B, 0, 0, 0, 2, 0x08, 0, 0, 0, 1, 'a', 0x00, 0x08, 0, 0, 0, 1, 'a', 0x00}},
      {"text key longer than the rest", {0x0B, 0, 0, 0, 1, 0x08, 0, 0, 0, 9, 'a'}},
      {"nesting 17 deep", Nested(17)},
      {"custom longer than the rest", {0x0C, 0x69, 0, 9, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Decode(c.bytes, TypeRegistry()));
  }
  // Sixteen levels must still decode; with the refusal of 17 above, this holds the limit from both
  // sides.
  EXPECT_TRUE(Decode(Nested(16), TypeRegistry()));
  // Byte 5 and int 5 are two keys.
  EXPECT_TRUE(Decode({0x0B, 0, 0, 0, 2, 0x02, 5, 0x00, 0x04, 0, 0, 0, 5, 0x00}, TypeRegistry()));
}

TEST(ValueCodec, TableEntriesPerMessageAreBounded) {
  Bytes b = {0x0B};
  // One entry over the limit: 16385, written as 00 00 40 01.
  const uint32_t n = kMaxTableEntries + 1;
  b.insert(b.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  // All the entries are really there and their keys differ, so neither the check against the bytes
  // left nor the duplicate check can be what refuses the table.
  for (uint32_t i = 0; i < n; ++i) b.insert(b.end(), {0x04, uint8_t(i >> 24), uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i), 0x00});
  EXPECT_FALSE(Decode(b, TypeRegistry()));
}

// Value, text and custom arrays share one element budget per message: a
// value array of nulls and a text array of empty texts beside it.
TEST(ValueCodec, ArrayElementsPerMessageAreBounded) {
  // Builds an outer array of two elements: an array of `nulls` one-byte nulls, and a text array of
  // `texts` empty texts, each just a four-byte zero length.
  auto message = [](uint32_t nulls, uint32_t texts) {
    Bytes b = {0x0A, 0, 0, 0, 2, 0x0A};
    b.insert(b.end(), {uint8_t(nulls >> 24), uint8_t(nulls >> 16), uint8_t(nulls >> 8), uint8_t(nulls)});
    b.insert(b.end(), nulls, 0x00);
    b.insert(b.end(), {0x09, 0x08, uint8_t(texts >> 24), uint8_t(texts >> 16), uint8_t(texts >> 8), uint8_t(texts)});
    for (uint32_t i = 0; i < texts; ++i) b.insert(b.end(), {0, 0, 0, 0});
    return b;
  };
  // Half is 32768. With half - 2 nulls the total is 2 + 32766 + 32768 = 65536, exactly the limit;
  // one more null makes 65537 and is refused.
  const uint32_t half = kMaxArrayElements / 2;
  EXPECT_TRUE(Decode(message(half - 2, half), TypeRegistry()));  // the outer array counts its 2 too
  EXPECT_FALSE(Decode(message(half - 1, half), TypeRegistry()));
  // The inner array alone would just fit, but the outer array's two elements bring the total to
  // 65538.
  EXPECT_FALSE(Decode(message(uint32_t(kMaxArrayElements), 0), TypeRegistry()));
}

// Short texts, keys and values, are shared from one decode to the next: a
// decoded text changed later must not change what a later message decodes
// to, and texts whose slots collide (or differ only inside) must each stay
// themselves.
TEST(ValueCodec, SharedTextKeysStayTheirOwn) {
  Hashtable many;
  // Where i has equally many digits the lengths agree too, so only the middle tells
  // keys_of_10_alike_x from keys_of_11_alike_x.
  for (int i = 0; i < 200; ++i) {
    many.Set(Value("k" + std::to_string(i)), Value("v" + std::to_string(i)));
    // Alike in their first and last 8 bytes.
    many.Set(Value("keys_of_" + std::to_string(i) + "_alike_x"), Value("text_of_" + std::to_string(i) + "_alike_y"));
  }
  many.Set(Value(std::string(40, 'L')), Value(std::string(40, 'V')));  // longer than any shared text
  many.Set(Value(""), Value(""));
  const Bytes bytes = Encode(Value(many));
  // The second round decodes after the first has changed its copies, so a change that leaked into
  // a shared text shows up as a mismatch here.
  for (int round = 0; round < 2; ++round) {
    std::optional<Value> v = Decode(bytes, TypeRegistry());
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, Value(many));
    const auto& [first, firstValue] = *v->TryGet<Hashtable>()->begin();
    Value key = first;
    // `key` is a copy of the decoded key, and Mutable must give it a text of its own before the
    // append; otherwise the shared one would change for later decodes.
    key.Mutable<std::string>()->append("changed");
    Value text = firstValue;
    text.Mutable<std::string>()->append("changed");
  }
  const std::optional<Value> again = Decode(bytes, TypeRegistry());
  // Iteration starts with the entry set first, k0 with v0, which is the very pair altered in both
  // rounds.
  EXPECT_EQ(*again->TryGet<Hashtable>()->begin(), (Hashtable::Entry{Value("k0"), Value("v0")}));
  EXPECT_EQ(*again, Value(many));
}

// A registry whose code 90 reads four bytes as an int (a kind a table key may
// be) and whose code 91 throws.
TypeRegistry IntAndThrowingRegistry() {
  // Keeps code 86 from VectorRegistry as well. The kinds named for 90 and 91 only give the readers
  // a place to hang on: their writers write nothing, and the test decodes only.
  TypeRegistry r = VectorRegistry();
  r.Register(
      CustomTypeKey::Kind(engine::ValueType::Vector2), 90, [](StreamBuffer&, const Value&) -> int16_t { return 0; },
      [](StreamBuffer& in, int16_t) { return Value(int32_t(in.ReadU32())); });
  r.Register(
      CustomTypeKey::Kind(engine::ValueType::Quaternion), 91, [](StreamBuffer&, const Value&) -> int16_t { return 0; },
      [](StreamBuffer&, int16_t) -> Value { throw std::runtime_error("no"); });
  return r;
}

// Takes keys and values in turn, so four items make two entries. The count is written into a
// single byte, which limits a table to 255 entries.
Bytes Table(const std::vector<Bytes>& entries) {
  Bytes b = {0x0B, 0, 0, 0, uint8_t(entries.size() / 2)};
  for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

// Makes n int keys 0 to n - 1, each with a null value. With `repeat` set, the last key takes that
// number instead: IntKeys(20, 3) has the keys 0 to 18 and then 3 again.
Bytes IntKeys(int n, int repeat = -1) {
  std::vector<Bytes> entries;
  for (int i = 0; i < n; ++i) {
    entries.push_back({0x04, 0, 0, 0, uint8_t(i == n - 1 && repeat >= 0 ? repeat : i)});
    entries.push_back({0x00});
  }
  return Table(entries);
}

// Checking a value without building it answers what reading it answers: the
// same verdict, failure text and end, under every registry.
TEST(ValueCodec, ACheckGivesTheReadersVerdict) {
  const Bytes custom90 = {0x0C, 90, 0, 4, 0, 0, 0, 5};
  const Bytes int5 = {0x04, 0, 0, 0, 5};
  Bytes manyNulls = {0x0A};
  // 65537 elements, all present as nulls, so the count passes the check against the bytes left and
  // the element budget is what refuses it.
  const uint32_t over = kMaxArrayElements + 1;
  manyNulls.insert(manyNulls.end(), {uint8_t(over >> 24), uint8_t(over >> 16), uint8_t(over >> 8), uint8_t(over)});
  manyNulls.insert(manyNulls.end(), over, 0x00);
  // The two verdicts differ where a registration gives the bytes a meaning. Code 90 with payload
  // 00 00 00 05 is an opaque key of its own without the registration, but reads as int 5 with it
  // and then repeats the plain int 5. Likewise an opaque custom may be a key while a Vector3 may
  // not.
  const struct {
    const char* name;
    Bytes bytes;
    bool empty, registered;  // the reader's verdict without and with the registrations
  } cases[] = {
      {"scalars", {0x0A, 0, 0, 0, 6, 0x00, 0x01, 1, 0x02, 9, 0x03, 0, 1, 0x06, 0, 0, 0, 0, 0x07, 0, 0, 0, 0, 0, 0, 0, 0}, true, true},
      {"typed arrays", {0x0A, 0, 0, 0, 3, 0x09, 0x01, 0, 0, 0, 2, 1, 0, 0x09, 0x08, 0, 0, 0, 1, 0, 0, 0, 1, 'a',
                        0x09, 0x05, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, true, true},
      {"custom array", {0x09, 0x0C, 0, 0, 0, 2, 90, 0, 4, 0, 0, 0, 1, 0, 4, 0, 0, 0, 2}, true, true},
      {"table of mixed keys", Table({{0x08, 0, 0, 0, 1, 'a'}, {0x00}, {0x02, 1}, {0x08, 0, 0, 0, 0}, {0x01, 0}, {0x00}}), true, true},
      {"20 keys", IntKeys(20), true, true},
      {"20 keys, the last a repeat", IntKeys(20, 3), false, false},
      {"16 keys, the last a repeat", IntKeys(16, 0), false, false},
      {"repeated text key", Table({{0x08, 0, 0, 0, 2, 'a', 'b'}, {0x00}, {0x08, 0, 0, 0, 2, 'a', 'b'}, {0x00}}), false, false},
      {"repeated opaque key", Table({{0x0C, 99, 0, 1, 7}, {0x00}, {0x0C, 99, 0, 1, 7}, {0x00}}), false, false},
      {"custom key reading as an int beside that int", Table({custom90, {0x00}, int5, {0x00}}), true, false},
      {"int beside a custom key reading as it", Table({int5, {0x00}, custom90, {0x00}}), true, false},
      {"custom key after 17 keys", [&] {
         Bytes b = IntKeys(17);
         // Raises the low count byte from 17 to 18 for the custom key appended next, which reads
         // as 5 and so repeats one of the keys 0 to 16.
         b[4] = 18;
         b.insert(b.end(), custom90.begin(), custom90.end());
         b.push_back(0x00);
         return b;
       }(), true, false},
      {"vector key", Table({{0x0C, 86, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x00}}), true, false},
      {"table key", Table({{0x0B, 0, 0, 0, 0}, {0x00}}), false, false},
      {"null key", Table({{0x00}, {0x00}}), false, false},
      {"short vector", {0x0C, 86, 0, 4, 1, 2, 3, 4}, true, false},
      {"throwing reader", {0x0C, 91, 0, 0}, true, false},
      {"nesting 16 deep", Nested(16), true, true},
      {"nesting 17 deep", Nested(17), false, false},
      {"too many array elements", manyNulls, false, false},
      {"empty", {}, false, false},
      {"truncated int", {0x04, 0, 0}, false, false},
      {"truncated bool", {0x01}, false, false},
      {"truncated table value", {0x0B, 0, 0, 0, 1, 0x02, 1, 0x04, 0}, false, false},
      {"truncated custom key", {0x0B, 0, 0, 0, 1, 0x0C}, false, false},
      {"string longer than the rest", {0x08, 0, 0, 0, 9, 'a'}, false, false},
      {"array count larger than the rest", {0x0A, 0x7F, 0xFF, 0xFF, 0xFF, 0x00}, false, false},
      {"typed array count larger than the rest", {0x09, 0x04, 0, 0, 1, 0, 0, 0, 0, 0}, false, false},
      {"text array count larger than the rest", {0x09, 0x08, 0, 0, 0, 2, 0, 0, 0, 0}, false, false},
      {"unknown tag", {0x0D}, false, false},
      {"unknown element tag", {0x09, 0x0A, 0, 0, 0, 0}, false, false},
      {"bool of 2", {0x01, 0x02}, false, false},
      {"bool of 2 in an array", {0x0A, 0, 0, 0, 1, 0x01, 0x02}, false, false},
      {"bool of 2 in a bool array", {0x09, 0x01, 0, 0, 0, 1, 2}, false, false},
      {"float key", {0x0B, 0, 0, 0, 1, 0x06, 0, 0, 0, 0, 0x00}, false, false},
      {"text key longer than the rest", {0x0B, 0, 0, 0, 1, 0x08, 0, 0, 0, 9, 'a'}, false, false},
      {"custom longer than the rest", {0x0C, 0x69, 0, 9, 1}, false, false},
  };
  const TypeRegistry empty, registered = IntAndThrowingRegistry();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const TypeRegistry* r : {&empty, &registered}) {
      StreamBuffer a(c.bytes), b(c.bytes);
      // Separate readers, so that neither one's budget or error text can affect the other.
      ValueReader read(*r), check(*r);
      const bool built = read.Read(a).has_value();
      // Compared with the table first, as the two could otherwise agree on the same wrong verdict.
      EXPECT_EQ(built, r == &empty ? c.empty : c.registered);
      EXPECT_EQ(check.Check(b), built);
      EXPECT_EQ(check.error(), read.error());
      if (built) {
        // The end position is compared only for accepted input; where a refused one stops is not
        // tested.
        EXPECT_EQ(b.Position(), a.Position());
      }
    }
  }
  // The budget is shared between reads and checks of one reader.
  const Bytes half = [] {
    Bytes b = {0x0A, uint8_t(kMaxArrayElements / 2 >> 24), uint8_t(kMaxArrayElements / 2 >> 16),
               uint8_t(kMaxArrayElements / 2 >> 8), uint8_t(kMaxArrayElements / 2)};
    b.insert(b.end(), kMaxArrayElements / 2, 0x00);
    return b;
  }();
  ValueReader reader(empty);
  // Two halves of 32768 use up the budget exactly, one through Read and one through Check. The
  // third message has a single element and fails only because the reader is never reset in
  // between.
  StreamBuffer first(half), second(half), third(Bytes{0x0A, 0, 0, 0, 1, 0x00});
  EXPECT_TRUE(reader.Read(first));
  EXPECT_TRUE(reader.Check(second));
  EXPECT_FALSE(reader.Check(third));
  EXPECT_EQ(reader.error(), "too many array elements");
}

TEST(ValueCodec, NanAndInvalidUtf8SurviveARoundTrip) {
  const Value nan(std::nanf(""));
  // Passes only if Value's equality lets a NaN equal itself, which plain float comparison does
  // not.
  EXPECT_EQ(*Decode(Encode(nan), TypeRegistry()), nan);
  // FF and FE never occur in valid UTF-8, so this shows that text bytes are neither checked nor
  // replaced on the way.
  const Value raw(std::string("\xff\xfe", 2));
  EXPECT_EQ(*Decode(Encode(raw), TypeRegistry()), raw);
}

}  // namespace
}  // namespace sdk::realtime
