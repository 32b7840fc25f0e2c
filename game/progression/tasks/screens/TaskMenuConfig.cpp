/*
 * Finds a task id in the configured achievements, first match first, and turns its position there
 * into a percentage; the table is one process-wide instance that the screens' install overwrites
 * with the shipped record.
 */
#include "game/progression/tasks/screens/TaskMenuConfig.h"

#include <algorithm>

namespace vexel {

std::pair<std::string, int> TaskMenuConfig::GetTaskProgressAndIdentificator(int taskId) const {
  static constexpr int kProgress[] = {33, 66, 100};
  for (const AchievementParams& a : Achievements) {
    const auto at = std::find(a.TasksIds.begin(), a.TasksIds.end(), taskId);
    if (at == a.TasksIds.end()) continue;
    const auto stage = static_cast<size_t>(at - a.TasksIds.begin());
    return {a.GPConsoleIdentificator, stage < 3 ? kProgress[stage] : 0};
  }
  return {std::string(), 0};
}

TaskMenuConfig& TaskMenuConfig::current() {
  static TaskMenuConfig config;
  return config;
}

}  // namespace vexel
