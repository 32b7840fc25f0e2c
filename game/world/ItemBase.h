#pragma once
// The flags every item component carries: map items, placeable items and the
// supply car's slots. Only `magicItem` is read: a battle item may always be
// placed; the other flags are kept as the templates set them.
#include "engine/core/Behaviour.h"

namespace vexel {

class ItemBase : public engine::Behaviour {
 public:
  bool magicItem = false;
  bool canTake = false;
  bool canMove = false;
  bool canRotate = false;
  bool canActivate = false;
  bool canSetup = false;

  template <class F>
  void Fields(F& f) {
    f("magicItem", magicItem);
    f("canTake", canTake);
    f("canMove", canMove);
    f("canRotate", canRotate);
    f("canActivate", canActivate);
    f("canSetup", canSetup);
  }
};

}  // namespace vexel
