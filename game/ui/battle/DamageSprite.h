#pragma once
// Indicators around the screen centre pointing to where the own player was
// hit from; round robin over the slots, each fading over `damageDelay`.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Widget.h"

namespace vexel {

class PlayerScript;

class DamageSprite : public engine::Behaviour {
 public:
  struct Sprite {
    engine::Ref<engine::SceneObject> Rotate;
    engine::Ref<engine::ui::Widget> sprite;
    float lastDamageTime = -1000;
    engine::Vector3 lastDamagePos;
  };
  std::vector<Sprite> damages;
  int index = 0;
  float damageDelay = 2;

  void ShowDamageSprite(float lastDamageTime, const engine::Vector3& lastDamagePos);
  void Update() override;

 private:
  void Rotation(size_t i, const PlayerScript& own);
};

}  // namespace vexel
