/*
 * Connects host types to Lua: it boxes host objects as userdata, serves their metamethods and
 * passes arguments and results between script and C++. A read or write goes from the metamethod to
 * the member table of the object's type, then through a CallContext to the host function. Methods
 * become closures stored per object, so a repeated lookup stays inside Lua. InstallHostObjectMeta
 * has to run on a state before PushObject is used there. The code at the end builds the types and
 * keeps the registry of names.
 */
#include "engine/script/HostType.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <new>

#include "engine/script/LuaInternal.h"

namespace engine::script {

namespace {

[[noreturn]] void Raise(lua_State* L, const std::string& message) { RaiseError(L, message.data(), message.size()); }

// Kept out of line so that the check inlined into the callers is only a test and a branch.
[[noreturn, gnu::noinline, gnu::cold]] void RaiseDestroyed(lua_State* L, const HostObject& self) {
  Raise(L, "the " + self.type->name() + " object was destroyed");
}

inline void CheckAlive(lua_State* L, const HostObject& self) {
  if (!self.alive()) [[unlikely]] RaiseDestroyed(L, self);
}

// Runs a host function; a C++ exception becomes a script error.
inline int Invoke(CallContext& ctx, const HostFunction& fn) {
  lua_State* L = ctx.state();
  try {
    return fn(ctx);
  } catch (const std::exception& e) {
    // Lua copies the text, so it outlives the exception. Raising only after the handler has ended
    // lets the exception object be released first.
    lua_pushstring(L, e.what());  // raised outside the handler
  }
  size_t n = 0;
  const char* message = lua_tolstring(L, -1, &n);
  RaiseError(L, message, n);
}

std::string KeyText(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) return lua_tostring(L, index);
  // lua_tostring turns the number in the stack slot itself into a string. That is harmless here
  // because the callers use this text only to raise an error.
  if (lua_type(L, index) == LUA_TNUMBER) return std::string(lua_tostring(L, index));
  return std::string("(") + luaL_typename(L, index) + ")";
}

size_t TextBytes(const ScriptValue& v) { return v.AsString() != nullptr ? v.AsString()->size() : 0; }

// Array slots are counted from 0; a number is truncated toward zero.
size_t ArraySlot(lua_State* L, const HostObject& self, const HostArray& array) {
  double n = lua_tonumber(L, 2);
  double t = std::trunc(n);
  // The negated test also refuses NaN, which fails every comparison. With three items, 2.9 gives
  // slot 2 and -0.5 gives slot 0, while 3 and -1 raise.
  if (!(t >= 0) || t >= static_cast<double>(array.items.size()))
    Raise(L, "index " + KeyText(L, 2) + " is outside the " + self.type->name() + " (length " +
                 std::to_string(array.items.size()) + ")");
  return static_cast<size_t>(t);
}

// What a bound method's closure reads on each call, in one upvalue (the
// closure's second upvalue keeps the object's box alive).
struct BoundMethod {
  // Points into the userdata block, which Lua does not move while it is alive.
  HostObject* self;
  const HostType::NamedMember* entry;
};

int MemberCall(lua_State* L) {
  const auto& bound = *static_cast<const BoundMethod*>(lua_touserdata(L, lua_upvalueindex(1)));
  CurrentThread current(L);
  CheckAlive(L, *bound.self);
  // obj:M(a) passes the object's box first, obj.M(a) does not.
  int first = lua_touserdata(L, 1) == bound.self ? 2 : 1;
  CallContext ctx(L, first, bound.self, bound.entry->first);
  return Invoke(ctx, bound.entry->second.call);
}

// The member named by the string at `key`, through a table per type in the
// interpreter's registry that remembers each name's entry once looked up.
const HostType::NamedMember* FindCached(lua_State* L, const HostType& type, bool isStatic, int key) {
  // Two keys per type: its objects' members and its static object's.
  const void* id = isStatic ? static_cast<const void*>(reinterpret_cast<const char*>(&type) + 1) : &type;
  // The table found or made here stays on the stack as the base for the lookups below; both exits
  // pop it again, so the caller's stack is unchanged.
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, id) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, id);
  }
  lua_pushvalue(L, key);
  if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA) {
    // The pointer stays good because std::map nodes do not move, and defining a member again
    // assigns into the same node.
    auto* entry = static_cast<const HostType::NamedMember*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return entry;
  }
  lua_pop(L, 1);
  size_t n = 0;
  const char* s = lua_tolstring(L, key, &n);
  const auto* entry = type.FindEntry(std::string_view(s, n), isStatic);
  if (entry != nullptr) {  // misses are not kept: a script could make endless names
    lua_pushvalue(L, key);
    lua_pushlightuserdata(L, const_cast<HostType::NamedMember*>(entry));
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
  return entry;
}

// Keys in the registry and in host tables that scripts cannot make.
const char kHostMark = 0;   // present in every host object's metatable
// The address serves as the key and the value is not read, so each key needs a variable of its
// own.
const char kBoundSelf = 0;  // a bound-methods table's object
const char kBoundMeta = 0;  // the metatable of bound-methods tables

int ObjIndex(lua_State* L);

// The metamethods below are only in the host objects' metatables, so their
// first argument is always a host object.
HostObject& Self(lua_State* L) { return *static_cast<HostObject*>(lua_touserdata(L, 1)); }

// Pushes the object's own closure of a method, made on its first use. The
// first one gives the object a metatable of its own whose __index is a table
// of its bound methods (also its user value), so later lookups are a plain
// table read in the interpreter: no C call and no allocation. Names not in
// that table fall through to ObjIndex.
void PushMethod(lua_State* L, const HostType::NamedMember& entry) {
  // The user value is a table only after the object's first method lookup. Either way the bound
  // table is on top of the stack after this block.
  if (lua_getiuservalue(L, 1, 1) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_createtable(L, 0, 4);
    // The table refers back to its object. The cycle lies wholly inside Lua, so the collector can
    // still free both.
    lua_pushvalue(L, 1);
    lua_rawsetp(L, -2, &kBoundSelf);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kBoundMeta);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setiuservalue(L, 1, 1);
    // The shared metatable's members, with __index the bound table.
    lua_createtable(L, 0, 12);
    luaL_getmetatable(L, kHostObjectMeta);
    lua_pushnil(L);
    // The copy must be complete: __gc so that the box is still destroyed, and the host mark so
    // that ToHostObject still knows the object.
    while (lua_next(L, -2) != 0) {
      // The key is duplicated because lua_rawset consumes one and lua_next needs the other to go
      // on.
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, -5);
    }
    lua_pop(L, 1);
    lua_pushvalue(L, -2);
    // Replaces the copied ObjIndex; a miss in the bound table reaches it again through BoundIndex.
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, 1);
  }
  // Holds two plain pointers, so this userdata needs no finalizer.
  new (lua_newuserdatauv(L, sizeof(BoundMethod), 0)) BoundMethod{&Self(L), &entry};
  lua_pushvalue(L, 1);
  lua_pushcclosure(L, MemberCall, 2);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, -2);
  // Stores the closure under the requested name; removing the table afterwards leaves the closure
  // as the one result.
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

// __index of bound-methods tables: the object's other members.
int BoundIndex(lua_State* L) {
  lua_rawgetp(L, 1, &kBoundSelf);
  // Lua passes the bound table as the first argument. Putting the object in its place gives
  // ObjIndex and PushMethod the stack layout they expect.
  lua_replace(L, 1);
  return ObjIndex(L);
}

// Looks in a fixed order: array slots and Length, listed members, the index handler, then an
// error. A numeric key on an array does not get past the first stage, since a bad index raises.
int ObjIndex(lua_State* L) {
  HostObject& self = Self(L);
  const HostType& type = *self.type;
  CurrentThread current(L);
  if (!self.isStatic && type.element() != nullptr) {
    CheckAlive(L, self);
    auto& array = *static_cast<HostArray*>(self.data.get());
    if (lua_type(L, 2) == LUA_TNUMBER) {
      PushValue(L, array.items[ArraySlot(L, self, array)]);
      return 1;
    }
    if (lua_type(L, 2) == LUA_TSTRING && std::string_view(lua_tostring(L, 2)) == "Length") {
      lua_pushinteger(L, static_cast<lua_Integer>(array.items.size()));
      return 1;
    }
  }
  if (lua_type(L, 2) == LUA_TSTRING) {
    if (const auto* entry = FindCached(L, type, self.isStatic, 2)) {
      const HostType::Member& member = entry->second;
      if (member.call) {
        // No liveness check is made here: a method of a destroyed object can still be fetched, and
        // MemberCall raises when it is called.
        PushMethod(L, *entry);
        return 1;
      }
      if (member.get) {
        CheckAlive(L, self);
        // Arguments start at stack index 2, so the getter sees the member name as argument 1.
        CallContext ctx(L, 2, &self, entry->first);
        return Invoke(ctx, member.get);
      }
    }
  }
  if (type.indexHandler()) {
    CallContext ctx(L, 2, &self, "__index");
    return Invoke(ctx, type.indexHandler());
  }
  Raise(L, type.name() + " has no member '" + KeyText(L, 2) + "'");
}

// Mirrors ObjIndex for writes, except that a listed member without a setter raises at once and
// does not reach the new-index handler.
int ObjNewIndex(lua_State* L) {
  HostObject& self = Self(L);
  const HostType& type = *self.type;
  CurrentThread current(L);
  if (!self.isStatic && type.element() != nullptr && lua_type(L, 2) == LUA_TNUMBER) {
    CheckAlive(L, self);
    auto& array = *static_cast<HostArray*>(self.data.get());
    size_t slot = ArraySlot(L, self, array);
    ScriptValue value = ReadValue(L, 3);
    // Conversion comes before any accounting, so a refused value changes neither the slot nor the
    // memory count.
    std::optional<ScriptValue> element = type.element()->CoerceElement(value);
    if (!element) Raise(L, std::string("cannot store a ") + value.TypeName() + " in a " + type.name());
    if (array.memory) {
      // Each slot holds its own copy of a text, so texts count under the cap.
      size_t now = TextBytes(*element), before = TextBytes(array.items[slot]);
      // Only the difference is counted: replacing a text of 10 bytes with one of 25 asks for 15
      // more. A refusal leaves the old element in place.
      if (now > before && !array.memory->Grow(now - before))
        Raise(L, "not enough memory to store " + std::to_string(now) + " bytes in a " + type.name());
      if (now < before) array.memory->Shrink(before - now);
    }
    array.items[slot] = std::move(*element);
    return 0;
  }
  if (lua_type(L, 2) == LUA_TSTRING) {
    if (const auto* entry = FindCached(L, type, self.isStatic, 2)) {
      if (!entry->second.set) Raise(L, "member '" + entry->first + "' of " + type.name() + " cannot be set");
      CheckAlive(L, self);
      CallContext ctx(L, 2, &self, entry->first);
      return Invoke(ctx, entry->second.set);
    }
  }
  if (type.newIndexHandler()) {
    CallContext ctx(L, 2, &self, "__newindex");
    return Invoke(ctx, type.newIndexHandler());
  }
  Raise(L, type.name() + " has no member '" + KeyText(L, 2) + "'");
}

int ObjCall(lua_State* L) {
  HostObject& self = Self(L);
  CurrentThread current(L);
  if (!self.type->callHandler()) Raise(L, self.type->name() + " cannot be called");
  // Index 1 is the called object itself, so the script's own arguments start at 2. Liveness is
  // left to the handler, whose use of Self checks it.
  CallContext ctx(L, 2, &self, "__call");
  return Invoke(ctx, self.type->callHandler());
}

int ObjToString(lua_State* L) {
  HostObject& self = Self(L);
  CurrentThread current(L);
  if (self.type->toStringHandler()) {
    // The handler's results land above this mark, so the first one is at top + 1.
    int top = lua_gettop(L);
    CallContext ctx(L, 2, &self, "__tostring");
    int n = Invoke(ctx, self.type->toStringHandler());
    if (n >= 1 && lua_type(L, top + 1) == LUA_TSTRING) {
      lua_settop(L, top + 1);
      return 1;
    }
    // Any other result is dropped and a string returned in its place, because Lua's tostring
    // raises an error when __tostring yields a non-string.
    lua_settop(L, top);
    lua_pushliteral(L, "");
    return 1;
  }
  lua_pushstring(L, self.type->name().c_str());
  return 1;
}

int ObjLength(lua_State* L) {
  HostObject& self = Self(L);
  if (self.isStatic || self.type->element() == nullptr) Raise(L, self.type->name() + " has no length");
  CheckAlive(L, self);
  lua_pushinteger(L, static_cast<lua_Integer>(static_cast<HostArray*>(self.data.get())->items.size()));
  return 1;
}

int ObjEqual(lua_State* L) {
  // Lua calls __eq when either operand has it, so the other one may be a foreign userdata; both
  // are checked before use. Comparing contents is needed because each push makes a new box for the
  // same object.
  HostObject* a = ToHostObject(L, 1);
  HostObject* b = ToHostObject(L, 2);
  lua_pushboolean(L, a != nullptr && b != nullptr && *a == *b);
  return 1;
}

int ObjCollect(lua_State* L) {
  // Only the destructor runs here; the memory belongs to Lua, which frees it.
  static_cast<HostObject*>(lua_touserdata(L, 1))->~HostObject();
  return 0;
}

}  // namespace

HostObject* ToHostObject(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
  // The mark is tested, not the identity of the metatable, because an object whose methods have
  // been used has a metatable of its own. lua_getmetatable pushes nothing when it fails, so only
  // this path has two values to pop.
  bool host = lua_rawgetp(L, -1, &kHostMark) != LUA_TNIL;
  lua_pop(L, 2);
  return host ? static_cast<HostObject*>(lua_touserdata(L, index)) : nullptr;
}

void InstallHostObjectMeta(lua_State* L) {
  luaL_newmetatable(L, kHostObjectMeta);
  const luaL_Reg methods[] = {{"__index", ObjIndex},     {"__newindex", ObjNewIndex}, {"__call", ObjCall},
                              {"__tostring", ObjToString}, {"__len", ObjLength},      {"__eq", ObjEqual},
                              {"__gc", ObjCollect},      {nullptr, nullptr}};
  luaL_setfuncs(L, methods, 0);
  // With this field set, a script's getmetatable returns the text and its setmetatable raises, so
  // the metamethods stay out of reach.
  lua_pushliteral(L, "host object");
  lua_setfield(L, -2, "__metatable");
  lua_pushboolean(L, 1);
  lua_rawsetp(L, -2, &kHostMark);
  lua_pop(L, 1);
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, BoundIndex);
  lua_setfield(L, -2, "__index");
  // PushMethod fetches this table by the same key and shares it among all bound-methods tables of
  // the state.
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kBoundMeta);
}

void PushObject(lua_State* L, const HostObject& object) {
  void* mem = lua_newuserdatauv(L, sizeof(HostObject), 1);  // 1: its bound methods
  // The copy is built before the metatable is attached; otherwise __gc could run the destructor on
  // raw memory.
  new (mem) HostObject(object);
  luaL_setmetatable(L, kHostObjectMeta);
}

// --- CallContext ----------------------------------------------------------

CallContext::CallContext(lua_State* L, int first, const HostObject* self, std::string_view name)
    : L_(L), first_(first), count_(std::max(0, lua_gettop(L) - first + 1)), self_(self), name_(name) {}

ScriptValue CallContext::Arg(int i) const {
  if (i < 1 || i > count_) return {};
  return ReadValue(L_, first_ + i - 1);
}

ScriptValue CallContext::Pinned(int i) const {
  // Only userdata is pinned; any other value, or a missing one, is read as Arg reads it.
  if (i < 1 || i > count_ || lua_type(L_, first_ + i - 1) != LUA_TUSERDATA) return Arg(i);
  return ScriptValue::Ref(ScriptValue::Kind::Other, LuaRef::Make(L_, first_ + i - 1));
}

bool CallContext::IsNil(int i) const { return i < 1 || i > count_ || lua_isnil(L_, first_ + i - 1); }

int64_t CallContext::Integer(int i) const {
  int index = first_ + i - 1;
  // The type test keeps out numeric strings, which lua_tointegerx would convert. 3.0 is accepted
  // as 3, while 3.5 leaves ok at 0 and ends in the argument error.
  if (i >= 1 && i <= count_ && lua_type(L_, index) == LUA_TNUMBER) {
    int ok = 0;
    lua_Integer v = lua_tointegerx(L_, index, &ok);
    if (ok) return v;
  }
  ArgError(i, "integer");
}

double CallContext::Number(int i) const {
  if (i >= 1 && i <= count_ && lua_type(L_, first_ + i - 1) == LUA_TNUMBER) return lua_tonumber(L_, first_ + i - 1);
  ArgError(i, "number");
}

bool CallContext::Bool(int i) const {
  if (i >= 1 && i <= count_ && lua_type(L_, first_ + i - 1) == LUA_TBOOLEAN) return lua_toboolean(L_, first_ + i - 1);
  ArgError(i, "boolean");
}

std::string CallContext::String(int i) const {
  if (i >= 1 && i <= count_ && lua_type(L_, first_ + i - 1) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L_, first_ + i - 1, &n);
    // Built from pointer and length, so zero bytes inside the text survive.
    return std::string(s, n);
  }
  ArgError(i, "string");
}

const HostObject& CallContext::Object(int i, const HostType& type) const {
  if (i >= 1 && i <= count_) {
    HostObject* box = ToHostObject(L_, first_ + i - 1);
    // Types match by address and no relation between types is considered. A wrong type falls
    // through to the argument error, while a destroyed object of the right type gets its own
    // message.
    if (box != nullptr && box->type == &type && !box->isStatic) {
      CheckAlive(L_, *box);
      return *box;
    }
  }
  ArgError(i, type.name());
}

void* CallContext::SelfData() const {
  if (self_ == nullptr) Error("'" + std::string(name_) + "' needs an object");
  CheckAlive(L_, *self_);
  return self_->data.get();
}

inline void CallContext::Reserve(size_t n) const {
  // Lua guarantees only limited stack room, so each push of results is preceded by this. The size
  // is compared with INT_MAX before the cast can cut it.
  if (n > INT_MAX || !lua_checkstack(L_, static_cast<int>(n))) [[unlikely]]
    Error("too many results");
}

int CallContext::Return(const ScriptValue& value) {
  Reserve(1);
  PushValue(L_, value);
  return 1;
}

int CallContext::ReturnBool(bool value) {
  Reserve(1);
  lua_pushboolean(L_, value ? 1 : 0);
  return 1;
}

int CallContext::ReturnInteger(int64_t value) {
  Reserve(1);
  lua_pushinteger(L_, static_cast<lua_Integer>(value));
  return 1;
}

int CallContext::ReturnNumber(double value) {
  Reserve(1);
  lua_pushnumber(L_, static_cast<lua_Number>(value));
  return 1;
}

int CallContext::Return(std::span<const ScriptValue> values) {
  Reserve(values.size());
  for (const ScriptValue& v : values) PushValue(L_, v);
  // The count tells Lua how many values on top of the stack are results; an empty span gives 0.
  return static_cast<int>(values.size());
}

void CallContext::Error(std::string_view message) const { RaiseError(L_, message.data(), message.size()); }

// Names a host object by its type, where Lua would only say userdata. SetActive called without a
// value reads: bad argument #1 to 'SetActive' (boolean expected, got no value).
void CallContext::ArgError(int i, std::string_view expected) const {
  std::string got;
  if (i < 1 || i > count_) {
    got = "no value";
  } else if (HostObject* box = ToHostObject(L_, first_ + i - 1)) {
    got = box->type->name();
  } else {
    got = luaL_typename(L_, first_ + i - 1);
  }
  Error("bad argument #" + std::to_string(i) + " to '" + std::string(name_) + "' (" + std::string(expected) +
        " expected, got " + got + ")");
}

Interpreter& CallContext::interpreter() const { return Interpreter::From(L_); }

// --- HostType -------------------------------------------------------------

HostType::HostType(std::string name) : name_(std::move(name)) {}
HostType::~HostType() = default;

HostType& HostType::StaticFunction(std::string name, HostFunction fn) {
  // Assigning a whole Member also clears any getter or setter the name had before.
  statics_[std::move(name)] = Member{std::move(fn), {}, {}};
  return *this;
}

HostType& HostType::StaticField(std::string name, HostFunction get, HostFunction set) {
  statics_[std::move(name)] = Member{{}, std::move(get), std::move(set)};
  return *this;
}

HostType& HostType::Constructor(HostFunction fn) { return StaticFunction("__new", std::move(fn)); }

HostType& HostType::Method(std::string name, HostFunction fn) {
  members_[std::move(name)] = Member{std::move(fn), {}, {}};
  return *this;
}

HostType& HostType::Property(std::string name, HostFunction get, HostFunction set) {
  members_[std::move(name)] = Member{{}, std::move(get), std::move(set)};
  return *this;
}

HostType& HostType::OnIndex(HostFunction fn) {
  onIndex_ = std::move(fn);
  return *this;
}

HostType& HostType::OnNewIndex(HostFunction fn) {
  onNewIndex_ = std::move(fn);
  return *this;
}

HostType& HostType::OnCall(HostFunction fn) {
  onCall_ = std::move(fn);
  return *this;
}

HostType& HostType::OnToString(HostFunction fn) {
  onToString_ = std::move(fn);
  return *this;
}

HostType& HostType::Default(ScriptValue value) {
  default_ = std::move(value);
  return *this;
}

HostType& HostType::Coerce(std::function<std::optional<ScriptValue>(const ScriptValue&)> fn) {
  coerce_ = std::move(fn);
  return *this;
}

std::optional<ScriptValue> HostType::CoerceElement(const ScriptValue& value) const {
  if (!coerce_) return value;
  return coerce_(value);
}

const HostType& HostType::ArrayType() const {
  // The array type is owned by its element type and points back to it, so the two live equally
  // long. Later calls return the same instance, which the address comparison in
  // CallContext::Object relies on.
  if (!array_) {
    array_ = std::make_unique<HostType>(name_ + "[]");
    array_->element_ = this;
  }
  return *array_;
}

const HostType::Member* HostType::FindMember(std::string_view name, bool isStatic) const {
  const auto* entry = FindEntry(name, isStatic);
  return entry != nullptr ? &entry->second : nullptr;
}

const HostType::NamedMember* HostType::FindEntry(std::string_view name, bool isStatic) const {
  const auto& table = isStatic ? statics_ : members_;
  // The map's transparent comparison finds a string_view without building a string.
  auto it = table.find(name);
  return it != table.end() ? &*it : nullptr;
}

// --- HostArray, TypeRegistry ---------------------------------------------

HostObject HostArray::Make(const HostType& element, std::vector<ScriptValue> items,
                           std::shared_ptr<HostMemory> memory) {
  // The items are taken as they are: converting them and counting their memory is up to the
  // caller.
  auto array = std::make_shared<HostArray>();
  array->items = std::move(items);
  array->memory = std::move(memory);
  return HostObject::Owned(element.ArrayType(), std::move(array));
}

namespace {
std::map<std::string, const HostType*, std::less<>>& Types() {
  // A static inside the function is constructed on first use, so types can be registered while
  // other globals are still being initialised.
  static std::map<std::string, const HostType*, std::less<>> types;
  return types;
}
}  // namespace

void TypeRegistry::Register(const HostType& type) { Register(type.name(), type); }

// Only the address is kept, so the type must stay alive while registered. One type may stand under
// several names.
void TypeRegistry::Register(std::string name, const HostType& type) { Types()[std::move(name)] = &type; }

void TypeRegistry::Unregister(std::string_view name) {
  // An unknown name is ignored. Objects already handed to scripts keep working, since they hold
  // their type directly.
  auto it = Types().find(name);
  if (it != Types().end()) Types().erase(it);
}

const HostType* TypeRegistry::Find(std::string_view name) {
  auto it = Types().find(name);
  return it != Types().end() ? it->second : nullptr;
}

}  // namespace engine::script
