#pragma once
// The score tables of a match: a base with the mode name, map name and time
// left, the single-column table of deathmatch-like modes and its survival
// variant, and the two-column team table. Rows are kept per player and
// reused; rows not needed are hidden.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"

namespace vexel {

class TabHead;
class TabRow;
struct PlayerInfo;

class Tab : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Template> rowPrefab;  // carries a TabRow
  engine::Ref<engine::ui::Label> title, mapname, timer;

  virtual void Initialize() {}
  virtual void ClickRow(TabRow& tabRow);
  void UpdateTitle();
  void UpdateTimer();

  void Start() override;
  void OnEnable() override;

 protected:
  // A new row made from the template under `parent`; null without one.
  TabRow* MakeRow(engine::SceneObject& parent);
};

class SingleTab : public Tab {
 public:
  std::shared_ptr<engine::Template> headerRowPrefab;
  engine::Ref<engine::ui::Grid> grid;
};

class DmTab : public SingleTab {
 public:
  void Initialize() override;
  virtual void FillRow(TabRow& row, const PlayerInfo& playerInfo);
  void UpdateColumn();

  void Awake() override;
  void Update() override;

 private:
  std::map<int, engine::Ref<TabRow>> _dict;  // by serverId
};

class SurvTab : public DmTab {
 public:
  void FillRow(TabRow& row, const PlayerInfo& playerInfo) override;
};

class TeamTab : public Tab {
 public:
  std::array<engine::Ref<engine::ui::Grid>, 2> _grids;
  std::vector<engine::Ref<engine::ui::Label>> _rankHeaderLabel;
  std::array<engine::Ref<TabHead>, 2> _headrows;
  bool _isCompetitiveMatch = false;

  void Initialize() override;
  void UpdateCoulumns();

  void Awake() override;
  void Update() override;

 private:
  void RebuildColumn(int team);
  void FillTeamRow(TabRow& row, const PlayerInfo& info);
  std::map<std::string, engine::Ref<TabRow>> _rows;  // by serverId as text
};

}  // namespace vexel
