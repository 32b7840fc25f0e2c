#pragma once
// A menu shell: enabling it makes it the UI root's current menu (which hides
// the previous one); disabling or destroying it releases it.
#include "engine/core/Behaviour.h"

namespace vexel {

class Plex2MenuBase : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace vexel
