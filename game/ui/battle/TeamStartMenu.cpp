/*
 * Keeps the two team lists, the join buttons and the timed choice up to date while the menu is
 * open. Refresh runs on each update that has a battle controller: it matches rows to players,
 * counts both sides, sets the buttons, drops rows of players who left and then looks at the timer.
 * A click and the timer both end in Choose, which either moves an existing player or starts
 * EnterGame. That routine waits for the network, and _isEntering holds back the buttons and the
 * timer meanwhile.
 */
#include "game/ui/battle/TeamStartMenu.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/net/DizuvoNetwork.h"
#include "game/ui/battle/TabRow.h"

namespace vexel {
namespace {

std::string StateName(ConnectionState state) {
  switch (state) {
    case ConnectionState::Disconnected: return "Disconnected";
    case ConnectionState::Connecting: return "Connecting";
    case ConnectionState::Connected: return "Connected";
    case ConnectionState::Disconnecting: return "Disconnecting";
    case ConnectionState::InitializingApplication: return "InitializingApplication";
  }
  return std::to_string(static_cast<int>(state));
}

PlayerScript* Own() { return Vexel::BCS ? Vexel::BCS->ps.get() : nullptr; }

}  // namespace

void TeamStartMenu::Initialize() {
  // Start and OnEnable both come here; the guard keeps a reopened menu from starting the countdown
  // again.
  if (initialized) return;
  initialized = true;
  _choiceTimer = engine::Time::time() + _randomTeamTime;
}

void TeamStartMenu::Start() { Initialize(); }

void TeamStartMenu::OnEnable() {
  Plex2MenuBase::OnEnable();
  Initialize();
  for (size_t i = 0; i < teams.size(); ++i) {
    TeamShortList* list = teams[i].get();
    if (list == nullptr) continue;
    if (list->title) list->title->set_text(Localize::At(Localize::teamName, static_cast<int>(i)));
    if (list->grid) list->grid->Reposition();
  }
}

TabRow* TeamStartMenu::rowOf(int serverId) const {
  const auto it = _dict.find(std::to_string(serverId));
  return it != _dict.end() ? it->second.get() : nullptr;
}

bool TeamStartMenu::joinShown(int team) const {
  // The negative test comes first, because a negative team cast to size_t would become a huge
  // index.
  if (team < 0 || static_cast<size_t>(team) >= teams.size() || !teams[static_cast<size_t>(team)]) return false;
  const auto& join = teams[static_cast<size_t>(team)]->join;
  return join && join->gameObject().activeSelf();
}

void TeamStartMenu::Update() {
  if (Vexel::BCS) Refresh();
}

void TeamStartMenu::Refresh() {
  const BattleControllerScript& bcs = *Vexel::BCS;
  // Starts with the keys of all active rows; each player found below takes their key out, so what
  // remains belongs to players who are gone.
  _listToRemove.clear();
  for (const auto& [key, row] : _dict)
    if (row && row->gameObject().activeSelf()) _listToRemove.push_back(key);
  for (int t = 0; t < 2; ++t) {
    playersInTeam[static_cast<size_t>(t)] = 0;
    TeamShortList* list = static_cast<size_t>(t) < teams.size() ? teams[static_cast<size_t>(t)].get() : nullptr;
    engine::ui::Grid* grid = list != nullptr ? list->grid.get() : nullptr;
    for (const PlayerInfo* info : bcs.playersInfo) {
      if (info == nullptr || info->Team != t) continue;
      // Counted before the grid is tested, so the sizes used by the buttons and the random choice
      // are right even for a side without a list.
      playersInTeam[static_cast<size_t>(t)] += 1;
      if (grid == nullptr) continue;
      const std::string key = std::to_string(info->serverId);
      TabRow* row = nullptr;
      if (auto it = _dict.find(key); it != _dict.end() && it->second) {
        row = it->second.get();
        // A player who changed side moves to the other list.
        row->transform().SetParent(&grid->transform(), false);
        row->gameObject().set_layer(grid->gameObject().layer());
        row->gameObject().SetActive(false);
        row->gameObject().SetActive(true);
      } else if (rowTemplate) {
        engine::SceneObject* made = engine::Instantiate(*rowTemplate, engine::Vector3::zero,
                                                        engine::Quaternion::identity, &grid->transform());
        row = made ? made->GetComponent<TabRow>() : nullptr;
        if (row == nullptr) continue;
        // Stored under the server id, so the next refresh finds this row instead of making a
        // second one.
        _dict[key] = row;
      } else {
        continue;
      }
      std::erase(_listToRemove, key);
      row->FillPlayer(*info);
      row->set_isCurrent(info->onlineId == bcs.playerOnlineId());
      if (row->rank && Vexel::RM != nullptr)
        row->rank->set_mainTexture(Vexel::RM->ligaTexForRating(info->rating, static_cast<int>(bcs.gameType)));
      grid->Reposition();
    }
  }
  const PlayerScript* own = Own();
  // Without a character, a side is open when it is not the larger: at 3 against 2 only the second
  // is offered, at 2 against 2 both are. A player who has a side keeps its button, and the other
  // side must be strictly smaller, so at 2 against 2 no change is offered.
  for (int t = 0; t < 2; ++t) {
    if (static_cast<size_t>(t) >= teams.size() || !teams[static_cast<size_t>(t)] || !teams[static_cast<size_t>(t)]->join)
      continue;
    const int mine = playersInTeam[static_cast<size_t>(t)], other = playersInTeam[static_cast<size_t>(1 - t)];
    bool shown = mine <= other;
    if (own != nullptr && own->facts.team == t) shown = true;
    else if (own != nullptr && own->facts.team == 1 - t) shown = mine < other;
    teams[static_cast<size_t>(t)]->join->gameObject().SetActive(!_isEntering && shown);
  }
  // Goes through the separate key list, because erasing from _dict while iterating over it would
  // invalidate the iterator in use.
  for (const std::string& key : _listToRemove) {
    if (auto it = _dict.find(key); it != _dict.end()) {
      if (TabRow* row = it->second.get()) engine::Object::Destroy(&row->gameObject());
      _dict.erase(it);
    }
  }
  // Comes after the count, so the random choice works with this frame's team sizes.
  if (_choiceTimer <= engine::Time::time() && own == nullptr && !_isEntering) JoinRandomTeam();
}

void TeamStartMenu::OnJoinTeam(int team) { Choose(team); }

// A tie goes to team 0.
void TeamStartMenu::JoinRandomTeam() { Choose(playersInTeam[0] <= playersInTeam[1] ? 0 : 1); }

void TeamStartMenu::Choose(int team) {
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return;
  GameTypeControllerBase* mode = bcs->gameTypeController_;
  // With a character in the battle this is a change of side, and choosing the side already held
  // just closes the menu. Without one, the entry is started, provided the mode is a team mode.
  if (PlayerScript* own = bcs->ps.get()) {
    if (team != own->facts.team && mode != nullptr) mode->ChangePlayerTeam(team);
    Close();
    return;
  }
  if (mode != nullptr && mode->isTeamController()) StartRoutine(EnterGame(mode, team));
}

void TeamStartMenu::Close() { gameObject().SetActive(false); }

engine::Routine TeamStartMenu::EnterGame(GameTypeControllerBase* controller, int index) {
  // The routine lives across frames, so the controller is held in a Ref and tested again when the
  // network is ready.
  engine::Ref<GameTypeControllerBase> tc = controller;
  _isEntering = true;
  const float deadline = engine::Time::time() + kEnterTimeout;
  for (;;) {
    // Readiness is tested before the deadline, so a connection that is ready on the very frame the
    // time runs out still enters the battle.
    if (DizuvoNetwork::connectedAndReady()) {
      if (tc) tc->EnterGame(index);
      _isEntering = false;
      Close();
      co_return;
    }
    if (deadline < engine::Time::time()) {
      engine::Log::Warning("Cant EnterGame. TIMEOUT Photon.status " + StateName(DizuvoNetwork::connectionState()));
      if (Vexel::BCS) Vexel::BCS->EndGame(EndGameType::netError);
      co_return;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace vexel
