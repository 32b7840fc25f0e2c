/*
 * Tests the table's typed keys, insertion order, replacement, removal, merging and equality, both
 * as a short vector and with the slot index in use. Keys lists the keys in iteration order, which
 * lets the tests compare order directly. Tables of more than 16 entries reach the index, so the
 * colliding and large cases exercise probing and its repair after removals.
 */
#include "engine/value/Hashtable.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

std::vector<Value> Keys(const Hashtable& t) {
  std::vector<Value> keys;
  for (const auto& [key, value] : t) keys.push_back(key);
  return keys;
}

TEST(Hashtable, KeysAreTypedAsOnTheWire) {
  // Seven of these stand for one in some form and the eighth is an array holding it; any
  // conversion between kinds on lookup would merge entries and lower the size.
  const std::vector<Value> keys = {Value::Byte(1),  Value::Short(1), Value::Int(1), Value::Long(1),
                                   Value::Float(1), Value(true),     Value("1"),    Value(IntArray{1})};
  Hashtable t;
  for (size_t i = 0; i < keys.size(); ++i) t.Set(keys[i], static_cast<int32_t>(i));
  ASSERT_EQ(t.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const Value* v = t.Find(keys[i]);
    ASSERT_NE(v, nullptr) << keys[i];
    EXPECT_EQ(*v, Value(static_cast<int32_t>(i))) << keys[i];
  }
  EXPECT_FALSE(t.Contains(Value::Double(1)));
}

TEST(Hashtable, SetReplacesInPlaceAndRemoveKeepsOrder) {
  Hashtable t{{"a", 1}, {"b", 2}, {"c", 3}, {"a", 4}};  // the later "a" wins
  EXPECT_EQ(Keys(t), (std::vector<Value>{"a", "b", "c"}));
  EXPECT_EQ(t.Get("a"), Value(4));

  t.Set("b", Value::Short(20));
  EXPECT_EQ(Keys(t), (std::vector<Value>{"a", "b", "c"}));
  EXPECT_EQ(t.Get("b"), Value::Short(20));

  EXPECT_TRUE(t.Remove("a"));
  EXPECT_FALSE(t.Remove("a"));
  // This key was never added, unlike "a", which was there and is already gone.
  EXPECT_FALSE(t.Remove(Value::Byte(1)));
  t.Set("a", 5);
  // A key that was removed and set again counts as new, so "a" moves from the front to the end.
  EXPECT_EQ(Keys(t), (std::vector<Value>{"b", "c", "a"}));

  // The pointer refers to the value inside the table, so writing through it changes what Get
  // returns.
  Value* c = t.Find("c");
  ASSERT_NE(c, nullptr);
  *c = "changed";
  EXPECT_EQ(t.Get("c"), Value("changed"));
  EXPECT_TRUE(t.Get("missing").IsNull());

  t.clear();
  EXPECT_TRUE(t.empty());
  // Looks up a key that was present before clear, so leftovers in the entries or index would be
  // noticed.
  EXPECT_EQ(t.Find("b"), nullptr);
}

TEST(Hashtable, NullKeyIsRefused) {
  LogCapture log;
  Hashtable t;
  t.Set(Value(), 1);
  EXPECT_TRUE(t.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "null key"));
}

// Vectors hash by kind alone, so every lookup here walks colliding hashes and
// must fall back to comparing keys.
TEST(Hashtable, CollidingHashesStillFindTheirKeys) {
  Hashtable t;
  // Fifty entries exceed the limit of 16, so the same colliding keys go through the vector scan
  // first and slot probing later.
  for (int i = 0; i < 50; ++i) t.Set(Vector2(static_cast<float>(i), 0), i);
  ASSERT_EQ(t.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(t.Get(Vector2(static_cast<float>(i), 0)), Value(i));
  // With one shared home slot the keys form a single run, so removing one from the middle makes
  // Unindex move every later one back; key 11 was right behind it.
  EXPECT_TRUE(t.Remove(Vector2(10, 0)));
  EXPECT_FALSE(t.Contains(Vector2(10, 0)));
  EXPECT_EQ(t.Get(Vector2(11, 0)), Value(11));
}

// A table as large as a hostile peer or script can send: every key is found
// through the index (a scan per lookup made building this quadratic, minutes
// here), and removals keep both the order and the index right.
TEST(Hashtable, LargeTablesKeepOrderAndFindEveryKey) {
  constexpr int kCount = 1 << 17;
  Hashtable t;
  // Odd numbers become integer keys and even ones strings, so two kinds of hash share the index.
  for (int i = 0; i < kCount; ++i) t.Set(i % 2 ? Value(i) : Value(std::to_string(i)), i);
  // Each key is set a second time with a negated value; the size check below would show any key
  // that was added again instead of replaced.
  for (int i = 0; i < kCount; ++i) t.Set(i % 2 ? Value(i) : Value(std::to_string(i)), -i);  // replaces in place
  ASSERT_EQ(t.size(), static_cast<size_t>(kCount));
  EXPECT_FALSE(t.Contains(Value::Long(1))) << "keys stay typed";
  // Removes 20 integer keys: 1, 101, 201 and so on up to 1901.
  for (int i = 0; i < 1000; i += 50) EXPECT_TRUE(t.Remove(Value(2 * i + 1)));
  EXPECT_FALSE(t.Contains(Value(1)));
  EXPECT_FALSE(t.Contains(Value(1901)));
  EXPECT_EQ(t.Get(Value("0")), Value(0));
  EXPECT_EQ(t.Get(Value(2001)), Value(-2001));
  EXPECT_EQ(t.Get(Value(std::to_string(kCount - 2))), Value(-(kCount - 2)));
  // Up to 2000, the numbers ending in 01 are the removed ones. In steps of 7 the loop meets 301,
  // 1001 and 1701 among them, and expects all the others to be present.
  for (int i = 0; i < kCount; i += 7) EXPECT_EQ(t.Contains(i % 2 ? Value(i) : Value(std::to_string(i))), i % 100 != 1 || i > 2000) << i;
  std::vector<Value> keys = Keys(t);
  ASSERT_EQ(keys.size(), static_cast<size_t>(kCount - 20));
  EXPECT_EQ(keys[0], Value("0"));
  EXPECT_EQ(keys[1], Value("2"));
  // Key 1 was removed, so 3 follows "2" directly.
  EXPECT_EQ(keys[2], Value(3));
  // All 20 removed keys came before "2000", so its position drops from 2000 to 1980.
  EXPECT_EQ(keys[2000 - 20], Value("2000"));
  EXPECT_EQ(keys[2001 - 20], Value(2001));
  Hashtable copy = t;
  EXPECT_EQ(copy, t);
  // Adding to the copy must leave the original's entries and index alone.
  copy.Set("new", 1);
  EXPECT_EQ(copy.Get("new"), Value(1));
  EXPECT_FALSE(t.Contains("new"));
}

TEST(Hashtable, MergeLetsTheOtherWin) {
  Hashtable mine{{"hp", 100}, {"team", 1}};
  const Hashtable update{{"team", 2}, {"kills", Value::Short(3)}};
  mine.Merge(update);
  // "team" gets the new value but keeps its place, and only the unknown "kills" is appended.
  EXPECT_EQ(Keys(mine), (std::vector<Value>{"hp", "team", "kills"}));
  EXPECT_EQ(mine.Get("team"), Value(2));
  EXPECT_EQ(mine.Get("kills"), Value::Short(3));
  EXPECT_EQ(mine.Get("hp"), Value(100));

  // Merging a table into itself must leave it as it is.
  mine.Merge(mine);
  EXPECT_EQ(mine.size(), 3u);
}

TEST(Hashtable, EqualityIgnoresOrderButNotKindsOrValues) {
  const Hashtable a{{"x", 1}, {Value::Byte(2), "y"}};
  EXPECT_EQ(a, (Hashtable{{Value::Byte(2), "y"}, {"x", 1}}));
  EXPECT_EQ(a.Hash(), (Hashtable{{Value::Byte(2), "y"}, {"x", 1}}).Hash());
  // The integer 2 is not the Byte 2, so the sizes match but the key lookup fails.
  EXPECT_NE(a, (Hashtable{{"x", 1}, {2, "y"}}));
  EXPECT_NE(a, (Hashtable{{"x", 2}, {Value::Byte(2), "y"}}));
  // One entry fewer and, next, one more: without the size check, the entries of a would all be
  // found in the larger table.
  EXPECT_NE(a, (Hashtable{{"x", 1}}));
  EXPECT_NE(a, (Hashtable{{"x", 1}, {Value::Byte(2), "y"}, {"z", 0}}));
  EXPECT_EQ(Hashtable{}, Hashtable{});
}

}  // namespace
}  // namespace engine
