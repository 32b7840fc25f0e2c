/*
 * Reads values that may be absent or of another kind: JSON values become text or a pointer, and
 * the number readers go through Field, so a missing place is converted just like an empty one,
 * with zero as the fallback.
 */
#include "game/data/LoadParamsText.h"

#include <nlohmann/json.hpp>

#include "game/app/TryConvert.h"

namespace vexel::params {
using data::TryConvert;

std::string Text(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return value.dump();
  return {};
}

std::string_view Field(const std::vector<std::string_view>& fields, size_t i) {
  return i < fields.size() ? fields[i] : std::string_view();
}

int IntField(const std::vector<std::string_view>& fields, size_t i) { return TryConvert::ToInt32(Field(fields, i), 0); }

float FloatField(const std::vector<std::string_view>& fields, size_t i) {
  return TryConvert::ToFloat(Field(fields, i), 0.0f);
}

// A key that holds JSON null still gives a non-null pointer. The pointer leads into `object`, so
// it must not outlive it.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it != object.end() ? &*it : nullptr;
}

}  // namespace vexel::params
