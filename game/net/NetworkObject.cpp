/*
 * Carries battle calls between the clients of a room by name. Each handler sits in one table and
 * its position there is the number sent on the wire, so clients must fill the table in the same
 * order: hub, host, then the bound mode controller. Sends look up the index, raise an RPCEVENT and
 * usually run the call here as well; received events are unpacked by OnEvent and ExecuteRpc. Both
 * paths meet in Dispatch, which checks sender, index and arguments before a handler runs. Room
 * state changes go through the same table and are ordered by a sequence number kept in the room's
 * properties.
 */
#include "game/net/NetworkObject.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "game/app/VexelAnalytics.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/RoomInfo.h"
#include "game/net/RoomOptions.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::Log;
using engine::Value;
using engine::ValueArray;
using engine::ValueType;

// Room property holding the number of the last state change; TryChangeState and its routine
// compare against it to let one request through per number.
constexpr const char* kSqn = "!sqn";
constexpr const char* kCasColour = "#A569BD";

// Both readers dereference without a test, so they may be used only on arguments whose count and
// type were checked before, as Dispatch does ahead of admit, call and routine.
int32_t IntAt(const ValueArray& args, size_t i) { return *args[i].TryGet<int32_t>(); }
float FloatAt(const ValueArray& args, size_t i) { return *args[i].TryGet<float>(); }

// A value as the log lines show it: texts bare, everything else as Value prints it.
std::string Shown(const Value& v) {
  const std::string* text = v.AsString();
  return text != nullptr ? *text : v.ToString();
}

bool IsMaster(const MessageContext& ctx) { return SenderRule::Master().Admits(ctx); }

// Cuts the fraction off, so 100.7 gives 100. Match end times are whole seconds on this same local
// clock.
int32_t WholeSecondsSinceStart() { return static_cast<int32_t>(engine::Time::realtimeSinceStartup()); }

// The cache key of a relayed call: the index, with a leading integer argument
// in the bits above it.
int32_t CacheKey(int32_t index, const ValueArray& args) {
  // The shift is done unsigned so that a negative argument is well defined. For index 13 and a
  // first argument of 2 the key is 2 * 256 + 13 = 525; a call with no leading integer keeps the
  // bare index. Indexes below 256 stay clear of the argument's bits.
  if (!args.empty())
    if (const int32_t* a = args[0].TryGet<int32_t>())
      return static_cast<int32_t>(static_cast<uint32_t>(index) | static_cast<uint32_t>(*a) << 8);
  return index;
}

// Empty both without a room and before the first numbered change. Callers read that as "nothing
// yet", and the first change then gets number 0.
std::optional<int32_t> RoomSqn() {
  Room* room = DizuvoNetwork::room();
  if (room == nullptr) return std::nullopt;
  const int32_t* sqn = room->CustomProperties().Get(Value(kSqn)).TryGet<int32_t>();
  return sqn != nullptr ? std::optional<int32_t>(*sqn) : std::nullopt;
}

// An index into a world table the host holds now.
ArgRule IndexInto(std::function<size_t()> size) {
  // The size is asked for at each check instead of once, because the handlers are built in the
  // constructor and the host's tables may be filled or resized later.
  return ArgRule::Int(0).And("an index of the table", [size = std::move(size)](const Value& v, const MessageContext&) {
    return size_t(*v.TryGet<int32_t>()) < size();
  });
}

ArgRule TeamIndex() { return ArgRule::Int(0, 3); }  // a score index

// A round-based mode's end of round: the winner's message, then the restart.
void RestartRound(BattleHubHost& h, int32_t endFlag) {
  // The message is shown only after the mode is known to be round based; any other mode logs an
  // error and neither announces nor restarts anything.
  BattleModeController* mode = h.gameTypeController();
  if (mode == nullptr || !mode->IsRoundGameType()) {
    Log::Error("Controller is not RoundGameType");
    return;
  }
  // Flags 1 and 2 announce a winning side, 4 restarts without a message, and other values such as
  // 0 announce that nobody survived.
  switch (endFlag) {
    case 1: h.ShowSystemMessage("BCS_red_win", engine::Color(1, 0, 0, 1), 10); break;
    case 2: h.ShowSystemMessage("BCS_blue_win", engine::Color(0, 0, 1, 1), 10); break;
    case 4: break;
    default: h.ShowSystemMessage("BCS_endGame_noSuvivours", engine::Color(1, 1, 1, 1), 10); break;
  }
  mode->EndRoundAndRestart();
}

}  // namespace

// The handlers capture this object and the host by reference or pointer, so the host has to
// outlive it. The hub's handlers must be appended before the host's, or the indexes would differ
// from those of the other clients.
NetworkObject::NetworkObject(BattleHubHost& host) : host_(host) {
  Append(HubRpcs());
  Append(host_.BattleRpcs());
}

// Works once per object. A second controller would append its handlers behind the first set and
// move shared names to new indexes, which the other clients would not have.
void NetworkObject::Bind(BattleModeController& controller) {
  if (bound_) {
    Log::Error("NetworkObject.Bind: a mode controller is bound already");
    return;
  }
  bound_ = true;
  Append(controller.BattleRpcs());
}

// The index is taken before the push, so it equals the position the handler is about to get. A
// duplicate name leaves the older entry in place, which keeps all earlier indexes stable; sends by
// name then pick the newer one, while the old index still reaches the old handler.
void NetworkObject::Append(std::vector<BattleRpc> handlers) {
  for (BattleRpc& h : handlers) {
    _rpcShortcuts[h.name] = static_cast<int32_t>(_currentRpcs.size());  // a later name wins
    _currentRpcs.push_back(std::move(h));
  }
}

std::optional<int32_t> NetworkObject::IndexOf(const std::string& name) const {
  auto it = _rpcShortcuts.find(name);
  if (it == _rpcShortcuts.end()) return std::nullopt;
  return it->second;
}

// Null when there is no peer or the actor is not in its list, for instance because the player has
// left. Callers have to cope with both.
PlayerPtr NetworkObject::GetPlayerWithId(int32_t actor) {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  if (peer == nullptr) return nullptr;
  auto it = peer->mActors.find(actor);
  return it != peer->mActors.end() ? it->second : nullptr;
}

// ------------------------------------------------------------------ sending

bool NetworkObject::RPC(const std::string& name, PhotonTargets targets, const ValueArray& args) {
  const std::optional<int32_t> index = IndexOf(name);
  if (!index) {
    Log::Error("NetworkObject.RPC: no battle RPC named " + name);
    return false;
  }
  // The envelope leaves with the default options whatever targets says; targets only decides
  // whether the sender runs the call too. A call for MasterClient is therefore run here as well,
  // and its handler must test for the master itself, as SendMeGameParamsTo does.
  DizuvoNetwork::RaiseEvent(RPCEVENT, Value(ValueArray{Value(*index), Value(args)}), true,
                            RaiseEventOptions::Default);
  if (targets != PhotonTargets::Others) RunLocally(*index, args);
  return true;
}

bool NetworkObject::RPC(const std::string& name, const PlayerPtr& target, const ValueArray& args) {
  const std::optional<int32_t> index = IndexOf(name);
  if (!index) {
    Log::Error("NetworkObject.RPC: no battle RPC named " + name);
    return false;
  }
  RaiseEventOptions options = RaiseEventOptions::Default;
  // A null target leaves the default receivers in place, so the call is then not narrowed to one
  // player.
  if (target) options.TargetActors = engine::IntArray{target->ID()};
  DizuvoNetwork::RaiseEvent(RPCEVENT, Value(ValueArray{Value(*index), Value(args)}), true, options);
  // The sender runs the call as well, even though it names one target. A call that must happen on
  // a single client cannot use this overload; SpawnMonster raises its event directly for that
  // reason.
  RunLocally(*index, args);
  return true;
}

bool NetworkObject::ViaServerRPC(const std::string& name, EventCaching cache, const ValueArray& args) {
  const std::optional<int32_t> index = IndexOf(name);
  if (!index) {
    Log::Error("NetworkObject.ViaServerRPC: no battle RPC named " + name);
    return false;
  }
  // Slot 0 is the index, 1 the arguments, 2 the cache key. A removal leaves out the arguments and
  // names the cached call by index and key alone.
  Hashtable envelope;
  envelope.Set(Value(uint8_t(0)), Value(*index));
  if (cache != EventCaching::RemoveFromRoomCache) envelope.Set(Value(uint8_t(1)), Value(args));
  envelope.Set(Value(uint8_t(2)), Value(CacheKey(*index, args)));
  RaiseEventOptions options;
  // The server sends the event back to the caller too, so online the call is not run here: every
  // client, the sender included, runs it on arrival, in the server's order. Running it at once as
  // well would execute it twice.
  options.Receivers = ReceiverGroup::All;
  options.CachingOption = cache;
  DizuvoNetwork::RaiseEvent(RPCEVENT, Value(envelope), true, options);
  // Offline, OnEvent drops the looped-back event, so this is the only place where the call runs. A
  // cache removal has nothing to run.
  if (DizuvoNetwork::offlineMode() && cache != EventCaching::RemoveFromRoomCache) RunLocally(*index, args);
  return true;
}

PhotonMessageInfo NetworkObject::LocalInfo() const {
  return PhotonMessageInfo::Local(host_.LocalPlayerView());
}

// Local calls take the same route as received ones, so the parameter rules hold for them too. The
// true in the context marks the call as local, which makes Dispatch skip the handler's own admit
// test.
void NetworkObject::RunLocally(int32_t index, const ValueArray& args) {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  if (peer == nullptr) {
    Log::Error("NetworkObject: no network peer to run a battle RPC on");
    return;
  }
  const PhotonMessageInfo info = LocalInfo();
  Dispatch(index, args, MessageContext{*peer, info.senderActor, true}, info);
}

// Lets battle code work with and without a room: in a room everybody runs the call, outside one
// only this client does. Without a room an unknown name is ignored silently, while RPC would log
// it.
void NetworkObject::AllOrLocal(const std::string& name, const ValueArray& args) {
  if (DizuvoNetwork::room() != nullptr) {
    RPC(name, PhotonTargets::All, args);
  } else if (const std::optional<int32_t> index = IndexOf(name)) {
    RunLocally(*index, args);
  }
}

// ------------------------------------------------------------------ receiving

void NetworkObject::OnEvent(const Value& content, int32_t senderID) {
  // Offline, every raised event comes straight back; the sends have run
  // their local part already, so the loop-back would run each call twice.
  if (DizuvoNetwork::offlineMode()) return;
  // The shape of the content tells the two senders apart: ViaServerRPC wraps its call in a
  // hashtable, the RPC overloads in a two-element array.
  if (const Hashtable* table = content.TryGet<Hashtable>()) {
    ExecuteRpc(*table, senderID);
  } else if (const ValueArray* array = content.TryGet<ValueArray>()) {
    ExecuteRpc(*array, senderID);
  } else if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer()) {
    PeerMessages::Refuse(MessageContext{*peer, senderID}, "battle RPC envelope", "the content is no envelope");
  }
}

void NetworkObject::ExecuteRpc(const ValueArray& rpcData, int32_t senderID) {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  if (peer == nullptr) return;
  const MessageContext ctx{*peer, senderID};
  // The types are checked here because IntAt and the dereference of the argument array further
  // down rely on them.
  if (rpcData.size() != 2 || rpcData[0].type() != ValueType::Int || rpcData[1].type() != ValueType::ValueArray) {
    PeerMessages::Refuse(ctx, "battle RPC envelope", "the envelope is not {int index, object[] arguments}");
    return;
  }
  // The player may be null if the sender is no longer listed, so the actor number is stored
  // separately; handlers identify the sender by senderActor.
  PhotonMessageInfo info(GetPlayerWithId(senderID), DizuvoNetwork::ServerTimestamp(), nullptr);
  info.senderActor = senderID;
  Dispatch(IntAt(rpcData, 0), *rpcData[1].TryGet<ValueArray>(), ctx, info);
}

void NetworkObject::ExecuteRpc(const Hashtable& rpcDataHash, int32_t senderID) {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  if (peer == nullptr) return;
  const MessageContext ctx{*peer, senderID};
  const int32_t* index = rpcDataHash.Get(Value(uint8_t(0))).TryGet<int32_t>();
  const ValueArray* args = rpcDataHash.Get(Value(uint8_t(1))).TryGet<ValueArray>();
  const int32_t* key = rpcDataHash.Get(Value(uint8_t(2))).TryGet<int32_t>();
  // Exactly three entries are required. A missing slot or a wrong type shows up as a null pointer,
  // and the size test catches extra entries.
  if (index == nullptr || args == nullptr || key == nullptr || rpcDataHash.size() != 3) {
    PeerMessages::Refuse(ctx, "battle RPC envelope", "the envelope is not {0 index, 1 arguments, 2 cache key}");
    return;
  }
  // The key is worked out again from the call itself, so an event cannot be filed in the room
  // cache under another call's key. Sender and receiver must therefore keep using the same
  // CacheKey.
  if (*key != CacheKey(*index, *args)) {
    PeerMessages::Refuse(ctx, "battle RPC cache key", "the cache key does not match the call");
    return;
  }
  PhotonMessageInfo info(GetPlayerWithId(senderID), DizuvoNetwork::ServerTimestamp(), nullptr);
  info.senderActor = senderID;
  Dispatch(*index, *args, ctx, info);
}

void NetworkObject::Dispatch(int32_t index, const ValueArray& args, const MessageContext& ctx,
                             const PhotonMessageInfo& info) {
  // A sender must normally be a member of the room. Handlers marked replayedAfterLeave are
  // excepted, since a cached call can reach a late joiner after its caller has gone; actor 0 gets
  // no such exception. The table is read here before the index is refused below, hence the range
  // test inside the condition.
  const bool present = SenderRule::Member().Admits(ctx);
  const bool replayable = index >= 0 && size_t(index) < _currentRpcs.size() && _currentRpcs[size_t(index)].replayedAfterLeave;
  if (!present && !(replayable && ctx.sender != 0)) {
    PeerMessages::Refuse(ctx, "battle RPC", "sender is not " + SenderRule::Member().name());
    return;
  }
  if (index < 0 || size_t(index) >= _currentRpcs.size()) {
    PeerMessages::Refuse(ctx, "battle RPC index",
                         "index " + std::to_string(index) + " beyond the table of " +
                             std::to_string(_currentRpcs.size()));
    return;
  }
  const BattleRpc& rpc = _currentRpcs[size_t(index)];
  // The count must match before Admit pairs arguments with rules, and handlers then index their
  // arguments without looking at the size.
  if (args.size() != rpc.params.size()) {
    PeerMessages::Refuse(ctx, rpc.name,
                         std::to_string(args.size()) + " arguments for " + std::to_string(rpc.params.size()));
    return;
  }
  // Must come before the handler's own admit test, which reads arguments through IntAt and relies
  // on the types having been checked.
  if (!PeerMessages::Admit(rpc.name, rpc.sender, rpc.params, args, ctx)) return;
  if (rpc.admit && !ctx.local && !rpc.admit(args, ctx)) {
    PeerMessages::Refuse(ctx, rpc.name, "sender is not " + rpc.admitWhat);
    return;
  }
  // A handler with a routine is started on the host and may wait across frames; call is used only
  // when there is no routine. The rate is tested last, so refused calls do not count towards the
  // limit on routines.
  if (rpc.routine) {
    if (!PeerMessages::WithinRate(ctx, PeerMessages::Rate::RoutineRpc, 10, rpc.name)) return;
    host_.StartRoutine(rpc.routine(args, info));
  } else if (rpc.call) {
    rpc.call(args, info);
  }
}

// ------------------------------------------------------------------ shared room state

bool NetworkObject::ExpectedHold(const Hashtable& expected) {
  Room* room = DizuvoNetwork::room();
  if (room == nullptr) return false;
  for (const auto& [key, value] : expected) {
    const Value* have = room->CustomProperties().Find(key);
    if (have == nullptr) {
      OnlyDebug::ColoredMessage("TryChangeState CAS failed. Does not contain key " + Shown(key), "", kCasColour);
      return false;
    }
    if (!(*have == value)) {
      OnlyDebug::ColoredMessage("TryChangeState CAS failed. Key " + Shown(key) + ", room: " + Shown(*have) +
                                    ", expected " + Shown(value),
                                "", kCasColour);
      return false;
    }
  }
  return true;
}

// Any player of the room may ask for a state change; the compare-and-set on
// "!sqn" decides between requests, whoever sends them.
void NetworkObject::TryChangeState(Hashtable& newValues, const Hashtable* expected) {
  if (DizuvoNetwork::room() == nullptr) {
    Log::Warning("TryChangeState needs a room");
    return;
  }
  const std::optional<int32_t> sqn = RoomSqn();
  // Writes the next number into the caller's own table, even when the expectation then fails and
  // nothing is sent. With the room at 7 the request carries 8; with no number yet it carries 0.
  newValues.Set(Value(kSqn), Value(sqn ? *sqn + 1 : 0));
  // Testing here saves a message that would fail anyway. It is not the deciding test: the routine
  // repeats it on each client after the request arrives.
  if (expected != nullptr && !ExpectedHold(*expected)) return;
  ViaServerRPC("_TryChangeState", EventCaching::DoNotCache,
               {Value(newValues), expected != nullptr ? Value(*expected) : Value()});
}

// Both tables are taken by value because the routine can be suspended, and the message's arguments
// that they come from need not live that long.
engine::Routine NetworkObject::TryChangeStateRoutine(Hashtable newValues, Hashtable expected, int32_t sender,
                                                     bool hasExpected) {
  const double time = DizuvoNetwork::ServerTimestamp() / 1000.0;
  if (!DizuvoNetwork::isMasterClient()) co_await engine::WaitForSeconds(0.25);
  // Comes after the wait, during which the room may have been left.
  if (DizuvoNetwork::room() == nullptr) co_return;
  if (hasExpected && !ExpectedHold(expected)) co_return;
  int32_t base = RoomSqn().value_or(-1);
  // _seqNoTry is the last number accepted on this client, possibly ahead of the room while its
  // write is under way. With the room at 7 and 8 just accepted, base becomes 8, so a rival request
  // for 8 fails the test for 9 below. If the room still shows 7 more than a second later, base
  // stays 7 and 8 can be requested again.
  if (_seqNoTry > base) {
    if (_seqTrySetTime + 1.0 < time) {
      _seqNoTry = base;  // that try never reached the room: forget it
    } else {
      base = _seqNoTry;
    }
  }
  const int32_t* requested = newValues.Get(Value(kSqn)).TryGet<int32_t>();
  // A request without a number counts as -1 and never passes, because base + 1 is at least 0.
  if ((requested != nullptr ? *requested : -1) != base + 1) co_return;
  _sqn = Hashtable{};
  // The number the room must still hold when the write arrives. It stays empty for the very first
  // change, and the write below then goes out without a condition.
  if (base != -1) _sqn.Set(Value(kSqn), Value(base));
  _seqNoTry = base + 1;
  _seqTrySetTime = time;
  if (newValues.Contains(Value("@rndw"))) {
    OnlyDebug::ColoredMessage("sqn " + Shown(newValues.Get(Value(kSqn))) + ", rndw " +
                                  Shown(newValues.Get(Value("@rndw"))) + ", rnd " + Shown(newValues.Get(Value("@rnd"))) +
                                  ", endt " + Shown(newValues.Get(Value("@endt"))) + ", sender " +
                                  std::to_string(sender),
                              "", kCasColour);
  }
  const PlayerPtr me = DizuvoNetwork::player();
  // All clients that get this far record the number, but only the one that asked writes the
  // properties, so a request leads to one write and not one per client.
  if (me && me->ID() == sender) {
    if (Room* room = DizuvoNetwork::room()) room->SetCustomProperties(&newValues, _sqn.empty() ? nullptr : &_sqn);
  }
}

void NetworkObject::GetMissionState() {
  Room* room = DizuvoNetwork::room();
  if (BattleModeController* mode = host_.gameTypeController(); room != nullptr && mode != nullptr)
    mode->UpdateState(room->CustomProperties());
}

// A plain write without sequence number or comparison, which is why it is limited to the master;
// on other clients it does nothing.
void NetworkObject::ChangeMissionState(const Hashtable& table) {
  Room* room = DizuvoNetwork::room();
  if (room != nullptr && DizuvoNetwork::isMasterClient()) room->SetCustomProperties(&table);
}

void NetworkObject::OnUpdateState(const Hashtable& changed) {
  BattleModeController* mode = host_.gameTypeController();
  Room* room = DizuvoNetwork::room();
  if (mode == nullptr) return;
  // UpdateState gets the full set of room properties and UpdateStateV2 only what changed. Outside
  // a room there is no full set, so both get the changed table.
  mode->UpdateState(room != nullptr ? room->CustomProperties() : changed);
  mode->UpdateStateV2(changed);
}

// Created straight from this client, with no message and no handler involved; SpawnMonster is the
// variant that hands the work to a randomly chosen player.
void NetworkObject::SummonMonster(const engine::Vector3& position, const std::string& templateName) {
  DizuvoNetwork::Instantiate(templateName, position, engine::Quaternion::identity, 0);
}

void NetworkObject::SpawnMonster(const std::string& templateName, const engine::Vector3& position) {
  const ValueArray args{Value(templateName), Value(position)};
  const std::vector<PlayerPtr> players = DizuvoNetwork::playerList();
  const PlayerPtr chosen = DizuvoNetwork::room() != nullptr && !players.empty()
                               ? players[size_t(engine::Random::Range(0, static_cast<int>(players.size())))]
                               : nullptr;
  // The chosen player makes it alone: the sender runs it only when it is the one chosen.
  if (!chosen || chosen->IsLocal) {
    if (const std::optional<int32_t> index = IndexOf("_SpawnMonster")) RunLocally(*index, args);
    return;
  }
  const std::optional<int32_t> index = IndexOf("_SpawnMonster");
  if (!index) return;
  // Raised by hand because RPC with a target would also run the call on the sender, and two
  // monsters would appear.
  RaiseEventOptions options = RaiseEventOptions::Default;
  options.TargetActors = engine::IntArray{chosen->ID()};
  DizuvoNetwork::RaiseEvent(RPCEVENT, Value(ValueArray{Value(*index), Value(args)}), true, options);
}

// ------------------------------------------------------------------ battle messages

void NetworkObject::ChangeDominatingPointState(int32_t pointId, int32_t team, const PlayerPtr& target) {
  if (target) {
    // With a target, only that player is sent the state, though the handler runs here too; without
    // one it goes to the whole room.
    RPC("_ChangeDominatingPointState", target, {Value(pointId), Value(team)});
  } else {
    AllOrLocal("_ChangeDominatingPointState", {Value(pointId), Value(team)});
  }
}

void NetworkObject::ChangeFlagState(int32_t team, FlagState state, int32_t playerId) {
  AllOrLocal("_ChangeFlagState", {Value(team), Value(static_cast<int32_t>(state)), Value(playerId)});
}

void NetworkObject::FlagCaptured(int32_t playerId, int32_t team, int32_t losingTeam) {
  AllOrLocal("_FlagCaptured", {Value(playerId), Value(team), Value(losingTeam)});
}

void NetworkObject::MonsterDead(int32_t spawnerId) { AllOrLocal("_MonsterDead", {Value(spawnerId)}); }

void NetworkObject::RequestToRespawnTransport(int32_t spawnerId) {
  AllOrLocal("_RequestToRespawnTransport", {Value(spawnerId)});
}

void NetworkObject::RequestToRespawnMonster(int32_t spawnerId) {
  AllOrLocal("_RequestToRespawnMonster", {Value(spawnerId)});
}

void NetworkObject::TransportDead(int32_t spawnerId) { AllOrLocal("_TransportDead", {Value(spawnerId)}); }

void NetworkObject::SendMeGameParams() {
  // The master keeps the clock itself and has nobody to ask.
  if (DizuvoNetwork::room() == nullptr || DizuvoNetwork::isMasterClient()) return;
  const float now = engine::Time::realtimeSinceStartup();
  if (now - lastGameParamsRequest_ < 2.0f) return;  // the answer to the last one is on its way
  lastGameParamsRequest_ = now;
  // The other clients may receive this too; all but the master drop it in SendMeGameParamsTo.
  RPC("_SendMeGameParams", PhotonTargets::MasterClient, {});
}

void NetworkObject::SendNewGameParams() {
  // Sends the seconds left, not the end time, because each client counts from its own start. An
  // end at 160 with the local clock at 100 is sent as 60.
  RPC("_SendGameParams", PhotonTargets::Others,
      {Value(static_cast<float>(host_.gameEndTime() - WholeSecondsSinceStart()))});
}

void NetworkObject::SendNewGameParams(float timeLeft) {
  RPC("_SendGameParams", PhotonTargets::Others, {Value(timeLeft)});
  // The message leaves out the sender, so its own end time has to be set here.
  host_.gameEndTime() = static_cast<int32_t>(engine::Time::realtimeSinceStartup() + timeLeft);
}

void NetworkObject::ChangeTeamScore(int32_t delta, int32_t team) {
  AllOrLocal("_ChangeTeamScore", {Value(delta), Value(team)});
}

void NetworkObject::SendMissionParams(float elapsed) { AllOrLocal("_SendMissionParams", {Value(elapsed)}); }

void NetworkObject::RoundRestart(int32_t endFlag) {
  if (DizuvoNetwork::room() != nullptr) {
    // Kept in the room cache so that players who join later get it as well. Online it runs here
    // only when the server returns it; without a room there is no such return, hence the local run
    // below.
    ViaServerRPC("_RoundRestart", EventCaching::AddToRoomCache, {Value(endFlag)});
  } else if (const std::optional<int32_t> index = IndexOf("_RoundRestart")) {
    RunLocally(*index, {Value(endFlag)});
  }
}

void NetworkObject::SendMeGameParamsTo(int32_t requester) {
  if (!DizuvoNetwork::isMasterClient()) return;  // meant for the master only
  // The answer also runs on the master through RPC, and whole seconds keep its end time unchanged:
  // at 100.7 with an end of 160, 60 is sent and 160.7 is cut back to 160. A requester whose clock
  // shows 20.4 gets an end of 80.
  const int32_t timeLeft = host_.gameEndTime() - WholeSecondsSinceStart();
  if (timeLeft < 1) {
    Log::Info("Cant send gameParams. time left " + std::to_string(timeLeft));
    return;
  }
  if (host_.gameProcess() != BattleHubHost::Process::game) {
    static constexpr const char* kNames[] = {"start", "game", "restart", "end"};
    const auto p = static_cast<size_t>(host_.gameProcess());
    Log::Info(std::string("Cant send gameParams. gameProcess = ") + (p < 4 ? kNames[p] : "?"));
    return;
  }
  if (DizuvoNetwork::room() == nullptr) return;
  // The requester may have left by the time the request is handled; there is then nobody to
  // answer.
  const PlayerPtr to = GetPlayerWithId(requester);
  if (!to) return;
  if (host_.gameMode() == BattleHubHost::kTeamsMode) {
    const auto& s = host_.teamScore();
    RPC("_SendGameParams_Teams", to,
        {Value(s[0]), Value(s[1]), Value(s[2]), Value(s[3]), Value(static_cast<float>(timeLeft))});
  } else {
    RPC("_SendGameParams", to, {Value(static_cast<float>(timeLeft))});
  }
}

// The hub's handlers in their wire order: the shared state (index 0), points
// and flags (1 to 3), monsters and vehicles (4 to 7), the game clock, scores
// and rounds (8 to 13), the monster spawn points' respawns (14, 15).
std::vector<BattleRpc> NetworkObject::HubRpcs() {
  // The order is part of the wire format. These groups fill indexes 0 to 16, with _SpawnMonster
  // last, and the host's handlers start at 17; a handler inserted in the middle shifts all that
  // follow.
  std::vector<BattleRpc> rpcs = StateRpcs();
  for (const auto& group : {PointAndFlagRpcs(), MonsterAndVehicleRpcs(), GameParamsRpcs(), MonsterRespawnRpcs()})
    rpcs.insert(rpcs.end(), group.begin(), group.end());
  return rpcs;
}

std::vector<BattleRpc> NetworkObject::StateRpcs() {
  // The keys a state change may carry; their values belong to the modes.
  std::vector<ArgRule::Key> stateKeys = {ArgRule::Optional(Value(kSqn), ArgRule::Int(0))};
  for (const char* k : {"@rnd", "@rndw", "@endt", "!t", "!et", "endRoundTime"})
    stateKeys.push_back(ArgRule::Optional(Value(k), ArgRule::Any()));
  // State tables may hold these keys only, all of them optional, so a mode that needs a new key
  // has to have it added to the list above.
  const ArgRule state = ArgRule::Table(stateKeys);

  std::vector<BattleRpc> rpcs;
  auto add = [&rpcs](BattleRpc rpc) { rpcs.push_back(std::move(rpc)); };
  add({.name = "_TryChangeState",
       .params = {state, state.Nullable()},
       .wantsInfo = true,
       .routine = [this](const ValueArray& a, const PhotonMessageInfo& info) {
         // A null second argument means that the caller expects nothing. That is passed on as a
         // separate flag, since the empty table put in its place could not be told from an
         // expectation that is really empty.
         const Hashtable* expected = a[1].TryGet<Hashtable>();
         return TryChangeStateRoutine(*a[0].TryGet<Hashtable>(), expected ? *expected : Hashtable{},
                                      info.senderActor, expected != nullptr);
       }});
  return rpcs;
}

std::vector<BattleRpc> NetworkObject::PointAndFlagRpcs() {
  BattleHubHost& h = host_;
  std::vector<BattleRpc> rpcs;
  auto add = [&rpcs](BattleRpc rpc) { rpcs.push_back(std::move(rpc)); };
  add({.name = "_ChangeDominatingPointState",
       .params = {ArgRule::Int().And("a domination point",
                                     [&h](const Value& v, const MessageContext&) {
                                       return h.HasDominatingPoint(*v.TryGet<int32_t>());
                                     }),
                  ArgRule::Int(-1, 1)},
       .wantsInfo = true,
       .admit = [&h](const ValueArray& a,
                     const MessageContext& c) { return IsMaster(c) || h.InsideDominatingPoint(c.sender, IntAt(a, 0)); },
       .admitWhat = "the master or a capturer inside the point",
       .call = [&h](const ValueArray& a, const PhotonMessageInfo& info) {
         h.ChangeDominatingPointState(IntAt(a, 0), IntAt(a, 1), info.senderActor);
       }});
  add({.name = "_ChangeFlagState",
       .params = {ArgRule::Int().And("a team's flag",
                                     [&h](const Value& v, const MessageContext&) { return h.HasFlag(*v.TryGet<int32_t>()); }),
                  ArgRule::Int(0, 2), ArgRule::Int()},
       .admit =
           [&h](const ValueArray& a, const MessageContext& c) {
             // The player number decides first: 0 stands for no player and passes only with
             // onBase. After that the state decides. A capture also needs a player from another
             // team than the flag, so a player of team 1 cannot capture flag 1.
             const int32_t flagTeam = IntAt(a, 0), flagState = IntAt(a, 1), p = IntAt(a, 2);
             if (p == 0) return flagState == int32_t(FlagState::onBase);  // a return timer ran out
             // A take, a return or a capture happens where the named player stands.
             if (flagState == int32_t(FlagState::captured))
               return h.Drives(c.sender, p) && h.PlayerTeam(p) != flagTeam && h.FlagChangeInReach(flagTeam, flagState, p);
             if (flagState == int32_t(FlagState::onBase))
               return h.Drives(c.sender, p) && h.FlagChangeInReach(flagTeam, flagState, p);
             // A dropped flag is reported by every client once its carrier is gone;
             // otherwise only the named player's client speaks for him, the master included.
             return h.Drives(c.sender, p) || (flagState == int32_t(FlagState::dropped) && h.PlayerTeam(p) == -1);
           },
       .admitWhat = "the carrier's client, with the player at the flag or base",
       .call = [&h](const ValueArray& a, const PhotonMessageInfo&) {
         h.ChangeFlagState(IntAt(a, 0), IntAt(a, 1), IntAt(a, 2));
       }});
  add({.name = "_FlagCaptured",
       .params = {ArgRule::Int(), TeamIndex(), TeamIndex()},
       .admit = [&h](const ValueArray& a,
                     const MessageContext& c) {
         // The team in the message has to agree with the team the host knows for the player, so
         // the point cannot go to another side.
         return h.Drives(c.sender, IntAt(a, 0)) && h.PlayerTeam(IntAt(a, 0)) == IntAt(a, 1) && h.AtOwnFlagBase(IntAt(a, 0));
       },
       .admitWhat = "the capturer's client, with the capturer at his base",
       .call = [&h](const ValueArray& a, const PhotonMessageInfo&) {
         BattleModeController* mode = h.gameTypeController();
         // In other modes the message is accepted but has no effect.
         if (mode != nullptr && mode->IsCaptureTheFlag()) mode->FlagCaptured(IntAt(a, 0), IntAt(a, 1), IntAt(a, 2));
       }});
  return rpcs;
}

std::vector<BattleRpc> NetworkObject::MonsterAndVehicleRpcs() {
  BattleHubHost& h = host_;
  std::vector<BattleRpc> rpcs;
  auto add = [&rpcs](BattleRpc rpc) { rpcs.push_back(std::move(rpc)); };
  add({.name = "_MonsterDead",
       .params = {IndexInto([&h] { return h.monsterLastDieTime().size(); })},
       .admit = [&h](const ValueArray& a,
                     const MessageContext& c) { return IsMaster(c) || h.OwnsMonsterOfSpawner(c.sender, IntAt(a, 0)); },
       .admitWhat = "the monster's owner",
       .call = [&h](const ValueArray& a, const PhotonMessageInfo&) {
         Log::Info("_MonsterDead id=" + std::to_string(IntAt(a, 0)));
         // Stamped with the local clock, so each client measures the respawn delay from when it
         // heard of the death.
         h.monsterLastDieTime()[size_t(IntAt(a, 0))] = engine::Time::time();
       }});
  add({.name = "_RequestToRespawnTransport",
       .params = {IndexInto([&h] { return h.transportLastDieTime().size(); })},
       .call = [this, &h](const ValueArray& a, const PhotonMessageInfo&) {
         // The request runs on all clients, but only the master acts, using its own table of
         // times.
         if (!DizuvoNetwork::isMasterClient()) return;
         const int32_t id = IntAt(a, 0);
         const std::optional<float> seconds = h.TransportRespawnSeconds(id);
         if (!seconds) return;
         if (engine::Time::time() - h.transportLastDieTime()[size_t(id)] < *seconds) {
           AllOrLocal("_TransportAlifeYet", {Value(id)});
         } else {
           h.OrderToCreateTransport(id);
         }
       }});
  add({.name = "_TransportAlifeYet",
       .params = {IndexInto([&h] { return h.transportLastDieTime().size(); })},
       .sender = SenderRule::Master(),
       .call = [&h](const ValueArray& a, const PhotonMessageInfo&) {
         Log::Info("_TransportAlifeYet id=" + std::to_string(IntAt(a, 0)));
         // Blocks the respawn test until a death is reported.
         h.transportLastDieTime()[size_t(IntAt(a, 0))] = engine::Time::time() + 999999.0f;
       }});
  add({.name = "_TransportDead",
       .params = {IndexInto([&h] { return h.transportLastDieTime().size(); })},
       .admit = [&h](const ValueArray& a, const MessageContext& c) { return h.OwnsTransport(c.sender, IntAt(a, 0)); },
       .admitWhat = "the vehicle's owner",
       .call = [&h](const ValueArray& a, const PhotonMessageInfo&) {
         Log::Info("_TransportDead id=" + std::to_string(IntAt(a, 0)));
         h.transportLastDieTime()[size_t(IntAt(a, 0))] = engine::Time::time();
       }});
  return rpcs;
}

std::vector<BattleRpc> NetworkObject::GameParamsRpcs() {
  BattleHubHost& h = host_;
  // Shared by the handlers that carry a time. The limit is read from the host at each check, so a
  // match time changed after the handlers were built still applies.
  const ArgRule time =
      ArgRule::Float(0, 1e9).And("within the match time", [&h](const Value& v, const MessageContext&) {
        return *v.TryGet<float>() <= h.gameMaxTime();
      });
  const ArgRule score = ArgRule::Int(0).And("within the score limit", [&h](const Value& v, const MessageContext&) {
    return *v.TryGet<int32_t>() <= h.gameMaxScore();
  });
  std::vector<BattleRpc> rpcs;
  auto add = [&rpcs](BattleRpc rpc) { rpcs.push_back(std::move(rpc)); };
  add({.name = "_SendMeGameParams",
       .wantsInfo = true,
       .admit = [](const ValueArray&, const MessageContext& c) {
         // The rate limit is used as the admit test, so a request that comes too soon is refused
         // with the text below. Local runs skip it, as Dispatch does not call admit for them.
         return PeerMessages::WithinRate(c, PeerMessages::Rate::GameParamsRequest, 1, "_SendMeGameParams");
       },
       .admitWhat = "within one request a second",
       .call = [this](const ValueArray&, const PhotonMessageInfo& info) { SendMeGameParamsTo(info.senderActor); }});
  add({.name = "_SendGameParams_Teams",
       .params = {score, score, score, score, time},
       .sender = SenderRule::Master(),
       .call = [&h](const ValueArray& a, const PhotonMessageInfo&) {
         h.teamScore()[0] = IntAt(a, 0);
         h.teamScore()[1] = IntAt(a, 1);  // the third and fourth are carried, not applied
         // Turns the seconds left into an end time on this client's own clock, the reverse of what
         // the sender did.
         h.gameEndTime() = static_cast<int32_t>(engine::Time::realtimeSinceStartup() + FloatAt(a, 4));
       }});
  add({.name = "_SendGameParams",
       .params = {time},
       .sender = SenderRule::Master(),
       .call = [&h](const ValueArray& a, const PhotonMessageInfo&) {
         h.gameEndTime() = static_cast<int32_t>(engine::Time::realtimeSinceStartup() + FloatAt(a, 0));
       }});
  add({.name = "_ChangeTeamScore",
       .params = {ArgRule::Int(), TeamIndex()},
       .sender = SenderRule::Master(),
       .call = [&h](const ValueArray& a, const PhotonMessageInfo&) {
         // An oversized change is clamped, not refused: 7 adds 2 and -5 adds 0, so this message
         // can never lower a score. The index is within range because the TeamIndex rule has
         // passed.
         h.teamScore()[size_t(IntAt(a, 1))] += std::clamp(IntAt(a, 0), 0, 2);
       }});
  add({.name = "_SendMissionParams",
       .params = {time},
       .sender = SenderRule::Master(),
       .call = [&h](const ValueArray& a, const PhotonMessageInfo&) { h.MissionSetParams(FloatAt(a, 0)); }});
  add({.name = "_RoundRestart",
       .params = {ArgRule::Int(0, 4)},
       .sender = SenderRule::Master(),
       .call = [&h](const ValueArray& a, const PhotonMessageInfo&) { RestartRound(h, IntAt(a, 0)); }});
  return rpcs;
}

// Any member may ask (every client of some missions checks its spawn points);
// only the master decides, by its own table: a point whose monster is gone
// and whose delay has run gets a new monster, marked alive everywhere until
// its death is reported. Nobody can order a monster: that step is local.
std::vector<BattleRpc> NetworkObject::MonsterRespawnRpcs() {
  BattleHubHost& h = host_;
  std::vector<BattleRpc> rpcs;
  auto add = [&rpcs](BattleRpc rpc) { rpcs.push_back(std::move(rpc)); };
  add({.name = "_RequestToRespawnMonster",
       .params = {IndexInto([&h] { return h.monsterLastDieTime().size(); })},
       .call = [this, &h](const ValueArray& a, const PhotonMessageInfo&) {
         if (!DizuvoNetwork::isMasterClient()) return;
         const int32_t id = IntAt(a, 0);
         const std::optional<float> seconds = h.MonsterRespawnSeconds(id);
         // The delay must be exceeded, not just reached: a monster that died at 100 with a delay
         // of 30 is not replaced at 130 but is at 130.5. Once marked alive, its time lies far in
         // the future and the difference is negative, so further requests stop here.
         if (!seconds || !(engine::Time::time() - h.monsterLastDieTime()[size_t(id)] > *seconds)) return;
         // Marked alive only if the monster was really ordered, so a failed order can be asked for
         // again. The mark also runs here at once, which stops a second request before it creates
         // another monster.
         if (h.OrderToCreateMonster(id)) AllOrLocal("_MonsterAlifeYet", {Value(id)});
       }});
  add({.name = "_MonsterAlifeYet",
       .params = {IndexInto([&h] { return h.monsterLastDieTime().size(); })},
       .sender = SenderRule::Master(),
       .call = [&h](const ValueArray& a, const PhotonMessageInfo&) {
         // Blocks the respawn test until a death is reported.
         h.monsterLastDieTime()[size_t(IntAt(a, 0))] = engine::Time::time() + 999999.0f;
       }});
  // Only the master asks, for a monster's template inside the map.
  add({.name = "_SpawnMonster",
       .params = {ArgRule::Text(64).And("a monster's template",
                                        [&h](const Value& v, const MessageContext&) {
                                          return h.IsMonsterTemplate(*v.TryGet<std::string>());
                                        }),
                  ArgRule::Of(engine::ValueType::Vector3).And("inside the map",
                                                              [&h](const Value& v, const MessageContext&) {
                                                                return h.InsideMap(*v.TryGet<engine::Vector3>());
                                                              })},
       .sender = SenderRule::Master(),
       .call = [](const ValueArray& a, const PhotonMessageInfo&) {
         // Neither pointer is tested, because the parameter rules have already made sure of a text
         // and a vector.
         const std::string* name = a[0].TryGet<std::string>();
         const engine::Vector3* at = a[1].TryGet<engine::Vector3>();
         engine::SceneObject* monster = DizuvoNetwork::Instantiate(*name, *at, engine::Quaternion::identity, 0);
         if (monster == nullptr) {
           Log::Error("Cant spawn: " + *name);
           return;
         }
         // Templates without a SetAngry receiver are spawned all the same; the option keeps the
         // missing receiver from being reported as an error.
         monster->SendMessage("SetAngry", Value(true), engine::SendMessageOptions::DontRequireReceiver);
       }});
  return rpcs;
}

}  // namespace vexel
