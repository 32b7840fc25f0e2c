#pragma once
// Draws the current world's scene each frame: every enabled camera by depth
// (render-texture cameras first, a camera's stack of overlays after it), each
// clearing as its flags say and drawing the renderers on the layers it sees
// and within its frustum: opaque ones front to back, then transparent ones
// (water, glass, effects) back to front; then the UI over them all.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"

namespace engine {
class Camera;
class Texture;
}  // namespace engine

namespace engine::gfx {

class Device;
class UiRenderer;

struct FrameStats {
  int cameras = 0;
  int drawCalls = 0;
  int drawn = 0;    // renderers drawn, summed over the cameras
  int culled = 0;   // left out by a camera's mask, a layer's distance or the frustum
  int uploads = 0;  // meshes and textures sent to the device
  int sceneWidth = 0, sceneHeight = 0;  // what the screen's cameras drew into: the screen at the render scale
};

class SceneRenderer {
 public:
  // The device's context must be current; false from ok() when its programs do not build.
  explicit SceneRenderer(Device& device);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  bool ok() const;

  // Every camera of the current world into its target. The screen's cameras
  // draw at the pipeline's render scale, stretched onto the screen before the
  // UI, which stays at the screen's size.
  void DrawFrame();
  const FrameStats& stats() const;
  // The UI's drawing, which follows the cameras (its draw calls count in stats()).
  UiRenderer& ui();
  // A render target's pixels as its camera drew them, rows from the bottom.
  bool ReadTarget(const Texture& texture, std::vector<Color32>& out);
  // The yardstick of the benchmark: the buffers the last frame drew through
  // `camera`, each with one draw call and nothing else changed between them.
  int DrawBuffersOnly(const Camera& camera);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::gfx
