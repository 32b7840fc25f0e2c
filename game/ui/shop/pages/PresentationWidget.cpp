/*
 * Runs a strip of shop tiles that scrolls by itself, with a row of dots marking the tile in view.
 * Build wires the widgets, Awake prepares the spring, and Start calls Fill, which makes the tiles
 * once, shuffles them, lays them out and starts loading pictures. After that Update moves the
 * strip on when its time is due, and CheckToggles derives the lit dot from the strip's actual
 * position. Tiles whose offer ends leave through RemoveItem. _productsItems gives the tile order,
 * and _togglesReferences and _togglesSprites must stay paired index by index.
 */
#include "game/ui/shop/pages/PresentationWidget.h"

#include <algorithm>
#include <chrono>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/RandomExtensions.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/shop/pages/BundleCells.h"
#include "game/ui/shop/pages/CaseStock.h"
#include "game/ui/shop/pages/UIBlackMarketItem.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {
namespace {

std::int64_t LocalNow() { return PackBox::now(); }

UIShopItemsPresentationWidget* CarouselOf(engine::SceneObject& tile) {
  return tile.GetComponentInParent<UIShopItemsPresentationWidget>();
}

// Gives null both when the tile has no child of that name and when the child lacks the component,
// so callers test the result.
template <class T>
T* Child(engine::SceneObject& tile, std::string_view name) {
  engine::Transform* t = tile.transform().Find(name);
  return t != nullptr ? t->gameObject().GetComponent<T>() : nullptr;
}

std::string ItemName(FastInventar fi) {
  switch (fi.Type) {
    case InventarType::items:
      return Localize::At(Localize::gameItemsNames, fi.Num);
    case InventarType::weaponSkin:
      // Names are listed by base skin, so the skin's number is mapped to its base id first.
      return Cells::ListEntry(Localize::weaponSkinNames, WeaponSkins::GetBaseSkinid(fi.Num));
    case InventarType::skin:
      return Localize::At(Localize::skinName, fi.Num);
    case InventarType::money:
      return Localize::zr_silver.value_or("");
    case InventarType::coin:
      return Localize::zr_gold.value_or("");
    default:
      return {};
  }
}

}  // namespace

// ---- tiles

void UIPresentationWidgetItem::OnClick() {
  if (_referencePage == EpicShopMenu::Page::Bundles) {
    PageKits::ShowBundle(_pack.get());
    return;
  }
  // The page is converted by its number, so EpicShopMenu::Page and ShopPage must keep equal values
  // for the pages used here.
  MainMenu::ShowShopPage(static_cast<ShopPage>(static_cast<int>(_referencePage)));
}

// Inside a strip the tile leaves through RemoveItem, so that layout and dots follow; a tile
// outside one is just hidden.
void UIPresentationWidgetItem::Deactivate() {
  if (UIShopItemsPresentationWidget* carousel = CarouselOf(gameObject()))
    carousel->RemoveItem(gameObject());
  else
    gameObject().SetActive(false);
}

// Shows days and hours from one day up, else hours and minutes: 90000 seconds give 1 and 1, 5400
// give 1 and 30. A negative rest counts as zero.
std::string UIPresentationItemWithTimer::TimerText(std::int64_t secondsLeft) {
  const std::int64_t s = std::max<std::int64_t>(secondsLeft, 0);
  if (s >= 86400) return Localize::Format("ui_timeformatdaysandhours", s / 86400, s / 3600 % 24);
  return Localize::Format("ui_timerformathours", s / 3600, s / 60 % 60);
}

void UIPresentationItemWithTimer::BindPack(std::shared_ptr<PackInfo> pack) {
  UIPresentationWidgetItem::BindPack(std::move(pack));
  if (_pack) _expireTime = _pack->ExpireTime;
}

void UIPresentationItemWithTimer::CheckValidity() {
  if (!_pack) return;
  if ((_pack->ExpireTime != 0 && _pack->ExpireTime < LocalNow()) || !PackBox::ValidateAll(_pack->items, false))
    Deactivate();
}

// Relies on BindPack for _expireTime. The tile goes at the very second of expiry, so the label is
// only set with at least one second left; below a minute it reads 0 and 0.
void UIPresentationItemWithTimer::Update() {
  const std::int64_t now = LocalNow();
  if (_expireTime <= now) {
    Deactivate();
    return;
  }
  if (_timerLabel) _timerLabel->set_text(TimerText(_expireTime - now));
}

// Judges the first item alone, the same test Fill uses to admit a bundle, so owning or lacking the
// other items does not matter.
void UICharacterBundleItem::CheckValidity() {
  if (_pack && !_pack->items.empty() && !PackBox::ValidateAll({_pack->items.front()}, false)) Deactivate();
}

// ---- the strip

std::function<std::optional<std::vector<FastInventar>>()>& UIShopItemsPresentationWidget::todaysBlackMarketSkins() {
  static std::function<std::optional<std::vector<FastInventar>>()> hook;
  return hook;
}

UIShopItemsPresentationWidget& UIShopItemsPresentationWidget::Build(engine::SceneObject& parent) {
  using engine::ui::Tools;
  engine::SceneObject& root = Tools::AddChild(parent, "presentation");
  // Kept inactive until all fields are set, because Awake and Start read _scrollView and _grid.
  root.SetActive(false);
  auto& w = root.AddComponent<UIShopItemsPresentationWidget>();
  engine::SceneObject& clip = Tools::AddChild(root, "strip");
  auto& panel = clip.AddComponent<engine::ui::Panel>();
  panel.clipping = engine::ui::Clipping::SoftClip;
  panel.baseClipRegion = {0, 0, 300, 300};
  w._scrollPanel = &panel;
  auto& view = clip.AddComponent<engine::ui::ScrollView>();
  view.movement = engine::ui::ScrollView::Movement::Horizontal;
  view.restrictWithinPanel = false;
  w._scrollView = &view;
  w._grid = &market::PlaceGrid(clip, "grid", 0, 0, 300, 0);
  w._grid->set_enabled(false);  // the strip lays its tiles out in its own (shuffled) order
  engine::SceneObject& dots = Tools::AddChild(root, "dots");
  dots.transform().set_localPosition({-60, -170, 0});
  auto& dotGrid = dots.AddComponent<engine::ui::Grid>();
  dotGrid.cellWidth = 30;
  w._togglesGrid = &dots;
  // Only the first dot is made here; BuildDots adds the others once the number of tiles is known.
  w._togglesSprites.emplace_back(&market::Place<engine::ui::Sprite>(dots, "dot0", 0, 0, 20, 20, 5));
  root.SetActive(true);
  return w;
}

void UIShopItemsPresentationWidget::Awake() {
  // Despite its name, _lastScrollTime holds the moment the next automatic scroll is due.
  _lastScrollTime = engine::Time::time() + _scrollToNextTime;
  if (_scrollView) {
    engine::SceneObject& strip = _scrollView->gameObject();
    _springPanel = strip.GetComponent<engine::ui::SpringPanel>();
    if (!_springPanel) _springPanel = &strip.AddComponent<engine::ui::SpringPanel>();
    // Still until the first focus: an idle spring would pull the strip to the origin.
    _springPanel->target = strip.transform().localPosition();
    _springPanel->set_enabled(false);
  }
  if (_grid) {
    // Works on a copy of the child list, so destroying children cannot disturb the loop.
    const std::vector<engine::Transform*> old = _grid->transform().children();
    for (engine::Transform* child : old) engine::Object::Destroy(&child->gameObject());
  }
}

void UIShopItemsPresentationWidget::Start() {
  if (_scrollView) {
    UIShopItemsPresentationWidget* self = this;
    _scrollView->onDragFinished = [self] { self->FocusOnCurrentItem(); };
    // A drag cancels the automatic move; when it ends, the strip springs to the current target,
    // which CheckToggles has updated along the way.
    _scrollView->onDragStarted = [self] { self->_isAutoscrolling = false; };
  }
  Fill();
}

void UIShopItemsPresentationWidget::OnEnable() {
  // The list is still empty before Fill. Later, focusing also restarts the scroll delay, so a
  // strip that was hidden for long does not jump on at once.
  if (!_productsItems.empty()) FocusOnCurrentItem();
  // A strip hidden before its pictures loaded takes them up again.
  if (filled_ && !picturesShown_) StartRoutine(ShowPictures());
}

// Makes a tile and appends it to _productsItems; binding a pack, filling the labels, layout and
// dots are left to the caller. A key other than the three special ones is taken as a bundle's pack
// id, so no bundle may use those values. _grid must be set, which Fill checks.
UIPresentationWidgetItem& UIShopItemsPresentationWidget::AddTile(int key, const std::string& name) {
  using engine::ui::Tools;
  engine::SceneObject& tile = Tools::AddChild(_grid->gameObject(), name);
  tile.SetActive(false);
  auto& frame = market::Place(tile, "frame", 0, 0, 280, 280, 3);
  Tools::AddWidgetCollider(frame.gameObject());
  frame.gameObject().AddComponent<engine::ui::DragScrollView>().scrollView = _scrollView;
  UIPresentationWidgetItem* item = nullptr;
  if (key == kStarterKey) {
    auto& starter = tile.AddComponent<UIPresentationItemWithTimer>();
    starter._timerLabel = &market::PlaceLabel(tile, "timer", 0, -110);
    item = &starter;
  } else if (key == kBlackMarketKey) {
    item = &UIBlackMarketItem::Build(tile);
  } else if (key == kCasesKey) {
    item = &tile.AddComponent<UIPresentationWidgetItem>();
  } else {
    item = &tile.AddComponent<UICharacterBundleItem>();
  }
  // UIBlackMarketItem::Build makes that tile's content, so the common icon and labels are added to
  // the other kinds only.
  if (key != kBlackMarketKey) {
    market::Place<engine::ui::TextureWidget>(tile, "icon", 0, 30, 220, 160, 4);
    market::PlaceLabel(tile, "name", 0, -40);
    // Stays hidden until ShowProduct finds a price text.
    market::PlaceLabel(tile, "price", 0, -75).gameObject().SetActive(false);
  }
  item->_referencePage = key == kStarterKey || key == kCasesKey ? EpicShopMenu::Page::Stocks
                         : key == kBlackMarketKey               ? EpicShopMenu::Page::BlackMarket
                                                                : EpicShopMenu::Page::Bundles;
  auto& button = frame.gameObject().AddComponent<engine::ui::Button>();
  button.onClick.Add(engine::ui::Callback(item, "OnClick", [item] { item->OnClick(); }));
  tile.SetActive(true);
  _productsItems.emplace_back(&tile);
  return *item;
}

void UIShopItemsPresentationWidget::Fill() {
  if (filled_ || !_grid) return;
  // Set before any tile is made, so a repeated call adds nothing.
  filled_ = true;
  const auto starters = PackBox::list(PackType::starter, true);
  if (!starters.empty()) {
    UIPresentationWidgetItem& tile = AddTile(kStarterKey, "starter");
    tile.BindPack(starters.front());
    ShowProduct(tile.gameObject(), kStarterKey, starters.front().get());
  }
  for (const PackBox::Pack& pack : PackBox::list(PackType::bundle, true))
    if (pack && !pack->items.empty() && PackBox::ValidateAll({pack->items.front()}, false)) {
      UIPresentationWidgetItem& tile = AddTile(pack->id, "bundle" + std::to_string(pack->id));
      tile.BindPack(pack);
      ShowProduct(tile.gameObject(), pack->id, pack.get());
    }
  if (const auto cases = PackBox::list(PackType::cases, false); !cases.empty()) {
    // Takes the day of the month, 1 to 31, from the clock's seconds: 2678400 is 31 whole days
    // after 1 January 1970, that is 1 February, so day 1.
    const auto day = std::chrono::year_month_day(
        std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(PackBox::now()))));
    // Kept in a member because the case tile gets no BindPack; ShowPictures falls back to it.
    casesPack_ = CasesStockItem::PackOfTheDay(cases, static_cast<int>(static_cast<unsigned>(day.day())));
    ShowProduct(AddTile(kCasesKey, "cases").gameObject(), kCasesKey, casesPack_.get());
  } else
    engine::Log::Error("Incorrect cases stock info");
  RefreshBlackMarketAssortment();
  // Shuffling must come after the last AddTile and before Layout and BuildDots, which both follow
  // the order of _productsItems.
  RandomExtensions::Shuffle(_productsItems);
  Layout();
  BuildDots();
  StartRoutine(ShowPictures());
}

// A null or empty pack leaves the labels as AddTile made them, with the price hidden. Only a
// bundle that starts with a character skin gets the bundle title with the skin's name in quotes; a
// starter pack shows the plain item name.
void UIShopItemsPresentationWidget::ShowProduct(engine::SceneObject& tile, int key, const PackInfo* pack) {
  if (pack == nullptr || pack->items.empty()) return;
  const FastInventar first = pack->items.front();
  std::string name;
  if (key == kCasesKey) {
    name = Localize::T("ui_btn_cases");
  } else if (key == kStarterKey || first.Type != InventarType::skin) {
    name = ItemName(first);
  } else {
    name = Localize::T("ui_bundle") + " \"" + Localize::At(Localize::skinName, first.Num) + "\"";
  }
  if (auto* label = Child<engine::ui::Label>(tile, "name")) label->set_text(name);
  if (auto* label = Child<engine::ui::Label>(tile, "price")) {
    ShowPackPrices(*pack, label, nullptr, 1);
    label->gameObject().SetActive(!label->text().empty());
  }
}

engine::Routine UIShopItemsPresentationWidget::ShowPictures() {
  if (!Cells::AssetsReady()) {
    Cells::RequireAssets();
    while (!Cells::AssetsReady()) co_await engine::WaitForEndOfFrame();
  }
  // Set only after the wait, so that OnEnable can tell an interrupted load from a finished one.
  // The loop below never suspends, so the tile list does not change between frames while it is
  // walked.
  picturesShown_ = true;
  ResourceManager* rm = Vexel::RM;
  if (rm == nullptr) co_return;
  for (const auto& tile : _productsItems) {
    const auto* item = tile ? tile->GetComponent<UIPresentationWidgetItem>() : nullptr;
    if (item == nullptr || dynamic_cast<const UIBlackMarketItem*>(item) != nullptr) continue;
    // Starter and bundle tiles carry their own pack; the case tile has none and uses casesPack_.
    const PackInfo* pack = item->_pack ? item->_pack.get() : casesPack_.get();
    auto* icon = Child<engine::ui::TextureWidget>(*tile, "icon");
    if (pack == nullptr || pack->items.empty() || icon == nullptr) continue;
    const FastInventar first = pack->items.front();
    if (auto picture = rm->getTextureByFI(static_cast<int>(first.Type), first.Num, 0))
      icon->set_mainTexture(std::move(picture));
  }
}

// Picks the skins from the hook in case mode, or when there is no holder object, and otherwise
// from the black market packs. New tiles are only appended to _productsItems, so the caller has to
// run Layout and BuildDots afterwards, as Fill does.
void UIShopItemsPresentationWidget::RefreshBlackMarketAssortment() {
  std::vector<FastInventar> skins;
  const ObjectsHolderScript* oh = Vexel::OH.get();
  if (oh == nullptr || oh->BlackMarketCaseMode) {
    if (const auto& hook = todaysBlackMarketSkins()) {
      skins = hook().value_or(std::vector<FastInventar>{});
      RandomExtensions::Shuffle(skins);
    } else {
      engine::Log::MissingHook("UIShopItemsPresentationWidget", "todaysBlackMarketSkins");
    }
  } else {
    const auto packs = PackBox::SelectBlackMarketPacks();
    if (!packs.empty() && packs.front() && !packs.front()->items.empty()) skins.push_back(packs.front()->items.front());
    if (packs.size() > 1) {
      // The first pack is already taken, so the index starts at 1: with four packs, 1 + rand % 3
      // gives 1 to 3.
      const auto& other = packs[1 + static_cast<size_t>(std::rand()) % (packs.size() - 1)];
      if (other && !other->items.empty()) skins.push_back(other->items.front());
    }
  }
  // Two skins at most; fewer skins give as many tiles.
  if (skins.size() > 2) skins.resize(2);
  for (size_t i = 0; i < skins.size(); ++i) {
    // Tiles from an earlier call are reused and only get a new skin.
    if (i >= _blackMarketItems.size()) {
      auto& tile = AddTile(kBlackMarketKey, "blackMarket" + std::to_string(i));
      _blackMarketItems.emplace_back(&tile);
    }
    if (auto* tile = dynamic_cast<UIBlackMarketItem*>(_blackMarketItems[i].get())) tile->ShowSkin(skins[i].Num);
  }
}

void UIShopItemsPresentationWidget::Layout() {
  if (!_grid) return;
  float x = 0;
  for (const auto& tile : _productsItems) {
    // Inactive tiles take no room. With cells 300 wide, three tiles stand at 0, 300 and 600;
    // hiding the second moves the third to 300.
    if (!tile || !tile->activeSelf()) continue;
    tile->transform().set_localPosition({x, 0, 0});
    x += _grid->cellWidth;
  }
}

void UIShopItemsPresentationWidget::BuildDots() {
  if (!_togglesGrid) return;
  _togglesReferences.clear();
  for (size_t i = 0; i < _productsItems.size(); ++i) {
    // One dot already exists from Build, so copies are normally made from index 1 on.
    if (i >= _togglesSprites.size()) {
      auto& copy = engine::ui::Tools::AddChild(*_togglesGrid, "dot" + std::to_string(i));
      auto& sprite = engine::ui::Tools::AddWidget<engine::ui::Sprite>(copy, "sprite", 5);
      sprite.set_color(_inactiveToggleColor);
      _togglesSprites.emplace_back(&sprite);
    }
    _togglesReferences.push_back(_productsItems[i]);
  }
  // Hides dots beyond the number of tiles, such as the first one when the strip is empty.
  for (size_t i = _productsItems.size(); i < _togglesSprites.size(); ++i)
    if (_togglesSprites[i]) _togglesSprites[i]->gameObject().SetActive(false);
  _togglesGrid->GetComponent<engine::ui::Grid>()->Reposition();
}

void UIShopItemsPresentationWidget::ScrollToNextItem() {
  _isAutoscrolling = true;
  // May step past the last tile; FocusOnCurrentItem turns that into 0, so after the last of five
  // tiles, index 4, the strip returns to the first.
  ++_currentTargetIndex;
  FocusOnCurrentItem();
}

void UIShopItemsPresentationWidget::Update() {
  // A held drag blocks the automatic scroll even when it is due; releasing it refocuses and sets a
  // new due time.
  if (engine::Time::time() >= _lastScrollTime && !(_scrollView && _scrollView->isDragging())) ScrollToNextItem();
  if ((_springPanel && _springPanel->enabled()) || (_scrollView && _scrollView->isDragging())) CheckToggles();
}

void UIShopItemsPresentationWidget::FocusOnCurrentItem() {
  // Done before the early returns, so an empty strip waits for the full delay again instead of
  // retrying each frame.
  _lastScrollTime = engine::Time::time() + _scrollToNextTime;
  if (_currentTargetIndex < 0 || static_cast<size_t>(_currentTargetIndex) >= _productsItems.size()) _currentTargetIndex = 0;
  if (_productsItems.empty() || !_scrollPanel) return;
  engine::SceneObject* tile = _productsItems[static_cast<size_t>(_currentTargetIndex)].get();
  if (tile == nullptr) return;
  engine::SceneObject& panel = _scrollPanel->gameObject();
  // The strip moves, not the tile: a tile at x = 600 inside the panel needs the panel at -600 to
  // stand in the centre. The panel keeps its own y.
  const engine::Vector3 local = panel.transform().InverseTransformPoint(tile->transform().position());
  UIShopItemsPresentationWidget* self = this;
  engine::ui::SpringPanel::Begin(panel, {-local.x, panel.transform().localPosition().y, -local.z}, 6).onFinished = [self] {
    self->_isAutoscrolling = false;
  };
}

void UIShopItemsPresentationWidget::DropGoneDots() {
  for (size_t i = 0; i < _togglesReferences.size();) {
    engine::SceneObject* tile = _togglesReferences[i].get();
    if (tile != nullptr && tile->activeSelf()) {
      ++i;
      continue;
    }
    // The next entry slides into place i, so i is not advanced. Its sprite is erased with it to
    // keep both lists paired.
    _togglesReferences.erase(_togglesReferences.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < _togglesSprites.size()) {
      if (_togglesSprites[i]) _togglesSprites[i]->gameObject().SetActive(false);
      _togglesSprites.erase(_togglesSprites.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void UIShopItemsPresentationWidget::CheckToggles() {
  // Must come first: it removes null and inactive tiles, so the loop can dereference each
  // reference.
  DropGoneDots();
  if (!_scrollPanel || !_grid) return;
  const engine::Transform& panel = _scrollPanel->transform();
  for (size_t i = 0; i < _togglesReferences.size(); ++i) {
    const engine::SceneObject* tile = _togglesReferences[i].get();
    // In view: the tile's centre within half a tile of the strip's centre.
    const float x = panel.InverseTransformPoint(tile->transform().position()).x + panel.localPosition().x;
    // With cells 300 wide and the panel at -300, the tile at 300 gives 0 and is in view, while the
    // tile at 600 gives 300, above the limit of 150.
    if (std::abs(x) >= _grid->cellWidth * 0.5f) continue;
    if (static_cast<int>(i) != _currentToggle) {
      // The target follows the view only during an automatic scroll or a drag; otherwise just the
      // dot changes.
      if (_isAutoscrolling || (_scrollView && _scrollView->isDragging())) _currentTargetIndex = static_cast<int>(i);
      SetToggle(static_cast<int>(i));
    }
    return;
  }
}

void UIShopItemsPresentationWidget::SetToggle(int index) {
  if (index == _currentToggle) return;
  const auto dot = [&](int i) -> engine::ui::Sprite* {
    // Gives null for an index outside the list, so -1 can stand for no lit dot.
    return i >= 0 && static_cast<size_t>(i) < _togglesSprites.size() ? _togglesSprites[static_cast<size_t>(i)].get() : nullptr;
  };
  if (engine::ui::Sprite* old = dot(_currentToggle)) old->set_color(_inactiveToggleColor);
  if (engine::ui::Sprite* now = dot(index)) now->set_color(_activeToggleColor);
  _currentToggle = index;
}

void UIShopItemsPresentationWidget::RemoveItem(engine::SceneObject& tile) {
  for (auto it = _productsItems.begin(); it != _productsItems.end(); ++it)
    if (it->get() == &tile) {
      _productsItems.erase(it);
      break;
    }
  // Has to precede Layout and DropGoneDots, which recognise a removed tile by its being inactive.
  // The object itself is not destroyed here.
  tile.SetActive(false);
  Layout();
  _currentTargetIndex = 0;
  DropGoneDots();
  for (const auto& dot : _togglesSprites)
    if (dot) dot->set_color(_inactiveToggleColor);
  // Dropping a dot shifts the indexes, so the old one means nothing now. Without the reset,
  // SetToggle(0) would return early if dot 0 had been current, and no dot would be lit.
  _currentToggle = -1;
  SetToggle(0);
}

ENGINE_MESSAGES_TABLE(UIPresentationWidgetItem, NotifyUpdate)

}  // namespace vexel
