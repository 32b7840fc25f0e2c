/*
 * Builds the market screen, switches between its three pages and computes the rating and value of
 * the owned skins. Build creates the pages and toggles in the same order, so one index serves
 * both; Awake then ties each toggle to its page. Two paths change the page, a toggle's callback
 * and a direct call to ToggleTab, and both keep the shown page in current. The totals are
 * recounted when the screen is enabled and on WeaponsUpdate, using the prices that the market page
 * keeps.
 */
#include "game/ui/shop/market/MarketplaceMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/core/MessagesTable.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/shop/market/HistoryPage.h"
#include "game/ui/shop/market/InventoryPage.h"
#include "game/ui/shop/market/MarketPage.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(MarketplaceMenu, WeaponsUpdate)

MarketplaceMenu& MarketplaceMenu::Build(engine::SceneObject& screen) {
  auto& m = screen.AddComponent<MarketplaceMenu>();
  const char* names[] = {"tab_market", "tab_inventory", "tab_history"};
  for (int i = 0; i < 3; ++i) {
    auto& t = market::PlaceToggle(screen, names[i], -300.0f + 200.0f * static_cast<float>(i), 300);
    // The shared group number ties the three toggles together as one choice.
    t.group = 71;
    t.startsActive = i == 0;
    m.toggle.emplace_back(&t);
  }
  engine::SceneObject& marketPage = engine::ui::Tools::AddChild(screen, "MarketPage");
  MarketPage::Build(marketPage);
  engine::SceneObject& inventoryPage = engine::ui::Tools::AddChild(screen, "InventoryPage");
  // The page is switched off before it is built, so the market page alone starts active, in line
  // with current and the first toggle.
  inventoryPage.SetActive(false);
  InventoryPage::Build(inventoryPage);
  engine::SceneObject& historyPage = engine::ui::Tools::AddChild(screen, "HistoryPage");
  historyPage.SetActive(false);
  HistoryPage::Build(historyPage);
  m.tab = {&marketPage, &inventoryPage, &historyPage};
  m.current = &marketPage;
  auto& loading = market::Place<engine::ui::Sprite>(screen, "loading", 0, 0, 80, 80, 20);
  loading.set_spriteName("loading");
  loading.gameObject().SetActive(false);
  m.loadingGO = &loading.gameObject();
  auto& fill = market::Place<engine::ui::Sprite>(screen, "rating", 450, 300, 200, 20, 5);
  fill.set_type(engine::ui::SpriteType::Filled);
  m._invFillSprite = &fill;
  m._invRatingLabel = &market::PlaceLabel(screen, "ratingValue", 450, 270);
  m._invApproxPriceLabel = &market::PlaceLabel(screen, "approxPrice", 450, 240);
  return m;
}

void MarketplaceMenu::Awake() {
  for (size_t i = 0; i < toggle.size(); ++i) {
    if (!toggle[i]) continue;
    const int page = static_cast<int>(i);
    engine::ui::Toggle* t = toggle[i].get();
    // The callback captures the index by value, since the loop variable is gone when it runs. It
    // reacts to a toggle turning on; the one turning off must not select its page.
    toggle[i]->onChange.Add(engine::ui::Callback(this, "OnToggle", [this, t, page] {
      if (t->value()) Select(page);
    }));
  }
}

void MarketplaceMenu::OnEnable() { CountInventoryValues(); }

void MarketplaceMenu::ShowLoading(bool on) { market::SetActive(loadingGO.get(), on); }

void MarketplaceMenu::Select(int page) {
  if (page < 0 || page >= static_cast<int>(tab.size()) || !tab[static_cast<size_t>(page)]) return;
  if (current) current->SetActive(false);
  current = tab[static_cast<size_t>(page)];
  current->SetActive(true);
}

// Switches the page first and the toggle after it. If the toggle's callback then selects the same
// page again, the outcome is unchanged. Unlike Select, an empty tab entry is accepted here and
// leaves no page shown.
void MarketplaceMenu::ToggleTab(int page) {
  if (page < 0 || page >= static_cast<int>(tab.size())) return;
  if (current) current->SetActive(false);
  current = tab[static_cast<size_t>(page)];
  if (current) current->SetActive(true);
  if (page < static_cast<int>(toggle.size()) && toggle[static_cast<size_t>(page)])
    toggle[static_cast<size_t>(page)]->set_value(true);
}

// Without the game parameters the totals stay at zero and the labels keep their old text.
void MarketplaceMenu::CountInventoryValues() {
  rating = 0;
  value = 0.0;
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const auto skins = WeaponSkins::allWeaponSkins();  // a copy: counting never interns, but stays safe if it did
  const auto& prices = MarketPage::LastPrices();
  for (size_t i = 0; i < skins.size(); ++i) {
    const WSkinDescObj* s = skins[i].get();
    if (s == nullptr || s->broken) continue;
    const auto g = s->group;
    if (g != WeaponUpgradeGroup::skin && g != WeaponUpgradeGroup::dec && g != WeaponUpgradeGroup::gloves) continue;
    const int id = static_cast<int>(i);
    // The rarity indexes tables of ten entries, so it is clamped to 0 to 9.
    const int rare = std::clamp(static_cast<int>(s->rareType), 0, 9);
    int owned = 0;
    if (s->weaponParams != nullptr) {
      owned = gps->WeaponsSkinsCount(id, s->weaponParams->id);
      // Points count once per skin, however many copies are owned. An epic skin has rarity 3,
      // worth 4 points, or 8 as StatTrak.
      if (owned > 0) rating += _standartRatingByRare[static_cast<size_t>(rare)] * (WeaponSkins::IsStattrackSkin(id) ? 2 : 1);
    } else {
      owned = gps->WeaponsSkinsCount[id];
      if (owned > 0)
        rating += (g == WeaponUpgradeGroup::gloves ? _glovesRatingByRare : _standartRatingByRare)[static_cast<size_t>(rare)];
    }
    // A price is capped at 10000 a copy: two copies at 25000 add 20000. Skins without a known
    // price add nothing.
    if (const auto it = prices.find(id); it != prices.end() && owned > 0)
      value += std::min(static_cast<double>(it->second), 10000.0) * owned;
  }
  SetInventoryRating(rating);
  if (_invApproxPriceLabel) _invApproxPriceLabel->set_text("~" + engine::Format("{0:0.00}", value));
}

void MarketplaceMenu::SetInventoryRating(int points) {
  // A rating scale of 0 (or less) fills nothing rather than dividing by it.
  float f = _maxRating > 0 ? static_cast<float>(points) / _maxRating : 0.0f;
  // Keeps the fill between 0 and 1, so 150 points on a scale of 100 give a full bar while the
  // label still reads 150. A quotient that is not finite gives an empty one.
  f = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
  if (_invFillSprite) {
    _invFillSprite->set_fillAmount(f);
    _invFillSprite->set_color(engine::Color::Lerp(_invRatingColors[0], _invRatingColors[1], f));
  }
  if (_invRatingLabel) _invRatingLabel->set_text(std::to_string(points));
}

}  // namespace vexel
