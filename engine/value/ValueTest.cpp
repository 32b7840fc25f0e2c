/*
 * Pins down how Value behaves: which C++ types convert to which kind, how strict and tolerant
 * reads differ, and how equality, hashing, sharing and printing work. The static_asserts check the
 * constructor set at compile time. EveryKind supplies labelled samples to the constructor test,
 * and the other tests build their own values. One rule runs through them: the kind is part of the
 * value, so the same number in two kinds is two different values.
 */
#include "engine/value/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <type_traits>

#include "engine/value/Hashtable.h"

namespace engine {
namespace {

// The traps: each would otherwise convert silently to bool or a wrong width.
static_assert(!std::is_constructible_v<Value, char>);
static_assert(!std::is_constructible_v<Value, signed char>);
static_assert(!std::is_constructible_v<Value, char16_t>);
static_assert(!std::is_constructible_v<Value, unsigned>);
static_assert(!std::is_constructible_v<Value, uint16_t>);
static_assert(!std::is_constructible_v<Value, unsigned long>);
static_assert(!std::is_constructible_v<Value, unsigned long long>);
static_assert(!std::is_constructible_v<Value, long double>);
// A raw pointer converts to bool implicitly, so without a barrier these two would build a Bool.
// Character pointers, checked below, are taken as text.
static_assert(!std::is_constructible_v<Value, int*>);
static_assert(!std::is_constructible_v<Value, const void*>);
static_assert(!std::is_constructible_v<Value, std::vector<bool>>);
// int64_t is long on some platforms and long long on others, and the two stay distinct types even
// at equal width, so each needs its own check.
static_assert(std::is_convertible_v<long long, Value> && std::is_convertible_v<int64_t, Value>);
static_assert(std::is_convertible_v<char*, Value> && std::is_convertible_v<const char*, Value>);

struct KindCase {
  const char* name;
  Value value;
  ValueType type;
};

// Several rows reach one kind by different routes, such as Value(1L), Value(1LL) and
// Value::Long(1). A null char pointer and an empty handle must come out as Null, not as an empty
// String or Object.
std::vector<KindCase> EveryKind() {
  auto cell = std::make_shared<ObjectCell>();
  return {
      {"null", Value(), ValueType::Null},
      {"nullptr", Value(nullptr), ValueType::Null},
      {"bool", Value(true), ValueType::Bool},
      {"byte", Value(uint8_t{1}), ValueType::Byte},
      {"short", Value(int16_t{1}), ValueType::Short},
      {"int", Value(1), ValueType::Int},
      {"long", Value(int64_t{1}), ValueType::Long},
      {"long literal", Value(1L), ValueType::Long},
      {"long long", Value(1LL), ValueType::Long},
      {"float", Value(1.0f), ValueType::Float},
      {"double", Value(1.0), ValueType::Double},
      {"std::string", Value(std::string("1")), ValueType::String},
      {"string_view", Value(std::string_view("1")), ValueType::String},
      {"literal", Value("1"), ValueType::String},
      {"null char*", Value(static_cast<const char*>(nullptr)), ValueType::Null},
      {"byte[]", Value(ByteArray{1}), ValueType::ByteArray},
      {"bool[]", Value(BoolArray{true}), ValueType::BoolArray},
      {"short[]", Value(ShortArray{1}), ValueType::ShortArray},
      {"int[]", Value(IntArray{1}), ValueType::IntArray},
      {"long[]", Value(LongArray{1}), ValueType::LongArray},
      {"float[]", Value(FloatArray{1}), ValueType::FloatArray},
      {"double[]", Value(DoubleArray{1}), ValueType::DoubleArray},
      {"string[]", Value(StringArray{"1"}), ValueType::StringArray},
      {"value[]", Value(ValueArray{Value(1)}), ValueType::ValueArray},
      {"table", Value(Hashtable{{1, 1}}), ValueType::Hashtable},
      {"Vector2", Value(Vector2(1, 0)), ValueType::Vector2},
      {"Vector3", Value(Vector3(1, 0, 0)), ValueType::Vector3},
      {"Quaternion", Value(Quaternion(0, 0, 0, 1)), ValueType::Quaternion},
      {"object", Value(cell), ValueType::Object},
      {"empty handle", Value(ObjectHandle()), ValueType::Null},
      {"factory Byte", Value::Byte(1), ValueType::Byte},
      {"factory Short", Value::Short(1), ValueType::Short},
      {"factory Int", Value::Int(1), ValueType::Int},
      {"factory Long", Value::Long(1), ValueType::Long},
      {"factory Float", Value::Float(1), ValueType::Float},
      {"factory Double", Value::Double(1), ValueType::Double},
  };
}

TEST(Value, EveryConstructorKeepsItsKind) {
  for (const KindCase& c : EveryKind()) {
    EXPECT_EQ(c.value.type(), c.type) << c.name << ": " << TypeName(c.value.type());
    Value copy = c.value;
    EXPECT_EQ(copy.type(), c.type) << c.name;
    EXPECT_EQ(copy, c.value) << c.name;
  }
}

TEST(Value, OneInDifferentKindsIsDifferentValues) {
  const std::vector<Value> ones = {Value(true),     Value::Byte(1),    Value::Short(1), Value::Int(1),
                                   Value::Long(1),  Value::Float(1),   Value::Double(1), Value("1"),
                                   Value(ByteArray{1}), Value(IntArray{1})};
  // Covers the full square so that each pair is compared in both orders: 10 values give 100
  // comparisons, and only the 10 on the diagonal may be equal.
  for (size_t i = 0; i < ones.size(); ++i) {
    for (size_t j = 0; j < ones.size(); ++j) {
      EXPECT_EQ(ones[i] == ones[j], i == j) << ones[i] << " vs " << ones[j];
    }
  }
  EXPECT_NE(Value(int16_t{5}), Value(5));
}

TEST(Value, TypedReadsAreExact) {
  const Value s = Value::Short(-7);
  ASSERT_NE(s.TryGet<int16_t>(), nullptr);
  EXPECT_EQ(*s.TryGet<int16_t>(), -7);
  // -7 would fit both wider types, but a typed read does not widen: asking a Short for an Int or a
  // Long gives null.
  EXPECT_EQ(s.TryGet<int32_t>(), nullptr);
  EXPECT_EQ(s.TryGet<int64_t>(), nullptr);
  EXPECT_TRUE(s.Is<int16_t>());
  EXPECT_FALSE(s.Is<int32_t>());
  EXPECT_EQ(s.GetOr(int16_t{3}), -7);
  EXPECT_EQ(s.GetOr(3), 3);  // an int fallback asks for an Int

  const Value text("hello");
  EXPECT_EQ(text.GetOr("x"), "hello");
  EXPECT_EQ(Value(5).GetOr("x"), "x");
  ASSERT_NE(text.AsString(), nullptr);
  EXPECT_EQ(*text.AsString(), "hello");
  EXPECT_EQ(Value(5).AsString(), nullptr);

  const Value table(Hashtable{{"a", 1}});
  EXPECT_EQ(table.GetOr(Hashtable{}).size(), 1u);
  EXPECT_EQ(Value(1).GetOr(ValueArray{}).size(), 0u);
  EXPECT_EQ(Value(Vector3(1, 2, 3)).GetOr(Vector3()).y, 2.0f);
}

TEST(Value, TolerantNumericReads) {
  struct Case {
    Value value;
    std::optional<int64_t> integer;
    std::optional<double> number;
  };
  // Byte 200 proves the byte is read unsigned, since a signed one would give -56. 1 << 40 needs
  // more than 32 bits yet is exact as a double. Fractions are refused as integers rather than
  // truncated, and neither a Bool nor numeric text counts as a number.
  const Case cases[] = {
      {Value::Byte(200), 200, 200.0},
      {Value::Short(-300), -300, -300.0},
      {Value::Int(-70000), -70000, -70000.0},
      {Value::Long(int64_t{1} << 40), int64_t{1} << 40, static_cast<double>(int64_t{1} << 40)},
      {Value(1.5f), std::nullopt, 1.5},
      {Value(-2.25), std::nullopt, -2.25},
      {Value(true), std::nullopt, std::nullopt},
      {Value("3"), std::nullopt, std::nullopt},
      {Value(), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.AsInteger(), c.integer) << c.value;
    EXPECT_EQ(c.value.AsNumber(), c.number) << c.value;
  }
}

TEST(Value, ObjectsCompareByCell) {
  auto a = std::make_shared<ObjectCell>();
  auto b = std::make_shared<ObjectCell>();
  const Value va(a);
  EXPECT_EQ(va, Value(a));
  EXPECT_NE(va, Value(b));  // both cells empty, still different objects
  EXPECT_EQ(va.AsObject(), a);
  EXPECT_EQ(Value(5).AsObject(), nullptr);
  EXPECT_EQ(va.Hash(), Value(a).Hash());
}

TEST(Value, CopiesShareAndMutationUnshares) {
  Value original(Hashtable{{"hp", 100}});
  Value copy = original;
  EXPECT_EQ(copy.TryGet<Hashtable>(), original.TryGet<Hashtable>()) << "a copy shares the payload";

  // The payload is still shared with original here, so MutableTable has to give copy its own table
  // before handing out a pointer; otherwise the Set below would also turn original's 100 into 50.
  Hashtable* table = copy.MutableTable();
  ASSERT_NE(table, nullptr);
  table->Set("hp", 50);
  EXPECT_EQ(original.TryGet<Hashtable>()->Get("hp"), Value(100));
  EXPECT_EQ(copy.TryGet<Hashtable>()->Get("hp"), Value(50));
  // copy is now the sole owner. Cloning again would leave the earlier pointer aimed at a table
  // that copy no longer holds.
  EXPECT_EQ(copy.MutableTable(), table) << "an unshared payload is changed in place";

  Value list(ValueArray{1, 2});
  Value listCopy = list;
  list.MutableArray()->push_back(3);
  EXPECT_EQ(list.TryGet<ValueArray>()->size(), 3u);
  EXPECT_EQ(listCopy.TryGet<ValueArray>()->size(), 2u);

  Value bytes(ByteArray{1});
  Value bytesCopy = bytes;
  bytes.Mutable<ByteArray>()->push_back(2);
  EXPECT_EQ(bytesCopy, Value(ByteArray{1}));

  // A mutable accessor asked for the wrong kind answers null and converts nothing: 5 is an Int,
  // list an array, original a table.
  EXPECT_EQ(Value(5).MutableTable(), nullptr);
  EXPECT_EQ(list.MutableTable(), nullptr);
  EXPECT_EQ(original.MutableArray(), nullptr);
}

TEST(Value, AssignsFromInsideItsOwnPayload) {
  Value v(ValueArray{Value(ValueArray{Value("inner")}), 2});
  // The source element lives inside the array v holds, so the assignment must take hold of it
  // before letting the old payload go; released first, the source would be destroyed before it was
  // read.
  v = (*v.TryGet<ValueArray>())[0];
  EXPECT_EQ(v, Value(ValueArray{Value("inner")}));
  // The same hazard for move assignment. TryGet gives a const view, hence the cast to move from
  // the element.
  v = std::move(const_cast<Value&>((*v.TryGet<ValueArray>())[0]));
  EXPECT_EQ(v, Value("inner"));

  Value moved(Hashtable{{1, 2}});
  Value target = std::move(moved);
  // Value promises more than a merely valid moved-from state: the source reads as Null.
  EXPECT_TRUE(moved.IsNull());
  EXPECT_EQ(target.type(), ValueType::Hashtable);
  Value& same = target;
  target = same;  // self-assignment keeps the value
  EXPECT_EQ(target, Value(Hashtable{{1, 2}}));
}

TEST(Value, FloatsCompareExactlyButAValueEqualsItsCopy) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // By IEEE rules NaN differs from itself, so a plain == on the floats would make a NaN value
  // unequal to its own copy. Comparing bits alone would not do either, because the two zeros on
  // the next line differ in their sign bit.
  EXPECT_EQ(Value(nan), Value(nan));
  EXPECT_EQ(Value(0.0f), Value(-0.0f));
  // nextafter yields the neighbouring float, the smallest possible step, which rules out any
  // tolerance for Float.
  EXPECT_NE(Value(0.1f), Value(std::nextafter(0.1f, 1.0f)));
  EXPECT_EQ(Value(FloatArray{nan, 1}), Value(FloatArray{nan, 1}));
  EXPECT_NE(Value(DoubleArray{1, 2}), Value(DoubleArray{1, 2.0000001}));
  // Vectors compare as the math types do (approximately), and a zero
  // quaternion, which its own == rejects, still equals its copy.
  EXPECT_EQ(Value(Vector3(1, 2, 3)), Value(Vector3(1, 2, 3.000001f)));
  EXPECT_NE(Value(Vector3(1, 2, 3)), Value(Vector3(1, 2, 3.1f)));
  EXPECT_EQ(Value(Quaternion()), Value(Quaternion()));
}

// Every pair of equal values must hash alike, including the awkward ones.
TEST(Value, HashAgreesWithEquality) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto cell = std::make_shared<ObjectCell>();
  // Entries meant to be equal sit side by side, with near misses next to them, such as the same
  // array items in another order or a Short 2 in place of an Int 2. Entries 13 and 14 are read by
  // index below, so inserting anything before them shifts that check.
  const std::vector<Value> values = {
      Value(),
      Value(false),
      Value(true),
      Value::Byte(1),
      Value::Short(1),
      Value(1),
      Value::Long(1),
      Value(0.0f),
      Value(-0.0f),
      Value(nan),
      Value(-nan),
      Value(0.0),
      Value(-0.0),
      Value("a"),
      Value(std::string("a")),
      Value(""),
      Value(ByteArray{}),
      Value(ByteArray{1, 2}),
      Value(BoolArray{true, false}),
      Value(BoolArray{true, false}),
      Value(FloatArray{0.0f, nan}),
      Value(FloatArray{-0.0f, nan}),
      Value(StringArray{"a", "b"}),
      Value(ValueArray{1, "a"}),
      Value(ValueArray{1, "a"}),
      Value(ValueArray{"a", 1}),
      Value(Hashtable{{"a", 1}, {"b", 2}}),
      Value(Hashtable{{"b", 2}, {"a", 1}}),
      Value(Hashtable{{"a", 1}, {"b", Value::Short(2)}}),
      Value(Hashtable{{"t", Hashtable{{1, 2}, {3, 4}}}}),
      Value(Hashtable{{"t", Hashtable{{3, 4}, {1, 2}}}}),
      Value(Vector3(1, 2, 3)),
      Value(Vector3(1, 2, 3.000001f)),
      Value(Vector2(1, 2)),
      Value(Quaternion(0, 0, 0, 1)),
      Value(Quaternion(0, 0, 0.0001f, 1)),
      Value(cell),
      Value(cell),
  };
  size_t equalPairs = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i], values[i]) << values[i];
    for (size_t j = i + 1; j < values.size(); ++j) {
      if (values[i] == values[j]) {
        ++equalPairs;
        // For the Vector3 pair with 3 and 3.000001f this means Hash cannot mix in exact component
        // bits, which differ although the values are equal.
        EXPECT_EQ(values[i].Hash(), values[j].Hash()) << values[i] << " vs " << values[j];
        EXPECT_EQ(values[j], values[i]) << "== is symmetric";
      }
    }
  }
  // The twelve are the float zeros, the NaNs of either sign, the double zeros, the two "a"
  // strings, and one pair each of bool arrays, float arrays, value arrays, tables, nested tables,
  // Vector3s, quaternions and cells. Without this count, broken equality would let the loop pass
  // with no hash compared; losing a single pair already fails it.
  EXPECT_GE(equalPairs, 12u) << "the table should hold equal pairs of every awkward sort";
  EXPECT_EQ(std::hash<Value>{}(values[13]), values[14].Hash());
}

TEST(Value, ToStringOfNestedValues) {
  // The expected text follows the order of these Set calls, so reordering them changes the string.
  Hashtable props;
  props.Set("name", "Ann \"the\" \\ 1\n");
  // In a mixed array each number shows its kind: 2s is a Short, 3L a Long, 1.5f a Float, and 2.0 a
  // Double. The typed arrays below name the kind once in front and drop the suffixes.
  props.Set(Value::Byte(3), Value(ValueArray{Value::Short(2), Value::Long(3), 1.5f, 2.0, Value(), true}));
  props.Set("team", Hashtable{{"id", 1}});
  props.Set("pos", Vector3(1, 2.5f, -3));
  props.Set("bytes", ByteArray{0x00, 0x7f, 0xff});
  props.Set("flags", BoolArray{true, false});
  props.Set("shorts", ShortArray{1, -2});
  props.Set("floats", FloatArray{1, 0.5f});
  props.Set("names", StringArray{"a", "b"});
  EXPECT_EQ(Value(props).ToString(),
            "{\"name\"=\"Ann \\\"the\\\" \\\\ 1\\n\", 3b=[2s, 3L, 1.5f, 2.0, null, true], "
            "\"team\"={\"id\"=1}, \"pos\"=(1.0, 2.5, -3.0), \"bytes\"=byte[00 7f ff], "
            "\"flags\"=bool[true, false], \"shorts\"=short[1, -2], \"floats\"=float[1.0, 0.5], "
            "\"names\"=string[\"a\", \"b\"]}");

  auto cell = std::make_shared<ObjectCell>();
  EXPECT_EQ(Value(cell).ToString(), "object(destroyed)");
  std::ostringstream out;
  out << Value(Quaternion(0, 0, 0, 1));
  EXPECT_EQ(out.str(), "(0.0, 0.0, 0.0, 1.0)");
}

TEST(Value, ToStringCutsLongAndDeepValues) {
  EXPECT_EQ(Value(IntArray(100, 7)).ToString().substr(0, 8), "int[7, 7");
  // 100 elements less the 36 reported as left out means 64 are printed.
  EXPECT_NE(Value(IntArray(100, 7)).ToString().find("… +36]"), std::string::npos);

  // Uncut, 100 nested arrays around 1 would print as 100 opening brackets, the digit and 100
  // closing ones: 201 characters, just over what the size check allows.
  Value deep = 1;
  for (int i = 0; i < 100; ++i) deep = Value(ValueArray{deep});
  const std::string text = deep.ToString();
  EXPECT_NE(text.find("…"), std::string::npos);
  EXPECT_LT(text.size(), 200u);
}

TEST(Value, TypeNames) {
  EXPECT_STREQ(TypeName(ValueType::Short), "Short");
  EXPECT_STREQ(TypeName(ValueType::Hashtable), "Hashtable");
  EXPECT_STREQ(TypeName(ValueType::Custom), "Custom");
  // The enum is stored as uint8_t, so 200 is a legal value that has no enumerator, and TypeName
  // must still have an answer for it.
  EXPECT_STREQ(TypeName(static_cast<ValueType>(200)), "Unknown");
}

}  // namespace
}  // namespace engine
