#pragma once
// Test support for the market's screens: the UI root with every market screen
// and dialog, and // the back-end client that a test points at its server.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/http/LocalServer.h"
#include "engine/ui/UITesting.h"
#include "game/app/BlockingScreens.h"
#include "game/app/TryConvert.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/ServerScript.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/arsenal/market/MarketDialogLinks.h"
#include "game/ui/arsenal/view/ArsenalViewInstall.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/market/MarketInstall.h"
#include "game/ui/shop/market/MarketPage.h"

namespace vexel::testing {

// Registration runs before the UI root is built.
struct MarketInstalled {
  MarketInstalled() {
    InstallArsenalViewLinks();
    InstallArsenalMarketLinks();
    InstallShopMarketLinks();
  }
  ~MarketInstalled() {
    UIRootBuilder::ClearRegistrations();
    MarketDialogLinks::links() = {};
    MenuHooks::Reset();
    MarketPage::LastPrices().clear();
  }
};

struct MarketWorld {
  MarketInstalled installed;
  CellWorld w;
  ServerScript* ss = nullptr;
  engine::Http& http = w.world.world().GetSystem<engine::Http>();

  MarketWorld() {
    InstallBackendLinks();
    engine::SceneObject& root = w.world.Spawn("backend");
    root.AddComponent<BlockingScreens>();
    ss = &root.AddComponent<ServerScript>();
    w.world.Step();
  }
  void Settle() { SettleRequests(w.world, http, *ss); }
  bool Click(engine::SceneObject& scope, std::string_view name) {
    return engine::ui::testing::Click(w.world, scope, name);
  }
  static engine::SceneObject& Object(std::string_view name) { return *Plex2UI::FindObject(name); }
};

}  // namespace vexel::testing
