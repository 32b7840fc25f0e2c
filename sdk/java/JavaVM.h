#pragma once
// The class table of the Java stand-in and JNI's calls on it (see Java.h).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/java/JValue.h"
#include "sdk/java/JavaClass.h"
#include "sdk/java/JavaObject.h"

namespace sdk::java {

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
