#include "game/app/StringExtensions.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace vexel {

std::string StringExtensions::LimitLength(std::string_view source, int maxLength) {
  if (maxLength <= 0) return {};
  const auto* s = reinterpret_cast<const uint8_t*>(source.data());
  // U8_NEXT indexes with 32 bits; nothing near that size is ever limited.
  const int32_t length = static_cast<int32_t>(std::min<size_t>(source.size(), INT32_MAX));
  int32_t i = 0;
  long units = 0;
  while (i < length) {
    int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    // A malformed byte counts as one unit, as the replacement character would.
    long width = (c > 0xFFFF) ? 2 : 1;
    if (units + width > maxLength) return std::string(source.substr(0, static_cast<size_t>(start)));
    units += width;
  }
  return std::string(source.substr(0, static_cast<size_t>(length)));
}

std::vector<std::string_view> StringExtensions::Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t end = text.find(sep, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace vexel
