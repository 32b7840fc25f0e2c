#pragma once
// A map's scene, made from its record: the map holder (WorldHolderScript,
// which builds the block world from the downloaded map when it starts) and the
// record's objects, tagged as the battle finds them. The scene is registered
// under the map's name when its pack arrives, so the battle's additive load
// finds it; a pack without a sound record leaves the map without a scene, and
// the battle's load ends on its missing-scene path.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {
class AssetPack;
class Light;
class SceneObject;
}

namespace vexel {

struct MapSceneRecord;

// What the map's objects need of the libraries above the world; the
// vehicles' and the monsters' libraries install it.
struct MapSceneLinks {
  // Makes the object a vehicle spawn point with that respawn delay choice.
  std::function<void(engine::SceneObject& object, uint16_t respawnChoice)> vehicleSpawnPoint;
  // Makes the object a monster spawn point with that respawn delay choice.
  std::function<void(engine::SceneObject& object, uint16_t respawnChoice)> monsterSpawnPoint;
  // Makes the object the supply car on that scene view.
  std::function<void(engine::SceneObject& object, uint16_t viewId)> ammoCar;
  // Makes the object a mission's switch that turns `enable` on.
  std::function<void(engine::SceneObject& object, int32_t mission, std::vector<engine::SceneObject*> enable)>
      missionActivator;
  // Makes the object a practice dummy that shows and counts the hits it takes.
  std::function<void(engine::SceneObject& object)> trainingDummy;
};
MapSceneLinks& MapSceneHooks();

// Makes the scene's sun, a directional light from above at a slant, so lit
// meshes are lit beyond the ambient light; the block world carries its own.
engine::Light& MakeSceneSun();
// Makes the record's objects in the scene being built, under a sun.
void BuildMapScene(const MapSceneRecord& record);
// Registers the scene `mapName` from the ".scene" entry of the map's pack;
// false (logged, and any earlier scene of that name forgotten) when the entry
// is missing, damaged or names another scene.
bool RegisterMapScene(std::string_view mapName, const engine::AssetPack& pack);
// Makes every map pack the back-end client reads register its scene.
void InstallMapScenes();

}  // namespace vexel
