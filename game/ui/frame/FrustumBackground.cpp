/*
 * Each frame the sprite is put dist ahead of the camera, turned towards it and scaled evenly, so
 * that its width matches the longer of two neighbouring edges of the view at that distance.
 * Measure, run on Awake and on enabling, takes dist from the current placement and the sprite's
 * size at scale 1, and Update relies on both.
 */
#include "game/ui/frame/FrustumBackground.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"

namespace vexel {

void FrustumBackground::Awake() { Measure(); }

void FrustumBackground::OnEnable() { Measure(); }

void FrustumBackground::Measure() {
  if (!spr) spr = GetComponent<engine::SpriteRenderer>();
  if (cam) dist = (transform().position() - cam->transform().position()).magnitude();
  frustumCorners = {};
  transform().set_localScale(engine::Vector3(1, 1, 1));
  if (spr) {
    const engine::Vector3 size = spr->spriteBounds().size();
    _osize = engine::Vector2(size.x, size.y);
  }
}

void FrustumBackground::Update() {
  if (!cam) return;
  frustumCorners = cam->CalculateFrustumCorners(_rect, dist);
  const engine::Transform& ct = cam->transform();
  transform().set_position(ct.position() + ct.forward() * dist);
  transform().set_rotation(engine::Quaternion::LookRotation(ct.position() - transform().position()));
  const float w = std::max((frustumCorners[0] - frustumCorners[1]).magnitude(),
                           (frustumCorners[0] - frustumCorners[3]).magnitude());
  // Without a measured width there is nothing to divide by, so the scale of 1 from Measure stays.
  if (_osize.x <= 0) return;
  const float s = w / _osize.x;
  transform().set_localScale(engine::Vector3(s, s, s));
}

}  // namespace vexel
