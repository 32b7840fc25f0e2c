/*
 * Carries values between three forms: a slot on the Lua stack, a ScriptValue and the engine's
 * Value. Simple values are copied out of Lua, while tables and functions stay there behind a
 * LuaRef, a shared registry slot that goes dead with its interpreter. ReadValue and PushValue
 * cross the stack, and the table methods build on them with raw access, leaving the stack as they
 * found it. Converter copies Lua tables into a Value under limits on count, depth and memory, and
 * FromValueAt builds Lua values from a Value.
 */
#include "engine/script/ScriptValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/core/Object.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/HostType.h"
#include "engine/script/Interpreter.h"
#include "engine/script/LuaInternal.h"

namespace engine::script {

namespace {

// Deep enough for any real data, shallow enough that a cycle ends quickly.
constexpr int kMaxDepth = 32;

// The interpreter's thread to use for raw access, or null once it is gone.
lua_State* StateOf(const LuaRef& ref) { return ref.valid() ? ref.state() : nullptr; }

}  // namespace

HostObject HostObject::Static(const HostType& type) { return HostObject{&type, nullptr, nullptr, true}; }

// --- LuaRef ---------------------------------------------------------------

struct LuaRef::Cell {
  std::shared_ptr<StateCore> core;
  int ref = LUA_NOREF;
  // Runs when the last copy of the LuaRef goes, which may be after the interpreter. The core is
  // still there then, but L is null and the registry went with the state, so there is no slot to
  // release.
  ~Cell() {
    if (core->L != nullptr) luaL_unref(ActiveState(*core), LUA_REGISTRYINDEX, ref);
  }
};

LuaRef LuaRef::Make(lua_State* L, int index) {
  LuaRef out;
  // Nil gets no slot: the result is an empty reference, which valid() reports as false.
  if (lua_isnoneornil(L, index)) return out;
  StateCore* core = CoreOf(L);
  // luaL_ref pops what it stores, so it is given a copy and the caller's slot stays. This takes
  // one free stack slot.
  lua_pushvalue(L, index);
  auto cell = std::make_shared<Cell>();
  cell->core = core->shared_from_this();
  cell->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  out.cell_ = std::move(cell);
  return out;
}

bool LuaRef::valid() const { return cell_ && cell_->core && cell_->core->L != nullptr; }

lua_State* LuaRef::state() const { return valid() ? ActiveState(*cell_->core) : nullptr; }

void LuaRef::Push(lua_State* L) const {
  // A slot number means something only in its own registry; in another interpreter it would name
  // some other value. Cores are compared rather than lua_States because the coroutines of one
  // interpreter differ in L but share the core.
  if (!valid() || CoreOf(L) != cell_->core.get()) {
    lua_pushnil(L);
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
}

// --- ScriptValue ----------------------------------------------------------

ScriptValue::ScriptValue(HostObject v) {
  // An object without a type stays Nil, so a value of kind Object has a type that ToString can
  // read unchecked.
  if (v.type == nullptr) return;
  kind_ = Kind::Object;
  v_ = std::move(v);
}

ScriptValue ScriptValue::Ref(Kind kind, LuaRef ref) {
  ScriptValue out;
  // A table, function or other reference starts out live but can die later, which is why the
  // methods below ask StateOf again.
  if (!ref.valid()) return out;
  out.kind_ = kind;
  out.v_ = std::move(ref);
  return out;
}

// Lua's rule: only nil and false are false, so 0 and the empty string count as true.
bool ScriptValue::Truthy() const {
  if (kind_ == Kind::Nil) return false;
  if (const bool* b = AsBool()) return *b;
  return true;
}

// Integers beyond 2^53 may be rounded, as 9007199254740993 becomes 9007199254740992.
std::optional<double> ScriptValue::AsNumber() const {
  if (const int64_t* i = AsInteger()) return static_cast<double>(*i);
  if (const double* d = std::get_if<double>(&v_)) return *d;
  return std::nullopt;
}

// Looks at an Other value again: if it now reads as a host object, the result holds that object
// instead of the registry slot. Everything else comes back unchanged, also when the interpreter is
// gone.
ScriptValue ScriptValue::Unpinned() const {
  if (kind_ != Kind::Other) return *this;
  lua_State* L = StateOf(*ref());
  if (L == nullptr || !lua_checkstack(L, 1)) return *this;
  ref()->Push(L);
  ScriptValue out = ToHostObject(L, -1) != nullptr ? ReadValue(L, -1) : *this;
  lua_pop(L, 1);
  return out;
}

ScriptValue ScriptValue::Get(const ScriptValue& key) const {
  if (kind_ != Kind::Table || key.IsNil()) return {};
  lua_State* L = StateOf(*ref());
  // Three slots: the table, the key that the value then replaces, and the copy LuaRef::Make pushes
  // if the value needs a reference.
  if (L == nullptr || !lua_checkstack(L, 3)) return {};
  ref()->Push(L);
  PushValue(L, key);
  // Raw access skips __index, so reading runs no script code.
  lua_rawget(L, -2);
  ScriptValue out = ReadValue(L, -1);
  lua_pop(L, 2);
  return out;
}

bool ScriptValue::Set(const ScriptValue& key, const ScriptValue& value) const {
  if (kind_ != Kind::Table) return false;
  // lua_rawset raises a Lua error for these keys, so they are refused before anything is pushed.
  if (key.IsNil() || (key.kind_ == Kind::Number && std::isnan(std::get<double>(key.v_)))) {
    Log::Error("script: a table key can be neither nil nor NaN");
    return false;
  }
  lua_State* L = StateOf(*ref());
  if (L == nullptr || !lua_checkstack(L, 4)) return false;
  ref()->Push(L);
  PushValue(L, key);
  PushValue(L, value);
  // A nil value removes the entry, and Set still returns true.
  lua_rawset(L, -3);
  lua_pop(L, 1);
  return true;
}

int64_t ScriptValue::Length() const {
  if (kind_ != Kind::Table) return 0;
  lua_State* L = StateOf(*ref());
  if (L == nullptr || !lua_checkstack(L, 2)) return 0;
  ref()->Push(L);
  // The raw length ignores __len. In a list with holes it may be the end of any run, not the count
  // of entries.
  auto n = static_cast<int64_t>(lua_rawlen(L, -1));
  lua_pop(L, 1);
  return n;
}

std::vector<std::pair<ScriptValue, ScriptValue>> ScriptValue::Pairs() const {
  std::vector<std::pair<ScriptValue, ScriptValue>> out;
  if (kind_ != Kind::Table) return out;
  lua_State* L = StateOf(*ref());
  if (L == nullptr || !lua_checkstack(L, 4)) return out;
  ref()->Push(L);
  lua_pushnil(L);
  // lua_next takes the key and pushes the next key and value, so only the value is popped in the
  // loop. At the end it has taken the last key too, leaving just the table.
  while (lua_next(L, -2) != 0) {
    out.emplace_back(ReadValue(L, -2), ReadValue(L, -1));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return out;
}

namespace {

// Int when it fits 32 bits, else Long.
Value IntegerValue(int64_t i) {
  // 2147483647 becomes an Int and 2147483648 a Long.
  if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
    return Value(static_cast<int32_t>(i));
  return Value(i);
}

// Converts a Lua value straight from the stack, counting what it makes.
class Converter {
 public:
  // A maxBytes of 0 means no cap.
  Converter(lua_State* L, size_t maxBytes) : L_(L), maxBytes_(maxBytes) {}

  std::optional<Value> Convert(int index) {
    // The walk pushes onto the stack, so a relative index such as -1 would soon point at something
    // else.
    Value out = At(lua_absindex(L_, index), 0);
    if (!error_.empty()) return std::nullopt;
    return out;
  }
  const std::string& error() const { return error_; }

 private:
  // A rough cost of one value in the copy: the value and its table entry.
  static constexpr size_t kNodeBytes = sizeof(Value) * 2 + sizeof(size_t) * 2;

  // Called before a value is copied, so a huge string is refused before its memory is taken. The
  // node count also bounds shared tables: one reached by two paths is copied twice, and twenty
  // levels of {t, t} would make about a million copies.
  bool Charge(size_t bytes) {
    if (++nodes_ > ScriptValue::kMaxNodes) return Fail("it holds more than " + std::to_string(ScriptValue::kMaxNodes) + " values");
    bytes_ += kNodeBytes + bytes;
    if (maxBytes_ != 0 && bytes_ > maxBytes_) return Fail("its copy would not fit in the script's memory cap");
    return true;
  }
  bool Fail(std::string why) {
    // The first reason is kept. Once it is set, At returns at once and the whole walk unwinds.
    if (error_.empty()) error_ = std::move(why);
    return false;
  }

  Value At(int index, int depth) {
    if (!error_.empty()) return {};
    switch (lua_type(L_, index)) {
      case LUA_TBOOLEAN:
        if (!Charge(0)) return {};
        return Value(lua_toboolean(L_, index) != 0);
      case LUA_TNUMBER: {
        if (!Charge(0)) return {};
        // The subtype decides, not the value: 2.0 stays a Double, while 2 becomes an Int.
        if (!lua_isinteger(L_, index)) return Value(static_cast<double>(lua_tonumber(L_, index)));
        return IntegerValue(static_cast<int64_t>(lua_tointeger(L_, index)));
      }
      case LUA_TSTRING: {
        size_t n = 0;
        const char* s = lua_tolstring(L_, index, &n);
        if (!Charge(n)) return {};
        return Value(std::string(s, n));
      }
      case LUA_TUSERDATA: {
        if (!Charge(0)) return {};
        auto* box = ToHostObject(L_, index);
        // Userdata without a handle becomes Null without an error, as functions and coroutines do
        // below.
        if (box != nullptr && box->handle) return Value(box->handle);
        return {};
      }
      case LUA_TTABLE:
        return Table(index, depth);
      default:
        return {};
    }
  }

  Value Table(int index, int depth) {
    const void* identity = lua_topointer(L_, index);
    // path_ holds just the tables still open, so {a, a} converts to two copies, while a table
    // found inside itself fails the conversion.
    if (std::find(path_.begin(), path_.end(), identity) != path_.end()) {
      Fail("a table holds itself");
      return {};
    }
    if (!Charge(sizeof(Hashtable))) return {};
    // The outermost table has depth 0, so 32 levels are converted. A deeper one becomes Null and
    // the rest goes on, unlike the failures around it.
    if (depth >= kMaxDepth) {
      Log::Warning("script: table nested too deep to convert; the rest is left out");
      return {};
    }
    // Asked for at each level, because every open table keeps its key and value on the stack
    // during the recursion.
    if (!lua_checkstack(L_, 3)) {
      Fail("no stack left to convert it");
      return {};
    }
    path_.push_back(identity);
    Hashtable table;
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
      // Nested calls need absolute positions, since lua_next is given the index again after
      // pushes.
      int top = lua_gettop(L_);
      Value key = At(top - 1, depth + 1);
      Value value = At(top, depth + 1);
      lua_pop(L_, 1);
      // Leaving early skips the lua_next call that would have taken the key, so it is popped by
      // hand to keep the stack balanced.
      if (!error_.empty()) {
        lua_pop(L_, 1);  // the key lua_next left
        break;
      }
      // A key with no engine form, such as a function, reads as Null and its entry is left out.
      if (!key.IsNull()) table.Set(std::move(key), std::move(value));
    }
    path_.pop_back();
    return Value(std::move(table));
  }

  lua_State* L_;
  size_t maxBytes_;
  size_t nodes_ = 0;
  size_t bytes_ = 0;
  std::vector<const void*> path_;  // the tables being converted, outermost first
  std::string error_;
};

// Fills a new table from index 1. The branches must be if constexpr, because the number casts
// would not compile for an array of strings.
template <class Array>
ScriptValue ListOf(Interpreter& in, const Array& items) {
  ScriptValue t = in.NewTable();
  int64_t i = 1;
  for (const auto& item : items) {
    if constexpr (std::is_same_v<typename Array::value_type, Value>) {
      t.Set(i++, ScriptValue::FromValue(in, item));
    } else if constexpr (std::is_same_v<typename Array::value_type, std::string>) {
      t.Set(i++, ScriptValue(item));
    } else if constexpr (std::is_floating_point_v<typename Array::value_type>) {
      t.Set(i++, ScriptValue(static_cast<double>(item)));
    } else {
      t.Set(i++, ScriptValue(static_cast<int64_t>(item)));
    }
  }
  return t;
}

ScriptValue FromValueAt(Interpreter& in, const Value& value, int depth);

// A typed array as a list from 1.
ScriptValue ListOfArray(Interpreter& in, const Value& value) {
  switch (value.type()) {
    case ValueType::ByteArray:
      return ListOf(in, *value.TryGet<ByteArray>());
    // Kept out of ListOf, whose last branch would turn true into the number 1.
    case ValueType::BoolArray: {
      ScriptValue t = in.NewTable();
      const BoolArray& a = *value.TryGet<BoolArray>();
      for (size_t i = 0; i < a.size(); ++i) t.Set(static_cast<int64_t>(i + 1), ScriptValue(static_cast<bool>(a[i])));
      return t;
    }
    case ValueType::ShortArray:
      return ListOf(in, *value.TryGet<ShortArray>());
    case ValueType::IntArray:
      return ListOf(in, *value.TryGet<IntArray>());
    case ValueType::LongArray:
      return ListOf(in, *value.TryGet<LongArray>());
    case ValueType::FloatArray:
      return ListOf(in, *value.TryGet<FloatArray>());
    case ValueType::DoubleArray:
      return ListOf(in, *value.TryGet<DoubleArray>());
    case ValueType::StringArray:
      return ListOf(in, *value.TryGet<StringArray>());
    default:
      return {};
  }
}

// A hash table's entries; a key that Lua cannot hold (nil, NaN) is left out.
ScriptValue TableOf(Interpreter& in, const Hashtable& table, int depth) {
  ScriptValue t = in.NewTable();
  for (const auto& [k, v] : table) {
    ScriptValue key = FromValueAt(in, k, depth + 1);
    // A key can also come out nil because its object is gone or it is nested too deep.
    if (key.IsNil() || (key.kind() == ScriptValue::Kind::Number && std::isnan(*key.AsNumber()))) continue;
    // A value that comes out nil stores nothing, so an entry holding Null is missing from the Lua
    // table.
    t.Set(key, FromValueAt(in, v, depth + 1));
  }
  return t;
}

// A vector or quaternion as a table of its named components.
ScriptValue ComponentsOf(Interpreter& in, const Value& value) {
  // The way back differs: ToValue turns this table into a Hashtable with the keys x, y and so on,
  // not into a vector.
  ScriptValue t = in.NewTable();
  if (const Vector2* v = value.TryGet<Vector2>()) {
    t.Set("x", static_cast<double>(v->x));
    t.Set("y", static_cast<double>(v->y));
  } else if (const Vector3* v = value.TryGet<Vector3>()) {
    t.Set("x", static_cast<double>(v->x));
    t.Set("y", static_cast<double>(v->y));
    t.Set("z", static_cast<double>(v->z));
  } else if (const Quaternion* q = value.TryGet<Quaternion>()) {
    t.Set("x", static_cast<double>(q->x));
    t.Set("y", static_cast<double>(q->y));
    t.Set("z", static_cast<double>(q->z));
    t.Set("w", static_cast<double>(q->w));
  }
  return t;
}

ScriptValue FromValueAt(Interpreter& in, const Value& value, int depth) {
  // Containers nested too deep become nil here without a warning.
  if (depth >= kMaxDepth) return {};
  switch (value.type()) {
    case ValueType::Null:
      return {};
    case ValueType::Bool:
      return ScriptValue(*value.TryGet<bool>());
    case ValueType::Byte:
    case ValueType::Short:
    case ValueType::Int:
    case ValueType::Long:
      return ScriptValue(*value.AsInteger());
    case ValueType::Float:
    case ValueType::Double:
      return ScriptValue(*value.AsNumber());
    case ValueType::String:
      return ScriptValue(*value.AsString());
    case ValueType::ByteArray:
    case ValueType::BoolArray:
    case ValueType::ShortArray:
    case ValueType::IntArray:
    case ValueType::LongArray:
    case ValueType::FloatArray:
    case ValueType::DoubleArray:
    case ValueType::StringArray:
      return ListOfArray(in, value);
    case ValueType::ValueArray: {
      ScriptValue t = in.NewTable();
      int64_t i = 1;
      // The index moves on past a Null item and leaves a hole: 1, Null, 3 fills t[1] and t[3].
      for (const Value& item : *value.TryGet<ValueArray>()) t.Set(i++, FromValueAt(in, item, depth + 1));
      return t;
    }
    case ValueType::Hashtable:
      return TableOf(in, *value.TryGet<Hashtable>(), depth);
    case ValueType::Vector2:
    case ValueType::Vector3:
    case ValueType::Quaternion:
      return ComponentsOf(in, value);
    case ValueType::Object: {
      ObjectHandle h = value.AsObject();
      // A handle can outlast its object; scripts then see nil.
      if (!h || h->object == nullptr) return {};
      return ScriptValue(EngineObject(*h->object));
    }
    case ValueType::Custom:
      return {};
  }
  return {};
}

}  // namespace

// An empty optional means the conversion was refused. Nil, a function or a table whose interpreter
// is gone still succeeds, as a Null value.
std::optional<Value> ScriptValue::TryToValue(std::string* error) const {
  switch (kind_) {
    case Kind::Bool: return Value(*AsBool());
    case Kind::Integer: return IntegerValue(*AsInteger());
    case Kind::Number: return Value(*AsNumber());
    case Kind::String: return Value(*AsString());
    case Kind::Object:
      if (AsObject()->handle) return Value(AsObject()->handle);
      return Value();
    case Kind::Table: break;
    default: return Value();
  }
  lua_State* L = StateOf(*ref());
  if (L == nullptr) return Value();
  if (!lua_checkstack(L, 1)) {
    if (error != nullptr) *error = "no stack left to convert it";
    return std::nullopt;
  }
  StateCore& core = *CoreOf(L);
  size_t room = 0;  // none: no cap
  // Since 0 would lift the cap, a script already at its limit gets 1, which the first charge
  // exceeds. With a limit of 1000 and 400 used, the copy may take 600.
  if (core.limit != 0) room = core.limit > core.used ? core.limit - core.used : 1;
  ref()->Push(L);
  Converter converter(L, room);
  std::optional<Value> out = converter.Convert(-1);
  lua_pop(L, 1);
  if (!out && error != nullptr) *error = converter.error();
  return out;
}

// For callers that cannot handle a refusal: it is logged, and they get Null.
Value ScriptValue::ToValue() const {
  std::string error;
  std::optional<Value> out = TryToValue(&error);
  if (out) return std::move(*out);
  Log::Error("script: a value was not converted: " + error);
  return {};
}

ScriptValue ScriptValue::FromValue(Interpreter& interpreter, const Value& value) {
  return FromValueAt(interpreter, value, 0);
}

const char* ScriptValue::TypeName() const {
  switch (kind_) {
    case Kind::Nil: return "nil";
    case Kind::Bool: return "boolean";
    case Kind::Integer:
    case Kind::Number: return "number";
    case Kind::String: return "string";
    case Kind::Table: return "table";
    case Kind::Function: return "function";
    case Kind::Object: return "userdata";
    case Kind::Other: return "value";
  }
  return "value";
}

std::string ScriptValue::ToString() const {
  switch (kind_) {
    case Kind::Nil: return "nil";
    case Kind::Bool: return *AsBool() ? "true" : "false";
    case Kind::Integer: return std::to_string(*AsInteger());
    case Kind::Number: {
      char buf[64];
      // Whole floats lose their fraction, so 2.0 prints as "2" where Lua's own tostring gives
      // "2.0".
      std::snprintf(buf, sizeof buf, "%.14g", std::get<double>(v_));
      return buf;
    }
    case Kind::String: return *AsString();
    case Kind::Object: return AsObject()->type->name();
    default: return TypeName();
  }
}

// --- Stack ----------------------------------------------------------------

void PushValue(lua_State* L, const ScriptValue& value) {
  // The callers make room on the stack first; nothing is checked here.
  switch (value.kind()) {
    case ScriptValue::Kind::Nil:
      lua_pushnil(L);
      break;
    case ScriptValue::Kind::Bool:
      lua_pushboolean(L, *value.AsBool() ? 1 : 0);
      break;
    case ScriptValue::Kind::Integer:
      lua_pushinteger(L, static_cast<lua_Integer>(*value.AsInteger()));
      break;
    case ScriptValue::Kind::Number:
      lua_pushnumber(L, *value.AsNumber());
      break;
    case ScriptValue::Kind::String:
      // The length goes along so that zero bytes inside the string survive.
      lua_pushlstring(L, value.AsString()->data(), value.AsString()->size());
      break;
    case ScriptValue::Kind::Object:
      PushObject(L, *value.AsObject());
      break;
    default:
      // Tables, functions and other references. A dead one, or one from another interpreter,
      // pushes nil, so the slot is filled either way.
      value.ref()->Push(L);
      break;
  }
}

// Leaves the stack as it was, but needs one free slot when the value is kept by reference.
ScriptValue ReadValue(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
      return {};
    case LUA_TBOOLEAN:
      return ScriptValue(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) return ScriptValue(static_cast<int64_t>(lua_tointeger(L, index)));
      return ScriptValue(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
      size_t n = 0;
      // Reached just for real strings. On a number lua_tolstring would change the slot itself,
      // which would confuse lua_next when Pairs reads a key.
      const char* s = lua_tolstring(L, index, &n);
      return ScriptValue(std::string(s, n));
    }
    case LUA_TTABLE:
      return ScriptValue::Ref(ScriptValue::Kind::Table, LuaRef::Make(L, index));
    case LUA_TFUNCTION:
      return ScriptValue::Ref(ScriptValue::Kind::Function, LuaRef::Make(L, index));
    case LUA_TUSERDATA:
      // A host object is copied out of its box and needs no registry slot; other userdata stays in
      // Lua as Other.
      if (auto* box = ToHostObject(L, index)) return ScriptValue(*box);
      return ScriptValue::Ref(ScriptValue::Kind::Other, LuaRef::Make(L, index));
    default:
      // Coroutines and light userdata end up here, opaque but still usable through PushValue.
      return ScriptValue::Ref(ScriptValue::Kind::Other, LuaRef::Make(L, index));
  }
}

}  // namespace engine::script
