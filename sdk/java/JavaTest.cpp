/*
 * Exercises the class table, signatures, method and field lookups, calls, proxies and argument
 * arrays through the public JavaVM interface. All tests share one process-wide class table, so the
 * fixture resets it around each of them.
 */
#include "sdk/java/Java.h"

#include <gtest/gtest.h>

namespace sdk::java {
namespace {

class JavaTest : public ::testing::Test {
 protected:
  // Resetting before and after leaves just the freshly defined classes in the table, so a class
  // such as com.example.Box cannot leak into another test.
  JavaTest() { JavaVM::Reset(); }
  ~JavaTest() override { JavaVM::Reset(); }
};

TEST_F(JavaTest, ClassesByEitherSpellingWithTheirSuperclass) {
  ClassRef base = JavaVM::DefineClass("com.example.Base");
  // The superclass must be defined first; a name not yet in the table would make Object the
  // superclass, and the IsSubclassOf check on Base would fail.
  ClassRef derived = JavaVM::DefineClass("com/example/Derived", "com.example.Base");
  EXPECT_EQ(JavaVM::FindClass("com/example/Base"), base);
  EXPECT_EQ(derived->name(), "com.example.Derived");
  EXPECT_TRUE(derived->IsSubclassOf("com.example.Base"));
  EXPECT_TRUE(derived->IsSubclassOf("java.lang.Object"));
  EXPECT_FALSE(base->IsSubclassOf("com.example.Derived"));
  EXPECT_NE(JavaVM::FindClass("java.lang.Object"), nullptr);
  // Only the table entry goes; base still holds the class, and derived still has it as its
  // superclass.
  JavaVM::RemoveClass("com.example.Base");
  EXPECT_EQ(JavaVM::FindClass("com.example.Base"), nullptr);
  JavaVM::Reset();
  EXPECT_EQ(JavaVM::FindClass("com.example.Derived"), nullptr);
  EXPECT_NE(JavaVM::FindClass("java.lang.String"), nullptr);
}

TEST_F(JavaTest, SignaturesOfValues) {
  ClassRef cls = JavaVM::DefineClass("com.example.Thing");
  auto array = std::make_shared<JavaArray>(JavaArray{"I", {}});
  // The literals are given exact types because each one must pick a particular JValue alternative:
  // 1 is an int and gives I, while int64_t{1} gives J.
  const std::pair<JValue, std::string> cases[] = {
      {JValue{}, "Ljava/lang/Object;"},   {JValue{true}, "Z"},          {JValue{int8_t{1}}, "B"},
      {JValue{char16_t{'a'}}, "C"},       {JValue{int16_t{1}}, "S"},    {JValue{1}, "I"},
      {JValue{int64_t{1}}, "J"},          {JValue{1.0f}, "F"},          {JValue{1.0}, "D"},
      {JValue{std::string("x")}, "Ljava/lang/String;"},
      {JValue{JavaVM::NewObject(cls)}, "Lcom/example/Thing;"},
      {JValue{cls}, "Ljava/lang/Class;"}, {JValue{array}, "[I"},
  };
  for (const auto& [value, sig] : cases) EXPECT_EQ(SignatureOf(value), sig);
}

TEST_F(JavaTest, MethodLookupsFollowTheBridge) {
  ClassRef animal = JavaVM::DefineClass("com.example.Animal");
  ClassRef dog = JavaVM::DefineClass("com.example.Dog", "com.example.Animal");
  ClassRef zoo = JavaVM::DefineClass("com.example.Zoo");
  // The two add overloads differ in parameter count, so a lookup with one argument can only reach
  // the first and one with two arguments only the second.
  zoo->Method("add", "(Lcom/example/Animal;)I", [](const ObjectRef&, std::span<const JValue>) { return JavaResult{1, {}}; })
      .Method("add", "(II)I", [](const ObjectRef&, std::span<const JValue> a) {
        return JavaResult{std::get<int32_t>(a[0]) + std::get<int32_t>(a[1]), {}};
      })
      .Method("best", "()Lcom/example/Dog;", [](const ObjectRef&, std::span<const JValue>) { return JavaResult{}; })
      .Method("all", "()[Lcom/example/Dog;", [](const ObjectRef&, std::span<const JValue>) { return JavaResult{}; })
      .Method("counts", "()[I", [](const ObjectRef&, std::span<const JValue>) { return JavaResult{}; })
      .StaticMethod("open", "(Ljava/lang/String;)Lcom/example/Zoo;",
                    [](const ObjectRef&, std::span<const JValue>) { return JavaResult{}; });
  EXPECT_NE(JavaVM::GetMethodID(*zoo, "add", "(Lcom/example/Dog;)I"), nullptr);  // a subclass argument
  EXPECT_NE(JavaVM::GetMethodID(*zoo, "add", "(Ljava/lang/Object;)I"), nullptr);  // a null argument
  // Zoo is a known class, but its superclass is Object and not Animal, so it is refused.
  EXPECT_EQ(JavaVM::GetMethodID(*zoo, "add", "(Lcom/example/Zoo;)I"), nullptr);
  EXPECT_EQ(JavaVM::GetMethodID(*zoo, "add", "(IJ)I"), nullptr);
  EXPECT_NE(JavaVM::GetMethodID(*zoo, "best", "()Ljava/lang/Object;"), nullptr);  // any reference result
  EXPECT_EQ(JavaVM::GetMethodID(*zoo, "best", "()V"), nullptr);
  EXPECT_EQ(JavaVM::GetMethodID(*zoo, "best", "()I"), nullptr);
  EXPECT_NE(JavaVM::GetMethodID(*zoo, "all", "()[Ljava/lang/Object;"), nullptr);  // arrays of references are covariant
  EXPECT_NE(JavaVM::GetMethodID(*zoo, "all", "()[Lcom/example/Animal;"), nullptr);
  EXPECT_EQ(JavaVM::GetMethodID(*zoo, "counts", "()[J"), nullptr);  // arrays of primitives are not
  EXPECT_NE(JavaVM::GetMethodID(*zoo, "counts", "()Ljava/lang/Object;"), nullptr);
  EXPECT_EQ(JavaVM::GetMethodID(*zoo, "open", "(Ljava/lang/String;)Lcom/example/Zoo;"), nullptr);  // static
  // The single string gives Ljava/lang/String;, which equals the declared parameter; the result
  // type is not asked for.
  const JValue args[] = {std::string("x")};
  EXPECT_NE(JavaVM::GetStaticMethodID(*zoo, "open", args), nullptr);
  // Without an opening parenthesis the signature cannot be split, so the lookup gives null before
  // it looks at a method.
  EXPECT_EQ(JavaVM::GetMethodID(*zoo, "add", "broken"), nullptr);

  ObjectRef z = JavaVM::NewObject(zoo);
  // Both values are int32_t, so the call looks for (II), skips the one-parameter add and runs the
  // second: 20 + 22 = 42.
  const JValue two[] = {20, 22};
  EXPECT_EQ(std::get<int32_t>(JavaVM::Call(z, "add", two).value), 42);
  const JValue wrong[] = {20, std::string("22")};
  EXPECT_EQ(JavaVM::Call(z, "add", wrong).exception, "java.lang.NoSuchMethodError: add");
  EXPECT_EQ(JavaVM::Call(nullptr, "add", two).exception, "java.lang.NullPointerException: add");
}

TEST_F(JavaTest, FieldsPerObjectAndPerClass) {
  ClassRef cls = JavaVM::DefineClass("com.example.Box");
  // Fields have to be declared before the objects are made, because the constructor copies the
  // initial values. label has no initial value and so starts empty.
  cls->Field("size", "I", 3).Field("label", "Ljava/lang/String;").StaticField("count", "J", int64_t{7});
  ObjectRef a = JavaVM::NewObject(cls);
  ObjectRef b = JavaVM::NewObject(cls);
  JavaField* size = JavaVM::GetFieldID(*cls, "size", "I");
  ASSERT_NE(size, nullptr);
  // This writes to the slot inside a, so b still reads the initial 3.
  JavaVM::SetField(*size, a.get(), 9);
  EXPECT_EQ(std::get<int32_t>(JavaVM::GetField(*size, a.get())), 9);
  EXPECT_EQ(std::get<int32_t>(JavaVM::GetField(*size, b.get())), 3);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(JavaVM::GetField(*JavaVM::GetFieldID(*cls, "label", ""), a.get())));
  // The name matches, but J does not fit the declared I.
  EXPECT_EQ(JavaVM::GetFieldID(*cls, "size", "J"), nullptr);
  EXPECT_EQ(JavaVM::GetFieldID(*cls, "count", ""), nullptr);  // static, not an instance field
  JavaField* count = JavaVM::GetStaticFieldID(*cls, "count", "");
  ASSERT_NE(count, nullptr);
  // The value of a static field lives in the JavaField itself, so no object is needed.
  EXPECT_EQ(std::get<int64_t>(JavaVM::GetField(*count, nullptr)), 7);
}

TEST_F(JavaTest, ExceptionsProxiesTextAndArgumentArrays) {
  ClassRef cls = JavaVM::DefineClass("com.example.Fragile");
  cls->Method("fail", "()V", [](const ObjectRef&, std::span<const JValue>) -> JavaResult {
    // The exception is thrown inside a method body and must come back as a RuntimeException that
    // carries the text "broke".
    throw std::runtime_error("broke");
  });
  cls->Method("toString", "()Ljava/lang/String;",
              [](const ObjectRef&, std::span<const JValue>) { return JavaResult{std::string("fragile!"), {}}; });
  ObjectRef o = JavaVM::NewObject(cls);
  EXPECT_EQ(JavaVM::Call(o, "fail").exception, "java.lang.RuntimeException: broke");
  EXPECT_EQ(o->ToString(), "fragile!");
  // rfind with position 0 tests for a prefix; the hash after the @ comes from the object's address
  // and changes between runs.
  EXPECT_EQ(JavaVM::NewObject(JavaVM::FindClass("java.lang.Object"))->ToString().rfind("java.lang.Object@", 0), 0u);

  std::string heard;
  // The handler captures heard by reference, so heard is declared first and outlives the proxy.
  // The interface was not defined before, so NewProxy defines it.
  ObjectRef listener = JavaVM::NewProxy("com.example.Listener", [&](std::string_view m, std::span<const JValue> a) {
    heard = std::string(m) + ":" + std::get<std::string>(a[0]);
    return JavaResult{};
  });
  EXPECT_EQ(SignatureOf(listener), "Lcom/example/Listener;");
  const JValue text[] = {std::string("hi")};
  EXPECT_TRUE(JavaVM::Call(listener, "onEvent", text).ok());
  EXPECT_EQ(heard, "onEvent:hi");

  // The counter belongs to the whole process and Reset does not clear it, so the test compares
  // with the count at the start rather than with zero.
  int before = JavaVM::liveArgArrays();
  auto* args = JavaVM::NewArgArray(text);
  EXPECT_EQ(JavaVM::liveArgArrays(), before + 1);
  JavaVM::DeleteArgArray(args);
  EXPECT_EQ(JavaVM::liveArgArrays(), before);
}

}  // namespace
}  // namespace sdk::java
