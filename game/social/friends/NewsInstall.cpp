/*
 * Registers the filler of the news tab and points the menu's preload hook at the fetch of the news
 * feed.
 */
#include "game/social/friends/NewsInstall.h"

#include "game/social/friends/NewsDialog.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallNewsLinks() {
  UIRootBuilder::Register(std::string(NewsDialog::kTab), [](engine::SceneObject& tab) { NewsDialog::Fill(tab); });
  MenuHooks::hooks().newsPreload = [] { NewsDialog::Preload(); };
}

}  // namespace vexel
