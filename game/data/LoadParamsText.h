#pragma once
// Small readers shared by the parameters answer's price and profile readers:
// the text of a JSON value and tolerant numbers of list fields. A field past
// the end of a list reads as empty, so a short server text gives defaults.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vexel::params {

// A string's own text; numbers and booleans as written; null and others "".
std::string Text(const nlohmann::json& value);
// The field at `i`, or "" past the end.
std::string_view Field(const std::vector<std::string_view>& fields, size_t i);
int IntField(const std::vector<std::string_view>& fields, size_t i);
float FloatField(const std::vector<std::string_view>& fields, size_t i);
// The value under `key` of an object, or null.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key);

}  // namespace vexel::params
