/*
 * Keeps one table of classes by dotted name and offers object creation, method calls and field
 * access on them in the manner of JNI. The first use of the table defines the built-in classes and
 * then the watchdog's; later uses take the table's mutex just for their own lookup or change.
 * Calls by name choose a method from the argument list and end in CallMethod, unless the object is
 * a proxy, whose handler takes the call directly. A failed call comes back as a JavaResult that
 * carries the text of a Java exception.
 */
#include "sdk/java/JavaVM.h"

#include <atomic>
#include <exception>
#include <map>
#include <mutex>

#include "sdk/java/AnrWatchdog.h"
#include "sdk/java/JavaSignature.h"

namespace sdk::java {

namespace {

using signature::Dotted;

struct Table {
  std::mutex mutex;
  std::map<std::string, ClassRef, std::less<>> classes;
  bool ready = false;
};

Table& Classes() {
  static Table table;
  return table;
}

// The caller holds t.mutex. Names are dotted before they become keys, so a/B and a.B are one
// entry. If a.B names the undefined x.Y as its superclass, it gets java.lang.Object;
// java.lang.Object itself gets null. Redefining a name swaps the table entry only, and a ClassRef
// taken earlier keeps the earlier class.
ClassRef DefineLocked(Table& t, std::string name, std::string_view superName) {
  name = Dotted(name);
  ClassRef super;
  if (name != "java.lang.Object") {
    auto it = t.classes.find(Dotted(superName));
    if (it == t.classes.end()) it = t.classes.find("java.lang.Object");
    if (it != t.classes.end()) super = it->second;
  }
  auto cls = std::make_shared<JavaClass>(name, super);
  t.classes[name] = cls;
  return cls;
}

void DefineBuiltins(Table& t) {
  // Must come first, because the next two look it up as their superclass.
  DefineLocked(t, "java.lang.Object", "");
  DefineLocked(t, "java.lang.String", "java.lang.Object");
  DefineLocked(t, "java.lang.Class", "java.lang.Object");
  t.ready = true;
}

Table& ReadyClasses() {
  Table& t = Classes();
  bool install = false;
  {
    std::lock_guard lock(t.mutex);
    if (!t.ready) {
      DefineBuiltins(t);
      install = true;
    }
  }
  // Runs after the lock is released: std::mutex is not recursive, so a DefineClass made from
  // inside Define would deadlock under it. ready is already true by then, so such a call does not
  // install a second time.
  if (install) AnrWatchdog::Define();
  return t;
}

std::atomic<int> liveArrays{0};
// One flag for each thread, so attaching one thread leaves the others unattached.
thread_local bool attached = false;

}  // namespace

ClassRef JavaVM::DefineClass(std::string name, std::string_view superName) {
  Table& t = ReadyClasses();
  std::lock_guard lock(t.mutex);
  return DefineLocked(t, std::move(name), superName);
}

ClassRef JavaVM::FindClass(std::string_view name) {
  Table& t = ReadyClasses();
  std::lock_guard lock(t.mutex);
  auto it = t.classes.find(Dotted(name));
  return it != t.classes.end() ? it->second : nullptr;
}

void JavaVM::RemoveClass(std::string_view name) {
  Table& t = ReadyClasses();
  std::lock_guard lock(t.mutex);
  auto it = t.classes.find(Dotted(name));
  if (it != t.classes.end()) t.classes.erase(it);
}

void JavaVM::Reset() {
  AnrWatchdog::Shutdown();
  Table& t = Classes();
  {
    std::lock_guard lock(t.mutex);
    t.classes.clear();
    // Sets ready again as well, so after a Reset that comes before any other use, ReadyClasses
    // does not install the watchdog's classes once more.
    DefineBuiltins(t);
  }
  AnrWatchdog::Define();
}

ObjectRef JavaVM::NewObject(const ClassRef& cls) { return cls ? std::make_shared<JavaObject>(cls) : nullptr; }

ObjectRef JavaVM::NewProxy(std::string_view interfaceName, ProxyHandler handler) {
  ClassRef cls = FindClass(interfaceName);
  if (!cls) cls = DefineClass(std::string(interfaceName));
  auto proxy = std::make_shared<JavaObject>(cls);
  proxy->proxy = std::move(handler);
  return proxy;
}

const JavaMethod* JavaVM::GetMethodID(const JavaClass& cls, std::string_view name, std::string_view signature) {
  return cls.FindMethod(name, signature, false);
}

const JavaMethod* JavaVM::GetStaticMethodID(const JavaClass& cls, std::string_view name,
                                            std::span<const JValue> args) {
  return cls.FindMethodByArgs(name, args, true);
}

JavaField* JavaVM::GetFieldID(JavaClass& cls, std::string_view name, std::string_view signature) {
  return cls.FindField(name, signature, false);
}

JavaField* JavaVM::GetStaticFieldID(JavaClass& cls, std::string_view name, std::string_view signature) {
  return cls.FindField(name, signature, true);
}

JavaResult JavaVM::CallMethod(const JavaMethod& method, const ObjectRef& self, std::span<const JValue> args) {
  // Calling the instance method run on null gives "java.lang.NullPointerException: run". A static
  // method skips this test, which is why CallStatic can pass a null self.
  if (!method.isStatic && !self) return JavaResult::Throw("java.lang.NullPointerException: " + method.name);
  if (!method.body) return {};
  try {
    return method.body(self, args);
  } catch (const std::exception& e) {
    return JavaResult::Throw(std::string("java.lang.RuntimeException: ") + e.what());
  }
}

JValue JavaVM::GetField(const JavaField& field, JavaObject* self) {
  if (field.isStatic) return field.value;
  if (self == nullptr) return {};
  const JValue* v = self->FieldValue(field.name);
  return v != nullptr ? *v : JValue{};
}

void JavaVM::SetField(JavaField& field, JavaObject* self, JValue value) {
  if (field.isStatic) {
    field.value = std::move(value);
  } else if (self != nullptr) {
    // A field the object does not hold ignores the write, just as GetField reads it as an empty
    // JValue.
    if (JValue* slot = self->FieldValue(field.name)) *slot = std::move(value);
  }
}

JavaResult JavaVM::Call(const ObjectRef& self, std::string_view name, std::span<const JValue> args) {
  if (!self) return JavaResult::Throw("java.lang.NullPointerException: " + std::string(name));
  // Asked before any method lookup, because a class that NewProxy has just defined for the
  // interface holds no methods to find.
  if (self->proxy) {
    try {
      return self->proxy(name, args);
    } catch (const std::exception& e) {
      return JavaResult::Throw(std::string("java.lang.RuntimeException: ") + e.what());
    }
  }
  const JavaMethod* m = self->javaClass()->FindMethodByArgs(name, args, false);
  if (m == nullptr) return JavaResult::Throw("java.lang.NoSuchMethodError: " + std::string(name));
  return CallMethod(*m, self, args);
}

JavaResult JavaVM::CallStatic(const ClassRef& cls, std::string_view name, std::span<const JValue> args) {
  if (!cls) return JavaResult::Throw("java.lang.NullPointerException: " + std::string(name));
  const JavaMethod* m = cls->FindMethodByArgs(name, args, true);
  if (m == nullptr) return JavaResult::Throw("java.lang.NoSuchMethodError: " + std::string(name));
  return CallMethod(*m, nullptr, args);
}

// Copies args, so the array does not depend on the caller's span. It must go back through
// DeleteArgArray, which also lowers the count that liveArgArrays reports.
JavaVM::ArgArray* JavaVM::NewArgArray(std::span<const JValue> args) {
  ++liveArrays;
  return new ArgArray{std::vector<JValue>(args.begin(), args.end())};
}

void JavaVM::DeleteArgArray(ArgArray* array) {
  if (array == nullptr) return;
  --liveArrays;
  delete array;
}

int JavaVM::liveArgArrays() { return liveArrays.load(); }

void JavaVM::AttachCurrentThread() { attached = true; }

bool JavaVM::IsCurrentThreadAttached() { return attached; }

}  // namespace sdk::java
