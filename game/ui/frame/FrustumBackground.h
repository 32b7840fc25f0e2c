#pragma once
// A sprite that fills a camera's view at a fixed distance, facing the camera.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace vexel {

class FrustumBackground : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> cam;
  engine::SpriteRenderer* spr = nullptr;
  float dist = 0;
  std::array<engine::Vector3, 4> frustumCorners{};
  engine::Vector2 _osize;
  engine::Rect _rect{0, 0, 1, 1};

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Measure();
};

}  // namespace vexel
