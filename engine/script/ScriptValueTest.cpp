/*
 * Checks how values cross between Lua and the engine: conversion in both directions, refusal of
 * tables that are cyclic or too large, and table access from C++. A test runs a short chunk or
 * builds a table in its own Interpreter and inspects what comes back. Tables in a result are
 * references into that interpreter, so it has to outlive the reads; the last test ends it early on
 * purpose.
 */
#include "engine/script/ScriptValue.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/script/Interpreter.h"

namespace engine::script {
namespace {

TEST(ScriptValueConversion, ScriptTablesBecomeHashtables) {
  Interpreter in;
  CallResult r = in.Run("return {name = 'x', small = 5, big = 1 << 40, ratio = 0.5, on = true, list = {10, 20},"
                        " [3] = 'three', f = print}",
                        "test");
  ASSERT_TRUE(r.ok) << r.error;
  Value v = r.first().ToValue();
  const Hashtable* t = v.TryGet<Hashtable>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Get("name"), Value("x"));
  // The expected width follows the size of the number: 5 is compared with an int32_t, 1 << 40 with
  // an int64_t because it needs 41 bits.
  EXPECT_EQ(t->Get("small"), Value(int32_t{5}));
  EXPECT_EQ(t->Get("big"), Value(int64_t{1} << 40));
  EXPECT_EQ(t->Get("ratio"), Value(0.5));
  EXPECT_EQ(t->Get("on"), Value(true));
  EXPECT_EQ(t->Get(Value(int32_t{3})), Value("three"));
  EXPECT_TRUE(t->Get("f").IsNull());
  const Hashtable* list = t->Get("list").TryGet<Hashtable>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Get(Value(int32_t{1})), Value(int32_t{10}));
  EXPECT_EQ(list->Get(Value(int32_t{2})), Value(int32_t{20}));
}

TEST(ScriptValueConversion, HostileTablesAreRefusedNotExpanded) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Both size cases pass kMaxNodes, which is 65536. 1 << 17 is 131072 entries in one flat table;
  // the 30-level chain is only 31 tables in Lua but grows towards 2^30 copies when every use is
  // converted separately.
  const Case cases[] = {
      {"local t = {} t.self = t return t", "holds itself"},
      {"local t = {} t[1] = t t.x = t return t", "holds itself"},  // converted twice per level before
      {"local t = {} for i = 1, 1 << 17 do t[i] = i end return t", "more than"},
      // Shared, not cyclic: a chain of tables each holding the next twice doubles per level.
      {"local t = {} for i = 1, 30 do t = {t, t} end return t", "more than"},
  };
  for (const Case& c : cases) {
    Interpreter in;
    CallResult r = in.Run(c.script, "test");
    ASSERT_TRUE(r.ok) << r.error;
    std::string error;
    EXPECT_FALSE(r.first().TryToValue(&error).has_value()) << c.script;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.script << ": " << error;
    // Starts after TryToValue has run, so the error it finds was logged by ToValue.
    LogCapture log;
    EXPECT_TRUE(r.first().ToValue().IsNull());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not converted"));
  }
}

TEST(ScriptValueConversion, CopyMustFitInTheMemoryCap) {
  Options o;
  // 8 MB leaves room for the script's single 1 MB string but not for the 20 copies a conversion
  // would make. With only 20 entries the node limit stays out of play.
  o.memoryLimit = size_t{8} << 20;
  Interpreter in(o);
  // One 1 MB string held by 20 slots: 1 MB to Lua, 20 MB as a copy.
  CallResult r = in.Run("local s = string.rep('x', 1 << 20) local t = {} for i = 1, 20 do t[i] = s end return t", "test");
  ASSERT_TRUE(r.ok) << r.error;
  std::string error;
  EXPECT_FALSE(r.first().TryToValue(&error).has_value());
  EXPECT_NE(error.find("memory cap"), std::string::npos) << error;

  r = in.Run("local shared = {1, 2} return {a = shared, b = shared, deep = {{{{'x'}}}}}", "test");
  ASSERT_TRUE(r.ok) << r.error;
  std::optional<Value> v = r.first().TryToValue(&error);
  ASSERT_TRUE(v.has_value()) << "a table reached twice is no cycle: " << error;
  EXPECT_EQ(v->TryGet<Hashtable>()->Get("a"), v->TryGet<Hashtable>()->Get("b"));
}

TEST(ScriptValueConversion, EngineValuesReachScripts) {
  Interpreter in;
  Hashtable table{{Value("n"), Value(int16_t{7})}, {Value(uint8_t{1}), Value("one")}};
  in.SetGlobal("t", ScriptValue::FromValue(in, Value(table)));
  in.SetGlobal("ints", ScriptValue::FromValue(in, Value(IntArray{4, 5, 6})));
  in.SetGlobal("names", ScriptValue::FromValue(in, Value(StringArray{"a", "b"})));
  in.SetGlobal("pos", ScriptValue::FromValue(in, Value(Vector3(1, 2, 3))));
  in.SetGlobal("f", ScriptValue::FromValue(in, Value(1.5f)));
  CallResult r = in.Run("return t.n, t[1], #ints, ints[1] + ints[3], names[2], pos.x + pos.z, f", "test");
  ASSERT_TRUE(r.ok) << r.error;
  // Comparison includes the kind, so the literals matter: 4 + 6 must come back as Integer 10,
  // while 1 + 3 from the vector must be Number 4.0. 1.5f is exact in binary and so equals the
  // double 1.5.
  EXPECT_EQ(r.values, (std::vector<ScriptValue>{7, "one", 3, 10, "b", 4.0, 1.5}));
}

TEST(ScriptValueConversion, EngineObjectsGoAndComeBackAsHandles) {
  engine::testing::World world;
  SceneObject& crate = world.Spawn("crate");
  Interpreter in;
  in.SetGlobal("o", ScriptValue::FromValue(in, Value(crate.handle())));
  CallResult r = in.Run("return o.name, o", "test");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values[0], ScriptValue("crate"));
  EXPECT_EQ(r.values[1].ToValue().AsObject(), crate.handle());
}

TEST(ScriptValueTables, RawAccessFromTheHost) {
  Interpreter in;
  ScriptValue t = in.NewTable();
  EXPECT_TRUE(t.Set("a", 1));
  EXPECT_TRUE(t.Set(1, "first"));
  LogCapture log;
  EXPECT_FALSE(t.Set(ScriptValue(), 2));
  EXPECT_FALSE(t.Set(std::nan(""), 2));
  // One error for the nil key and one for the NaN key.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_EQ(t.Get("a"), ScriptValue(1));
  // Length sees only the entry at index 1, while Pairs also returns the one under "a".
  EXPECT_EQ(t.Length(), 1);
  EXPECT_EQ(t.Pairs().size(), 2u);
  // Metamethods never run from the host.
  CallResult r = in.Run("return setmetatable({}, {__index = function() error('ran') end})", "test");
  EXPECT_TRUE(r.first().Get("x").IsNil());
}

TEST(ScriptValueTables, ReferencesReadNilOnceTheirInterpreterIsGone) {
  ScriptValue t;
  {
    Interpreter in;
    t = in.Run("return {a = 1}", "test").first();
    EXPECT_EQ(t.Get("a"), ScriptValue(1));
  }
  // The value still holds its LuaRef, so ref() is not null; only the reference behind it has
  // become invalid.
  EXPECT_FALSE(t.ref()->valid());
  EXPECT_TRUE(t.Get("a").IsNil());
  EXPECT_FALSE(t.Set("a", 2));
}

}  // namespace
}  // namespace engine::script
