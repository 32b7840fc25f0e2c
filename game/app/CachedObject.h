#pragma once
// Pool of inactive copies of local objects (hits, decals, sparks, bullets,
// one-shot sounds), kept per template under a master object of the scene.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace vexel::game {

// Marks every copy the pool made with the template it came from.
class CachedObjectBehaviour : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Template> prototype;
};

// Runs the pool's routines and parents the pooled copies; dies with its scene.
class CachedMasterBehaviour : public engine::Behaviour {
 public:
  void OnDestroy() override;
};

class CachedObject {
 public:
  static constexpr size_t MAX_CACHED = 256;

  // A copy at that pose: the last one pooled for the template, or a new one.
  static engine::SceneObject* Instantiate(const engine::Template& prototype, const engine::Vector3& position,
                                          const engine::Quaternion& rotation);
  // Back into the pool after `seconds` (one frame when 0), or destroyed when it
  // is not a pooled copy or its template's stack is full.
  static void Destroy(engine::Object* object, float seconds);
  static void ClearCache();
  static engine::RoutineHandle RunRoutine(engine::Routine routine);

  // For tests: copies pooled for a template.
  static size_t PooledCount(const engine::Template& prototype);

 private:
  static CachedMasterBehaviour& Master();
  static engine::Routine Restart(engine::Ref<engine::SceneObject> copy);
  static engine::Routine ReturnLater(engine::Ref<engine::SceneObject> object, float seconds);

  static std::map<const engine::Template*, std::vector<engine::Ref<engine::SceneObject>>> _hash;
  static engine::Ref<CachedMasterBehaviour> _cm;
};

}  // namespace vexel::game
