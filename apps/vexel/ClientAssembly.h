#pragma once
// The one assembly of the client: every linked library's links installed, the
// built-in resources a new build ships, and the persistent objects of the first
// scene. The main job and the assembled client's test both start from here, so
// a hook that the running client lacks fails that test.
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace vexel::app {

// The game libraries the assembly links, by their build names.
const std::vector<std::string_view>& LinkedLibraries();

// Installs what each linked library fills for the others; once per process,
// and harmless to call again.
void AssembleClient();

// The network layer's built-in settings assets and the game's input settings, registered in `world`;
// before AssembleClient, whose installs already start the network layer that reads them.
void RegisterBuiltInResources(engine::World& world);

// The first scene's persistent objects, all created before any of them starts
// (the app root, the back-end client with its blocking screens, the catalogue
// and the profile, and the UI root), so that the root's start finds the profile
// registered.
void BuildFirstScene();

}  // namespace vexel::app
