/*
 * Registers the sound pack's holder for as long as it lives and looks up clips by surface or
 * weapon group.
 */
#include "game/app/AssetBundle4.h"

#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "game/app/Vexel.h"

namespace vexel {

void AssetBundle4::Awake() {
  Vexel::Register(Vexel::ASS4, this);
  // Only a root object is marked to survive scene loads; a child is left to its parent.
  if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());
}

void AssetBundle4::OnDestroy() { Vexel::Unregister(Vexel::ASS4, this); }

int AssetBundle4::FindSoundIndex(const engine::PhysicMaterial* material) const {
  if (!material) return -1;
  for (size_t i = 0; i < footStepMaterials.size(); ++i) {
    const auto& own = footStepMaterials[i].material;
    if (own.get() == material || (own && own->name() == material->name())) return static_cast<int>(i);
  }
  return -1;
}

AssetBundle4::Clip AssetBundle4::FindShellDropSoundIndex(int weaponGroup) const {
  if (weaponGroup == 0 || weaponGroup == 6) return nullptr;
  for (const auto& entry : ShellsSounds) {
    if (entry.WeaponGroup != weaponGroup) continue;
    // The first entry of the group decides, even when it is empty.
    if (entry.Clips.empty()) return nullptr;
    // The index must stay below the size, so with 3 clips Range(0, 3) has to give 0 to 2.
    return entry.Clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(entry.Clips.size())))];
  }
  return nullptr;
}

}  // namespace vexel
