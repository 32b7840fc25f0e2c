#pragma once
// Custom value types of the room protocol: which values travel under which
// one-byte code, and the functions that write and read their payloads. The
// peer uses the process-wide registry; the room server an empty one of its
// own, so that it relays every custom value as opaque bytes.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/value/CustomData.h"
#include "engine/value/Value.h"
#include "sdk/realtime/wire/StreamBuffer.h"

namespace sdk::realtime {

// Appends the payload of `v` and answers its length.
using CustomWriter = std::function<int16_t(StreamBuffer& out, const engine::Value& v)>;
// Reads a payload of exactly `length` bytes (the buffer holds no more).
using CustomReader = std::function<engine::Value(StreamBuffer& in, int16_t length)>;

// What a registration is for: a Value kind that the wire has no tag of its
// own for (2-vector, 3-vector, quaternion, object handle), or a C++ type held
// as a custom value.
struct CustomTypeKey {
  engine::ValueType kind = engine::ValueType::Null;
  std::type_index custom = typeid(void);

  static CustomTypeKey Kind(engine::ValueType k) { return {k, typeid(void)}; }
  template <engine::CustomType T>
  static CustomTypeKey Of() {
    return {engine::ValueType::Custom, typeid(engine::CustomValue<T>)};
  }
  // The key of a value, when it is of a registrable kind.
  static std::optional<CustomTypeKey> ForValue(const engine::Value& v);
  friend bool operator==(const CustomTypeKey&, const CustomTypeKey&) = default;
};

class TypeRegistry {
 public:
  struct Entry {
    CustomTypeKey key;
    uint8_t code = 0;
    CustomWriter writer;
    CustomReader reader;
  };

  // The same (key, code) pair again replaces the functions and answers true;
  // a key or a code taken by another registration answers false and changes nothing.
  bool Register(CustomTypeKey key, uint8_t code, CustomWriter writer, CustomReader reader);
  const Entry* ForCode(uint8_t code) const;
  const Entry* ForValue(const engine::Value& v) const;

  // The registry RegisterType fills (main thread only, like the peer).
  static TypeRegistry& Global();

 private:
  std::vector<Entry> entries_;
  std::array<int16_t, 256> byCode_ = MakeEmpty();
  static std::array<int16_t, 256> MakeEmpty() {
    std::array<int16_t, 256> a;
    a.fill(-1);
    return a;
  }
};

}  // namespace sdk::realtime
