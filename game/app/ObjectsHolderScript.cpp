#include "game/app/ObjectsHolderScript.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/app/Vexel.h"

namespace vexel {

void ObjectsHolderScript::Awake() {
  Vexel::Register(Vexel::OH, this);
  if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());
}

// Routines end when the root is deactivated; the list is emptied again from
// the frame it comes back.
void ObjectsHolderScript::OnEnable() { StartRoutine(ClearAmbientClips()); }

void ObjectsHolderScript::OnDisable() { ambientClips.clear(); }

void ObjectsHolderScript::OnDestroy() { Vexel::Unregister(Vexel::OH, this); }

engine::Routine ObjectsHolderScript::ClearAmbientClips() {
  for (;;) {
    co_await engine::WaitForEndOfFrame();
    ambientClips.clear();
  }
}

}  // namespace vexel
