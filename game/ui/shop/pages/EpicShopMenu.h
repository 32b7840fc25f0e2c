#pragma once
// The shop tab "Shop_menu_ZR2": six pages behind six toggles (offers, kits,
// cases, black market, weapon-experience boost, currency), the scroll reset
// of the page on show and the free-currency advert marker. Other screens
// reach it through the main menu's shortcuts, which call ShowPage.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Table.h"
#include "engine/ui/Toggle.h"

namespace vexel {

class EpicShopMenu : public engine::Behaviour {
 public:
  enum class Page : int { None = -1, Stocks = 0, Bundles, Cases, BlackMarket, WeaponExp, Currency };
  static constexpr int kPages = 6;
  static constexpr const char* kName = "Shop_menu_ZR2";
  static constexpr const char* RU_STORE_ACTIVE_KEY = "Ru_store_active";
  static constexpr const char* kCurrencyAdMark = "epicshop/currencyAd";
  static constexpr const char* kCurrencyWatchKey = "Next_free_currency_watch_time";
  // The page objects' names, by page.
  static constexpr std::array<const char*, kPages> kPageNames = {"Stocks", "Bundles", "Cases",
                                                                 "BlackMarket", "WeaponExp", "Currency"};
  // The locale keys of the page toggles' captions.
  static constexpr std::array<const char*, kPages> kPageCaptions = {
      "ui_btn_stocks", "ui_btn_bundles", "ui_btn_cases", "ui_btn_blackmarket", "ui_btn_boost", "ui_btn_currency"};

  // The last shop that woke up; null once it is gone.
  static engine::Ref<EpicShopMenu> Instance;

  std::vector<engine::Ref<engine::ui::Toggle>> _toggles;
  std::vector<engine::Ref<engine::SceneObject>> _pagesObjects;
  std::vector<engine::Ref<engine::ui::Table>> _tablesByPages;
  Page _currentPage = Page::None;
  std::array<bool, 7> _adsMarkersChecked{};

  // The tab's pages and toggles; the pages' own cells are added by their
  // builders in this library.
  static EpicShopMenu& Build(engine::SceneObject& tab);

  void ShowPage(Page page);
  void ShowBank() { ShowPage(Page::Stocks); }
  void ShowBundles() { ShowPage(Page::Bundles); }
  void ShowCases() { ShowPage(Page::Cases); }
  void ShowBlackMarket() { ShowPage(Page::BlackMarket); }
  void ShowBoostX2() { ShowPage(Page::WeaponExp); }
  void ShowSilver() { ShowPage(Page::Currency); }
  void ShowGold() { ShowPage(Page::Currency); }
  void OnToggle();
  engine::SceneObject* GetTabByPage(Page page) const;
  void RepositionTable(Page page);
  static std::string GetMultipliedPriceValue(std::string_view priceText, float multiplier);
  // RepositionTable on the live shop, when there is one and it is active.
  static void RepositionActive(Page page);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static bool Valid(Page page) { return static_cast<int>(page) >= 0 && static_cast<int>(page) < kPages; }
  void ScheduleScrollReset();
  void ResetScroll();
  void CheckCurrencyAdsMarkers();
};

}  // namespace vexel
