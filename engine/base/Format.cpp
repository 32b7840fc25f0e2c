#include "engine/base/Format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Rounding: standard formats round the exact binary value half away from zero
// (2.675 is stored as 2.67499999..., so F2 gives "2.67"; 0.125 is exact, so "0.13").

// A decimal number as digits: value = 0.d1d2d3... * 10^scale.
struct Decimal {
  std::string digits;  // no leading or trailing zeros; empty for zero
  int scale = 0;
  bool negative = false;
  bool floating = false;  // a floating-point zero keeps its sign ("-0.00")
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void Trim(Decimal& d) {
  size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    d.digits.clear();
  } else {
    d.digits.erase(0, lead);
    d.scale -= static_cast<int>(lead);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
  }
  if (d.digits.empty()) d.scale = 0;
}

Decimal FromInteger(bool negative, std::uint64_t magnitude) {
  Decimal d;
  d.negative = negative && magnitude != 0;
  d.digits = std::to_string(magnitude);
  d.scale = static_cast<int>(d.digits.size());
  Trim(d);
  return d;
}

// Every digit of the binary value: a double with k fraction bits has exactly k
// fraction digits in decimal.
Decimal ExactDigits(double value) {
  Decimal d;
  d.floating = true;
  d.negative = std::signbit(value);
  double magnitude = std::fabs(value);
  if (magnitude == 0) return d;
  int exp2 = 0;
  double fraction = std::frexp(magnitude, &exp2);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int lowBit = exp2 - 53 + std::countr_zero(mantissa);
  char buf[1200];  // 309 integer digits or "0." and 1074 fraction digits at most
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, std::max(0, -lowBit));
  if (ec != std::errc()) return d;
  std::string_view text(buf, static_cast<size_t>(end - buf));
  size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  d.digits = std::string(whole);
  if (dot != std::string_view::npos) d.digits += text.substr(dot + 1);
  d.scale = static_cast<int>(whole.size());
  Trim(d);
  return d;
}

// The fewest digits that read back as the same float or double.
template <typename T>
Decimal ShortestDigits(T value) {
  Decimal d;
  d.floating = true;
  d.negative = std::signbit(value);
  T magnitude = std::fabs(value);
  if (magnitude == 0) return d;
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  if (ec != std::errc()) return d;
  std::string_view text(buf, static_cast<size_t>(end - buf));
  size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (IsDigit(c)) d.digits += c;
  int exponent = 0;
  std::string_view exp = text.substr(e + 1);
  if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  d.scale = exponent + 1;
  Trim(d);
  return d;
}

// "-" before the text when negative. Built by inserting one char: adding the
// text to a literal of length 0 or 1 makes GCC 12 at -O3 warn of a memcpy
// with an impossible bound (a false stringop-overflow).
std::string Signed(bool negative, std::string text) {
  if (negative) text.insert(text.begin(), '-');
  return text;
}

// Keeps `count` leading digits (may be zero or negative), rounding half away from zero.
void Round(Decimal& d, int count) {
  if (count < 0) {
    d.digits.clear();
  } else if (static_cast<size_t>(count) < d.digits.size()) {
    bool up = d.digits[static_cast<size_t>(count)] >= '5';
    d.digits.resize(static_cast<size_t>(count));
    if (up) {
      size_t i = d.digits.size();
      while (i > 0 && d.digits[i - 1] == '9') --i;
      if (i == 0) {
        d.digits.assign(1, '1');
        d.scale += 1;
      } else {
        d.digits[i - 1] += 1;
        d.digits.resize(i);
      }
    }
  }
  Trim(d);
  if (d.digits.empty() && !d.floating) d.negative = false;
}

void AppendExponent(std::string& out, int exponent, char letter, int minDigits, bool plusSign) {
  out += letter;
  if (exponent < 0) {
    out += '-';
  } else if (plusSign) {
    out += '+';
  }
  std::string text = std::to_string(exponent < 0 ? -static_cast<long long>(exponent) : exponent);
  if (static_cast<int>(text.size()) < minDigits) out.append(static_cast<size_t>(minDigits) - text.size(), '0');
  out += text;
}

// "1234.50" (F) or "1,234.50" (N) from digits already rounded to `decimals` places.
std::string Fixed(const Decimal& d, int decimals, bool groups) {
  std::string out;
  size_t next = 0;
  auto digit = [&] { return next < d.digits.size() ? d.digits[next++] : '0'; };
  if (d.scale > 0) {
    for (int left = d.scale; left > 0; --left) {
      out += digit();
      if (groups && left > 1 && (left - 1) % 3 == 0) out += ',';
    }
  } else {
    out += '0';
  }
  if (decimals > 0) {
    out += '.';
    int zeros = d.scale < 0 ? std::min(-d.scale, decimals) : 0;
    out.append(static_cast<size_t>(zeros), '0');
    for (int i = zeros; i < decimals; ++i) out += digit();
  }
  return out;
}

// "1.234560E+003" with `count` significant digits.
std::string Scientific(const Decimal& d, int count, char letter) {
  std::string out(1, d.digits.empty() ? '0' : d.digits[0]);
  if (count > 1) {
    out += '.';
    for (int i = 1; i < count; ++i)
      out += static_cast<size_t>(i) < d.digits.size() ? d.digits[static_cast<size_t>(i)] : '0';
  }
  AppendExponent(out, d.digits.empty() ? 0 : d.scale - 1, letter, 3, true);
  return out;
}

// G: plain digits, or "1.5E+15" once the point moves past maxDigits or below 0.0001.
std::string General(const Decimal& d, int maxDigits, char letter) {
  std::string out;
  int point = d.scale;
  bool scientific = point > maxDigits || point < -3;
  if (scientific) point = 1;
  size_t next = 0;
  if (point > 0) {
    for (int i = 0; i < point; ++i) out += next < d.digits.size() ? d.digits[next++] : '0';
  } else {
    out += '0';
  }
  if (next < d.digits.size()) {
    out += '.';
    if (point < 0) out.append(static_cast<size_t>(-point), '0');
    out.append(d.digits, next);
  }
  if (scientific) AppendExponent(out, d.scale - 1, letter, 2, true);
  return out;
}

struct StandardFormat {
  char letter;
  int precision;  // -1 when not given
};

// A letter and up to two digits is a standard format; anything else is custom.
std::optional<StandardFormat> ParseStandard(std::string_view format) {
  if (format.empty() || format.size() > 3) return std::nullopt;
  char letter = format[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return std::nullopt;
  int precision = format.size() > 1 ? 0 : -1;
  for (char c : format.substr(1)) {
    if (!IsDigit(c)) return std::nullopt;
    precision = precision * 10 + (c - '0');
  }
  return StandardFormat{letter, precision};
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The formats that work the same for integers and floating point: C E F G N P.
std::optional<std::string> FormatStandard(Decimal d, StandardFormat f) {
  auto places = [&](int fallback) { return f.precision < 0 ? fallback : f.precision; };
  switch (Upper(f.letter)) {
    case 'C': {
      int decimals = places(2);
      Round(d, d.scale + decimals);
      std::string text = "\xC2\xA4" + Fixed(d, decimals, true);  // the invariant currency sign
      return d.negative ? "(" + text + ")" : text;
    }
    case 'E': {
      int count = places(6) + 1;
      Round(d, count);
      return Signed(d.negative, Scientific(d, count, f.letter == 'e' ? 'e' : 'E'));
    }
    case 'F':
    case 'N': {
      int decimals = places(2);
      Round(d, d.scale + decimals);
      return Signed(d.negative, Fixed(d, decimals, Upper(f.letter) == 'N'));
    }
    case 'G': {
      Round(d, f.precision);
      return Signed(d.negative, General(d, f.precision, f.letter == 'g' ? 'e' : 'E'));
    }
    case 'P': {
      int decimals = places(2);
      d.scale += 2;
      Round(d, d.scale + decimals);
      return Signed(d.negative, Fixed(d, decimals, true) + " %");
    }
    default: return std::nullopt;
  }
}

// ---- custom formats ----------------------------------------------------------

constexpr std::string_view kPerMille = "\xE2\x80\xB0";

// Index just past the quoted literal or escape that starts at `i`.
size_t SkipLiteral(std::string_view s, size_t i) {
  if (s[i] == '\\') return std::min(i + 2, s.size());
  size_t close = s.find(s[i], i + 1);
  return close == std::string_view::npos ? s.size() : close + 1;
}

// Splits on ';' outside literals; at most three sections count.
std::vector<std::string_view> Sections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i < format.size();) {
    char c = format[i];
    if (c == '\'' || c == '"' || c == '\\') {
      i = SkipLiteral(format, i);
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  sections.push_back(format.substr(start));
  if (sections.size() > 3) sections.resize(3);
  return sections;
}

// Where an exponent "E0", "E+00", "e-0" ends, or npos when `i` starts none.
size_t ExponentEnd(std::string_view s, size_t i) {
  size_t j = i + 1;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  if (j >= s.size() || s[j] != '0') return std::string_view::npos;
  while (j < s.size() && s[j] == '0') ++j;
  return j;
}

struct Picture {
  int digitCount = 0;      // '0' and '#' placeholders
  int decimalPos = -1;     // placeholders before the point
  int firstZero = INT_MAX; // placeholder index of the first '0'
  int lastZero = 0;        // one past the last '0'
  int scaleAdjust = 0;     // powers of ten from % and per mille, minus 3 per scaling ','
  bool scientific = false;
  bool groups = false;
};

Picture ParsePicture(std::string_view s) {
  Picture p;
  int commaPos = -1;  // placeholder index of the last run of commas before the point
  int commaRun = 0;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '\'' || c == '"' || c == '\\') {
      i = SkipLiteral(s, i);
      continue;
    }
    if (s.substr(i, kPerMille.size()) == kPerMille) {
      p.scaleAdjust += 3;
      i += kPerMille.size();
      continue;
    }
    switch (c) {
      case '#': p.digitCount++; break;
      case '0':
        if (p.firstZero == INT_MAX) p.firstZero = p.digitCount;
        p.lastZero = ++p.digitCount;
        break;
      case '.':
        if (p.decimalPos < 0) p.decimalPos = p.digitCount;
        break;
      case ',':
        if (p.digitCount > 0 && p.decimalPos < 0) {
          if (commaPos == p.digitCount) {
            commaRun++;
            break;
          }
          if (commaPos >= 0) p.groups = true;  // a comma between placeholders
          commaPos = p.digitCount;
          commaRun = 1;
        }
        break;
      case '%': p.scaleAdjust += 2; break;
      case 'E':
      case 'e':
        if (size_t end = ExponentEnd(s, i); end != std::string_view::npos) {
          p.scientific = true;
          i = end;
          continue;
        }
        break;
      default: break;
    }
    ++i;
  }
  if (p.decimalPos < 0) p.decimalPos = p.digitCount;
  // Commas right before the point divide by 1000 each; elsewhere they group.
  if (commaPos >= 0) {
    if (commaPos == p.decimalPos) {
      p.scaleAdjust -= 3 * commaRun;
    } else {
      p.groups = true;
    }
  }
  return p;
}

// The section that formats `d` (rounded to it) and its picture: the negative
// one for a negative value and the zero one for zero, when they are given.
size_t PickSection(Decimal& d, const std::vector<std::string_view>& sections, Picture& p) {
  auto pick = [&](size_t which) {
    return which < sections.size() && !sections[which].empty() ? which : size_t{0};
  };
  size_t section = pick(d.digits.empty() ? 2 : d.negative ? 1 : 0);
  p = ParsePicture(sections[section]);
  if (!d.digits.empty()) {
    d.scale += p.scaleAdjust;
    Round(d, p.scientific ? p.digitCount : d.scale + p.digitCount - p.decimalPos);
    // A value that rounds to zero takes the zero section when there is one.
    if (d.digits.empty() && pick(2) != section) {
      section = pick(2);
      p = ParsePicture(sections[section]);
    }
  }
  return section;
}

// Writes a rounded value through one section's picture, a character at a time.
class PictureWriter {
 public:
  PictureWriter(const Decimal& d, const Picture& p, std::string_view s, std::string& out)
      : d_(d),
        p_(p),
        s_(s),
        out_(out),
        firstZero_(p.firstZero < p.decimalPos ? p.decimalPos - p.firstZero : 0),
        lastZero_(p.lastZero > p.decimalPos ? p.decimalPos - p.lastZero : 0),
        digPos_(p.scientific ? p.decimalPos : std::max(d.scale, p.decimalPos)),
        adjust_(p.scientific ? 0 : d.scale - p.decimalPos),
        groupedDigits_(std::max(firstZero_, digPos_ + std::min(adjust_, 0))) {}

  void Write() {
    for (size_t i = 0; i < s_.size();) i = WriteAt(i);
  }

 private:
  // Writes what starts at `i`; the index after it.
  size_t WriteAt(size_t i) {
    const char c = s_[i];
    if (adjust_ > 0 && (c == '#' || c == '0' || c == '.')) {
      // Integer digits beyond the placeholders all go before the first one.
      for (; adjust_ > 0; --adjust_, --digPos_) EmitDigit(HaveDigit() ? d_.digits[next_++] : '0');
    }
    if (s_.substr(i, kPerMille.size()) == kPerMille) {
      out_ += kPerMille;
      return i + kPerMille.size();
    }
    switch (c) {
      case '#':
      case '0':
        Placeholder();
        break;
      case '.':
        if (digPos_ == 0 && !pointWritten_ && (lastZero_ < 0 || (p_.decimalPos < p_.digitCount && HaveDigit()))) {
          out_ += '.';
          pointWritten_ = true;
        }
        break;
      case ',': break;
      case '\'':
      case '"': {
        size_t close = std::min(s_.find(c, i + 1), s_.size());  // an unclosed quote runs to the end
        out_.append(s_.substr(i + 1, close - i - 1));
        return close + 1;
      }
      case '\\':
        if (i + 1 < s_.size()) out_ += s_[i + 1];
        return i + 2;
      case 'E':
      case 'e':
        return Exponent(i);
      default:
        out_ += c;
        break;
    }
    return i + 1;
  }

  bool HaveDigit() const { return next_ < d_.digits.size(); }

  void EmitDigit(char digit) {
    out_ += digit;
    int rest = digPos_ - 1;
    if (p_.groups && rest >= 3 && rest % 3 == 0 && rest < groupedDigits_) out_ += ',';
  }

  void Placeholder() {
    char digit = 0;
    if (adjust_ < 0) {
      ++adjust_;
      if (digPos_ <= firstZero_) digit = '0';
    } else if (HaveDigit()) {
      digit = d_.digits[next_++];
    } else if (digPos_ > lastZero_) {
      digit = '0';
    }
    if (digit) EmitDigit(digit);
    --digPos_;
  }

  size_t Exponent(size_t i) {
    const char c = s_[i];
    size_t end = ExponentEnd(s_, i);
    if (end == std::string_view::npos) {
      out_ += c;
      return i + 1;
    }
    if (exponentWritten_) {
      out_.append(s_.substr(i, end - i));  // only the first exponent counts
    } else {
      bool plus = s_[i + 1] == '+';
      size_t zerosStart = i + 1 + (s_[i + 1] == '+' || s_[i + 1] == '-' ? 1 : 0);
      int minDigits = std::min(10, static_cast<int>(end - zerosStart));
      AppendExponent(out_, d_.digits.empty() ? 0 : d_.scale - p_.decimalPos, c, minDigits, plus);
      exponentWritten_ = true;
    }
    return end;
  }

  const Decimal& d_;
  const Picture& p_;
  std::string_view s_;
  std::string& out_;
  const int firstZero_;  // forced integer digits
  const int lastZero_;   // minus forced decimals
  int digPos_;           // integer places left
  int adjust_;           // >0: digits without a placeholder
  const int groupedDigits_;
  size_t next_ = 0;
  bool pointWritten_ = false;
  bool exponentWritten_ = false;
};

std::string FormatCustom(Decimal d, std::string_view format) {
  std::vector<std::string_view> sections = Sections(format);
  Picture p;
  const size_t section = PickSection(d, sections, p);
  std::string out;
  // A separate negative section carries its own sign; zero has none.
  if (d.negative && section == 0 && !d.digits.empty()) out += '-';
  PictureWriter(d, p, sections[section], out).Write();
  return out;
}

// ---- numbers -----------------------------------------------------------------

std::string FormatError(std::string_view format, std::string_view kind, std::string fallback) {
  Log::Error("Format: \"" + std::string(format) + "\" is not a format for " + std::string(kind));
  return fallback;
}

std::string FormatIntegerValue(bool negative, std::uint64_t magnitude, std::uint64_t bitPattern, int bits,
                               std::string_view format) {
  std::string plain = Signed(negative, std::to_string(magnitude));
  if (format.empty()) return plain;
  std::optional<StandardFormat> f = ParseStandard(format);
  if (!f) return FormatCustom(FromInteger(negative, magnitude), format);
  switch (Upper(f->letter)) {
    case 'D':
    case 'R': {
      std::string digits = std::to_string(magnitude);
      if (static_cast<int>(digits.size()) < f->precision)
        digits.insert(0, static_cast<size_t>(f->precision) - digits.size(), '0');
      return Signed(negative, digits);
    }
    case 'X': {
      std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
      const char* hex = f->letter == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
      std::string digits;
      for (std::uint64_t v = bitPattern & mask; v != 0 || digits.empty(); v >>= 4)
        digits.insert(digits.begin(), hex[v & 15]);
      if (static_cast<int>(digits.size()) < f->precision)
        digits.insert(0, static_cast<size_t>(f->precision) - digits.size(), '0');
      return digits;
    }
    case 'G':
      if (f->precision <= 0) return plain;
      break;
    default: break;
  }
  if (auto text = FormatStandard(FromInteger(negative, magnitude), *f)) return *text;
  return FormatError(format, "an integer", plain);
}

template <typename T>
std::string FormatFloating(T value, std::string_view format) {
  constexpr bool single = std::is_same_v<T, float>;
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  auto shortest = [&] {
    Decimal d = ShortestDigits(value);
    // Below this many integer digits the text stays plain, as "-60" rather than "-6E+01".
    int maxDigits = std::max(static_cast<int>(d.digits.size()), single ? 7 : 15);
    return Signed(d.negative, General(d, maxDigits, 'E'));
  };
  if (format.empty()) return shortest();
  std::optional<StandardFormat> f = ParseStandard(format);
  if (!f) {
    // Custom formats see the value cut to 7 (float) or 15 (double) significant digits first.
    Decimal d = ExactDigits(value);
    Round(d, single ? 7 : 15);
    return FormatCustom(d, format);
  }
  char letter = Upper(f->letter);
  if (letter == 'R' || (letter == 'G' && f->precision <= 0)) {
    std::string text = shortest();
    if (f->letter == 'g' || f->letter == 'r') std::replace(text.begin(), text.end(), 'E', 'e');
    return text;
  }
  if (auto text = FormatStandard(ExactDigits(value), *f)) return *text;
  return FormatError(format, single ? "a float" : "a double", shortest());
}

// Keeps everything but the error text out of the pattern walk.
std::string PatternError(std::string_view pattern, std::string_view why, size_t at) {
  Log::Error("Format: " + std::string(why) + " at position " + std::to_string(at) + " of \"" + std::string(pattern) +
             "\"");
  return std::string(pattern);
}

size_t CodePoints(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

constexpr size_t kMaxIndex = 1'000'000;
constexpr size_t kMaxWidth = 1'000'000;

}  // namespace

std::string FormatArg::ToString(std::string_view format) const {
  switch (kind_) {
    case Kind::Signed: {
      auto pattern = static_cast<std::uint64_t>(signed_);
      return FormatIntegerValue(signed_ < 0, signed_ < 0 ? 0 - pattern : pattern, pattern, bits_, format);
    }
    case Kind::Unsigned: return FormatIntegerValue(false, unsigned_, unsigned_, bits_, format);
    case Kind::Float: return FormatFloating(float_, format);
    case Kind::Double: return FormatFloating(double_, format);
    case Kind::Bool: return bool_ ? "True" : "False";
    case Kind::Text: return text_;
  }
  return text_;
}

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  return Format(pattern, std::span<const FormatArg>(args.begin(), args.size()));
}

std::string Format(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 8 * args.size());
  const size_t n = pattern.size();
  auto spaces = [&](size_t& i) {
    while (i < n && pattern[i] == ' ') ++i;
  };
  auto number = [&](size_t& i, size_t limit, size_t& value) {
    value = 0;
    if (i >= n || !IsDigit(pattern[i])) return false;
    for (; i < n && IsDigit(pattern[i]); ++i) {
      value = value * 10 + static_cast<size_t>(pattern[i] - '0');
      if (value >= limit) return false;
    }
    return true;
  };

  for (size_t i = 0; i < n;) {
    char c = pattern[i];
    if (c == '}') {
      if (i + 1 < n && pattern[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      return PatternError(pattern, "'}' without '{'", i);
    }
    if (c != '{') {
      size_t end = pattern.find_first_of("{}", i);
      if (end == std::string_view::npos) end = n;
      out.append(pattern, i, end - i);
      i = end;
      continue;
    }
    if (i + 1 < n && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }

    const size_t start = i++;
    size_t index = 0;
    if (!number(i, kMaxIndex, index)) return PatternError(pattern, "bad argument index", start);
    spaces(i);
    size_t width = 0;
    bool leftAlign = false;
    if (i < n && pattern[i] == ',') {
      ++i;
      spaces(i);
      if (i < n && pattern[i] == '-') {
        leftAlign = true;
        ++i;
      }
      if (!number(i, kMaxWidth, width)) return PatternError(pattern, "bad alignment", start);
      spaces(i);
    }
    std::string_view spec;
    if (i < n && pattern[i] == ':') {
      size_t specStart = ++i;
      while (i < n && pattern[i] != '}' && pattern[i] != '{') ++i;
      spec = pattern.substr(specStart, i - specStart);
    }
    if (i >= n || pattern[i] != '}') return PatternError(pattern, "unclosed format item", start);
    ++i;
    if (index >= args.size()) {
      return PatternError(pattern,
                          "argument " + std::to_string(index) + " of " + std::to_string(args.size()) + " is missing",
                          start);
    }

    std::string text = args[index].ToString(spec);
    size_t length = CodePoints(text);
    if (length < width && !leftAlign) out.append(width - length, ' ');
    out += text;
    if (length < width && leftAlign) out.append(width - length, ' ');
  }
  return out;
}

std::string ToInvariantString(float value) { return FormatFloating(value, {}); }
std::string ToInvariantString(double value) { return FormatFloating(value, {}); }

}  // namespace engine
