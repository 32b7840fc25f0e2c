#include "game/ui/shop/pages/BundleCells.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/Table.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/shop/pages/EpicShopMenu.h"
#include "game/ui/shop/pages/PriceText.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

void ShopBundleContentPreview::Bind(InventarType type, int number, int count) {
  _fastInventar = FastInventar(type, number);
  if (_countLabel) {
    _countLabel->gameObject().SetActive(count > 1);
    _countLabel->set_text("x" + std::to_string(count));
  }
}

namespace {

// The parts every bundle cell has: prices, the content preview, the buy button.
void LayOutCell(engine::SceneObject& cell, ShopBundleItem& c) {
  using engine::ui::Tools;
  ShopBundleItem* self = &c;
  market::Place(cell, "background", 0, 0, 300, 400, 1);
  c._priceLabel = &market::Place<engine::ui::Label>(cell, "price", 0, -120, 200, 40, 5);
  c._saleLabel = &market::Place<engine::ui::Label>(cell, "sale", 0, -80, 200, 40, 5);
  engine::SceneObject& clip = Tools::AddChild(cell, "content");
  clip.AddComponent<engine::ui::Panel>().baseClipRegion = {0, 60, 280, 120};
  c._bundleItemsScroll = &clip.AddComponent<engine::ui::ScrollView>();
  c._contentPreviewGrid = &market::PlaceGrid(clip, "grid", -100, 60, 100, 0);
  market::PlaceButton(cell, "btnBuy", 0, -170, self, "OnBuyClick", [self] { self->OnBuyClick(); });
}

}  // namespace

ShopBundleItem& ShopBundleItem::Build(engine::SceneObject& parent, int packId) {
  engine::SceneObject& cell = engine::ui::Tools::AddChild(parent, "bundle" + std::to_string(packId));
  cell.SetActive(false);  // the pack is looked up once the cell is set up
  auto& c = cell.AddComponent<CharacterBundleItem>();
  c._packId = packId;
  LayOutCell(cell, c);
  cell.SetActive(true);
  return c;
}

void ShopBundleItem::InitiailizePack(std::shared_ptr<PackInfo> pack) {
  m_packInfo = std::move(pack);
  if (!m_packInfo) return;
  std::string price;
  if (const auto* name = Shop::Hook(Shop::links().moneyNameForPack, "moneyNameForPack"))
    price = StripZeroCents((*name)(*m_packInfo).value_or(""));
  if (_priceLabel) _priceLabel->set_text(price);
  if (_saleLabel) _saleLabel->set_text(GetMultipliedPriceValue(price, 2));
  if (!_contentPreviewGrid) return;
  engine::SceneObject& grid = _contentPreviewGrid->gameObject();
  market::ClearChildren(grid);
  for (size_t i = 0; i < m_packInfo->items.size(); ++i) {
    const FastInventar fi = m_packInfo->items[i];
    // Avatars, weapons, special items and clothes get no content cell.
    if (fi.Type != InventarType::items && fi.Type != InventarType::weaponSkin && fi.Type != InventarType::skin &&
        fi.Type != InventarType::money && fi.Type != InventarType::coin)
      continue;
    auto& frame = market::Place(grid, "content" + std::to_string(i), 0, 0, 90, 90, 3);
    engine::ui::Tools::AddWidgetCollider(frame.gameObject());
    auto& drag = frame.gameObject().AddComponent<engine::ui::DragScrollView>();
    drag.scrollView = _bundleItemsScroll;
    auto& preview = frame.gameObject().AddComponent<ShopBundleContentPreview>();
    preview._countLabel = &market::Place<engine::ui::Label>(frame.gameObject(), "count", 0, -35, 80, 30, 5);
    preview.Bind(fi.Type, fi.Num, i < m_packInfo->cnt.size() ? m_packInfo->cnt[i] : 0);
  }
  _contentPreviewGrid->Reposition();
}

void ShopBundleItem::OnEnable() {
  if (_bundleItemsScroll) _bundleItemsScroll->ResetPosition();
}

void ShopBundleItem::CheckValidity() {
  if (m_packInfo && !m_packInfo->items.empty() && !PackBox::ValidateAll({m_packInfo->items.front()}, false))
    DeactivateItem();
}

void ShopBundleItem::DeactivateItem() {
  CancelInvoke();
  gameObject().SetActive(false);
}

void ShopBundleItem::OnBuyClick() {
  if (!m_packInfo) return;
  if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(*m_packInfo);
}

void CharacterBundleItem::Start() {
  if (m_packInfo) return;
  for (const PackBox::Pack& pack : PackBox::list(PackType::bundle, true))
    if (pack && pack->id == _packId && !pack->items.empty() && PackBox::ValidateAll({pack->items.front()}, false)) {
      InitiailizePack(pack);
      return;
    }
  engine::Log::Info("Pack" + std::to_string(_packId) + " is not valid");
  DeactivateItem();
}

void CharacterBundleItem::DeactivateItem() {
  ShopBundleItem::DeactivateItem();
  EpicShopMenu::RepositionActive(EpicShopMenu::Page::Bundles);
  // The page may have heard the same broadcast before this cell did.
  if (auto* kits = gameObject().GetComponentInParent<PageKits>()) kits->NotifyUpdate();
}

StartepackBundle& StartepackBundle::Build(engine::SceneObject& parent) {
  engine::SceneObject& cell = engine::ui::Tools::AddChild(parent, "starterBundle");
  cell.SetActive(false);
  auto& c = cell.AddComponent<StartepackBundle>();
  LayOutCell(cell, c);
  c._timerLabel = &market::Place<engine::ui::Label>(cell, "timer", 0, 160, 280, 40, 5);
  cell.SetActive(true);
  return c;
}

std::chrono::seconds StartepackBundle::TimeLeft() {
  using namespace std::chrono;
  if (_expire == sys_seconds{}) {
    const GameParamsScript* gps = Vexel::GPS.get();
    _expire = sys_seconds(seconds(PackBox::StarterExpire(gps != nullptr ? gps->registerTime : 0)));
  }
  return _expire - sys_seconds(seconds(PackBox::now()));
}

std::string StartepackBundle::CountdownText(std::chrono::seconds left) {
  const long long s = left.count();
  if (s >= 86400) return Localize::Format("ui_timeformatdaysandhours", static_cast<int>(s / 86400), static_cast<int>(s / 3600 % 24));
  return Localize::Format("ui_timerformathours", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60));
}

void StartepackBundle::Start() {
  if (_initialized) return;
  _initialized = true;
  const std::vector<PackBox::Pack> starters = PackBox::list(PackType::starter, true);
  if (TimeLeft().count() > 0 && !starters.empty() && starters.front())
    InitiailizePack(starters.front());
  else
    DeactivateItem();
}

void StartepackBundle::Update() {
  const std::chrono::seconds left = TimeLeft();
  if (left.count() <= 0) return DeactivateItem();
  if (_timerLabel) _timerLabel->set_text(CountdownText(left));
}

void StartepackBundle::CheckValidity() {
  if (m_packInfo && !PackBox::ValidateStarterPack(*m_packInfo)) DeactivateItem();
}

void StartepackBundle::DeactivateItem() {
  ShopBundleItem::DeactivateItem();
  if (EpicShopMenu* shop = EpicShopMenu::Instance.get()) shop->RepositionTable(EpicShopMenu::Page::Stocks);
}

void PageKits::Start() {
  // The bundles the profile brought, once: a bought one hides itself.
  if (!placed_ && _table) {
    placed_ = true;
    for (const PackBox::Pack& pack : PackBox::list(PackType::bundle, true))
      if (pack) _bundles.emplace_back(&ShopBundleItem::Build(*_table, pack->id));
    if (auto* table = _table->GetComponent<engine::ui::Table>()) table->Reposition();
  }
  RefreshEmptyLabel();
}

void PageKits::RefreshEmptyLabel() {
  bool any = false;
  for (const auto& cell : _bundles) any |= cell && cell->gameObject().activeInHierarchy();
  if (noPacksLabel) noPacksLabel->SetActive(!any);
}

void PageKits::ScrollToBundle(const PackInfo& pack) {
  if (!_scrollPanel) return;
  for (const auto& cell : _bundles) {
    if (!cell || !cell->gameObject().activeInHierarchy() || !cell->m_packInfo || !(*cell->m_packInfo == pack)) continue;
    engine::SceneObject& panel = _scrollPanel->gameObject();
    const engine::Vector3 local = panel.transform().InverseTransformPoint(cell->transform().position());
    // The cell ends 80 units from the panel's left origin.
    engine::ui::SpringPanel::Begin(panel, {80 - local.x, 0, -local.z}, 6);
    return;
  }
}

ENGINE_MESSAGES_TABLE(ShopBundleItem, NotifyUpdate)
ENGINE_MESSAGES_TABLE(PageKits, NotifyUpdate)

}  // namespace vexel
