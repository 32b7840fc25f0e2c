#pragma once

namespace vexel {

// Fills MenuRoomLinks over the main menu's room and lets the inventory give the
// menu character its look-at behaviour.
void InstallArsenalHubLinks();

}  // namespace vexel
