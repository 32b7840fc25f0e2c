/*
 * Fills the tables of functions through which the battle, the HUD tasks and the menus reach the
 * UI, so those layers need not know its classes. Installing builds no screen; the work is done
 * when a function is called. The functions capture nothing and look up the current HUD, menu or
 * shop on each call, so they keep working when a UI root is replaced. Installation has to come
 * before the first use of any of them.
 */
#include "game/ui/battle/UiBattleLinks.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Tools.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/player/PlayerScript.h"
#include "game/ui/battle/BattleShop.h"
#include "game/ui/battle/BattleUiBuilder.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/battle/EndBattleMenu.h"
#include "game/ui/battle/EndScreens.h"
#include "game/ui/battle/HUDTasks.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/Plex2MenuBase.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel {

void InstallUiBattleLinks() {
  BattleLinks& links = BattleControllerScript::links();
  links.buildUiRoot = []() -> BattleHud* {
    UIHUD* hud = BattleUiBuilder::hudOf(BattleUiBuilder::Build());
    // The mirrored or normal layout is applied right after the build, before the battle gets the
    // HUD. Without a settings holder the layout stays as built, and a null HUD is passed on to the
    // caller.
    if (hud != nullptr && Vexel::OH) hud->SetLeftHandedMode(Vexel::OH->lefthanded);
    return hud;
  };
  links.findAndOpenMenu = [](const std::string& name) {
    // A missing UI root and an unknown menu name end the same way, with a logged error and no menu
    // opened.
    if (!Plex2UI::instance || !Plex2UI::FindAndOpenMenu<Plex2MenuBase>(name))
      engine::Log::Error("No menu \"" + name + "\" under the UI root");
  };
  // The battle tasks draw on the running HUD's tasks display.
  HudTasksView::source() = []() -> HudTasksView* {
    // Gives null without a battle, without a HUD or with a HUD of another class, so callers have
    // to expect it.
    BattleControllerScript* bcs = Vexel::BCS.get();
    UIHUD* hud = bcs != nullptr ? dynamic_cast<UIHUD*>(bcs->hud) : nullptr;
    return hud != nullptr ? hud->tasks.get() : nullptr;
  };
  // The death screen's weapon cell is the shop's item cell.
  BattleUiHooks& screens = BattleUiHooks::links();
  screens.showSkinItem = [](engine::SceneObject& cell, int skinId) {
    // A cell without a MarketItem is left as it is.
    if (MarketItem* item = cell.GetComponent<MarketItem>()) {
      item->Bind(skinId, nullptr);
      item->Show();
    }
  };
  screens.showWeaponItem = [](engine::SceneObject& cell, int weaponId) {
    if (MarketItem* item = cell.GetComponent<MarketItem>()) item->ShowWeapon(weaponId);
  };
  screens.dropWeaponAndClearSlot = [](PlayerScript& ps, int weapon, bool next) { ps.DropWeaponAndClearSlot(weapon, next); };
  // The home screen's loadout editor is the shop screen on its own tab.
  UIRootBuilder::Register("WeaponShopMenu2", [](engine::SceneObject& tab) {
    engine::SceneObject& o = engine::ui::Tools::AddChild(tab, "BattleShop");
    BattleShopMenu::Build(o);
    // The shop is switched on only once its contents are built.
    o.SetActive(true);
  });
  // The mode controllers' loadouts go through the shop's working set A.
  links.shopTemporarySetA = [] { return ShopTemporarySetA(); };
  links.writeShopTemporarySetA = [](const std::vector<FastInventar>& set) { WriteShopTemporarySetA(set); };
  links.replaceShopTemporarySetA = [](const std::vector<FastInventar>& set) { ReplaceShopTemporarySetA(set); };
  links.resetBombBuyingLock = [] { ResetBombBuyingLock(); };
  MenuHooks::hooks().redrawLoadout = [] {
    // The redraw is skipped unless a shop exists and has its menu, so a loadout change elsewhere
    // needs no check of its own.
    if (IBattleShop* shop = BattleShopMenu::Instance(); shop && shop->shopMenu()) shop->shopMenu()->RedrawLoadout();
  };
  // The end of a match: the result card, then the end-of-battle menu; a lost mission's revive offer.
  links.endBattleShowScore = [](const EndGameStats& stats, int32_t endTime, const std::string& caption) {
    EndBattleMenu::ShowScore(stats, endTime, caption);
  };
  links.openReviveMenu = [] {
    // The menu must match in both type and name; a failure is only logged, and the caller is not
    // told.
    if (!Plex2UI::instance || !Plex2UI::FindAndOpenMenu<ReviveMenu>(ReviveMenu::kName))
      engine::Log::Error("No revive offer \"popup_revive\" under the UI root");
  };
  links.setBattleMenuActive = [](bool active) {
    // Does nothing if there is no UI root or no object named "menu" under it.
    if (engine::SceneObject* menu = Plex2UI::instance ? Plex2UI::FindObject("menu") : nullptr) menu->SetActive(active);
  };
}

}  // namespace vexel
