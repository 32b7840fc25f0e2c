// The peer core's view registry and its RPC packing and running.
#include <optional>

#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/PhotonView.h"
#include "game/net/RpcMethods.h"
#include "game/net/ServerSettings.h"

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Value;
using engine::ValueArray;
using engine::ValueType;

namespace {

// Both limits are enforced by WellFormed, for received calls and for those run through
// ExecuteOwnRpc. The name is measured in UTF-16 units, not in bytes.
constexpr size_t kMaxRpcArguments = 16;
constexpr size_t kMaxRpcNameLength = 64;
// Applies just to methods flagged startsRoutine; InvokeReceivers lets the others through without
// this limit.
constexpr int kRoutineRpcsPerSecond = 10;  // the game's send rate

// The range test leans on the order of the ValueType enumerators: a kind placed between String and
// Hashtable counts as a reference kind and so accepts null in ArgumentsMatch.
bool IsReferenceKind(ValueType t) {
  return t == ValueType::Null || (t >= ValueType::String && t <= ValueType::Hashtable) || t == ValueType::Object ||
         t == ValueType::Custom;
}

// Lists the kinds of the arguments for LogNoReceiver, so that a failed call can be compared with
// the parameters a method declares. No arguments give an empty text.
std::string TypeList(const ValueArray& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    out += args[i].IsNull() ? "null" : engine::TypeName(args[i].type());
  }
  return out;
}

}  // namespace

// The routine runs only if the component is a Behaviour and the setting is on; otherwise it is
// dropped without having been started.
void rpc_detail::StartRoutine(engine::Component& self, engine::Routine routine) {
  auto* behaviour = dynamic_cast<engine::Behaviour*>(&self);
  if (behaviour != nullptr && DizuvoNetwork::S().StartRpcsAsRoutine) behaviour->StartRoutine(std::move(routine));
}

// ------------------------------------------------------------------ view registry

void NetworkingPeerBase::RegisterPhotonView(PhotonView& view) {
  // Id 0 stands for a view without an id yet; storing it would make all such views compete for one
  // slot.
  if (view.viewID() == 0) {
    Log::Info("PhotonView register is ignored, because viewID is 0. No id assigned yet to: " + view.ToString());
    return;
  }
  auto it = photonViewList.find(view.viewID());
  if (it != photonViewList.end() && it->second) {
    PhotonView* old = it->second.get();
    // Registering the same view again must end here, or the code below would remove the view's own
    // object as a duplicate.
    if (old == &view) return;
    Log::Error("PhotonView ID duplicate found: " + std::to_string(view.viewID()) + ". New: " + view.ToString() +
               " old: " + old->ToString() +
               ". Maybe one wasn't destroyed on scene load?! Check for 'DontDestroyOnLoad'. Destroying old entry, "
               "adding new.");
    // The whole object of the old view goes, not just the view, and only on this client. The
    // iterator is not used after this call, since the removal may change the list.
    RemoveInstantiatedGO(&old->gameObject(), true);
  }
  // Written after the removal, so that whatever it did to this slot, the new view ends up in it.
  photonViewList[view.viewID()] = engine::Ref<PhotonView>(&view);
  if (DizuvoNetwork::logLevel() == PhotonLogLevel::Full)
    Log::Info("Registered PhotonView: " + std::to_string(view.viewID()));
}

// Looks in the registry first and then searches the world, because views that have not woken yet
// are not registered. A view found by the search is returned but not added to the list, so each
// such lookup pays for a full search.
PhotonView* NetworkingPeerBase::GetPhotonView(int32_t viewID) {
  auto it = photonViewList.find(viewID);
  if (it != photonViewList.end() && it->second) return it->second.get();
  // Without a current world there is nothing to search.
  if (engine::World::current() == nullptr) return nullptr;
  for (PhotonView* view : engine::World::Get().FindObjectsOfType<PhotonView>(true)) {
    if (view->viewID() != viewID) continue;
    // Only a view that has woken should have been registered by now, so only that case is worth a
    // warning.
    if (view->didAwake) Log::Warning("Had to lookup view that wasn't in photonViewList: " + view->ToString());
    return view;
  }
  return nullptr;
}

// ------------------------------------------------------------------ sending

void NetworkingPeerBase::LogRpcSend(const PhotonView& view, const std::string& methodName, PhotonTargets target,
                                    const PlayerPtr& player) {
  // This only reports; the caller goes on to send the RPC even with an illegal id.
  if (view.viewID() < 1)
    Log::Error("Illegal view ID:" + std::to_string(view.viewID()) + " method: " + methodName +
               " GO:" + (view.attached() ? view.gameObject().name() : std::string("null")));
  if (DizuvoNetwork::logLevel() == PhotonLogLevel::Full)
    Log::Info("Sending RPC \"" + methodName + "\" to target: " + std::string(ToString(target)) +
              " or player:" + (player ? player->ToString() : std::string()) + ".");
}

// Shared by the packed route and ExecuteOwnRpc, so both work from the same view id, prefix, time
// and shortcut.
NetworkingPeerBase::RpcHeader NetworkingPeerBase::ReadRpcHeader(PhotonView& view,
                                                              const std::string& methodName) const {
  RpcHeader h;
  h.viewId = view.viewID();
  h.prefix = view.prefix();
  h.timestamp = DizuvoNetwork::ServerTimestamp();
  // The shortcut travels as one byte, so an index of 255 still fits while 256 is passed over and
  // the method goes by its name.
  if (auto it = rpcShortcuts.find(methodName); it != rpcShortcuts.end() && it->second <= 255) h.shortcut = it->second;
  return h;
}

// ReadRpcCall and ExecuteRpc read these keys back and must stay in step. Key 3 or key 5 is
// written, not both, and absent keys stand for prefix 0 and no arguments. View 1001 with prefix 0,
// shortcut 7 and no parameters becomes 0 for the id, 2 for the time and 5 for the shortcut.
Hashtable NetworkingPeerBase::BuildRpcContent(const RpcHeader& h, const std::string& methodName,
                                              const ValueArray& parameters) {
  Hashtable content;
  content.Set(Value(uint8_t{0}), Value(h.viewId));
  if (h.prefix > 0) content.Set(Value(uint8_t{1}), Value(static_cast<int16_t>(h.prefix)));
  content.Set(Value(uint8_t{2}), Value(h.timestamp));
  if (h.shortcut >= 0) {
    content.Set(Value(uint8_t{5}), Value(static_cast<uint8_t>(h.shortcut)));
  } else {
    content.Set(Value(uint8_t{3}), Value(methodName));
  }
  if (!parameters.empty()) content.Set(Value(uint8_t{4}), Value(parameters));
  return content;
}

Hashtable NetworkingPeerBase::BuildRpcContent(PhotonView& view, const std::string& methodName,
                                              const ValueArray& parameters) const {
  return BuildRpcContent(ReadRpcHeader(view, methodName), methodName, parameters);
}

// A given player takes precedence and the target is then ignored apart from logging. Local runs go
// through ExecuteRpc with the same packed content the others receive, so the same checks apply
// here and there.
void NetworkingPeerBase::RPC(PhotonView& view, const std::string& methodName, PhotonTargets target,
                             const PlayerPtr& player, bool encrypt, const ValueArray& parameters) {
  // A blocked group stops the whole call, including the part that would have run on this client.
  if (blockSendingGroups.count(view.group) != 0) return;
  LogRpcSend(view, methodName, target, player);
  Hashtable content = BuildRpcContent(view, methodName, parameters);
  const int32_t local = LocalPlayer ? LocalPlayer->ID() : -1;
  RaiseEventOptions options;
  options.Encrypt = encrypt;
  if (player) {
    // A call addressed to oneself runs at once and does not travel through the server.
    if (player->ID() == local) {
      ExecuteRpc(content, local);
    } else {
      options.TargetActors = engine::IntArray{player->ID()};
      OpRaiseEvent(DozEvent::RPC, Value(content), true, options);
    }
    return;
  }
  switch (target) {
    case PhotonTargets::All:
      options.InterestGroup = view.group;
      // Sent before it runs locally, so that RPCs which the receiving method itself sends go out
      // after this one.
      OpRaiseEvent(DozEvent::RPC, Value(content), true, options);
      ExecuteRpc(content, local);
      break;
    case PhotonTargets::Others:
      options.InterestGroup = view.group;
      OpRaiseEvent(DozEvent::RPC, Value(content), true, options);
      break;
    case PhotonTargets::MasterClient:
      // The master does not send to itself; it runs the call directly.
      if (mMasterClientId() == local) {
        ExecuteRpc(content, local);
      } else {
        options.Receivers = ReceiverGroup::MasterClient;
        OpRaiseEvent(DozEvent::RPC, Value(content), true, options);
      }
      break;
    // Both are cached in the room for players who join later. Unlike the unbuffered targets they
    // set no interest group.
    case PhotonTargets::AllBuffered:
    case PhotonTargets::OthersBuffered:
      options.CachingOption = EventCaching::AddToRoomCache;
      OpRaiseEvent(DozEvent::RPC, Value(content), true, options);
      if (target == PhotonTargets::AllBuffered) ExecuteRpc(content, local);
      break;
    // The server sends the event back to this client as well, so it is not run here at once; it
    // runs on arrival, in the server's order like everywhere else.
    case PhotonTargets::AllViaServer:
    case PhotonTargets::AllBufferedViaServer:
      options.InterestGroup = view.group;
      options.Receivers = ReceiverGroup::All;
      if (target == PhotonTargets::AllBufferedViaServer) options.CachingOption = EventCaching::AddToRoomCache;
      OpRaiseEvent(DozEvent::RPC, Value(content), true, options);
      // Offline there is no server to send the event back, so the call has to run directly.
      if (DizuvoNetwork::offlineMode()) ExecuteRpc(content, local);
      break;
    default:
      Log::Error("Unsupported target enum: " + std::to_string(static_cast<int>(target)));
  }
}

// ------------------------------------------------------------------ running

namespace {

// The fields of an RPC content, read and checked before any view is asked.
struct RpcCall {
  int32_t viewId = 0;
  int32_t prefix = 0;  // the sender's level prefix
  std::string name;
  // Not owned: it points into the received table, at a static empty array or at the copy in
  // ExecuteOwnRpc, and that array must outlive the call.
  const ValueArray* args = nullptr;
};

void LogMalformedRpc(const Hashtable& rpcData) {
  Log::Error("Malformed RPC; this should never occur. Content: " + Value(rpcData).ToString());
}

// The name a shortcut stands for in the settings' list; none when it points
// outside the list.
std::optional<std::string> ShortcutName(const Value& shortcut) {
  // An index names the same method on both ends only if their RpcList has the same order.
  const auto& list = DizuvoNetwork::S().clientSettings->RpcList;
  const uint8_t* index = shortcut.TryGet<uint8_t>();
  // A shortcut that is not a byte is treated like one outside the list. With 10 entries, 9 is the
  // last index accepted.
  if (index == nullptr || *index >= list.size()) {
    Log::Error("Could not find RPC with index: " + shortcut.ToString() +
               ". Going to ignore! Check PhotonServerSettings.RpcList");
    return std::nullopt;
  }
  return list[*index];
}

// The method name: a shortcut into the settings' list, else the name itself.
// None when the shortcut points outside the list.
std::optional<std::string> RpcName(const Hashtable& rpcData) {
  // The shortcut wins if a content holds both keys. When it is bad there is no fallback to the
  // name.
  if (const Value* shortcut = rpcData.Find(Value(uint8_t{5}))) return ShortcutName(*shortcut);
  if (const Value* n = rpcData.Find(Value(uint8_t{3})); n != nullptr && n->AsString() != nullptr) return *n->AsString();
  // With neither key usable the name stays empty, which WellFormed turns down, so the content gets
  // logged as malformed.
  return std::string();
}

// The limits are inclusive: a name of 64 units with 16 arguments passes, 65 units or 17 arguments
// do not. The argument pointer must be set before this is called.
bool WellFormed(const RpcCall& call) {
  return !call.name.empty() && engine::Utf16Length(call.name) <= kMaxRpcNameLength &&
         call.args->size() <= kMaxRpcArguments;
}

// Reads the prefix, the name and the arguments of a content whose view id
// was read already; none (logged) when they are malformed.
std::optional<RpcCall> ReadRpcCall(const Hashtable& rpcData, const MessageContext& ctx) {
  RpcCall call;
  call.viewId = ctx.viewId;
  // A missing prefix reads as 0, matching BuildRpcContent, which leaves the key out for 0.
  if (const Value* p = rpcData.Find(Value(uint8_t{1}))) call.prefix = static_cast<int32_t>(p->AsInteger().value_or(0));
  std::optional<std::string> name = RpcName(rpcData);
  // ShortcutName has already logged the reason.
  if (!name) return std::nullopt;
  call.name = std::move(*name);
  // Static, so that the pointer kept in the result stays good after this function returns.
  static const ValueArray kNoArguments;
  call.args = &kNoArguments;
  if (const Value* a = rpcData.Find(Value(uint8_t{4}))) {
    // An absent key means no arguments, but a present one of another kind is refused, not read as
    // empty.
    call.args = a->TryGet<ValueArray>();
    if (call.args == nullptr) {
      PeerMessages::Refuse(ctx, "RPC " + call.name, "arguments are not an object array");
      return std::nullopt;
    }
  }
  if (!WellFormed(call)) {
    LogMalformedRpc(rpcData);
    return std::nullopt;
  }
  return call;
}

// Dividing a view id by the block size gives the player whose range it comes from; if MAX_VIEW_IDS
// is 1000, view 2003 belongs to player 2. The number is thus known even though the view itself is
// gone.
void LogMissingRpcView(const RpcCall& call, int32_t senderID, int32_t local) {
  const int32_t owner = call.viewId / MAX_VIEW_IDS;
  if (owner == local) {
    Log::Warning("Received RPC \"" + call.name + "\" for viewID " + std::to_string(call.viewId) +
                 " but this PhotonView does not exist! View was/is ours." +
                 (owner == senderID ? " Owner called." : " Remote called.") + " By: " + std::to_string(senderID));
  } else {
    Log::Warning("Received RPC \"" + call.name + "\" for viewID " + std::to_string(call.viewId) +
                 " but this PhotonView does not exist! Was remote PV. By: " + std::to_string(senderID) +
                 " Maybe GO was destroyed but RPC not cleaned up.");
  }
}

// The view that runs the call: it exists, has the sender's prefix and
// receives its interest group. Null when the call is dropped.
PhotonView* ReceivingView(NetworkingPeerBase& peer, const RpcCall& call, const MessageContext& ctx, int32_t local) {
  PhotonView* view = peer.GetPhotonView(call.viewId);
  if (view == nullptr) {
    LogMissingRpcView(call, ctx.sender, local);
    return nullptr;
  }
  // The prefixes must be equal, also when one of them is 0, so a call sent under another level
  // prefix does not reach a view that reuses the id.
  if (call.prefix != view->prefix()) {
    Log::Error("Received RPC \"" + call.name + "\" on viewID " + std::to_string(call.viewId) + " with a prefix of " +
               std::to_string(call.prefix) + ", our prefix is " + std::to_string(view->prefix()) +
               ". The RPC has been ignored.");
    return nullptr;
  }
  if (DizuvoNetwork::logLevel() == PhotonLogLevel::Full) Log::Info("Received RPC: " + call.name);
  // A view in group 0 receives from everyone; for other groups the call is dropped without an
  // error, as not listening is a normal state.
  if (view->group != 0 && peer.allowedReceivingGroups.count(view->group) == 0) return nullptr;
  return view;
}

// Kinds match exactly; null only stands for a reference kind.
bool ArgumentsMatch(const RpcMethod& m, const ValueArray& args) {
  // A catch-all method takes any number and kind of arguments, so nothing is compared.
  if (m.catchAll) return true;
  if (args.size() != m.parameters.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    const ValueType want = m.parameters[i], have = args[i].type();
    // A parameter declared as Null accepts any kind. A String parameter takes a string or null but
    // no number, since kinds are not converted.
    if (!(want == ValueType::Null || want == have || (have == ValueType::Null && IsReferenceKind(want)))) return false;
  }
  return true;
}

// The two counts let LogNoReceiver tell an unknown name from a known one called with the wrong
// arguments.
struct RpcReceipt {
  int found = 0;      // methods of that name
  int receivers = 0;  // of them, those whose parameters fit
};

// Every matching method of every script of the view receives the call.
RpcReceipt InvokeReceivers(PhotonView& view, const RpcCall& call, const PhotonMessageInfo& info,
                           const MessageContext& ctx) {
  RpcReceipt receipt;
  const auto components = view.RpcComponents;  // a receiver may add or remove components
  for (const auto& ref : components) {
    engine::Component* component = ref.get();
    // A reference in the copied list can turn empty, for instance when an earlier receiver
    // destroyed the component; the remaining ones still get the call.
    if (component == nullptr) {
      Log::Error("RPC \"" + call.name + "\": a script component of " + view.gameObject().name() + " is missing.");
      continue;
    }
    auto* receiver = engine::ComponentCast<IRpcReceiver>(component);  // kept per type: a cross cast is dear
    if (receiver == nullptr) continue;
    // The loop does not stop at the first match, so overloads that fit the arguments and methods
    // of the same name on other scripts run too.
    for (const RpcMethod& m : receiver->RpcMethods()) {
      if (m.name != call.name) continue;
      ++receipt.found;
      if (!ArgumentsMatch(m, *call.args)) continue;
      ++receipt.receivers;  // also when refused below: refused and logged is not a missing method
      // A refusal skips only this method. The checks run from admission over the method's own
      // condition to the rate limit, so a call refused earlier never reaches the rate check.
      if (!PeerMessages::Admit("RPC " + call.name, m.sender, m.bounds, *call.args, ctx)) continue;
      if (m.possible)
        if (const std::string why = m.possible(*component, *call.args, info); !why.empty()) {
          PeerMessages::Refuse(ctx, "RPC " + call.name, why);
          continue;
        }
      if (m.startsRoutine && !PeerMessages::WithinRate(ctx, PeerMessages::Rate::RoutineRpc, kRoutineRpcsPerSecond,
                                                       "RPC " + call.name))
        continue;
      m.invoke(*component, *call.args, info);
    }
  }
  return receipt;
}

// Called only when no method's parameters fitted. A call that fitted but was refused has been
// reported already and does not come here.
void LogNoReceiver(const RpcCall& call, const RpcReceipt& receipt) {
  if (receipt.found > 0) {
    Log::Error("PhotonView with ID " + std::to_string(call.viewId) + " has no method \"" + call.name +
               "\" that takes " + std::to_string(call.args->size()) + " argument(s): " + TypeList(*call.args));
  } else {
    Log::Error("PhotonView with ID " + std::to_string(call.viewId) + " has no method \"" + call.name +
               "\" marked with the [PunRPC](C#) or @PunRPC(JS) property! Args: " + TypeList(*call.args));
  }
}

// Runs a read call on its view, if that takes it.
void RunRpc(NetworkingPeerBase& peer, const RpcCall& call, const MessageContext& ctx, int32_t local, int32_t time) {
  PhotonView* view = ReceivingView(peer, call, ctx, local);
  if (view == nullptr) return;
  // With the cache setting on, the component list is rebuilt only while it is empty; with it off,
  // on each call, so that scripts added since are found.
  if (!DizuvoNetwork::S().UseRpcComponentCache || view->RpcComponents.empty()) view->RefreshRpcComponentCache();
  PhotonMessageInfo info(peer.GetPlayerWithId(ctx.sender), 0, view);
  info.timeInt = time;
  // The sender's number is passed beside the player object, so a receiver can read it without
  // going through that object.
  info.senderActor = ctx.sender;
  info.local = ctx.local;
  const RpcReceipt receipt = InvokeReceivers(*view, call, info, ctx);
  if (receipt.receivers == 0) LogNoReceiver(call, receipt);
}

}  // namespace

// Takes contents from the network as well as those RPC runs locally. It reads the view id, checks
// the sender, reads the rest and then hands over to RunRpc, and each step can drop the call.
void NetworkingPeerBase::ExecuteRpc(const Hashtable& rpcData, int32_t senderID) {
  const Value* idValue = rpcData.Find(Value(uint8_t{0}));
  // The kind is checked here because the id is dereferenced below to build the context.
  if (idValue == nullptr || !idValue->Is<int32_t>()) {
    LogMalformedRpc(rpcData);
    return;
  }
  // Without a local player -1 stands in for the local number, as it does in RPC.
  const int32_t local = LocalPlayer ? LocalPlayer->ID() : -1;
  MessageContext ctx{*this, senderID, senderID == local, *idValue->TryGet<int32_t>(), 0};
  // The envelope: only a present member sends RPCs.
  if (!SenderRule::Member().Admits(ctx)) {
    PeerMessages::Refuse(ctx, "RPC", "sender is not a member");
    return;
  }
  const std::optional<RpcCall> call = ReadRpcCall(rpcData, ctx);
  // ReadRpcCall has already logged why.
  if (!call) return;
  const Value* t = rpcData.Find(Value(uint8_t{2}));
  // A missing time, or one of another kind, does not drop the call; receivers then see time 0.
  RunRpc(*this, *call, ctx, local, t != nullptr ? t->GetOr<int32_t>(0) : 0);
}

// Runs a call on this client without packing it into a table first. It repeats what ExecuteRpc and
// ReadRpcCall do to a content, so a new check there is needed here too.
void NetworkingPeerBase::ExecuteOwnRpc(PhotonView& view, const std::string& methodName,
                                       const ValueArray& parameters) {
  const RpcHeader h = ReadRpcHeader(view, methodName);
  const int32_t local = LocalPlayer ? LocalPlayer->ID() : -1;
  MessageContext ctx{*this, local, true, h.viewId, 0};
  if (!SenderRule::Member().Admits(ctx)) {
    PeerMessages::Refuse(ctx, "RPC", "sender is not a member");
    return;
  }
  RpcCall call;
  call.viewId = h.viewId;
  // As the content carries it: a short, and only when above 0.
  if (h.prefix > 0) call.prefix = static_cast<int16_t>(h.prefix);
  // The shortcut is turned back into a name through the settings' list, just as a received one is,
  // so a local call resolves to the same method as a remote one.
  if (h.shortcut >= 0) {
    std::optional<std::string> name = ShortcutName(Value(static_cast<uint8_t>(h.shortcut)));
    if (!name) return;
    call.name = std::move(*name);
  } else {
    call.name = methodName;
  }
  // Receivers read a copy, as the packed content gave them: the caller's array
  // may change while they run.
  const ValueArray args = parameters;
  call.args = &args;
  if (!WellFormed(call)) {
    // The table is built only for the log, on the failing path.
    LogMalformedRpc(BuildRpcContent(h, methodName, parameters));
    return;
  }
  RunRpc(*this, call, ctx, local, h.timestamp);
}

// ------------------------------------------------------------------ the facade's RPC routing

namespace {

// True also guarantees that room() is not null, which the first RPC overload below relies on.
bool CanSendRpc(const std::string& methodName) {
  if (!DizuvoNetwork::VerifyCanUseNetwork()) return false;
  if (DizuvoNetwork::room() != nullptr) return true;
  Log::Warning("RPCs can only be sent in rooms. Call of \"" + methodName + "\" gets executed locally only, if at all.");
  return false;
}

// The shared pointer keeps the peer alive for the whole call, even if the network state switches
// to another one while a receiver runs.
std::shared_ptr<NetworkingPeerBase> RpcPeer(const std::string& methodName) {
  auto peer = DizuvoNetwork::S().Peer();
  if (!peer) Log::Warning("Could not execute RPC " + methodName + ". Possible scene loading in progress?");
  return peer;
}

}  // namespace

// Chooses how the master is addressed; all other targets pass through unchanged.
void DizuvoNetwork::RPC(PhotonView& view, const std::string& methodName, PhotonTargets target, bool encrypt,
                        const ValueArray& parameters) {
  if (!CanSendRpc(methodName)) return;
  auto peer = RpcPeer(methodName);
  if (!peer) return;
  if (room()->serverSideMasterClient) {
    peer->RPC(view, methodName, target, nullptr, encrypt, parameters);
  } else if (target == PhotonTargets::MasterClient && peer->hasSwitchedMC) {
    // After a switch of master made by the clients, the server's own master receiver group may not
    // match, so the call is addressed to the current master as a player. The Others target has no
    // effect when a player is given.
    peer->RPC(view, methodName, PhotonTargets::Others, masterClient(), encrypt, parameters);
  } else {
    peer->RPC(view, methodName, target, nullptr, encrypt, parameters);
  }
}

void DizuvoNetwork::RPC(PhotonView& view, const std::string& methodName, const PlayerPtr& targetPlayer, bool encrypt,
                        const ValueArray& parameters) {
  if (!CanSendRpc(methodName)) return;
  // This must be caught here: the peer reads a null player as no player given and would send the
  // call to the target, which is Others below, and so to everyone else.
  if (!targetPlayer) {
    Log::Error("RPC can't be sent to target PhotonPlayer being null! Did not send \"" + methodName + "\" call.");
    return;
  }
  if (auto peer = RpcPeer(methodName))
    peer->RPC(view, methodName, PhotonTargets::Others, targetPlayer, encrypt, parameters);
}

}  // namespace vexel
