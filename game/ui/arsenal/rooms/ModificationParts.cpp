/*
 * Switches the parts of a weapon model on or off to match a setup of ids. MapModificationParts
 * gives parts their registry index by name, and ShowModificationParts compares those indexes with
 * the setup, so a model that relies on names has to be mapped first.
 */
#include "game/ui/arsenal/rooms/ModificationParts.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Transform.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/world/WeaponModelParts.h"

namespace vexel {

namespace {

// The asset name of a project path: its last element without the extension.
std::string AssetName(std::string_view path) {
  if (size_t slash = path.find_last_of('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  // Cut after the folders, so that a dot in a folder name is not taken for the start of an
  // extension.
  if (size_t dot = path.find_last_of('.'); dot != std::string_view::npos) path = path.substr(0, dot);
  return std::string(path);
}

}  // namespace

void ShowModificationParts(engine::SceneObject& weapon, std::span<const int> setup, int skinId) {
  const std::vector<IndexItem*> parts = weapon.GetComponentsInChildren<IndexItem>(true);
  if (parts.empty()) return;
  // The rails are looked up beside the first part alone, and a model without them just skips the
  // rail steps.
  engine::Transform* holder = parts.front()->transform().parent();
  engine::Transform* rails = holder ? holder->Find("rails") : nullptr;
  if (rails) rails->gameObject().SetActive(false);
  const bool noSight = setup.size() > 1 && setup[1] < 0;
  for (IndexItem* part : parts) {
    const int index = part->index;
    // The whole setup is searched, whatever slot an id stands in: with "4;3" the part of index 3
    // shows although 3 is in the sight slot.
    bool on = index == -1 || std::find(setup.begin(), setup.end(), index) != setup.end() || (index == -2 && noSight);
    if (index == 48 && WeaponSkins::IsStattrackSkin(skinId)) on = true;
    part->gameObject().SetActive(on);
    if (!rails || !on) continue;
    if (index == -2)
      rails->gameObject().SetActive(false);
    else if (dynamic_cast<AimIndexItem*>(part))
      rails->gameObject().SetActive(true);
  }
}

void MapModificationParts(engine::SceneObject& weapon) {
  const auto& skins = WeaponSkins::allWeaponSkins();
  for (IndexItem* part : weapon.GetComponentsInChildren<IndexItem>(true))
    for (size_t s = 0; s < skins.size(); ++s)
      if (skins[s] && !skins[s]->go.empty() && AssetName(skins[s]->go) == part->gameObject().name()) {
        part->index = static_cast<int>(s);
        // The first registry entry with a matching model name wins.
        break;
      }
}

}  // namespace vexel
