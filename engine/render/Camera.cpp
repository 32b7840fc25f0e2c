/*
 * Turns a camera's settings and transform into matrices and converts points between world,
 * viewport and screen space. World points reach the viewport through both matrices and a divide by
 * w; the way back is computed from the field of view or orthographic size, without inverting the
 * projection. Screen conversions go through pixelRect. Cameras join their world's list on
 * construction and leave it on destruction, and the static lookups filter and sort that list.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
// Each world lists its own cameras, so two clients in one process never see each other's.
struct CameraList final : WorldSystem {
  explicit CameraList(World&) {}
  std::vector<Camera*> cameras;
};
}  // namespace

Camera::Camera() : world_(&World::Get()) { world_->GetSystem<CameraList>().cameras.push_back(this); }

Camera::~Camera() {
  // Uses the world stored at construction, since another may be current by now.
  if (auto* list = world_->FindSystem<CameraList>()) std::erase(list->cameras, this);
}

Rect Camera::pixelRect() const {
  float w = targetTexture ? float(targetTexture->width()) : float(std::max(1, Screen::width()));
  float h = targetTexture ? float(targetTexture->height()) : float(std::max(1, Screen::height()));
  // At least one pixel each way keeps aspect and ScreenToViewportPoint from dividing by zero when
  // rect is empty.
  return {rect.x * w, rect.y * h, std::max(1.0f, rect.width * w), std::max(1.0f, rect.height * h)};
}

int Camera::pixelWidth() const { return int(pixelRect().width); }
int Camera::pixelHeight() const { return int(pixelRect().height); }

float Camera::aspect() const {
  if (aspectOverride_ > 0) return aspectOverride_;
  Rect r = pixelRect();
  return r.width / r.height;
}

Matrix4x4 Camera::projectionMatrix() const {
  // Near and far settings of 0 become 0.0001 and 0.0011, so the planes do not coincide.
  float zNear = std::max(nearClipPlane, 1e-4f);
  float zFar = std::max(farClipPlane, zNear + 1e-3f);
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, zNear, zFar);
  }
  return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1e-3f, 179.0f), aspect(), zNear, zFar);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Position and rotation only: a camera's scale does not change its view.
  const Transform& t = transform();
  Matrix4x4 world = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one);
  // The inverse leaves points ahead at positive z. The flip turns 10 units ahead into -10, which
  // WorldToViewportPoint negates back into a distance.
  return Matrix4x4::Scale({1, 1, -1}) * world.inverse();
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4(view.x, view.y, view.z, 1);
  // Under perspective w nears 0 for points level with the camera, which would blow up the divide.
  float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  Rect r = pixelRect();
  return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  float ndcX = v.x * 2 - 1, ndcY = v.y * 2 - 1;
  // Half the view's height at distance v.z: 60 degrees at 10 units gives about 5.77. The clamp
  // must match projectionMatrix, or extreme angles would not round trip.
  float halfH = orthographic ? orthographicSize : v.z * std::tan(Mathf::Clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * Mathf::Deg2Rad);
  Vector3 view{ndcX * halfH * aspect(), ndcY * halfH, -v.z};
  return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

std::array<Vector3, 4> Camera::CalculateFrustumCorners(const Rect& viewport, float z) const {
  const float halfH =
      orthographic ? orthographicSize : z * std::tan(Mathf::Clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * Mathf::Deg2Rad);
  const float halfW = halfH * aspect();
  const float x0 = (viewport.x * 2 - 1) * halfW, x1 = ((viewport.x + viewport.width) * 2 - 1) * halfW;
  const float y0 = (viewport.y * 2 - 1) * halfH, y1 = ((viewport.y + viewport.height) * 2 - 1) * halfH;
  return {Vector3(x0, y0, z), Vector3(x0, y1, z), Vector3(x1, y1, z), Vector3(x1, y0, z)};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
  // Only x and y of v matter; the ray starts at the near distance whatever v.z holds.
  Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, transform().forward());
  return Ray(nearPoint, nearPoint - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  auto* list = World::Get().FindSystem<CameraList>();
  if (!list) return out;
  for (Camera* c : list->cameras)
    if (c->attached() && c->isActiveAndEnabled()) out.push_back(c);
  // A stable sort keeps cameras of equal depth in the order they were created.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::main() {
  // The list is already sorted, so among several tagged cameras the one with the lowest depth
  // wins.
  for (Camera* c : allCameras())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

}  // namespace engine
