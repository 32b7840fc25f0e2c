#include "engine/assets/Record.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/assets/AssetFolder.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace engine {
namespace record_detail {
namespace {

using Key = std::pair<std::type_index, std::string>;

std::map<Key, std::shared_ptr<void>>& Cache() {
  static std::map<Key, std::shared_ptr<void>> cache;
  return cache;
}

std::set<Key>& Loading() {
  static std::set<Key> loading;
  return loading;
}

const char* KindName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

}  // namespace

std::string Path::Text() const {
  std::string head = parent != nullptr ? parent->Text() : std::string();
  if (index >= 0) return head + "[" + std::to_string(index) + "]";
  if (parent == nullptr) return std::string(name);
  return head + "." + std::string(name);
}

// A short sight of a value for a log line. Arrays and objects are not written
// out: writing recurses once per level, and a file may be deep or huge.
std::string Preview(const nlohmann::json& got) {
  constexpr size_t kShown = 60;
  if (got.is_array()) return "[" + std::to_string(got.size()) + " elements]";
  if (got.is_object()) return "{" + std::to_string(got.size()) + " fields}";
  if (got.is_string() && got.get_ref<const std::string&>().size() > kShown) {
    return nlohmann::json(got.get_ref<const std::string&>().substr(0, kShown - 3)).dump() + "...";
  }
  return got.dump();
}

void Fail(const Path& path, std::string_view expected, const nlohmann::json& got) {
  std::string shown = Preview(got);
  Log::Error(path.Text() + ": expected " + std::string(expected) + ", got " + KindName(got) + " " + shown +
             "; keeping the initial value");
}

bool ReadInt64(const nlohmann::json& j, std::int64_t min, std::int64_t max, std::int64_t& out) {
  if (j.is_number_unsigned()) {
    std::uint64_t v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(max)) return false;
    out = static_cast<std::int64_t>(v);
    return true;
  }
  if (j.is_number_integer()) {
    std::int64_t v = j.get<std::int64_t>();
    if (v < min || v > max) return false;
    out = v;
    return true;
  }
  if (j.is_number_float()) {
    // Editors sometimes write 5.0 for an integer field.
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) return false;
    if (d < static_cast<double>(min) || d > static_cast<double>(max)) return false;
    out = static_cast<std::int64_t>(d);
    return true;
  }
  return false;
}

void WarnUnknown(const Path& path, std::string_view key) {
  Log::Warning(path.Text() + ": unknown field \"" + std::string(key) + "\"");
}

std::string_view TypeOf(const nlohmann::json& object) {
  auto it = object.find("$type");
  if (it == object.end() || !it->is_string()) return {};
  return it->get_ref<const std::string&>();
}

bool TypeAccepted(const nlohmann::json& object, std::string_view expected, const Path& path) {
  std::string_view type = TypeOf(object);
  if (expected.empty() || type.empty() || type == expected) return true;
  Log::Error(path.Text() + ": holds a " + std::string(type) + ", not a " + std::string(expected));
  return false;
}

std::shared_ptr<void> CacheFind(std::type_index type, std::string_view name) {
  auto& cache = Cache();
  auto it = cache.find(Key(type, std::string(name)));
  return it != cache.end() ? it->second : nullptr;
}

void CacheStore(std::type_index type, std::string_view name, std::shared_ptr<void> record) {
  Cache()[Key(type, std::string(name))] = std::move(record);
}

bool BeginLoad(std::type_index type, std::string_view name) {
  if (Loading().insert(Key(type, std::string(name))).second) return true;
  Log::Error(std::string(name) + ": refers back to itself; the reference stays empty");
  return false;
}

void EndLoad(std::type_index type, std::string_view name) { Loading().erase(Key(type, std::string(name))); }

}  // namespace record_detail

void RecordReader::ReportUnknownFields() const {
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    const std::string& key = it.key();
    if (key == "$type") continue;
    if (std::find(seen_.begin(), seen_.end(), std::string_view(key)) == seen_.end()) {
      record_detail::WarnUnknown(path_, key);
    }
  }
}

std::optional<nlohmann::json> Records::ReadJson(std::string_view name) {
  std::optional<std::string> text = AssetFolder::ReadText(name);
  if (!text) return std::nullopt;
  std::string why;
  std::optional<nlohmann::json> j = ParseJson(*text, &why, {.comments = true});
  if (!j) {
    Log::Error(std::string(name) + ": not valid JSON (" + why + ")");
    return std::nullopt;
  }
  if (!j->is_object()) {
    Log::Error(std::string(name) + ": a record file must hold one JSON object");
    return std::nullopt;
  }
  return j;
}

void Records::ClearCache() { record_detail::Cache().clear(); }

}  // namespace engine
