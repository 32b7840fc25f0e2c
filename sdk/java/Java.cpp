/*
 * Keeps one table of Java classes for the process and runs JNI-style lookups and calls against it.
 * Call and CallStatic build signatures from the argument values, search the class and then its
 * superclasses for a method that accepts them, and run its body, with C++ exceptions turned into
 * Java ones. A proxy object skips the search. The type check inside that search can take the
 * table's mutex, so no method lookup may run while the mutex is held. The built-in classes are
 * installed on first use or by Reset, and AnrWatchdog::Define follows once the mutex is free.
 */
#include "sdk/java/Java.h"

#include <atomic>
#include <cstdio>
#include <exception>

#include "sdk/java/AnrWatchdog.h"

namespace sdk::java {

namespace {

constexpr std::string_view kObjectSig = "Ljava/lang/Object;";

std::string Dotted(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == '/') c = '.';
  return out;
}

bool IsReference(std::string_view t) { return !t.empty() && (t[0] == 'L' || t[0] == '['); }

// One type at the front of `s`; empty when it is malformed.
std::string_view TakeType(std::string_view& s) {
  size_t n = 0;
  while (n < s.size() && s[n] == '[') ++n;
  if (n >= s.size()) return {};
  if (s[n] == 'L') {
    size_t end = s.find(';', n);
    if (end == std::string_view::npos) return {};
    // The semicolon is part of the type: in "[Ljava/lang/String;I" it is found at index 18, so 19
    // characters are taken and "I" stays in s.
    n = end;
  } else if (std::string_view("ZBCSIJFDV").find(s[n]) == std::string_view::npos) {
    return {};
  }
  std::string_view t = s.substr(0, n + 1);
  s.remove_prefix(n + 1);
  return t;
}

bool SplitSignature(std::string_view sig, std::vector<std::string_view>& params, std::string_view& result) {
  if (sig.empty() || sig.front() != '(') return false;
  sig.remove_prefix(1);
  while (!sig.empty() && sig.front() != ')') {
    std::string_view t = TakeType(sig);
    if (t.empty()) return false;
    params.push_back(t);
  }
  if (sig.empty()) return false;
  sig.remove_prefix(1);
  result = TakeType(sig);
  return !result.empty() && sig.empty();
}

// Expects a whole class type such as "Lcom/example/Dog;" and cuts off the L and the semicolon;
// with an empty text, size() - 2 would wrap round.
std::string_view ClassNameOf(std::string_view sig) { return sig.substr(1, sig.size() - 2); }

// `actual` may stand where `declared` is expected.
bool Fits(std::string_view actual, std::string_view declared) {
  if (actual == declared) return true;
  if (!IsReference(actual) || !IsReference(declared)) return false;
  if (actual == kObjectSig || declared == kObjectSig) return true;
  // Arrays of references are covariant, as in Java; arrays of primitives are not.
  if (actual[0] == '[' && declared[0] == '[') return IsReference(actual.substr(1)) && Fits(actual.substr(1), declared.substr(1));
  if (actual[0] != 'L' || declared[0] != 'L') return false;
  // FindClass locks the class table, so this must not be reached with its mutex held. Apart from
  // an equal signature or Object, an actual class that is not in the table fits nothing.
  ClassRef cls = JavaVM::FindClass(ClassNameOf(actual));
  return cls && cls->IsSubclassOf(Dotted(ClassNameOf(declared)));
}

bool ParamsFit(const std::vector<std::string_view>& actual, const std::vector<std::string_view>& declared) {
  if (actual.size() != declared.size()) return false;
  for (size_t i = 0; i < actual.size(); ++i)
    if (!Fits(actual[i], declared[i])) return false;
  return true;
}

// The mutex guards both classes and ready. The transparent comparator lets the map be searched
// with a plain literal without building a std::string key.
struct Table {
  std::mutex mutex;
  std::map<std::string, ClassRef, std::less<>> classes;
  bool ready = false;
};

Table& Classes() {
  static Table table;
  return table;
}

// The caller must hold t.mutex. A superclass name that is not in the table falls back to
// java.lang.Object, and Object itself gets none, which ends the walk up the superclasses. Defining
// a name again puts a new class in the table, while holders of the old ClassRef keep the old one.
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

// Object must come first, because the other two look up their superclass in the table as they are
// defined. DefineLocked is called directly since the caller already holds the mutex.
void DefineBuiltins(Table& t) {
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
  // The mutex is not recursive, so it is released before control leaves for the watchdog. ready is
  // already true by then, so a call back into the table finds the built-ins and does not install
  // them twice.
  if (install) AnrWatchdog::Define();
  return t;
}

// Atomic, so argument arrays may be counted from several threads at once.
std::atomic<int> liveArrays{0};
thread_local bool attached = false;

}  // namespace

std::string ClassSignature(std::string_view className) {
  std::string out = "L";
  for (char c : className) out += c == '.' ? '/' : c;
  return out + ";";
}

// Maps each alternative of JValue to the type a method signature would name for it. An empty value
// and a null object, class or array all give the Object signature, which Fits accepts for any
// reference parameter but for no primitive one.
std::string SignatureOf(const JValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return std::string(kObjectSig); }
    std::string operator()(bool) const { return "Z"; }
    std::string operator()(int8_t) const { return "B"; }
    std::string operator()(char16_t) const { return "C"; }
    std::string operator()(int16_t) const { return "S"; }
    std::string operator()(int32_t) const { return "I"; }
    std::string operator()(int64_t) const { return "J"; }
    std::string operator()(float) const { return "F"; }
    std::string operator()(double) const { return "D"; }
    std::string operator()(const std::string&) const { return "Ljava/lang/String;"; }
    std::string operator()(const ObjectRef& o) const {
      return o ? ClassSignature(o->javaClass()->name()) : std::string(kObjectSig);
    }
    std::string operator()(const ClassRef& c) const { return c ? "Ljava/lang/Class;" : std::string(kObjectSig); }
    std::string operator()(const ArrayRef& a) const { return a ? "[" + a->elementSignature : std::string(kObjectSig); }
  };
  return std::visit(Visitor{}, value);
}

// --- JavaClass ------------------------------------------------------------

JavaClass::JavaClass(std::string name, ClassRef super) : name_(std::move(name)), super_(std::move(super)) {}

bool JavaClass::IsSubclassOf(std::string_view className) const {
  for (const JavaClass* c = this; c != nullptr; c = c->super_.get())
    if (c->name_ == className) return true;
  return false;
}

JavaClass& JavaClass::Add(std::string name, std::string signature, bool isStatic, MethodBody body) {
  for (auto& m : methods_)
    if (m->name == name && m->signature == signature && m->isStatic == isStatic) {
      m->body = std::move(body);
      return *this;
    }
  methods_.push_back(std::make_unique<JavaMethod>(
      JavaMethod{std::move(name), std::move(signature), isStatic, std::move(body), this}));
  return *this;
}

JavaClass& JavaClass::Method(std::string name, std::string signature, MethodBody body) {
  return Add(std::move(name), std::move(signature), false, std::move(body));
}

JavaClass& JavaClass::StaticMethod(std::string name, std::string signature, MethodBody body) {
  return Add(std::move(name), std::move(signature), true, std::move(body));
}

JavaClass& JavaClass::AddField(std::string name, std::string signature, bool isStatic, JValue value) {
  for (auto& f : fields_)
    if (f->name == name) {
      *f = JavaField{std::move(name), std::move(signature), isStatic, std::move(value), this};
      return *this;
    }
  fields_.push_back(std::make_unique<JavaField>(
      JavaField{std::move(name), std::move(signature), isStatic, std::move(value), this}));
  return *this;
}

JavaClass& JavaClass::Field(std::string name, std::string signature, JValue initial) {
  return AddField(std::move(name), std::move(signature), false, std::move(initial));
}

JavaClass& JavaClass::StaticField(std::string name, std::string signature, JValue value) {
  return AddField(std::move(name), std::move(signature), true, std::move(value));
}

const JavaMethod* JavaClass::FindMethod(std::string_view name, std::string_view signature, bool isStatic) const {
  std::vector<std::string_view> wanted;
  std::string_view result;
  if (!SplitSignature(signature, wanted, result)) return nullptr;
  for (const JavaClass* c = this; c != nullptr; c = c->super_.get()) {
    for (const auto& m : c->methods_) {
      if (m->name != name || m->isStatic != isStatic) continue;
      std::vector<std::string_view> params;
      std::string_view declared;
      if (!SplitSignature(m->signature, params, declared) || !ParamsFit(wanted, params)) continue;
      // The result is checked the other way round from the parameters, since the value flows back
      // to the caller: a method declared to return Dog serves a request for Object. V matches only
      // V.
      if (result == declared || (result != "V" && declared != "V" && (Fits(declared, result))))
        return m.get();
    }
  }
  return nullptr;
}

const JavaMethod* JavaClass::FindMethodByArgs(std::string_view name, std::span<const JValue> args,
                                              bool isStatic) const {
  std::vector<std::string> sigs;
  for (const JValue& a : args) sigs.push_back(SignatureOf(a));
  // These views point into the strings of sigs, which is complete by now and must not grow again,
  // as that could move the strings.
  std::vector<std::string_view> wanted(sigs.begin(), sigs.end());
  for (const JavaClass* c = this; c != nullptr; c = c->super_.get()) {
    for (const auto& m : c->methods_) {
      if (m->name != name || m->isStatic != isStatic) continue;
      std::vector<std::string_view> params;
      std::string_view declared;
      if (SplitSignature(m->signature, params, declared) && ParamsFit(wanted, params)) return m.get();
    }
  }
  return nullptr;
}

JavaField* JavaClass::FindField(std::string_view name, std::string_view signature, bool isStatic) {
  for (JavaClass* c = this; c != nullptr; c = c->super_.get())
    for (auto& f : c->fields_)
      if (f->name == name && f->isStatic == isStatic && (signature.empty() || Fits(signature, f->signature)))
        return f.get();
  return nullptr;
}

// --- JavaObject -----------------------------------------------------------

JavaObject::JavaObject(ClassRef cls) : class_(std::move(cls)) {
  std::vector<const JavaClass*> chain;
  for (const JavaClass* c = class_.get(); c != nullptr; c = c->super().get()) chain.push_back(c);
  // Goes from the root class down, so a subclass's initial value overwrites that of a superclass
  // field with the same name. The values are copied now; a field declared on the class later does
  // not reach this object.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields())
      if (!f->isStatic) fields_[f->name] = f->value;
}

JValue* JavaObject::FieldValue(std::string_view name) {
  auto it = fields_.find(name);
  return it != fields_.end() ? &it->second : nullptr;
}

std::string JavaObject::ToString() const {
  if (const JavaMethod* m = class_->FindMethod("toString", "()Ljava/lang/String;", false)) {
    // The method gets a shared handle that does not own this object.
    ObjectRef self(ObjectRef(), const_cast<JavaObject*>(this));
    JavaResult r = JavaVM::CallMethod(*m, self, {});
    if (const auto* s = std::get_if<std::string>(&r.value)) return *s;
  }
  char hash[32];
  std::snprintf(hash, sizeof hash, "@%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this) >> 4));
  return class_->name() + hash;
}

// --- JavaVM ---------------------------------------------------------------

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

// Objects and subclasses that hold a ClassRef keep the removed class alive; only lookups by name
// stop finding it.
void JavaVM::RemoveClass(std::string_view name) {
  Table& t = ReadyClasses();
  std::lock_guard lock(t.mutex);
  auto it = t.classes.find(Dotted(name));
  if (it != t.classes.end()) t.classes.erase(it);
}

// Shutdown comes first, while the old classes are still in the table. Classes() is used instead of
// ReadyClasses(), which could install the built-ins and the watchdog just before they are cleared
// here.
void JavaVM::Reset() {
  AnrWatchdog::Shutdown();
  Table& t = Classes();
  {
    std::lock_guard lock(t.mutex);
    t.classes.clear();
    DefineBuiltins(t);
  }
  AnrWatchdog::Define();
}

ObjectRef JavaVM::NewObject(const ClassRef& cls) { return cls ? std::make_shared<JavaObject>(cls) : nullptr; }

// An unknown interface name gets a class of its own, so that SignatureOf can name the interface
// for the proxy.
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
  if (!method.isStatic && !self) return JavaResult::Throw("java.lang.NullPointerException: " + method.name);
  // A method declared without a body succeeds with an empty result.
  if (!method.body) return {};
  try {
    return method.body(self, args);
  } catch (const std::exception& e) {
    return JavaResult::Throw(std::string("java.lang.RuntimeException: ") + e.what());
  }
}

// self is ignored for a static field. For an instance field, a null self or an object without a
// slot of that name reads as an empty value.
JValue JavaVM::GetField(const JavaField& field, JavaObject* self) {
  if (field.isStatic) return field.value;
  if (self == nullptr) return {};
  const JValue* v = self->FieldValue(field.name);
  return v != nullptr ? *v : JValue{};
}

// A write to an instance field does nothing when self is null or the object has no slot of that
// name.
void JavaVM::SetField(JavaField& field, JavaObject* self, JValue value) {
  if (field.isStatic) {
    field.value = std::move(value);
  } else if (self != nullptr) {
    if (JValue* slot = self->FieldValue(field.name)) *slot = std::move(value);
  }
}

JavaResult JavaVM::Call(const ObjectRef& self, std::string_view name, std::span<const JValue> args) {
  if (!self) return JavaResult::Throw("java.lang.NullPointerException: " + std::string(name));
  // A proxy takes the call before any lookup, so its interface class needs no method declarations.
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

// The caller owns the array and must give it back through DeleteArgArray, which keeps the live
// count balanced. The values are copied, so args may go away afterwards.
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

// The flag is per thread and starts false, so attaching one thread says nothing about another.
void JavaVM::AttachCurrentThread() { attached = true; }

bool JavaVM::IsCurrentThreadAttached() { return attached; }

}  // namespace sdk::java
