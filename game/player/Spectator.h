#pragma once
// The free flying camera of a player who watches: it looks with the mouse
// and flies along its camera's axes by the engine's character controller.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class CharacterController;
}  // namespace engine

namespace vexel {

class Spectator : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "Spectator";
  engine::Ref<engine::Camera> cameraComp;
  engine::Ref<engine::CharacterController> controller;
  float rotationY = 0;  // pitch
  float rotationX = 0;  // yaw
  float flySpeed = 5;
  float minimumY = -90, maximumY = 90;

  void SetView(bool) {}
  engine::Camera* GetCamera() const { return nullptr; }

  void Start() override;
  void Update() override;
};

}  // namespace vexel
