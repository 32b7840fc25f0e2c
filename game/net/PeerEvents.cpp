// The peer core's handlers of the internal events another player can send
// (RPCs, view updates, instantiation, destruction), registered once with the
// dispatcher with their sender rules and bounds. Every backend hands these
// events to PeerMessages::DispatchEvent with the sender the server stamped.
#include <cmath>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/PhotonView.h"

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Value;
using engine::ValueType;

namespace {

Value Key(uint8_t k) { return Value(k); }

// Passed to WithinRate by the handler of event 202; the count is kept per sender and kind for the
// current second.
constexpr int kInstantiationsPerSecond = 5;

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The view ids an instantiation claims (key 4, else key 7).
engine::IntArray ClaimedIds(const Hashtable& content) {
  // Key 4 wins whenever it holds an int array, even an empty one. Without it the single id comes
  // from key 7, and a missing key 7 yields 0, which InstantiationAllowed refuses.
  if (const auto* ids = content.Get(Key(4)).TryGet<engine::IntArray>()) return *ids;
  return {content.Get(Key(7)).GetOr<int32_t>(0)};
}

// Another player's object: its ids lie in the sender's range (scene ids
// only from the master), none is taken yet, and its template is one of
// the game's networked templates.
bool InstantiationAllowed(const Value& v, const MessageContext& c) {
  // Dereferenced unchecked, so this check must stay chained behind a rule that has established a
  // Hashtable.
  const Hashtable& content = *v.TryGet<Hashtable>();
  if (c.local) return true;
  const std::string* name = content.Get(Key(0)).AsString();
  if (name == nullptr || DizuvoNetwork::S().networkedTemplates.count(*name) == 0) return false;
  const bool master = c.sender == c.peer.mMasterClientId();
  engine::IntArray ids = ClaimedIds(content);
  // The emptiness test must come first, because ids[0] would otherwise read past an empty array.
  if (ids.empty() || ids[0] != content.Get(Key(7)).GetOr<int32_t>(0)) return false;
  for (int32_t id : ids) {
    // Integer division turns an id into its owner: with MAX_VIEW_IDS = M, ids 2M to 3M-1 belong to
    // actor 2, and 1 to M-1 to owner 0, the scene. Negative ids need their own test, since -1 / M
    // truncates to 0 and would pass as a scene id from the master.
    int32_t owner = id / MAX_VIEW_IDS;
    if (id <= 0 || (owner != c.sender && !(owner == 0 && master))) return false;
    if (c.peer.GetPhotonView(id) != nullptr) return false;
  }
  return true;
}

// Walks the whole view table, skipping entries whose reference yields no view. The map is ordered
// by id, so when several views share an instantiation id the one with the lowest key is returned;
// null means none matches.
PhotonView* ViewOfInstantiation(NetworkingPeerBase& peer, int32_t instantiationId) {
  for (auto& [id, ref] : peer.photonViewList)
    if (PhotonView* v = ref.get(); v != nullptr && v->instantiationId == instantiationId) return v;
  return nullptr;
}

void RegisterCoreEvents() {
  PeerMessages::RegisterEvent(
      DozEvent::RPC, SenderRule::Member(), ArgRule::Of(ValueType::Hashtable),
      [](const MessageContext& c, const Value& content) { c.peer.ExecuteRpc(*content.TryGet<Hashtable>(), c.sender); });

  // One handler serves both view-update events, as their tables are read alike however they were
  // sent.
  auto viewUpdate = [](const MessageContext& c, const Value& content) {
    c.peer.OnSerializeTable(*content.TryGet<Hashtable>(), c.sender);
  };
  PeerMessages::RegisterEvent(DozEvent::SendSerialize, SenderRule::Member(), ArgRule::Of(ValueType::Hashtable),
                              viewUpdate);
  PeerMessages::RegisterEvent(DozEvent::SendSerializeReliable, SenderRule::Member(), ArgRule::Of(ValueType::Hashtable),
                              viewUpdate);

  // Compares the squared length with 1, which needs no square root. (0.5, 0.5, 0.5, 0.5) sums to 1
  // and passes; (0, 0, 0, 1.001) gives about 1.002 and is refused, as is the all-zero quaternion.
  // A NaN or overflowing component fails the isfinite test.
  ArgRule unitRotation =
      ArgRule::Of(ValueType::Quaternion).And("a unit rotation", [](const Value& v, const MessageContext&) {
        const auto& q = *v.TryGet<engine::Quaternion>();
        float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        return std::isfinite(n) && std::fabs(n - 1.0f) < 1e-3f;
      });
  ArgRule content = ArgRule::Table({
      ArgRule::Required(Key(0), ArgRule::Text(128)),
      ArgRule::Optional(
          Key(1), ArgRule::Of(ValueType::Vector3)
                      .And("finite",
                           [](const Value& v, const MessageContext&) { return Finite(*v.TryGet<engine::Vector3>()); })),
      ArgRule::Optional(Key(2), unitRotation),
      ArgRule::Optional(Key(3), ArgRule::Byte(0, 0)),
      ArgRule::Optional(Key(4), ArgRule::Array(ValueType::IntArray, 64)),
      ArgRule::Optional(Key(5), ArgRule::Array(ValueType::ValueArray, 64)),
      ArgRule::Required(Key(6), ArgRule::Int()),
      ArgRule::Required(Key(7), ArgRule::Int(1)),
      ArgRule::Optional(Key(8), ArgRule::Short()),
  });
  PeerMessages::RegisterEvent(DozEvent::Instantiation, SenderRule::Member(),
                              content.And("ids in the sender's range of a networked template", InstantiationAllowed),
                              [](const MessageContext& c, const Value& v) {
                                // Counted in the handler, after the content rules; an
                                // instantiation over the limit is dropped, not queued for later.
                                if (!PeerMessages::WithinRate(c, PeerMessages::Rate::Instantiation,
                                                              kInstantiationsPerSecond, "event 202"))
                                  return;
                                c.peer.DoInstantiate(*v.TryGet<Hashtable>(), c.peer.GetPlayerWithId(c.sender), nullptr);
                              });

  // The content names an instantiation id, not a view id, so ownership cannot be part of the
  // registered sender rule. The handler first finds a view of the object, then applies the owner
  // rule to it.
  PeerMessages::RegisterEvent(DozEvent::Destroy, SenderRule::Member(),
                              ArgRule::Table({ArgRule::Required(Key(0), ArgRule::Int(1))}),
                              [](const MessageContext& c, const Value& v) {
                                int32_t id = *v.TryGet<Hashtable>()->Get(Key(0)).TryGet<int32_t>();
                                PhotonView* view = ViewOfInstantiation(c.peer, id);
                                if (view == nullptr) return;  // already gone here
                                // The context arrives const, so a copy carries the view id that
                                // the owner rule is to judge.
                                MessageContext owned = c;
                                owned.viewId = view->viewID();
                                if (!SenderRule::ViewOwner().Admits(owned)) {
                                  PeerMessages::Refuse(owned, "event 204", "sender is not the object's owner");
                                  return;
                                }
                                // Removes only this client's copy (localOnly), since the event
                                // came from the network and must not be announced again.
                                c.peer.RemoveInstantiatedGO(&view->gameObject(), true);
                              });
}

}  // namespace

void RegisterCorePeerEvents() {
  // The flag lives as long as the process, so constructing further peers registers nothing twice;
  // a concurrent caller waits until the first registration has finished.
  static std::once_flag once;
  std::call_once(once, RegisterCoreEvents);
}

// With RemoveFromRoomCache the event acts as a filter on cached events: the code selects RPCs,
// TargetActors names whose they are rather than who receives them, and the empty content leaves
// the view open.
void NetworkingPeerBase::OpCleanRpcBuffer(int32_t actorId) {
  RaiseEventOptions options;
  options.CachingOption = EventCaching::RemoveFromRoomCache;
  options.TargetActors = engine::IntArray{actorId};
  OpRaiseEvent(DozEvent::RPC, Value(), true, options);
}

void NetworkingPeerBase::OpCleanRpcBuffer(PhotonView& view) {
  RaiseEventOptions options;
  options.CachingOption = EventCaching::RemoveFromRoomCache;
  // Without a local player the filter falls back to actor 0.
  options.TargetActors = engine::IntArray{LocalPlayer ? LocalPlayer->ID() : 0};
  // Key 0 is where an RPC content keeps its view id, so this partial table narrows the removal to
  // one view's calls.
  OpRaiseEvent(DozEvent::RPC, Value(Hashtable{{Key(0), Value(view.viewID())}}), true, options);
}

}  // namespace vexel
