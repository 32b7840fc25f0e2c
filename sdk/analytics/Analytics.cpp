/*
 * Keeps reported events and a flush count in one process-wide State, which the getters read back
 * and Clear replaces with a fresh one.
 */
#include "sdk/analytics/Analytics.h"

namespace sdk {
namespace {

struct State {
  std::vector<AnalyticsEvent> events;
  int flushes = 0;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void Analytics::CustomEvent(const std::string& name, const std::map<std::string, engine::Value>& values) {
  state().events.push_back({name, values});
}

// Only the count changes; the events stay in the list.
void Analytics::FlushEvents() { ++state().flushes; }
const std::vector<AnalyticsEvent>& Analytics::events() { return state().events; }
int Analytics::flushes() { return state().flushes; }

void Analytics::Clear() { state() = State{}; }

}  // namespace sdk
