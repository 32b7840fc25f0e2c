#include "game/app/ObjectsHolderScript.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/app/Vexel.h"

namespace vexel {

void ObjectsHolderScript::Awake() {
  Vexel::Register(Vexel::OH, this);
  if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());
}

void ObjectsHolderScript::Start() { StartRoutine(ClearAmbientClips()); }

void ObjectsHolderScript::OnDestroy() { Vexel::Unregister(Vexel::OH, this); }

engine::Routine ObjectsHolderScript::ClearAmbientClips() {
  for (;;) {
    co_await engine::WaitForEndOfFrame();
    ambientClips.clear();
  }
}

}  // namespace vexel
