#pragma once
// How the tab bar's header looks while this tab is shown.
#include "engine/core/Behaviour.h"

namespace vexel {

class HeadTab : public engine::Behaviour {
 public:
  bool hideCloseButton = false;
  bool hideMoney = false;
  bool showRuby = false;
};

}  // namespace vexel
