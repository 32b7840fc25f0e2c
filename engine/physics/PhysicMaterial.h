#pragma once
// Surface settings of a collider. Game code also tells surfaces apart by the
// material's name (footstep and impact sounds).
#include <string>

#include "engine/core/Object.h"

namespace engine {

class PhysicMaterial final : public Object {
 public:
  explicit PhysicMaterial(std::string name = "") { set_name(std::move(name)); }

  float dynamicFriction() const { return dynamicFriction_; }
  void set_dynamicFriction(float f) { dynamicFriction_ = f < 0 ? 0 : f; }
  float staticFriction() const { return staticFriction_; }
  void set_staticFriction(float f) { staticFriction_ = f < 0 ? 0 : f; }
  // 0 (no bounce) to 1.
  float bounciness() const { return bounciness_; }
  void set_bounciness(float b) { bounciness_ = b < 0 ? 0 : (b > 1 ? 1 : b); }

 private:
  float dynamicFriction_ = 0.6f;
  float staticFriction_ = 0.6f;
  float bounciness_ = 0.0f;
};

}  // namespace engine
