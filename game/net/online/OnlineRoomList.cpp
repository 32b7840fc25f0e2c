// The lobby's room list as rows for the menus.
#include "engine/base/Log.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/RoomInfo.h"
#include "game/net/online/OnlineManager.h"

namespace vexel::online {

using engine::Value;

// Turns the lobby's rooms into menu rows, dropping those that are closed, badly named, of another
// player limit or without a usable map. The game type and room type are decoded from the first two
// characters of the room name, the rating and map come from the room's properties. wholeNumRooms
// counts the dropped rooms too, and rooms is replaced in one move at the end.
void OnlineManager::CreateRoomList() {
  const auto list = DizuvoNetwork::GetRoomList();
  wholeNumRooms = static_cast<int32_t>(list.size());
  GameParamsScript* gp = Vexel::GPS.get();
  std::vector<RoomsInfo> rows;
  for (const auto& room : list) {
    if (!room || !room->IsOpen() || room->Name().size() < static_cast<size_t>(NAME_OFFSET)) continue;
    const std::string& name = room->Name();
    const int gameType = ServerScript::DecodeServerCode(name[0]);
    if (gameType < 0) continue;
    const GameTypeConfig config = gp ? gp->getGameTypeConfig(static_cast<GameType>(gameType)) : GameTypeConfig{};
    if (config.playersMax != room->MaxPlayers()) continue;
    const engine::Hashtable& props = room->CustomProperties();
    int32_t rating = 0;
    // A missing rating counts as 0, but one of another type drops the room.
    if (const Value* r = props.Find(Value("r"))) {
      const int32_t* v = r->TryGet<int32_t>();
      if (v == nullptr) continue;
      rating = *v;
    }
    const Value* m = props.Find(Value("m"));
    const int64_t* map = m ? m->TryGet<int64_t>() : nullptr;
    if (map == nullptr) continue;  // private rooms carry no map
    const std::optional<BuiltInMap> info =
        Vexel::OH ? Vexel::OH->findMapInfo(static_cast<int32_t>(*map)) : std::nullopt;
    if (!info || !info->ValidFor(gameType)) continue;

    RoomsInfo row;
    row.name = name;
    row.gameType = static_cast<uint16_t>(gameType);
    // A negative code is raised to 0 first; cast directly, -1 would become 65535.
    row.roomType = static_cast<uint16_t>(std::max(0, ServerScript::DecodeServerCode(name[1])));
    row.roomRating = rating;
    row.roomMapNumber = *map;
    row.IsPasswordProtected = room->IsPasswordProtected();
    row.players = room->PlayerCountField;
    row.maxPlayers = room->MaxPlayers();
    // A friend in the room sets the flag even without a matching friend record, so friendsIds can
    // stay empty beside it.
    for (const FriendInfo& f : DizuvoNetwork::Friends()) {
      if (f.Room != name) continue;
      row.gameWithFriends = true;
      if (Vexel::OH && Vexel::OH->friends) {
        for (const FriendRecord& record : *Vexel::OH->friends)
          if (std::to_string(record.id) == f.UserId) {
            row.friendsIds.push_back(record.id);
            break;
          }
      }
    }
    rows.push_back(std::move(row));
  }
  rooms = std::move(rows);
}

}  // namespace vexel::online
