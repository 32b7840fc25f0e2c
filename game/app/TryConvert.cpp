/*
 * Reads numbers from text, JSON and dynamic values without throwing on bad input. The Read
 * functions return an empty optional for text they refuse, and the To functions turn that into a
 * default or 0. Floating text is first checked and copied into a plain form by CleanFloating, then
 * converted by from_chars, so the device locale plays no part. JSON strings and string values take
 * the same text route as ordinary text, while real numbers are converted directly under range
 * checks.
 */
#include "game/app/TryConvert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"

namespace vexel::data {
namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed. The
// test is on fixed codes, so it does not change with the locale.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

// Casting a double outside the int range is undefined behaviour, so the limits are tested before
// the cast: 9999999999.5 gives the largest int, -3.7 gives -3 and NaN gives 0.
int SaturatedInt(double d) {
  if (std::isnan(d)) return 0;
  d = std::trunc(d);
  if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(d);
}

// Checks the floating text form and copies it without white space, "+" and group
// separators, ready for from_chars. `magnitude` is the decimal exponent of the
// first significant digit (to tell an underflow from an overflow).
bool CleanFloating(std::string_view text, std::string& clean, long long& magnitude) {
  std::string_view s = Trim(text);
  size_t i = 0;
  clean.clear();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') clean += '-';
    ++i;
  }
  long long intSignificant = 0;  // integer digits from the first non-zero one
  long long fracZeros = 0;       // fraction zeros before the first non-zero digit
  bool fracNonZero = false;
  bool digits = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      // Leading zeros do not count: "0012" has two significant integer digits.
      if (intSignificant > 0 || s[i] != '0') ++intSignificant;
      clean += s[i];
      digits = true;
    } else if (s[i] == ',' && digits) {
      // The comma is dropped from the copy, so "1,,000.25" becomes "1000.25". One before the first
      // digit ends the loop instead and the text is refused.
      continue;  // group separator
    } else {
      break;
    }
  }
  if (i < s.size() && s[i] == '.') {
    clean += '.';
    ++i;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      if (!fracNonZero && s[i] == '0') ++fracZeros;
      if (s[i] != '0') fracNonZero = true;
      clean += s[i];
      digits = true;
    }
  }
  if (!digits) return false;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    clean += 'e';
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      negative = s[i] == '-';
      if (negative) clean += '-';
      ++i;
    }
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
    if (i >= s.size() || !IsDigit(s[i])) return false;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      clean += s[i];
      // Growth stops once the exponent reaches 1000000000, so it never passes 9999999999 and a
      // long run of digits cannot overflow it.
      if (exponent < 1000000000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  // Whatever is left over makes the whole text unreadable, as the second comma part in "1.2,5" or
  // the second number in "1 2".
  if (i != s.size()) return false;
  // "1234" gives 3, "0.005" gives -(2 + 1) = -3, and "1e-60" gives 0 - 60 = -60.
  magnitude = intSignificant > 0 ? intSignificant - 1 + exponent : -(fracZeros + 1) + exponent;
  return true;
}

template <class F>
std::optional<F> ReadFloating(std::string_view text) {
  std::string clean;
  long long magnitude = 0;
  if (!CleanFloating(text, clean, magnitude)) return std::nullopt;
  F value{};
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  // from_chars reports the same error for a number too large and one too small, and leaves the
  // value unset; only the sign of the magnitude tells them apart.
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold: it reads as a zero of its sign, since a value that close
    // to zero is one. Too large stays unreadable.
    if (magnitude < 0) return clean.front() == '-' ? -F(0) : F(0);
    return std::nullopt;
  }
  if (ec != std::errc() || end != clean.data() + clean.size()) return std::nullopt;
  return value;
}

// The text a JSON value is read from. Only a string's text can hold a number:
// booleans, arrays and objects never read as one, so they are not written out
// (which would recurse once per level of a value from outside).
std::string_view JsonText(const nlohmann::json& j) {
  static const std::string kNone;
  // The view points into the JSON value's own string, so it must not outlive that value.
  return j.is_string() ? std::string_view(j.get_ref<const std::string&>()) : std::string_view(kNone);
}

}  // namespace

std::optional<std::int64_t> TryConvert::ReadInt64(std::string_view text) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  // 2^63, one more than the largest int64 and exactly the size of the smallest one.
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kLimit) return std::nullopt;
  }
  // The smallest int64 is returned by name, since its positive counterpart does not fit the type
  // and could not be negated.
  if (negative) return value == kLimit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
  if (value == kLimit) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::optional<int> TryConvert::ReadInt32(std::string_view text) {
  std::optional<std::int64_t> v = ReadInt64(text);
  // Reading in 64 bits first lets 2147483648 be refused here rather than wrap to a negative int.
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<double> TryConvert::ReadDouble(std::string_view text) { return ReadFloating<double>(text); }
std::optional<float> TryConvert::ReadFloat(std::string_view text) { return ReadFloating<float>(text); }

int TryConvert::ToInt32(Text val, int def) {
  if (!val) return def;
  // The point alone selects the floating form: "1.5e3" gives 1500, whereas "1e3" goes to the
  // integer reader and yields the default.
  if (val->find('.') != std::string_view::npos) {
    std::optional<float> f = ReadFloat(*val);
    return f ? SaturatedInt(*f) : def;
  }
  return ReadInt32(*val).value_or(def);
}

int TryConvert::ToInt32(char value, int def) { return ToInt32(std::string_view(&value, 1), def); }

int TryConvert::ToInt32(const nlohmann::json& val) {
  if (val.is_null()) return 0;
  if (val.is_number_integer()) {
    // A value beyond 32 bits goes through its text, which then does not read.
    if (val.is_number_unsigned()) {
      std::uint64_t u = val.get<std::uint64_t>();
      return u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u) : 0;
    }
    std::int64_t v = val.get<std::int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? static_cast<int>(v) : 0;
  }
  if (val.is_number_float()) return SaturatedInt(val.get<double>());
  return ToInt32(JsonText(val), 0);
}

int TryConvert::ToInt32(const engine::Value& val) {
  using engine::ValueType;
  switch (val.type()) {
    case ValueType::Null: return 0;
    case ValueType::Float: return SaturatedInt(*val.TryGet<float>());
    case ValueType::Int: return *val.TryGet<int32_t>();
    case ValueType::Bool: return *val.TryGet<bool>() ? 1 : 0;
    case ValueType::String: return ToInt32(*val.AsString(), 0);
    case ValueType::Byte:
    case ValueType::Short:
    case ValueType::Long:
    case ValueType::Double: {
      // Nearest integer, ties to even; 0 when out of range.
      double d = *val.AsNumber();
      // Written as a negated range test so that NaN is refused as well. The half at each end
      // leaves the rounding to decide: -2147483648.5 rounds to the smallest int and is kept, but
      // 2147483647.5 rounds to 2147483648 and gives 0 below.
      if (!(d >= -2147483648.5 && d <= 2147483647.5)) return 0;
      // Uses the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives 4.
      double r = std::nearbyint(d);
      if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) return 0;
      return static_cast<int>(r);
    }
    default: return 0;
  }
}

int TryConvert::ToInt32FromHex(Text hex, int def) {
  if (!hex) return 0;
  std::string_view s = *hex;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
  if (s.empty()) return def;
  std::uint64_t value = 0;
  for (char c : s) {
    int digit = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (digit < 0) return def;
    value = value * 16 + static_cast<std::uint64_t>(digit);
    // Checked after each digit, so the value stays below 2^36 and cannot overflow. The limit is on
    // the value, not the length, which lets "00000000ff" read as 255.
    if (value > 0xFFFFFFFFull) return def;
  }
  return static_cast<int>(static_cast<std::uint32_t>(value));
}

std::int64_t TryConvert::ToLong(Text val, int def) {
  if (!val) return 0;
  return ReadInt64(*val).value_or(def);
}

float TryConvert::ToFloat(Text val, float def) {
  if (!val) return 0.0f;
  return ReadFloat(*val).value_or(def);
}

float TryConvert::ToFloat(const nlohmann::json& val) {
  if (val.is_null()) return 0.0f;
  // Must come before the integer test, which is also true for unsigned numbers and would fetch the
  // large ones as negative.
  if (val.is_number_unsigned()) return static_cast<float>(val.get<std::uint64_t>());
  if (val.is_number_integer()) return static_cast<float>(val.get<std::int64_t>());
  if (val.is_number_float()) return static_cast<float>(val.get<double>());
  return ReadFloat(JsonText(val)).value_or(0.0f);
}

float TryConvert::ToFloat(const engine::Value& val) {
  // Only these three kinds are asked for, so a Bool or Double ends at 0 here although ToInt32
  // gives a number for it.
  if (const float* f = val.TryGet<float>()) return *f;
  if (const int32_t* i = val.TryGet<int32_t>()) return static_cast<float>(*i);
  if (const std::string* s = val.AsString()) return ToFloat(*s, 0.0f);
  return 0.0f;
}

double TryConvert::ToDouble(Text val) {
  if (!val) return 0.0;
  return ReadDouble(*val).value_or(0.0);
}

std::string TryConvert::ToString(double v) { return engine::FormatNumber(v, "F2"); }

}  // namespace vexel::data
