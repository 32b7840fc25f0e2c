/*
 * Tests how C++ types, arrays and scene objects behave once scripts can reach them, by running
 * short Lua chunks and comparing results or error texts. The fixture describes Counter through a
 * HostType and puts its static object into a fresh Interpreter as a global; tests then use Run for
 * a chunk that should succeed and Error for one that should fail. Globals last from one chunk to
 * the next within a test, while locals end with their chunk. Counter's static state belongs to the
 * whole process, so the fixture resets it before a test body starts.
 */
#include "engine/script/HostType.h"

#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "engine/script/EngineTypes.h"

namespace engine::script {
namespace {

// A small host class with static state, a constructor, methods and properties.
struct Counter {
  // Raised by the script constructor alone; a Counter that a test makes with make_shared is not
  // counted.
  static inline int created = 0;
  static inline std::string label = "start";
  int64_t value = 0;
};

class HostTypeTest : public ::testing::Test {
 protected:
  HostTypeTest() : type_("Counter") {
    Counter::created = 0;
    Counter::label = "start";
    type_.StaticFunction("Twice", [](CallContext& ctx) { return ctx.Return(ctx.Integer(1) * 2); })
        .StaticField(
            "label", [](CallContext& ctx) { return ctx.Return(Counter::label); },
            [](CallContext& ctx) {
              // A setter finds the new value at argument 2, so the assignment Counter.label =
              // 'changed' reads 'changed' here.
              Counter::label = ctx.String(2);
              return 0;
            })
        .StaticField("created", [](CallContext& ctx) { return ctx.Return(Counter::created); })
        .Constructor([this](CallContext& ctx) {
          auto c = std::make_shared<Counter>();
          // __new(5) starts at 5, and __new() starts at 0 because the absent argument counts as
          // nil.
          c->value = ctx.IsNil(1) ? 0 : ctx.Integer(1);
          ++Counter::created;
          return ctx.Return(HostObject::Owned(type_, std::move(c)));
        })
        .Method("Add",
                [](CallContext& ctx) {
                  ctx.Self<Counter>().value += ctx.Integer(1);
                  return ctx.Return(ctx.Self<Counter>().value);
                })
        .Property("value", [](CallContext& ctx) { return ctx.Return(ctx.Self<Counter>().value); },
                  [](CallContext& ctx) {
                    ctx.Self<Counter>().value = ctx.Integer(2);
                    return 0;
                  })
        .Property("double", [](CallContext& ctx) { return ctx.Return(ctx.Self<Counter>().value * 2); });
    in_.SetGlobal("Counter", HostObject::Static(type_));
  }

  // Gives back the first result, or nil when there is none. A failed chunk is recorded with its
  // code and error text, but the test carries on, so a later comparison may fail as well.
  ScriptValue Run(std::string_view code) {
    CallResult r = in_.Run(code, "test");
    EXPECT_TRUE(r.ok) << code << " -> " << r.error;
    return r.first();
  }
  // The reverse of Run: a chunk that succeeds is the failure, and the error text is left to the
  // caller to search.
  std::string Error(std::string_view code) {
    CallResult r = in_.Run(code, "test");
    EXPECT_FALSE(r.ok) << code;
    return r.error;
  }

  // Members are destroyed in reverse order, so in_ closes its Lua state while type_ still exists.
  // The constructor binding also refers to type_ through this.
  HostType type_;
  Interpreter in_;
};

TEST_F(HostTypeTest, StaticMembersAndConstructor) {
  EXPECT_EQ(Run("return Counter.Twice(21)"), ScriptValue(42));
  // The colon passes Counter itself as a hidden first argument; the binding still sees 4 as
  // argument 1, so dot and colon calls give the same answer.
  EXPECT_EQ(Run("return Counter:Twice(4)"), ScriptValue(8));
  EXPECT_EQ(Run("Counter.label = 'changed' return Counter.label"), ScriptValue("changed"));
  EXPECT_EQ(Counter::label, "changed");
  EXPECT_EQ(Run("local a, b = Counter.__new(5), Counter.__new() return Counter.created"), ScriptValue(2));
  EXPECT_EQ(Run("return tostring(Counter)"), ScriptValue("Counter"));
  EXPECT_EQ(Run("return Counter == Counter"), ScriptValue(true));
  EXPECT_EQ(Run("return getmetatable(Counter)"), ScriptValue("host object"));
}

TEST_F(HostTypeTest, ObjectMembersWithColonOrDot) {
  EXPECT_EQ(Run("local c = Counter.__new(1) c:Add(2) c.Add(3) return c.value"), ScriptValue(6));
  EXPECT_EQ(Run("local c = Counter.__new(1) c.value = 10 return c.double"), ScriptValue(20));
  // Taking c.Add without calling it yields a function that remembers c, so add(4) needs no
  // receiver: 1 + 4 = 5.
  EXPECT_EQ(Run("local c = Counter.__new(1) local add = c.Add add(4) return c.value"), ScriptValue(5));
  // A method's closure is made once per object, so calls allocate nothing;
  // each object's stays bound to it.
  EXPECT_EQ(Run("local c, d = Counter.__new(1), Counter.__new(7)"
                " return c.Add == c.Add and c.Add ~= d.Add and d.Add(1) == 8 and c.value == 1"),
            ScriptValue(true));
  // Two boxes of one object are equal; two objects are not.
  in_.SetGlobal("shared", HostObject::Owned(type_, std::make_shared<Counter>()));
  EXPECT_EQ(Run("local a = shared return a == shared, Counter.__new() == Counter.__new()"), ScriptValue(true));
}

// Binding a method gives the object's box a metatable of its own; everything
// else about the object stays as it was.
TEST_F(HostTypeTest, AnObjectWithBoundMethodsKeepsItsOtherMembersAndGuards) {
  // Holds the address of the object inside the script's box, so it may be read only while the
  // global c keeps that box alive.
  const HostObject* seen = nullptr;
  in_.SetGlobal("see", in_.Function("see", [this, &seen](CallContext& ctx) {
    seen = &ctx.Object(1, type_);
    return 0;
  }));
  in_.SetGlobal("shared", HostObject::Owned(type_, std::make_shared<Counter>()));
  // Binds a method on both objects and on the static one before the checks below. Afterwards c
  // holds 1 + 1 = 2 and shared holds 0 + 5 = 5.
  ASSERT_EQ(Run("c = Counter.__new(1) c:Add(1) shared:Add(5) Counter:Twice(1)"), ScriptValue());
  // Setting value to 10 makes double 20, then Add(1) returns 11, for 31 in total. The value of 11
  // left behind is what the C++ side reads through seen.
  EXPECT_EQ(Run("c.value = 10 return c.double + c:Add(1)"), ScriptValue(20 + 11));
  EXPECT_EQ(Run("local a = shared return a == shared and shared ~= c"), ScriptValue(true));
  EXPECT_EQ(Run("return getmetatable(c), tostring(c)"), ScriptValue("host object"));
  // Twice(3) is 6, and created is 1 because c came from the script constructor while shared was
  // made in C++.
  EXPECT_EQ(Run("return Counter.Twice(3) + Counter.created"), ScriptValue(6 + 1));
  ASSERT_EQ(Run("see(c)"), ScriptValue());
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->Get<Counter>()->value, 11);
  // The tables behind the box stay out of reach.
  for (const char* code : {"return c.__index", "return c.__gc", "return c.__metatable", "return c[1]"})
    EXPECT_NE(Error(code).find("Counter has no member"), std::string::npos) << code;
  EXPECT_NE(Error("c.Add = 1").find("member 'Add' of Counter cannot be set"), std::string::npos);
  // A bound method keeps its box alive after every other reference is gone.
  EXPECT_EQ(Run("local add = Counter.__new(1).Add collectgarbage() collectgarbage()"
                " for i = 1, 100 do Counter.__new(i):Add(i) end collectgarbage() return add(2)"),
            ScriptValue(3));
}

// The value is changed to 8 after keep has pinned the object. Reading 8 rather than 7 shows that
// the pin refers to the live object and not to a copy taken at the call.
TEST_F(HostTypeTest, APinnedArgumentReadsBackAsTheSameObject) {
  ScriptValue pinned;
  in_.SetGlobal("keep", in_.Function("keep", [&pinned](CallContext& ctx) {
    pinned = ctx.Pinned(1);
    return 0;
  }));
  ASSERT_EQ(Run("local c = Counter.__new(7) keep(c) c.value = 8"), ScriptValue());
  EXPECT_EQ(pinned.kind(), ScriptValue::Kind::Other);
  ScriptValue object = pinned.Unpinned();
  ASSERT_NE(object.AsObject(), nullptr);
  EXPECT_EQ(object.AsObject()->Get<Counter>()->value, 8);
  // A value that was never pinned comes back unchanged.
  EXPECT_EQ(ScriptValue(3).Unpinned(), ScriptValue(3));
}

// Runs each faulty chunk and looks for the expected words inside the error. A substring search is
// used because the text may begin with the script position, such as "test:1:".
TEST_F(HostTypeTest, MistakesAreCleanScriptErrors) {
  struct Case {
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      {"Counter.Nothing()", "Counter has no member 'Nothing'"},
      {"local c = Counter.__new() c.missing = 1", "Counter has no member 'missing'"},
      {"local c = Counter.__new() c.double = 1", "member 'double' of Counter cannot be set"},
      {"Counter.created = 3", "member 'created' of Counter cannot be set"},
      {"Counter.Twice('x')", "bad argument #1 to 'Twice' (integer expected, got string)"},
      {"Counter.Twice(1.5)", "bad argument #1 to 'Twice' (integer expected, got number)"},
      {"local c = Counter.__new() c:Add()", "bad argument #1 to 'Add' (integer expected, got no value)"},
      {"Counter()", "Counter cannot be called"},
      {"local v = Counter.value", "Counter has no member 'value'"},  // an object member on the static object
      {"return #Counter", "Counter has no length"},
  };
  for (const Case& c : cases) {
    std::string error = Error(c.code);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " -> " << error;
  }
}

TEST_F(HostTypeTest, ArraysCountFromZeroAndCheckTheirBounds) {
  HostType number("Number");
  // Slots start as 0, and a value without an integer form is refused by returning nullopt, which
  // becomes the "cannot store" error below.
  number.Default(ScriptValue(0)).Coerce([](const ScriptValue& v) -> std::optional<ScriptValue> {
    if (v.AsInteger() == nullptr) return std::nullopt;
    return v;
  });
  in_.SetGlobal("numbers", HostArray::Make(number, {0, 0, 0}));
  // The index 2.9 is cut down to 2, so the second store lands in the last slot. The sum is 7 + 9
  // plus the length 3 read in two ways, 22.
  EXPECT_EQ(Run("numbers[0] = 7 numbers[2.9] = 9 return numbers[0] + numbers[2] + numbers.Length + #numbers"),
            ScriptValue(7 + 9 + 3 + 3));
  EXPECT_NE(Error("return numbers[3]").find("index 3 is outside the Number[] (length 3)"), std::string::npos);
  EXPECT_NE(Error("return numbers[-1]").find("outside"), std::string::npos);
  EXPECT_NE(Error("numbers[1] = 'text'").find("cannot store a string in a Number[]"), std::string::npos);
  // The array type is made once per element type, so repeated calls must return the same address.
  EXPECT_EQ(number.ArrayType().element(), &number);
  EXPECT_EQ(&number.ArrayType(), &number.ArrayType());
}

TEST_F(HostTypeTest, HandlersCoverUnlistedNamesCallsAndText) {
  HostType bag("Bag");
  // Shared by the read and write handlers and by the test itself, which looks into the map at the
  // end.
  auto values = std::make_shared<std::map<std::string, int64_t>>();
  bag.OnIndex([values](CallContext& ctx) {
       auto it = values->find(ctx.String(1));
       // An unknown name returns no result, which the script sees as nil rather than as an error.
       return it == values->end() ? ctx.Return() : ctx.Return(it->second);
     })
      .OnNewIndex([values](CallContext& ctx) {
        (*values)[ctx.String(1)] = ctx.Integer(2);
        return 0;
      })
      .OnCall([](CallContext& ctx) { return ctx.Return(static_cast<int64_t>(ctx.count())); })
      .OnToString([](CallContext& ctx) { return ctx.Return("a bag"); });
  in_.SetGlobal("bag", HostObject::Owned(bag, std::make_shared<int>(0)));
  EXPECT_EQ(Run("bag.apples = 3 return bag.apples"), ScriptValue(3));
  EXPECT_EQ(Run("return bag.pears"), ScriptValue());
  EXPECT_EQ(Run("return bag(1, 2, 3)"), ScriptValue(3));
  EXPECT_EQ(Run("return tostring(bag)"), ScriptValue("a bag"));
  EXPECT_EQ(values->at("apples"), 3);
}

// Making a HostType does not list it; Register does, under its own name or under an alias. The
// registry is reached through static functions and holds the address of a local here, so both
// names are removed before the test ends.
TEST(HostTypeRegistry, IsTheListOfTypesScriptsMayOpen) {
  HostType listed("Listed");
  EXPECT_EQ(TypeRegistry::Find("Listed"), nullptr);
  TypeRegistry::Register(listed);
  EXPECT_EQ(TypeRegistry::Find("Listed"), &listed);
  TypeRegistry::Register("Alias.Listed", listed);
  EXPECT_EQ(TypeRegistry::Find("Alias.Listed"), &listed);
  TypeRegistry::Unregister("Listed");
  TypeRegistry::Unregister("Alias.Listed");
  EXPECT_EQ(TypeRegistry::Find("Listed"), nullptr);
}

// Writes made by the script must show up in the C++ object. Once the object is destroyed, the
// global door still exists in Lua, but reading a property or calling a method through it must give
// a script error.
TEST(EngineTypes, ScriptsReachSceneObjectsUntilTheyAreDestroyed) {
  engine::testing::World world;
  SceneObject& door = world.Spawn("door");
  Interpreter in;
  in.SetGlobal("door", EngineObject(door));
  CallResult r = in.Run("door.name = 'gate' door.tag = 'Finish' door:SetActive(false) return door.activeSelf", "test");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.first(), ScriptValue(false));
  EXPECT_EQ(door.name(), "gate");
  EXPECT_EQ(door.tag(), "Finish");
  EXPECT_FALSE(door.activeSelf());

  Object::Destroy(&door);
  // The destruction is checked after a world step; the C++ reference door is not used from here
  // on.
  world.Step();
  r = in.Run("return door.name", "test");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("the SceneObject object was destroyed"), std::string::npos) << r.error;
  EXPECT_FALSE(in.Run("door:SetActive(true)", "test").ok);
}

}  // namespace
}  // namespace engine::script
