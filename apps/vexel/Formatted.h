#pragma once
// A line made as printf makes it, for the stages that keep their lines as data.
#include <cstdarg>
#include <cstdio>
#include <string>

namespace vexel::app {

inline std::string FormattedList(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
inline std::string FormattedList(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int size = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string out(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  return out;
}

inline std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormattedList(format, args);
  va_end(args);
  return out;
}

}  // namespace vexel::app
