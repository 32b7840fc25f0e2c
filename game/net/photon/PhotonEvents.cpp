// The events the service delivers to the Photon peer: players joining and
// leaving, the master client, room lists and property changes, and the
// peer core's own events, which go through the dispatcher with their rules.
#include <mutex>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/net/photon/NetworkingPeer.h"

namespace vexel::photon {

using engine::Hashtable;
using engine::Log;
using engine::Value;
using sdk::realtime::EventMessage;
using P = ParameterCode;

namespace {

bool Informational() { return DizuvoNetwork::logLevel() >= PhotonLogLevel::Informational; }
// Makes the key a byte Value; a bare literal such as Key's 0 or 1 would be an int and so a value
// of another type.
Value Key(uint8_t k) { return Value(k); }

}  // namespace

// The peer core's events that nothing in this game sends on purpose. Their
// rules keep a modified client from using them.
void RegisterPhotonPeerMessages() {
  // Only whether a password is set, and only from the room server.
  PeerMessages::RegisterProperty(PropertyTarget::Room, Value("pw"), SenderRule::Service(), ArgRule::Bool());
  // 207: destroys a player's objects; only the master, for an actor that has
  // left (or the named actor itself). The negative "destroy all" form is never taken.
  PeerMessages::RegisterEvent(
      DozEvent::DestroyPlayer, SenderRule::Member(),
      ArgRule::Table({ArgRule::Required(Key(0), ArgRule::Int(1))}).And(
          "the master naming a departed actor, or the actor itself",
          [](const Value& v, const MessageContext& c) {
            // The dereferences have no test of their own, so the table rule joined before this
            // check must already have found key 0 with an int under it.
            int32_t actor = *v.TryGet<Hashtable>()->Get(Key(0)).TryGet<int32_t>();
            // With actor 1 as master, sender 3 naming 3 passes here. Sender 1 naming 3 passes on
            // the next line once 3 is no longer active, and sender 2 naming 3 fails both.
            if (c.local || actor == c.sender) return true;
            return c.sender == c.peer.mMasterClientId() && !c.peer.IsActiveMember(actor);
          }),
      [](const MessageContext& c, const Value& v) {
        c.peer.DestroyPlayerObjects(*v.TryGet<Hashtable>()->Get(Key(0)).TryGet<int32_t>(), true);
      });
  // 208: the master is the server's choice in a room with a server-side master.
  PeerMessages::RegisterEvent(
      DozEvent::AssignMaster, SenderRule::Master(),
      ArgRule::Table({ArgRule::Required(Key(1), ArgRule::Int(1))}, true)
          .And("a present actor in a room without a server-side master",
               [](const Value& v, const MessageContext& c) {
                 // Outside a room CurrentRoom() is null, and the event is refused before the
                 // room's flag is read.
                 Room* room = c.peer.CurrentRoom();
                 return room != nullptr && !room->serverSideMasterClient &&
                        c.peer.IsActiveMember(*v.TryGet<Hashtable>()->Get(Key(1)).TryGet<int32_t>());
               }),
      [](const MessageContext& c, const Value& v) {
        // SetMasterClient is called on the derived peer, so another kind of peer drops the event
        // here. The false keeps the change local: with true each receiver would raise 208 again.
        if (auto* peer = dynamic_cast<NetworkingPeer*>(&c.peer))
          peer->SetMasterClient(*v.TryGet<Hashtable>()->Get(Key(1)).TryGet<int32_t>(), false);
      });
  // 209: never taken on receipt; the owner only hears of the request.
  PeerMessages::RegisterEvent(
      DozEvent::OwnershipRequest, SenderRule::Member(), ArgRule::Of(engine::ValueType::IntArray),
      [](const MessageContext& c, const Value& v) {
        // The rule fixes the type but not the length, so an empty array gets this far and has to
        // be stopped before ids[0] is read.
        const auto& ids = *v.TryGet<engine::IntArray>();
        if (ids.empty()) return;
        PhotonView* view = c.peer.GetPhotonView(ids[0]);
        if (view == nullptr) {
          Log::Warning("Can't find PhotonView of incoming OwnershipRequest. ViewId not found: " +
                       std::to_string(ids[0]));
          return;
        }
        // Every receiver runs this, but the callback goes out just on the client whose player
        // controls the view. Without a local player, -1 takes the place of its number.
        if (c.peer.ViewController(ids[0]) == (c.peer.LocalPlayer ? c.peer.LocalPlayer->ID() : -1))
          NetworkingPeerBase::SendMonoMessage(DizuvoNetworkingMessage::OnOwnershipRequest,
                                              engine::ValueArray{Value(ids[0]), ToValue(c.peer.GetPlayerWithId(c.sender))});
      });
  // 210: from the view's current owner (or the master for a departed owner's
  // view), to a present player.
  PeerMessages::RegisterEvent(
      DozEvent::OwnershipTransfer, SenderRule::Member(),
      ArgRule::Array(engine::ValueType::IntArray, 2).And(
          "a view of the sender's, to a present player", [](const Value& v, const MessageContext& c) {
            const auto& ids = *v.TryGet<engine::IntArray>();
            // The length is tested before either element is read. The view has to exist as well,
            // because the handler below uses it without a null test.
            if (ids.size() != 2 || c.peer.GetPhotonView(ids[0]) == nullptr) return false;
            return (c.local || c.peer.ViewController(ids[0]) == c.sender) && c.peer.IsActiveMember(ids[1]);
          }),
      [](const MessageContext& c, const Value& v) {
        const auto& ids = *v.TryGet<engine::IntArray>();
        if (Informational())
          Log::Info(engine::Format("Ev OwnershipTransfer. ViewID {0} to: {1}", ids[0], ids[1]));
        PhotonView* view = c.peer.GetPhotonView(ids[0]);
        // Kept before the overwrite: the callback reports the view, then the new owner, then the
        // old one.
        int32_t previous = view->ownerId;
        view->ownerId = ids[1];
        view->OwnerShipWasTransfered = true;
        NetworkingPeerBase::SendMonoMessage(
            DizuvoNetworkingMessage::OnOwnershipTransfered,
            engine::ValueArray{Value(ids[0]), ToValue(c.peer.GetPlayerWithId(ids[1])),
                               ToValue(c.peer.GetPlayerWithId(previous))});
      });
  // 212: scene synchronisation stays off in this game.
  PeerMessages::RegisterEvent(DozEvent::levelReload, SenderRule::Never(), ArgRule::Any(), nullptr);
}

// An event of the game's own, from a member of the room.
void NetworkingPeer::OnGameEvent(uint8_t code, const Value& content, const MessageContext& ctx) {
  // Membership is tested before the game's own handlers run, so they don't see events from an
  // actor outside the room. An event that no handler takes is logged and dropped.
  const int32_t sender = ctx.sender;
  if (!IsActiveMember(sender)) {
    PeerMessages::Refuse(ctx, "event " + std::to_string(code), "sender is not a member");
  } else if (!DizuvoNetwork::CallEvent(code, content, sender)) {
    Log::Warning("Warning: Unhandled event " + std::to_string(code) + ". Set DizuvoNetwork.OnEventCall.");
  }
}

void NetworkingPeer::ReadLobbyStatistics(const EventMessage& event) {
  // The statistics come as four parallel arrays, where index i in each describes the same lobby.
  // One that is absent or of another type gives a null pointer, and the list then stays empty.
  const auto* names = event.Parameters.Get(P::LobbyName).TryGet<engine::StringArray>();
  const auto* types = event.Parameters.Get(P::LobbyType).TryGet<engine::ByteArray>();
  const auto* peers = event.Parameters.Get(P::PeerCount).TryGet<engine::IntArray>();
  const auto* games = event.Parameters.Get(P::GameCount).TryGet<engine::IntArray>();
  LobbyStatistics.clear();
  if (names != nullptr && types != nullptr && peers != nullptr && games != nullptr)
    for (size_t i = 0; i < names->size() && i < types->size() && i < peers->size() && i < games->size(); ++i) {
      TypedLobbyInfo info;
      info.Name = (*names)[i];
      info.Type = static_cast<LobbyType>((*types)[i]);
      info.PlayerCount = (*peers)[i];
      info.RoomCount = (*games)[i];
      LobbyStatistics.push_back(info);
    }
  // Sent for an empty result too, so listeners also learn that the old entries are gone.
  SendMonoMessage(DizuvoNetworkingMessage::OnLobbyStatisticsUpdate);
}

void NetworkingPeer::ReadAppStatistics(const EventMessage& event) {
  // A count that is missing or not an int becomes 0 instead of keeping the previous figure.
  PlayersInRoomsCount = event.Parameters.Get(P::PeerCount).GetOr<int32_t>(0);
  PlayersOnMasterCount = event.Parameters.Get(P::MasterPeerCount).GetOr<int32_t>(0);
  RoomsCount = event.Parameters.Get(P::GameCount).GetOr<int32_t>(0);
}

void NetworkingPeer::ReadChangedProperties(const EventMessage& event, int32_t sender) {
  // Target 0, also the value for a missing target, means the room; any other number is a player.
  // ReadoutProperties takes room and player tables in separate arguments, and the sender goes
  // along for its checks. So actor 3 writing "pw" with target 0 is judged as actor 3, not as the
  // service.
  const int32_t target = event.Parameters.Get(P::TargetActorNr).GetOr<int32_t>(0);
  const Hashtable* props = event.Parameters.Get(P::Properties).TryGet<Hashtable>();
  if (props == nullptr) return;
  if (target == 0) {
    ReadoutProperties(props, nullptr, 0, sender);
  } else {
    ReadoutProperties(nullptr, props, target, sender);
  }
}

void NetworkingPeer::OnEvent(const EventMessage& event) {
  if (Informational()) Log::Info(engine::Format("OnEvent: {0}", static_cast<int>(event.Code)));
  const int32_t sender = event.Sender;
  const Value& content = event.Parameters.Get(P::Data);
  // The false marks the event as received, so the rules above that let a local call through don't
  // apply to it.
  const MessageContext ctx{*this, sender, false};
  const uint8_t code = event.Code;
  if (code < 200) {
    OnGameEvent(code, content, ctx);
    return;
  }
  // A case that returns is finished, while one that breaks falls through to the refusal at the
  // end. The service's events carry sender 0, which is why several cases break on any other
  // number.
  switch (code) {
    // The request is only logged and the connection stays up. The sender may be unknown here,
    // hence the "NULL" text.
    case DozEvent::CloseConnection: {
      PlayerPtr player = GetPlayerWithId(sender);
      Log::Info("Called kick player from photon. Sender " + (player ? player->UserId : std::string("NULL")));
      return;
    }
    case DozEvent::RemoveCachedRPCs:
    case DozEvent::VacantViewIds:
      return;
    case 223: {  // authentication token
      if (sender != 0) break;
      // The token is kept both in AuthValues, made here if there is none yet, and in tokenCache. A
      // value that isn't a string leaves both as they were.
      if (const std::string* token = event.Parameters.Get(P::Secret).AsString()) {
        if (!AuthValues) AuthValues = std::make_shared<AuthenticationValues>();
        AuthValues->Token = *token;
        tokenCache = *token;
      }
      return;
    }
    case 224: {  // lobby statistics
      if (sender != 0) break;
      ReadLobbyStatistics(event);
      return;
    }
    case 226: {  // application statistics
      if (sender != 0) break;
      ReadAppStatistics(event);
      return;
    }
    case 229:  // room list update
    case 230:  // room list
      if (sender != 0) break;
      // Both codes share one path: 229 merges into the known rooms, 230 replaces them.
      RebuildRoomList(event.Parameters.Get(P::GameList), code == 229);
      return;
    case 251:
      // The content handed on sits under P::Info, not under P::Data as for codes below 200.
      if (!DizuvoNetwork::CallEvent(251, event.Parameters.Get(P::Info), sender))
        Log::Warning("Warning: Unhandled Event ErrorInfo (251). Set DizuvoNetwork.OnEventCall to the method PUN "
                     "should call for this event.");
      return;
    case 253:  // properties changed, by the writer the server stamped
      ReadChangedProperties(event, sender);
      return;
    case 254:
      AsynchLevelLoadCall = false;  // a level load the leaver asked for is forgotten
      HandleEventLeave(sender, event);
      return;
    case 255:
      HandleEventJoin(sender, event);
      return;
    default:
      // Codes from 200 up to levelReload without a case of their own go to the registered rules,
      // as 207 to 210 do. Those from 213 to 228 left over are dropped in silence, and a higher
      // unknown code such as 240 is refused.
      if (code <= DozEvent::levelReload) {
        PeerMessages::DispatchEvent(code, content, ctx);
        return;
      }
      if (code >= 213 && code <= 228) return;
  }
  PeerMessages::Refuse(ctx, "event " + std::to_string(code), "only the service sends it");
}

void NetworkingPeer::RebuildRoomList(const Value& list, bool update) {
  const Hashtable* rooms = list.TryGet<Hashtable>();
  // An update keeps the rooms already known and changes the listed ones; a full list starts from
  // nothing, even when its table turns out to be missing.
  if (!update) mGameList.clear();
  if (rooms != nullptr) {
    constexpr size_t kMaxRooms = 1000;
    for (const auto& [key, value] : *rooms) {
      const std::string* name = key.AsString();
      const Hashtable* props = value.TryGet<Hashtable>();
      // One malformed entry is skipped without losing the rest of the list.
      if (name == nullptr || props == nullptr || name->size() > 128) continue;
      auto info = std::make_shared<RoomInfo>(*name, props);
      // A room marked as removed is erased, which also frees a place under the limit. At 1000
      // rooms a new name is dropped, but a known one is still refreshed.
      if (info->removedFromList) {
        mGameList.erase(*name);
      } else if (mGameList.size() < kMaxRooms || mGameList.count(*name) != 0) {
        mGameList[*name] = info;
      }
    }
  }
  // The copy is rebuilt from the map before the message, so a listener that reads it in the
  // callback finds the new state.
  mGameListCopy.clear();
  for (const auto& [name, info] : mGameList) mGameListCopy.push_back(info);
  SendMonoMessage(DizuvoNetworkingMessage::OnReceivedRoomListUpdate);
}

void NetworkingPeer::HandleEventJoin(int32_t actorNr, const EventMessage& event) {
  // A copy, since the filter below edits the table in place.
  Hashtable props = event.Parameters.Get(P::PlayerProperties).GetOr(Hashtable());
  // The join is the service's word; the properties are the joiner's own.
  PeerMessages::FilterProperties(PropertyTarget::Player, props, {*this, 0, false, 0, actorNr});
  PlayerPtr player = GetPlayerWithId(actorNr);
  bool wasInactive = false;
  // An unknown number gets a new player object. A known one, such as a player coming back after a
  // lost connection, keeps its object and has the new properties cached into it.
  if (!player) {
    const bool local = LocalPlayer && actorNr == LocalPlayer->ID();
    player = std::make_shared<PhotonPlayer>(local, actorNr, props);
    AddNewPlayer(actorNr, player);
    ResetPhotonViewsOnSerialize();
  } else {
    // Read before the flag is cleared, because the activity callback at the end depends on the old
    // state.
    wasInactive = player->IsInactive;
    player->InternalCacheProperties(&props);
    player->IsInactive = false;
  }
  // The client's own join brings the list of actors. Those not known yet get a placeholder with an
  // empty name; numbers of 0 or below are skipped, and existing players aren't replaced.
  if (LocalPlayer && actorNr == LocalPlayer->ID()) {
    if (const auto* actors = event.Parameters.Get(P::ActorList).TryGet<engine::IntArray>())
      for (int32_t id : *actors)
        if (id > 0 && mActors.count(id) == 0) AddNewPlayer(id, std::make_shared<PhotonPlayer>(false, id, std::string()));
    // Holding actor number 1 after a join-or-create means this client made the room. OnCreatedRoom
    // goes out before OnJoinedRoom, an order the tests check.
    if (lastJoinType == JoinType::JoinOrCreateRoom && LocalPlayer->ID() == 1)
      SendMonoMessage(DizuvoNetworkingMessage::OnCreatedRoom);
    SendMonoMessage(DizuvoNetworkingMessage::OnJoinedRoom);
    return;
  }
  SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerConnected, ToValue(player));
  if (wasInactive) SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerActivityChanged, ToValue(player));
}

void NetworkingPeer::HandleEventLeave(int32_t actorNr, const EventMessage& event) {
  if (Informational()) Log::Info("HandleEventLeave for player ID: " + std::to_string(actorNr));
  PlayerPtr player = GetPlayerWithId(actorNr);
  if (!player) {
    Log::Error(engine::Format("Received event Leave for unknown player ID: {0}", actorNr));
    return;
  }
  // The old state tells three cases apart. Active to inactive settles the master but keeps the
  // player and its objects; inactive to inactive stops early; inactive to active false goes on to
  // full removal.
  const bool wasInactive = player->IsInactive;
  if (const bool* inactive = event.Parameters.Get(P::IsInactive).TryGet<bool>()) {
    player->IsInactive = *inactive;
    if (player->IsInactive != wasInactive)
      SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerActivityChanged, ToValue(player));
    if (wasInactive && player->IsInactive) {
      Log::Warning("HandleEventLeave for player ID: " + std::to_string(actorNr) +
                   " isInactive: True. Stopping handling if inactive.");
      return;
    }
  }
  // Presence of the parameter counts, not just its value. A 0 means the master stays, and it also
  // keeps CheckMasterClient from choosing one locally.
  if (const Value* master = event.Parameters.Find(P::MasterClientId)) {
    int32_t id = master->GetOr<int32_t>(0);
    if (id != 0 && CurrentRoom() != nullptr) {
      // Read first, since the next line overwrites the value that OnMasterClientChanged needs.
      int32_t previous = mMasterClientId();
      currentRoom->SetMasterClientId(id);
      OnMasterClientChanged(previous, id);
    }
  } else if (CurrentRoom() == nullptr || !currentRoom->serverSideMasterClient) {
    CheckMasterClient(actorNr);
  }
  if (player->IsInactive) return;
  // The objects go while the player is still registered, then the player itself. The shared
  // pointer held here keeps the player alive for the callback that follows its removal.
  if (currentRoom && currentRoom->autoCleanUpField) DestroyPlayerObjects(actorNr, true);
  RemovePlayer(actorNr, player.get());
  SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerDisconnected, ToValue(player));
}

void NetworkingPeer::CheckMasterClient(int32_t leavingPlayerId) {
  const int32_t current = mMasterClientId();
  // When someone other than the master leaves, nothing changes. A number of 0 or below means
  // nobody left, and the master is chosen afresh without a callback.
  if (leavingPlayerId > 0 && leavingPlayerId != current) return;
  // The lowest actor number besides the leaver; alone, the local player.
  int32_t next = LocalPlayer ? LocalPlayer->ID() : -1;
  // The first match ends the loop, so mActors must iterate in rising order for it to be the
  // lowest. With actors 1, 3 and 4 and 1 leaving, 3 is chosen.
  if (mActors.size() >= 2) {
    for (const auto& [id, player] : mActors)
      if (id > 0 && id != leavingPlayerId) {
        next = id;
        break;
      }
  }
  // Set before the message, so listeners already see the new master.
  SetMasterClientId(next);
  if (leavingPlayerId > 0 && next != current) {
    hasSwitchedMC = true;
    SendMonoMessage(DizuvoNetworkingMessage::OnMasterClientSwitched, ToValue(GetPlayerWithId(next)));
  }
}

bool NetworkingPeer::SetMasterClient(int32_t id, bool sync) {
  // Also ends the echo of a synchronised change: the event goes to all, this client included, and
  // by then the id is already the master, so no second callback follows.
  if (id == mMasterClientId() || mActors.count(id) == 0) return false;
  if (sync) {
    RaiseEventOptions options;
    options.Receivers = ReceiverGroup::All;
    // If the event can't be sent, the local state stays unchanged too, and this client doesn't
    // disagree with the others.
    if (!OpRaiseEvent(DozEvent::AssignMaster, Value(Hashtable{{Key(1), Value(id)}}), true, options)) return false;
  }
  hasSwitchedMC = true;
  if (CurrentRoom() != nullptr) currentRoom->SetMasterClientId(id);
  SendMonoMessage(DizuvoNetworkingMessage::OnMasterClientSwitched, ToValue(GetPlayerWithId(id)));
  return true;
}

}  // namespace vexel::photon
