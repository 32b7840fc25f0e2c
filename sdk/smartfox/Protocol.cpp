/*
 * Converts variables between structs and positional arrays, merges changes into a list and reads
 * typed fields out of message tables. A variable's wire type is derived from its value, and on
 * parsing the declared type has to agree with the value that came with it. One bad entry rejects
 * the whole list, so a caller cannot apply half an update. The table readers answer nullopt, null
 * or the fallback for a field of the wrong kind and leave the decision to the caller.
 */
#include "sdk/smartfox/Protocol.h"

#include <algorithm>

namespace sdk::smartfox {

using engine::Value;
using engine::ValueType;

std::optional<VariableType> VariableTypeOf(const Value& v) {
  switch (v.type()) {
    case ValueType::Null: return VariableType::Null;
    case ValueType::Bool: return VariableType::Bool;
    case ValueType::Int: return VariableType::Int;
    case ValueType::Double: return VariableType::Double;
    case ValueType::String: return VariableType::String;
    case ValueType::Hashtable: return VariableType::Object;
    case ValueType::ValueArray: return VariableType::Array;
    default: return std::nullopt;
  }
}

engine::ValueArray Variable::ToArray() const {
  return {Value(name), Value::Byte(uint8_t(type())), value, Value(persistent)};
}

std::optional<Variable> Variable::FromArray(const Value& v) {
  const auto* a = v.TryGet<engine::ValueArray>();
  // The persistent flag may be left out: a form of three elements reads as not persistent.
  if (a == nullptr || a->size() < 3 || a->size() > 4) return std::nullopt;
  const std::string* name = (*a)[0].AsString();
  const uint8_t* type = (*a)[1].TryGet<uint8_t>();
  if (name == nullptr || name->empty() || type == nullptr) return std::nullopt;
  auto actual = VariableTypeOf((*a)[2]);
  // A declared type of 2 (Int) with a string as the value, which is type 4, is refused here.
  if (!actual || uint8_t(*actual) != *type) return std::nullopt;
  return Variable{*name, (*a)[2], a->size() == 4 && (*a)[3].GetOr(false)};
}

engine::ValueArray VariablesToArray(const VariableList& vars) {
  engine::ValueArray out;
  out.reserve(vars.size());
  for (const Variable& v : vars) out.emplace_back(v.ToArray());
  return out;
}

std::optional<VariableList> VariablesFromArray(const Value& v) {
  const auto* a = v.TryGet<engine::ValueArray>();
  if (a == nullptr) return std::nullopt;
  VariableList out;
  for (const Value& item : *a) {
    auto var = Variable::FromArray(item);
    if (!var) return std::nullopt;
    out.push_back(std::move(*var));
  }
  return out;
}

// Changes apply in order. With a=1, b=2 in the list, the changes a=null, c=3 leave b=2, c=3 and
// answer a, c. A name given twice ends with the later change and is answered twice.
std::vector<std::string> MergeVariables(VariableList& into, const VariableList& changes) {
  std::vector<std::string> names;
  for (const Variable& change : changes) {
    auto it = std::find_if(into.begin(), into.end(), [&](const Variable& v) { return v.name == change.name; });
    if (change.value.IsNull()) {
      if (it != into.end()) into.erase(it);
    } else if (it != into.end()) {
      *it = change;
    } else {
      into.push_back(change);
    }
    names.push_back(change.name);
  }
  return names;
}

// The pointer refers into `vars`, so adding to or erasing from that list can invalidate it.
const Variable* FindVariable(const VariableList& vars, std::string_view name) {
  for (const Variable& v : vars) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

std::optional<int32_t> GetInt(const engine::Hashtable& t, std::string_view key) {
  const int32_t* v = t.Get(Value(key)).TryGet<int32_t>();
  if (v == nullptr) return std::nullopt;
  return *v;
}

std::optional<std::string> GetText(const engine::Hashtable& t, std::string_view key) {
  const std::string* v = t.Get(Value(key)).AsString();
  if (v == nullptr) return std::nullopt;
  return *v;
}

bool GetBool(const engine::Hashtable& t, std::string_view key, bool fallback) {
  return t.Get(Value(key)).GetOr(fallback);
}

const engine::Hashtable* GetObject(const engine::Hashtable& t, std::string_view key) {
  return t.Get(Value(key)).TryGet<engine::Hashtable>();
}

const engine::ValueArray* GetArray(const engine::Hashtable& t, std::string_view key) {
  return t.Get(Value(key)).TryGet<engine::ValueArray>();
}

}  // namespace sdk::smartfox
