/*
 * Puts builders in place and builds nothing itself: one for the career tab goes to UIRootBuilder,
 * and three go into the shared MenuHooks::hooks(), for the rank badge, the title chooser and the
 * profile panel. Each lambda captures nothing and works only on the objects handed to it when it
 * is called, adding components there and wiring their widget references. Each hook holds one
 * callable, so a later assignment to it replaces this one.
 */
#include "game/social/ratings/RatingsInstall.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/social/ratings/CareerMenu.h"
#include "game/social/ratings/ProfileWidgets.h"
#include "game/social/ratings/UITituls.h"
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
  // Hands back the scene object that carries the chooser rather than the component, so the caller
  // needs no knowledge of UITituls.
  MenuHooks::hooks().buildTitleChooser = [](engine::SceneObject& tab) { return &UITituls::Fill(tab).gameObject(); };
  MenuHooks::hooks().buildProfileInfo = [](engine::SceneObject& tab) {
    engine::SceneObject& panel = engine::ui::Tools::AddChild(tab, "profileInfo");
    // A local position, so the panel keeps its offset from the tab wherever the tab is placed.
    panel.transform().set_localPosition(engine::Vector3(-400, 300, 0));
    auto& info = panel.AddComponent<ProfileInfo>();
    info.tx = &engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(panel, "picture", 30);
    info.tx->SetDimensions(64, 64);
    info.name = &engine::ui::Tools::AddWidget<engine::ui::Label>(panel, "name", 31);
    info.uid = &engine::ui::Tools::AddWidget<engine::ui::Label>(panel, "uid", 31);
  };
}

}  // namespace vexel
