/*
 * Picks, at each call, between rewriting one terminal line and logging a rate-limited plain one,
 * with two file-level variables carrying the state until End clears both.
 */
#include "apps/vexel/ProgressLine.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/base/Log.h"

namespace vexel::app {
namespace {

using Clock = std::chrono::steady_clock;

bool inPlaceShown = false;
std::optional<Clock::time_point> lastPlain;

// Info lines on stderr would break into a line kept in place.
bool InPlace() { return isatty(STDOUT_FILENO) == 1 && engine::Log::EchoLevel() > engine::LogLevel::Info; }

}  // namespace

void ProgressLine::Show(const std::string& text) {
  if (InPlace()) {
    // The erase code removes the tail of a longer earlier text; without a newline, stdout needs
    // the flush.
    std::printf("\r%s\033[K", text.c_str());
    std::fflush(stdout);
    inPlaceShown = true;
    return;
  }
  const Clock::time_point now = Clock::now();
  // A text within 10 seconds of the last printed one is dropped, not queued.
  if (lastPlain && now - *lastPlain < std::chrono::duration<double>(kPlainEverySeconds)) return;
  lastPlain = now;
  engine::Log::Print("%s\n", text.c_str());
}

void ProgressLine::End() {
  if (inPlaceShown) std::printf("\n");
  inPlaceShown = false;
  lastPlain.reset();
}

}  // namespace vexel::app
