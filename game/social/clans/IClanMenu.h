#pragma once
// What the create and edit form hands an edited clan back to.
#include <memory>

#include "game/data/Clans.h"

namespace vexel {

class IClanMenu {
 public:
  virtual ~IClanMenu() = default;
  virtual void updateClan(std::shared_ptr<data::ClanInfo> info) = 0;
};

}  // namespace vexel
