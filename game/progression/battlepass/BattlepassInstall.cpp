#include "game/progression/battlepass/BattlepassInstall.h"

#include "game/progression/battlepass/BattlePassMenu.h"
#include "game/progression/battlepass/BattlepassDialog.h"
#include "game/progression/battlepass/BattlepassLvlUpDialog.h"
#include "game/progression/battlepass/BattlePassLinks.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallBattlepassScreens() {
  UIRootBuilder::Register(BattlePassMenu::kName, [](engine::SceneObject& o) { BattlePassMenu::Fill(o); });
  UIRootBuilder::Register(BattlepassDialog::kName, [](engine::SceneObject& o) { BattlepassDialog::Fill(o); });
  UIRootBuilder::Register(BattlepassInfoDialog::kName, [](engine::SceneObject& o) { BattlepassInfoDialog::Fill(o); });
  UIRootBuilder::Register(BattlepassLvlUpDialog::kName, [](engine::SceneObject& o) { BattlepassLvlUpDialog::Fill(o); });
  BattlePassLinks::links().homeCamera = []() -> engine::SceneObject* {
    HomeMenu* home = HomeMenu::Instance.get();
    return home && home->camera ? &home->camera->gameObject() : nullptr;
  };
}

}  // namespace vexel
