/*
 * Decides whether a networked object's motion is believable before it is used. ReadMotion reads
 * into locals, has ValidMotion check them against the map box, unit rotation and speed limit, and
 * writes the caller's values only if everything passes.
 */
#include "game/combat/NetObjectBounds.h"

#include <cmath>

#include "game/app/Vexel.h"
#include "game/net/PhotonStream.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

bool InsideMapBox(const engine::Vector3& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  const WorldHolderScript* world = Vexel::WHS.get();
  // Until a world with a size exists, any finite point passes.
  if (world == nullptr || world->sizeX <= 0) return true;
  // With sizeX 64, x may run from -8 to 72.
  constexpr float widen = 8.0f;
  return p.x >= -widen && p.y >= -widen && p.z >= -widen && p.x <= world->sizeX + widen &&
         p.y <= world->sizeY + widen && p.z <= world->sizeZ + widen;
}

bool ValidMotion(const engine::Vector3& pos, const engine::Quaternion& rot, const engine::Vector3& velocity) {
  constexpr float kMaxSpeed = 200.0f;
  // This is the squared length, so an all-zero rotation fails.
  const float norm = rot.x * rot.x + rot.y * rot.y + rot.z * rot.z + rot.w * rot.w;
  return InsideMapBox(pos) && std::isfinite(norm) && std::fabs(norm - 1.0f) <= 0.01f &&
         std::isfinite(velocity.sqrMagnitude()) && velocity.magnitude() <= kMaxSpeed;
}

bool ReadMotion(PhotonStream& stream, engine::Vector3& pos, engine::Quaternion& rot, engine::Vector3* velocity) {
  engine::Vector3 p, v;
  engine::Quaternion q;
  stream.Serialize(p);
  stream.Serialize(q);
  if (velocity != nullptr) stream.Serialize(v);
  if (stream.bad() || !ValidMotion(p, q, v)) return false;
  pos = p;
  rot = q;
  if (velocity != nullptr) *velocity = v;
  return true;
}

}  // namespace vexel
