/*
 * Builds small scenes, draws them off screen and hands back single pixels for tests to compare.
 * The constructor opens the device and sets the input's screen size; cameras and cubes are then
 * spawned into the scene's own world. Draw copies the screen into a buffer that At and Keep read,
 * so both describe the latest Draw and not later changes to the scene.
 */
#include "engine/gfx/GfxTesting.h"

#include <cstdio>
#include <fstream>

#include "engine/core/Transform.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/Gfx.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"

namespace engine::gfx {

// Each side has four vertices of its own, 24 in all, because corners shared between sides could
// not carry a separate normal for each side.
std::shared_ptr<Mesh> MakeCube() {
  constexpr float h = 0.5f;
  // Per side: its normal and four corners, clockwise seen from outside.
  static const Vector3 kSides[6][5] = {
      {{0, 1, 0}, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}},
      {{0, -1, 0}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {-h, -h, -h}},
      {{0, 0, 1}, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}},
      {{0, 0, -1}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}},
      {{1, 0, 0}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}},
      {{-1, 0, 0}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}},
  };
  auto mesh = std::make_shared<Mesh>("cube");
  std::vector<int32_t> triangles;
  for (const auto& side : kSides) {
    const int32_t base = mesh->vertexCount();
    for (int k = 1; k <= 4; ++k) {
      mesh->vertices.push_back(side[k]);
      mesh->normals.push_back(side[0]);
      // Corners 1 to 4 get (0, 0), (0, 1), (1, 1) and (1, 0), so a texture covers each side once.
      mesh->uv.push_back({k >= 3 ? 1.0f : 0.0f, k == 2 || k == 3 ? 1.0f : 0.0f});
    }
    for (int k : {0, 1, 2, 2, 3, 0}) triangles.push_back(base + k);
  }
  mesh->SetTriangles(triangles);
  return mesh;
}

std::string ToString(const Rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

GfxScene::GfxScene(int width, int height) : gfx_(Gfx::OpenOffscreen()), cube_(MakeCube()), width_(width), height_(height) {
  Input::System().SetScreenSize(width, height);
}

// Defined here, where Gfx is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
GfxScene::~GfxScene() = default;

Camera& GfxScene::AddCamera(const Vector3& position, const std::string& name) {
  SceneObject& o = world_.Spawn(name);
  o.transform().set_position(position);
  auto& camera = o.AddComponent<Camera>();
  camera.clearFlags = CameraClearFlags::SolidColor;
  camera.backgroundColor = Color::black;
  return camera;
}

SceneObject& GfxScene::AddCube(const Vector3& position, const Color& colour, float size, const char* shader) {
  SceneObject& o = world_.Spawn("cube");
  o.transform().set_position(position);
  o.transform().set_localScale({size, size, size});
  o.AddComponent<MeshFilter>().sharedMesh = cube_;
  auto material = std::make_shared<Material>(shader);
  material->color = colour;
  o.AddComponent<MeshRenderer>().set_sharedMaterial(material);
  return o;
}

void GfxScene::Draw() {
  // Cleared first, so that without a device no earlier picture remains.
  rgb_.clear();
  if (!gfx_) return;
  gfx_->DrawFrame();
  int w = 0, h = 0;
  gfx_->device().ReadScreen(w, h, rgb_);
}

Rgb GfxScene::At(float x, float y) const {
  if (rgb_.empty()) return {-1, -1, -1};
  // A share of 1 would fall one past the end and is held to the last pixel; 0.5 of 160 is column
  // 80.
  const int px = std::clamp(static_cast<int>(x * static_cast<float>(width_)), 0, width_ - 1);
  const int py = std::clamp(static_cast<int>(y * static_cast<float>(height_)), 0, height_ - 1);
  const uint8_t* p = &rgb_[(static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px)) * 3];
  return {p[0], p[1], p[2]};
}

std::string GfxScene::Keep(const std::string& path) const {
    const auto png = ScreenCapture::EncodePng(width_, height_, rgb_);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return "the picture taken is " + path;
}

}  // namespace engine::gfx
