/*
 * Supplies the out-of-line half of Value: building shared payloads, widening reads, equality,
 * hashing and log text. Kinds that are not inline pass through one private constructor, which
 * stores a tag and a type-erased shared pointer; later code trusts the tag when it casts that
 * pointer back. Equality and hashing are a pair: a change to what counts as equal must be matched
 * in the hash. Text output is a recursion over nested arrays and tables that carries its depth
 * along and appends to a single string.
 */
#include "engine/value/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <ostream>

namespace engine {

// The tag and its padding take 8 bytes beside a union aligned for int64_t, so an inline member
// larger than 16 bytes fails here.
static_assert(sizeof(Value) <= 24, "keep Value small: it is copied through every message");
// CopyFrom and MoveFrom memcpy the whole union for inline kinds, and Reset runs no destructor for
// them. Both are valid only while these types are trivially copyable.
static_assert(std::is_trivially_copyable_v<Vector2> && std::is_trivially_copyable_v<Vector3> &&
                  std::is_trivially_copyable_v<Quaternion>,
              "vectors are held inline and copied as plain data");

// The switch has no default label, so compilers that warn about unhandled enumerators can point at
// a kind missing here. A tag outside the enum falls through to "Unknown"; the result is never null
// and need not be freed.
const char* TypeName(ValueType type) {
  switch (type) {
    case ValueType::Null: return "Null";
    case ValueType::Bool: return "Bool";
    case ValueType::Byte: return "Byte";
    case ValueType::Short: return "Short";
    case ValueType::Int: return "Int";
    case ValueType::Long: return "Long";
    case ValueType::Float: return "Float";
    case ValueType::Double: return "Double";
    case ValueType::String: return "String";
    case ValueType::ByteArray: return "ByteArray";
    case ValueType::BoolArray: return "BoolArray";
    case ValueType::ShortArray: return "ShortArray";
    case ValueType::IntArray: return "IntArray";
    case ValueType::LongArray: return "LongArray";
    case ValueType::FloatArray: return "FloatArray";
    case ValueType::DoubleArray: return "DoubleArray";
    case ValueType::StringArray: return "StringArray";
    case ValueType::ValueArray: return "ValueArray";
    case ValueType::Hashtable: return "Hashtable";
    case ValueType::Vector2: return "Vector2";
    case ValueType::Vector3: return "Vector3";
    case ValueType::Quaternion: return "Quaternion";
    case ValueType::Object: return "Object";
    case ValueType::Custom: return "Custom";
  }
  return "Unknown";
}

// --- construction -----------------------------------------------------------

Value::Value(ValueType type, std::shared_ptr<const void> payload) noexcept : type_(type) {
  // The union starts out as a plain integer, so there is no shared_ptr to assign to yet; placement
  // new begins its lifetime. The tag must name a kind that is not inline, or Reset would never
  // destroy the pointer, and the payload must be of the type that tag stands for, since TryGet
  // casts it back unchecked. The erased pointer still remembers how to destroy the concrete type.
  new (&s_.ptr) std::shared_ptr<const void>(std::move(payload));
}

// The string is allocated non-const even though it is held as const: Mutable casts the const away
// to write, which would be undefined on an object created const.
Value::Value(std::string v) : Value(ValueType::String, std::make_shared<std::string>(std::move(v))) {}
Value::Value(std::string_view v) : Value(std::string(v)) {}
Value::Value(const char* v) {
  // The test has to come first, because building a std::string from a null pointer is undefined.
  // The temporary's payload is moved in, not copied.
  if (v != nullptr) *this = Value(std::string(v));
}
Value::Value(ByteArray v) : Value(ValueType::ByteArray, std::make_shared<ByteArray>(std::move(v))) {}
Value::Value(BoolArray v) : Value(ValueType::BoolArray, std::make_shared<BoolArray>(std::move(v))) {}
Value::Value(ShortArray v) : Value(ValueType::ShortArray, std::make_shared<ShortArray>(std::move(v))) {}
Value::Value(IntArray v) : Value(ValueType::IntArray, std::make_shared<IntArray>(std::move(v))) {}
Value::Value(LongArray v) : Value(ValueType::LongArray, std::make_shared<LongArray>(std::move(v))) {}
Value::Value(FloatArray v) : Value(ValueType::FloatArray, std::make_shared<FloatArray>(std::move(v))) {}
Value::Value(DoubleArray v)
    : Value(ValueType::DoubleArray, std::make_shared<DoubleArray>(std::move(v))) {}
Value::Value(StringArray v)
    : Value(ValueType::StringArray, std::make_shared<StringArray>(std::move(v))) {}
Value::Value(ValueArray v) : Value(ValueType::ValueArray, std::make_shared<ValueArray>(std::move(v))) {}
Value::Value(Hashtable v) : Value(ValueType::Hashtable, std::make_shared<Hashtable>(std::move(v))) {}

Value::Value(ObjectHandle v) noexcept {
  // The payload is the caller's own cell, not a copy, so clearing the cell shows through this
  // value as well. Leaving an empty handle as Null means an Object value always has a cell, which
  // the printing code dereferences without a test.
  if (v) *this = Value(ValueType::Object, std::move(v));
}

Value::Value(std::shared_ptr<const CustomData> data) noexcept {
  // A Custom value therefore always has data, and equality, hashing and printing use AsCustom()
  // without a null test. The pointer is erased from CustomData itself, the same type AsCustom
  // casts back to.
  if (data) *this = Value(ValueType::Custom, std::move(data));
}

// Ends the pointer's lifetime but leaves the tag and bytes as they were. Reset calls it for
// payload kinds only and then sets both to Null; a second call without that would destroy the
// pointer twice.
void Value::ReleasePayload() noexcept { s_.ptr.~shared_ptr(); }

// --- reading -----------------------------------------------------------------

std::optional<int64_t> Value::AsInteger() const {
  // Each of these widens without loss: Byte 200 reads as 200, Short -5 as -5. Bool falls to the
  // default and is not an integer here.
  switch (type_) {
    case ValueType::Byte: return s_.u8;
    case ValueType::Short: return s_.i16;
    case ValueType::Int: return s_.i32;
    case ValueType::Long: return s_.i64;
    default: return std::nullopt;
  }
}

std::optional<double> Value::AsNumber() const {
  // A Long beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992. Floats widen
  // exactly.
  if (std::optional<int64_t> i = AsInteger()) return static_cast<double>(*i);
  if (type_ == ValueType::Float) return s_.f;
  if (type_ == ValueType::Double) return s_.d;
  return std::nullopt;
}

ObjectHandle Value::AsObject() const {
  if (type_ != ValueType::Object) return nullptr;
  // The casts share the control block, so the result is one more owner of the same cell. It can be
  // non-null while the object in the cell is already gone.
  return std::const_pointer_cast<ObjectCell>(std::static_pointer_cast<const ObjectCell>(s_.ptr));
}

Hashtable* Value::MutableTable() { return Mutable<Hashtable>(); }
// Unsharing copies one level only. Elements of the copied array still share their own payloads
// until Mutable is called on them in turn.
ValueArray* Value::MutableArray() { return Mutable<ValueArray>(); }

// --- equality and hashing ------------------------------------------------------

namespace {

template <class F>
bool SameFloat(F a, F b) {
  // The first test already makes 0 equal -0. FloatHash must give one hash to whatever is equal
  // here.
  return a == b || (std::isnan(a) && std::isnan(b));
}

template <class F>
bool SameFloats(const std::vector<F>& a, const std::vector<F>& b) {
  // std::vector's own == would use plain float comparison, so an array holding a NaN would differ
  // from an unshared copy of itself.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!SameFloat(a[i], b[i])) return false;
  }
  return true;
}

// The vectors' own == is approximate (and a zero quaternion is not even equal
// to itself); identical fields count as equal so a value equals its copy.
template <class V>
bool SameVector(const V& a, const V& b) {
  // The byte test accepts identical fields, NaNs included; 0 against -0 differs in bytes and is
  // left to the type's ==.
  return std::memcmp(&a, &b, sizeof(V)) == 0 || a == b;
}

size_t Mix(size_t seed, size_t h) {
  // The seed is shifted and folded in, so the order of calls matters and [1, 2] and [2, 1]
  // generally hash apart. Unsigned overflow simply wraps.
  return seed ^ (h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// 0 and -0 are equal, and so are all NaNs: they must hash alike.
size_t FloatHash(double d) {
  if (d == 0) return 0;
  if (std::isnan(d)) return 0x7ff8;
  return std::hash<double>{}(d);
}

template <class T>
size_t HashElements(size_t seed, const std::vector<T>& items) {
  // An empty array returns the seed unchanged. Floating elements go through FloatHash to agree
  // with SameFloat, and nested values recurse through Value::Hash.
  for (const T& item : items) {
    if constexpr (std::is_floating_point_v<T>) {
      seed = Mix(seed, FloatHash(item));
    } else if constexpr (std::is_same_v<T, Value>) {
      seed = Mix(seed, item.Hash());
    } else {
      seed = Mix(seed, std::hash<T>{}(item));
    }
  }
  return seed;
}

template <class T>
const T& Payload(const Value& v) {
  // Dereferences without a test, so T must be the type of the value's current kind. The callers
  // ensure this by switching on the tag first.
  return *v.TryGet<T>();
}

}  // namespace

bool operator==(const Value& a, const Value& b) {
  // No widening takes place: Int 5 and Long 5 are different values.
  if (a.type_ != b.type_) return false;
  // The pointer may be read only for payload kinds, hence the order of the two tests. Copies that
  // still share a payload are equal without walking it, and this is the only way two Objects can
  // be equal.
  if (!value_detail::IsInlineKind(a.type_) && a.s_.ptr == b.s_.ptr) return true;
  switch (a.type_) {
    case ValueType::Null: return true;
    case ValueType::Bool: return a.s_.b == b.s_.b;
    case ValueType::Byte: return a.s_.u8 == b.s_.u8;
    case ValueType::Short: return a.s_.i16 == b.s_.i16;
    case ValueType::Int: return a.s_.i32 == b.s_.i32;
    case ValueType::Long: return a.s_.i64 == b.s_.i64;
    case ValueType::Float: return SameFloat(a.s_.f, b.s_.f);
    case ValueType::Double: return SameFloat(a.s_.d, b.s_.d);
    case ValueType::String: return Payload<std::string>(a) == Payload<std::string>(b);
    case ValueType::ByteArray: return Payload<ByteArray>(a) == Payload<ByteArray>(b);
    case ValueType::BoolArray: return Payload<BoolArray>(a) == Payload<BoolArray>(b);
    case ValueType::ShortArray: return Payload<ShortArray>(a) == Payload<ShortArray>(b);
    case ValueType::IntArray: return Payload<IntArray>(a) == Payload<IntArray>(b);
    case ValueType::LongArray: return Payload<LongArray>(a) == Payload<LongArray>(b);
    case ValueType::FloatArray: return SameFloats(Payload<FloatArray>(a), Payload<FloatArray>(b));
    case ValueType::DoubleArray: return SameFloats(Payload<DoubleArray>(a), Payload<DoubleArray>(b));
    case ValueType::StringArray: return Payload<StringArray>(a) == Payload<StringArray>(b);
    // The vector's == calls this operator for each pair of elements, so nested arrays are compared
    // to their full depth.
    case ValueType::ValueArray: return Payload<ValueArray>(a) == Payload<ValueArray>(b);
    case ValueType::Hashtable: return Payload<Hashtable>(a) == Payload<Hashtable>(b);
    case ValueType::Vector2: return SameVector(a.s_.v2, b.s_.v2);
    case ValueType::Vector3: return SameVector(a.s_.v3, b.s_.v3);
    case ValueType::Quaternion: return SameVector(a.s_.q, b.s_.q);
    case ValueType::Object: return false;  // same cell was caught above
    case ValueType::Custom: {
      const CustomData& x = *a.AsCustom();
      const CustomData& y = *b.AsCustom();
      // Equals is asked only when the codes match.
      return x.code() == y.code() && x.Equals(y);
    }
  }
  return false;
}

size_t Value::Hash() const {
  // The kind goes into the seed, so equal numbers of different kinds, such as Int 5 and Long 5,
  // start from different seeds.
  const size_t seed = static_cast<size_t>(type_) * 0x100000001b3ull;
  switch (type_) {
    case ValueType::Null: return seed;
    case ValueType::Bool: return Mix(seed, s_.b ? 1 : 0);
    case ValueType::Byte: return Mix(seed, s_.u8);
    // A negative number sign-extends to a large size_t; this does no harm, as only values of the
    // same kind need to agree.
    case ValueType::Short: return Mix(seed, static_cast<size_t>(s_.i16));
    case ValueType::Int: return Mix(seed, static_cast<size_t>(s_.i32));
    case ValueType::Long: return Mix(seed, static_cast<size_t>(s_.i64));
    case ValueType::Float: return Mix(seed, FloatHash(s_.f));
    case ValueType::Double: return Mix(seed, FloatHash(s_.d));
    case ValueType::String: return Mix(seed, std::hash<std::string>{}(Payload<std::string>(*this)));
    case ValueType::ByteArray: return HashElements(seed, Payload<ByteArray>(*this));
    case ValueType::BoolArray: {
      size_t h = seed;
      for (uint8_t flag : Payload<BoolArray>(*this)) h = Mix(h, flag);
      return h;
    }
    case ValueType::ShortArray: return HashElements(seed, Payload<ShortArray>(*this));
    case ValueType::IntArray: return HashElements(seed, Payload<IntArray>(*this));
    case ValueType::LongArray: return HashElements(seed, Payload<LongArray>(*this));
    case ValueType::FloatArray: return HashElements(seed, Payload<FloatArray>(*this));
    case ValueType::DoubleArray: return HashElements(seed, Payload<DoubleArray>(*this));
    case ValueType::StringArray: return HashElements(seed, Payload<StringArray>(*this));
    case ValueType::ValueArray: return HashElements(seed, Payload<ValueArray>(*this));
    case ValueType::Hashtable: return Mix(seed, Payload<Hashtable>(*this).Hash());
    // Vectors compare approximately, so no hash of their fields can agree
    // with ==; they hash by kind alone.
    case ValueType::Vector2:
    case ValueType::Vector3:
    // The cost is that all Vector3 keys collide in a hash container, which must then tell them
    // apart by == alone.
    case ValueType::Quaternion: return seed;
    // Hashes the address of the cell, not the object in it, so the hash stays the same after the
    // object is destroyed.
    case ValueType::Object: return Mix(seed, std::hash<const void*>{}(s_.ptr.get()));
    case ValueType::Custom: {
      const CustomData& c = *AsCustom();
      // This agrees with == only as long as custom data that is Equal also returns the same Hash.
      return Mix(Mix(seed, c.code()), c.Hash());
    }
  }
  return seed;
}

// --- text ---------------------------------------------------------------------

namespace {

constexpr int kMaxDepth = 32;        // deeper nesting prints as …
constexpr size_t kMaxElements = 64;  // longer arrays print their head

template <class F>
void AppendFloat(std::string& out, F v) {
  char buf[64];
  // Writes the shortest text that reads back to the same F. Keeping float as float matters: 0.1f
  // prints as 0.1, but widened to double it would print as 0.10000000149011612.
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), v);
  if (ec != std::errc()) {
    out += '?';
    return;
  }
  // Text with a point or a letter is kept, so 1.5, 1e+20, inf and nan stay as they are, while 2
  // becomes 2.0 and -0 becomes -0.0.
  const std::string_view text(buf, static_cast<size_t>(end - buf));
  out += text;
  // "2" would read as an integer: mark whole numbers as floating.
  if (text.find_first_not_of("-0123456789") == std::string_view::npos) out += ".0";
}

void AppendQuoted(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // char may be signed, and without the cast the bytes of UTF-8 text would be negative and
        // count as control characters. Byte 0x01 prints as \x01; bytes from 0x20 up, other than
        // the quote and backslash, pass through unchanged.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof(buf), "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Declared ahead because the two recurse into each other: arrays print their elements through
// AppendElement, which comes back here for a nested Value.
void AppendValue(std::string& out, const Value& v, int depth);

template <class T>
void AppendElement(std::string& out, const T& item, int depth) {
  if constexpr (std::is_same_v<T, std::string>) {
    AppendQuoted(out, item);
  } else if constexpr (std::is_floating_point_v<T>) {
    AppendFloat(out, item);
  } else if constexpr (std::is_same_v<T, Value>) {
    // Only a nested Value goes a level deeper; the other element types cannot nest.
    AppendValue(out, item, depth + 1);
  } else {
    out += std::to_string(item);
  }
}

// prefix[e0, e1, …], cut after kMaxElements.
template <class Range, class Each>
void AppendList(std::string& out, const char* prefix, const Range& items, Each each) {
  out += prefix;
  out += '[';
  size_t n = 0;
  for (const auto& item : items) {
    // Reached only when there is an element past the limit: 64 items print in full, while 70 print
    // 64 and then ", … +6".
    if (n == kMaxElements) {
      out += ", … +" + std::to_string(items.size() - n);
      break;
    }
    if (n++ > 0) out += ", ";
    each(item);
  }
  out += ']';
}

template <class Range>
void AppendArray(std::string& out, const char* prefix, const Range& items, int depth) {
  AppendList(out, prefix, items, [&](const auto& item) { AppendElement(out, item, depth); });
}

// Vectors and quaternions: (x, y, …).
void AppendFields(std::string& out, std::initializer_list<float> fields) {
  out += '(';
  bool first = true;
  for (float f : fields) {
    if (!first) out += ", ";
    first = false;
    AppendFloat(out, f);
  }
  out += ')';
}

void AppendBytes(std::string& out, const ByteArray& bytes) {
  out += "byte[";
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Same cut as AppendList, but with spaces between two-digit hex bytes, high digit first: 0x1f
    // prints as 1f.
    if (i == kMaxElements) {
      out += " … +" + std::to_string(bytes.size() - i);
      break;
    }
    if (i > 0) out += ' ';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0xf];
  }
  out += ']';
}

void AppendValue(std::string& out, const Value& v, int depth) {
  // The outermost value has depth 0, so 33 levels print and the next becomes the mark. This also
  // bounds the recursion.
  if (depth > kMaxDepth) {
    out += "…";
    return;
  }
  switch (v.type()) {
    case ValueType::Null: out += "null"; return;
    case ValueType::Bool: out += *v.TryGet<bool>() ? "true" : "false"; return;
    case ValueType::Byte: out += std::to_string(*v.TryGet<uint8_t>()) + "b"; return;
    case ValueType::Short: out += std::to_string(*v.TryGet<int16_t>()) + "s"; return;
    case ValueType::Int: out += std::to_string(*v.TryGet<int32_t>()); return;
    case ValueType::Long: out += std::to_string(*v.TryGet<int64_t>()) + "L"; return;
    case ValueType::Float:
      AppendFloat(out, *v.TryGet<float>());
      out += 'f';
      return;
    case ValueType::Double: AppendFloat(out, *v.TryGet<double>()); return;
    case ValueType::String: AppendQuoted(out, *v.AsString()); return;
    case ValueType::ByteArray: AppendBytes(out, *v.TryGet<ByteArray>()); return;
    case ValueType::BoolArray:
      // The flags need their own printer, since AppendElement would write them as numbers.
      AppendList(out, "bool", *v.TryGet<BoolArray>(), [&](uint8_t f) { out += f ? "true" : "false"; });
      return;
    case ValueType::ShortArray: AppendArray(out, "short", *v.TryGet<ShortArray>(), depth); return;
    case ValueType::IntArray: AppendArray(out, "int", *v.TryGet<IntArray>(), depth); return;
    case ValueType::LongArray: AppendArray(out, "long", *v.TryGet<LongArray>(), depth); return;
    case ValueType::FloatArray: AppendArray(out, "float", *v.TryGet<FloatArray>(), depth); return;
    case ValueType::DoubleArray: AppendArray(out, "double", *v.TryGet<DoubleArray>(), depth); return;
    case ValueType::StringArray: AppendArray(out, "string", *v.TryGet<StringArray>(), depth); return;
    case ValueType::ValueArray: AppendArray(out, "", *v.TryGet<ValueArray>(), depth); return;
    case ValueType::Hashtable: {
      out += '{';
      bool first = true;
      // Entries come in the table's own iteration order and, unlike array elements, are not cut at
      // kMaxElements. Keys and values both count as one level deeper.
      for (const auto& [key, value] : *v.TryGet<Hashtable>()) {
        if (!first) out += ", ";
        first = false;
        AppendValue(out, key, depth + 1);
        out += '=';
        AppendValue(out, value, depth + 1);
      }
      out += '}';
      return;
    }
    case ValueType::Vector2: {
      const Vector2& p = *v.TryGet<Vector2>();
      AppendFields(out, {p.x, p.y});
      return;
    }
    case ValueType::Vector3: {
      const Vector3& p = *v.TryGet<Vector3>();
      AppendFields(out, {p.x, p.y, p.z});
      return;
    }
    case ValueType::Quaternion: {
      const Quaternion& q = *v.TryGet<Quaternion>();
      AppendFields(out, {q.x, q.y, q.z, q.w});
      return;
    }
    case ValueType::Object: {
      const ObjectHandle h = v.AsObject();
      // The handle itself cannot be null here, as an empty one became Null on construction; a null
      // object means the cell was cleared.
      out += h->object != nullptr ? "object" : "object(destroyed)";
      return;
    }
    case ValueType::Custom: out += v.AsCustom()->ToString(); return;
  }
}

}  // namespace

std::string Value::ToString() const {
  std::string out;
  AppendValue(out, *this, 0);
  return out;
}

// The text is built whole before it is written, so a stream width such as std::setw applies to the
// entire value and not to its first piece.
std::ostream& operator<<(std::ostream& out, const Value& value) { return out << value.ToString(); }

}  // namespace engine
