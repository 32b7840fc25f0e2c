#pragma once

namespace vexel {

// The battle's calls into the tutorial, the HUD it drives, and the scenario
// controller made in the tutorial room's battle scene.
void InstallTutorialLinks();

}  // namespace vexel
