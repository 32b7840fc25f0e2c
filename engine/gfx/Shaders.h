#pragma once
// The drawing's programs: the scene's surfaces (meshes, chunks, effects),
// the sky behind them and the UI over them.
#include <string>

namespace engine::gfx {

// Vertex attributes of every buffer the drawing fills.
enum Attribute : unsigned { kPosition = 0, kNormal = 1, kUv = 2, kColour = 3 };

struct SurfaceProgram {
  unsigned id = 0;
  int model = -1, viewProj = -1, view = -1, colour = -1, uvTransform = -1, texture = -1;
  int lighting = -1;     // 0 full bright, 1 sun and ambient, 2 the vertex colours are the light
  int vertexColour = -1; // 0 none, 1 multiplied
  int ambient = -1, sunDirection = -1, sunColour = -1;
  int fogMode = -1, fogColour = -1, fogParams = -1, alphaCut = -1;
  int extrude = -1, hullCentre = -1;  // an outline's hull: world units away from its centre (model space)
};

struct SkyProgram {
  unsigned id = 0;
  int inverseViewProj = -1, zenith = -1, horizon = -1, ground = -1;
};

// The UI's: screen positions, a texture times the vertex colour, faded
// outside the clip area (pixels) over its soft widths.
struct UiProgram {
  unsigned id = 0;
  int texture = -1, clip = -1, softness = -1;
};

// Compiled and linked in the current context; false, with the log in `why`.
bool BuildSurfaceProgram(SurfaceProgram& out, std::string* why);
bool BuildSkyProgram(SkyProgram& out, std::string* why);
bool BuildUiProgram(UiProgram& out, std::string* why);

}  // namespace engine::gfx
