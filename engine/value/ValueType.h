#pragma once
// The kinds a Value can hold; the order follows the wire's type table loosely
// and is never used as a wire code.
#include <cstdint>

namespace engine {

enum class ValueType : uint8_t {
  Null,
  Bool,
  Byte,
  Short,
  Int,
  Long,
  Float,
  Double,
  String,
  ByteArray,
  BoolArray,
  ShortArray,
  IntArray,
  LongArray,
  FloatArray,
  DoubleArray,
  StringArray,
  ValueArray,
  Hashtable,
  Vector2,
  Vector3,
  Quaternion,
  Object,
  Custom,
};

// "Null", "Short", "Hashtable", …: the enumerator's own name.
const char* TypeName(ValueType type);

}  // namespace engine
