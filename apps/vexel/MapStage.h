#pragma once
// The main job's last stage: a built-in map of assets/maps loaded, lit and
// meshed, its colliders built, and what came out with each step's time.
#include <cstdint>
#include <string>

namespace vexel::app {

struct MapResult {
  bool built = false;  // the map loaded and its world was built (a result to print)
  bool ok = false;     // and it loaded whole
  int32_t status = 0;  // of the load
  std::string failure;                  // why it was not built
  int sizeX = 0, sizeY = 0, sizeZ = 0;  // cells
  int columns = 0, colliders = 0;       // chunk columns, mesh colliders
  long vertices = 0, triangles = 0, colliderTriangles = 0;
  long solid = 0, transparent = 0, water = 0, lava = 0;  // triangles
  double loadMs = 0, lightMs = 0, redrawMs = 0;
  double meshMs = 0, waterMs = 0, vertexLightMs = 0, collidersMs = 0;  // of the redraw
};

// Loads assets/maps/<name> and builds its world; a missing or broken map is
// not built, and its result says why.
MapResult BuildMap(const std::string& name);
// What came out, or why nothing did.
void PrintMap(const std::string& name, const MapResult& result);

// The stage: its heading, the map built and printed.
MapResult RunMapStage(const std::string& name);

}  // namespace vexel::app
