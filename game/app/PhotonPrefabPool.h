#pragma once
// The pool of networked objects (characters, bots, grenades, world weapons):
// templates by name, copies made in advance that outlive scenes, copies
// returned in a battle that die with it, and objects that opt out of pooling.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "game/app/IPunPrefabPool.h"

namespace vexel {

// On every copy the pool made: its template's name, and whether it was pooled
// once (networked objects re-run their start on a reused copy).
class PhotonCachedObjectBehaviour : public engine::Behaviour {
 public:
  std::string PrefabPrototypeId;
  bool Reused = false;
};

class PhotonPrefabPool;

// Parent of the copies returned during a scene; its end empties its pool's
// local stacks.
class PhotonCachedMasterBehaviour : public engine::Behaviour {
 public:
  void OnDestroy() override;
  std::weak_ptr<PhotonPrefabPool> pool;
};

using GameObjectAction = std::function<void(engine::SceneObject&)>;

class PhotonPrefabPool final : public IPunPrefabPool, public std::enable_shared_from_this<PhotonPrefabPool> {
 public:
  static constexpr size_t MAX_CACHED = 256;

  static std::shared_ptr<PhotonPrefabPool> CreateInstance();
  // The next CreateInstance makes a new pool; its holders keep the old one
  // (each test client of one process keeps its own).
  static void ForgetInstance() { instance.reset(); }

  engine::SceneObject* Instantiate(std::string_view prefabId, const engine::Vector3& position,
                                   const engine::Quaternion& rotation) override;
  void Destroy(engine::SceneObject& gameObject) override;
  void Precahce(const std::string& prefabId);
  int GetCacheCount(const std::string& prefabId) const;
  void Dont(engine::SceneObject& gameObject, GameObjectAction action);
  void ClearDont(engine::SceneObject& gameObject);
  // Keeps an object whose state cannot start afresh out of the pool: its
  // return destroys it for good. Asking again for the same object is harmless.
  void NeverReuse(engine::SceneObject& gameObject);
  // Registrations held; those of objects destroyed elsewhere are dropped by
  // the next Dont or Destroy.
  size_t DontCount() const { return _dont.size(); }
  static void ClearCache();

 private:
  friend class PhotonCachedMasterBehaviour;
  using Stack = std::vector<engine::Ref<engine::SceneObject>>;
  PhotonPrefabPool();
  static engine::SceneObject* RealInstantiate(std::string_view prefabId, const engine::Vector3& position,
                                              const engine::Quaternion& rotation);
  static engine::SceneObject* Pop(Stack& stack);
  PhotonCachedMasterBehaviour& Master();
  engine::SceneObject& GlobalPoolGO();
  // Returns the object to the pool that was asked, if it still lives.
  static engine::Routine ReturnNextFrame(std::weak_ptr<PhotonPrefabPool> owner, engine::Ref<engine::SceneObject> object);
  void DropDeadDont();

  static std::shared_ptr<PhotonPrefabPool> instance;
  engine::Ref<engine::SceneObject> _globalPoolGO;
  std::map<std::string, Stack, std::less<>> _globalCache;
  std::map<std::string, Stack, std::less<>> _localCache;
  engine::Ref<PhotonCachedMasterBehaviour> _photonCachedMaster;
  // By the engine's object id, never by address: a new object may take the
  // address of a destroyed one. Entries of destroyed objects are dropped.
  struct DontEntry {
    engine::Ref<engine::SceneObject> object;
    GameObjectAction action;
  };
  std::map<int64_t, DontEntry> _dont;
};

}  // namespace vexel
