#pragma once
// Installs the monsters' side of the battle: the monsters and the map's
// monster spawn points as the battle sees them, and the monster kinds, movers
// and perks that packs' templates may carry.

namespace vexel {

void InstallMonsters();

}  // namespace vexel
