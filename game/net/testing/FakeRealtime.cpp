/*
 * Runs one room and its clients inside a single process, with an inbox per peer in place of a
 * network. The server handles an operation at once, within the sending call, but what it tells
 * clients is only appended to their inboxes. A client sees it when it calls
 * DispatchIncomingCommands, in the order queued. A peer has to connect before it can send, and
 * join before it can raise events or set properties. The server keeps raw pointers to its peers
 * and they keep a reference to it, so it must outlive them.
 */
#include "game/net/testing/FakeRealtime.h"

#include <algorithm>

namespace vexel::testing::realtime {

using engine::Hashtable;
using engine::Value;

PhotonPeer::PhotonPeer(PeerListener& listener, InProcessRoomServer& server) : listener_(listener), server_(server) {}
// Keeps the server from delivering to a destroyed peer. For a peer that never connected, Detach
// finds nothing to remove.
PhotonPeer::~PhotonPeer() { server_.Detach(*this); }

bool PhotonPeer::Connect() {
  if (state_ != PeerStateValue::Disconnected) return false;
  state_ = PeerStateValue::Connected;
  server_.Attach(*this);
  inbox_.emplace_back(StatusCode::Connect);
  return true;
}

void PhotonPeer::Disconnect() {
  if (state_ == PeerStateValue::Disconnected) return;
  // A joined peer leaves the room here, so the other members are sent a leave event. Items already
  // in the inbox stay and are dispatched ahead of the Disconnect status.
  server_.Detach(*this);
  state_ = PeerStateValue::Disconnected;
  inbox_.emplace_back(StatusCode::Disconnect);
}

bool PhotonPeer::SendOperation(uint8_t code, const ParameterTable& parameters, SendFlags) {
  if (state_ != PeerStateValue::Connected) return false;
  server_.Handle(*this, code, parameters);
  return true;
}

bool PhotonPeer::DispatchIncomingCommands() {
  if (inbox_.empty()) return false;
  // The item leaves the queue before the listener runs, so a callback that dispatches again can't
  // meet it twice.
  Item item = std::move(inbox_.front());
  inbox_.pop_front();
  if (auto* status = std::get_if<int>(&item)) listener_.OnStatusChanged(*status);
  if (auto* response = std::get_if<OperationResponse>(&item)) listener_.OnOperationResponse(*response);
  if (auto* event = std::get_if<EventMessage>(&item)) listener_.OnEvent(*event);
  return !inbox_.empty();
}

int32_t PhotonPeer::ServerTimeInMilliSeconds() const { return server_.clockMs; }

// ------------------------------------------------------------------ server

void InProcessRoomServer::Attach(PhotonPeer& peer) { connected_.push_back(&peer); }

void InProcessRoomServer::Detach(PhotonPeer& peer) {
  if (MemberOf(peer) != nullptr) Leave(peer);
  connected_.erase(std::remove(connected_.begin(), connected_.end(), &peer), connected_.end());
}

InProcessRoomServer::Member* InProcessRoomServer::MemberOf(PhotonPeer& peer) {
  for (auto& [actor, m] : members_)
    if (m.peer == &peer) return &m;
  return nullptr;
}

engine::IntArray InProcessRoomServer::ActorList() const {
  engine::IntArray actors;
  for (const auto& [actor, m] : members_) actors.push_back(actor);
  return actors;
}

void InProcessRoomServer::Handle(PhotonPeer& from, uint8_t code, const ParameterTable& parameters) {
  Member* member = MemberOf(from);
  switch (code) {
    case Op::JoinGame:
      Join(from, parameters);
      return;
    case Op::Leave:
      // Leave erases the entry member points to, so member must not be used after this call.
      if (member != nullptr) Leave(from);
      Respond(from, {Op::Leave, 0, {}, {}});
      return;
    case Op::RaiseEvent:
      if (member != nullptr) Raise(*member, parameters);
      return;
    case Op::SetProperties:
      if (member != nullptr) SetProperties(*member, parameters);
      return;
    default:
      Respond(from, {code, -2, "not provided", {}});
  }
}

void InProcessRoomServer::Join(PhotonPeer& from, const ParameterTable& parameters) {
  // Only the first join finds open_ false, so room properties sent under 248 by later joiners are
  // ignored.
  const bool creating = !open_;
  if (creating) {
    open_ = true;
    if (auto it = parameters.find(248); it != parameters.end())
      if (const Hashtable* options = it->second.TryGet<Hashtable>()) roomProperties_ = *options;
  }
  Member m;
  m.peer = &from;
  m.actor = nextActor_++;
  if (auto it = parameters.find(249); it != parameters.end())
    if (const Hashtable* props = it->second.TryGet<Hashtable>()) m.properties = *props;
  if (master_ == 0) master_ = m.actor;
  roomProperties_.Set(Value(GamePropertyKey::MasterClientId), Value(master_));
  members_[m.actor] = m;

  Hashtable actorProperties;
  for (const auto& [actor, other] : members_) actorProperties.Set(Value(actor), Value(other.properties));
  // The response has to be queued before the join event below. The client takes its actor number
  // from it and needs that number to recognise the event as its own.
  Respond(from, {Op::JoinGame,
                 0,
                 {},
                 {{254, Value(m.actor)},
                  {252, Value(ActorList())},
                  {248, Value(roomProperties_)},
                  {249, Value(actorProperties)}}});
  for (auto& [actor, other] : members_)
    Deliver(*other.peer, {255, m.actor, {{249, Value(m.properties)}, {252, Value(ActorList())}}});
  // The whole cache follows the joiner's own join event.
  for (const auto& c : cache_) Deliver(from, {c.code, c.sender, {{245, c.content}}});
}

void InProcessRoomServer::Leave(PhotonPeer& from) {
  Member* m = MemberOf(from);
  if (m == nullptr) return;
  const int32_t actor = m->actor;
  members_.erase(actor);
  // Clean-up on leave: the leaver's own cached events go; the room's stay.
  cache_.erase(std::remove_if(cache_.begin(), cache_.end(), [actor](const Cached& c) { return c.owner == actor; }),
               cache_.end());
  // members_ is ordered by actor number, so the lowest one left takes over. With 1, 2 and 3 in the
  // room and 1 as master, 1 leaving sends newMaster 2; 3 leaving sends 0, which means no change.
  int32_t newMaster = 0;
  if (master_ == actor) {
    master_ = members_.empty() ? 0 : members_.begin()->first;
    newMaster = master_;
    roomProperties_.Set(Value(GamePropertyKey::MasterClientId), Value(master_));
  }
  for (auto& [id, other] : members_) Deliver(*other.peer, {254, actor, {{203, Value(newMaster)}}});
}

void InProcessRoomServer::Raise(Member& from, const ParameterTable& p) {
  auto get = [&p](uint8_t key) -> Value {
    auto it = p.find(key);
    return it != p.end() ? it->second : Value();
  };
  const uint8_t code = get(244).GetOr<uint8_t>(0);
  const Value content = get(245);
  const auto caching = static_cast<EventCaching>(get(247).GetOr<uint8_t>(0));
  const auto receivers = static_cast<ReceiverGroup>(get(246).GetOr<uint8_t>(0));
  const engine::IntArray* targets = get(252).TryGet<engine::IntArray>();

  if (caching == EventCaching::RemoveFromRoomCache) {
    // Only the sender's own entries, or, from the master, those of departed actors.
    auto listed = [&](int32_t owner) {
      return targets == nullptr || std::find(targets->begin(), targets->end(), owner) != targets->end();
    };
    auto mayRemove = [&](int32_t owner) {
      // Owner 0 is never a member, so the master may remove the room's own entries as well.
      return owner == from.actor || (from.actor == master_ && members_.count(owner) == 0);
    };
    // Null content matches every entry. A table matches when the entry has an equal value for each
    // filter key: {7: 5} matches {7: 5, 1: 2} but not {7: 6}. Other values must be equal as a
    // whole.
    auto matches = [&](const Value& entry) {
      if (content.IsNull()) return true;
      const Hashtable* filter = content.TryGet<Hashtable>();
      const Hashtable* table = entry.TryGet<Hashtable>();
      if (filter == nullptr || table == nullptr) return entry == content;
      for (const auto& [k, v] : *filter)
        if (!(table->Get(k) == v)) return false;
      return true;
    };
    cache_.erase(std::remove_if(cache_.begin(), cache_.end(),
                                [&](const Cached& c) {
                                  return c.code == code && listed(c.owner) && mayRemove(c.owner) && matches(c.content);
                                }),
                 cache_.end());
    return;
  }
  // Caching doesn't depend on who receives the event now. Raised by actor 2 with AddToRoomCache,
  // the entry has owner 2 and goes when 2 leaves; with AddToRoomCacheGlobal the owner is 0 and it
  // stays, still showing sender 2.
  if (caching == EventCaching::AddToRoomCache || caching == EventCaching::AddToRoomCacheGlobal)
    cache_.push_back({code, from.actor, caching == EventCaching::AddToRoomCacheGlobal ? 0 : from.actor, content});

  EventMessage message{code, from.actor, {{245, content}}};
  for (auto& [actor, m] : members_) {
    bool to = false;
    // A target list overrides the receiver group and may include the sender. Without one, an event
    // from 2 among 1, 2 and 3 reaches 1 and 3 unless All or MasterClient is asked for.
    if (targets != nullptr) {
      to = std::find(targets->begin(), targets->end(), actor) != targets->end();
    } else if (receivers == ReceiverGroup::All) {
      to = true;
    } else if (receivers == ReceiverGroup::MasterClient) {
      to = actor == master_;
    } else {
      to = actor != from.actor;
    }
    if (to) Deliver(*m.peer, message);
  }
}

void InProcessRoomServer::SetProperties(Member& from, const ParameterTable& p) {
  auto get = [&p](uint8_t key) -> Value {
    auto it = p.find(key);
    return it != p.end() ? it->second : Value();
  };
  const Hashtable* changes = get(251).TryGet<Hashtable>();
  if (changes == nullptr) return;
  const int32_t target = get(254).GetOr<int32_t>(0);
  Hashtable* stored = target == 0 ? &roomProperties_ : nullptr;
  if (target != 0)
    if (auto it = members_.find(target); it != members_.end()) stored = &it->second.properties;
  if (stored == nullptr) return;
  const Hashtable* expected = get(231).TryGet<Hashtable>();
  // Every expected value is checked before the first change is written, so a failed check leaves
  // the table as it was. A null expected value means the key must be absent.
  if (expected != nullptr)
    for (const auto& [k, v] : *expected) {
      const Value* have = stored->Find(k);
      if (v.IsNull() ? have != nullptr : (have == nullptr || !(*have == v))) {
        Respond(*from.peer, {Op::SetProperties, 32708, "CAS failed: key " + k.ToString(), {}});
        return;
      }
    }
  for (const auto& [k, v] : *changes) {
    if (v.IsNull()) {
      stored->Remove(k);
    } else {
      stored->Set(k, v);
    }
  }
  if (const Value* m = changes->Find(Value(GamePropertyKey::MasterClientId)); m && target == 0)
    master_ = m->GetOr<int32_t>(master_);
  Respond(*from.peer, {Op::SetProperties, 0, {}, {}});
  EventMessage message{253, from.actor, {{253, Value(target)}, {251, Value(*changes)}}};
  // The requester gets its own change back only if it sent expected values; a plain change goes to
  // the others alone.
  for (auto& [actor, m] : members_)
    if (actor != from.actor || expected != nullptr) Deliver(*m.peer, message);
}

}  // namespace vexel::testing::realtime
