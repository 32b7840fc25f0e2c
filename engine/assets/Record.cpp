/*
 * Does the untyped half of record reading: the templates in Record.h come here for JSON access,
 * integer range checks, log lines and the shared cache. ReadFile parses a file and hands its root
 * object to a callback, which reads fields through nodes pointing into that parsed document.
 * Records::Shared looks in the cache, marks the name as loading, reads the file, unmarks the name
 * and stores the result. The cache and the set of loading names are process-wide statics used by
 * all record types.
 */
#include "engine/assets/Record.h"

#include <nlohmann/json.hpp>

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

// The type is part of the key because the pointers are stored as void: Shared casts one back to T
// only after finding it under T's own type_index.
std::map<Key, std::shared_ptr<void>>& Cache() {
  static std::map<Key, std::shared_ptr<void>> cache;
  return cache;
}

// Holds the records whose files are being read right now, the outer ones included while a nested
// reference loads.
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

// One lasting null value, so that Node::json can return a reference even for a node that points at
// nothing.
const nlohmann::json& Null() {
  static const nlohmann::json null;
  return null;
}

}  // namespace

const nlohmann::json& Node::json() const { return j_ ? *j_ : Null(); }
bool Node::IsNull() const { return json().is_null(); }
bool Node::IsBool() const { return json().is_boolean(); }
bool Node::IsNumber() const { return json().is_number(); }
bool Node::IsString() const { return json().is_string(); }
bool Node::IsArray() const { return json().is_array(); }
bool Node::IsObject() const { return json().is_object(); }
bool Node::Bool() const { return json().get<bool>(); }
double Node::Double() const { return json().get<double>(); }
const std::string& Node::String() const { return json().get_ref<const std::string&>(); }
size_t Node::Size() const { return json().size(); }
Node Node::operator[](size_t i) const { return Node(json()[i]); }

// A field that is present but null gives a true node, an absent one a false node. RecordReader
// relies on this: null may clear a field, while absence leaves it alone.
Node Node::Find(std::string_view key) const {
  const nlohmann::json& j = json();
  if (!j.is_object()) return {};
  auto it = j.find(key);
  return it == j.end() ? Node() : Node(*it);
}

// Builds the text from the root down by recursing into the parents first. The steps "sample.json",
// "items", index 1 and "weight" give "sample.json.items[1].weight".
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
  // A cut may split a UTF-8 sequence: written with a replacement character, not thrown.
  auto write = [](const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  // The string is cut before it is written, so a huge text is never escaped in full. The limit
  // counts bytes: 61 or more are cut to the first 57, followed by three dots.
  if (got.is_string() && got.get_ref<const std::string&>().size() > kShown) {
    return write(nlohmann::json(got.get_ref<const std::string&>().substr(0, kShown - 3))) + "...";
  }
  return write(got);
}

void Fail(const Path& path, std::string_view expected, Node node) {
  const nlohmann::json& got = node.json();
  std::string shown = Preview(got);
  Log::Error(path.Text() + ": expected " + std::string(expected) + ", got " + KindName(got) + " " + shown +
             "; keeping the initial value");
}

bool ReadInt64(Node node, std::int64_t min, std::int64_t max, std::int64_t& out) {
  const nlohmann::json& j = node.json();
  // The unsigned test must come first, because is_number_integer is also true for unsigned values.
  // Comparing as unsigned keeps a number above the int64 range from turning negative.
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
    // 5.0 equals its truncation and passes; 1.5 does not and is refused rather than rounded.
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

std::string_view TypeOf(Node object) {
  Node type = object.Find("$type");
  return type.IsString() ? std::string_view(type.String()) : std::string_view();
}

// Only two differing names are refused: a file without "$type", or a record type that declares no
// name, is accepted.
bool TypeAccepted(Node object, std::string_view expected, const Path& path) {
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

// Each true result must be paired with EndLoad, or later loads of that name would be taken for a
// cycle. A false result adds nothing, so the caller must not call EndLoad for it.
bool BeginLoad(std::type_index type, std::string_view name) {
  if (Loading().insert(Key(type, std::string(name))).second) return true;
  Log::Error(std::string(name) + ": refers back to itself; the reference stays empty");
  return false;
}

void EndLoad(std::type_index type, std::string_view name) { Loading().erase(Key(type, std::string(name))); }

}  // namespace record_detail

// Runs after the record's Fields, which fills seen_ with each name it asks for, found or not. The
// node must be an object, since the iterator's key() throws on an array.
void RecordReader::ReportUnknownFields() const {
  const nlohmann::json& object = object_.json();
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    if (key == "$type") continue;
    if (std::find(seen_.begin(), seen_.end(), std::string_view(key)) == seen_.end()) {
      record_detail::WarnUnknown(path_, key);
    }
  }
}

bool Records::ReadFile(std::string_view name, const std::function<bool(record_detail::Node)>& read) {
  std::optional<std::string> text = AssetFolder::ReadText(name);
  if (!text) return false;
  std::string why;
  std::optional<nlohmann::json> j = ParseJson(*text, &why, {.comments = true});
  if (!j) {
    Log::Error(std::string(name) + ": not valid JSON (" + why + ")");
    return false;
  }
  if (!j->is_object()) {
    Log::Error(std::string(name) + ": a record file must hold one JSON object");
    return false;
  }
  // The node points into the local document, which dies on return, so the callback must copy out
  // what it keeps.
  return read(record_detail::Node(*j));
}

// Drops only the cache's own references. Holders keep their old instance, and the next Shared call
// builds a separate one.
void Records::ClearCache() { record_detail::Cache().clear(); }

}  // namespace engine
