#pragma once

namespace vexel {

// Installs what the play flow owns: the main menu's squad entries, the online
// manager's menu links and the builders of the play tab and its dialogs.
void InstallPlayLinks();

}  // namespace vexel
