// What the match controller does when the room changes under it: players
// come and go, the master changes, and the connection is lost and rejoined.
#include "engine/base/Log.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/net/DizuvoNetwork.h"

namespace vexel {

using engine::Log;
using engine::Value;

namespace {
constexpr int32_t kDisconnectByServerLogic = 1043;
constexpr int32_t kMaxRejoinsInARow = 3;
}  // namespace

void BattleControllerScript::OnPhotonPlayerConnected(const Value& player) {
  const PlayerPtr p = PlayerOf(player);
  if (!p) return;
  InternPlayerInfo(p);
  RebuildPlayersTable(true);
  if (gameTypeController_ != nullptr) gameTypeController_->PlayerConnected(p);
}

void BattleControllerScript::OnPhotonPlayerDisconnected(const Value& player) {
  const PlayerPtr p = PlayerOf(player);
  if (!p) return;
  RebuildPlayersTable(false);
  if (!p->IsLocal) {
    for (const auto& row : _playersPool) {
      if (row->pp && row->pp->ID() == p->ID() &&
          std::find(_disconnected.begin(), _disconnected.end(), row.get()) == _disconnected.end())
        _disconnected.push_back(row.get());
    }
  }
  if (gameTypeController_ != nullptr) gameTypeController_->PlayerDisconnected(p);
  if (isCompetitiveMatch()) CheckSurrenderWithPlayerDisconnect(*p);
}

void BattleControllerScript::OnPhotonPlayerPropertiesChanged(const Value& playerAndProperties) {
  const engine::ValueArray* pair = playerAndProperties.TryGet<engine::ValueArray>();
  if (pair == nullptr || pair->size() < 2) return;
  const PlayerPtr p = PlayerOf((*pair)[0]);
  if (PlayerScript* character = FindPlayerByPP(p.get())) character->_ReadSynhronizePlayer((*pair)[1].TryGet<engine::Hashtable>());
  RebuildPlayersTable(false);
}

void BattleControllerScript::OnMasterClientSwitched(const Value& newMaster) {
  const PlayerPtr p = PlayerOf(newMaster);
  Log::Info("MASTER: " + (p ? p->name() : std::string()));
  if (gameTypeController_ != nullptr) gameTypeController_->MasterClientSwitched(p);
}

void BattleControllerScript::OnConnectionFail(const Value& cause) {
  if (cause.AsInteger().value_or(0) != kDisconnectByServerLogic) return;
  Log::Info("Connection fail");
  std::string plist;
  for (const PlayerInfo* row : playersInfo) plist += "!" + ServerScript::GetServerCode(row->serverId, 8);
  if (ServerScript* ss = Vexel::SS.get())
    ss->Request(2404, {{"roomname", roomChoice.roomName}, {"plist", plist}}, ServerCallback{}, true);
  Log::Info(CMD_plist());
}

void BattleControllerScript::OnDisconnectedFromPhoton() {
  if (isLoadingWorldChanges && !DizuvoNetwork::offlineMode()) LoadMainMenu();
  if (gameTypeController_ != nullptr) gameTypeController_->OnPhotonDisconnected();
  if (_reconnectCnt < kMaxRejoinsInARow && DizuvoNetwork::ReconnectAndRejoin()) {
    _rejoin = true;
    _reconnectCnt += 1;
    if (_gameProcess == GameProcess::game && HasLink(links().disconnectShowReconnect, "disconnectShowReconnect"))
      links().disconnectShowReconnect();
    return;
  }
  if (_gameProcess == GameProcess::game) EndGame(EndGameType::netError);
}

void BattleControllerScript::OnPhotonJoinRoomFailed() {
  if (_rejoin) EndGame(EndGameType::netError);
}

}  // namespace vexel
