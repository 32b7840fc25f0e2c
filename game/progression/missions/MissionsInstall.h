#pragma once
// Fills the mission screens' placeholders in the menu scene's UI root (the
// unlock dialog, the play menu's mission tab and mission list). Called once by
// the assembly, after the play screens' own install, before the UI root is built.
namespace engine {
class SceneObject;
}

namespace vexel {

void InstallMissionScreens();

// The play menu's "missions" button, its mission tab and, from the tab, the
// mission list: all children of `playMenu`, hidden until their buttons open them.
void PlaceMissionScreens(engine::SceneObject& playMenu);

}  // namespace vexel
