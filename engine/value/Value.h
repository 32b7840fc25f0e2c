#pragma once
// The one dynamic value: messages by name, RPC arguments, room and player
// properties and script interop all carry it, so the kind a sender chose (a
// short stays a short) is the kind the receiver reads.
//
// Scalars and vectors live inline (sizeof(Value) is 24). Strings, arrays,
// tables and custom data are shared immutable payloads, so copying a Value is
// cheap whatever it holds; the Mutable* accessors first copy a payload that
// another Value still shares (copy-on-write). Main thread only, like the rest
// of the engine: a Value may be read from several threads, never changed.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/value/BoolArray.h"
#include "engine/value/CustomData.h"
#include "engine/value/ObjectHandle.h"
#include "engine/value/ValueType.h"

namespace engine {

class Value;
class Hashtable;  // Hashtable.h, included at the end of this header

using ByteArray = std::vector<uint8_t>;
using ShortArray = std::vector<int16_t>;
using IntArray = std::vector<int32_t>;
using LongArray = std::vector<int64_t>;
using FloatArray = std::vector<float>;
using DoubleArray = std::vector<double>;
using StringArray = std::vector<std::string>;
using ValueArray = std::vector<Value>;

namespace value_detail {

// The kind that holds T exactly, Null when T is not one a Value stores as is.
template <class T>
constexpr ValueType KindOf() {
  if constexpr (std::is_same_v<T, bool>) return ValueType::Bool;
  else if constexpr (std::is_same_v<T, uint8_t>) return ValueType::Byte;
  else if constexpr (std::is_same_v<T, int16_t>) return ValueType::Short;
  else if constexpr (std::is_same_v<T, int32_t>) return ValueType::Int;
  else if constexpr (std::is_same_v<T, int64_t>) return ValueType::Long;
  else if constexpr (std::is_same_v<T, float>) return ValueType::Float;
  else if constexpr (std::is_same_v<T, double>) return ValueType::Double;
  else if constexpr (std::is_same_v<T, std::string>) return ValueType::String;
  else if constexpr (std::is_same_v<T, ByteArray>) return ValueType::ByteArray;
  else if constexpr (std::is_same_v<T, BoolArray>) return ValueType::BoolArray;
  else if constexpr (std::is_same_v<T, ShortArray>) return ValueType::ShortArray;
  else if constexpr (std::is_same_v<T, IntArray>) return ValueType::IntArray;
  else if constexpr (std::is_same_v<T, LongArray>) return ValueType::LongArray;
  else if constexpr (std::is_same_v<T, FloatArray>) return ValueType::FloatArray;
  else if constexpr (std::is_same_v<T, DoubleArray>) return ValueType::DoubleArray;
  else if constexpr (std::is_same_v<T, StringArray>) return ValueType::StringArray;
  else if constexpr (std::is_same_v<T, ValueArray>) return ValueType::ValueArray;
  else if constexpr (std::is_same_v<T, Hashtable>) return ValueType::Hashtable;
  else if constexpr (std::is_same_v<T, Vector2>) return ValueType::Vector2;
  else if constexpr (std::is_same_v<T, Vector3>) return ValueType::Vector3;
  else if constexpr (std::is_same_v<T, Quaternion>) return ValueType::Quaternion;
  else return ValueType::Null;
}

// One test of a bit: every copy, move and drop of a value asks this.
constexpr uint32_t kInlineKinds =
    ((1u << (static_cast<unsigned>(ValueType::Double) + 1)) - 1) | 1u << static_cast<unsigned>(ValueType::Vector2) |
    1u << static_cast<unsigned>(ValueType::Vector3) | 1u << static_cast<unsigned>(ValueType::Quaternion);
static_assert(static_cast<unsigned>(ValueType::Custom) < 32);

constexpr bool IsInlineKind(ValueType t) { return (kInlineKinds >> static_cast<unsigned>(t)) & 1u; }

// Arithmetic types with a kind of their own; every other one is refused.
template <class T>
constexpr bool kAcceptedScalar = std::is_same_v<T, bool> || std::is_same_v<T, uint8_t> ||
                                 std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
                                 std::is_same_v<T, int64_t> || std::is_same_v<T, long long> ||
                                 std::is_same_v<T, float> || std::is_same_v<T, double>;

}  // namespace value_detail

// A C++ type that a Value holds as it is (Is / TryGet / GetOr / Mutable).
template <class T>
concept ValueKind = (value_detail::KindOf<T>() != ValueType::Null);

class Value {
 public:
  Value() noexcept {}
  Value(std::nullptr_t) noexcept {}
  Value(bool v) noexcept : type_(ValueType::Bool) { s_.b = v; }
  Value(uint8_t v) noexcept : type_(ValueType::Byte) { s_.u8 = v; }
  Value(int16_t v) noexcept : type_(ValueType::Short) { s_.i16 = v; }
  Value(int32_t v) noexcept : type_(ValueType::Int) { s_.i32 = v; }
  Value(int64_t v) noexcept : type_(ValueType::Long) { s_.i64 = v; }
  // long long is a Long too, wherever it is not int64_t itself.
  template <class T>
    requires(std::is_same_v<T, long long> && !std::is_same_v<long long, int64_t>)
  Value(T v) noexcept : Value(static_cast<int64_t>(v)) {}
  Value(float v) noexcept : type_(ValueType::Float) { s_.f = v; }
  Value(double v) noexcept : type_(ValueType::Double) { s_.d = v; }
  Value(std::string v);
  Value(std::string_view v);
  Value(const char* v);  // nullptr gives Null
  Value(ByteArray v);
  Value(BoolArray v);
  Value(ShortArray v);
  Value(IntArray v);
  Value(LongArray v);
  Value(FloatArray v);
  Value(DoubleArray v);
  Value(StringArray v);
  Value(ValueArray v);
  Value(Hashtable v);
  Value(const Vector2& v) noexcept : type_(ValueType::Vector2) { new (&s_.v2) Vector2(v); }
  Value(const Vector3& v) noexcept : type_(ValueType::Vector3) { new (&s_.v3) Vector3(v); }
  Value(const Quaternion& v) noexcept : type_(ValueType::Quaternion) { new (&s_.q) Quaternion(v); }
  // An empty handle (no cell at all) is Null; a cleared cell stays an Object.
  Value(ObjectHandle v) noexcept;
  // Null when `data` is null.
  explicit Value(std::shared_ptr<const CustomData> data) noexcept;

  // char, unsigned integers, int8_t, long double and pointers (which would
  // slide into bool) must be converted to a kind on purpose.
  template <class T>
    requires(std::is_arithmetic_v<T> && !value_detail::kAcceptedScalar<T>)
  Value(T) = delete;
  template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>)
  Value(T*) = delete;

  static Value Byte(uint8_t v) { return Value(v); }
  static Value Short(int16_t v) { return Value(v); }
  static Value Int(int32_t v) { return Value(v); }
  static Value Long(int64_t v) { return Value(v); }
  static Value Float(float v) { return Value(v); }
  static Value Double(double v) { return Value(v); }
  template <CustomType T>
  static Value Custom(T v) {
    return Value(std::shared_ptr<const CustomData>(std::make_shared<CustomValue<T>>(std::move(v))));
  }

  Value(const Value& other) noexcept { CopyFrom(other); }
  Value(Value&& other) noexcept { MoveFrom(other); }
  // The source may live inside this value's own payload (v = v[0]), so it is
  // taken out before this value lets go of its payload.
  Value& operator=(const Value& other) noexcept {
    if (this != &other) {
      Value copy(other);
      Reset();
      MoveFrom(copy);
    }
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      Value taken(std::move(other));
      Reset();
      MoveFrom(taken);
    }
    return *this;
  }
  ~Value() { Reset(); }

  ValueType type() const { return type_; }
  bool IsNull() const { return type_ == ValueType::Null; }
  template <ValueKind T>
  bool Is() const {
    return type_ == value_detail::KindOf<T>();
  }

  // Exact kind only: TryGet<int32_t>() of a Short is nullptr.
  template <ValueKind T>
  const T* TryGet() const {
    constexpr ValueType kind = value_detail::KindOf<T>();
    if (type_ != kind) return nullptr;
    if constexpr (value_detail::IsInlineKind(kind)) {
      return &Inline<T>();
    } else {
      return static_cast<const T*>(s_.ptr.get());
    }
  }
  template <ValueKind T>
  T GetOr(T fallback) const {
    const T* v = TryGet<T>();
    return v != nullptr ? *v : std::move(fallback);
  }
  // So that GetOr("text") reads a String.
  std::string GetOr(std::string_view fallback) const {
    const std::string* v = AsString();
    return v != nullptr ? *v : std::string(fallback);
  }

  // For handlers that accept several widths: Byte, Short, Int or Long.
  std::optional<int64_t> AsInteger() const;
  // Any integer kind or Float/Double (not Bool).
  std::optional<double> AsNumber() const;
  const std::string* AsString() const { return TryGet<std::string>(); }
  // The null handle when this is not an Object.
  ObjectHandle AsObject() const;
  const CustomData* AsCustom() const {
    return type_ == ValueType::Custom ? static_cast<const CustomData*>(s_.ptr.get()) : nullptr;
  }
  // The struct inside a Value::Custom(T); nullptr for other kinds, other
  // custom types and opaque values of T's code.
  template <CustomType T>
  const T* TryGetCustom() const {
    const auto* c = dynamic_cast<const CustomValue<T>*>(AsCustom());
    return c != nullptr ? &c->value : nullptr;
  }

  // Writable payload of a string, array or table kind (nullptr for any other
  // kind), unshared first. Valid until this Value is next copied or changed.
  template <ValueKind T>
    requires(!value_detail::IsInlineKind(value_detail::KindOf<T>()))
  T* Mutable() {
    if (type_ != value_detail::KindOf<T>()) return nullptr;
    if (s_.ptr.use_count() > 1) s_.ptr = std::make_shared<T>(*static_cast<const T*>(s_.ptr.get()));
    // Every such payload is created non-const by this class, so this is sound.
    return const_cast<T*>(static_cast<const T*>(s_.ptr.get()));
  }
  Hashtable* MutableTable();
  ValueArray* MutableArray();

  // Same kind and equal contents. Floats compare exactly, except that NaN
  // equals NaN (so a value equals its copy); vectors are equal by their own
  // (approximate) == or when their fields are identical; objects compare by
  // cell; custom values by code and Equals.
  friend bool operator==(const Value& a, const Value& b);
  // Consistent with ==: equal values hash equal.
  size_t Hash() const;
  // For logs: 5b 5s 5 5L 1.5f 1.5 "text" [..] short[..] {k=v, ..}.
  std::string ToString() const;

 private:
  union Storage {
    Storage() noexcept : i64(0) {}
    ~Storage() {}
    bool b;
    uint8_t u8;
    int16_t i16;
    int32_t i32;
    int64_t i64;
    float f;
    double d;
    Vector2 v2;
    Vector3 v3;
    Quaternion q;
    std::shared_ptr<const void> ptr;  // every other kind
  };

  Value(ValueType type, std::shared_ptr<const void> payload) noexcept;

  template <class T>
  const T& Inline() const {
    if constexpr (std::is_same_v<T, bool>) return s_.b;
    else if constexpr (std::is_same_v<T, uint8_t>) return s_.u8;
    else if constexpr (std::is_same_v<T, int16_t>) return s_.i16;
    else if constexpr (std::is_same_v<T, int32_t>) return s_.i32;
    else if constexpr (std::is_same_v<T, int64_t>) return s_.i64;
    else if constexpr (std::is_same_v<T, float>) return s_.f;
    else if constexpr (std::is_same_v<T, double>) return s_.d;
    else if constexpr (std::is_same_v<T, Vector2>) return s_.v2;
    else if constexpr (std::is_same_v<T, Vector3>) return s_.v3;
    else return s_.q;
  }

  // Inline here: every decoded, copied or dropped value passes through these.
  // Inline kinds are plain data (Value.cpp checks), copied as bytes.
  void CopyFrom(const Value& o) noexcept {
    type_ = o.type_;
    if (value_detail::IsInlineKind(o.type_)) {
      std::memcpy(static_cast<void*>(&s_), static_cast<const void*>(&o.s_), sizeof s_);
    } else {
      new (&s_.ptr) std::shared_ptr<const void>(o.s_.ptr);
    }
  }
  void MoveFrom(Value& o) noexcept {
    type_ = o.type_;
    if (value_detail::IsInlineKind(o.type_)) {
      std::memcpy(static_cast<void*>(&s_), static_cast<const void*>(&o.s_), sizeof s_);
      return;
    }
    new (&s_.ptr) std::shared_ptr<const void>(std::move(o.s_.ptr));
    o.s_.ptr.~shared_ptr();  // empty now: frees nothing
    o.type_ = ValueType::Null;
    o.s_.i64 = 0;
  }
  void Reset() noexcept {
    if (!value_detail::IsInlineKind(type_)) ReleasePayload();
    type_ = ValueType::Null;
    s_.i64 = 0;
  }
  void ReleasePayload() noexcept;

  Storage s_;
  ValueType type_ = ValueType::Null;
};

std::ostream& operator<<(std::ostream& out, const Value& value);

}  // namespace engine

template <>
struct std::hash<engine::Value> {
  size_t operator()(const engine::Value& v) const { return v.Hash(); }
};

#include "engine/value/Hashtable.h"
