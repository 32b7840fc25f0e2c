#pragma once
// The registry of custom value types by their one-byte code: turns the code
// and bytes a reader met back into a Value. Filled at start-up on the main
// thread; Decode may then be called from any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <typeinfo>
#include <vector>

#include "engine/value/CustomData.h"
#include "engine/value/Value.h"

namespace engine {

class CustomTypes {
 public:
  // Registers T under T::kCustomCode. Registering T again is a no-op; another
  // type on a taken code logs an error, keeps the first and returns false.
  template <CustomType T>
  static bool Register() {
    return Add(T::kCustomCode, typeid(T), &DecodeAs<T>);
  }
  static bool IsRegistered(uint8_t code);

  // The registered type's value, or an OpaqueCustom with the exact bytes when
  // the code is unknown or the bytes do not decode (the latter is logged).
  static Value Decode(uint8_t code, std::span<const uint8_t> bytes);
  static std::vector<uint8_t> Encode(const CustomData& data);

 private:
  using Decoder = std::optional<Value> (*)(std::span<const uint8_t>);

  template <CustomType T>
  static std::optional<Value> DecodeAs(std::span<const uint8_t> bytes) {
    std::optional<T> v = T::Deserialize(bytes);
    if (!v) return std::nullopt;
    return Value::Custom(std::move(*v));
  }
  static bool Add(uint8_t code, const std::type_info& type, Decoder decoder);
};

}  // namespace engine
