#pragma once
// The progress of long work (a match): on a terminal one line rewritten in
// place; otherwise (a file, a pipe, CI, or the info lines on) plain lines, at
// most one per kPlainEverySeconds of wall time, so that a log keeps its shape.
#include <string>

namespace vexel::app {

class ProgressLine {
 public:
  static constexpr double kPlainEverySeconds = 10;
  static void Show(const std::string& text);
  // Ends a line left in place, so that the next output starts on its own line.
  static void End();
};

}  // namespace vexel::app
