// The peer core's view registry and its RPC packing and running.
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

constexpr size_t kMaxRpcArguments = 16;
constexpr size_t kMaxRpcNameLength = 64;
constexpr int kRoutineRpcsPerSecond = 10;  // the game's send rate

bool IsReferenceKind(ValueType t) {
  return t == ValueType::Null || (t >= ValueType::String && t <= ValueType::Hashtable) || t == ValueType::Object ||
         t == ValueType::Custom;
}

std::string TypeList(const ValueArray& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    out += args[i].IsNull() ? "null" : engine::TypeName(args[i].type());
  }
  return out;
}

}  // namespace

void rpc_detail::StartRoutine(engine::Component& self, engine::Routine routine) {
  auto* behaviour = dynamic_cast<engine::Behaviour*>(&self);
  if (behaviour != nullptr && DizuvoNetwork::S().StartRpcsAsRoutine) behaviour->StartRoutine(std::move(routine));
}

// ------------------------------------------------------------------ view registry

void NetworkingPeerBase::RegisterPhotonView(PhotonView& view) {
  if (view.viewID() == 0) {
    Log::Info("PhotonView register is ignored, because viewID is 0. No id assigned yet to: " + view.ToString());
    return;
  }
  auto it = photonViewList.find(view.viewID());
  if (it != photonViewList.end() && it->second) {
    PhotonView* old = it->second.get();
    if (old == &view) return;
    Log::Error("PhotonView ID duplicate found: " + std::to_string(view.viewID()) + ". New: " + view.ToString() +
               " old: " + old->ToString() +
               ". Maybe one wasn't destroyed on scene load?! Check for 'DontDestroyOnLoad'. Destroying old entry, "
               "adding new.");
    RemoveInstantiatedGO(&old->gameObject(), true);
  }
  photonViewList[view.viewID()] = engine::Ref<PhotonView>(&view);
  if (DizuvoNetwork::logLevel() == PhotonLogLevel::Full)
    Log::Info("Registered PhotonView: " + std::to_string(view.viewID()));
}

PhotonView* NetworkingPeerBase::GetPhotonView(int32_t viewID) {
  auto it = photonViewList.find(viewID);
  if (it != photonViewList.end() && it->second) return it->second.get();
  if (engine::World::current() == nullptr) return nullptr;
  for (PhotonView* view : engine::World::Get().FindObjectsOfType<PhotonView>(true)) {
    if (view->viewID() != viewID) continue;
    if (view->didAwake) Log::Warning("Had to lookup view that wasn't in photonViewList: " + view->ToString());
    return view;
  }
  return nullptr;
}

// ------------------------------------------------------------------ sending

void NetworkingPeerBase::LogRpcSend(const PhotonView& view, const std::string& methodName, PhotonTargets target,
                                    const PlayerPtr& player) {
  if (view.viewID() < 1)
    Log::Error("Illegal view ID:" + std::to_string(view.viewID()) + " method: " + methodName +
               " GO:" + (view.attached() ? view.gameObject().name() : std::string("null")));
  if (DizuvoNetwork::logLevel() == PhotonLogLevel::Full)
    Log::Info("Sending RPC \"" + methodName + "\" to target: " + std::string(ToString(target)) +
              " or player:" + (player ? player->ToString() : std::string()) + ".");
}

Hashtable NetworkingPeerBase::BuildRpcContent(PhotonView& view, const std::string& methodName,
                                              const ValueArray& parameters) const {
  Hashtable content;
  content.Set(Value(uint8_t{0}), Value(view.viewID()));
  if (view.prefix() > 0) content.Set(Value(uint8_t{1}), Value(static_cast<int16_t>(view.prefix())));
  content.Set(Value(uint8_t{2}), Value(DizuvoNetwork::ServerTimestamp()));
  if (auto it = rpcShortcuts.find(methodName); it != rpcShortcuts.end() && it->second <= 255) {
    content.Set(Value(uint8_t{5}), Value(static_cast<uint8_t>(it->second)));
  } else {
    content.Set(Value(uint8_t{3}), Value(methodName));
  }
  if (!parameters.empty()) content.Set(Value(uint8_t{4}), Value(parameters));
  return content;
}

void NetworkingPeerBase::RPC(PhotonView& view, const std::string& methodName, PhotonTargets target,
                             const PlayerPtr& player, bool encrypt, const ValueArray& parameters) {
  if (blockSendingGroups.count(view.group) != 0) return;
  LogRpcSend(view, methodName, target, player);
  Hashtable content = BuildRpcContent(view, methodName, parameters);
  const int32_t local = LocalPlayer ? LocalPlayer->ID() : -1;
  RaiseEventOptions options;
  options.Encrypt = encrypt;
  if (player) {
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
      OpRaiseEvent(DozEvent::RPC, Value(content), true, options);
      ExecuteRpc(content, local);
      break;
    case PhotonTargets::Others:
      options.InterestGroup = view.group;
      OpRaiseEvent(DozEvent::RPC, Value(content), true, options);
      break;
    case PhotonTargets::MasterClient:
      if (mMasterClientId() == local) {
        ExecuteRpc(content, local);
      } else {
        options.Receivers = ReceiverGroup::MasterClient;
        OpRaiseEvent(DozEvent::RPC, Value(content), true, options);
      }
      break;
    case PhotonTargets::AllBuffered:
    case PhotonTargets::OthersBuffered:
      options.CachingOption = EventCaching::AddToRoomCache;
      OpRaiseEvent(DozEvent::RPC, Value(content), true, options);
      if (target == PhotonTargets::AllBuffered) ExecuteRpc(content, local);
      break;
    case PhotonTargets::AllViaServer:
    case PhotonTargets::AllBufferedViaServer:
      options.InterestGroup = view.group;
      options.Receivers = ReceiverGroup::All;
      if (target == PhotonTargets::AllBufferedViaServer) options.CachingOption = EventCaching::AddToRoomCache;
      OpRaiseEvent(DozEvent::RPC, Value(content), true, options);
      if (DizuvoNetwork::offlineMode()) ExecuteRpc(content, local);
      break;
    default:
      Log::Error("Unsupported target enum: " + std::to_string(static_cast<int>(target)));
  }
}

// ------------------------------------------------------------------ running

void NetworkingPeerBase::ExecuteRpc(const Hashtable& rpcData, int32_t senderID) {
  const Value* idValue = rpcData.Find(Value(uint8_t{0}));
  if (idValue == nullptr || !idValue->Is<int32_t>()) {
    Log::Error("Malformed RPC; this should never occur. Content: " + Value(rpcData).ToString());
    return;
  }
  const int32_t viewId = *idValue->TryGet<int32_t>();
  const int32_t local = LocalPlayer ? LocalPlayer->ID() : -1;
  MessageContext ctx{*this, senderID, senderID == local, viewId, 0};
  // The envelope: only a present member sends RPCs.
  if (!SenderRule::Member().Admits(ctx)) {
    PeerMessages::Refuse(ctx, "RPC", "sender is not a member");
    return;
  }
  int32_t prefix = 0;
  if (const Value* p = rpcData.Find(Value(uint8_t{1}))) prefix = static_cast<int32_t>(p->AsInteger().value_or(0));

  std::string name;
  if (const Value* shortcut = rpcData.Find(Value(uint8_t{5}))) {
    const auto& list = DizuvoNetwork::S().clientSettings->RpcList;
    const uint8_t* index = shortcut->TryGet<uint8_t>();
    if (index == nullptr || *index >= list.size()) {
      Log::Error("Could not find RPC with index: " + shortcut->ToString() +
                 ". Going to ignore! Check PhotonServerSettings.RpcList");
      return;
    }
    name = list[*index];
  } else if (const Value* n = rpcData.Find(Value(uint8_t{3})); n != nullptr && n->AsString() != nullptr) {
    name = *n->AsString();
  }
  static const ValueArray kNoArguments;
  const ValueArray* args = &kNoArguments;
  if (const Value* a = rpcData.Find(Value(uint8_t{4}))) {
    args = a->TryGet<ValueArray>();
    if (args == nullptr) {
      PeerMessages::Refuse(ctx, "RPC " + name, "arguments are not an object array");
      return;
    }
  }
  if (name.empty() || engine::Utf16Length(name) > kMaxRpcNameLength || args->size() > kMaxRpcArguments) {
    Log::Error("Malformed RPC; this should never occur. Content: " + Value(rpcData).ToString());
    return;
  }

  PhotonView* view = GetPhotonView(viewId);
  if (view == nullptr) {
    int32_t owner = viewId / MAX_VIEW_IDS;
    if (owner == local) {
      Log::Warning("Received RPC \"" + name + "\" for viewID " + std::to_string(viewId) +
                   " but this PhotonView does not exist! View was/is ours." +
                   (owner == senderID ? " Owner called." : " Remote called.") + " By: " + std::to_string(senderID));
    } else {
      Log::Warning("Received RPC \"" + name + "\" for viewID " + std::to_string(viewId) +
                   " but this PhotonView does not exist! Was remote PV. By: " + std::to_string(senderID) +
                   " Maybe GO was destroyed but RPC not cleaned up.");
    }
    return;
  }
  if (prefix != view->prefix()) {
    Log::Error("Received RPC \"" + name + "\" on viewID " + std::to_string(viewId) + " with a prefix of " +
               std::to_string(prefix) + ", our prefix is " + std::to_string(view->prefix()) +
               ". The RPC has been ignored.");
    return;
  }
  if (DizuvoNetwork::logLevel() == PhotonLogLevel::Full) Log::Info("Received RPC: " + name);
  if (view->group != 0 && allowedReceivingGroups.count(view->group) == 0) return;

  if (!DizuvoNetwork::S().UseRpcComponentCache || view->RpcComponents.empty()) view->RefreshRpcComponentCache();
  PhotonMessageInfo info(GetPlayerWithId(senderID), 0, view);
  if (const Value* t = rpcData.Find(Value(uint8_t{2}))) info.timeInt = t->GetOr<int32_t>(0);
  info.senderActor = senderID;
  info.local = ctx.local;

  int found = 0, receivers = 0;
  const auto components = view->RpcComponents;  // a receiver may add or remove components
  for (const auto& ref : components) {
    engine::Component* component = ref.get();
    if (component == nullptr) {
      Log::Error("RPC \"" + name + "\": a script component of " + view->gameObject().name() + " is missing.");
      continue;
    }
    auto* receiver = dynamic_cast<IRpcReceiver*>(component);
    if (receiver == nullptr) continue;
    for (const RpcMethod& m : receiver->RpcMethods()) {
      if (m.name != name) continue;
      ++found;
      bool matches = m.catchAll;
      if (!matches && args->size() == m.parameters.size()) {
        matches = true;
        for (size_t i = 0; i < args->size() && matches; ++i) {
          ValueType want = m.parameters[i], have = (*args)[i].type();
          // Kinds match exactly; null only stands for a reference kind.
          matches = want == ValueType::Null || want == have || (have == ValueType::Null && IsReferenceKind(want));
        }
      }
      if (!matches) continue;
      if (!PeerMessages::Admit("RPC " + name, m.sender, m.bounds, *args, ctx)) {
        ++receivers;  // refused and logged: not a missing method
        continue;
      }
      ++receivers;
      if (m.startsRoutine && !PeerMessages::WithinRate(ctx, PeerMessages::Rate::RoutineRpc, kRoutineRpcsPerSecond,
                                                       "RPC " + name))
        continue;
      m.invoke(*component, *args, info);
    }
  }
  if (receivers > 0) return;
  if (found > 0) {
    Log::Error("PhotonView with ID " + std::to_string(viewId) + " has no method \"" + name + "\" that takes " +
               std::to_string(args->size()) + " argument(s): " + TypeList(*args));
  } else {
    Log::Error("PhotonView with ID " + std::to_string(viewId) + " has no method \"" + name +
               "\" marked with the [PunRPC](C#) or @PunRPC(JS) property! Args: " + TypeList(*args));
  }
}

// ------------------------------------------------------------------ the facade's RPC routing

namespace {

bool CanSendRpc(const std::string& methodName) {
  if (!DizuvoNetwork::VerifyCanUseNetwork()) return false;
  if (DizuvoNetwork::room() != nullptr) return true;
  Log::Warning("RPCs can only be sent in rooms. Call of \"" + methodName + "\" gets executed locally only, if at all.");
  return false;
}

std::shared_ptr<NetworkingPeerBase> RpcPeer(const std::string& methodName) {
  auto peer = DizuvoNetwork::S().Peer();
  if (!peer) Log::Warning("Could not execute RPC " + methodName + ". Possible scene loading in progress?");
  return peer;
}

}  // namespace

void DizuvoNetwork::RPC(PhotonView& view, const std::string& methodName, PhotonTargets target, bool encrypt,
                        const ValueArray& parameters) {
  if (!CanSendRpc(methodName)) return;
  auto peer = RpcPeer(methodName);
  if (!peer) return;
  if (room()->serverSideMasterClient) {
    peer->RPC(view, methodName, target, nullptr, encrypt, parameters);
  } else if (target == PhotonTargets::MasterClient && peer->hasSwitchedMC) {
    peer->RPC(view, methodName, PhotonTargets::Others, masterClient(), encrypt, parameters);
  } else {
    peer->RPC(view, methodName, target, nullptr, encrypt, parameters);
  }
}

void DizuvoNetwork::RPC(PhotonView& view, const std::string& methodName, const PlayerPtr& targetPlayer, bool encrypt,
                        const ValueArray& parameters) {
  if (!CanSendRpc(methodName)) return;
  if (!targetPlayer) {
    Log::Error("RPC can't be sent to target PhotonPlayer being null! Did not send \"" + methodName + "\" call.");
    return;
  }
  if (auto peer = RpcPeer(methodName))
    peer->RPC(view, methodName, PhotonTargets::Others, targetPlayer, encrypt, parameters);
}

}  // namespace vexel
