#include "game/app/LuaCSTypes.h"

#include <cmath>
#include <limits>

#include "game/app/LuaJavaClassDescriptor.h"

namespace vexel {

namespace {

using engine::script::CallContext;
using engine::script::HostObject;
using engine::script::HostType;
using engine::script::ScriptValue;

// An element stored into an array of an integer kind must be an integer that fits.
HostType& IntegerKind(HostType& t, int64_t lo, int64_t hi) {
  t.Default(ScriptValue(0)).Coerce([lo, hi](const ScriptValue& v) -> std::optional<ScriptValue> {
    std::optional<double> n = v.AsNumber();
    if (!n || std::trunc(*n) != *n || *n < static_cast<double>(lo) || *n > static_cast<double>(hi)) return std::nullopt;
    return v.AsInteger() ? v : ScriptValue(static_cast<int64_t>(*n));
  });
  return t;
}

HostType& FloatKind(HostType& t) {
  t.Default(ScriptValue(0.0)).Coerce([](const ScriptValue& v) -> std::optional<ScriptValue> {
    std::optional<double> n = v.AsNumber();
    if (!n) return std::nullopt;
    return ScriptValue(*n);
  });
  return t;
}

struct Types {
  HostType boolean{"Boolean"}, string{"String"}, byte{"Byte"}, sbyte{"SByte"}, int16{"Int16"}, character{"Char"},
      int32{"Int32"}, int64{"Int64"}, single{"Single"}, dbl{"Double"}, object{"Object"}, voidType{"Void"},
      javaObject{"AndroidJavaObject"}, javaClass{"AndroidJavaClass"}, tokens{"LuaCSTypes"};

  Types() {
    boolean.Default(ScriptValue(false)).Coerce([](const ScriptValue& v) -> std::optional<ScriptValue> {
      if (v.AsBool() == nullptr) return std::nullopt;
      return v;
    });
    string.Coerce([](const ScriptValue& v) -> std::optional<ScriptValue> {
      if (!v.IsNil() && v.AsString() == nullptr) return std::nullopt;
      return v;
    });
    IntegerKind(byte, 0, 255);
    IntegerKind(sbyte, -128, 127);
    IntegerKind(int16, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
    IntegerKind(character, 0, 0xFFFF);
    IntegerKind(int32, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    IntegerKind(int64, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    FloatKind(single);
    FloatKind(dbl);
    for (HostType* java : {&javaObject, &javaClass})
      java->Coerce([](const ScriptValue& v) -> std::optional<ScriptValue> {
        if (!v.IsNil() && (v.AsObject() == nullptr || !LuaJava::IsJavaRef(*v.AsObject()))) return std::nullopt;
        return v;
      });

    auto token = [](const HostType& t) {
      return [&t](CallContext& ctx) { return ctx.Return(HostObject::Static(t)); };
    };
    tokens.StaticField("Boolean", token(boolean))
        .StaticField("String", token(string))
        .StaticField("Byte", token(byte))
        .StaticField("Int32", token(int32))
        .StaticFunction("FindCLRType",
                        [](CallContext& ctx) { return ctx.Return(HostObject::Static(*LuaCSTypes::FindCLRType(ctx.Arg(1)))); })
        .StaticFunction("FindCLRArgsType", [](CallContext& ctx) {
          auto types = LuaCSTypes::FindCLRArgsType(ctx.Arg(1));
          if (!types) return ctx.Return();
          ScriptValue list = ctx.interpreter().NewTable();
          int64_t i = 1;
          for (const HostType* t : *types) list.Set(i++, HostObject::Static(*t));
          return ctx.Return(list);
        });
  }
};

Types& T() {
  static Types types;
  return types;
}

}  // namespace

const HostType& LuaCSTypes::Boolean() { return T().boolean; }
const HostType& LuaCSTypes::String() { return T().string; }
const HostType& LuaCSTypes::Byte() { return T().byte; }
const HostType& LuaCSTypes::SByte() { return T().sbyte; }
const HostType& LuaCSTypes::Int16() { return T().int16; }
const HostType& LuaCSTypes::Char() { return T().character; }
const HostType& LuaCSTypes::Int32() { return T().int32; }
const HostType& LuaCSTypes::Int64() { return T().int64; }
const HostType& LuaCSTypes::Single() { return T().single; }
const HostType& LuaCSTypes::Double() { return T().dbl; }
const HostType& LuaCSTypes::Object() { return T().object; }
const HostType& LuaCSTypes::Void() { return T().voidType; }
const HostType& LuaCSTypes::AndroidJavaObject() { return T().javaObject; }
const HostType& LuaCSTypes::AndroidJavaClass() { return T().javaClass; }

HostObject LuaCSTypes::Tokens() { return HostObject::Static(T().tokens); }

void LuaCSTypes::Register() {
  static const bool done = [] {
    using engine::script::TypeRegistry;
    Types& t = T();
    for (const HostType* type : {&t.boolean, &t.string, &t.byte, &t.sbyte, &t.int16, &t.character, &t.int32, &t.int64,
                                 &t.single, &t.dbl, &t.object, &t.voidType})
      TypeRegistry::Register("System." + type->name(), *type);
    TypeRegistry::Register(t.javaObject);
    TypeRegistry::Register(t.javaClass);
    TypeRegistry::Register(t.tokens);
    return true;
  }();
  (void)done;
}

bool LuaCSTypes::IsPrimitive(const HostType* type) {
  Types& t = T();
  for (const HostType* p : {&t.boolean, &t.byte, &t.sbyte, &t.int16, &t.character, &t.int32, &t.int64, &t.single, &t.dbl})
    if (type == p) return true;
  return false;
}

namespace {
// Arrays of arrays this deep are plenty; a table that holds itself stops here.
constexpr int kMaxArrayDepth = 8;

const HostType* FindType(const ScriptValue& value, int depth) {
  if (const HostObject* o = value.AsObject()) {
    if (o->isStatic) return o->type;
    if (LuaJava::IsJavaRef(*o)) return &LuaCSTypes::AndroidJavaObject();
    if (LuaJava::IsJavaArray(*o)) return &LuaCSTypes::AndroidJavaObject().ArrayType();
    return o->type;
  }
  if (value.IsTable() && depth < kMaxArrayDepth) return &FindType(value.Get(1), depth + 1)->ArrayType();
  return &LuaCSTypes::Object();
}
}  // namespace

const HostType* LuaCSTypes::FindCLRType(const ScriptValue& value) { return FindType(value, 0); }

std::optional<std::vector<const HostType*>> LuaCSTypes::FindCLRArgsType(const ScriptValue& value) {
  if (!value.IsTable()) return std::nullopt;
  std::vector<const HostType*> out;
  int64_t n = value.Length();
  for (int64_t i = 1; i <= n; ++i) out.push_back(FindCLRType(value.Get(i)));
  return out;
}

}  // namespace vexel
