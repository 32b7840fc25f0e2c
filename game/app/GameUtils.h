#pragma once
// Scene helpers shared by weapons, characters and the preview rooms: layers of
// whole hierarchies, depth-first lookups by name or layer, renderer switches,
// the skinned-mesh swap for gloves and hands, small vector functions and the
// line-of-sight reduction of explosion damage. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Material;
class SkinnedMeshRenderer;
}  // namespace engine

namespace vexel::game {

class GameUtils {
 public:
  GameUtils() = delete;

  // The object and every descendant get the layer (an unknown name is layer -1,
  // which the engine refuses with a log line).
  static void ChangeLayersRecursively(engine::Transform& t, std::string_view layerName);
  static void SetLayersRecursively(engine::Transform& t, std::string_view layerName);
  static void SetLayersRecursively(engine::Transform& t, int layer);
  // Every descendant; the object keeps its own layer.
  static void SetChildLayersRecursively(engine::Transform& t, std::string_view layerName);
  // Only objects on the source layer move to the destination layer.
  static void ChangeLayersRecursively(engine::Transform& t, std::string_view sourceLayer,
                                      std::string_view destinationLayer);

  // Depth-first: the object itself, then each child's subtree in order.
  static engine::Transform* FindChildRecursively(engine::Transform& t, std::string_view name);
  static engine::SceneObject* FindGORecursively(engine::Transform& t, std::string_view name);
  static engine::Transform* FindLayerRecursively(engine::Transform& t, int layer);
  static engine::Transform* FindLayersRecursively(engine::Transform& t, std::string_view layerName);

  // Renderers of the object and its active descendants are disabled (hide) or enabled.
  static void HideRenderer(engine::SceneObject& object, bool hide);
  // Puts the mesh and bones of `newRenderer` on `oldRenderer`, bound to the
  // bones of the old renderer's parent, with `material`; both get a 2-unit box.
  static void ChangeSkinnedMesh(engine::SkinnedMeshRenderer& oldRenderer, engine::SkinnedMeshRenderer& newRenderer,
                                std::shared_ptr<engine::Material> material);

  // `normalDamage` reduced by the block world (layer 8) between the explosion
  // and the target: a surface met at 50 degrees or less blocks it, one
  // between 50 and 80 degrees halves it (blocks it within 1 unit), a grazing one
  // is ignored.
  static float ExplosionRaycast(const engine::Vector3& explosion, const engine::Vector3& target, float normalDamage);

  // "RRGGBB", upper case; alpha dropped.
  static std::string HexColor(const engine::Color& color);
  // Each component rounded to `digits` decimals, halves to even.
  static void RoundVector(engine::Vector3& v, int digits);
  static engine::Vector3 GetClosestPointOnLineSegment(const engine::Vector3& a, const engine::Vector3& b,
                                                      const engine::Vector3& p);
  // Distance from the point to the ray's line (for a unit direction).
  static float DistanceToLine(const engine::Ray& ray, const engine::Vector3& point);
  // The first hit, in query order, whose collider does not belong to `object`'s hierarchy root.
  static bool RaycastOther(const engine::SceneObject& object, const engine::Ray& ray, engine::RaycastHit& hit,
                           float maxDistance, int layerMask);
  static engine::Vector3 RandomizeVector(float min, float max);
};

}  // namespace vexel::game
