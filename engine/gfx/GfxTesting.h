#pragma once
// Scenes for the drawing's tests and benchmark: a world with an off-screen
// device at a fixed screen size, cubes and cameras.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine::gfx {

class Gfx;

// A unit cube centred on its origin, normals out, front faces wound clockwise.
std::shared_ptr<Mesh> MakeCube();

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool Near(const Rgb& o, int tolerance = 24) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
  }
};
std::string ToString(const Rgb& c);

class GfxScene {
 public:
  GfxScene(int width = 160, int height = 120);
  ~GfxScene();
  bool drawing() const { return gfx_ != nullptr; }
  Gfx& gfx() { return *gfx_; }
  engine::testing::World& world() { return world_; }

  // A camera at `position` looking along +z unless turned; solid black by default.
  Camera& AddCamera(const Vector3& position, const std::string& name = "Camera");
  // A cube of `size` at `position` with an unlit material of `colour`.
  SceneObject& AddCube(const Vector3& position, const Color& colour, float size = 1, const char* shader = "Unlit/Color");
  // Draws and reads the screen (rows from the top).
  void Draw();
  // The colour at a share (0..1) of the screen's width and height from its top left.
  Rgb At(float x, float y) const;
  const std::vector<uint8_t>& rgb() const { return rgb_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Writes the last picture to `path` as PNG and says where.
  std::string Keep(const std::string& path) const;

 private:
  engine::testing::World world_;
  std::unique_ptr<Gfx> gfx_;
  std::shared_ptr<Mesh> cube_;
  int width_, height_;
  std::vector<uint8_t> rgb_;
};

}  // namespace engine::gfx
