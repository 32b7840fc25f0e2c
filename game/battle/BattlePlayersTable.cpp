// The players table, the lookups from player to character and the kill feed.
#include <algorithm>
#include <cstdio>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/PhotonView.h"
#include "game/net/RoomInfo.h"

namespace vexel {

using engine::Value;

namespace {

// Turns the textual user id into a number, with 0 for anything that is not a plain decimal within
// int32_t. The limit of 10 digits keeps the 64-bit sum from overflowing, and the last line rejects
// values such as 4294967295.
int32_t UserIdNumber(const PhotonPlayer& player) {
  const std::string& id = player.UserId;
  if (id.empty() || id.size() > 10) return 0;
  int64_t n = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n > INT32_MAX ? 0 : static_cast<int32_t>(n);
}

// The UI toolkit's colour codes ("[rrggbb]", "[-]") and symbols come out of names.
std::string StripCodes(const std::string& text) {
  // "[ff0000]Bob[-]" becomes "Bob". A bracket without a closing partner is kept as text.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      const size_t close = text.find(']', i);
      // Up to eight characters between the brackets are taken for a code. Longer bracketed text
      // stays, so a name with a real phrase in brackets is not cut.
      if (close != std::string::npos && close - i <= 9) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

// The id is the numeric user id in hex, so 255 gives "FF". An id that is not a valid number gives
// "0".
std::string BattleControllerScript::GetPlayerFriendId(const PhotonPlayer& player) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(UserIdNumber(player)));
  return buf;
}

std::string BattleControllerScript::ShownName(const PhotonPlayer& player) {
  const std::string name = StripCodes(player.name());
  // A name made of nothing but codes would show as blank, so the hex id takes its place.
  return name.empty() ? GetPlayerFriendId(player) : name;
}

// Returns the one row kept for this player, making it on first use. Rows are held by unique_ptr,
// so their addresses stay valid while the pool grows, which the raw pointers in playersInfo rely
// on. A null player matches no row and gets a new one each time.
PlayerInfo& BattleControllerScript::InternPlayerInfo(const PlayerPtr& player) {
  // Bots all have actor number 0: a bot's row is found by its record.
  for (const auto& row : _playersPool)
    if (row->pp && player && (row->pp == player || (player->ID() != 0 && row->pp->ID() == player->ID()))) return *row;
  _playersPool.push_back(std::make_unique<PlayerInfo>());
  _playersPool.back()->pp = player;
  return *_playersPool.back();
}

// Rebuilds the list of rows and then refreshes their figures. The list is rebuilt when forced, or
// while a room exists and the match has not ended. The refresh at the end runs either way.
void BattleControllerScript::RebuildPlayersTable(bool forced) {
  const Room* room = DizuvoNetwork::room();
  if (forced || (_gameProcess != GameProcess::end && room != nullptr)) {
    _lastRefreshPlayersTable = engine::Time::time();
    const std::vector<PlayerPtr> players = DizuvoNetwork::playerList();
    const std::vector<PlayerPtr> bots = BotPlayers();
    currentNumBots = static_cast<int32_t>(bots.size());
    currentNumPlayers = static_cast<int32_t>(players.size()) + currentNumBots;
    currentNumDeadPlayers = 0;
    const bool keep = gameTypeController_ != nullptr && gameTypeController_->keepDisconnected;
    // In modes that keep players who left, these still count as players, and as dead ones. Three
    // players, two bots and one who left give 6 players with 1 dead.
    if (keep) {
      currentNumPlayers += static_cast<int32_t>(_disconnected.size());
      currentNumDeadPlayers += static_cast<int32_t>(_disconnected.size());
    }
    maxNumPlayers = std::max(maxNumPlayers, currentNumPlayers);
    playersInfo.clear();
    for (const auto& list : {players, bots}) {
      for (const PlayerPtr& p : list) {
        PlayerInfo& row = InternPlayerInfo(p);
        // Rows are reused between rebuilds, so old ids are cleared here. RefreshPlayersTable fills
        // them in again, the online id just for rows that have a character.
        row.serverId = 0;
        row.onlineId = -1;
        row.ps = FindPlayerByPP(p.get());
        playersInfo.push_back(&row);
      }
    }
    if (keep) {
      for (PlayerInfo* row : _disconnected) {
        // The player has left, so the row lets go of its character but keeps its last score and
        // name for the table.
        row->ps = nullptr;
        row->onlineId = 0;
        playersInfo.push_back(row);
      }
    }
  }
  RefreshPlayersTable();
  if (_gameProcess == GameProcess::game && botBalanceDelegate) {
    const auto balance = botBalanceDelegate;  // it may switch itself off
    balance();
  }
  // Bots are handed over by the master client, and just when another real player is in the room.
  if (DizuvoNetwork::isMasterClient() && room != nullptr && DizuvoNetwork::playerList().size() > 1) TransferBots();
}

// Copies each character's current figures into its row, then counts teams and deaths, sorts the
// table and finds the local player's place. It also runs without a rebuild, so all its counters
// start over here.
void BattleControllerScript::RefreshPlayersTable() {
  const bool keep = gameTypeController_ != nullptr && gameTypeController_->keepDisconnected;
  currentNumDeadPlayers = keep ? static_cast<int32_t>(_disconnected.size()) : 0;
  playersInTeam.fill(0);
  teamDeadPlayers.fill(0);
  const int32_t localId = Vexel::GPS ? Vexel::GPS->playerId : 0;
  const float now = engine::Time::time();
  // The count is clamped at 0 before the cast, since a negative number would turn into a huge
  // unsigned one. The smaller of the two sizes keeps the loop inside the list.
  const size_t n = std::min(playersInfo.size(), static_cast<size_t>(std::max(currentNumPlayers, 0)));
  for (size_t i = 0; i < n; ++i) {
    PlayerInfo& row = *playersInfo[i];
    if (!row.pp) continue;
    PlayerScript* c = FindPlayerByPP(row.pp.get());
    row.ps = c;
    row.Name = ShownName(*row.pp);
    row.serverId = UserIdNumber(*row.pp);
    row.lastRefreshTime = now;
    if (c != nullptr) {
      row.onlineId = c->onlineId;
      if (c->dead) ++currentNumDeadPlayers;
      row.Frags = c->facts.frags;
      row.PveKills = c->facts.kills;
      row.Help = c->facts.fragsHelp;
      row.Deaths = c->facts.deadTimes;
      row.Level = c->facts.levelIndex;
      row.Score = c->score;
      row.profCustom = c->facts.profileCustom;
      row.rating = c->facts.rating;
      row.Team = c->facts.team;
      // Applies to a character of view type 1 whose last update is too old. With a timeout of 5
      // and an update at 50, it triggers once the clock is past 55.
      if (c->viewType == 1 && c->lastUpdateTime + updatePlayerTimeout < now) c->Ghetto();
      // Another character with this user's id means a second session of it.
      if (_gameProcess == GameProcess::game && !c->isLocalPlayer() && localId != 0 && row.serverId == localId) {
        engine::Log::Warning("A second character carries this user's id");
        // The match is being left, so the loop stops and the rows after this one keep their
        // earlier figures.
        EndGame(EndGameType::exit);
        break;
      }
      // The team number indexes arrays of counters, so values outside 0 to 7, such as -1 for no
      // team, are not counted.
      if (row.Team >= 0 && row.Team < 8) {
        ++playersInTeam[row.Team];
        if (c->dead) ++teamDeadPlayers[row.Team];
      }
    } else {
      // A player without a character yet still belongs to a team, which is read from the room
      // property. The player counts towards the team's size but not its dead.
      const int32_t* t = row.pp->CustomProperties.Get(Value("t")).TryGet<int32_t>();
      row.Team = t != nullptr ? *t : -1;
      if (row.Team >= 0 && row.Team < 8) ++playersInTeam[row.Team];
    }
  }
  // Sorting comes after the figures are filled in and before the place is looked up, since the
  // place is simply the index in the sorted list.
  if (gameTypeController_ != nullptr) gameTypeController_->SortPlayers(playersInfo);
  const int32_t me = Vexel::SS ? Vexel::SS->serverId() : localId;
  // When no row carries the user's id, the earlier place is kept.
  for (size_t i = 0; i < playersInfo.size(); ++i)
    if (playersInfo[i]->serverId == me) currentPlaceIndex = static_cast<int32_t>(i);
  // Names are shown to spectators and to a dead local player. The mode's own setting can show them
  // to everyone.
  const bool show = _spectator ? true : (ps && ps->dead);
  for (PlayerInfo* row : playersInfo)
    if (row->ps) row->ps->ShowName(show || GameTypeControllerBase::alwaysShowNames());
}

// Registers a new character, ties it to its owner's row and tells the game mode. A character
// already registered is not added twice, so a repeated call does no harm to the list.
void BattleControllerScript::PlayerSpawned(PlayerScript& character) {
  if (std::none_of(characters_.begin(), characters_.end(), [&](const auto& r) { return r.get() == &character; }))
    characters_.emplace_back(&character);
  // This comes before the table work, because FindPlayerByPP answers for the local player straight
  // from ps.
  if (character.isLocalPlayer()) ps = &character;
  if (character.isLocalPlayer() && !character.bot) {
    // The counters count per life.
    ResetAllBonuses();
    // The first spawn after a reconnect closes it by clearing the retry count and the flag. The
    // warm-up is tried again when the room carries its property.
    if (_rejoin) {
      _reconnectCnt = 0;
      _rejoin = false;
      const Room* room = DizuvoNetwork::room();
      if (gameTypeController_ != nullptr && room != nullptr && room->CustomProperties().Contains(engine::Value("wrmu")))
        gameTypeController_->TryRestartWarmup();
    }
  }
  // The row is put into the table before the mode is told, so the mode finds the new player there.
  // A character without an owner gets no row.
  if (const PlayerPtr owner = character.owner()) {
    PlayerInfo& row = InternPlayerInfo(owner);
    row.ps = &character;
    if (std::find(playersInfo.begin(), playersInfo.end(), &row) == playersInfo.end()) playersInfo.push_back(&row);
  }
  if (gameTypeController_ != nullptr) {
    gameTypeController_->SortPlayers(playersInfo);
    gameTypeController_->PlayerSpawned(character);
  }
  // Forced, so the table takes in the new character even when the match has ended or there is no
  // room.
  RebuildPlayersTable(true);
}

// The local player is answered from ps at once. Others match by the same record or by the same
// actor number, where 0 is ruled out because all bots share it.
PlayerScript* BattleControllerScript::FindPlayerByPP(const PhotonPlayer* player) {
  if (player == nullptr) return nullptr;
  if (player->IsLocal && ps) return ps.get();
  for (const auto& c : characters_) {
    const PlayerPtr owner = c ? c->owner() : nullptr;
    if (owner && (owner.get() == player || (player->ID() != 0 && owner->ID() == player->ID()))) return c.get();
  }
  return nullptr;
}

// The table is searched first and the registered characters second, which finds a character that
// has no row yet or whose row lacks its id.
PlayerScript* BattleControllerScript::FindPlayerById(int32_t viewId) const {
  for (PlayerInfo* row : playersInfo)
    if (row->onlineId == viewId && row->ps) return row->ps.get();
  for (const auto& c : characters_)
    if (c && c->onlineId == viewId) return c.get();
  return nullptr;
}

// Goes through the network view and not the table, so it finds any kind of Pawn. The first
// observed component that is one is returned.
Pawn* BattleControllerScript::FindPawnById(int32_t viewId) const {
  PhotonView* view = PhotonView::Find(viewId);
  if (view == nullptr) return nullptr;
  for (const auto& observed : view->ObservedComponents)
    if (auto* pawn = dynamic_cast<Pawn*>(observed.get())) return pawn;
  return nullptr;
}

// Bots all have actor number 0, so this lookup cannot tell them apart: 0 gives the first bot row
// that has a character.
PlayerScript* BattleControllerScript::FindPlayerByDozId(int32_t actor) {
  for (PlayerInfo* row : playersInfo)
    if (row->pp && row->pp->ID() == actor && row->ps) return row->ps.get();
  return nullptr;
}

// An unknown id does not give an empty string but a message listing the known ids and names, so
// the result suits display and logs and not a test for existence.
std::string BattleControllerScript::GetUsernameByUserId(int32_t onlineId) const {
  std::string list;
  for (const PlayerInfo* row : playersInfo) {
    const std::string name = row->pp ? row->pp->name() : std::string();
    if (row->onlineId == onlineId) return name;
    list += engine::Format("\nid {0} = {1}", row->onlineId, name);
  }
  return engine::Format("user {0} does not exist. {1}", onlineId, list);
}

// Builds the kill line and passes it to the HUD. A kill by another shows killer and victim.
// Without a killer, or for a suicide, the victim moves to the left and a localized cause of death
// takes the right. The line is returned even when there is no HUD.
KillLine BattleControllerScript::ShowFrag(PlayerScript* killer, PlayerScript* victim, int32_t weaponType,
                                          bool headshot) {
  KillLine line;
  line.leftColor = line.rightColor = logColor;
  line.weaponType = weaponType;
  line.headshot = headshot;
  const std::string victimName = victim != nullptr ? victim->playerName() : std::string();
  const bool self = killer != nullptr && killer == victim;
  if (killer != nullptr && !self) {
    line.left = killer->playerName();
    line.right = victimName;
  } else {
    line.left = victimName;
    // Type -12 is tested before the suicide, so its text wins even when killer and victim are the
    // same character.
    if (weaponType == -12) {
      line.right = Localize::T("bomb_expldead");
    } else if (self) {
      line.right = Localize::T("dead_himself");
    } else if (weaponType == -4) {
      line.right = Localize::T("dead_by_zombie");
    } else {
      line.right = Localize::T("dead_by_nature");
    }
  }
  if (gameMode_ == GameMode::teams) {
    // Team colours are used for teams 0 to 3, and any other team keeps the log colour.
    if (killer != nullptr && killer->facts.team >= 0 && killer->facts.team < 4) line.leftColor = teamColor[killer->facts.team];
    if (victim != nullptr && victim->facts.team >= 0 && victim->facts.team < 4) line.rightColor = teamColor[victim->facts.team];
  }
  // The victim's name stands on the left here, so its colour has to follow. For a victim of team 2
  // with no killer, the right colour is that of team 2. It moves to the left, and the cause of
  // death gets the log colour.
  if (self || killer == nullptr) {
    line.leftColor = line.rightColor;
    line.rightColor = logColor;
  }
  // Marks lines that concern the local player, as killer or as victim. Without a local player no
  // line is marked.
  line.mine = ps && (killer == ps.get() || victim == ps.get());
  if (hud != nullptr) {
    hud->AddKill(line);
    if (ps && killer == ps.get() && victim != nullptr) hud->ShowKillBannerOf(*victim, victimName);
    hud->KilledPlayerFull(killer, victim, weaponType);
  } else {
    engine::Log::MissingHook("BattleControllerScript", "hud");
  }
  return line;
}

}  // namespace vexel
