#pragma once
// Typed records: the data assets made in the editor ("…DescObj", "…ConfigObj",
// "…Config"), kept as JSON files under the assets folder. A record type declares
// its fields once, next to their initial values:
//
//   struct ClanConfig {
//     int playerLevelToCreateClan = 15;
//     std::vector<int> clanUpgrades;
//     template <class F> void Fields(F& f) {
//       f("playerLevelToCreateClan", playerLevelToCreateClan);
//       f("clanUpgrades", clanUpgrades);
//     }
//   };
//
// Reading sets each field the file names. A field the file lacks keeps its initial
// value; a value of the wrong kind or out of range is logged as an error and keeps
// it too; a key that names no field is logged as a warning (usually a typo).
//
// Field kinds: bool, integers, float, double, std::string, enumerations (their
// number), Vector2/3/4, Vector2Int/3Int and Color (arrays of numbers), std::vector of
// any kind, nested records (objects) and std::shared_ptr of a record (null, an object
// written in place, or the name of another record file, shared through the cache).
// JSON null reads as empty for strings, lists and shared records.
//
// A file may name its type in "$type". A type that declares
// `static constexpr std::string_view kRecordType` refuses a file of another type.
// A base type whose files may hold subclasses declares
//   static std::shared_ptr<Base> CreateRecord(std::string_view type);  // null: unknown type
//   virtual void ReadRecord(engine::RecordReader& r) { Fields(r); }     // each subclass overrides
// and Records::Make / Records::Shared then build the subclass the file names.
//
// A type may declare `void OnRecordLoaded()`, called after its fields are read
// (virtual in a polymorphic base, so the subclass's own runs).
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace engine {

class RecordReader;

template <class T>
concept Record = requires(T& t, RecordReader& r) { t.Fields(r); };

template <class T>
concept PolymorphicRecord = Record<T> && requires(std::string_view type, T& t, RecordReader& r) {
  { T::CreateRecord(type) } -> std::convertible_to<std::shared_ptr<T>>;
  t.ReadRecord(r);
};

namespace record_detail {

// A JSON value as the reader sees it; the JSON library itself stays in
// Record.cpp. A default (or not found) node reads as null.
class Node {
 public:
  Node() = default;
  explicit Node(const nlohmann::json& j) : j_(&j) {}
  explicit operator bool() const { return j_ != nullptr; }
  const nlohmann::json& json() const;

  bool IsNull() const;
  bool IsBool() const;
  bool IsNumber() const;
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;
  bool Bool() const;
  double Double() const;
  const std::string& String() const;
  // Arrays: the element count and the element `i` (below Size()).
  size_t Size() const;
  Node operator[](size_t i) const;
  // Objects: the field named `key`; a false node when there is none.
  Node Find(std::string_view key) const;

 private:
  const nlohmann::json* j_ = nullptr;
};

// Where a value sits, for log lines: file, then ".field" and "[index]" steps.
struct Path {
  const Path* parent = nullptr;
  std::string_view name;
  long index = -1;  // >= 0: an element of the parent list
  std::string Text() const;
};

void Fail(const Path& path, std::string_view expected, Node got);
// An integer (or a float with an integral value) within [min, max].
bool ReadInt64(Node j, std::int64_t min, std::int64_t max, std::int64_t& out);
void WarnUnknown(const Path& path, std::string_view key);
bool TypeAccepted(Node object, std::string_view expected, const Path& path);
std::string_view TypeOf(Node object);

std::shared_ptr<void> CacheFind(std::type_index type, std::string_view name);
void CacheStore(std::type_index type, std::string_view name, std::shared_ptr<void> record);
bool BeginLoad(std::type_index type, std::string_view name);  // false: already loading (a cycle)
void EndLoad(std::type_index type, std::string_view name);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

// Fixed-size numeric vectors read from arrays of numbers.
template <class T>
struct FixedVector {
  static constexpr int size = 0;
};
template <>
struct FixedVector<Vector2> {
  static constexpr int size = 2;
};
template <>
struct FixedVector<Vector3> {
  static constexpr int size = 3;
};
template <>
struct FixedVector<Vector4> {
  static constexpr int size = 4;
};
template <>
struct FixedVector<Color> {
  static constexpr int size = 4;
};
template <>
struct FixedVector<Vector2Int> {
  static constexpr int size = 2;
};
template <>
struct FixedVector<Vector3Int> {
  static constexpr int size = 3;
};

template <class T>
constexpr bool kAlwaysFalse = false;

template <class T>
constexpr std::string_view DeclaredType() {
  if constexpr (requires { T::kRecordType; }) {
    return T::kRecordType;
  } else {
    return {};
  }
}

template <class T>
void ReadValue(Node j, T& out, const Path& path);
template <Record T>
bool ReadObject(Node j, T& out, const Path& path);
template <Record T>
std::shared_ptr<T> MakeShared(Node j, const Path& path);

}  // namespace record_detail

// Handed to a record's Fields: reads each named field from one JSON object.
class RecordReader {
 public:
  RecordReader(record_detail::Node object, const record_detail::Path& path) : object_(object), path_(path) {}

  template <class T>
  void operator()(std::string_view name, T& field) {
    seen_.push_back(name);
    record_detail::Node value = object_.Find(name);
    if (!value) return;
    record_detail::Path step{&path_, name};
    record_detail::ReadValue(value, field, step);
  }

  // Logs every key of the object that no field read (except "$type").
  void ReportUnknownFields() const;

 private:
  record_detail::Node object_;
  const record_detail::Path& path_;
  std::vector<std::string_view> seen_;
};

class Records {
 public:
  // Reads the record file `name` (a path under the assets folder) over `out`:
  // fields the file lacks keep what `out` holds. False when the file is missing,
  // is not a JSON object or names another type (logged).
  template <Record T>
  static bool Load(std::string_view name, T& out) {
    return ReadFile(name, [&](record_detail::Node j) {
      return record_detail::ReadObject(j, out, record_detail::Path{nullptr, name});
    });
  }
  // A fresh record with its initial values where the file lacks or spoils them.
  template <Record T>
  static T Load(std::string_view name) {
    T out{};
    Load(name, out);
    return out;
  }

  // One instance per type and name, as an editor asset is one object that every
  // reference shares; null when the file cannot be read (logged each time).
  template <Record T>
  static std::shared_ptr<T> Shared(std::string_view name) {
    const std::type_index type(typeid(T));
    if (std::shared_ptr<void> found = record_detail::CacheFind(type, name)) return std::static_pointer_cast<T>(found);
    if (!record_detail::BeginLoad(type, name)) return nullptr;
    std::shared_ptr<T> made;
    ReadFile(name, [&](record_detail::Node j) {
      made = record_detail::MakeShared<T>(j, record_detail::Path{nullptr, name});
      return made != nullptr;
    });
    record_detail::EndLoad(type, name);
    if (made) record_detail::CacheStore(type, name, made);
    return made;
  }

  // A record made from a parsed object; for a polymorphic base, the subclass its
  // "$type" names. `where` names the source in log lines.
  template <Record T>
  static std::shared_ptr<T> Make(const nlohmann::json& object, std::string_view where) {
    return record_detail::MakeShared<T>(record_detail::Node(object), record_detail::Path{nullptr, where});
  }
  template <Record T>
  static bool Read(const nlohmann::json& object, T& out, std::string_view where) {
    return record_detail::ReadObject(record_detail::Node(object), out, record_detail::Path{nullptr, where});
  }

  // Parses the file (JSON with comments allowed, depth bounded) and hands its
  // object to `read`; false, logged, when the file is missing, malformed or no
  // object, else what `read` returns.
  static bool ReadFile(std::string_view name, const std::function<bool(record_detail::Node)>& read);
  // Forgets the shared records (tests; the next Shared reads the file again).
  static void ClearCache();
};

namespace record_detail {

template <class I>
bool ReadInteger(Node j, I& out, const Path& path) {
  static_assert(!std::is_same_v<I, std::uint64_t>, "64-bit unsigned fields are not supported");
  std::int64_t value = 0;
  if (!ReadInt64(j, static_cast<std::int64_t>(std::numeric_limits<I>::min()),
                 static_cast<std::int64_t>(std::numeric_limits<I>::max()), value)) {
    Fail(path, std::is_signed_v<I> ? "an integer in range" : "a non-negative integer in range", j);
    return false;
  }
  out = static_cast<I>(value);
  return true;
}

template <class F>
bool ReadFloating(Node j, F& out, const Path& path) {
  if (j.IsNumber()) {
    double d = j.Double();
    if (d >= -static_cast<double>(std::numeric_limits<F>::max()) &&
        d <= static_cast<double>(std::numeric_limits<F>::max())) {
      out = static_cast<F>(d);
      return true;
    }
  }
  Fail(path, "a number", j);
  return false;
}

template <class C>
bool ReadFloatingOrInt(Node j, C& out, const Path& path) {
  if constexpr (std::is_integral_v<C>) {
    return ReadInteger(j, out, path);
  } else {
    return ReadFloating(j, out, path);
  }
}

template <class T>
void ReadValue(Node j, T& out, const Path& path) {
  if constexpr (std::is_same_v<T, bool>) {
    if (j.IsBool()) {
      out = j.Bool();
    } else {
      Fail(path, "true or false", j);
    }
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> v{};
    if (ReadInteger(j, v, path)) out = static_cast<T>(v);
  } else if constexpr (std::is_integral_v<T>) {
    ReadInteger(j, out, path);
  } else if constexpr (std::is_floating_point_v<T>) {
    ReadFloating(j, out, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.IsString()) {
      out = j.String();
    } else if (j.IsNull()) {
      out.clear();
    } else {
      Fail(path, "a text", j);
    }
  } else if constexpr (FixedVector<T>::size > 0) {
    constexpr int n = FixedVector<T>::size;
    if (!j.IsArray() || j.Size() != static_cast<size_t>(n)) {
      Fail(path, n == 2 ? "an array of 2 numbers" : n == 3 ? "an array of 3 numbers" : "an array of 4 numbers", j);
      return;
    }
    T v = out;
    for (int i = 0; i < n; ++i) {
      Path step{&path, {}, i};
      if (!ReadFloatingOrInt(j[static_cast<size_t>(i)], v[i], step)) return;
    }
    out = v;
  } else if constexpr (IsVector<T>::value) {
    if (j.IsNull()) {
      out.clear();
      return;
    }
    if (!j.IsArray()) {
      Fail(path, "an array", j);
      return;
    }
    T list(j.Size());
    for (size_t i = 0; i < j.Size(); ++i) {
      Path step{&path, {}, static_cast<long>(i)};
      typename T::value_type element{};
      ReadValue(j[i], element, step);
      list[i] = std::move(element);
    }
    out = std::move(list);
  } else if constexpr (IsShared<T>::value) {
    using R = typename T::element_type;
    if (j.IsNull()) {
      out.reset();
    } else if (j.IsString()) {
      out = Records::Shared<R>(j.String());
    } else if (j.IsObject()) {
      if (auto made = MakeShared<R>(j, path)) out = std::move(made);
    } else {
      Fail(path, "an object, a record name or null", j);
    }
  } else if constexpr (Record<T>) {
    ReadObject(j, out, path);
  } else {
    static_assert(kAlwaysFalse<T>, "this field kind cannot be read from a record");
  }
}

template <Record T>
bool ReadFields(Node j, T& out, const Path& path) {
  RecordReader reader(j, path);
  if constexpr (PolymorphicRecord<T>) {
    out.ReadRecord(reader);
  } else {
    out.Fields(reader);
  }
  reader.ReportUnknownFields();
  if constexpr (requires { out.OnRecordLoaded(); }) out.OnRecordLoaded();
  return true;
}

template <Record T>
bool ReadObject(Node j, T& out, const Path& path) {
  if (!j.IsObject()) {
    Fail(path, "an object", j);
    return false;
  }
  if constexpr (!PolymorphicRecord<T>) {
    if (!TypeAccepted(j, DeclaredType<T>(), path)) return false;
  }
  return ReadFields(j, out, path);
}

template <Record T>
std::shared_ptr<T> MakeShared(Node j, const Path& path) {
  if (!j.IsObject()) {
    Fail(path, "an object", j);
    return nullptr;
  }
  if constexpr (PolymorphicRecord<T>) {
    std::string_view type = TypeOf(j);
    if (type.empty()) type = DeclaredType<T>();
    std::shared_ptr<T> made = T::CreateRecord(type);
    if (!made) {
      Fail(path, "a known \"$type\"", j.Find("$type"));
      return nullptr;
    }
    ReadFields(j, *made, path);
    return made;
  } else {
    auto made = std::make_shared<T>();
    if (!ReadObject(j, *made, path)) return nullptr;
    return made;
  }
}

}  // namespace record_detail
}  // namespace engine
