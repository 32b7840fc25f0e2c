#pragma once

namespace vexel {

// Registers the builder of the weapon view tab with the UI root.
void InstallArsenalViewLinks();

}  // namespace vexel
