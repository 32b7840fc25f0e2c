#include "game/ui/shop/pages/PriceText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/base/Log.h"
#include "game/app/TryConvert.h"

namespace vexel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == ',' || c == '.'; }

// Largest product written in cents; beyond it the text is left as it is.
constexpr double kMaxPrice = 1e12;

}  // namespace

std::string GetMultipliedPriceValue(std::string_view priceText, float multiplier) {
  // The first run of digits and separators that holds a digit: a lone "." (as
  // in "Rs. 149") is no number.
  size_t begin = 0, end = 0;
  for (size_t at = 0; at < priceText.size();) {
    if (!IsDigit(priceText[at]) && !IsSeparator(priceText[at])) {
      ++at;
      continue;
    }
    size_t stop = at;
    bool digit = false;
    while (stop < priceText.size() && (IsDigit(priceText[stop]) || IsSeparator(priceText[stop])))
      digit |= IsDigit(priceText[stop++]);
    if (digit) {
      begin = at, end = stop;
      break;
    }
    at = stop;
  }
  if (begin == end) return std::string(priceText);
  const std::string_view number = priceText.substr(begin, end - begin);
  // The text's own decimal separator is kept; a text without one gets ','.
  char separator = ',';
  std::string readable(number);
  for (char& c : readable)
    if (IsSeparator(c)) separator = c, c = '.';
  const double product = static_cast<double>(data::TryConvert::ToFloat(readable, 0)) * multiplier;
  if (!std::isfinite(product) || std::fabs(product) >= kMaxPrice) {
    engine::Log::Warning("Shop: price text \"" + std::string(priceText) + "\" cannot be multiplied");
    return std::string(priceText);
  }
  // Rounded to cents first, so 1.1 × 10 reads 11 and not 11.00.
  const long long cents = std::llround(product * 100);
  char written[32];
  if (cents % 100 != 0)
    std::snprintf(written, sizeof written, "%s%lld%c%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100, separator,
                  std::llabs(cents) % 100);
  else
    std::snprintf(written, sizeof written, "%lld", cents / 100);
  std::string out;
  for (size_t at = 0; at < priceText.size();) {
    if (priceText.substr(at, number.size()) == number) {
      out += written;
      at += number.size();
    } else {
      out += priceText[at++];
    }
  }
  return out;
}

std::string X2Int(std::string_view priceText) { return GetMultipliedPriceValue(priceText, 2); }

std::string StripZeroCents(std::string_view priceText) {
  size_t cut = priceText.size();
  while (cut > 0 && priceText[cut - 1] == '0') --cut;
  if (cut == 0 || !IsSeparator(priceText[cut - 1])) return std::string(priceText);
  while (cut > 0 && IsSeparator(priceText[cut - 1])) --cut;
  return std::string(priceText.substr(0, cut));
}

}  // namespace vexel
