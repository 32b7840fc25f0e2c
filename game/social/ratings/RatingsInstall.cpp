#include "game/social/ratings/RatingsInstall.h"

#include <string>

#include "game/social/ratings/CareerMenu.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallRatingsLinks() {
  UIRootBuilder::Register(std::string(CareerMenu::kTab), [](engine::SceneObject& tab) { CareerMenu::Fill(tab); });
}

}  // namespace vexel
