#pragma once
// The modification parts of a weapon display model, shown as a setup asks:
// shared by the preview room and the menu stands.
#include <span>

#include "engine/core/SceneObject.h"

namespace vexel {

// Parts with index -1 or in `setup` show; the default sight (-2) also shows
// while the sight slot is negative; the StatTrak counter (48) shows for a
// StatTrak skin. The "rails" beside the first part follow the last active
// sight part: hidden for the default sight, shown for a sight.
void ShowModificationParts(engine::SceneObject& weapon, std::span<const int> setup, int skinId);
// Each part named after a registry skin's model takes that skin's index.
void MapModificationParts(engine::SceneObject& weapon);

}  // namespace vexel
