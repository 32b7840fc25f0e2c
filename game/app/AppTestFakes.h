#pragma once
// Stand-ins the app tests use for the battle controller, which lives in a
// library above this one: the registry only needs an object to point at.
#include "engine/core/Behaviour.h"
#include "game/app/Vexel.h"

namespace vexel {

class BattleControllerScript : public engine::Behaviour {
 public:
  void Awake() override { Vexel::Register(Vexel::BCS, this); }
  void OnDestroy() override { Vexel::Unregister(Vexel::BCS, this); }
};

}  // namespace vexel
