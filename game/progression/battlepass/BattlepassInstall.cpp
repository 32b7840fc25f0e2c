/*
 * Registers a fill function under the name of each pass screen, then sets the hooks through which
 * those screens reach the home menu, the preview rooms and the case screen. The hooks look their
 * target up when they are called, not when they are installed, so installing does not depend on
 * those screens being there yet. A missing target gives null, an empty room or a warning.
 */
#include "game/progression/battlepass/BattlepassInstall.h"

#include <utility>

#include "game/progression/battlepass/BattlePassMenu.h"
#include "game/progression/battlepass/BattlepassDialog.h"
#include "game/progression/battlepass/BattlepassLvlUpDialog.h"
#include "game/progression/battlepass/BattlePassLinks.h"
#include "engine/base/Log.h"
#include "game/ui/arsenal/hub/RenderTextureRoom.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallBattlepassScreens() {
  UIRootBuilder::Register(BattlePassMenu::kName, [](engine::SceneObject& o) { BattlePassMenu::Fill(o); });
  UIRootBuilder::Register(BattlepassDialog::kName, [](engine::SceneObject& o) { BattlepassDialog::Fill(o); });
  UIRootBuilder::Register(BattlepassInfoDialog::kName, [](engine::SceneObject& o) { BattlepassInfoDialog::Fill(o); });
  UIRootBuilder::Register(BattlepassLvlUpDialog::kName, [](engine::SceneObject& o) { BattlepassLvlUpDialog::Fill(o); });
  BattlePassLinks::links().homeCamera = []() -> engine::SceneObject* {
    HomeMenu* home = HomeMenu::Instance.get();
    // The camera is tested as well as the menu, since the address is taken through it.
    return home && home->camera ? &home->camera->gameObject() : nullptr;
  };
  BattlePassLinks::links().previewCamera = []() -> engine::Camera* {
    RenderTextureRoom* rooms = RenderTextureRoom::Instance.get();
    return rooms ? rooms->GetCamera() : nullptr;
  };
  BattlePassLinks::links().previewRoom = [](CameraPreviewType type) -> BattlePassRoom {
    RenderTextureRoom* rooms = RenderTextureRoom::Instance.get();
    if (rooms == nullptr) {
      static bool told = false;
      // The exchange returns the old flag and sets it, so only the first miss is logged.
      if (!std::exchange(told, true)) engine::Log::Warning("BattlePassMenu: no preview rooms in the scene");
      return {};
    }
    // The cast goes by number, so the two preview enums must keep matching values.
    const RenderTextureRoom::CameraPreviewStruct spot =
        rooms->GetPreviewStruct(static_cast<RenderTextureRoom::CameraPreviewType>(type));
    return {spot.CameraTransform.get(), spot.PreviewRoom.get()};
  };
  // The tab is opened by the menu itself; the screen takes the case and opens.
  BattlePassLinks::links().openCase = [](FastInventar item) {
    CaseMenu* screen = CaseMenu::Find();
    if (screen == nullptr) {
      engine::Log::Warning("BattlePassMenu: no case screen to show " + item.ToString());
      return;
    }
    // The case is set first so that Open finds it in place.
    screen->fi = item;
    screen->Open();
  };
}

}  // namespace vexel
