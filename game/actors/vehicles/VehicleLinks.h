#pragma once
// Installs the vehicles' side of the battle: the map's spawn points and the
// vehicles as the respawn ticks and the message hub see them, the vehicle
// spawn points of the map scenes and the vehicles of the packs' templates.

namespace vexel {

void InstallVehicles();

}  // namespace vexel
