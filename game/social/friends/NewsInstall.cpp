#include "game/social/friends/NewsInstall.h"

#include "game/social/friends/NewsDialog.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallNewsLinks() {
  UIRootBuilder::Register(std::string(NewsDialog::kTab), [](engine::SceneObject& tab) { NewsDialog::Fill(tab); });
}

}  // namespace vexel
