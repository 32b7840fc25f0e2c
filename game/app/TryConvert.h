#pragma once
// Tolerant number reading for back-end answers and dynamic values: an unreadable
// value gives the caller's default (or 0), nothing is logged, nothing throws.
// Floating texts always use "." as the decimal point, whatever the device's locale.
//
// A text parameter is optional: std::nullopt stands for an absent text, which some
// operations treat differently from an unreadable one.
//
// Text forms:
// - integer: optional white space around, an optional sign, decimal digits;
// - floating: optional white space around, an optional sign, digits with "," group
//   separators anywhere in the integer part after its first digit, an optional "."
//   with fraction digits, an optional exponent (e or E, optional sign, digits).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/value/Value.h"

namespace vexel::data {

class TryConvert {
 public:
  using Text = std::optional<std::string_view>;

  // An integer text; a text with a "." anywhere is read as a single-precision
  // floating text and truncated toward zero, saturating at the int range.
  // Unreadable or absent: `def`.
  static int ToInt32(Text val, int def);
  static int ToInt32(char value, int def);
  // JSON: integers as they are (0 beyond 32 bits), floating numbers truncated, a
  // string through its text; 0 for anything else (booleans, arrays, objects never
  // hold a number) and when unreadable.
  static int ToInt32(const nlohmann::json& val);
  // Value: Float truncated, Int as is, Bool 1/0, String read as text, the other
  // number kinds rounded half to even (0 out of range). 0 for anything else.
  static int ToInt32(const engine::Value& val);

  // Hex digits with an optional 0x, no sign, at most FFFFFFFF; the bit pattern as
  // a signed value. Unreadable: `def`; absent: 0.
  static int ToInt32FromHex(Text hex, int def);
  static int HexToInt32(Text value, int def) { return ToInt32FromHex(value, def); }

  // An integer text. Unreadable: `def`; absent: 0.
  static std::int64_t ToLong(Text val, int def);

  // A floating text. Unreadable: `def`; absent: 0.
  static float ToFloat(Text val, float def);
  // JSON: numbers as they are, a string through its text; 0 for anything else
  // and when unreadable.
  static float ToFloat(const nlohmann::json& val);
  // Value: Float as is, Int as a float, String read as text; 0 for anything else
  // (the other number kinds included).
  static float ToFloat(const engine::Value& val);
  // A floating text; 0 when unreadable or absent.
  static double ToDouble(Text val);

  // Two decimals, "." and no group separators: 1234.5 gives "1234.50".
  static std::string ToString(double v);
  // The low 16 bits as a signed number (65535 gives -1).
  static std::int16_t ToInt16(std::int64_t roomMapNumber) { return static_cast<std::int16_t>(roomMapNumber); }

  // The strict readers underneath, for parsers that must refuse a bad value.
  static std::optional<std::int64_t> ReadInt64(std::string_view text);
  static std::optional<int> ReadInt32(std::string_view text);
  static std::optional<double> ReadDouble(std::string_view text);
  static std::optional<float> ReadFloat(std::string_view text);
};

}  // namespace vexel::data
