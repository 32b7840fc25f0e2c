/*
 * Reads one entry of a task's list as an integer, a float or a text, converting between the int
 * and string forms it may hold. An index past the end gives 0 or an empty text, so callers need no
 * bounds check.
 */
#include "game/progression/tasks/screens/TaskWidgets.h"

#include "game/app/TryConvert.h"

namespace vexel::taskui {

int IntAt(const std::vector<data::TaskParam>& list, size_t i) {
  if (i >= list.size()) return 0;
  if (const int* v = std::get_if<int>(&list[i])) return *v;
  // A text that does not parse as an integer counts as 0, just like a missing entry.
  if (const std::string* s = std::get_if<std::string>(&list[i])) return data::TryConvert::ReadInt32(*s).value_or(0);
  return 0;
}

float FloatAt(const std::vector<data::TaskParam>& list, size_t i) {
  if (i >= list.size()) return 0;
  if (const int* v = std::get_if<int>(&list[i])) return static_cast<float>(*v);
  if (const std::string* s = std::get_if<std::string>(&list[i])) return data::TryConvert::ToFloat(*s, 0.0f);
  return 0;
}

std::string TextAt(const std::vector<data::TaskParam>& list, size_t i) {
  if (i >= list.size()) return {};
  if (const int* v = std::get_if<int>(&list[i])) return std::to_string(*v);
  if (const std::string* s = std::get_if<std::string>(&list[i])) return *s;
  return {};
}

}  // namespace vexel::taskui
