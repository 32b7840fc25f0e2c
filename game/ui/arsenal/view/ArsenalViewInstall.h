#pragma once

namespace vexel {

// Registers the builder of the weapon view tab with the UI root and links the
// room's weapon stands to the main menu.
void InstallArsenalViewLinks();

}  // namespace vexel
