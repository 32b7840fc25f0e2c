// What the match controller does when the room changes under it: players
// come and go, the master changes, and the connection is lost and rejoined.
#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/ActiveGrenades.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonStream.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerMoveLinks.h"

namespace vexel {

using engine::Log;
using engine::Value;

namespace {
constexpr int32_t kDisconnectByServerLogic = 1043;
// Counts 0, 1 and 2 still allow a rejoin; at 3 OnDisconnectedFromPhoton stops trying.
constexpr int32_t kMaxRejoinsInARow = 3;

// "name joined" or "name left" in the HUD's chat box.
void ChatAboutPlayer(const PhotonPlayer& player, const Localize::Text& what) {
  // Without a HUD the line is dropped; a missing translation leaves the name alone.
  if (PlayerHud* hud = PlayerHud::current) hud->ChatAdd(BattleControllerScript::ShownName(player) + " " + what.value_or(""));
}
}  // namespace

void BattleControllerScript::OnPhotonPlayerConnected(const Value& player) {
  const PlayerPtr p = PlayerOf(player);
  if (!p) return;
  ChatAboutPlayer(*p, Localize::player_joined);
  InternPlayerInfo(p);
  RebuildPlayersTable(true);
  if (gameTypeController_ != nullptr) gameTypeController_->PlayerConnected(p);
  // The newcomer receives this client's bots.
  if (!BotOf(p.get())) {
    const PlayerPtr me = DizuvoNetwork::player();
    // The loop walks a copy, so a change to _bots during SyncBot cannot break the iteration. Bots
    // whose realOwner is another client are skipped, as that client sends them itself.
    const std::vector<BotEntry> copy = _bots;
    for (const BotEntry& e : copy)
      if (me && e.bot->realOwner && e.bot->realOwner->ID() == me->ID()) SyncBot(e.bot);
  }
}

void BattleControllerScript::OnPhotonPlayerDisconnected(const Value& player) {
  const PlayerPtr p = PlayerOf(player);
  if (!p) return;
  ChatAboutPlayer(*p, Localize::player_exit);
  RebuildPlayersTable(false);
  // Asked once and kept, because both the bot handover and the list of disconnected rows apply to
  // real players only.
  const bool bot = static_cast<bool>(BotOf(p.get()));
  if (!bot) BotsOfLeavingPlayer(*p);
  if (!p->IsLocal && !bot) {
    // The search keeps a row from being listed twice. _disconnected holds plain pointers to rows
    // owned by _playersPool, so a row must not be freed while it is listed.
    for (const auto& row : _playersPool) {
      if (row->pp && row->pp->ID() == p->ID() &&
          std::find(_disconnected.begin(), _disconnected.end(), row.get()) == _disconnected.end())
        _disconnected.push_back(row.get());
    }
  }
  if (gameTypeController_ != nullptr) gameTypeController_->PlayerDisconnected(p);
  if (isCompetitiveMatch()) CheckSurrenderWithPlayerDisconnect(*p);
}

// A player who goes inactive or comes back leaves no body and no live grenade behind.
void BattleControllerScript::OnPhotonPlayerActivityChanged(const Value& player) {
  const PlayerPtr p = PlayerOf(player);
  if (!p) return;
  if (PlayerScript* character = FindPlayerByPP(p.get())) {
    if (character->_ragdollAutoDestroy) character->_ragdollAutoDestroy->ManualDeactivate();
  }
  // Runs even when no character was found, since the grenades go by player and not by body.
  ActiveGrenades::RemovePlayerGrenades(*p);
}

// Expects an array with the player first and the changed properties second; a shorter one is
// ignored. The character takes the properties in before the table is rebuilt.
void BattleControllerScript::OnPhotonPlayerPropertiesChanged(const Value& playerAndProperties) {
  const engine::ValueArray* pair = playerAndProperties.TryGet<engine::ValueArray>();
  if (pair == nullptr || pair->size() < 2) return;
  const PlayerPtr p = PlayerOf((*pair)[0]);
  if (PlayerScript* character = FindPlayerByPP(p.get())) character->_ReadSynhronizePlayer((*pair)[1].TryGet<engine::Hashtable>());
  RebuildPlayersTable(false);
}

// A master that cannot be resolved is logged with an empty name and still passed to the mode,
// which must cope with null.
void BattleControllerScript::OnMasterClientSwitched(const Value& newMaster) {
  const PlayerPtr p = PlayerOf(newMaster);
  Log::Info("MASTER: " + (p ? p->name() : std::string()));
  if (gameTypeController_ != nullptr) gameTypeController_->MasterClientSwitched(p);
}

// Reacts to a single cause; other failures are left to OnDisconnectedFromPhoton.
void BattleControllerScript::OnConnectionFail(const Value& cause) {
  if (cause.AsInteger().value_or(0) != kDisconnectByServerLogic) return;
  Log::Info("Connection fail");
  std::string plist;
  // Each code gets a leading "!", so the codes A1 and B2 become "!A1!B2".
  for (const PlayerInfo* row : playersInfo) plist += "!" + ServerScript::GetServerCode(row->serverId, 8);
  if (ServerScript* ss = Vexel::SS.get())
    ss->Request(2404, {{"roomname", roomChoice.roomName}, {"plist", plist}}, ServerCallback{}, true);
  CMD_plist();
}

// Either starts a rejoin or ends the running match. On a rejoin the characters' states are saved
// first, and OnJoinedRoom or OnPhotonJoinRoomFailed carries on from there. When no rejoin can be
// started, only a match in the game phase is ended here.
void BattleControllerScript::OnDisconnectedFromPhoton() {
  // Update ends a match without a connection only once this is set, which leaves the decision
  // about a rejoin to this method.
  _disconnectHandled = true;
  RemoveBots();
  if (isLoadingWorldChanges && !DizuvoNetwork::offlineMode()) LoadMainMenu();
  if (gameTypeController_ != nullptr) gameTypeController_->OnPhotonDisconnected();
  if (_reconnectCnt < kMaxRejoinsInARow && DizuvoNetwork::ReconnectAndRejoin()) {
    // Every character's state as it was, for when the views come back.
    for (const auto& character : characters_)
      if (character) ReconnectSerialize(true, *character);
    // Keeps Update from ending the match while the connection is down, and tells the join
    // callbacks that this join is a return.
    _rejoin = true;
    _disconnectHandled = false;  // the next loss asks again
    _reconnectCnt += 1;
    if (_gameProcess == GameProcess::game && HasLink(links().disconnectShowReconnect, "disconnectShowReconnect"))
      links().disconnectShowReconnect();
    return;
  }
  if (_gameProcess == GameProcess::game) EndGame(EndGameType::netError);
}

// Saves a character's state when write is true and puts it back when false, keyed by onlineId.
// Characters with a viewType other than 0 keep the last data received for their view; the others
// are written through a stream of their own.
void BattleControllerScript::ReconnectSerialize(bool write, PlayerScript& character) {
  const int32_t key = character.onlineId;
  PhotonView* view = character.photonView();
  if (character.viewType != 0) {
    if (view == nullptr) return;
    if (write) {
      // A view that has received nothing saves nothing, so an older entry under the same key
      // stays.
      if (view->lastOnSerializeDataReceived) _reconnectRemote[key] = *view->lastOnSerializeDataReceived;
    } else if (auto saved = _reconnectRemote.find(key); saved != _reconnectRemote.end()) {
      view->lastOnSerializeDataReceived = std::move(saved->second);
      _reconnectRemote.erase(saved);
    }
    return;
  }
  if (write) {
    // The read below must follow the same order: the reconnect part, which bots skip both ways,
    // then the state. A part added on one side alone would shift every value after it.
    PhotonStream stream(true, {});
    if (!character.bot) character.OnReconnectSerialize(stream);
    // Written after the connection is gone, so not through the view's writer.
    character.WriteRejoinState(stream);
    _reconnectLocal[key] = stream.ToArray();
    return;
  }
  // Taking the state removes it, so a second restore finds nothing and leaves the character alone.
  std::optional<engine::ValueArray> saved = TakeReconnectState(key);
  if (!saved) return;
  PhotonStream stream(false, std::move(*saved));
  if (!character.bot) character.OnReconnectSerialize(stream);
  character.ReadState(stream, PhotonMessageInfo());
  // Set directly after the read, so the character stands at its restored place at once instead of
  // moving there.
  character.transform().set_position(character.correctPlayerPos);
  character.transform().set_rotation(character.correctPlayerRot);
}

// Hands the saved state over and erases the entry; empty if nothing is saved under this id.
std::optional<engine::ValueArray> BattleControllerScript::TakeReconnectState(int32_t onlineId) {
  auto saved = _reconnectLocal.find(onlineId);
  if (saved == _reconnectLocal.end()) return std::nullopt;
  engine::ValueArray state = std::move(saved->second);
  _reconnectLocal.erase(saved);
  return state;
}

// The rejoin keeps this client's views, so nothing re-creates the character:
// it takes back the state saved when the connection went and spawns again,
// which ends the rejoin.
void BattleControllerScript::OnJoinedRoom() {
  // An ordinary first join needs nothing here.
  if (!_rejoin) return;
  PlayerScript* character = ps.get();
  if (character == nullptr) return;
  character->SynhronizePlayer();
  PlayerSpawned(*character);
}

// A failed join matters only during a rejoin, when no other way back into the match is left.
void BattleControllerScript::OnPhotonJoinRoomFailed() {
  if (_rejoin) EndGame(EndGameType::netError);
}

}  // namespace vexel
