#pragma once
// The platform achievements of the achievement stages: per achievement its
// identifier in the platform's service and the task ids of its three stages.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexel {

struct AchievementParams {
  std::string GPConsoleIdentificator;
  std::vector<int> TasksIds;
  template <class F>
  void Fields(F& f) {
    f("GPConsoleIdentificator", GPConsoleIdentificator);
    f("TasksIds", TasksIds);
  }
};

struct TaskMenuConfig {
  static constexpr std::string_view kRecordType = "TaskMenuConfig";
  static constexpr std::string_view kShipped = "config/TaskMenuConfig.json";
  std::vector<AchievementParams> Achievements;
  template <class F>
  void Fields(F& f) {
    f("Achievements", Achievements);
  }

  // The identifier and percentage of a stage's task: 33, 66, 100 for its first
  // three stages (0 later); an empty identifier and 0 for an unknown id.
  std::pair<std::string, int> GetTaskProgressAndIdentificator(int taskId) const;
  // The profile's configuration: the shipped record once the screens are installed.
  static TaskMenuConfig& current();
};

}  // namespace vexel
