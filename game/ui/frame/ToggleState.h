#pragma once
// Shows exactly one of several objects.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace vexel {

class ToggleState : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> objects;
  int _state = 0;

  int state() const { return _state; }
  // Outside 0 .. objects − 1: ignored.
  void set_state(int s);
  engine::SceneObject* current() const;

  void Start() override;

 private:
  void Apply();
};

}  // namespace vexel
