#pragma once
// The platform achievements of the achievement stages: per achievement its
// identifier in the platform's service and the task ids of its three stages.
#include <string>
#include <utility>
#include <vector>

namespace vexel {

struct AchievementParams {
  std::string GPConsoleIdentificator;
  std::vector<int> TasksIds;
};

struct TaskMenuConfig {
  std::vector<AchievementParams> Achievements;

  // The identifier and percentage of a stage's task: 33, 66, 100 for its first
  // three stages (0 later); an empty identifier and 0 for an unknown id.
  std::pair<std::string, int> GetTaskProgressAndIdentificator(int taskId) const;
  // The profile's configuration (editor data: empty until one is set).
  static TaskMenuConfig& current();
};

}  // namespace vexel
