#pragma once
// The shop tab in a world of its own: the catalogue, the profile and the UI
// root with the shop's pages installed, and the back-end client for a local
// back end the test starts.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/http/Http.h"
#include "engine/http/LocalServer.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UITesting.h"
#include "game/app/BlockingScreens.h"
#include "game/app/TryConvert.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/ServerScript.h"
#include "game/data/OfferBox.h"
#include "game/data/PackBox.h"
#include "game/data/ProfileUi.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/arsenal/market/MarketDialogLinks.h"
#include "game/ui/shop/cases/CasesInstall.h"
#include "game/ui/shop/pages/BlackMarket.h"
#include "game/ui/shop/pages/EpicShopMenu.h"
#include "game/ui/shop/pages/PresentationWidget.h"
#include "game/ui/shop/pages/ShopPagesInstall.h"
#include "game/ui/shop/widgets/AdsWatchTimeTracker.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel::testing {

// Registration runs before the UI root is built.
struct ShopInstalled {
  // The waits of the currency pages go to a preference file of the test's own.
  std::filesystem::path prefs = std::filesystem::temp_directory_path() /
                                ("vexel-shop-prefs-" + std::to_string(::getpid()) + ".sqlite");
  ShopInstalled() {
    std::filesystem::remove(prefs);
    engine::Prefs::Open(prefs.string());
    AdsWatchTimeTracker::Reset();
    InstallShopCaseLinks();
    InstallShopPagesLinks();
    InstallArsenalMarketLinks();
  }
  ~ShopInstalled() {
    UIRootBuilder::ClearRegistrations();
    MenuHooks::Reset();
    ProfileUi::Reset();
    UIShopItemsPresentationWidget::todaysBlackMarketSkins() = nullptr;
    BlackMarketCasePage::m_packs.reset();
    BlackMarket::_packs.clear();
    BlackMarket::_expire = {};
    Shop::links() = {};
    PackBox::moneyNameForPack = nullptr;
    PackBox::packs.reset();
    OfferBox::_list.clear();
    AdsWatchTimeTracker::Reset();
    engine::Prefs::Close();
    std::filesystem::remove(prefs);
  }
};

struct ShopWorld {
  ShopInstalled installed;
  CellWorld w;
  ServerScript* ss = nullptr;
  engine::Http& http = w.world.world().GetSystem<engine::Http>();
  EpicShopMenu* shop = nullptr;

  // Talks to the back end at `url` as the player whose login answered
  // `params`, and takes the profile's balances, offers and packs.
  bool Start(const std::string& url, const std::string& secret, const nlohmann::json& params) {
    InstallBackendLinks();
    engine::SceneObject& root = w.world.Spawn("backend");
    root.AddComponent<BlockingScreens>();
    ss = &root.AddComponent<ServerScript>();
    w.world.Step();
    ss->phpSecret = secret;
    ss->phpServer = url;
    if (!params.is_object()) return false;
    const int id = std::stoi(params["id"].get<std::string>());
    ss->playerIdSource = [id] { return id; };
    w.gps->playerId = id;
    ss->secret_token = params["token"].get<std::string>();
    ss->SetServerTime(static_cast<double>(params["t"].get<long long>()), engine::Time::realtimeSinceStartup());
    w.gps->playerMoney3 = data::TryConvert::ToFloat(params["r"][39]);
    w.gps->playerMoney = data::TryConvert::ToInt32(params["r"][5]);
    PackBox::moneyNameForPack = [](int id) { return std::optional<std::string>("$" + std::to_string(id) + ".99"); };
    PackBox::parse(params["pcs"]);
    OfferBox::init(params["offer"]);
    return true;
  }
  void Settle() {
    for (int i = 0; i < 500; ++i) {
      if (!engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; })) return;
      w.world.Step();
      if (ss->queuedCount() == 0 && !ss->waitingForAnswer && http.activeCount() == 0) return;
    }
  }
  EpicShopMenu& Shop() { return *Plex2UI::Find<EpicShopMenu>(EpicShopMenu::kName); }
  engine::SceneObject* Find(std::string_view path) {
    engine::SceneObject* at = &Shop().gameObject();
    for (size_t from = 0; at != nullptr && from <= path.size();) {
      const size_t cut = std::min(path.find('/', from), path.size());
      at = engine::ui::testing::FindByName(*at, path.substr(from, cut - from));
      from = cut + 1;
    }
    return at;
  }
  bool Shown(std::string_view path) {
    engine::SceneObject* o = Find(path);
    return o != nullptr && o->activeInHierarchy();
  }
  // A click through the UI camera on the control at `path` ("offer1/btnKey").
  bool Click(std::string_view path) {
    const size_t cut = path.rfind('/');
    engine::SceneObject* scope = cut == std::string_view::npos ? &Shop().gameObject() : Find(path.substr(0, cut));
    return scope != nullptr &&
           engine::ui::testing::Click(w.world, *scope, cut == std::string_view::npos ? path : path.substr(cut + 1));
  }
};

}  // namespace vexel::testing
