#include "game/progression/missions/MissionsInstall.h"

#include "game/progression/missions/MissionLinks.h"
#include "game/progression/missions/SocialQuestPlatform.h"
#include "game/progression/missions/UnlockMissionDialog.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/play/OnlineMenu.h"

namespace vexel {

void InstallMissionScreens() {
  UIRootBuilder::Register(UnlockMissionDialog::kName, [](engine::SceneObject& o) { UnlockMissionDialog::Fill(o); });
  Missions::links().showBank = [] { MainMenu::ShowBank(); };
  Missions::links().selectRooms = [] { return OnlineMenu::selectRooms().value_or(std::vector<online::RoomsInfo>{}); };
  ISocialQuestPlatform::InstallPhone();
}

}  // namespace vexel
