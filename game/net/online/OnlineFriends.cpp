// Which friends and clan members are online: asked of the realtime service
// and the chat service, written into the friend and clan records.
#include <set>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/Clans.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/online/OnlineHooks.h"
#include "game/net/online/OnlineManager.h"

namespace vexel::online {

// Shared by all managers. Whoever adds a handler must keep the handle and remove it before what
// the handler uses is gone.
HandlerList OnlineManager::OnFriendRebuildEvent;

namespace {

// Null without a profile or when the clan id is 0. The pointer is borrowed from the profile, so
// use it at once and do not store it.
const data::ClanInfo* PlayersClan() {
  GameParamsScript* gp = Vexel::GPS.get();
  return gp && gp->clanId() != 0 ? gp->clan().get() : nullptr;
}

// The state of the last entry of the realtime service's list for that id.
template <class Record>
void ApplyFriendState(Record& record) {
  // An id missing from the answer therefore ends up offline.
  record._online = false;
  const std::string id = std::to_string(record.id);
  for (const FriendInfo& f : DizuvoNetwork::Friends()) {
    if (f.UserId != id) continue;
    record._online = f.IsOnline;
    record.play = f.IsInRoom();
  }
}

}  // namespace

void OnlineManager::FindFriends() {
  const int own = Vexel::SS ? Vexel::SS->serverId() : 0;
  // The set asks once about a friend who is also a clan member. It sorts ids as text, so "10"
  // comes before "8".
  std::set<std::string> ids;
  if (Vexel::OH && Vexel::OH->friends)
    for (const FriendRecord& record : *Vexel::OH->friends)
      if (record.friendType == 1 && record.id != own) ids.insert(std::to_string(record.id));
  if (const data::ClanInfo* clan = PlayersClan())
    for (const auto& member : clan->members)
      if (member && member->id != own) ids.insert(std::to_string(member->id));
  if (ids.empty()) return;
  // The realtime service is asked only from the lobby, the chat service wherever the player is.
  if (DizuvoNetwork::insideLobby())
    DizuvoNetwork::FindFriends(engine::StringArray(ids.begin(), ids.end()), FindFriendsOptions{});
  if (Installed(links().chatFindFriends, "chat friend lookup"))
    links().chatFindFriends(std::vector<std::string>(ids.begin(), ids.end()));
}

void OnlineManager::OnlineFriendRebuild() {
  if (Vexel::OH && Vexel::OH->friends)
    for (FriendRecord& record : *Vexel::OH->friends) ApplyFriendState(record);
  if (const data::ClanInfo* clan = PlayersClan())
    for (const auto& member : clan->members)
      if (member) ApplyFriendState(*member);
  // Raised after all records are written, so screens that redraw here read the new states.
  OnFriendRebuildEvent.Invoke();
}

void OnlineManager::OnUpdatedFriendList(const engine::Value&) {
  // The records must be refreshed before the room list is rebuilt, because its rows mark the rooms
  // where friends play.
  OnlineFriendRebuild();
  CreateRoomList();
}

void OnlineManager::CMD_plobby(const engine::StringArray&) {
  engine::Log::Info(engine::Format("{0} = in room {1} + lobby: {2} ", DizuvoNetwork::countOfPlayers(),
                                   DizuvoNetwork::countOfPlayersInRooms(), DizuvoNetwork::countOfPlayersOnMaster()));
}

}  // namespace vexel::online
