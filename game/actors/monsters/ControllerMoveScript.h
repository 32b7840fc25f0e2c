#pragma once
// The path-finder mover on the engine's character controller: it moves by
// the velocity it is given (or its wandering), with gravity, jumps, the bob
// of water and the climb of ladders.
#include "engine/core/Object.h"
#include "game/actors/monsters/PathFinderMoveScript.h"

namespace engine {
class CharacterController;
}

namespace vexel {

class ControllerMoveScript : public PathFinderMoveScript {
 public:
  engine::Ref<engine::CharacterController> _controller;

  void Awake() override;
  void DropPhyUpdate() override;
  void DoPhysics() override;
  void _CalcRandomMovement(const engine::Vector3& goal, bool breakCurrent) override;

 private:
  void ControllerStep();
};

}  // namespace vexel
