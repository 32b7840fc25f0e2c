#include "game/ui/shop/widgets/ShopLinks.h"

#include "engine/base/Log.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/shop/widgets/CrossPromoBanner.h"

namespace vexel {

ShopLinks& Shop::links() {
  static ShopLinks links;
  return links;
}

void Shop::Missing(const char* name) { engine::Log::MissingHook("ShopLinks", name); }

void InstallShopWidgetLinks() {
  Shop::links().showGold = [] { MainMenu::ShowGold(); };
  CrossPromoBanner::Install();
}

}  // namespace vexel
