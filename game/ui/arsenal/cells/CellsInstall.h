#pragma once

namespace vexel {

// Gives the item tooltip the weapon panels' conversion of raw weapon values.
void InstallArsenalCellLinks();

}  // namespace vexel
