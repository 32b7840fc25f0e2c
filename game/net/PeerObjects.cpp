// The peer core's networked instantiation and destruction.
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/app/Vexel.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/PhotonView.h"

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Value;
using engine::ValueArray;

namespace {

// Senders and receivers of these tables build their keys here, so both sides use the same
// byte-sized key kind.
Value Key(uint8_t k) { return Value(k); }

// The order of the result matters: DoInstantiate pairs views with ids by index, so the sender's id
// list must follow the same order.
std::vector<PhotonView*> ViewsOf(engine::SceneObject& object) {
  return object.GetComponentsInChildren<PhotonView>(true);
}

}  // namespace

// Data already kept for the same id is replaced. DoInstantiate stores an entry just before it
// makes a copy and removes it right after.
void NetworkingPeerBase::StoreInstantiationData(int32_t instantiationId, ValueArray data) {
  tempInstantiationData[instantiationId] = std::move(data);
}

// The pointer leads into tempInstantiationData and is good only until that entry is removed or
// overwritten. Id 0 means the object was not instantiated over the network and gives null, as does
// an unknown id.
const ValueArray* NetworkingPeerBase::FetchInstantiationData(int32_t instantiationId) const {
  if (instantiationId == 0) return nullptr;
  auto it = tempInstantiationData.find(instantiationId);
  return it != tempInstantiationData.end() ? &it->second : nullptr;
}

// Optional keys are left out when they hold the default that DoInstantiate fills in, so the two
// must change together. An object at the origin, unrotated, in group 0, with one view id, no data
// and level prefix 0 travels as keys 0, 6 and 7 alone.
Hashtable NetworkingPeerBase::SendInstantiate(const std::string& prefabName, const engine::Vector3& position,
                                              const engine::Quaternion& rotation, uint8_t group,
                                              const engine::IntArray& viewIDs, const ValueArray* data,
                                              bool isGlobalObject) {
  Hashtable content;
  content.Set(Key(0), Value(prefabName));
  // The limit is on the squared length, so a position closer than 0.00001 to the origin is left
  // out and arrives as exactly zero.
  if (position.sqrMagnitude() >= 1e-10f) content.Set(Key(1), Value(position));
  // The dot product with identity is the cosine of half the angle, so turns of less than about
  // 0.16 degrees are left out and arrive as identity.
  if (engine::Quaternion::Dot(rotation, engine::Quaternion::identity) <= 0.999999f)
    content.Set(Key(2), Value(rotation));
  if (group != 0) content.Set(Key(3), Value(group));
  // A single id needs no list: key 7 carries it and DoInstantiate rebuilds a list of one from
  // there.
  if (viewIDs.size() > 1) content.Set(Key(4), Value(viewIDs));
  if (data != nullptr) content.Set(Key(5), Value(*data));
  if (currentLevelPrefix > 0) content.Set(Key(8), Value(static_cast<int16_t>(currentLevelPrefix)));
  content.Set(Key(6), Value(DizuvoNetwork::ServerTimestamp()));
  // The first view id doubles as the instantiation id. ServerCleanInstantiateAndDestroy later
  // names the cached event by this same key and value.
  content.Set(Key(7), Value(viewIDs.empty() ? 0 : viewIDs[0]));
  RaiseEventOptions options;
  options.CachingOption = isGlobalObject ? EventCaching::AddToRoomCacheGlobal : EventCaching::AddToRoomCache;
  OpRaiseEvent(DozEvent::Instantiation, Value(content), true, options);
  return content;
}

// Builds the object either through the pool or from a template, gives its views their ids and then
// notifies its scripts. Null means that nothing was made or that the attempt was undone.
engine::SceneObject* NetworkingPeerBase::DoInstantiate(const Hashtable& evData, const PlayerPtr& creator,
                                                       std::shared_ptr<engine::Object> resourceGameObject) {
  const std::string* name = evData.Get(Key(0)).AsString();
  const int32_t* time = evData.Get(Key(6)).TryGet<int32_t>();
  const int32_t* id = evData.Get(Key(7)).TryGet<int32_t>();
  // These three fields have no default, and they are dereferenced without a further check below.
  if (name == nullptr || time == nullptr || id == nullptr) {
    Log::Error("Malformed instantiation; dropped: " + Value(evData).ToString());
    return nullptr;
  }
  engine::Vector3 position = evData.Get(Key(1)).GetOr(engine::Vector3::zero);
  engine::Quaternion rotation = evData.Get(Key(2)).GetOr(engine::Quaternion::identity);
  uint8_t group = evData.Get(Key(3)).GetOr<uint8_t>(0);
  int32_t prefix = static_cast<int32_t>(evData.Get(Key(8)).AsInteger().value_or(0));
  engine::IntArray viewIds = evData.Get(Key(4)).GetOr(engine::IntArray{*id});
  const ValueArray* data = evData.Get(Key(5)).TryGet<ValueArray>();
  // Group 0 is received by everyone; another group must have been allowed first, or the object is
  // silently not made.
  if (group != 0 && allowedReceivingGroups.count(group) == 0) return nullptr;

  auto mismatch = [] {
    Log::Error("Error in Instantiation! The resource's PhotonView count is not the same as in incoming data.");
    return nullptr;
  };

  engine::SceneObject* made = nullptr;
  if (ObjectPool) {
    made = ObjectPool->Instantiate(*name, position, rotation);
    if (made == nullptr) return nullptr;
    // The views can be counted only once the pool has handed out the object, so on a mismatch it
    // goes back to the pool. The template path counts on the prototype and needs no undoing.
    auto views = ViewsOf(*made);
    if (views.size() != viewIds.size()) {
      ObjectPool->Destroy(*made);
      return mismatch();
    }
    for (size_t i = 0; i < views.size(); ++i) {
      PhotonView& v = *views[i];
      // A pooled object may have served before, so its per-instantiation fields are all rewritten.
      // The id is assigned last, when prefix, instantiation id and data already belong to the new
      // object.
      v.didAwake = false;
      v.viewIdField = 0;
      v.prefixBackup = prefix;
      v.instantiationId = *id;
      v.isRuntimeInstantiated = true;
      v.removedFromLocalViewList = false;
      if (data != nullptr)
        v.instantiationDataField = *data;
      else
        v.instantiationDataField.reset();
      v.didAwake = true;
      v.set_viewID(viewIds[i]);
    }
  } else {
    // The template is sought in the passed resource, then in the cache, then by loading. A
    // resource that is not a Template casts to null and so falls through to the next source.
    auto templ = std::dynamic_pointer_cast<engine::Template>(resourceGameObject);
    auto& state = DizuvoNetwork::S();
    if (!templ && state.UsePrefabCache) {
      auto it = state.PrefabCache.find(*name);
      if (it != state.PrefabCache.end()) templ = std::dynamic_pointer_cast<engine::Template>(it->second);
    }
    if (!templ) {
      templ = Vexel::Load<engine::Template>(*name);
      // Only hits are cached, so a template that arrives later is still found.
      if (templ && state.UsePrefabCache) state.PrefabCache[*name] = templ;
    }
    if (!templ) {
      Log::Error("PhotonNetwork error: Could not Instantiate the prefab [" + *name + "]. Please verify it is known.");
      return nullptr;
    }
    if (ViewsOf(templ->Prototype()).size() != viewIds.size()) return mismatch();
    // This has to precede Instantiate, so that FetchInstantiationData can answer while the copy is
    // being made and woken.
    if (data != nullptr) StoreInstantiationData(*id, *data);
    // The copy's views take their ids while its components are made (before
    // any wakes), so each registers itself when it wakes.
    made = engine::Instantiate(*templ, position, rotation);
    if (made != nullptr) {
      auto views = ViewsOf(*made);
      // Both sizes bound the loop, because only the prototype's views were counted, not those of
      // the finished copy.
      for (size_t i = 0; i < views.size() && i < viewIds.size(); ++i) {
        PhotonView& v = *views[i];
        v.prefixBackup = prefix;
        v.instantiationId = *id;
        v.isRuntimeInstantiated = true;
        if (data != nullptr) v.instantiationDataField = *data;
        // Views that already took the right id are left alone; the others are cleared to 0 and
        // given theirs here.
        if (v.viewID() != viewIds[i]) {
          v.viewIdField = 0;
          v.set_viewID(viewIds[i]);
        }
      }
    }
    // Runs before the null check so that the entry is dropped whether or not the copy was made.
    RemoveInstantiationData(*id);
    if (made == nullptr) return nullptr;
  }
  // The time is the sender's timestamp from key 6, not the moment of arrival. The message goes out
  // last, so scripts see views with their final ids.
  PhotonMessageInfo info(creator, *time, nullptr);
  made->SendMessage("OnPhotonInstantiate", Value::Custom(info), engine::SendMessageOptions::DontRequireReceiver);
  return made;
}

// With localOnly the object goes away on this client without the ownership and id checks and
// without any event being sent. RegisterPhotonView and DestroyPlayerObjects use it that way.
void NetworkingPeerBase::RemoveInstantiatedGO(engine::SceneObject* go, bool localOnly) {
  if (go == nullptr) {
    Log::Error("Failed to 'network-remove' GameObject because it's null.");
    return;
  }
  auto views = ViewsOf(*go);
  if (views.empty()) {
    Log::Error("Failed to 'network-remove' GameObject because has no PhotonView components: " + go->name());
    return;
  }
  // The front view speaks for the whole object; DoInstantiate gives all views of an object the
  // same instantiation id.
  PhotonView& first = *views.front();
  const int32_t creator = first.CreatorActorNr();
  const int32_t instantiationId = first.instantiationId;
  if (!localOnly) {
    if (!first.isMine()) {
      Log::Error(
          "Failed to 'network-remove' GameObject. Client is neither owner nor masterClient taking over for "
          "owner who left: " +
          first.ToString());
      return;
    }
    if (instantiationId < 1) {
      Log::Error("Failed to 'network-remove' GameObject because it is missing a valid InstantiationId on view: " +
                 first.ToString() + ". Not Destroying GameObject or PhotonViews!");
      return;
    }
    // Both refusals above return before this point, so a rejected removal has neither sent an
    // event nor touched a view.
    ServerCleanInstantiateAndDestroy(instantiationId, creator, first.isRuntimeInstantiated);
  }
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    // Views without an instantiation id skip the local cleaning, while a networked removal clears
    // the buffered RPCs of each view.
    if ((*it)->instantiationId > 0) LocalCleanPhotonView(**it);
    if (!localOnly) OpCleanRpcBuffer(**it);
  }
  if (DizuvoNetwork::logLevel() == PhotonLogLevel::Full) Log::Info("Network destroy Instantiated GO: " + go->name());
  if (ObjectPool) {
    // The pool may hand this object out again, so its views must not keep the old ids.
    for (PhotonView* v : views) v->viewIdField = 0;
    ObjectPool->Destroy(*go);
  } else {
    engine::Object::Destroy(go);
  }
}

// The first event takes the cached instantiation out of the room, matched by key 7 and the creator
// as its sender; the second tells the other clients to destroy their copy. An object not
// instantiated at runtime has its destroy event cached globally, so that players who join later
// remove it too.
void NetworkingPeerBase::ServerCleanInstantiateAndDestroy(int32_t instantiateId, int32_t creatorId,
                                                          bool isRuntimeInstantiated) {
  RaiseEventOptions removal;
  removal.CachingOption = EventCaching::RemoveFromRoomCache;
  removal.TargetActors = engine::IntArray{creatorId};
  OpRaiseEvent(DozEvent::Instantiation, Value(Hashtable{{Key(7), Value(instantiateId)}}), true, removal);
  RaiseEventOptions destroy;
  if (!isRuntimeInstantiated) {
    destroy.CachingOption = EventCaching::AddToRoomCacheGlobal;
    Log::Info("Destroying GO as global. ID: " + std::to_string(instantiateId));
  }
  OpRaiseEvent(DozEvent::Destroy, Value(Hashtable{{Key(0), Value(instantiateId)}}), true, destroy);
}

// Objects go by who created them, not by who owns them now: one created by player 3 and handed to
// player 5 is removed with player 3.
void NetworkingPeerBase::DestroyPlayerObjects(int32_t playerId, bool localOnly) {
  if (playerId < 1) {
    Log::Error("Failed to Destroy objects of playerId: " + std::to_string(playerId));
    return;
  }
  if (!localOnly) OpCleanRpcBuffer(playerId);
  // The objects are gathered first so that photonViewList is not being walked while
  // RemoveInstantiatedGO cleans views. The references turn empty if removing one object also
  // destroys a later one, hence the check before each removal.
  std::vector<engine::Ref<engine::SceneObject>> objects;
  for (auto& [id, ref] : photonViewList) {
    PhotonView* v = ref.get();
    if (v == nullptr || v->CreatorActorNr() != playerId || !v->isRuntimeInstantiated) continue;
    engine::SceneObject* o = &v->gameObject();
    // An object with several matching views is entered once, otherwise it would be removed twice.
    if (std::none_of(objects.begin(), objects.end(), [o](const auto& r) { return r.get() == o; }))
      objects.emplace_back(o);
  }
  for (auto& o : objects)
    if (o) RemoveInstantiatedGO(o.get(), true);
  // Views the player had merely taken over fall back to their creator: one created by 5 and owned
  // by 3 belongs to 5 again once 3 is cleaned up.
  for (auto& [id, ref] : photonViewList)
    if (PhotonView* v = ref.get(); v != nullptr && v->ownerId == playerId) v->ownerId = v->CreatorActorNr();
}

}  // namespace vexel
