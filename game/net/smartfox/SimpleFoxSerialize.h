#pragma once
// The SmartFox peer's own tagged encoding of dynamically typed values: a
// one-byte kind code, then the payload, big-endian. Kinds it has no code for
// travel as null (code 0). The decoder is bounded: every read is checked
// against the bytes left, counts and lengths against the rest of the array,
// nesting stops at kMaxDepth; a malformed payload answers nullopt with a
// logged error, never reads past the end and never throws.
#include <cstdint>
#include <optional>

#include "engine/value/Value.h"
#include "sdk/smartfox/ByteArray.h"

namespace vexel {

class SimpleFoxSerialize {
 public:
  enum Code : uint8_t {
    Null = 0, Table = 1, UByte = 2, Int = 3, Text = 4, Vector3 = 5, Array = 6, Float = 7, Long = 8,
    Quaternion = 9, Short = 10, Vector3s = 11, Vector2 = 12, Vector5b = 13, Bool = 14, Double = 15,
  };
  static constexpr int kMaxDepth = 32;
  static constexpr size_t kMaxCount = 65535;  // the 16-bit count and length fields

  // `tta` -1: code byte, then payload. Another code: the payload only, and
  // only when the value's kind has exactly that code (else nothing at all).
  // Null always writes the single byte 0. A table or array beyond kMaxCount
  // entries cannot be framed: it is written as null, with a logged error.
  static void Serialize(sdk::smartfox::ByteArray& buffer, const engine::Value& obj, int tta = -1);
  // `tti` -1 reads the code byte first; another code reads that kind's
  // payload directly. Codes 0 and above 15 give null.
  static std::optional<engine::Value> Deserialize(sdk::smartfox::ByteArray& buffer, int tti = -1);
  // The code of a kind; 0 for kinds without one.
  static uint8_t WhatType(const engine::Value& value);

 private:
  static bool Write(sdk::smartfox::ByteArray& buffer, const engine::Value& obj, int tta, int depth);
  static std::optional<engine::Value> Read(sdk::smartfox::ByteArray& buffer, int tti, int depth);
  static std::optional<engine::Value> ReadTable(sdk::smartfox::ByteArray& buffer, int depth);
  static std::optional<engine::Value> ReadArray(sdk::smartfox::ByteArray& buffer, int depth);
};

}  // namespace vexel
