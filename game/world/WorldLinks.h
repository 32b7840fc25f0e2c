#pragma once
// What the block world fills for itself from the catalogue and the profile (the
// loot points' counts, pick-up amounts and outline) and the weapon-model parts
// that pack templates carry. The loot models come from the weapons' components.

namespace vexel {

void InstallWorldLinks();

}  // namespace vexel
