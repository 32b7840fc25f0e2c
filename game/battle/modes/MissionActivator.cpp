/*
 * Turns on one list of objects, then turns off another; an object in both ends up off.
 */
#include "game/battle/modes/MissionActivator.h"

#include "engine/core/SceneObject.h"

namespace vexel {

void MissionActivator::Activate() {
  for (const auto& o : enableObjects)
    if (o) o->SetActive(true);
  for (const auto& o : disableObjects)
    if (o) o->SetActive(false);
}

}  // namespace vexel
