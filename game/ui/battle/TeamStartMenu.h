#pragma once
// The choice of side before the local player has a character ("start_teams"):
// both sides' players, a join button per side, the smaller side chosen by
// itself after a while, then the entry into the battle once the network is
// ready, or the end of the battle with a network error.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "game/ui/frame/Plex2MenuBase.h"

namespace vexel {

class TabRow;
class GameTypeControllerBase;
class TeamShortList;

class TeamStartMenu : public Plex2MenuBase {
 public:
  static constexpr const char* kName = "start_teams";
  static constexpr float kEnterTimeout = 5.0f;
  std::vector<engine::Ref<TeamShortList>> teams;  // by team number
  std::shared_ptr<engine::Template> rowTemplate;  // carries a TabRow
  float _randomTeamTime = 30.0f;
  bool initialized = false;
  float _choiceTimer = 0;
  std::array<int, 2> playersInTeam{};

  void Initialize();
  void OnJoinTeam(int team);
  void JoinRandomTeam();
  engine::Routine EnterGame(GameTypeControllerBase* tc, int index);
  bool isEntering() const { return _isEntering; }
  bool joinShown(int team) const;
  TabRow* rowOf(int serverId) const;

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Refresh();
  void Choose(int team);
  void Close();
  std::map<std::string, engine::Ref<TabRow>> _dict;  // by serverId as text
  std::vector<std::string> _listToRemove;
  bool _isEntering = false;
};

}  // namespace vexel
