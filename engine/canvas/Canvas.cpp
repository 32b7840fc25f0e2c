#include "engine/canvas/Canvas.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine::canvas {

bool Button::Click() {
  if (!enabled() || !gameObject().activeInHierarchy() || EventSystem::current() == nullptr) return false;
  // A listener may destroy the dialog (and this button) while it runs.
  const std::vector<Listener> listeners = listeners_;
  for (const auto& listener : listeners)
    if (listener) listener();
  return true;
}

EventSystem* EventSystem::current() {
  for (EventSystem* system : World::Get().FindObjectsOfType<EventSystem>())
    if (system->enabled()) return system;
  return nullptr;
}

}  // namespace engine::canvas
