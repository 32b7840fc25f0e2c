#pragma once
// Installs the mode controllers of every built game type into the match
// controller's table.

namespace vexel {

void InstallBattleModes();

}  // namespace vexel
