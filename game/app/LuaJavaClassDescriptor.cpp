#include "game/app/LuaJavaClassDescriptor.h"

#include <cmath>
#include <limits>

#include "game/app/LuaCSTypes.h"

namespace vexel {

namespace {

using engine::script::CallContext;
using engine::script::HostArray;
using engine::script::HostObject;
using engine::script::HostType;
using engine::script::Interpreter;
using engine::script::ScriptValue;
using sdk::java::ClassRef;
using sdk::java::ObjectRef;
using T = LuaCSTypes;

std::shared_ptr<LuaJavaClassDescriptor> EmptyDescriptor(const ClassRef& cls, const HostType& tt) {
  auto d = std::make_shared<LuaJavaClassDescriptor>();
  d->Name = cls ? cls->name() : "";
  d->tt = &tt;
  return d;
}

const LuaJava::Ref& RefOf(CallContext& ctx) { return *static_cast<const LuaJava::Ref*>(ctx.self()->data.get()); }

std::string ClassName(const LuaJava::Ref& ref) { return ref.cls ? ref.cls->name() : std::string("?"); }

const JavaMemberDescriptor& Member(CallContext& ctx, const LuaJava::Ref& ref) {
  ScriptValue name = ctx.Arg(1);
  const std::string* key = name.AsString();
  if (key == nullptr) ctx.Error("a Java member is named by a string");
  auto it = ref.descriptor->m_Members.find(*key);
  if (it == ref.descriptor->m_Members.end()) ctx.Error("'" + *key + "' is not bound on " + ClassName(ref));
  if (!it->second.IsStatic && !ref.object)
    ctx.Error("'" + *key + "' is an instance member of " + ClassName(ref) + "; use it on an object");
  return it->second;
}

// Calls a bound method; `ref` is kept by the function scripts hold.
int CallMember(CallContext& ctx, const std::shared_ptr<const LuaJava::Ref>& ref, const JavaMemberDescriptor& m) {
  int first = 1;
  if (ctx.count() >= 1) {
    ScriptValue a = ctx.Arg(1);
    if (const HostObject* o = a.AsObject(); o != nullptr && o->data.get() == ref.get()) first = 2;  // obj:m(…)
  }
  std::vector<HostValue> args;
  for (int i = first; i <= ctx.count(); ++i) {
    size_t slot = static_cast<size_t>(i - first);
    const HostType* kind = m.csargs && slot < m.csargs->size() ? (*m.csargs)[slot] : nullptr;
    std::string error;
    std::optional<HostValue> v = LuaJava::ToHost(ctx.Arg(i), kind, &error);
    if (!v) ctx.Error(m.Name + ": argument " + std::to_string(slot + 1) + ": " + error);
    args.push_back(std::move(*v));
  }
  HostResult r = m.IsStatic || !ref->object ? AndroidJavaObjectExt::CallStatic(ref->cls, m.Name, m.clrType, &args)
                                            : AndroidJavaObjectExt::Call(ref->object, m.Name, m.clrType, &args);
  if (!r.ok()) ctx.Error(r.error);
  return ctx.Return(LuaJava::ToScript(ctx.interpreter(), r.value, m.typeName));
}

const HostType& RefType() {
  static HostType type("JavaObject");
  static const bool filled = [] {
    type.OnIndex([](CallContext& ctx) {
          auto ref = std::static_pointer_cast<const LuaJava::Ref>(ctx.self()->data);
          const JavaMemberDescriptor& m = Member(ctx, *ref);
          if (m.isMethod()) {
            JavaMemberDescriptor member = m;
            return ctx.Return(ctx.interpreter().Function(
                m.Name, [ref, member](CallContext& call) { return CallMember(call, ref, member); }));
          }
          HostResult r = m.IsStatic || !ref->object ? AndroidJavaObjectExt::GetStatic(ref->cls, m.Name, m.clrType)
                                                    : AndroidJavaObjectExt::Get(ref->object, m.Name, m.clrType);
          if (!r.ok()) ctx.Error(r.error);
          return ctx.Return(LuaJava::ToScript(ctx.interpreter(), r.value, m.typeName));
        })
        .OnNewIndex([](CallContext& ctx) {
          const LuaJava::Ref& ref = RefOf(ctx);
          const JavaMemberDescriptor& m = Member(ctx, ref);
          if (m.isMethod()) ctx.Error("'" + m.Name + "' is a method of " + ClassName(ref) + " and cannot be written");
          std::string error;
          std::optional<HostValue> v = LuaJava::ToHost(ctx.Arg(2), m.clrType, &error);
          if (!v) ctx.Error(m.Name + ": " + error);
          error = m.IsStatic || !ref.object ? AndroidJavaObjectExt::SetStatic(ref.cls, m.Name, *v, m.clrType)
                                            : AndroidJavaObjectExt::Set(ref.object, m.Name, *v, m.clrType);
          if (!error.empty()) ctx.Error(error);
          return 0;
        })
        .OnCall([](CallContext& ctx) {
          // A cast: the object re-described by this class's descriptor.
          const LuaJava::Ref& ref = RefOf(ctx);
          const LuaJava::Ref* arg = ctx.count() == 1 ? LuaJava::AsRef(ctx.Arg(1)) : nullptr;
          if (arg == nullptr || !arg->object) ctx.Error("a Java class casts one Java object");
          return ctx.Return(LuaJava::Object(arg->object, ref.descriptor, ref.cls));
        })
        .OnToString([](CallContext& ctx) {
          const LuaJava::Ref& ref = RefOf(ctx);
          if (ref.object) return ctx.Return(ref.object->ToString());
          return ctx.Return(ref.cls ? "class " + ref.cls->name() : std::string());
        });
    return true;
  }();
  (void)filled;
  return type;
}

const HostType& JavaArrayType() {
  static HostType type("JavaObject[]");
  static const bool filled = [] {
    auto slot = [](CallContext& ctx, const LuaJava::Array& a) {
      std::optional<double> n = ctx.Arg(1).AsNumber();
      if (!n) ctx.Error("a Java array is indexed by number");
      double t = std::trunc(*n);
      if (!(t >= 0) || t >= static_cast<double>(a.items.size()))
        ctx.Error("index " + ctx.Arg(1).ToString() + " is outside the Java array (length " +
                  std::to_string(a.items.size()) + ")");
      return static_cast<size_t>(t);
    };
    type.OnIndex([slot](CallContext& ctx) {
          auto& a = ctx.Self<LuaJava::Array>();
          const ObjectRef& item = a.items[slot(ctx, a)];
          if (!item) return ctx.Return();
          return ctx.Return(LuaJava::Object(item, a.descriptor.element, a.elementClass));
        })
        .OnNewIndex([slot](CallContext& ctx) {
          auto& a = ctx.Self<LuaJava::Array>();
          size_t i = slot(ctx, a);
          const LuaJava::Ref* ref = LuaJava::AsRef(ctx.Arg(2));
          if (ref == nullptr || !ref->object) ctx.Error("a Java array holds Java objects only");
          a.items[i] = ref->object;
          return 0;
        })
        .OnToString([](CallContext& ctx) -> int { ctx.Error("a Java array has no text form"); });
    return true;
  }();
  (void)filled;
  return type;
}

std::optional<int64_t> IntegerIn(const ScriptValue& v, int64_t lo, int64_t hi) {
  if (const int64_t* i = v.AsInteger()) {
    if (*i < lo || *i > hi) return std::nullopt;
    return *i;
  }
  std::optional<double> n = v.AsNumber();
  if (!n || std::trunc(*n) != *n || *n < static_cast<double>(lo) || *n > static_cast<double>(hi)) return std::nullopt;
  return static_cast<int64_t>(*n);
}

std::optional<HostValue> Fail(std::string* error, std::string why) {
  if (error != nullptr) *error = std::move(why);
  return std::nullopt;
}

std::optional<HostValue> ArrayToHost(const ScriptValue& value, const HostType& arrayKind, std::string* error) {
  const HostType* element = arrayKind.element();
  std::vector<HostValue> items;
  auto add = [&](const ScriptValue& item) {
    std::optional<HostValue> v = LuaJava::ToHost(item, element, error);
    if (!v) return false;
    items.push_back(std::move(*v));
    return true;
  };
  if (const HostObject* o = value.AsObject()) {
    if (o->type->element() != nullptr) {
      for (const ScriptValue& item : static_cast<const HostArray*>(o->data.get())->items)
        if (!add(item)) return std::nullopt;
    } else if (LuaJava::IsJavaArray(*o)) {
      for (const ObjectRef& item : static_cast<const LuaJava::Array*>(o->data.get())->items)
        items.push_back(item ? HostValue{&T::AndroidJavaObject(), item} : HostValue{});
    } else {
      return Fail(error, "a " + o->type->name() + " is no array");
    }
  } else if (value.IsTable()) {
    int64_t n = value.Length();
    for (int64_t i = 1; i <= n; ++i)
      if (!add(value.Get(i))) return std::nullopt;
  } else {
    return Fail(error, std::string("a ") + value.TypeName() + " is no array");
  }
  return HostValue{&arrayKind, std::move(items)};
}

}  // namespace

bool LuaJava::IsJavaRef(const HostObject& object) { return object.type == &RefType() && !object.isStatic; }

bool LuaJava::IsJavaArray(const HostObject& object) { return object.type == &JavaArrayType() && !object.isStatic; }

const LuaJava::Ref* LuaJava::AsRef(const ScriptValue& value) {
  const HostObject* o = value.AsObject();
  if (o == nullptr || !IsJavaRef(*o)) return nullptr;
  return static_cast<const Ref*>(o->data.get());
}

HostObject LuaJava::ClassObject(const ClassRef& cls) {
  return HostObject::Owned(RefType(), std::make_shared<Ref>(Ref{cls, nullptr, EmptyDescriptor(cls, T::AndroidJavaClass())}));
}

HostObject LuaJava::Object(const ObjectRef& object, std::shared_ptr<LuaJavaClassDescriptor> descriptor, ClassRef cls) {
  if (!cls && object) cls = object->javaClass();
  if (!descriptor) descriptor = EmptyDescriptor(cls, T::AndroidJavaObject());
  return HostObject::Owned(RefType(), std::make_shared<Ref>(Ref{std::move(cls), object, std::move(descriptor)}));
}

int LuaJava::Bind(CallContext& ctx) {
  const Ref* ref = AsRef(ctx.Arg(1));
  if (ref == nullptr || ref->object) ctx.Error("__bind_j: argument 1 must be a Java class object");
  std::string name = ctx.String(2);
  ScriptValue kind = ctx.Arg(3);
  ScriptValue argKinds = ctx.Arg(5);
  if (!argKinds.IsNil() && !argKinds.IsTable()) ctx.Error("__bind_j: argument kinds must be a table or nil");
  auto& members = ref->descriptor->m_Members;
  if (members.count(name) != 0) ctx.Error("__bind_j: '" + name + "' is already bound on " + ClassName(*ref));
  JavaMemberDescriptor m;
  m.IsStatic = ctx.Arg(4).Truthy();
  m.Name = name;
  m.MemberAccess = argKinds.IsNil() ? JavaMemberDescriptor::Read | JavaMemberDescriptor::Write
                                    : JavaMemberDescriptor::Read | JavaMemberDescriptor::Write |
                                          JavaMemberDescriptor::Execute;
  m.typeName = ctx.Pinned(3);  // a kind naming this very class would be a cycle of shared pointers
  m.clrType = LuaCSTypes::FindCLRType(kind);
  m.csargs = LuaCSTypes::FindCLRArgsType(argKinds);
  members.emplace(std::move(name), std::move(m));
  return 0;
}

std::optional<HostValue> LuaJava::ToHost(const ScriptValue& value, const HostType* kind, std::string* error) {
  if (kind == nullptr || kind == &T::Object()) {
    switch (value.kind()) {
      case ScriptValue::Kind::Nil:
        return HostValue{};
      case ScriptValue::Kind::Bool:
        return HostValue{&T::Boolean(), *value.AsBool()};
      case ScriptValue::Kind::Integer: {
        int64_t i = *value.AsInteger();
        bool fits = i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
        return HostValue{fits ? &T::Int32() : &T::Int64(), i};
      }
      case ScriptValue::Kind::Number:
        return HostValue{&T::Double(), *value.AsNumber()};
      case ScriptValue::Kind::String:
        return HostValue{&T::String(), *value.AsString()};
      case ScriptValue::Kind::Object: {
        if (const Ref* ref = AsRef(value)) {
          if (ref->object) return HostValue{&T::AndroidJavaObject(), ref->object};
          return HostValue{&T::AndroidJavaClass(), ref->cls};
        }
        const HostObject& o = *value.AsObject();
        if (o.type->element() != nullptr) return ArrayToHost(value, *o.type, error);
        if (IsJavaArray(o)) return ArrayToHost(value, T::AndroidJavaObject().ArrayType(), error);
        return Fail(error, "a " + o.type->name() + " cannot go to Java");
      }
      default:
        return Fail(error, std::string("a ") + value.TypeName() + " cannot go to Java");
    }
  }
  auto integer = [&](int64_t lo, int64_t hi) -> std::optional<HostValue> {
    std::optional<int64_t> i = IntegerIn(value, lo, hi);
    if (!i) return Fail(error, value.ToString() + " is no " + kind->name());
    return HostValue{kind, *i};
  };
  if (kind == &T::Boolean()) {
    if (const bool* b = value.AsBool()) return HostValue{kind, *b};
    return Fail(error, std::string("a ") + value.TypeName() + " is no Boolean");
  }
  if (kind == &T::Byte()) return integer(0, 255);
  if (kind == &T::SByte()) return integer(-128, 127);
  if (kind == &T::Int16()) return integer(std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
  if (kind == &T::Char()) return integer(0, 0xFFFF);
  if (kind == &T::Int32()) return integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  if (kind == &T::Int64()) return integer(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  if (kind == &T::Single() || kind == &T::Double()) {
    if (std::optional<double> n = value.AsNumber()) return HostValue{kind, *n};
    return Fail(error, std::string("a ") + value.TypeName() + " is no " + kind->name());
  }
  if (value.IsNil()) return HostValue{};
  if (kind == &T::String()) {
    if (const std::string* s = value.AsString()) return HostValue{kind, *s};
    return Fail(error, std::string("a ") + value.TypeName() + " is no String");
  }
  if (kind == &T::AndroidJavaObject()) {
    if (const Ref* ref = AsRef(value); ref != nullptr && ref->object) return HostValue{kind, ref->object};
    return Fail(error, "not a Java object");
  }
  if (kind == &T::AndroidJavaClass()) {
    if (const Ref* ref = AsRef(value); ref != nullptr && !ref->object) return HostValue{kind, ref->cls};
    return Fail(error, "not a Java class");
  }
  if (kind->element() != nullptr) return ArrayToHost(value, *kind, error);
  return Fail(error, "nothing converts to " + kind->name());
}

ScriptValue LuaJava::ToScript(Interpreter& in, const HostValue& value, const ScriptValue& pinnedTypeName) {
  ScriptValue typeName = pinnedTypeName.Unpinned();
  return std::visit(
      [&](const auto& v) -> ScriptValue {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int64_t> || std::is_same_v<V, double> ||
                             std::is_same_v<V, std::string>) {
          return ScriptValue(v);
        } else if constexpr (std::is_same_v<V, ObjectRef>) {
          if (const Ref* kind = AsRef(typeName)) return Object(v, kind->descriptor, kind->cls);
          return Object(v, nullptr);
        } else if constexpr (std::is_same_v<V, ClassRef>) {
          return ClassObject(v);
        } else {
          const HostType* element = value.type != nullptr ? value.type->element() : nullptr;
          if (element == nullptr) return {};
          if (element == &T::AndroidJavaObject()) {
            auto array = std::make_shared<Array>();
            ScriptValue elementKind = typeName.IsTable() ? typeName.Get(1) : ScriptValue();
            const Ref* kind = AsRef(elementKind);
            array->descriptor.element = kind != nullptr ? kind->descriptor : nullptr;
            array->elementClass = kind != nullptr ? kind->cls : nullptr;
            for (const HostValue& item : v) {
              const ObjectRef* o = std::get_if<ObjectRef>(&item.value);
              array->items.push_back(o != nullptr ? *o : nullptr);
            }
            return HostObject::Owned(JavaArrayType(), std::move(array));
          }
          std::vector<ScriptValue> items;
          items.reserve(v.size());
          ScriptValue inner = typeName.IsTable() ? typeName.Get(1) : ScriptValue();
          for (const HostValue& item : v) items.push_back(ToScript(in, item, inner));
          return HostArray::Make(*element, std::move(items));
        }
      },
      value.value);
}

}  // namespace vexel
