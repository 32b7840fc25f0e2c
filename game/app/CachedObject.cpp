/*
 * Reuses scene objects instead of building new ones. Instantiate takes the newest live copy from
 * the template's stack or builds and marks one; Destroy starts a routine that later puts a marked
 * copy back or destroys it. Both share the static stacks and one master object, which runs the
 * routines and whose end empties the stacks.
 */
#include "game/app/CachedObject.h"

#include <algorithm>

#include "engine/value/Value.h"

namespace vexel::game {

// Keyed by the template's address; the marker on a copy holds a shared pointer to the same
// template, which leads a returned copy back to its stack.
std::map<const engine::Template*, std::vector<engine::Ref<engine::SceneObject>>> CachedObject::_hash;
engine::Ref<CachedMasterBehaviour> CachedObject::_cm;

void CachedMasterBehaviour::OnDestroy() { CachedObject::ClearCache(); }

CachedMasterBehaviour& CachedObject::Master() {
  if (!_cm) {
    // A new scene means a new master, and the old pool died with the old one.
    _hash.clear();
    _cm = &engine::SceneObject::Create("CachedMaster").AddComponent<CachedMasterBehaviour>();
  }
  return *_cm;
}

engine::RoutineHandle CachedObject::RunRoutine(engine::Routine routine) {
  return Master().StartRoutine(std::move(routine));
}

engine::SceneObject* CachedObject::Instantiate(const engine::Template& prototype, const engine::Vector3& position,
                                               const engine::Quaternion& rotation) {
  auto it = _hash.find(&prototype);
  if (it != _hash.end()) {
    auto& stack = it->second;
    // A copy destroyed behind the pool's back is skipped rather than handed out.
    while (!stack.empty() && !stack.back()) stack.pop_back();
    if (!stack.empty()) {
      engine::SceneObject* copy = stack.back().get();
      stack.pop_back();
      // Detached first, or the copy would stay under the master and share its fate.
      copy->transform().SetParent(nullptr);
      copy->transform().SetPositionAndRotation(position, rotation);
      RunRoutine(Restart(engine::Ref<engine::SceneObject>(copy)));
      return copy;
    }
  }
  engine::SceneObject* copy = engine::Instantiate(prototype, position, rotation);
  if (!copy) return nullptr;
  // A copy that already carries a marker, on itself or a child, keeps that one.
  if (!copy->GetComponentInChildren<CachedObjectBehaviour>()) {
    copy->AddComponent<CachedObjectBehaviour>().prototype =
        std::const_pointer_cast<engine::Template>(prototype.weak_from_this().lock());
  }
  return copy;
}

engine::Routine CachedObject::Restart(engine::Ref<engine::SceneObject> copy) {
  if (!copy) co_return;
  copy->SetActive(true);
  copy->BroadcastMessage("Awake", engine::Value(), engine::SendMessageOptions::DontRequireReceiver);
  co_await engine::NextFrame();
  // Checked again because the copy may have been destroyed during the frame of waiting.
  if (copy) copy->BroadcastMessage("Start", engine::Value(), engine::SendMessageOptions::DontRequireReceiver);
}

void CachedObject::Destroy(engine::Object* object, float seconds) {
  if (!object) return;
  auto* so = dynamic_cast<engine::SceneObject*>(object);
  if (!so) {
    // Components and other objects that are not scene objects bypass the pool; a negative delay
    // counts as zero.
    engine::Object::Destroy(object, std::max(0.0f, seconds));
    return;
  }
  RunRoutine(ReturnLater(engine::Ref<engine::SceneObject>(so), seconds));
}

engine::Routine CachedObject::ReturnLater(engine::Ref<engine::SceneObject> object, float seconds) {
  if (seconds > 0) {
    co_await engine::WaitForSeconds(seconds);
  } else {
    co_await engine::NextFrame();
  }
  // The object may have gone during the wait.
  if (!object) co_return;
  auto markers = object->GetComponentsInChildren<CachedObjectBehaviour>(true);
  if (!markers.empty() && markers.front()->prototype) {
    auto& stack = _hash[markers.front()->prototype.get()];
    if (std::find(stack.begin(), stack.end(), object) != stack.end()) co_return;  // returned twice
    // Tested before the push, so a stack grows to MAX_CACHED + 1, which is 257 copies.
    if (stack.size() <= MAX_CACHED) {
      object->transform().SetParent(&Master().transform());
      object->SetActive(false);
      stack.push_back(object);
      co_return;
    }
  }
  engine::Object::Destroy(object.get());
}

// Drops the references only; the copies themselves are not destroyed here.
void CachedObject::ClearCache() { _hash.clear(); }

size_t CachedObject::PooledCount(const engine::Template& prototype) {
  auto it = _hash.find(&prototype);
  if (it == _hash.end()) return 0;
  // Copies destroyed while pooled leave empty references in the stack, which are not counted.
  return std::count_if(it->second.begin(), it->second.end(), [](auto& r) { return static_cast<bool>(r); });
}

}  // namespace vexel::game
