#pragma once
// The game's one text formatter: composite patterns such as "{0,5:F2} of {1}" and
// numeric format strings ("D3", "N0", "#,##0.##"). Numbers always use "." as the
// decimal point and "," as the group separator, whatever the device's locale, so that
// texts sent to the back end and shown to players read the same everywhere. Every
// such format in the project goes through here. Bad patterns are logged and never throw.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

template <typename T>
concept FormatCharacter = std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
                          std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;

template <typename T>
concept FormatInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !FormatCharacter<T>;

template <typename T>
concept FormatNumeric = FormatInteger<T> || std::is_same_v<T, float> || std::is_same_v<T, double>;

// One argument of Format: a number that keeps its type (a float formats as a float,
// an int as 32 bits for "X"), a bool ("True"/"False") or text.
class FormatArg {
 public:
  template <FormatInteger T>
  FormatArg(T value) : bits_(static_cast<std::uint8_t>(sizeof(T) * 8)) {  // NOLINT: implicit on purpose
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      signed_ = value;
    } else {
      kind_ = Kind::Unsigned;
      unsigned_ = value;
    }
  }
  FormatArg(bool value) : kind_(Kind::Bool), bool_(value) {}
  FormatArg(char value) : kind_(Kind::Text), text_(1, value) {}
  FormatArg(float value) : kind_(Kind::Float), float_(value) {}
  FormatArg(double value) : kind_(Kind::Double), double_(value) {}
  FormatArg(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}
  FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}
  FormatArg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}

  // The value's text for a format string ("" is the default text). Text and bools
  // ignore the format; a format that does not fit the value is logged.
  std::string ToString(std::string_view format = {}) const;

 private:
  enum class Kind : std::uint8_t { Signed, Unsigned, Float, Double, Bool, Text };
  Kind kind_;
  std::uint8_t bits_ = 0;
  union {
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_;
    float float_;
    double double_;
    bool bool_;
  };
  std::string text_;
};

// Items are {index[,alignment][:format]}; "{{" and "}}" stand for braces. A bad
// pattern (unclosed brace, index out of range, bad alignment) is logged and returned
// unchanged. Alignment counts UTF-8 code points.
std::string Format(std::string_view pattern, std::span<const FormatArg> args);
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

template <typename... Args>
  requires(std::is_constructible_v<FormatArg, const Args&> && ...)
std::string Format(std::string_view pattern, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(false)};  // the extra one avoids an empty array
  return Format(pattern, std::span<const FormatArg>(list, sizeof...(Args)));
}

// number.ToString(format): standard formats C D E F G N P R X (with precision, as
// "F2") and custom ones built of 0 # . , % E0 'literal' \x and sections pos;neg;zero.
template <FormatNumeric T>
std::string FormatNumber(T value, std::string_view format) {
  return FormatArg(value).ToString(format);
}

// The shortest text that reads back as the same value ("0.1", "1E+15", "-0", "NaN").
std::string ToInvariantString(float value);
std::string ToInvariantString(double value);

}  // namespace engine
