#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vexel {

class StringExtensions {
 public:
  // The first `maxLength` UTF-16 units of the UTF-8 text, or the text itself when
  // shorter. A character that would be split (one beyond the BMP at the limit) is
  // left out whole; a negative length gives "".
  static std::string LimitLength(std::string_view source, int maxLength);

  // The parts between every `sep`, empty ones kept ("a;;b;" gives a, "", b, "");
  // the views point into `text`.
  static std::vector<std::string_view> Split(std::string_view text, char sep);
};

}  // namespace vexel
