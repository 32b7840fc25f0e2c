/*
 * Turns a client's room calls into parameter tables for the transport, and turns what comes back
 * into changes of player list, room and ClientState. A join or leave call only sets a passing
 * ClientState; the change itself is made when the response is dispatched, normally from
 * UpdatePeer. Responses build or tear down the client's own view of the room, while events report
 * joins, leaves, property changes and raised messages. Parameter keys here have to match those the
 * room server reads.
 */
#include "game/net/testing/FakeRoomPeer.h"

#include "engine/base/Log.h"
#include "game/net/DizuvoNetwork.h"

namespace vexel::testing {

using engine::Hashtable;
using engine::Value;
using realtime::Op;
using realtime::ParameterTable;

namespace {
Value Param(const ParameterTable& p, uint8_t key) {
  auto it = p.find(key);
  return it != p.end() ? it->second : Value();
}
}  // namespace

PlayerPtr FakeRoomPeer::GetPlayerWithId(int32_t number) const {
  auto it = mActors.find(number);
  return it != mActors.end() ? it->second : nullptr;
}

bool FakeRoomPeer::ConnectAsSetup(const ServerSettings&) {
  if (!transport_.Connect()) return false;
  IsInitialConnect = true;
  ClientState = ClientStateValue::ConnectingToMasterserver;
  return true;
}

void FakeRoomPeer::OnStatusChanged(int status) {
  if (status == StatusCode::Connect) {
    IsInitialConnect = false;
    ClientState = ClientStateValue::ConnectedToMaster;
    Server = ServerConnection::MasterServer;
    SendMonoMessage(DizuvoNetworkingMessage::OnConnectedToMaster);
  } else if (status == StatusCode::Disconnect) {
    ClientState = ClientStateValue::Disconnected;
    SendMonoMessage(DizuvoNetworkingMessage::OnDisconnectedFromPhoton);
  }
}

void FakeRoomPeer::UpdatePeer() {
  if (!DizuvoNetwork::isMessageQueueRunning()) return;
  // Each call dispatches one item and returns true while more are queued, so the call that ends
  // the loop has already handled the last item.
  while (DispatchIncomingCommands()) {
  }
}

bool FakeRoomPeer::OpJoinRoom(const EnterRoomParams& opParams) {
  ParameterTable p{{255, Value(opParams.RoomName)}};
  Hashtable props = LocalPlayer->CustomProperties;
  props.Set(Value(ActorProperties::PlayerName), Value(PlayerName()));
  p[249] = Value(props);
  if (opParams.Options && opParams.Options->CustomRoomProperties)
    p[248] = Value(*opParams.Options->CustomRoomProperties);
  // Kept because the join response doesn't carry the room's name; the Room object made there takes
  // it from this cache.
  enterRoomParamsCache = opParams;
  ClientState = ClientStateValue::Joining;
  creating_ = opParams.CreateIfNotExists || opParams.Options != nullptr;
  return transport_.SendOperation(Op::JoinGame, p);
}

bool FakeRoomPeer::OpLeaveRoom(bool) {
  ClientState = ClientStateValue::Leaving;
  return transport_.SendOperation(Op::Leave, {});
}

bool FakeRoomPeer::OpRaiseEvent(uint8_t eventCode, const Value& content, bool sendReliable,
                                const RaiseEventOptions& options) {
  ParameterTable p{{244, Value(eventCode)}};
  if (!content.IsNull()) p[245] = content;
  // Options at these values are left out of the table; the server reads a missing 247 or 246 as 0.
  if (options.CachingOption != EventCaching::DoNotCache) p[247] = Value(static_cast<uint8_t>(options.CachingOption));
  if (options.Receivers != ReceiverGroup::Others) p[246] = Value(static_cast<uint8_t>(options.Receivers));
  if (options.TargetActors) p[252] = Value(*options.TargetActors);
  return transport_.SendOperation(Op::RaiseEvent, p, {sendReliable, options.SequenceChannel, options.Encrypt});
}

bool FakeRoomPeer::OpSetPropertiesOfRoom(const Hashtable& newProps, const Hashtable* expected, bool) {
  ParameterTable p{{251, Value(newProps)}, {250, Value(true)}};
  // An empty table is left out because the server goes by the presence of 231: even with nothing
  // to compare, it would send the change back to the requester.
  if (expected != nullptr && !expected->empty()) p[231] = Value(*expected);
  return transport_.SendOperation(Op::SetProperties, p);
}

void FakeRoomPeer::OpSetPropertiesOfActor(int32_t actorID, const Hashtable& customProps, const Hashtable* expected,
                                          bool) {
  // actorID must not be 0, which the server takes to mean the room's own properties.
  ParameterTable p{{251, Value(customProps)}, {254, Value(actorID)}, {250, Value(true)}};
  if (expected != nullptr && !expected->empty()) p[231] = Value(*expected);
  transport_.SendOperation(Op::SetProperties, p);
}

void FakeRoomPeer::OnOperationResponse(const realtime::OperationResponse& response) {
  if (response.ReturnCode != 0) {
    engine::Log::Warning("Operation failed: " + response.DebugMessage);
    return;
  }
  if (response.OperationCode == Op::JoinGame) {
    const int32_t actor = Param(response.Parameters, 254).GetOr<int32_t>(-1);
    const Hashtable roomProps = Param(response.Parameters, 248).GetOr(Hashtable());
    const Hashtable actorProps = Param(response.Parameters, 249).GetOr(Hashtable());
    auto room = std::make_shared<Room>(enterRoomParamsCache ? enterRoomParamsCache->RoomName : "", nullptr);
    room->InternalCacheProperties(&roomProps);
    room->IsLocalClientInside = true;
    currentRoom = room;
    ChangeLocalID(actor, "-1");
    // Members who joined earlier send this client no join event, so this table is its only source
    // for them. Its own entry is skipped, as LocalPlayer stands for it.
    for (const auto& [key, props] : actorProps) {
      int32_t id = key.GetOr<int32_t>(0);
      if (id == actor || id <= 0) continue;
      AddNewPlayer(id, std::make_shared<PhotonPlayer>(false, id, props.GetOr(Hashtable())));
    }
    ClientState = ClientStateValue::Joined;
    Server = ServerConnection::GameServer;
  } else if (response.OperationCode == Op::Leave) {
    // Objects are destroyed while the player list is still filled. The list is then cut down to
    // the local player, and OnLeftRoom goes out last, when the room is gone.
    DestroyPlayerObjects(LocalPlayer->ID(), true);
    mActors.clear();
    mActors[LocalPlayer->ID()] = LocalPlayer;
    RebuildPlayerListCopies();
    currentRoom.reset();
    ClientState = ClientStateValue::ConnectedToMaster;
    Server = ServerConnection::MasterServer;
    SendMonoMessage(DizuvoNetworkingMessage::OnLeftRoom);
  }
}

void FakeRoomPeer::OnEvent(const realtime::EventMessage& message) {
  const Value content = Param(message.Parameters, 245);
  const int32_t sender = message.Sender;
  switch (message.Code) {
    case 255: {  // join
      if (sender == LocalPlayer->ID()) {
        // Asking to create isn't enough, since the room may already be open. Only its first member
        // has number 1; a second client that calls create gets 2 and is told only that it joined.
        if (creating_ && sender == 1) SendMonoMessage(DizuvoNetworkingMessage::OnCreatedRoom);
        SendMonoMessage(DizuvoNetworkingMessage::OnJoinedRoom);
        return;
      }
      auto player = std::make_shared<PhotonPlayer>(false, sender, Param(message.Parameters, 249).GetOr(Hashtable()));
      AddNewPlayer(sender, player);
      ResetPhotonViewsOnSerialize();
      SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerConnected, ToValue(player));
      return;
    }
    case 254: {  // leave
      // Held here so the player object outlives its removal from the list and can still be passed
      // to the message below.
      PlayerPtr leaver = GetPlayerWithId(sender);
      RemovePlayer(sender, leaver.get());
      int32_t newMaster = Param(message.Parameters, 203).GetOr<int32_t>(0);
      if (leaver) SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerDisconnected, ToValue(leaver));
      // Zero means the leaver wasn't the master, so the current one stays.
      if (newMaster != 0 && currentRoom) {
        currentRoom->SetMasterClientId(newMaster);
        OnMasterClientChanged(sender, newMaster);
      }
      return;
    }
    case 253: {  // properties
      const int32_t target = Param(message.Parameters, 253).GetOr<int32_t>(0);
      Hashtable changes = Param(message.Parameters, 251).GetOr(Hashtable());
      if (target == 0) {
        ReceiveRoomProperties(sender, std::move(changes));
      } else {
        ReceivePlayerProperties(target, sender, std::move(changes));
      }
      return;
    }
    default:
      break;
  }
  MessageContext ctx{*this, sender, false};
  // Codes below 200 are passed on only for active members. The sender can be gone by then: an
  // event actor 2 cached for the room is still sent to someone who joins after 2 has left.
  if (message.Code >= 200) {
    PeerMessages::DispatchEvent(message.Code, content, ctx);
  } else if (!IsActiveMember(sender)) {
    PeerMessages::Refuse(ctx, "event " + std::to_string(message.Code), "sender is not a member");
  } else {
    DizuvoNetwork::CallEvent(message.Code, content, sender);
  }
}

}  // namespace vexel::testing
