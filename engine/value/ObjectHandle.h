#pragma once
// A weak handle to an engine object that outlives it: the engine clears the
// cell when the object is destroyed, so every holder reads null afterwards.
// Lives here (not in the scene library) so that values can carry handles.
#include <memory>

namespace engine {

class Object;  // base of SceneObject and Component (engine/core)

struct ObjectCell {
  Object* object = nullptr;
};

using ObjectHandle = std::shared_ptr<ObjectCell>;

}  // namespace engine
