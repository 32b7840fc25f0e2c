#pragma once
// The minimap's picture of a map built from bytes: an orthographic camera high
// above the map's middle films its blocks into a render texture, which becomes
// the map's minimap picture, so that the HUD's minimap shows the map around
// whoever it follows.
namespace engine {
class Camera;
}

namespace vexel {

class WorldHolderScript;

// Picture pixels per block, below which a large map's picture shrinks so that
// its longer side stays within kMinimapMaxSide.
constexpr float kMinimapPixelsPerBlock = 4;
constexpr int kMinimapMaxSide = 1024;

// Makes the camera and sets `holder.minimap` when the map has no picture yet;
// null when it has one or its size is not known.
engine::Camera* MakeMinimapCamera(WorldHolderScript& holder);

}  // namespace vexel
