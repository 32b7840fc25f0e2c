#pragma once

namespace vexel {

// The task screens: the tasks tab's filler and the pause menu's daily cards.
void InstallTaskScreens();

}  // namespace vexel
