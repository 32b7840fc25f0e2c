#pragma once
// The scenes the UI frame builds: "MainMenu" (the menu shell with its home
// screen and the 3D menu room), "Relogin" and "Empty"; and the fillers of the
// login screen "LogIn", the exit dialog and the side menu on every UI root.
namespace vexel {

void InstallMenuScenes();

}  // namespace vexel
