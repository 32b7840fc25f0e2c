#pragma once
// What one camera draws: the renderers it sees, each as a draw of a mesh's
// buffers or of vertices made this frame (lines, trails, sprites, particles),
// with how its material is drawn. Internal to engine/gfx.
#include <array>
#include <vector>

#include "engine/gfx/GpuCache.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"

namespace engine {
class Camera;
class Material;
class Texture;
}  // namespace engine

namespace engine::gfx {

struct FrameStats;

struct Look {
  bool transparent = false;
  int lighting = 1;      // as SurfaceProgram::lighting
  int vertexColour = 0;  // as SurfaceProgram::vertexColour
  float alphaCut = 0.5f;
  int queue = 2000;
  bool twoSided = false;
  bool additive = false;  // see-through ones add their colour instead of covering
};

struct DrawItem {
  Matrix4x4 model = Matrix4x4::identity;
  const GpuMesh* mesh = nullptr;  // null: `first` and `count` are vertices of the frame's stream
  int first = 0, count = 0;
  const Texture* texture = nullptr;
  Color colour = Color::white;
  Vector4 uvTransform{1, 1, 0, 0};
  Look look;
  float distance = 0;  // from the camera
  // An outline's hull: drawn after the scene, where its mesh is seen or, through walls, where it is hidden.
  enum class Outline { none, seen, hidden } outline = Outline::none;
  float extrude = 0;   // world units
  Vector3 hullCentre;  // model space
};

struct View {
  const Camera* camera = nullptr;
  Matrix4x4 view, projection, viewProj;
  Vector3 position, right, up;
  std::array<Vector4, 6> planes;  // inward, a·p + w ≥ 0 inside

  explicit View(const Camera& camera);
  bool Sees(const Bounds& world) const;
};

Bounds WorldBounds(const Bounds& local, const Matrix4x4& model);
Look LookOf(const Material* material, bool hasNormals, bool hasColours);

// The renderers and particle systems of the current world that `view` sees,
// their effects' vertices appended to `stream`.
void CollectItems(const View& view, GpuCache& cache, std::vector<DrawItem>& items, std::vector<Vertex>& stream,
                  FrameStats& stats);

}  // namespace engine::gfx
