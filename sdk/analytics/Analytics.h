#pragma once
// Stand-in for the event-analytics SDK: custom events with named values. It
// records what was reported so that tests can read it.
#include <map>
#include <string>
#include <vector>

#include "engine/value/Value.h"

namespace sdk {

struct AnalyticsEvent {
  std::string name;
  std::map<std::string, engine::Value> values;
};

class Analytics {
 public:
  static void CustomEvent(const std::string& name, const std::map<std::string, engine::Value>& values = {});
  // Sends the buffered events at once.
  static void FlushEvents();

  static const std::vector<AnalyticsEvent>& events();  // every event reported, oldest first
  static int flushes();
  static void Clear();
};

}  // namespace sdk
