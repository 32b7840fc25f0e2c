#pragma once
// Weapon display models for the preview room and stand tests.
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/ui/arsenal/dressing/DressTesting.h"
#include "game/world/WeaponModelParts.h"

namespace vexel::testing {

// A weapon display model: a holder with the rails, the default sight (-2), a
// sight (skin 2, an AimIndexItem), a muzzle (skin 3), a part always shown (-1)
// and the StatTrak counter (48).
inline std::shared_ptr<engine::Template> WeaponModel(std::string name) {
  return std::make_shared<engine::Template>(std::move(name), [](engine::SceneObject& o) {
    engine::SceneObject& parts = engine::SceneObject::Create("parts", &o.transform());
    engine::SceneObject::Create("rails", &parts.transform());
    auto part = [&](const char* n, int index, bool aim) {
      engine::SceneObject& p = engine::SceneObject::Create(n, &parts.transform());
      (aim ? p.AddComponent<AimIndexItem>() : p.AddComponent<IndexItem>()).index = index;
    };
    part("defaultSight", -2, false);
    part("SightModel", 0, true);  // mapped by name to its registry index
    part("muzzle", 3, false);
    part("body", -1, false);
    part("counter", 48, false);
  });
}

}  // namespace vexel::testing
