#pragma once
// Fills the mission screens' placeholders in the menu scene's UI root (the
// unlock dialog). Called once by the assembly, before the UI root is built.
namespace vexel {

void InstallMissionScreens();

}  // namespace vexel
