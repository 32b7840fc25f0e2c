/*
 * Implements stateless helpers that work directly on the scene objects passed in. Layer changes
 * and lookups rest on two recursive templates, one visiting a whole tree and one stopping at the
 * first match; the overloads taking names turn them into layer numbers before the walk starts. The
 * skinned-mesh swap reuses the name lookup to rebind bones, and the two raycast helpers filter the
 * hit list of a physics query. The rest is plain arithmetic on colours and vectors.
 */
#include "game/app/GameUtils.h"

#include <cmath>
#include <cstdio>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace vexel::game {

namespace {

// Visits a parent before its children. The callback must leave the child lists alone, because they
// are being iterated while it runs.
template <class F>
void ForEachInTree(engine::Transform& t, const F& f) {
  f(t);
  for (engine::Transform* child : t.children()) ForEachInTree(*child, f);
}

// The null result of one subtree lets the loop go on to the next child; the first match ends the
// whole search.
template <class P>
engine::Transform* FindFirst(engine::Transform& t, const P& matches) {
  if (matches(t)) return &t;
  for (engine::Transform* child : t.children())
    if (engine::Transform* found = FindFirst(*child, matches)) return found;
  return nullptr;
}

}  // namespace

void GameUtils::ChangeLayersRecursively(engine::Transform& t, std::string_view layerName) {
  SetLayersRecursively(t, engine::LayerMask::NameToLayer(layerName));
}

void GameUtils::SetLayersRecursively(engine::Transform& t, std::string_view layerName) {
  SetLayersRecursively(t, engine::LayerMask::NameToLayer(layerName));
}

void GameUtils::SetLayersRecursively(engine::Transform& t, int layer) {
  ForEachInTree(t, [layer](engine::Transform& each) { each.gameObject().set_layer(layer); });
}

void GameUtils::SetChildLayersRecursively(engine::Transform& t, std::string_view layerName) {
  int layer = engine::LayerMask::NameToLayer(layerName);
  for (engine::Transform* child : t.children()) SetLayersRecursively(*child, layer);
}

void GameUtils::ChangeLayersRecursively(engine::Transform& t, std::string_view sourceLayer,
                                        std::string_view destinationLayer) {
  int from = engine::LayerMask::NameToLayer(sourceLayer);
  int to = engine::LayerMask::NameToLayer(destinationLayer);
  ForEachInTree(t, [from, to](engine::Transform& each) {
    // An object is visited once and tested against its current layer, so objects already on the
    // destination layer are untouched.
    if (each.gameObject().layer() == from) each.gameObject().set_layer(to);
  });
}

engine::Transform* GameUtils::FindChildRecursively(engine::Transform& t, std::string_view name) {
  return FindFirst(t, [name](const engine::Transform& each) { return each.gameObject().name() == name; });
}

engine::SceneObject* GameUtils::FindGORecursively(engine::Transform& t, std::string_view name) {
  engine::Transform* found = FindChildRecursively(t, name);
  return found ? &found->gameObject() : nullptr;
}

engine::Transform* GameUtils::FindLayerRecursively(engine::Transform& t, int layer) {
  return FindFirst(t, [layer](const engine::Transform& each) { return each.gameObject().layer() == layer; });
}

engine::Transform* GameUtils::FindLayersRecursively(engine::Transform& t, std::string_view layerName) {
  return FindLayerRecursively(t, engine::LayerMask::NameToLayer(layerName));
}

void GameUtils::HideRenderer(engine::SceneObject& object, bool hide) {
  // Sets the enabled flag outright and remembers no earlier state: showing again also enables
  // renderers that were disabled before the hide.
  for (engine::Renderer* r : object.GetComponentsInChildren<engine::Renderer>()) r->enabled = !hide;
}

void GameUtils::ChangeSkinnedMesh(engine::SkinnedMeshRenderer& o, engine::SkinnedMeshRenderer& n,
                                  std::shared_ptr<engine::Material> material) {
  engine::Transform* ownerTransform = o.transform().parent();
  // Matches bones by name alone, searching from the old renderer's parent. Without a parent, or
  // for a null bone, the result is null.
  auto ownerBone = [ownerTransform](const engine::Transform* bone) -> engine::Transform* {
    if (!ownerTransform || !bone) return nullptr;
    return FindChildRecursively(*ownerTransform, bone->gameObject().name());
  };
  o.rootBone = ownerBone(n.rootBone.get());
  const engine::Bounds box(engine::Vector3::zero, engine::Vector3(2, 2, 2));
  // The new renderer is modified too, not only read.
  n.localBounds = box;
  o.localBounds = box;
  o.transform().set_localPosition(n.transform().localPosition());
  o.transform().set_localRotation(n.transform().localRotation());
  o.set_sharedMaterial(std::move(material));
  // With the mesh already in place, the bone list stays as it is and only the root bone, boxes,
  // pose and material are refreshed. This also covers passing the same renderer twice, where the
  // clear below would empty the list being read.
  if (o.sharedMesh == n.sharedMesh) return;
  o.sharedMesh = n.sharedMesh;
  o.rootBone = ownerBone(n.rootBone.get());
  o.bones.clear();
  o.bones.reserve(n.bones.size());
  // Skin weights refer to bones by index, so a bone without a namesake keeps its slot as null;
  // dropping it would shift the later ones.
  for (const auto& bone : n.bones) o.bones.emplace_back(ownerBone(bone.get()));
}

float GameUtils::ExplosionRaycast(const engine::Vector3& explosion, const engine::Vector3& target, float normalDamage) {
  const engine::Vector3 dir = target - explosion;
  const float distance = dir.magnitude();
  constexpr int kOccluderMask = 1 << 8;  // the block world alone
  float damage = normalDamage;
  // The order of hits does not matter: halvings multiply in any order and one blocking surface
  // returns 0. Two surfaces at 60 degrees, both beyond 1 unit, turn 100 into 25.
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(explosion, dir, distance, kOccluderMask)) {
    // 0 degrees means the surface squarely faces the explosion.
    const float angle = engine::Vector3::Angle(hit.normal, -dir);
    // Tested before the distance, so a grazing surface within 1 unit is ignored as well. Exactly
    // 80 degrees counts as grazing, exactly 50 as blocking.
    if (angle >= 80.0f) continue;  // a grazing touch
    if (angle <= 50.0f) return 0.0f;
    if (engine::Vector3::Distance(hit.point, explosion) <= 1.0f) return 0.0f;
    damage *= 0.5f;
  }
  return damage;
}

std::string GameUtils::HexColor(const engine::Color& color) {
  // Clamping first keeps the value within 0 to 255, so each channel prints exactly two digits and
  // the six digits with their terminator fit the buffer.
  auto channel = [](float v) { return engine::Mathf::RoundToInt(engine::Mathf::Clamp01(v) * 255.0f); };
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
  return text;
}

void GameUtils::RoundVector(engine::Vector3& v, int digits) {
  // The default floating-point rounding mode rounds halves to even.
  const double scale = std::pow(10.0, digits);
  for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(std::nearbyint(v[i] * scale) / scale);
}

engine::Vector3 GameUtils::GetClosestPointOnLineSegment(const engine::Vector3& a, const engine::Vector3& b,
                                                        const engine::Vector3& p) {
  const engine::Vector3 ab = b - a;
  // The fraction of the way from a to b at which p projects. The points must differ, since it
  // divides by the squared length. For a (0,0,0), b (10,0,0) and p (4,3,0) it is 40 / 100 = 0.4,
  // giving (4,0,0).
  const float t = engine::Vector3::Dot(ab, p - a) / ab.sqrMagnitude();
  if (t < 0.0f) return a;
  if (t > 1.0f) return b;
  return a + ab * t;
}

float GameUtils::DistanceToLine(const engine::Ray& ray, const engine::Vector3& point) {
  // The line runs both ways, so a point behind the origin is measured like one ahead.
  return engine::Vector3::Cross(ray.direction, point - ray.origin).magnitude();
}

bool GameUtils::RaycastOther(const engine::SceneObject& object, const engine::Ray& ray, engine::RaycastHit& hit,
                             float maxDistance, int layerMask) {
  for (const engine::RaycastHit& each : engine::Physics::RaycastAll(ray, maxDistance, layerMask)) {
    // The collider's topmost object is compared with the given object itself, so pass the root of
    // the hierarchy; a child would exclude nothing.
    if (!each.collider || &each.collider->transform().root()->gameObject() == &object) continue;
    hit = each;
    return true;
  }
  // Clears the output on a miss, so a reused hit does not keep an earlier collider.
  hit = engine::RaycastHit{};
  return false;
}

engine::Vector3 GameUtils::RandomizeVector(float min, float max) {
  float x = engine::Random::Range(min, max);
  float y = engine::Random::Range(min, max);
  float z = engine::Random::Range(min, max);
  return {x, y, z};
}

}  // namespace vexel::game
