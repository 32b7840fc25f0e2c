/*
 * Builds and fills the shop's bundle and offer cells and the page that lists the bundles. Build
 * makes a cell inactive, sets up its widgets and then activates it; Start looks up a pack in
 * PackBox, whose prices and contents are then shown. Classes derived from ShopBundleItem extend
 * its InitiailizePack and DeactivateItem with names, a countdown or a new layout of their page. A
 * cell whose pack is missing, invalid or expired hides itself and has the page close the gap.
 * PageKits creates the bundle cells once, shows a label when none is active and can scroll to a
 * given pack.
 */
#include "game/ui/shop/pages/BundleCells.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/Table.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/arsenal/hub/CharacterPreviewRoom.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/pages/EpicShopMenu.h"
#include "game/ui/shop/pages/PriceText.h"
#include "game/ui/shop/pages/ShopBundleWithPreview.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

// The type decides which of the five texture widgets is used, where the name is looked up and how
// the rarity is found. A type not listed gets no picture, an empty name and the standard rarity.
void ShopBundleContentPreview::Bind(InventarType type, int number, int count) {
  _fastInventar = FastInventar(type, number);
  const InventoryScript* is = Vexel::IS.get();
  ResourceManager* rm = Vexel::RM;
  engine::ui::TextureWidget* picture = nullptr;
  std::string name;
  rareType = RareType::standart;
  switch (type) {
    case InventarType::items:
      picture = _itemTexture.get();
      name = Localize::At(Localize::gameItemsDesc, number);
      break;
    case InventarType::weaponSkin:
      picture = _weaponSkinTexture.get();
      // The name is listed under the base skin id, while rarity, picture and the stattrack mark go
      // by the number itself.
      name = Cells::ListEntry(Localize::weaponSkinNames, WeaponSkins::GetBaseSkinid(number));
      if (const WSkinDescObj* skin = WeaponSkins::Get(number)) rareType = skin->rareType;
      break;
    case InventarType::skin:
      picture = _skinTexture.get();
      name = Localize::At(Localize::skinName, number);
      if (const SkinDescObj* skin = is != nullptr ? is->Skin(number) : nullptr) rareType = skin->rareType;
      break;
    case InventarType::money:
      picture = _silverTexture.get();
      name = Localize::zr_silver.value_or("");
      break;
    case InventarType::coin:
      picture = _goldTexture.get();
      name = Localize::zr_gold.value_or("");
      rareType = RareType::legendary;
      break;
    default: break;
  }
  // Exactly the chosen picture is shown.
  for (engine::ui::TextureWidget* t :
       {_skinTexture.get(), _weaponSkinTexture.get(), _itemTexture.get(), _goldTexture.get(), _silverTexture.get()})
    if (t != nullptr) t->gameObject().SetActive(t == picture);
  // Money and coins keep the texture their widget already has; the other three kinds load one by
  // type and number.
  const bool ownPicture = type == InventarType::items || type == InventarType::weaponSkin || type == InventarType::skin;
  if (picture != nullptr && ownPicture && rm != nullptr)
    picture->set_mainTexture(rm->getTextureByFI(static_cast<int>(type), number, 0));
  Cells::ShowRarity(_raritySprite.get(), rareType);
  if (_nameLabel) _nameLabel->set_text(name);
  if (_countLabel) {
    // Shown from 2 up: a count of 1, or the 0 that InitiailizePack passes for an item without a
    // count, leaves the label hidden.
    _countLabel->gameObject().SetActive(count > 1);
    _countLabel->set_text("x" + std::to_string(count));
  }
  if (_stattrackLabel)
    _stattrackLabel->gameObject().SetActive(type == InventarType::weaponSkin && WeaponSkins::IsStattrackSkin(number));
  market::SetActive(_viewSprite.get(), type == InventarType::weaponSkin || type == InventarType::skin);
}

void ShopBundleContentPreview::OnPreviewClick() {
  Plex2Menu* shell = Plex2Menu::instance();
  if (shell == nullptr) return;
  // Weapon skins and character skins are the two kinds with a view, the same two for which Bind
  // shows _viewSprite. Other kinds return before the video dialog is touched.
  if (_fastInventar.Type == InventarType::weaponSkin) {
    if (auto* view = shell->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, true)) view->ShowSkin(_fastInventar.Num, false);
  } else if (_fastInventar.Type == InventarType::skin) {
    if (auto* room = shell->OpenTab<CharacterPreviewRoom>("CharacterPreviewRoom", true)) room->ShowSkin(_fastInventar.Num);
  } else {
    return;
  }
  if (engine::SceneObject* video = Plex2UI::FindObject("dialog_video"); video != nullptr && video->activeSelf())
    video->SetActive(false);
}

// Both labels come from one price text with zero cents stripped. The sale label shows it times
// `multiplier`: with the 2 that the cells here pass, a price of 5 becomes 10. Without a hook or a
// price the text is empty, which still replaces what the price label held before.
void ShowPackPrices(const PackInfo& pack, engine::ui::Label* price, engine::ui::Label* sale, float multiplier) {
  std::string text;
  if (const auto* name = Shop::Hook(Shop::links().moneyNameForPack, "moneyNameForPack"))
    text = StripZeroCents((*name)(pack).value_or(""));
  if (price != nullptr) price->set_text(text);
  if (sale != nullptr) sale->set_text(GetMultipliedPriceValue(text, multiplier));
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
  // Clipped: an unclipped panel's area is the whole screen, where the reset
  // of its view would carry the contents out of their cell.
  auto& contentPanel = clip.AddComponent<engine::ui::Panel>();
  contentPanel.clipping = engine::ui::Clipping::SoftClip;
  contentPanel.baseClipRegion = {0, 60, 280, 120};
  c._bundleItemsScroll = &clip.AddComponent<engine::ui::ScrollView>();
  c._contentPreviewGrid = &market::PlaceGrid(clip, "grid", -100, 60, 100, 0);
  market::PlaceButton(cell, "btnBuy", 0, -170, self, "OnBuyClick", [self] { self->OnBuyClick(); });
}

}  // namespace

ShopBundleItem& ShopBundleItem::Build(engine::SceneObject& parent, int packId, bool timed) {
  engine::SceneObject& cell = engine::ui::Tools::AddChild(parent, "bundle" + std::to_string(packId));
  cell.SetActive(false);  // the pack is looked up once the cell is set up
  // SpecialShopBundle is itself a CharacterBundleItem, so one reference serves both; the cast
  // below is valid because the same flag chose the class.
  CharacterBundleItem& c = timed ? cell.AddComponent<SpecialShopBundle>() : cell.AddComponent<CharacterBundleItem>();
  if (timed)
    static_cast<SpecialShopBundle&>(c)._timerLabel = &market::Place<engine::ui::Label>(cell, "timer", 0, 70, 280, 30, 5);
  // Must be set before the cell is activated: Start finds the pack by this id and hides the cell
  // when none matches.
  c._packId = packId;
  LayOutCell(cell, c);
  c._bundleNameLabel = &market::Place<engine::ui::Label>(cell, "bundleName", 0, 170, 280, 40, 5);
  c._avatarSprite = &market::Place<engine::ui::Sprite>(cell, "avatar", -100, 120, 60, 60, 5);
  c._playerNameLabel = &market::Place<engine::ui::Label>(cell, "playerName", 30, 135, 200, 30, 5);
  c._titulLabel = &market::Place<engine::ui::Label>(cell, "titul", 30, 105, 200, 30, 5);
  cell.SetActive(true);
  return c;
}

// Derived versions call this first and then test m_packInfo, not their argument, which has been
// moved from by then. A null pack leaves the widgets as they were.
void ShopBundleItem::InitiailizePack(std::shared_ptr<PackInfo> pack) {
  m_packInfo = std::move(pack);
  if (!m_packInfo) return;
  ShowPackPrices(*m_packInfo, _priceLabel.get(), _saleLabel.get(), 2);
  if (!_contentPreviewGrid) return;
  engine::SceneObject& grid = _contentPreviewGrid->gameObject();
  market::ClearChildren(grid);
  // The index counts skipped items too, because cnt runs parallel to items: if item 0 is an
  // avatar, the first visible cell is content1 and takes cnt[1].
  for (size_t i = 0; i < m_packInfo->items.size(); ++i) {
    const FastInventar fi = m_packInfo->items[i];
    // Avatars, weapons, special items and clothes get no content cell.
    if (fi.Type != InventarType::items && fi.Type != InventarType::weaponSkin && fi.Type != InventarType::skin &&
        fi.Type != InventarType::money && fi.Type != InventarType::coin)
      continue;
    auto& frame = market::Place(grid, "content" + std::to_string(i), 0, 0, 90, 90, 3);
    // The collider lets the frame take both the click that opens the preview and the drag, which
    // is handed on to the bundle's scroll view.
    engine::ui::Tools::AddWidgetCollider(frame.gameObject());
    auto& drag = frame.gameObject().AddComponent<engine::ui::DragScrollView>();
    drag.scrollView = _bundleItemsScroll;
    engine::SceneObject& o = frame.gameObject();
    auto& preview = o.AddComponent<ShopBundleContentPreview>();
    // The five pictures are stacked in one place; Bind leaves active just the one that fits the
    // item.
    const auto picture = [&](const char* name) { return &market::Place<engine::ui::TextureWidget>(o, name, 0, 5, 70, 70, 4); };
    preview._skinTexture = picture("skin");
    preview._weaponSkinTexture = picture("weaponSkin");
    preview._itemTexture = picture("item");
    preview._goldTexture = picture("gold");
    preview._silverTexture = picture("silver");
    preview._raritySprite = &market::Place<engine::ui::Sprite>(o, "rarity", 0, 40, 90, 8, 5);
    preview._nameLabel = &market::Place<engine::ui::Label>(o, "name", 0, -55, 90, 20, 5);
    preview._stattrackLabel = &market::Place<engine::ui::Label>(o, "stattrack", 0, 25, 80, 20, 5);
    preview._viewSprite = &market::Place<engine::ui::Sprite>(o, "view", 30, 30, 20, 20, 5).gameObject();
    preview._countLabel = &market::Place<engine::ui::Label>(o, "count", 0, -35, 80, 30, 5);
    ShopBundleContentPreview* p = &preview;
    o.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(p, "OnPreviewClick", [p] { p->OnPreviewClick(); }));
    preview.Bind(fi.Type, fi.Num, i < m_packInfo->cnt.size() ? m_packInfo->cnt[i] : 0);
  }
  _contentPreviewGrid->Reposition();
}

void ShopBundleItem::OnEnable() {
  if (_bundleItemsScroll && market::HasContent(*_bundleItemsScroll)) _bundleItemsScroll->ResetPosition();
}

void ShopBundleItem::CheckValidity() {
  // The first item stands for the whole pack, as in CharacterBundleItem::Start, so a cell is
  // withdrawn by the same test that admitted it.
  if (m_packInfo && !m_packInfo->items.empty() && !PackBox::ValidateAll({m_packInfo->items.front()}, false))
    DeactivateItem();
}

void ShopBundleItem::DeactivateItem() {
  // Ends the repeating UpdateTimer call that SpecialShopBundle starts. The overrides run this base
  // version first and lay out their page afterwards.
  CancelInvoke();
  gameObject().SetActive(false);
}

void ShopBundleItem::OnBuyClick() {
  if (!m_packInfo) return;
  if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(*m_packInfo);
}

void CharacterBundleItem::InitiailizePack(std::shared_ptr<PackInfo> pack) {
  ShopBundleItem::InitiailizePack(std::move(pack));
  if (!m_packInfo) return;
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  if (_playerNameLabel && gps != nullptr) _playerNameLabel->set_text(gps->playerName());
  // The bundle is named after its character skin, the last one if there are several; without one,
  // the name of skin 0 is used.
  int skin = 0;
  for (const FastInventar& fi : m_packInfo->items) {
    if (fi.Type == InventarType::skin) skin = fi.Num;
    // The avatars list holds both AvatarObj and TitulObj entries, so after the bounds check the
    // entry's own class decides whether it fills the picture or the title.
    if (fi.Type != InventarType::avatar || is == nullptr || fi.Num < 0 || static_cast<size_t>(fi.Num) >= is->avatars.size())
      continue;
    const ProfileItemDescObj* d = is->avatars[static_cast<size_t>(fi.Num)].get();
    if (dynamic_cast<const AvatarObj*>(d) != nullptr && _avatarSprite) _avatarSprite->set_spriteName(std::to_string(fi.Num));
    if (dynamic_cast<const TitulObj*>(d) != nullptr && _titulLabel && gps != nullptr)
      _titulLabel->set_text(gps->GetTitul(fi.Num, gps->playerLevel()));
  }
  if (_bundleNameLabel) _bundleNameLabel->set_text(Localize::T("ui_bundle") + " \"" + Localize::At(Localize::skinName, skin) + "\"");
}

void CharacterBundleItem::Start() {
  if (m_packInfo) return;
  // Takes the first pack with this id whose first item still validates; a match that fails the
  // test does not end the search.
  for (const PackBox::Pack& pack : PackBox::list(PackType::bundle, true))
    if (pack && pack->id == _packId && !pack->items.empty() && PackBox::ValidateAll({pack->items.front()}, false)) {
      InitiailizePack(pack);
      return;
    }
  engine::Log::Info("Pack" + std::to_string(_packId) + " is not valid");
  DeactivateItem();
}

void CharacterBundleItem::DeactivateItem() {
  // Hidden first, so that neither the new layout nor the page's check for an empty list counts
  // this cell any more.
  ShopBundleItem::DeactivateItem();
  EpicShopMenu::RepositionActive(EpicShopMenu::Page::Bundles);
  // The page may have heard the same broadcast before this cell did.
  if (auto* kits = gameObject().GetComponentInParent<PageKits>()) kits->NotifyUpdate();
}

void SpecialShopBundle::InitiailizePack(std::shared_ptr<PackInfo> pack) {
  CharacterBundleItem::InitiailizePack(std::move(pack));
  if (!m_packInfo) return;
  _expireTime = std::chrono::sys_seconds(std::chrono::seconds(m_packInfo->ExpireTime));
  // An expired pack hides the cell before a timer is started. Otherwise the label is filled at
  // once, since the repeating call first comes a second later.
  if (_expireTime <= std::chrono::sys_seconds(std::chrono::seconds(PackBox::now()))) return DeactivateItem();
  UpdateTimer();
  // The method is named by a string here, which must stay spelled like the UpdateTimer entry in
  // the messages table below.
  InvokeRepeating("UpdateTimer", 1, 1);
}

void SpecialShopBundle::UpdateTimer() {
  const std::chrono::seconds left = _expireTime - std::chrono::sys_seconds(std::chrono::seconds(PackBox::now()));
  if (left.count() <= 0) return DeactivateItem();
  if (_timerLabel) _timerLabel->set_text(CountdownText(left));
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
  // Zero means the expiry has not been worked out yet. It is derived once from the registration
  // time and then reused, as Update asks for it each time it runs.
  if (_expire == sys_seconds{}) {
    const GameParamsScript* gps = Vexel::GPS.get();
    _expire = sys_seconds(seconds(PackBox::StarterExpire(gps != nullptr ? gps->registerTime : 0)));
  }
  return _expire - sys_seconds(seconds(PackBox::now()));
}

// From 86400 seconds up it shows days and hours, below that hours and minutes: 100000 gives 1 and
// 3, 3725 gives 1 and 2. Units are cut, not rounded, so the last 59 seconds read 0 and 0. The
// timers here handle zero and less before calling it.
std::string ShopBundleItem::CountdownText(std::chrono::seconds left) {
  const long long s = left.count();
  if (s >= 86400) return Localize::Format("ui_timeformatdaysandhours", static_cast<int>(s / 86400), static_cast<int>(s / 3600 % 24));
  return Localize::Format("ui_timerformathours", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60));
}

void StartepackBundle::Start() {
  if (_initialized) return;
  _initialized = true;
  const std::vector<PackBox::Pack> starters = PackBox::list(PackType::starter, true);
  // Just the first starter pack is considered, and an expired offer is hidden without being filled
  // in.
  if (TimeLeft().count() > 0 && !starters.empty() && starters.front())
    InitiailizePack(starters.front());
  else
    DeactivateItem();
}

void StartepackBundle::Update() {
  const std::chrono::seconds left = TimeLeft();
  // Tested on every update, so the cell goes as soon as the time is up; hiding it also ends its
  // updates.
  if (left.count() <= 0) return DeactivateItem();
  if (_timerLabel) _timerLabel->set_text(CountdownText(left));
}

void StartepackBundle::CheckValidity() {
  // Starter packs have a test of their own, used in place of the base class's check of the first
  // item.
  if (m_packInfo && !PackBox::ValidateStarterPack(*m_packInfo)) DeactivateItem();
}

void StartepackBundle::DeactivateItem() {
  ShopBundleItem::DeactivateItem();
  // This cell stands on the stocks page, so that table is laid out again, after the cell is
  // hidden; without a shop there is no table to arrange.
  if (EpicShopMenu* shop = EpicShopMenu::Instance.get()) shop->RepositionTable(EpicShopMenu::Page::Stocks);
}

UnlockGunsOffer& UnlockGunsOffer::Build(engine::SceneObject& parent) {
  engine::SceneObject& cell = engine::ui::Tools::AddChild(parent, "unlockGuns");
  cell.SetActive(false);
  market::DragsPage(market::Place(cell, "background", 0, 0, 300, 400, 1));
  auto& c = cell.AddComponent<UnlockGunsOffer>();
  UnlockGunsOffer* self = &c;
  c._priceLabel = &market::Place<engine::ui::Label>(cell, "price", 0, -120, 200, 40, 5);
  c._saleLabel = &market::Place<engine::ui::Label>(cell, "sale", 0, -80, 200, 40, 5);
  market::PlaceButton(cell, "btnBuy", 0, -170, self, "onBuyClick", [self] { self->onBuyClick(); });
  cell.SetActive(true);
  return c;
}

void UnlockGunsOffer::Start() {
  if (_initialized) return;
  _initialized = true;
  static const std::vector<int> kGunsOffers = {static_cast<int>(PackType::gunsOffer)};
  // Of the guns offers, the first whose leading item has number 0 is taken; without one the cell
  // is hidden and no prices are filled in.
  for (const PackBox::Pack& pack : PackBox::list(&kGunsOffers, true))
    if (pack && !pack->items.empty() && pack->items.front().Num == 0) {
      _packInfo = pack;
      break;
    }
  if (!_packInfo) return Deactivate();
  ShowPackPrices(*_packInfo, _priceLabel.get(), _saleLabel.get(), 2);
  // PackBox::list has supplied the pack, but it must also pass the guns offer's own test, so the
  // cell may be hidden again right after being filled.
  Validate();
}

void UnlockGunsOffer::Validate() {
  if (_packInfo && _packInfo->type == static_cast<int>(PackType::gunsOffer) && !PackBox::ValidateType3(*_packInfo))
    Deactivate();
}

void UnlockGunsOffer::Deactivate() {
  gameObject().SetActive(false);
  if (EpicShopMenu* shop = EpicShopMenu::Instance.get()) shop->RepositionTable(EpicShopMenu::Page::Stocks);
}

void UnlockGunsOffer::onBuyClick() {
  if (!_packInfo) return;
  if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(*_packInfo);
}

void PageKits::Start() {
  // The bundles the profile brought, once: a bought one hides itself.
  if (!placed_ && _table) {
    // Set before the loop, so a second Start adds no duplicates. While the page has no table the
    // flag stays unset and a later call can still place the cells.
    placed_ = true;
    // Validity is left to the cells, which hide themselves. Skin bundles get a preview cell sized
    // by their item count; of the rest, those with a nonzero ExpireTime become timed cells.
    for (const PackBox::Pack& pack : PackBox::list(PackType::bundle, true))
      if (pack && ShopBundleWithPreview::IsSkinsBundle(*pack))
        _previewBundles.emplace_back(&ShopBundleWithPreview::Build(*_table, pack->id, pack->items.size()));
      else if (pack)
        _bundles.emplace_back(&ShopBundleItem::Build(*_table, pack->id, pack->ExpireTime != 0));
    if (auto* table = _table->GetComponent<engine::ui::Table>()) table->Reposition();
  }
  RefreshEmptyLabel();
}

// Goes by activeInHierarchy, so a cell under a hidden parent counts as absent too. With both lists
// empty the label is shown.
void PageKits::RefreshEmptyLabel() {
  bool any = false;
  for (const auto& cell : _bundles) any |= cell && cell->gameObject().activeInHierarchy();
  for (const auto& cell : _previewBundles) any |= cell && cell->gameObject().activeInHierarchy();
  if (noPacksLabel) noPacksLabel->SetActive(!any);
}

void PageKits::ShowBundle(const PackInfo* pack) {
  Plex2Menu* shell = Plex2Menu::instance();
  if (shell == nullptr) return;
  // The order matters: the tab is opened before the shop's Instance is read, and the bundles page
  // is shown before scrolling, because ScrollToBundle passes over inactive cells. A null pack just
  // opens the page.
  shell->OpenTab(EpicShopMenu::kName, true);
  EpicShopMenu* shop = EpicShopMenu::Instance.get();
  if (shop == nullptr) return;
  shop->ShowBundles();
  engine::SceneObject* page = shop->GetTabByPage(EpicShopMenu::Page::Bundles);
  PageKits* kits = page != nullptr ? page->GetComponent<PageKits>() : nullptr;
  if (kits != nullptr && pack != nullptr) kits->ScrollToBundle(*pack);
}

void PageKits::ScrollToBundle(const PackInfo& pack) {
  if (!_scrollPanel) return;
  const auto scrollTo = [this](engine::Vector3 cell) {
    engine::SceneObject& panel = _scrollPanel->gameObject();
    // The world position is turned into the panel's own space and subtracted, since the panel
    // moves against the cell: a cell at x 480 gives a target of 80 - 480 = -400.
    const engine::Vector3 local = panel.transform().InverseTransformPoint(cell);
    // The cell ends 80 units from the panel's left origin.
    engine::ui::SpringPanel::Begin(panel, {80 - local.x, 0, -local.z}, 6);
  };
  // Packs are compared by value, so the caller may pass a copy. Plain cells are searched before
  // preview cells, and the first match ends the search; without an active match the panel stays
  // where it is.
  for (const auto& cell : _bundles)
    if (cell && cell->gameObject().activeInHierarchy() && cell->m_packInfo && *cell->m_packInfo == pack)
      return scrollTo(cell->transform().position());
  for (const auto& cell : _previewBundles)
    if (cell && cell->gameObject().activeInHierarchy() && cell->_packInfo && *cell->_packInfo == pack)
      return scrollTo(cell->transform().position());
}

ENGINE_MESSAGES_TABLE(ShopBundleItem, NotifyUpdate)
ENGINE_MESSAGES_TABLE(SpecialShopBundle, UpdateTimer)
ENGINE_MESSAGES_TABLE(UnlockGunsOffer, NotifyUpdate)
ENGINE_MESSAGES_TABLE(PageKits, NotifyUpdate)

}  // namespace vexel
