#pragma once

namespace vexel {

// The battle tasks' hooks into the profile's task list and the menus.
void InstallTaskLinks();

}  // namespace vexel
