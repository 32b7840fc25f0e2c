#pragma once
// Engine types as scripts see them: scene objects (name, tag, layer, active
// state, SetActive, SendMessage) and any other engine object (name, id).
#include "engine/core/Object.h"
#include "engine/script/HostType.h"

namespace engine::script {

const HostType& SceneObjectType();  // "SceneObject"
const HostType& EngineObjectType();
// A host object watching `object`, typed by what it is.
HostObject EngineObject(Object& object);

}  // namespace engine::script
