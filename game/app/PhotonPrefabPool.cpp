/*
 * Hands out copies of named templates and takes them back for reuse instead of destroying them. A
 * spawn tries the stack of copies returned in the current scene, then the stack made in advance,
 * and only then builds a new copy. A return first looks for an opt-out registered for the object;
 * otherwise a routine parks the object one frame later under the scene's master. The end of that
 * master empties the returned stacks, while the advance stacks hang on a persistent object.
 */
#include "game/app/PhotonPrefabPool.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"

namespace vexel {

std::shared_ptr<PhotonPrefabPool> PhotonPrefabPool::instance;

void PhotonCachedMasterBehaviour::OnDestroy() {
  // The pool may already be gone when the scene ends, hence the weak pointer and the lock.
  if (const auto owner = pool.lock()) owner->_localCache.clear();
}

std::shared_ptr<PhotonPrefabPool> PhotonPrefabPool::CreateInstance() {
  // Held by a shared_ptr from the start, because weak_from_this in Master and Destroy yields a
  // usable pointer only then.
  if (!instance) instance = std::shared_ptr<PhotonPrefabPool>(new PhotonPrefabPool());
  return instance;
}

PhotonPrefabPool::PhotonPrefabPool() { GlobalPoolGO(); }

engine::SceneObject& PhotonPrefabPool::GlobalPoolGO() {
  // Made again when its world ended (a new app root).
  if (!_globalPoolGO) {
    // The stacked copies were children of the previous object, so their entries go with it.
    _globalCache.clear();
    auto& go = engine::SceneObject::Create("PhotonPrefabPool");
    if (Vexel::OH) go.transform().SetParent(&Vexel::OH->transform());
    else engine::DontDestroyOnLoad(go);
    _globalPoolGO = engine::Ref<engine::SceneObject>(&go);
  }
  return *_globalPoolGO;
}

PhotonCachedMasterBehaviour& PhotonPrefabPool::Master() {
  if (!_photonCachedMaster) {
    _localCache.clear();
    _photonCachedMaster = &engine::SceneObject::Create("PhotonLocalPrefabPool").AddComponent<PhotonCachedMasterBehaviour>();
    _photonCachedMaster->pool = weak_from_this();
  }
  return *_photonCachedMaster;
}

engine::SceneObject* PhotonPrefabPool::Pop(Stack& stack) {
  // A copy destroyed behind the pool's back is skipped.
  while (!stack.empty() && !stack.back()) stack.pop_back();
  if (stack.empty()) return nullptr;
  engine::SceneObject* copy = stack.back().get();
  stack.pop_back();
  return copy;
}

engine::SceneObject* PhotonPrefabPool::RealInstantiate(std::string_view prefabId, const engine::Vector3& position,
                                                       const engine::Quaternion& rotation) {
  auto templ = Vexel::Load<engine::Template>(prefabId);
  if (!templ) {
    engine::Log::Error(std::string(prefabId) + " prefab is non loaded");
    return nullptr;
  }
  engine::SceneObject* copy = engine::Instantiate(*templ, position, rotation);
  if (!copy) return nullptr;
  // The marker carries the template name that later picks the stack on return; a marker the
  // template already has is used as it is.
  auto* marker = copy->GetComponent<PhotonCachedObjectBehaviour>();
  if (!marker) marker = &copy->AddComponent<PhotonCachedObjectBehaviour>();
  marker->PrefabPrototypeId = std::string(prefabId);
  return copy;
}

engine::SceneObject* PhotonPrefabPool::Instantiate(std::string_view prefabId, const engine::Vector3& position,
                                                   const engine::Quaternion& rotation) {
  engine::SceneObject* copy = nullptr;
  if (auto it = _localCache.find(prefabId); it != _localCache.end()) copy = Pop(it->second);
  if (!copy) {
    if (auto it = _globalCache.find(prefabId); it != _globalCache.end()) {
      copy = Pop(it->second);
      // Out of the persistent part: through the active scene's master, then free.
      if (copy) copy->transform().SetParent(&Master().transform(), false);
    }
  }
  if (!copy) return RealInstantiate(prefabId, position, rotation);
  copy->transform().SetParent(nullptr);
  copy->transform().SetPositionAndRotation(position, rotation);
  // Activated last, so handlers run by the activation see the copy unparented and at its new
  // place.
  copy->SetActive(true);
  return copy;
}

void PhotonPrefabPool::Precahce(const std::string& prefabId) {
  // Comes before the stack is looked up: making a new persistent object clears _globalCache, which
  // would leave the reference dangling.
  engine::SceneObject& parent = GlobalPoolGO();
  auto& stack = _globalCache[prefabId];
  engine::SceneObject* copy = RealInstantiate(prefabId, engine::Vector3::zero, engine::Quaternion::identity);
  if (!copy) return;
  copy->transform().SetParent(&parent.transform(), false);
  copy->SetActive(false);
  stack.emplace_back(copy);
}

int PhotonPrefabPool::GetCacheCount(const std::string& prefabId) const {
  auto it = _globalCache.find(prefabId);
  if (it == _globalCache.end()) return 0;
  // Copies destroyed elsewhere stay on the stack as empty references until Pop meets them, so only
  // live ones count.
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](const auto& r) { return bool(r); }));
}

void PhotonPrefabPool::DropDeadDont() {
  std::erase_if(_dont, [](const auto& entry) { return !entry.second.object; });
}

void PhotonPrefabPool::Dont(engine::SceneObject& gameObject, GameObjectAction action) {
  DropDeadDont();
  // emplace never overwrites: a second registration for the same object logs an error and the
  // first action stays.
  if (!_dont.emplace(gameObject.GetInstanceID(), DontEntry{engine::Ref<engine::SceneObject>(&gameObject), std::move(action)})
           .second)
    engine::Log::Error("PhotonPrefabPool: " + gameObject.name() + " is already kept out of the pool");
}

void PhotonPrefabPool::ClearDont(engine::SceneObject& gameObject) { _dont.erase(gameObject.GetInstanceID()); }

void PhotonPrefabPool::NeverReuse(engine::SceneObject& gameObject) {
  // Any existing entry wins, including one with a different action set through Dont.
  if (_dont.contains(gameObject.GetInstanceID())) return;
  Dont(gameObject, [](engine::SceneObject& object) { engine::Object::Destroy(&object); });
}

void PhotonPrefabPool::Destroy(engine::SceneObject& gameObject) {
  DropDeadDont();
  if (auto it = _dont.find(gameObject.GetInstanceID()); it != _dont.end()) {
    // The action is moved out and its entry erased before it runs, so it fires once and may itself
    // register or return the object again.
    GameObjectAction action = std::move(it->second.action);
    _dont.erase(it);
    if (action) action(gameObject);
    return;
  }
  Master();
  engine::Ref<engine::SceneObject> object(&gameObject);
  // On the app root, so the return outlives the master.
  if (Vexel::OH) Vexel::OH->StartRoutine(ReturnNextFrame(weak_from_this(), object));
  else Master().StartRoutine(ReturnNextFrame(weak_from_this(), object));
}

// Parameters are taken by value because the coroutine's frame must keep them across the wait;
// references could dangle by then.
engine::Routine PhotonPrefabPool::ReturnNextFrame(std::weak_ptr<PhotonPrefabPool> owner,
                                                  engine::Ref<engine::SceneObject> object) {
  co_await engine::NextFrame();
  if (!object) co_return;
  const std::shared_ptr<PhotonPrefabPool> pool = owner.lock();
  auto markers = pool ? object->GetComponentsInChildren<PhotonCachedObjectBehaviour>(true)
                      : std::vector<PhotonCachedObjectBehaviour*>{};
  if (!markers.empty()) {
    // Copied, since deactivating the object below may destroy the marker that holds it.
    const std::string id = markers.front()->PrefabPrototypeId;
    engine::Ref<PhotonCachedObjectBehaviour> marker(markers.front());
    // A new master (the scene changed since the return was asked) empties the
    // local stacks, so it comes before any stack is looked at.
    engine::Transform& master = pool->Master().transform();
    const auto& stack = pool->_localCache[id];
    // Two Destroy calls in one frame start two routines; the first stacks the object and the
    // second stops here.
    if (std::find(stack.begin(), stack.end(), object) != stack.end()) co_return;  // returned twice
    if (stack.size() <= MAX_CACHED) {
      object->transform().SetParent(&master, false);
      object->SetActive(false);  // its handlers may end the master or the object
      if (!object) co_return;
      // Looked up again because a master ended by the handlers clears _localCache, which would
      // invalidate the earlier stack reference.
      pool->_localCache[id].push_back(object);
      if (marker) marker->Reused = true;
      co_return;
    }
  }
  // Reached when the pool is gone, the object has no marker, or its stack is full.
  engine::Object::Destroy(object.get());
}

void PhotonPrefabPool::ClearCache() {
  if (!instance) return;
  // Only advance copies are destroyed; returned ones stay with their scene's master.
  for (auto& [name, stack] : instance->_globalCache)
    for (auto& copy : stack)
      if (copy) engine::Object::Destroy(copy.get());
  instance->_globalCache.clear();
}

}  // namespace vexel
