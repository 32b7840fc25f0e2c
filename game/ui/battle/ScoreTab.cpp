/*
 * Fills the match's score tables from the battle controller's playersInfo. Awake empties the grids
 * and sets their sort order, Start and OnEnable write the titles, and Update rewrites rows and
 * timer until the match has ended. Row order travels through local y: a rebuild walks playersInfo,
 * places each listed player lower than the one before, and Reposition then sorts by that height.
 * Rows are found again by server id, so a player who leaves and returns to the same grid gets the
 * hidden row back.
 */
#include "game/ui/battle/ScoreTab.h"

#include <cmath>
#include <set>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/MissionBox.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/battle/TabRow.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {
namespace {

// Before the match starts neither Running nor Ended holds: the tables already update then, but the
// timer shows 00:00 and nobody is marked dead.
bool Running(const BattleControllerScript& bcs) { return bcs.process() == GameProcess::game; }
bool Ended(const BattleControllerScript& bcs) { return bcs.process() == GameProcess::end; }

// The extents are half the size, hence the factor: bounds reaching 12 up and down from their
// centre make a row 24 high.
float Height(engine::Transform& t) {
  return 2 * engine::ui::Tools::CalculateRelativeWidgetBounds(t, t, true).extents.y;
}

void SetY(engine::Transform& t, float y) {
  engine::Vector3 p = t.localPosition();
  p.y = y;
  t.set_localPosition(p);
}

// Empties a grid and orders it with the row placed higher first.
void PrepareGrid(engine::ui::Grid* grid) {
  if (grid == nullptr) return;
  VGUITools::removeAllChildren(grid->gameObject(), true);
  grid->sorting = engine::ui::Sorting::Custom;
  // A negative result puts a first, so a row at y -25 comes before one at -50. Equal heights give
  // 0, which keeps the comparison consistent for the sort.
  grid->onCustomSort = [](engine::Transform* a, engine::Transform* b) {
    const float ya = a->localPosition().y, yb = b->localPosition().y;
    return ya > yb ? -1 : (ya < yb ? 1 : 0);
  };
}

// The counters every table shows, and the dead background while the match runs.
void FillCounters(TabRow& row, const PlayerInfo& info, bool running) {
  const PlayerScript* ps = info.ps.get();
  // A player without a character counts as dead too, but only while the match runs.
  row.HighlightTab((ps == nullptr || ps->dead) && running);
  row.SetColumn(2, std::to_string(info.Frags));
  row.SetColumn(3, std::to_string(info.Deaths));
  row.SetColumn(4, std::to_string(info.Help));
}

}  // namespace

void Tab::Start() {
  UpdateTitle();
  Initialize();
}

void Tab::OnEnable() { UpdateTitle(); }

void Tab::UpdateTitle() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return;
  if (title) title->set_text(Localize::At(Localize::gameTypeStr, static_cast<int>(bcs->gameType)));
  if (!mapname) return;
  const int64_t id = bcs->roomChoice.Id;
  const int64_t names = Localize::buildinMapName ? static_cast<int64_t>(Localize::buildinMapName->size()) : 0;
  // Index 0 is not used as a map name: with three names only ids 1 and 2 pass. With no name list
  // loaded names is 0, so the mission's title is shown for every id.
  if (id > 0 && id < names)
    mapname->set_text(Localize::At(Localize::buildinMapName, static_cast<int>(id)));
  else
    mapname->set_text(data::MissionBox::FindMissionById(bcs->roomChoice.missionId).title);
}

void Tab::UpdateTimer() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (!timer || bcs == nullptr) return;
  int left = 0;
  if (Running(*bcs)) {
    // The subtraction is done in 64 bits so that it cannot overflow, and an end time already
    // passed is held at 0. With 75 seconds left, 75 / 60 and 75 % 60 give 01:15.
    const auto since = static_cast<int64_t>(std::floor(engine::Time::realtimeSinceStartupAsDouble()));
    left = static_cast<int>(std::max<int64_t>(0, int64_t{bcs->gameEndTime_} - since));
  }
  timer->set_text(engine::Format("{0:00}:{1:00}", left / 60, left % 60));
}

void Tab::ClickRow(TabRow& tabRow) {
  engine::SceneObject* popup = Plex2UI::instance ? Plex2UI::FindObject("UserPopup") : nullptr;
  if (popup == nullptr) {
    engine::Log::Warning("Tab.ClickRow: no \"UserPopup\" under the UI root");
    return;
  }
  auto& show = BattleUiHooks::links().showUserPopup;
  // The hook may be unset, so Has is asked before the call. The nick handed over is the label's
  // displayed text, or an empty string when the row has no name label.
  if (BattleUiHooks::Has(show, "showUserPopup"))
    show(*popup, tabRow.gameObject(), tabRow.serverId, tabRow.name ? tabRow.name->text() : std::string());
}

TabRow* Tab::MakeRow(engine::SceneObject& parent) {
  if (!rowPrefab) return nullptr;
  engine::SceneObject* made =
      engine::Instantiate(*rowPrefab, engine::Vector3::zero, engine::Quaternion::identity, &parent.transform());
  if (made == nullptr) return nullptr;
  made->set_layer(parent.layer());
  // Null when the template carries no TabRow; both rebuilds then skip that player.
  return made->GetComponent<TabRow>();
}

void DmTab::Awake() { PrepareGrid(grid.get()); }

void DmTab::Initialize() { UpdateColumn(); }

void DmTab::Update() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr || Ended(*bcs)) return;
  UpdateColumn();
  UpdateTimer();
}

void DmTab::UpdateColumn() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr || !grid) return;
  // Starts with every child of the grid. Each row used below is struck off, and the remainder is
  // hidden rather than destroyed, so that _dict can hand a row out again.
  std::set<engine::Transform*> left;
  for (engine::Transform* child : grid->transform().children()) left.insert(child);
  float offset = 0;
  for (const PlayerInfo* info : bcs->playersInfo) {
    // Team -2 gets no row here; every other team value is listed in the one column.
    if (info == nullptr || info->Team == -2) continue;
    TabRow* row = nullptr;
    // An entry whose Ref is empty counts as missing, and the new row then takes over its key.
    if (auto it = _dict.find(info->serverId); it != _dict.end() && it->second) {
      row = it->second.get();
      row->gameObject().SetActive(true);
    } else if ((row = MakeRow(grid->gameObject())) != nullptr) {
      _dict[info->serverId] = row;
    } else {
      continue;
    }
    left.erase(&row->transform());
    // Rows 24 high go to 0, -25 and -50. These heights must be set before Reposition, because the
    // sort from PrepareGrid reads nothing else.
    SetY(row->transform(), offset);
    offset -= Height(row->transform()) + 1;
    FillRow(*row, *info);
  }
  for (engine::Transform* child : left) child->gameObject().SetActive(false);
  grid->Reposition();
}

void DmTab::FillRow(TabRow& row, const PlayerInfo& playerInfo) {
  row.FillPlayer(playerInfo);
  row.set_isCurrent(Vexel::GPS && playerInfo.serverId == Vexel::GPS->playerId);
  FillCounters(row, playerInfo, Vexel::BCS && Running(*Vexel::BCS));
}

// UpdateColumn reaches this through the virtual call. The base must run first, since it writes
// Frags into column 2, which PveKills then replaces; column 4 keeps the base's Help.
void SurvTab::FillRow(TabRow& row, const PlayerInfo& playerInfo) {
  DmTab::FillRow(row, playerInfo);
  row.SetColumn(2, std::to_string(playerInfo.PveKills));
  row.SetColumn(3, std::to_string(playerInfo.Deaths));
}

void TeamTab::Awake() {
  for (const engine::Ref<engine::ui::Grid>& g : _grids) PrepareGrid(g.get());
  const BattleControllerScript* bcs = Vexel::BCS.get();
  // Decided once, so gameType and roomChoice must be set before the table awakes. Without a battle
  // controller the match counts as not competitive.
  _isCompetitiveMatch = bcs != nullptr && (bcs->gameType == GameType::bomb || bcs->gameType == GameType::teamsBlitz) &&
                        !bcs->roomChoice.privateRoom();
  const bool showHeader = _isCompetitiveMatch && bcs != nullptr && !Running(*bcs);
  for (const engine::Ref<engine::ui::Label>& l : _rankHeaderLabel)
    if (l) l->gameObject().SetActive(showHeader);
}

void TeamTab::Initialize() { UpdateCoulumns(); }

void TeamTab::Update() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr || Ended(*bcs)) return;
  UpdateCoulumns();
  UpdateTimer();
}

void TeamTab::UpdateCoulumns() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return;
  // Only teams 0 and 1 have a column; a player with any other team value appears in neither.
  for (int t = 0; t < 2; ++t) {
    RebuildColumn(t);
    if (_grids[t]) _grids[t]->Reposition();
    if (TabHead* head = _headrows[t].get()) {
      if (head->title) head->title->set_text(Localize::At(Localize::teamName, t));
      if (head->info) head->info->set_text(std::to_string(bcs->_teamScore[static_cast<size_t>(t)]));
    }
  }
}

void TeamTab::RebuildColumn(int team) {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  engine::ui::Grid* grid = _grids[static_cast<size_t>(team)].get();
  if (bcs == nullptr || grid == nullptr) return;
  std::set<TabRow*> left;
  // Only children with a TabRow are collected, so anything else under the grid is never hidden by
  // the loop at the end.
  for (engine::Transform* child : grid->transform().children())
    if (TabRow* row = child->gameObject().GetComponent<TabRow>()) left.insert(row);
  TabHead* head = _headrows[static_cast<size_t>(team)].get();
  // Leaves room for the heading: one 30 high puts the first row at -31, and without a heading it
  // starts at -1.
  float offset = head ? -(Height(head->transform()) + 1) : -1.0f;
  for (const PlayerInfo* info : bcs->playersInfo) {
    if (info == nullptr || info->Team != team) continue;
    const std::string key = std::to_string(info->serverId);
    TabRow* row = nullptr;
    // The parent check catches a change of team: a row under the other grid is not reused, a new
    // one is made here and takes over the key. The old row is no longer matched by its own column,
    // stays in that column's left set and is hidden.
    if (auto it = _rows.find(key); it != _rows.end() && it->second && it->second->transform().parent() == &grid->transform()) {
      row = it->second.get();
      row->gameObject().SetActive(true);
    } else if ((row = MakeRow(grid->gameObject())) != nullptr) {
      _rows[key] = row;
    } else {
      continue;
    }
    SetY(row->transform(), offset);
    offset -= Height(row->transform());
    left.erase(row);
    FillTeamRow(*row, *info);
  }
  for (TabRow* row : left) row->gameObject().SetActive(false);
}

// Dereferences Vexel::BCS unchecked, relying on RebuildColumn having returned early without one.
void TeamTab::FillTeamRow(TabRow& row, const PlayerInfo& info) {
  const BattleControllerScript& bcs = *Vexel::BCS;
  row.FillPlayer(info);
  row.set_isCurrent(Vexel::SS && info.serverId == Vexel::SS->serverId());
  FillCounters(row, info, Running(bcs));
  if (!row.rank) return;
  // The rank picture is hidden during play and shown outside it in competitive matches. In other
  // matches outside play it is left as it was.
  if (Running(bcs)) {
    row.rank->gameObject().SetActive(false);
  } else if (_isCompetitiveMatch) {
    row.rank->gameObject().SetActive(true);
    row.rank->set_mainTexture(Vexel::RM->ligaTexForRating(info.rating, static_cast<int>(bcs.gameType)));
  }
}

}  // namespace vexel
