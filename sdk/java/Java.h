#pragma once
// Stand-in for the Android Java side as the engine's Java bridge sees it: a
// table of classes with fields and methods (filled by the platform and by
// tests), objects, arrays and interface proxies, with JNI-style lookups by
// name and signature and calls that report Java exceptions as results.
//
// Signatures are JNI's: Z B C S I J F D V, "Ljava/lang/String;", "[I",
// "(ILjava/lang/String;)V". Lookups accept what the bridge's reflection-based
// lookup accepts: exact types, a subclass for a class, any reference for a
// null argument ("Ljava/lang/Object;"), and any reference result where
// "Ljava/lang/Object;" is asked for.
//
// The table is for the main thread; proxies may be called from any thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk::java {

class JavaClass;
class JavaObject;
struct JavaArray;
using ClassRef = std::shared_ptr<JavaClass>;
using ObjectRef = std::shared_ptr<JavaObject>;
using ArrayRef = std::shared_ptr<JavaArray>;

// A Java value. A string is its own alternative; null is the empty one.
using JValue = std::variant<std::monostate, bool, int8_t, char16_t, int16_t, int32_t, int64_t, float, double,
                            std::string, ObjectRef, ClassRef, ArrayRef>;

struct JavaArray {
  std::string elementSignature;  // "I", "Ljava/lang/String;", …
  std::vector<JValue> items;
};

// The signature of a value's runtime type; null gives "Ljava/lang/Object;".
std::string SignatureOf(const JValue& value);
// "java.lang.String" → "Ljava/lang/String;".
std::string ClassSignature(std::string_view className);

struct JavaResult {
  JValue value;
  std::string exception;  // "java.lang.IllegalStateException: why"; empty on success
  bool ok() const { return exception.empty(); }
  static JavaResult Throw(std::string exception) { return JavaResult{{}, std::move(exception)}; }
};

using MethodBody = std::function<JavaResult(const ObjectRef& self, std::span<const JValue> args)>;

struct JavaMethod {
  std::string name;
  std::string signature;
  bool isStatic = false;
  MethodBody body;
  const JavaClass* owner = nullptr;
};

struct JavaField {
  std::string name;
  std::string signature;
  bool isStatic = false;
  JValue value;  // a static field's value; an instance field's initial value
  const JavaClass* owner = nullptr;
};

class JavaClass {
 public:
  JavaClass(std::string name, ClassRef super);

  const std::string& name() const { return name_; }  // "java.lang.Object"
  const ClassRef& super() const { return super_; }
  bool IsSubclassOf(std::string_view className) const;

  // Later declarations of the same name and signature replace earlier ones.
  JavaClass& Method(std::string name, std::string signature, MethodBody body);
  JavaClass& StaticMethod(std::string name, std::string signature, MethodBody body);
  JavaClass& Field(std::string name, std::string signature, JValue initial = {});
  JavaClass& StaticField(std::string name, std::string signature, JValue value = {});

  // Own declarations first, then the superclass's; null when none fits.
  const JavaMethod* FindMethod(std::string_view name, std::string_view signature, bool isStatic) const;
  const JavaMethod* FindMethodByArgs(std::string_view name, std::span<const JValue> args, bool isStatic) const;
  // An empty signature matches any field of that name.
  JavaField* FindField(std::string_view name, std::string_view signature, bool isStatic);

  const std::vector<std::unique_ptr<JavaField>>& fields() const { return fields_; }

 private:
  JavaClass& Add(std::string name, std::string signature, bool isStatic, MethodBody body);
  JavaClass& AddField(std::string name, std::string signature, bool isStatic, JValue value);

  std::string name_;
  ClassRef super_;
  std::vector<std::unique_ptr<JavaMethod>> methods_;
  std::vector<std::unique_ptr<JavaField>> fields_;
};

using ProxyHandler = std::function<JavaResult(std::string_view method, std::span<const JValue> args)>;

class JavaObject {
 public:
  explicit JavaObject(ClassRef cls);

  const ClassRef& javaClass() const { return class_; }
  // An instance field's value slot; null when the class has no such field.
  JValue* FieldValue(std::string_view name);

  // What the stand-in classes keep beside the Java state.
  std::shared_ptr<void> native;
  // Set for interface proxies: every call goes here.
  ProxyHandler proxy;

  // toString() when the class has it, else "name@hash".
  std::string ToString() const;

 private:
  ClassRef class_;
  std::map<std::string, JValue, std::less<>> fields_;
};

class JavaVM {
 public:
  // Defines (or replaces) a class; an unknown superclass is java.lang.Object.
  static ClassRef DefineClass(std::string name, std::string_view superName = "java.lang.Object");
  // "a.b.C" or "a/b/C"; null when absent.
  static ClassRef FindClass(std::string_view name);
  static void RemoveClass(std::string_view name);
  // Back to the platform's own classes only (java.lang.Object, java.lang.String,
  // java.lang.Class and the unresponsiveness watchdog, which is shut down).
  static void Reset();

  static ObjectRef NewObject(const ClassRef& cls);
  // An object of the interface `interfaceName` (defined when absent) whose
  // methods all call `handler`.
  static ObjectRef NewProxy(std::string_view interfaceName, ProxyHandler handler);

  // JNI's lookups: instance methods by exact signature, static methods by
  // the argument list, fields by name and signature ("" for any).
  static const JavaMethod* GetMethodID(const JavaClass& cls, std::string_view name, std::string_view signature);
  static const JavaMethod* GetStaticMethodID(const JavaClass& cls, std::string_view name,
                                             std::span<const JValue> args);
  static JavaField* GetFieldID(JavaClass& cls, std::string_view name, std::string_view signature);
  static JavaField* GetStaticFieldID(JavaClass& cls, std::string_view name, std::string_view signature);

  // A method body's C++ exception comes back as a Java exception.
  static JavaResult CallMethod(const JavaMethod& method, const ObjectRef& self, std::span<const JValue> args);
  static JValue GetField(const JavaField& field, JavaObject* self);  // self null for static fields
  static void SetField(JavaField& field, JavaObject* self, JValue value);

  // The engine bridge's own calls by name and argument list; a proxy takes any name.
  static JavaResult Call(const ObjectRef& self, std::string_view name, std::span<const JValue> args = {});
  static JavaResult CallStatic(const ClassRef& cls, std::string_view name, std::span<const JValue> args = {});

  // JNI argument arrays: made for a call and released after it.
  struct ArgArray {
    std::vector<JValue> values;
  };
  static ArgArray* NewArgArray(std::span<const JValue> args);
  static void DeleteArgArray(ArgArray* array);
  static int liveArgArrays();

  static void AttachCurrentThread();
  static bool IsCurrentThreadAttached();
};

}  // namespace sdk::java
