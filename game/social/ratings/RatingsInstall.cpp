#include "game/social/ratings/RatingsInstall.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "game/social/ratings/CareerMenu.h"
#include "game/social/ratings/ProfileWidgets.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallRatingsLinks() {
  UIRootBuilder::Register(std::string(CareerMenu::kTab), [](engine::SceneObject& tab) { CareerMenu::Fill(tab); });
  // The badge sits on the level label, which takes the pointer for its tooltip.
  MenuHooks::hooks().buildRankBadge = [](engine::ui::Label& label, engine::ui::Sprite& progress,
                                         engine::ui::Label& progressLabel) {
    engine::ui::Tools::AddWidgetCollider(label.gameObject());
    auto& badge = label.gameObject().AddComponent<Rank>();
    badge.label = &label;
    badge.progress = &progress;
    badge.progressLabel = &progressLabel;
  };
}

}  // namespace vexel
