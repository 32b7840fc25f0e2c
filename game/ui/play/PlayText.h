#pragma once
// Names and room titles that come from other players, made safe to show.
#include <cstddef>
#include <string>
#include <string_view>

namespace vexel {

class PlayText {
 public:
  // Markup codes removed, then cut to `limit` UTF-16 units.
  static std::string ShownName(std::string_view text, size_t limit);
};

}  // namespace vexel
