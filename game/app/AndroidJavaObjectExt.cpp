/*
 * Carries host values into Java calls and fields and brings the answers back as host values, by a
 * kind chosen at run time. A call checks its target, finds the method, converts the arguments
 * through ToJava and passes them to CallAndRead, which hands the result to ReadByKind. Field reads
 * go straight to ReadByKind, and field writes end in WriteByKind. Kinds are compared by address,
 * so a kind must be the very object LuaCSTypes hands out. A missing member becomes an error text,
 * while a null Java reference is a success that holds none.
 */
#include "game/app/AndroidJavaObjectExt.h"

#include "engine/base/Log.h"
#include "game/app/LuaCSTypes.h"

namespace vexel {

namespace {

using sdk::java::ArrayRef;
using sdk::java::ClassRef;
using sdk::java::JavaResult;
using sdk::java::JavaVM;
using sdk::java::JValue;
using sdk::java::ObjectRef;
using Kind = AndroidJavaObjectExt::Kind;
using T = LuaCSTypes;

// The payload must fit the kind, because ToJava works from both: an Int16 goes with an int64_t, a
// Single with a double.
HostValue Box(Kind kind, HostValue::Payload payload) { return HostValue{kind, std::move(payload)}; }

std::string NameOf(Kind kind) { return kind != nullptr ? kind->name() : "null"; }

// The JNI argument array of one call, released however the call ends.
class ArgArray {
 public:
  explicit ArgArray(std::span<const JValue> args) : array_(JavaVM::NewArgArray(args)) {}
  ~ArgArray() { JavaVM::DeleteArgArray(array_); }
  // A copy would delete the same array a second time.
  ArgArray(const ArgArray&) = delete;
  ArgArray& operator=(const ArgArray&) = delete;
  // The span points into the array, so it must not be used once this object is gone.
  std::span<const JValue> values() const { return array_->values; }

 private:
  JavaVM::ArgArray* array_;
};

// Calls ToJava for each argument, and ToJava calls back here for a list, so lists within lists are
// converted too.
std::vector<JValue> ToJavaList(const std::vector<HostValue>& args) {
  std::vector<JValue> out;
  out.reserve(args.size());
  for (const HostValue& a : args) out.push_back(AndroidJavaObjectExt::ToJava(a));
  return out;
}

// A primitive of `kind` from the matching Java value; nullopt when it holds another.
std::optional<HostValue> Primitive(const JValue& v, Kind kind) {
  // The Java value must hold exactly the type that belongs to the kind; nothing is widened. An
  // int32_t asked for as Int64 gives nullopt, and so does a kind that has no branch here.
  if (kind == &T::Boolean()) {
    if (const bool* b = std::get_if<bool>(&v)) return Box(kind, *b);
  } else if (kind == &T::SByte()) {
    if (const int8_t* b = std::get_if<int8_t>(&v)) return Box(kind, int64_t{*b});
  } else if (kind == &T::Byte()) {  // read as a signed byte, boxed as unsigned
    // The Java byte -56 is boxed as 200; ToJava turns 200 back into -56.
    if (const int8_t* b = std::get_if<int8_t>(&v)) return Box(kind, int64_t{static_cast<uint8_t>(*b)});
  } else if (kind == &T::Int16()) {
    if (const int16_t* s = std::get_if<int16_t>(&v)) return Box(kind, int64_t{*s});
  } else if (kind == &T::Char()) {
    if (const char16_t* c = std::get_if<char16_t>(&v)) return Box(kind, int64_t{*c});
  } else if (kind == &T::Int32()) {
    if (const int32_t* i = std::get_if<int32_t>(&v)) return Box(kind, int64_t{*i});
  } else if (kind == &T::Int64()) {
    if (const int64_t* l = std::get_if<int64_t>(&v)) return Box(kind, *l);
  } else if (kind == &T::Single()) {
    if (const float* f = std::get_if<float>(&v)) return Box(kind, double{*f});
  } else if (kind == &T::Double()) {
    if (const double* d = std::get_if<double>(&v)) return Box(kind, *d);
  }
  return std::nullopt;
}

// The text must not be empty, since ok() looks at nothing else.
HostResult Failure(std::string error) { return HostResult{{}, std::move(error)}; }

// A Java array as a host array (lists for texts and objects).
HostResult ConvertArray(const JValue& v, Kind element) {
  if (!element) return Failure("JNI: Unknown generic array type 'null'");
  const ArrayRef* array = std::get_if<ArrayRef>(&v);
  // A null reference, or a value that is no array, gives none without an error. A Java array of
  // length zero goes on and gives an empty list instead.
  if (array == nullptr || !*array) return {};
  // The list is boxed with the array kind, not the element's; ToJava gets back to the element
  // through element().
  Kind arrayKind = &element->ArrayType();
  std::vector<HostValue> items;
  items.reserve((*array)->items.size());
  if (LuaCSTypes::IsPrimitive(element)) {
    if (element == &T::Byte())
      engine::Log::Warning("AndroidJNIHelper: converting from Byte array is obsolete, use SByte array instead");
    for (const JValue& item : (*array)->items) {
      std::optional<HostValue> p = Primitive(item, element);
      // One unsuitable element fails the whole array, and the items converted so far are dropped.
      if (!p) return Failure("JNI: an element of the array is not " + element->name());
      items.push_back(std::move(*p));
    }
    return {Box(arrayKind, std::move(items)), {}};
  }
  if (element == &T::String()) {
    for (const JValue& item : (*array)->items) {
      const std::string* s = std::get_if<std::string>(&item);
      // An item without a string keeps its place as none, so indexes match the Java array: "a",
      // null, "b" gives three items.
      items.push_back(s != nullptr ? Box(element, *s) : HostValue{});
    }
    return {Box(arrayKind, std::move(items)), {}};
  }
  if (element == &T::AndroidJavaObject()) {
    for (const JValue& item : (*array)->items) {
      const ObjectRef* o = std::get_if<ObjectRef>(&item);
      // A null reference and an item of another type both become none here, again keeping their
      // place.
      items.push_back(o != nullptr && *o ? Box(element, *o) : HostValue{});
    }
    return {Box(arrayKind, std::move(items)), {}};
  }
  // Reached by element kinds without a branch above, such as AndroidJavaClass or another array.
  return Failure("JNI: Unknown generic array type '" + element->name() + "'");
}

// Reads a call's result or a field's value by kind. `what` names it in errors,
// `unknown` is the message for an unsupported kind.
HostResult ReadByKind(const JValue& v, Kind kind, std::string_view what, std::string_view unknown) {
  // Primitives are strict and references are lenient. A primitive of another type is an error,
  // while a text, class, object or array that is null or of another type reads as none with no
  // error, so the caller cannot tell those two cases apart.
  if (kind != nullptr && LuaCSTypes::IsPrimitive(kind)) {
    std::optional<HostValue> p = Primitive(v, kind);
    if (!p) return Failure("JNI: " + std::string(what) + " is not " + kind->name());
    return {std::move(*p), {}};
  }
  if (kind == &T::String()) {
    if (const std::string* s = std::get_if<std::string>(&v)) return {Box(kind, *s), {}};
    return {};
  }
  if (kind == &T::AndroidJavaClass()) {
    // The variant can hold a ClassRef that is itself null, so both the type and the reference are
    // tested before boxing.
    if (const ClassRef* c = std::get_if<ClassRef>(&v); c != nullptr && *c) return {Box(kind, *c), {}};
    return {};
  }
  if (kind == &T::AndroidJavaObject()) {
    if (const ObjectRef* o = std::get_if<ObjectRef>(&v); o != nullptr && *o) return {Box(kind, *o), {}};
    return {};
  }
  if (kind != nullptr && kind->element() != nullptr) return ConvertArray(v, kind->element());
  return Failure(std::string(unknown) + " '" + NameOf(kind) + "'");
}

// The common end of Call and CallStatic; `self` is null for a static method.
HostResult CallAndRead(const sdk::java::JavaMethod& method, const ObjectRef& self, std::span<const JValue> args,
                       Kind kind, bool isStatic) {
  HostResult out;
  JavaResult r;
  {
    // The inner block releases the argument array right after the call, before the result is
    // converted and before an early return. Only `r` is needed from there on.
    ArgArray jniArgs(args);
    r = JavaVM::CallMethod(method, self, jniArgs.values());
  }
  // Tested before the value is read, because a call that ended in an exception has no result to
  // convert.
  if (!r.ok()) return Failure(r.exception);
  if (kind == &T::Void() && !isStatic) return out;
  if (kind == &T::Byte())
    engine::Log::Warning("Return type <Byte> for Java method call is obsolete, use return type <SByte> instead");
  return ReadByKind(r.value, kind, "the result of '" + method.name + "'", "JNI: Unknown return type");
}

// Returns the error text, or an empty string once the field is written; `self` is null for a
// static field. The value must be boxed with `kind` itself: an Int32 value is refused for kind
// Int64, not widened.
std::string WriteByKind(sdk::java::JavaField& field, sdk::java::JavaObject* self, const HostValue& value, Kind kind) {
  auto wrongKind = [&] {
    return "JNI: field '" + field.name + "' of kind " + NameOf(kind) + " cannot take " +
           (value.IsNone() ? std::string("none") : "a " + value.type->name());
  };
  if (kind != nullptr && LuaCSTypes::IsPrimitive(kind)) {
    // This refuses none as well, since its type is null and a primitive has no null to store.
    if (value.type != kind) return wrongKind();
    if (kind == &T::Byte())
      engine::Log::Warning("Field type <Byte> for Java set field call is obsolete, use field type <SByte> instead");
    JavaVM::SetField(field, self, AndroidJavaObjectExt::ToJava(value));
    return {};
  }
  if (kind == &T::String() || kind == &T::AndroidJavaClass() || kind == &T::AndroidJavaObject()) {
    // Reference kinds accept none, which ToJava turns into an empty JValue; other values must
    // match the kind.
    if (!value.IsNone() && value.type != kind) return wrongKind();
    JavaVM::SetField(field, self, AndroidJavaObjectExt::ToJava(value));
    return {};
  }
  if (kind != nullptr && kind->element() != nullptr) {
    if (!value.IsNone() && value.type != kind) return wrongKind();
    JavaVM::SetField(field, self, AndroidJavaObjectExt::ToJava(value));
    return {};
  }
  return "JNI: Unknown field type '" + NameOf(kind) + "'";
}

}  // namespace

// Spells a kind as a JNI type descriptor. Array kinds recurse into their element, so an array of
// Int32 arrays gives "[[I". A null kind, and a kind with neither a branch here nor an element,
// ends as Object.
std::string AndroidJavaObjectExt::KindSignature(Kind kind) {
  if (kind == &T::Void()) return "V";
  if (kind == &T::Boolean()) return "Z";
  // Java has only a signed byte, so both byte kinds share one letter.
  if (kind == &T::SByte() || kind == &T::Byte()) return "B";
  if (kind == &T::Int16()) return "S";
  if (kind == &T::Char()) return "C";
  if (kind == &T::Int32()) return "I";
  if (kind == &T::Int64()) return "J";
  if (kind == &T::Single()) return "F";
  if (kind == &T::Double()) return "D";
  if (kind == &T::String()) return "Ljava/lang/String;";
  if (kind == &T::AndroidJavaClass()) return "Ljava/lang/Class;";
  if (kind != nullptr && kind->element() != nullptr) return "[" + KindSignature(kind->element());
  return "Ljava/lang/Object;";
}

// A live object is described by its own class, which says more than its kind, as that would give
// just Object. A null reference falls through to KindSignature and does give Object.
std::string AndroidJavaObjectExt::SignatureOf(const HostValue& value) {
  if (value.type == &T::AndroidJavaObject()) {
    const ObjectRef* o = std::get_if<ObjectRef>(&value.value);
    if (o != nullptr && *o) return sdk::java::ClassSignature((*o)->javaClass()->name());
  }
  if (value.IsNone()) return "Ljava/lang/Object;";
  return KindSignature(value.type);
}

// The parts follow each other without separators: an Int32 and a text with kind Void give
// "(ILjava/lang/String;)V".
std::string AndroidJavaObjectExt::GetSignature(const std::vector<HostValue>& args, Kind kind) {
  std::string sig = "(";
  for (const HostValue& a : args) sig += SignatureOf(a);
  return sig + ")" + KindSignature(kind);
}

// The payload alone no longer tells the width, so the kind picks the Java type: an int64_t of 65
// becomes an int16_t under Int16, a char16_t under Char and an int32_t under Int32.
JValue AndroidJavaObjectExt::ToJava(const HostValue& v) {
  Kind k = v.type;
  if (k == nullptr) return {};
  if (const bool* b = std::get_if<bool>(&v.value)) return *b;
  if (const int64_t* i = std::get_if<int64_t>(&v.value)) {
    // Going through uint8_t keeps the low eight bits for both kinds: a Byte of 200 becomes -56,
    // and an SByte of -1 passes through 255 and is -1 again.
    if (k == &T::SByte() || k == &T::Byte()) return static_cast<int8_t>(static_cast<uint8_t>(*i));
    if (k == &T::Int16()) return static_cast<int16_t>(*i);
    if (k == &T::Char()) return static_cast<char16_t>(*i);
    if (k == &T::Int64()) return *i;
    return static_cast<int32_t>(*i);
  }
  if (const double* d = std::get_if<double>(&v.value)) {
    if (k == &T::Single()) return static_cast<float>(*d);
    return *d;
  }
  if (const std::string* s = std::get_if<std::string>(&v.value)) return *s;
  if (const ObjectRef* o = std::get_if<ObjectRef>(&v.value)) return *o;
  if (const ClassRef* c = std::get_if<ClassRef>(&v.value)) return *c;
  if (const auto* items = std::get_if<std::vector<HostValue>>(&v.value)) {
    auto array = std::make_shared<sdk::java::JavaArray>();
    // Taken from the kind and not from the items, so an empty list still gets the right element
    // type.
    array->elementSignature = KindSignature(k->element());
    array->items = ToJavaList(*items);
    return array;
  }
  // Reached when a kind is set but the payload is empty; the outcome is the same as for none.
  return {};
}

HostResult AndroidJavaObjectExt::Call(const ObjectRef& object, std::string_view method, Kind kind,
                                      const std::vector<HostValue>* args) {
  // Holds one default HostValue, which is a none. A null list thus asks for a method that takes
  // one Object, "(Ljava/lang/Object;)" before the return kind, whereas an empty list asks for
  // "()".
  static const std::vector<HostValue> kOneEmpty(1);
  const std::vector<HostValue>& list = args != nullptr ? *args : kOneEmpty;
  // Must come before the lookup, which dereferences the object to get its class.
  if (!object) return Failure("JNI: call of '" + std::string(method) + "' on a null object");
  // The return kind is part of the signature, so it affects which method is asked for and not just
  // how the result is read.
  std::string sig = GetSignature(list, kind);
  const sdk::java::JavaMethod* m = JavaVM::GetMethodID(*object->javaClass(), method, sig);
  if (m == nullptr)
    return Failure("java.lang.NoSuchMethodError: no method '" + std::string(method) + "' with signature " + sig +
                   " on " + object->javaClass()->name());
  // The temporary list lives until CallAndRead returns, so the span over it stays valid for the
  // whole call.
  return CallAndRead(*m, object, ToJavaList(list), kind, false);
}

HostResult AndroidJavaObjectExt::CallStatic(const ClassRef& cls, std::string_view method, Kind kind,
                                            const std::vector<HostValue>* args) {
  static const std::vector<HostValue> kOneEmpty(1);
  const std::vector<HostValue>& list = args != nullptr ? *args : kOneEmpty;
  if (!cls) return Failure("JNI: static call of '" + std::string(method) + "' without a class");
  // Converted before the lookup, which takes the argument values themselves and no signature; the
  // same list then goes to the call. The kind plays no part in finding the method and matters only
  // when the result is read.
  std::vector<JValue> jargs = ToJavaList(list);
  const sdk::java::JavaMethod* m = JavaVM::GetStaticMethodID(*cls, method, jargs);
  if (m == nullptr)
    return Failure("java.lang.NoSuchMethodError: no static method '" + std::string(method) + "' for these arguments on " +
                   cls->name());
  return CallAndRead(*m, nullptr, jargs, kind, true);
}

HostResult AndroidJavaObjectExt::Get(const ObjectRef& object, std::string_view field, Kind kind) {
  if (!object) return Failure("JNI: field '" + std::string(field) + "' of a null object");
  // The kind is not passed to the lookup and counts only when the value is read: a Java int read
  // as Int64 is an error, while read as String it gives none.
  sdk::java::JavaField* f = JavaVM::GetFieldID(*object->javaClass(), field, "");
  if (f == nullptr) return Failure("java.lang.NoSuchFieldError: " + std::string(field));
  if (kind == &T::Byte())
    engine::Log::Warning("Field type <Byte> for Java get field call is obsolete, use field type <SByte> instead");
  return ReadByKind(JavaVM::GetField(*f, object.get()), kind, "field '" + std::string(field) + "'",
                    "JNI: Unknown field type");
}

HostResult AndroidJavaObjectExt::GetStatic(const ClassRef& cls, std::string_view field, Kind kind) {
  if (!cls) return Failure("JNI: static field '" + std::string(field) + "' without a class");
  sdk::java::JavaField* f = JavaVM::GetStaticFieldID(*cls, field, "");
  if (f == nullptr) return Failure("java.lang.NoSuchFieldError: " + std::string(field));
  if (kind == &T::Byte())
    engine::Log::Warning("Field type <Byte> for Java get field call is obsolete, use field type <SByte> instead");
  // A static field belongs to no object, hence the null.
  return ReadByKind(JavaVM::GetField(*f, nullptr), kind, "field '" + std::string(field) + "'",
                    "JNI: Unknown field type");
}

std::string AndroidJavaObjectExt::Set(const ObjectRef& object, std::string_view field, const HostValue& value,
                                      Kind kind) {
  if (!object) return "JNI: field '" + std::string(field) + "' of a null object";
  // The lookup works from the value, and `kind` decides afterwards, in WriteByKind, whether that
  // value is accepted.
  sdk::java::JavaField* f = JavaVM::GetFieldID(*object->javaClass(), field, SignatureOf(value));
  if (f == nullptr) return "java.lang.NoSuchFieldError: " + std::string(field);
  return WriteByKind(*f, object.get(), value, kind);
}

std::string AndroidJavaObjectExt::SetStatic(const ClassRef& cls, std::string_view field, const HostValue& value,
                                            Kind kind) {
  if (!cls) return "JNI: static field '" + std::string(field) + "' without a class";
  sdk::java::JavaField* f = JavaVM::GetStaticFieldID(*cls, field, "");
  if (f == nullptr) return "java.lang.NoSuchFieldError: " + std::string(field);
  return WriteByKind(*f, nullptr, value, kind);
}

}  // namespace vexel
