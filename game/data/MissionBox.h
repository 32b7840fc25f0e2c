#pragma once
// The player-versus-environment missions of the profile answer: parsing,
// unlocking along the list, selection, descriptions, progress and the report of
// a finished mission (request 667). Parsers never throw: a missing or mistyped
// field keeps its default and is logged. Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <stack>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/EndGameStats.h"

namespace vexel::data {

enum class MissionType : int {
  reachTheExit = 1,
  holdNSeconds = 2,
  killNMonsters = 3,
  findNitems = 4,
  findNitemsInMSeconds = 5,
  killNMonstersInMSeconds = 6,
  reachTheExitInTime = 7,
  survival = 8,
};

struct BonusDesc {
  int type = 0;  // 1 a weapon, 0 an item
  int id = 0;
  friend auto operator<=>(const BonusDesc&, const BonusDesc&) = default;
};

struct MissionDesc {
  int id = 0;
  std::string title, desc, mapId;
  int score = 0;  // below 1: not completed
  int maxscore = 0;
  std::string ico;
  MissionType type = MissionType::reachTheExit;
  std::vector<int> config;
  int gold = 0, money = 0;
  std::optional<std::map<BonusDesc, int>> bonus;
  bool enabled = false;
  bool offline = false;
  std::optional<std::vector<int>> wave;
  bool rewardsReduced = false;  // a completed mission's rewards were cut once
  friend bool operator==(const MissionDesc&, const MissionDesc&) = default;
};

struct MissionResult {
  bool firstTime = false;
  int endGameMoney = 0, endGameGold = 0;
  std::map<BonusDesc, int> items;
};

using VoidCallback = std::function<void()>;

class MissionBox {
 public:
  static std::vector<MissionDesc> missions;
  static bool isValid;
  static std::stack<VoidCallback> _eventStack;

  // Replaces the list; false when some field was missing or mistyped (logged;
  // such a field keeps its default).
  static bool parse(const nlohmann::json& data);
  static void init(std::vector<MissionDesc> builtInMissions) { missions = std::move(builtInMissions); }
  static void invalidate() { isValid = false; }
  // Unlocks along the list; a completed mission's rewards are cut to a tenth of
  // the money and no gold, once.
  static void updateMissions();
  // Whether the mission at that place may be played: the first, one after a
  // scored mission, or one the player unlocked.
  static bool playableAt(size_t index);
  static void updateMission(int id, int value);
  static MissionDesc FindMissionById(int id);
  static bool isEnabled(int id) { return FindMissionById(id).enabled; }
  static int indexOf(const MissionDesc& mi);
  static int selectMissionId();
  // An all-zero record for an empty list.
  static MissionDesc selectMission(int index);
  static std::vector<MissionDesc> selectMissions(int) { return missions; }
  static MissionDesc RandomMission();
  static std::string GetMissionDesc(const MissionDesc& missionDesc);
  static std::optional<std::vector<int>> parseMissionParams(int type, std::string_view par1);
  static void End(int _missionId, const EndGameStats& stats, std::function<void(const nlohmann::json&)> cb);
  // Entry of a count's word in the counting tables.
  static int calcNameIndex(int n) { return n >= 10 && n <= 20 ? 0 : n % 10; }
  static std::string TimeText(int seconds);
};

class MissionHelper {
 public:
  // nullopt when a number is no integer or a code is empty (logged).
  static std::optional<std::map<BonusDesc, int>> parseBonus(std::string_view par1);
};

}  // namespace vexel::data
