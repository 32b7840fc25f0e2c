#pragma once
// The player's tasks from the profile (story steps, daily tasks, contracts,
// achievements and clan tasks): parsing, ordering, stories, the tasks the menus
// show, the daily task of the day (by the server's date), progress, and a
// one-time report of achievements to the game services. Parsers never throw: a
// missing or mistyped field keeps its default and is logged. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/FastInventar.h"
#include "game/data/MissionBox.h"

namespace vexel::data {

enum class TaskType : int {
  gainBonus = 1,
  holdNSeconds = 2,
  killNMonsters = 3,
  killNPlayers = 4,
  endBattle = 5,
  killNMonstersInMSeconds = 6,
  buyWeapon = 7,
  buyItem = 8,
  daily3 = 10,
  contracts = 11,
  achievements = 12,
};

struct FastInventarLess {
  bool operator()(const FastInventar& a, const FastInventar& b) const {
    return std::pair(static_cast<int>(a.Type), a.Num) < std::pair(static_cast<int>(b.Type), b.Num);
  }
};
using TaskBonus = std::map<FastInventar, int, FastInventarLess>;

// One entry of a task's parameter or progress list: an int, a text, or absent.
using TaskParam = std::variant<std::monostate, int, std::string>;

class SubTaskDesc {
 public:
  enum SubTaskType {
    kill = 0, killBy, killHead, killHeadBy, killGren, killByMode, playBy, winBy, getHelp, killCombo,
    DefuseBomb, winRoundsInBombMode, killById, killHeadById, loseFight, winFight
  };
  int type = 0;
  int kind = 0;
  int target = 0;
  SubTaskDesc() = default;
  SubTaskDesc(int p, int p0, int p1) : type(p), kind(p0), target(p1) {}
  // "a25": 25 kills; "b4:10": 10 kills with weapon 4. nullopt for a bad text (logged).
  static std::optional<SubTaskDesc> Parse(std::string_view p);
};

class TaskDesc {
 public:
  static constexpr int DAILY = 99, UNKNOWN_1 = 1, UNKNOWN_2 = 2, CONTRACTS = 3, ACHIEVEMENTS = 4, CLAN_TASK = 101;

  int id = 0;
  int order = 0;
  std::optional<std::string> title;
  int score = 0;
  int grp_id = 0;
  TaskType type = TaskType::gainBonus;
  std::vector<TaskParam> config{0, 0};
  std::vector<TaskParam> progress{0, 0, 0, 0};
  int gold = 0, money = 0;
  std::optional<TaskBonus> bonus;
  std::string ico;
  bool enabled = false;
  std::int64_t dt = 0;  // unix seconds
  bool daily = false;
  std::int64_t startDate = 0, endDate = 0;
  std::int64_t expire = 0;
  int myprogress = 0;

  bool isFinished() const;
  bool isCompleted() const;
  const std::vector<FastInventarCnt>& bonusFic();

 private:
  std::optional<std::vector<FastInventarCnt>> _bonusFic;
};

struct TaskStoryDesc {
  int grp_id = 0;
  std::vector<std::shared_ptr<TaskDesc>> story;
};

struct TaskResult {
  bool firstTime = false;
  int endGameMoney = 0, endGameGold = 0;
  std::map<BonusDesc, int> items;
};

class TaskBox {
 public:
  static constexpr std::string_view ACHIEVEMENTS_GATHERED_KEY = "GP_achievements_gathered";
  static constexpr std::string_view CONTRACT_MARKER_KEY = "ContractMarker";

  // The services of the menu shell, the progression screens and the platform;
  // each installed by its owner. A missing one logs once and does nothing.
  struct Hooks {
    std::function<void(std::string_view mark)> toggleMark;                        // HotMarker.ToggleMark
    std::function<bool(const TaskDesc& contract)> checkShowContract;              // TaskBase.CheckShowContract
    std::function<bool()> gameServicesSignedIn;                                   // the platform's sign-in
    std::function<std::optional<std::pair<std::string, int>>(int taskId)> achievementOf;  // TaskMenuConfig
    std::function<void(const std::string& achievement, int progress)> progressAchievement;  // the platform
    std::function<void()> validateTasks;                                          // TaskBase.Validate
  };
  static Hooks& hooks();

  static std::vector<std::shared_ptr<TaskDesc>> tasks;
  static bool isValid;
  static VoidCallback _eventStack;

  // False when some field was missing or mistyped (logged; it keeps its default).
  static bool parse(const nlohmann::json& data);
  // Adds the tasks of `json` to the list; tasks already known keep their objects.
  static bool append(const nlohmann::json& json);
  // The app root's active list becomes selectTasks(), and the battle tasks are
  // rebuilt for it: called wherever the profile's tasks change.
  static void ActivateTasks();
  static std::vector<std::shared_ptr<TaskDesc>> selectTasks();
  // The first unclaimed task of the story groups: the active list's first entry, else null.
  static std::shared_ptr<TaskDesc> firstStoryTask();
  static std::vector<TaskStoryDesc> selectGroups();
  static TaskStoryDesc FindStory(int id);
  static void removeStory(int grp_id);
  static std::shared_ptr<TaskDesc> GetTaskById(int id);
  // The first task when none matches; null for an empty list.
  static std::shared_ptr<TaskDesc> FindTaskById(int id);
  static void updateTask(int id, int value);
  static void invalidate() { isValid = false; }
  static bool isMenuTask(TaskType type) { return type == TaskType::buyWeapon || type == TaskType::buyItem; }
  static std::vector<TaskParam> parseTaskParams(std::string_view par1);
  static std::string EncodeProgress(const std::vector<TaskParam>& p);

  // The server's local time, unix seconds (the device's clock without a client).
  static std::int64_t ServerLocalNow();

 private:
  static void FixStory(int grp_id);
  static bool ParseList(const nlohmann::json& data, std::vector<std::shared_ptr<TaskDesc>>& made);
  // Sorts `made` into the list and tells those waiting for it.
  static void TakeList(std::vector<std::shared_ptr<TaskDesc>> made);
  static void GatherReacivedAchievements(const std::vector<std::shared_ptr<TaskDesc>>& list);
};

class TaskHelper {
 public:
  static std::optional<TaskBonus> parseBonus(std::string_view par1);
};

}  // namespace vexel::data
