#pragma once
// Test fixture: the battle UI of HudTesting.h with a players table the test
// fills, a locale table for the screens' formats, and helpers that read the
// rows a grid shows.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Grid.h"
#include "game/app/Localize.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/battle/HudTesting.h"
#include "game/ui/battle/TabRow.h"

namespace vexel::testing {

struct ScreensWorld : HudWorld {
  std::deque<PlayerInfo> rows;

  ScreensWorld() {
    LocalizeUtils::load(
        "lang\nui_killerhp;HP {0}\nui_youkillerfrags;{0}:{1} {2}\nui_surrenderTimer;{0}:{1:00}\n"
        "killed_by_zombie;Zombie\nteamName[0];Red\nteamName[1];Blue\ngameTypeStr[2];Shooter\n"
        "gameTypeStr[4];Teams\nbuildinMapName[0];None\nbuildinMapName[1];Forest\nbuildinMapName[2];Harbour\n");
    BattleUiHooks::links() = {};
  }
  ~ScreensWorld() {
    BattleUiHooks::links() = {};
    BattleControllerScript::links() = {};
    Localize::Reset();
  }

  PlayerInfo& Row(const std::string& name, int serverId, int team, PlayerScript* ps = nullptr) {
    PlayerInfo& row = rows.emplace_back();
    row.Name = name;
    row.serverId = serverId;
    row.onlineId = ps != nullptr ? ps->onlineId : serverId * 1000 + 1;
    row.Team = team;
    row.ps = ps;
    bcs->playersInfo.push_back(&row);
    return row;
  }
  // Another client's character; the players table it brings along is the test's again.
  PlayerScript& Other(const std::string& name, int actor, int team) {
    PlayerScript& ps = SpawnCharacter(world, client.peer(), name, actor, team);
    world.Step();
    bcs->playersInfo.clear();
    for (PlayerInfo& row : rows) bcs->playersInfo.push_back(&row);
    return ps;
  }
  void Drop(const PlayerInfo& row) { std::erase(bcs->playersInfo, &row); }

  // The shown rows of a grid, top first.
  template <class T>
  static std::vector<T*> ShownRows(engine::ui::Grid& grid) {
    std::vector<T*> out;
    for (engine::Transform* child : grid.transform().children())
      if (T* row = child->gameObject().GetComponent<T>(); row && child->gameObject().activeSelf()) out.push_back(row);
    std::stable_sort(out.begin(), out.end(), [](T* a, T* b) {
      return a->transform().localPosition().y > b->transform().localPosition().y;
    });
    return out;
  }
  static std::vector<std::string> Names(engine::ui::Grid& grid) {
    std::vector<std::string> names;
    for (TabRow* row : ShownRows<TabRow>(grid)) names.push_back(row->name ? row->name->text() : "");
    return names;
  }
};

}  // namespace vexel::testing
