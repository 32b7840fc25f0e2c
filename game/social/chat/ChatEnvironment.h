#pragma once
// What a chat backend reads and changes of the rest of the client: the player's
// identity and login, the friend and clan records, the clan request, the online
// manager and the back end. The default reads the app root, the profile and the
// back-end client; a test gives each of its clients its own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexel {
struct FriendRecord;
struct SFSChatConnectionParams;
struct ClanRequestStatus;
namespace data {
class ClanInfo;
}
}  // namespace vexel

namespace vexel::chat {

struct ChatEnvironment {
  std::function<int()> ownId;                       // ServerScript.serverId
  std::function<std::string()> nick;                // GameParamsScript.playerName
  std::function<std::string()> curChar;             // GameParamsScript.curChar
  std::function<std::optional<std::string>()> token;  // ServerScript.secret_token
  std::function<std::string()> phpServer;           // ServerScript.phpServer
  std::function<std::string()> platformUid;         // IPlatform.playerUID
  std::function<std::string()> gameVersion;         // OnlineManager.gameVersion
  std::function<std::vector<FriendRecord>*()> friends;  // ObjectsHolderScript.friends; null when none
  std::function<data::ClanInfo*()> clan;            // the player's clan; null when none
  std::function<ClanRequestStatus*()> requestedClan;  // GameParamsScript.RequestedClan; null without a profile
  std::function<void(std::shared_ptr<data::ClanInfo>)> setClan;  // GameParamsScript.clan
  std::function<bool()> onlineManager;              // OnlineManager.Instance exists
  std::function<void(int clanId)> setOnlineClanId;  // OnlineManager.clanid
  std::function<void(const std::string&)> setNetworkNick;  // DizuvoNetwork.playerName
  // OnlineManager.ExternalSquadInvite(nick, key, sender)
  std::function<void(const std::string&, const std::string&, const std::string&)> squadInvite;
  // Back-end request `code` with no fields and a text answer.
  std::function<void(int code, std::function<void(const std::string&)> answer)> request;
  std::function<std::string(const std::string& key)> localize;
  std::function<const SFSChatConnectionParams*()> chatConnection;  // ObjectsHolderScript.SFSChatConnectionInfo
  std::function<bool()> offlineMode;     // DizuvoNetwork.isOfflineMode
  std::function<bool()> inRealtimeRoom;  // DizuvoNetwork.room is set

  // Reads the client's own objects (Vexel.SS, Vexel.GPS, Vexel.OH, the online manager).
  static ChatEnvironment Default();
};

}  // namespace vexel::chat
