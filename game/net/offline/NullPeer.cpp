/*
 * Carries out room, property, event and RPC operations inside the call itself, with nothing sent.
 * An operation changes the state it shares with the base class (client state, room, actor lists)
 * first and raises its callback last, so handlers see the finished result. The expected order is
 * ConnectAsSetup, OpJoinRoom, work in the room, then OpLeaveRoom, after which another room can be
 * joined.
 */
#include "game/net/offline/NullPeer.h"

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/core/SceneObject.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Value;

namespace {

// The local compare-and-set: false (logged) at the first expected value that
// does not hold.
bool ExpectedHold(const Hashtable& current, const Hashtable* expected) {
  // No table means an unchecked write. Otherwise only the expected keys are compared: with "!sqn"
  // at 1, expecting 0 fails, and other keys the room holds do not matter.
  if (expected == nullptr) return true;
  for (const auto& [key, value] : *expected) {
    const Value* have = current.Find(key);
    if (have == nullptr) {
      Log::Error("Current props !Contains " + key.ToString());
      return false;
    }
    if (!(*have == value)) {
      Log::Error("Current props (" + have->ToString() + ") != expected (" + value.ToString() + ")");
      return false;
    }
  }
  return true;
}

}  // namespace

int32_t NullPeer::ServerTimeInMilliSeconds() const {
  // The engine's real-time clock, so stepped frames play the match at full speed.
  const double ms = engine::Time::realtimeSinceStartupAsDouble() * 1000.0;
  // The cast goes through unsigned types to keep the low 32 bits, because converting a double that
  // is too large straight to int32_t is undefined. After 2147483648 ms, about 24.8 days, the
  // result turns negative, so intervals must be taken as unsigned differences.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
}

bool NullPeer::OpSetPropertiesOfRoom(const Hashtable& newProps, const Hashtable* expected, bool) {
  Room* room = CurrentRoom();
  if (room == nullptr) {
    Log::Warning("Room properties set outside a room are dropped.");
    return false;
  }
  // A failed check returns before the cache is touched, so it changes nothing and raises no
  // callback.
  if (!ExpectedHold(room->CustomProperties(), expected)) return false;
  room->InternalCacheProperties(&newProps);
  // Handlers get only the table that was written, not the room's full set of properties.
  SendMonoMessage(DizuvoNetworkingMessage::OnPhotonCustomRoomPropertiesChanged, Value(newProps));
  return true;
}

void NullPeer::OpSetPropertiesOfActor(int32_t actorID, const Hashtable& customProps, const Hashtable* expected, bool) {
  PlayerPtr player = GetPlayerWithId(actorID);
  // A write for an actor that is not in the room is dropped without a log line.
  if (!player) return;
  // Checked writes are compared here too, as the server would.
  if (!ExpectedHold(player->CustomProperties, expected)) return;
  player->InternalCacheProperties(&customProps);
  SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerPropertiesChanged,
                  engine::ValueArray{ToValue(player), Value(customProps)});
}

bool NullPeer::OpLeaveRoom(bool) {
  // The player's objects go while the room and actor lists still stand. OnLeftRoom comes last, so
  // its handlers already find no room and empty lists.
  if (LocalPlayer) DestroyPlayerObjects(LocalPlayer->ID(), true);
  if (LocalPlayer) RemovePlayer(LocalPlayer->ID(), LocalPlayer.get());
  hasSwitchedMC = false;
  ClientState = ClientStateValue::JoinedLobby;
  insideLobby = true;
  currentRoom.reset();
  mActors.clear();
  mPlayerListCopy.clear();
  mOtherPlayerListCopy.clear();
  allowedReceivingGroups.clear();
  blockSendingGroups.clear();
  mGameListCopy.clear();
  SendMonoMessage(DizuvoNetworkingMessage::OnLeftRoom);
  return true;
}

bool NullPeer::OpRaiseEvent(uint8_t eventCode, const Value& content, bool, const RaiseEventOptions&) {
  // Codes from 200 up are reported as sent but never reach the subscribers.
  if (eventCode >= 200) return true;
  int32_t local = LocalPlayer ? LocalPlayer->ID() : -1;
  if (!DizuvoNetwork::CallEvent(eventCode, content, local))
    Log::Warning("Warning: Unhandled event " + std::to_string(eventCode) + ". Set DizuvoNetwork.OnEventCall.");
  return true;
}

void NullPeer::RemoveInstantiatedGO(engine::SceneObject* go, bool) {
  // The caller's flag is replaced by true, since no other client holds a copy to remove.
  NetworkingPeerBase::RemoveInstantiatedGO(go, true);
}

void NullPeer::RPC(PhotonView& view, const std::string& methodName, PhotonTargets target, const PlayerPtr&, bool,
                   const engine::ValueArray& parameters) {
  LogRpcSend(view, methodName, target, nullptr);
  switch (target) {
    case PhotonTargets::All:
    case PhotonTargets::MasterClient:
    case PhotonTargets::AllBuffered:
    case PhotonTargets::AllViaServer:
    case PhotonTargets::AllBufferedViaServer:
      ExecuteOwnRpc(view, methodName, parameters);
      break;
    default:
      // Others only: nobody here, so nothing is built; a call to one player
      // goes as Others. The view still takes its level prefix now, as it
      // does from its first RPC.
      view.prefix();
      break;
  }
}

bool NullPeer::OpJoinRoom(const EnterRoomParams& opParams) {
  // Room, state and actor number are set before the two callbacks, so a handler of either one
  // already finds itself in the room as actor 1.
  currentRoom = std::make_shared<Room>(opParams.RoomName, opParams.Options.get());
  ClientState = ClientStateValue::Joined;
  ChangeLocalID(1, "-1");
  insideLobby = false;
  SendMonoMessage(DizuvoNetworkingMessage::OnCreatedRoom);
  SendMonoMessage(DizuvoNetworkingMessage::OnJoinedRoom);
  return true;
}

bool NullPeer::ConnectAsSetup(const ServerSettings&) {
  insideLobby = true;
  _peerState = PeerStateValue::Connected;
  ClientState = ClientStateValue::ConnectedToMaster;
  return true;
}

}  // namespace vexel
