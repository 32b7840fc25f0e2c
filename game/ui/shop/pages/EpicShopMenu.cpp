#include "game/ui/shop/pages/EpicShopMenu.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/app/VexelTask.h"
#include "game/backend/ServerScript.h"
#include "game/platform/mobile/PlatformMobile.h"
#include "game/ui/frame/ButtonCaption.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/pages/PriceText.h"
#include "game/ui/shop/widgets/AdsWatchTimeTracker.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

engine::Ref<EpicShopMenu> EpicShopMenu::Instance;

EpicShopMenu& EpicShopMenu::Build(engine::SceneObject& tab) {
  using engine::ui::Tools;
  auto& shop = tab.AddComponent<EpicShopMenu>();
  EpicShopMenu* self = &shop;
  engine::SceneObject& bar = Tools::AddChild(tab, "pageToggles");
  for (int i = 0; i < kPages; ++i) {
    auto& toggle = market::PlaceToggle(bar, std::string("toggle") + kPageNames[static_cast<size_t>(i)],
                                       -450 + 180 * static_cast<float>(i), -275);
    toggle.group = 31;
    AddCaption(*toggle.gameObject().GetComponent<engine::ui::Widget>(), kPageCaptions[static_cast<size_t>(i)]);
    toggle.onChange.Add(engine::ui::Callback(self, "OnToggle", [self] { self->OnToggle(); }));
    shop._toggles.emplace_back(&toggle);

    engine::SceneObject& page = Tools::AddChild(tab, kPageNames[static_cast<size_t>(i)]);
    engine::SceneObject& clip = Tools::AddChild(page, "scroll");
    auto& panel = clip.AddComponent<engine::ui::Panel>();
    panel.clipping = engine::ui::Clipping::SoftClip;
    panel.baseClipRegion = {0, -10, 960, 440};  // the page toggles below, the header above
    auto& view = clip.AddComponent<engine::ui::ScrollView>();
    view.movement = engine::ui::ScrollView::Movement::Horizontal;
    engine::SceneObject& table = Tools::AddChild(clip, "table");
    table.transform().set_localPosition({-460, 200, 0});
    auto& layout = table.AddComponent<engine::ui::Table>();
    layout.columns = 0;
    shop._pagesObjects.emplace_back(&page);
    shop._tablesByPages.emplace_back(&layout);
  }
  return shop;
}

void EpicShopMenu::Awake() {
  Instance = this;
  for (const auto& page : _pagesObjects)
    if (page) page->SetActive(false);
  _currentPage = Page::None;
}

void EpicShopMenu::OnEnable() {
  // The tab bar opens the tab with no page asked for: the first page, not an empty shop.
  if (_currentPage == Page::None) ShowPage(Page::Stocks);
  ScheduleScrollReset();
  _adsMarkersChecked.fill(false);
}

void EpicShopMenu::OnDisable() {
  // The phone's web payment is announced once per installation, as the player leaves the shop.
  const auto* phone = dynamic_cast<const PlatformMobile*>(Vexel::SN.get());
  if (phone == nullptr || !phone->EnableWebPayment || engine::Prefs::GetInt(RU_STORE_ACTIVE_KEY, 0) != 0) return;
  if (!Plex2UI::instance) return;  // the menu is going away
  engine::Prefs::SetInt(RU_STORE_ACTIVE_KEY, 1);
  Plex2UI::MessageBox(Localize::T("ru_storeactive"), nullptr);
}

void EpicShopMenu::ShowPage(Page page) {
  if (page == _currentPage) return;
  // Shortcuts and buttons pass page numbers; one outside the pages is a
  // caller's fault and must not reach the per-page lists.
  if (!Valid(page) || static_cast<size_t>(page) >= _toggles.size() || static_cast<size_t>(page) >= _pagesObjects.size()) {
    engine::Log::Error("EpicShopMenu: no page " + std::to_string(static_cast<int>(page)));
    return;
  }
  const size_t index = static_cast<size_t>(page);
  // The toggle's handler comes back here with the same page and does the rest.
  if (engine::ui::Toggle* toggle = _toggles[index].get()) toggle->Set(true, true);
  if (_currentPage != page) {
    if (Valid(_currentPage) && static_cast<size_t>(_currentPage) < _pagesObjects.size()) {
      if (engine::SceneObject* old = _pagesObjects[static_cast<size_t>(_currentPage)].get()) old->SetActive(false);
      // Before the toggles start, their group leaves the old one on, and its start would bring its page back.
      if (engine::ui::Toggle* old = _toggles[static_cast<size_t>(_currentPage)].get()) old->Set(false, false);
    }
    _currentPage = page;
    if (engine::SceneObject* shown = _pagesObjects[index].get()) shown->SetActive(true);
  }
  ScheduleScrollReset();
  if (page == Page::Currency) HotMarker::ToggleMark(kCurrencyAdMark, false);
  _adsMarkersChecked[index] = true;
}

void EpicShopMenu::OnToggle() {
  engine::ui::Toggle* changed = engine::ui::Toggle::current;
  if (changed == nullptr || !changed->value()) return;
  for (size_t i = 0; i < _toggles.size(); ++i)
    if (_toggles[i].get() == changed) {
      ShowPage(static_cast<Page>(i));
      return;
    }
}

engine::SceneObject* EpicShopMenu::GetTabByPage(Page page) const {
  if (!Valid(page) || static_cast<size_t>(page) >= _pagesObjects.size()) return nullptr;
  return _pagesObjects[static_cast<size_t>(page)].get();
}

void EpicShopMenu::RepositionTable(Page page) {
  if (!Valid(page) || static_cast<size_t>(page) >= _tablesByPages.size()) return;
  if (engine::ui::Table* table = _tablesByPages[static_cast<size_t>(page)].get()) table->Reposition();
}

void EpicShopMenu::RepositionActive(Page page) {
  EpicShopMenu* shop = Instance.get();
  if (shop != nullptr && shop->gameObject().activeInHierarchy()) shop->RepositionTable(page);
}

std::string EpicShopMenu::GetMultipliedPriceValue(std::string_view priceText, float multiplier) {
  return vexel::GetMultipliedPriceValue(priceText, multiplier);
}

void EpicShopMenu::ScheduleScrollReset() {
  if (_currentPage == Page::None) return;
  engine::Ref<EpicShopMenu> self(this);
  data::VexelTask::ExecuteEndOfFrame({this, [self](const engine::ValueArray&) {
                                  if (EpicShopMenu* shop = self.get()) shop->ResetScroll();
                                }});
}

void EpicShopMenu::ResetScroll() {
  engine::SceneObject* page = GetTabByPage(_currentPage);
  if (page == nullptr) return;
  auto views = page->GetComponentsInChildren<engine::ui::ScrollView>(true);
  if (views.empty() || views.front() == nullptr) return;
  engine::ui::ScrollView* view = views.front();
  const auto* spring = view->gameObject().GetComponent<engine::ui::SpringPanel>();
  if (spring != nullptr && spring->enabled()) return;  // a scroll to one cell is running
  // Cells placed this frame are laid out only when their table starts, next
  // frame: laid out now, so that the start the view goes to is the final one.
  RepositionTable(_currentPage);
  if (market::HasContent(*view)) view->ResetPosition();
}

void EpicShopMenu::Update() { CheckCurrencyAdsMarkers(); }

void EpicShopMenu::CheckCurrencyAdsMarkers() {
  if (HotMarker::IsNeedWarnByMarker("currencyAd")) return;
  const std::string stored = engine::Prefs::GetString(kCurrencyWatchKey, "01/01/0001 00:00:00");
  const AdsWatchTimeTracker::Time next = AdsWatchTimeTracker::Parse(stored).value_or(AdsWatchTimeTracker::MinValue());
  const ServerScript* ss = Vexel::SS.get();
  const auto now = ss != nullptr ? ss->getUTC()
                                 : std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  if (next >= now) return;
  const size_t currency = static_cast<size_t>(Page::Currency);
  if (_adsMarkersChecked[currency]) return;
  if (_currentPage != Page::Currency)
    HotMarker::ToggleMark(kCurrencyAdMark, true);
  else
    _adsMarkersChecked[currency] = true;
}

}  // namespace vexel
