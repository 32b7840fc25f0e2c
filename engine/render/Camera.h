#pragma once
// A camera as data with real projection: screen, viewport and world points
// convert through the same matrices a renderer would use. Cameras look down
// their transform's +z; screen points are pixels from the bottom left and
// their z is the distance in front of the camera.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace engine {

class World;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Behaviour {
 public:
  Camera();
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  int cullingMask = -1;        // layers drawn
  // How far each layer is drawn; 0 draws it to the far clip plane.
  std::array<float, 32> layerCullDistances{};
  float depth = 0;             // lower draws first
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color::black;
  Rect rect{0, 0, 1, 1};  // viewport on the target, normalized
  // Drawn into this texture instead of the screen when set.
  std::shared_ptr<Texture> targetTexture;
  // Overlay cameras drawn over this one, in order.
  std::vector<Ref<Camera>> cameraStack;

  // Width over height of the viewport unless set; ResetAspect goes back.
  float aspect() const;
  void set_aspect(float a) { aspectOverride_ = a > 0 ? a : 0; }
  void ResetAspect() { aspectOverride_ = 0; }
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  bool CullsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }

  Matrix4x4 projectionMatrix() const;
  // World to camera space, which looks down -z as clip matrices expect.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;
  // The corners of the view at distance `z` for a part `viewport` (normalized)
  // of the view, in the camera's local space (+z ahead): bottom-left,
  // top-left, top-right, bottom-right.
  std::array<Vector3, 4> CalculateFrustumCorners(const Rect& viewport, float z) const;

  // The first enabled camera tagged "MainCamera" of the current world, or null.
  static Camera* main();
  // The current world's enabled cameras on active objects, by depth.
  static std::vector<Camera*> allCameras();

 private:
  float aspectOverride_ = 0;
  World* world_;  // the one whose list holds it
};

}  // namespace engine
