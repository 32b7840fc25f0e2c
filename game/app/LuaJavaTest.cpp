/*
 * Puts a small Java class into the `JavaVM` test double, binds its members from script, and checks
 * the bridge from two sides. The script tests run code through `Value` and `Error` and compare
 * results or error texts; the extension tests call `AndroidJavaObjectExt` directly with host
 * values and never go through a binding. Both use the same fixture, whose constructor has to
 * define the class, make the objects, allow the class and register the runtime before its binding
 * script can run. The Java classes and the allow list are reached through static calls, so the
 * fixture also clears them when it ends.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/script/Interpreter.h"
#include "game/app/AndroidJavaObjectExt.h"
#include "game/app/LuaCSTypes.h"
#include "game/app/LuaJavaClassDescriptor.h"
#include "game/app/ZEval.h"
#include "sdk/java/Java.h"

namespace vexel {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::script::ScriptValue;
using sdk::java::ClassRef;
using sdk::java::JavaResult;
using sdk::java::JavaVM;
using sdk::java::JValue;
using sdk::java::ObjectRef;
using Args = std::span<const JValue>;
using T = LuaCSTypes;

// A device class the way a platform would offer it.
class LuaJavaTest : public ::testing::Test {
 protected:
  // Resetting first drops whatever an earlier test defined, so the class below starts with its own
  // field values and methods.
  LuaJavaTest() {
    JavaVM::Reset();
    device_ = JavaVM::DefineClass("com.example.Device");
    const std::string self = "Lcom/example/Device;";
    // The lambdas capture `this` and read `first_` and `second_` only when called, which is why
    // the class can be defined before either object exists.
    device_->Field("volume", "I", 3)
        .Field("owner", self)
        .Field("level", "B", int8_t{-2})
        .StaticField("MODEL", "Ljava/lang/String;", std::string("X1"))
        .StaticMethod("getInstance", "()" + self,
                      [this](const ObjectRef&, Args) { return JavaResult{first_, {}}; })
        .Method("getName", "()Ljava/lang/String;",
                [](const ObjectRef& o, Args) { return JavaResult{std::get<std::string>(*o->FieldValue("name")), {}}; })
        .Method("add", "(II)I",
                [](const ObjectRef&, Args a) { return JavaResult{std::get<int32_t>(a[0]) + std::get<int32_t>(a[1]), {}}; })
        .Method("scale", "(F)F", [](const ObjectRef&, Args a) { return JavaResult{std::get<float>(a[0]) * 2, {}}; })
        .Method("children", "()[" + self,
                [this](const ObjectRef&, Args) {
                  auto a = std::make_shared<sdk::java::JavaArray>();
                  a->elementSignature = "Lcom/example/Device;";
                  a->items = {first_, second_};
                  return JavaResult{a, {}};
                })
        .Method("scores", "()[I",
                [](const ObjectRef&, Args) {
                  return JavaResult{std::make_shared<sdk::java::JavaArray>(sdk::java::JavaArray{"I", {7, 8, 9}}), {}};
                })
        .Method("fail", "()V", [](const ObjectRef&, Args) { return JavaResult::Throw("java.io.IOException: gone"); })
        .Method("echo", "(Ljava/lang/Object;)Ljava/lang/Object;",
                [this](const ObjectRef&, Args a) {
                  echoed_ = std::holds_alternative<std::monostate>(a[0]) ? "null" : "something";
                  return JavaResult{};
                })
        .Method("toString", "()Ljava/lang/String;", [](const ObjectRef& o, Args) {
          return JavaResult{"Device(" + std::get<std::string>(*o->FieldValue("name")) + ")", {}};
        });
    // `Make` dereferences the value of this field, so it has to be declared before the first
    // object is made.
    device_->Field("name", "Ljava/lang/String;");
    first_ = Make("first");
    second_ = Make("second");
    // The class has to be allowed before the script below runs, since its first line already asks
    // for it with `__req_j`.
    ZEval::AllowJavaClass("com.example.Device");
    ZEval::RegisterRuntime(in_);
    // The fifth argument tells the two sorts of member apart: a table, even an empty one, binds a
    // method and nil binds a field. A result kind in braces, such as `{D}`, stands for an array of
    // that kind. `level` and `scale` are left unbound because single tests bind them with kinds of
    // their own. The check is an EXPECT because ASSERT macros return from the function and cannot
    // be used in a constructor.
    EXPECT_TRUE(Run("D = __req_j('com.example.Device')\n"
                    "__bind_j(D, 'getInstance', D, true, {})\n"
                    "__bind_j(D, 'getName', __tt.String, false, {})\n"
                    "__bind_j(D, 'add', __tt.Int32, false, {__tt.Int32, __tt.Int32})\n"
                    "__bind_j(D, 'volume', __tt.Int32, false, nil)\n"
                    "__bind_j(D, 'owner', D, false, nil)\n"
                    "__bind_j(D, 'MODEL', __tt.String, true, nil)\n"
                    "__bind_j(D, 'children', {D}, false, {})\n"
                    "__bind_j(D, 'scores', {__tt.Int32}, false, {})\n"
                    "__bind_j(D, 'fail', __req('System.Void'), false, {})")
                    .ok);
  }
  // Undoes the two static registrations, so a later test cannot find this class by accident.
  ~LuaJavaTest() override {
    ZEval::DisallowJavaClass("com.example.Device");
    JavaVM::Reset();
  }

  ObjectRef Make(std::string name) {
    ObjectRef o = JavaVM::NewObject(device_);
    *o->FieldValue("name") = std::move(name);
    return o;
  }
  engine::script::CallResult Run(std::string_view code) { return in_.Run(code, "test"); }
  // A failed script is reported here, but the helper still returns the first result, so the
  // caller's comparison runs too.
  ScriptValue Value(std::string_view code) {
    engine::script::CallResult r = Run(code);
    EXPECT_TRUE(r.ok) << code << " -> " << r.error;
    return r.first();
  }
  // Returns the whole error text; callers search it for a fragment, so the wording around that
  // fragment may change freely.
  std::string Error(std::string_view code) {
    engine::script::CallResult r = Run(code);
    EXPECT_FALSE(r.ok) << code;
    return r.error;
  }

  ClassRef device_;
  ObjectRef first_, second_;
  // Written by the Java method `echo`: "null" or "something" for the argument it received, still
  // empty if it was never reached.
  std::string echoed_;
  engine::script::Interpreter in_;
};

// Naming `D` as the result kind gives the returned object the descriptor of `D`. The dot and colon
// forms must agree although the colon also passes the object itself, which may not count as an
// argument of `getName`. `tostring` works without a binding.
TEST_F(LuaJavaTest, AStaticResultOfAClassKindCarriesTheClassMembers) {
  EXPECT_EQ(Value("local d = D.getInstance() return d.getName()"), ScriptValue("first"));
  EXPECT_EQ(Value("local d = D.getInstance() return d:getName()"), ScriptValue("first"));
  EXPECT_EQ(Value("return D.getInstance().add(40, 2)"), ScriptValue(42));
  EXPECT_EQ(Value("return tostring(D.getInstance())"), ScriptValue("Device(first)"));
  // Members bound after the object arrived work on it too: one descriptor.
  EXPECT_EQ(Value("local d = D.getInstance() __bind_j(D, 'level', __req('System.SByte'), false, nil) return d.level"),
            ScriptValue(-2));
}

TEST_F(LuaJavaTest, FieldsReadAndWrite) {
  EXPECT_EQ(Value("local d = D.getInstance() d.volume = 9 return d.volume"), ScriptValue(9));
  EXPECT_EQ(std::get<int32_t>(*first_->FieldValue("volume")), 9);
  EXPECT_EQ(Value("return D.getInstance().owner"), ScriptValue());  // a null field reads nil
  // The binding succeeds although the Java method is only defined on the next line: a declaration
  // is not checked against the class, and the method is looked up when it is called.
  ASSERT_TRUE(Run("__bind_j(D, 'getOther', D, true, {})").ok);
  device_->StaticMethod("getOther", "()Lcom/example/Device;", [this](const ObjectRef&, Args) { return JavaResult{second_, {}}; });
  EXPECT_EQ(Value("local d = D.getInstance() d.owner = D.getOther() return d.owner.getName()"), ScriptValue("second"));
  EXPECT_EQ(Value("return D.MODEL"), ScriptValue("X1"));
  EXPECT_EQ(Value("D.MODEL = 'X2' return D.MODEL"), ScriptValue("X2"));
}

TEST_F(LuaJavaTest, ArraysOfObjectsAndOfPrimitives) {
  // Indexes start at 0 and a fraction is cut off, so `c[1.7]` reads item 1, the object named
  // "second".
  EXPECT_EQ(Value("local c = D.getInstance().children() return c[0].getName() .. c[1.7].getName()"),
            ScriptValue("firstsecond"));
  EXPECT_NE(Error("return D.getInstance().children()[2]").find("index 2 is outside the Java array (length 2)"),
            std::string::npos);
  EXPECT_NE(Error("local c = D.getInstance().children() c[0] = 5").find("holds Java objects only"), std::string::npos);
  // The write lands in the array the script holds. The Java method builds a new array on each
  // call, so the objects behind it and later calls are unaffected.
  EXPECT_EQ(Value("local c = D.getInstance().children() c[0] = c[1] return c[0].getName()"), ScriptValue("second"));
  EXPECT_NE(Error("return tostring(D.getInstance().children())").find("no text form"), std::string::npos);
  // Items of a primitive array arrive as plain script numbers: 7 + 9 plus the length 3 gives 19.
  EXPECT_EQ(Value("local s = D.getInstance().scores() return s[0] + s[2] + s.Length"), ScriptValue(7 + 9 + 3));
}

TEST_F(LuaJavaTest, ACastReDescribesAnObject) {
  // The general kind `AndroidJavaObject` carries none of the members bound on `D`, so the result
  // of `plain` has no `getName` until calling `D` with the object describes it anew.
  ASSERT_TRUE(Run("__bind_j(D, 'plain', __req('AndroidJavaObject'), true, {})").ok);
  device_->StaticMethod("plain", "()Ljava/lang/Object;", [this](const ObjectRef&, Args) { return JavaResult{second_, {}}; });
  EXPECT_NE(Error("return D.plain().getName()").find("'getName' is not bound"), std::string::npos);
  EXPECT_EQ(Value("return D(D.plain()).getName()"), ScriptValue("second"));
  EXPECT_NE(Error("return D(1)").find("casts one Java object"), std::string::npos);
}

TEST_F(LuaJavaTest, MistakesAreScriptErrors) {
  struct Case {
    const char* code;
    const char* error;
  };
  // The cases share one interpreter and run in order, so a failed statement must leave the earlier
  // bindings usable for the next. In the `add` case 2^40 is 1099511627776, far above the Int32
  // limit of 2147483647, and the error has to point at the second argument.
  const Case cases[] = {
      {"__bind_j(D, 'getName', __tt.String, false, {})", "'getName' is already bound"},
      {"__bind_j(D, 'volume', __tt.Int32, false, {})", "'volume' is already bound"},  // a method over a field
      {"__bind_j(D.getInstance(), 'x', __tt.Int32, false, nil)", "argument 1 must be a Java class object"},
      {"__bind_j(5, 'x', __tt.Int32, false, nil)", "argument 1 must be a Java class object"},
      {"__bind_j(D, 'x', __tt.Int32, false, 5)", "argument kinds must be a table or nil"},
      {"return D.getInstance().nothing", "'nothing' is not bound on com.example.Device"},
      {"D.getInstance().getName = 1", "is a method of com.example.Device and cannot be written"},
      {"return D.getName()", "'getName' is an instance member"},
      {"D.getInstance().volume = 'loud'", "is no Int32"},
      {"D.getInstance().add(1, 2^40)", "argument 2"},
      {"D.getInstance().fail()", "java.io.IOException: gone"},
      {"__req_j('com.example.Missing')", "not available to scripts"},
  };
  for (const Case& c : cases) {
    std::string error = Error(c.code);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " -> " << error;
  }
}

TEST_F(LuaJavaTest, TheArgumentArrayIsReleasedWhateverTheOutcome) {
  // Comparing with the count taken beforehand, not with zero, keeps the test independent of
  // anything the fixture left alive. One call that throws and one that returns cover both ways
  // out.
  int before = JavaVM::liveArgArrays();
  EXPECT_FALSE(Run("D.getInstance().fail()").ok);
  EXPECT_TRUE(Run("D.getInstance().add(1, 2)").ok);
  EXPECT_EQ(JavaVM::liveArgArrays(), before);
}

TEST_F(LuaJavaTest, ArgumentKindsConvertScriptNumbers) {
  ASSERT_TRUE(Run("__bind_j(D, 'scale', __req('System.Single'), false, {__req('System.Single')})").ok);
  // The script integer 2 becomes a float because of the declared argument kind, so the signature
  // is (F)F and the method returns 2 * 2 = 4.0.
  EXPECT_EQ(Value("return D.getInstance().scale(2)"), ScriptValue(4.0));
  // Without argument kinds a script integer is an Int32, which no (F) method takes.
  ASSERT_TRUE(Run("S = __req_j('com.example.Device') __bind_j(S, 'scale', __req('System.Single'), false, {nil})").ok);
  // `S` is a second class object for the same Java class with a fresh descriptor, so `scale` can
  // be bound there again without an "already bound" error. The integer now makes the signature
  // (I)F, while the class offers only (F)F.
  EXPECT_NE(Error("return S(D.getInstance()).scale(2)").find("NoSuchMethodError"), std::string::npos);
}

TEST(LuaCSTypes, FindCLRTypeAndTokens) {
  engine::script::Interpreter in;
  ZEval::RegisterRuntime(in);
  struct Case {
    const char* code;
    const engine::script::HostType* type;
  };
  // Kinds are compared by address, so `ArrayType()` has to give the same object each time it is
  // asked of one type. Values that name no kind, such as 5 or nil, fall back to Object.
  const Case cases[] = {
      {"return __tt.Int32", &T::Int32()},
      {"return __tt.Boolean", &T::Boolean()},
      {"return __req('System.Int64')", &T::Int64()},
      {"return {__tt.String}", &T::String().ArrayType()},
      {"return {{__tt.Byte}}", &T::Byte().ArrayType().ArrayType()},
      {"return __req_j('?')", &T::AndroidJavaObject()},
      {"return 5", &T::Object()},
      {"return nil", &T::Object()},
  };
  for (const Case& c : cases) EXPECT_EQ(T::FindCLRType(in.Run(c.code, "t").first()), c.type) << c.code;
  // A table that holds itself ends at the depth limit instead of recursing forever.
  const auto* deep = T::FindCLRType(in.Run("local t = {} t[1] = t return t", "t").first());
  // An array kind has an element and a plain kind has none, so this shows that the nested table
  // was still read as an array.
  EXPECT_NE(deep->element(), nullptr);
  auto args = T::FindCLRArgsType(in.Run("return {__tt.Int32, __tt.String}", "t").first());
  ASSERT_TRUE(args.has_value());
  EXPECT_EQ(*args, (std::vector<const engine::script::HostType*>{&T::Int32(), &T::String()}));
  // nil gives no list at all, which is different from an empty list; `Bind` depends on that to
  // tell fields from methods.
  EXPECT_FALSE(T::FindCLRArgsType(ScriptValue()).has_value());
  EXPECT_EQ(in.Run("return __tt.FindCLRType(__tt.Int32) == __req('System.Int32')", "t").first(), ScriptValue(true));
}

// The extension calls themselves, as host code uses them.
class AndroidJavaObjectExtTest : public LuaJavaTest {};

TEST_F(AndroidJavaObjectExtTest, Signatures) {
  // Each argument adds one piece of the signature. A real object contributes its own class, here
  // Device, even though its kind is the general one; an empty value can only count as
  // java.lang.Object. A result kind has no object to look at, so `AndroidJavaObject` gives
  // java.lang.Object there.
  std::vector<HostValue> args{HostValue{&T::Int32(), int64_t{1}}, HostValue{&T::String(), std::string("x")},
                              HostValue{&T::AndroidJavaObject(), first_}, HostValue{},
                              HostValue{&T::Byte().ArrayType(), std::vector<HostValue>{}}};
  EXPECT_EQ(AndroidJavaObjectExt::GetSignature(args, &T::Void()),
            "(ILjava/lang/String;Lcom/example/Device;Ljava/lang/Object;[B)V");
  EXPECT_EQ(AndroidJavaObjectExt::GetSignature({}, &T::AndroidJavaObject()), "()Ljava/lang/Object;");
  EXPECT_EQ(AndroidJavaObjectExt::GetSignature({}, &T::Int64().ArrayType()), "()[J");
}

TEST_F(AndroidJavaObjectExtTest, AMissingArgumentListIsOneEmptyArgument) {
  // A null list is sent as one empty argument, which matches the single Object parameter of
  // `echo`. The empty list below asks for a method without parameters, and there is none.
  HostResult r = AndroidJavaObjectExt::Call(first_, "echo", &T::AndroidJavaObject(), nullptr);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(echoed_, "null");
  std::vector<HostValue> none;
  r = AndroidJavaObjectExt::Call(first_, "echo", &T::AndroidJavaObject(), &none);
  EXPECT_NE(r.error.find("NoSuchMethodError"), std::string::npos);
}

TEST_F(AndroidJavaObjectExtTest, ResultKinds) {
  std::vector<HostValue> none;
  HostResult r = AndroidJavaObjectExt::Call(first_, "getName", &T::String(), &none);
  EXPECT_EQ(std::get<std::string>(r.value.value), "first");
  EXPECT_EQ(r.value.type, &T::String());
  // A Java exception does not cross into C++ as one; its text comes back in `error`.
  r = AndroidJavaObjectExt::Call(first_, "fail", &T::Void(), &none);
  EXPECT_EQ(r.error, "java.io.IOException: gone");
  r = AndroidJavaObjectExt::CallStatic(device_, "getInstance", &T::Void(), &none);
  EXPECT_EQ(r.error, "JNI: Unknown return type 'Void'");  // void is for instance calls only
  r = AndroidJavaObjectExt::CallStatic(device_, "getInstance", &T::AndroidJavaObject(), &none);
  EXPECT_EQ(std::get<ObjectRef>(r.value.value), first_);
  // Object is refused although the method exists and returns a string, because the kind has to say
  // how the result is converted.
  r = AndroidJavaObjectExt::Call(first_, "getName", &T::Object(), &none);
  EXPECT_EQ(r.error, "JNI: Unknown return type 'Object'");
}

TEST_F(AndroidJavaObjectExtTest, ByteKindsWarnAndKeepTheBits) {
  // The capture has to exist before the first call, since the warnings are logged while the calls
  // run.
  LogCapture log;
  HostResult r = AndroidJavaObjectExt::Get(first_, "level", &T::Byte());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Field type <Byte> for Java get field call is obsolete"));
  EXPECT_EQ(r.value.type, &T::Byte());
  // Java bytes are signed and the Byte kind is not: the stored -2 has the bits 0xFE, which read as
  // 254. Writing 255 goes the other way and is stored as -1.
  EXPECT_EQ(std::get<int64_t>(r.value.value), 254);
  EXPECT_EQ(AndroidJavaObjectExt::Set(first_, "level", HostValue{&T::Byte(), int64_t{255}}, &T::Byte()), "");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Field type <Byte> for Java set field call is obsolete"));
  EXPECT_EQ(std::get<int8_t>(*first_->FieldValue("level")), -1);

  // The method is added after `first_` was made and is still found, as objects look methods up in
  // their class at the call.
  device_->Method("raw", "()[B", [](const ObjectRef&, Args) {
    return JavaResult{std::make_shared<sdk::java::JavaArray>(sdk::java::JavaArray{"B", {int8_t{-1}}}), {}};
  });
  std::vector<HostValue> none;
  r = AndroidJavaObjectExt::Call(first_, "raw", &T::Byte().ArrayType(), &none);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "converting from Byte array is obsolete"));
  ASSERT_TRUE(r.ok()) << r.error;
  // Array items follow the same rule as the field above, so -1 reads as 255.
  EXPECT_EQ(std::get<int64_t>(std::get<std::vector<HostValue>>(r.value.value)[0].value), 255);
}

TEST_F(AndroidJavaObjectExtTest, FieldWritesNeedTheExactKind) {
  EXPECT_EQ(AndroidJavaObjectExt::Set(first_, "volume", HostValue{&T::Int32(), int64_t{5}}, &T::Int32()), "");
  EXPECT_EQ(std::get<int32_t>(*first_->FieldValue("volume")), 5);
  // The value 5 would fit, but no widening takes place: an Int16 value does not match a field
  // declared as "I".
  EXPECT_NE(AndroidJavaObjectExt::Set(first_, "volume", HostValue{&T::Int16(), int64_t{5}}, &T::Int16()), "");
  EXPECT_EQ(AndroidJavaObjectExt::Set(first_, "volume", HostValue{&T::Int64(), int64_t{5}}, &T::Int64()),
            "java.lang.NoSuchFieldError: volume");  // found by the value's signature
  // Here the value alone would suit the field; the write is refused because its kind differs from
  // the kind the caller declared.
  EXPECT_EQ(AndroidJavaObjectExt::Set(first_, "volume", HostValue{&T::Int32(), int64_t{5}}, &T::Int16()),
            "JNI: field 'volume' of kind Int16 cannot take a Int32");
  // An empty value stands for null and is accepted for a String field. It does not excuse an
  // unsupported kind, as the last check shows.
  EXPECT_EQ(AndroidJavaObjectExt::SetStatic(device_, "MODEL", HostValue{}, &T::String()), "");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(device_->FindField("MODEL", "", true)->value));
  EXPECT_EQ(AndroidJavaObjectExt::SetStatic(device_, "MODEL", HostValue{}, &T::Object()),
            "JNI: Unknown field type 'Object'");
}

}  // namespace
}  // namespace vexel
