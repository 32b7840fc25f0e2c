/*
 * Binds each hook of the environment to the running game's global objects. The lambdas capture
 * nothing and look those objects up again on every call, so an environment can be made before they
 * exist and follows them when they are replaced. Where a root object is checked and missing, a
 * getter answers 0, empty or null and a setter does nothing.
 */
#include "game/social/chat/ChatEnvironment.h"

#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/Clans.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/online/OnlineManager.h"

namespace vexel::chat {

ChatEnvironment ChatEnvironment::Default() {
  using online::OnlineManager;
  ChatEnvironment e;
  // The back-end client's id wins over the profile's; 0 means that neither object exists yet.
  e.ownId = [] { return Vexel::SS ? Vexel::SS->serverId() : Vexel::GPS ? Vexel::GPS->playerId : 0; };
  e.nick = [] { return Vexel::GPS ? Vexel::GPS->playerName() : std::string(); };
  e.curChar = [] { return Vexel::GPS ? Vexel::GPS->curChar() : std::string(); };
  e.token = [] { return Vexel::SS ? Vexel::SS->secret_token : std::nullopt; };
  e.phpServer = [] { return Vexel::SS ? Vexel::SS->phpServer : std::string(); };
  e.platformUid = [] {
    const auto& uid = OnlineManager::links().playerUID;
    return uid ? uid() : std::string();
  };
  e.gameVersion = [] { return OnlineManager::gameVersion(); };
  // Hands out a pointer into the live list, not a copy, so changes made through it reach the
  // game's own records.
  e.friends = []() -> std::vector<FriendRecord>* {
    return Vexel::OH && Vexel::OH->friends ? &*Vexel::OH->friends : nullptr;
  };
  // A clan id of 0 counts as no clan, whatever the profile holds. The raw pointer passes on no
  // ownership.
  e.clan = []() -> data::ClanInfo* {
    return Vexel::GPS && Vexel::GPS->clanId() != 0 ? Vexel::GPS->clan().get() : nullptr;
  };
  e.requestedClan = []() -> ClanRequestStatus* { return Vexel::GPS ? &Vexel::GPS->RequestedClan : nullptr; };
  e.setClan = [](std::shared_ptr<data::ClanInfo> clan) {
    if (Vexel::GPS) Vexel::GPS->set_clan(std::move(clan));
  };
  e.onlineManager = [] { return bool(OnlineManager::Instance); };
  e.setOnlineClanId = [](int id) {
    if (OnlineManager::Instance) OnlineManager::Instance->set_clanid(id);
  };
  e.setNetworkNick = [](const std::string& nick) { DizuvoNetwork::set_playerName(nick); };
  e.squadInvite = [](const std::string& nick, const std::string& key, const std::string& sender) {
    if (OnlineManager::Instance) OnlineManager::Instance->ExternalSquadInvite(nick, key, sender);
  };
  // Without a back-end client the request is dropped and `answer` never runs, so a caller must not
  // wait for it.
  e.request = [](int code, std::function<void(const std::string&)> answer) {
    if (Vexel::SS) Vexel::SS->Request(code, RequestParams{}, ServerCallback(std::move(answer)), false);
  };
  e.localize = [](const std::string& key) { return Localize::T(key); };
  e.chatConnection = []() -> const SFSChatConnectionParams* {
    return Vexel::OH ? &Vexel::OH->SFSChatConnectionInfo : nullptr;
  };
  e.offlineMode = [] { return DizuvoNetwork::offlineMode(); };
  e.inRealtimeRoom = [] { return DizuvoNetwork::room() != nullptr; };
  return e;
}

}  // namespace vexel::chat
