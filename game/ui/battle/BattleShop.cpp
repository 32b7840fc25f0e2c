/*
 * Runs the shop screen of a battle and the loadout editor shown outside one. BattleShopMenu owns
 * the widgets, the temporary copies of the three loadout sets and the shopping window, while one
 * strategy object derived from BattleShopBase decides what is listed, which slots are open and
 * what closing does. BattleShopMenu::Instance creates that strategy on demand and keeps it with
 * its screen. A product click changes only the temporary set (the bomb shop also charges for it);
 * closing hands the set to the player, now or at respawn, or saves it to the profile. Initialize
 * must fill the sets first, then the products, then the slot locks, because selecting a slot reads
 * those locks.
 */
#include "game/ui/battle/BattleShop.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <string>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/data/BombConfigObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/player/PlayerScript.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/battle/ShopProducts.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/battle/UiMaker.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {
namespace {

void Show(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

// The stored strategy and the screen it belongs to.
struct Stored {
  std::unique_ptr<IBattleShop> shop;
  // Kept beside the strategy so that Instance can tell when its screen is gone and OnDestroy can
  // tell whether the strategy belongs to the screen being destroyed.
  engine::Ref<BattleShopMenu> menu;
};
Stored& Current() {
  static Stored s;
  return s;
}

// Null outside a battle and also when the battle's HUD is not a UIHUD, so callers test the result.
UIHUD* Hud() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs ? dynamic_cast<UIHUD*>(bcs->hud) : nullptr;
}
PlayerScript* LocalPlayer() { return Vexel::BCS ? Vexel::BCS->ps.get() : nullptr; }
GameTypeControllerBase* Mode() { return Vexel::BCS ? Vexel::BCS->gameTypeController_ : nullptr; }

// The hook has to be set and has to return a filled optional. Only the presence of a value counts;
// the value itself is not looked at.
bool IsTutorialBattle() {
  if (!Vexel::BCS) return false;
  auto& tutorial = BattleControllerScript::links().tutorialUiActive;
  return tutorial && tutorial().has_value();
}

// A negative id arrives here as a huge size_t and so also costs 0.
int Price(const std::vector<int>& table, size_t id) { return id < table.size() ? table[id] : 0; }

class BattleShopBase : public IBattleShop {
 public:
  explicit BattleShopBase(BattleShopMenu& menu) : _shopMenu(&menu) {}
  bool Initialized() const override { return _initialized; }
  BattleShopMenu* shopMenu() const override { return _shopMenu.get(); }

  // Turns a weapon group number into its page: group 1 gives secondary, groups 2 to 5 and 7 give
  // main, 6 gives killstreak. A number outside 0 to 7 gives none, which FillWeapons leaves out.
  static ProductPage GetPage(int group) {
    static constexpr ProductPage pages[] = {ProductPage::melee, ProductPage::secondary, ProductPage::main,
                                            ProductPage::main,  ProductPage::main,      ProductPage::main,
                                            ProductPage::killstreak, ProductPage::main};
    return group >= 0 && group <= 7 ? pages[group] : ProductPage::none;
  }
  // Ascending, equal keys keep their order.
  static void ObscuredBubbleSort(std::vector<int>& keys, std::vector<int>& items) {
    // Both lists are swapped together, so a key stays with its item; the strict comparison is what
    // keeps equal keys in order. Keys {700, 0, 300} with items {0, 1, 2} become {0, 300, 700} with
    // {1, 2, 0}.
    for (size_t pass = 0; pass < keys.size(); ++pass)
      for (size_t i = 0; i + 1 < keys.size() && i + 1 < items.size(); ++i)
        if (keys[i + 1] < keys[i]) {
          std::swap(keys[i], keys[i + 1]);
          std::swap(items[i], items[i + 1]);
        }
  }
  static std::vector<int> Indexes(size_t n) {
    std::vector<int> out(n);
    std::iota(out.begin(), out.end(), 0);
    return out;
  }
  // The key function gets a catalogue index, not a position in the list. The stable sort leaves
  // entries with equal keys in catalogue order.
  static void SortByKeys(std::vector<int>& indexes, const std::function<int(size_t)>& key) {
    std::stable_sort(indexes.begin(), indexes.end(),
                     [&](int a, int b) { return key(static_cast<size_t>(a)) < key(static_cast<size_t>(b)); });
  }
  // Weapons without an order number keep their index as the key and come before those with a
  // positive one. With 50 weapons, an unordered weapon at index 7 gets key 7 and one with order 3
  // gets 53. A null entry counts as unordered. Vexel::IS must be set; FillOrderedWeapons checks it
  // before calling.
  virtual void SortWeaponsByOrder(std::vector<int>& indexes) {
    const auto& weapons = Vexel::IS->weaponParams;
    const int n = static_cast<int>(weapons.size());
    indexes = Indexes(weapons.size());
    SortByKeys(indexes, [&](size_t i) {
      const int order = weapons[i] ? weapons[i]->order : 0;
      return order != 0 ? n + order : static_cast<int>(i);
    });
  }
  // Unlike the weapons, items use the order number itself as the key, with 0 for a null entry, so
  // items sharing a number stay in catalogue order.
  virtual void SortItemsByOrder(std::vector<int>& indexes) {
    const auto& items = Vexel::IS->itemDesc;
    indexes = Indexes(items.size());
    SortByKeys(indexes, [&](size_t i) { return items[i] ? items[i]->order : 0; });
  }

  // The flag gates the other calls: Shown is false and RedrawLoadout returns until it is set.
  void Initialize() override { _initialized = true; }

  // Writes the product into the selected slot of the temporary set, replacing what was there. The
  // player's inventory is untouched until GiveItems runs. Any type other than weapons is stored as
  // items.
  void OnProductClick(ShopItem& item) override {
    BattleShopMenu::LoadoutSet* set = Set();
    const int slot = Menu().LoadoutItemIndex;
    // No slot selected (every slot closed): nothing to put the product in.
    if (set == nullptr || slot < 0 || static_cast<size_t>(slot) >= set->size()) return;
    (*set)[static_cast<size_t>(slot)] =
        FastInventar(item.GetInventarType() == InventarType::weapons ? InventarType::weapons : InventarType::items,
                     item.itemId);
    RedrawItems();
  }

  // Turns on the cells of the current page and marks those whose product is in the current set.
  // Nothing happens while the screen is hidden, which is why OnEnable calls it again.
  void RedrawItems() override {
    if (!Shown()) return;
    auto it = Menu().Products.find(Menu().CurrentProductPage);
    if (it == Menu().Products.end()) return;
    for (auto& cell : it->second) {
      if (!cell) continue;
      cell->gameObject().SetActive(true);
      if (ShopProduct* p = cell->Product()) p->Show(HasToBeGiven(FastInventar(cell->GetInventarType(), cell->itemId)));
    }
  }

  // Hands the set over at once if the player may still shop; otherwise it is queued for the next
  // respawn and the HUD shows the notice. Hiding the screen comes last, since Shown, tested at the
  // top, then turns a second call away.
  void Close() override {
    if (!Shown()) return;
    PlayerScript* ps = LocalPlayer();
    if (ps != nullptr && Menu().CanOpenShop(*ps)) {
      GiveItems(false);
    } else {
      if (ps != nullptr) Menu().GiveAtRespawn(*ps);
      if (UIHUD* hud = Hud()) hud->ShowShopTimeExpiredNotification(4);
    }
    // Restrict switches the set toggles off, so a mode with a restricted loadout does not
    // overwrite the profile's sets.
    if (FirstToggleShown()) SaveSets();
    Menu().gameObject().SetActive(false);
  }

  bool HasToBeGiven(FastInventar fi) {
    const BattleShopMenu::LoadoutSet* set = Set();
    return set != nullptr && std::any_of(set->begin(), set->end(), [&](const FastInventar& e) {
             return e.Type == fi.Type && e.Num == fi.Num;
           });
  }

  // Gives the player what the current set holds and the inventory lacks. Empty entries and things
  // already carried are skipped, so closing the shop twice does not give them twice. It walks from
  // the last entry down, so entry 0 is handled last.
  void GiveItems(bool dropWeapons) {
    PlayerScript* ps = LocalPlayer();
    const BattleShopMenu::LoadoutSet* set = Set();
    if (ps != nullptr && set != nullptr) {
      for (size_t i = set->size(); i-- > 0;) {
        const FastInventar fi = (*set)[i];
        if (static_cast<int>(fi.Type) <= 0 || ps->IsInInventory(fi)) continue;
        if (fi.Type == InventarType::weapons) {
          const WeaponParamsObj* w = Vexel::IS ? Vexel::IS->Weapon(fi.Num) : nullptr;
          if (w == nullptr) continue;
          if (w->weaponGroup == WeaponGroup::special) {
            ps->_inventory[5] = fi;  // the kill-streak slot; not a weapon in hand
            continue;
          }
          // A weapon goes to the slot its own number determines, not to the position it has in the
          // set.
          const int slot = PlayerScript::invSlotOfWeapon(fi.Num);
          const FastInventar held = ps->fastInventar()[static_cast<size_t>(slot)];
          // The bomb close drops the weapon a purchase replaces.
          if (dropWeapons && held.Type == InventarType::weapons && held.Num >= 0 && held.Num != fi.Num) {
            const auto& drop = BattleUiHooks::links().dropWeaponAndClearSlot;
            if (BattleUiHooks::Has(drop, "dropWeaponAndClearSlot")) drop(*ps, held.Num, false);
          }
          // The last argument is true for slot 0 and for the slot the player has chosen at the
          // moment.
          ps->GetNewWeapon(fi.Num, w->maxAmount, -1, std::nullopt, dropWeapons, true,
                           slot == 0 || slot == ps->ChosenFastInventar());
        } else if (i < ps->_inventory.size()) {
          // Items, unlike weapons, keep their position in the set as their inventory slot, and
          // each one handed over adds one to its count.
          ps->_inventory[i] = FastInventar(InventarType::items, fi.Num);
          ps->inventarItems[fi.Num] += 1;
        }
      }
    }
    // Runs even if nothing was given, because a special weapon goes straight into the inventory
    // array without passing through GetNewWeapon.
    if (UIHUD* hud = Hud()) hud->ShowKillStreak();
  }

  // Copies the temporary sets into Vexel::GPS without calling SaveFastInventory, which is left to
  // NonBattleShop::Close and OnDestroy. A set that was never filled leaves its target alone; in a
  // filled one, slots past its end become NONE.
  void SaveSets() {
    GameParamsScript* gps = Vexel::GPS.get();
    if (gps == nullptr) return;
    for (size_t s = 0; s < Menu().TemporaryABCInventory.size() && s < gps->FastInventarABC.size(); ++s) {
      const auto& set = Menu().TemporaryABCInventory[s];
      if (!set) continue;
      auto& target = gps->FastInventarABC[s];
      for (size_t i = 0; i < target.size(); ++i) target[i] = i < set->size() ? (*set)[i] : FastInventar::NONE;
    }
    if (Menu().CurrentSetIndex >= 0) gps->SelectedInventorySetIndex = Menu().CurrentSetIndex;
  }

 protected:
  BattleShopMenu& Menu() const { return *_shopMenu; }
  BattleShopMenu::LoadoutSet* Set() const { return _shopMenu ? _shopMenu->currentSet() : nullptr; }
  bool Shown() const { return _initialized && _shopMenu && _shopMenu->gameObject().activeInHierarchy(); }
  // Uses the toggle's own flag, not its state in the hierarchy, so the answer stays the same while
  // the screen is hidden.
  bool FirstToggleShown() const {
    return !Menu().SetsToggles.empty() && Menu().SetsToggles[0] && Menu().SetsToggles[0]->gameObject().activeSelf();
  }
  // Creates one cell under the grid and files it under its page. The object is named by type and
  // id, for example "w12" for weapon 12 and "i3" for item 3. Without a grid or a cell builder
  // nothing is listed.
  void AddProduct(int id, InventarType type, ProductPage page) {
    if (!Menu().ProductsGrid || !Menu().ShopItemPrefab) return;
    engine::SceneObject& o = Menu().ShopItemPrefab(Menu().ProductsGrid->gameObject());
    ShopItem* cell = o.GetComponent<ShopItem>();
    if (cell == nullptr) return;
    o.set_name((type == InventarType::weapons ? "w" : "i") + std::to_string(id));
    cell->Bind(id, type);
    Menu().Products[page].emplace_back(cell);
  }
  // Listable items: not a case, not of page 5, not hidden.
  static ProductPage ItemPage(const ItemDescObj& item) {
    // Only a grenade with damage above 0 counts as an assault item; a grenade with none goes with
    // the tactical items.
    if (const auto* g = dynamic_cast<const GrenadeItemDesc*>(&item); g != nullptr && g->damage > 0)
      return ProductPage::assaultItem;
    return ProductPage::tacticalItem;
  }
  static bool Listable(const ItemDescObj* item) {
    return item != nullptr && dynamic_cast<const CaseDescObj*>(item) == nullptr && item->page != 5 && !item->Hidden;
  }
  // Adds cells in the given order and skips hidden weapons. The page function doubles as the
  // filter: returning none leaves the weapon out.
  void FillWeapons(const std::vector<int>& order, const std::function<ProductPage(const WeaponParamsObj&)>& page) {
    for (int id : order) {
      const WeaponParamsObj* w = Vexel::IS->Weapon(id);
      if (w == nullptr || w->hidden) continue;
      const ProductPage p = page(*w);
      if (p != ProductPage::none) AddProduct(id, InventarType::weapons, p);
    }
  }
  void FillItems(const std::vector<int>& order, const std::function<bool(const ItemDescObj&)>& take) {
    for (int id : order) {
      const ItemDescObj* item = Vexel::IS->Item(id);
      if (Listable(item) && take(*item)) AddProduct(id, InventarType::items, ItemPage(*item));
    }
  }
  // The catalogue's weapons in the order of SortWeaponsByOrder, each on the page `page` gives.
  void FillOrderedWeapons(const std::function<ProductPage(const WeaponParamsObj&)>& page) {
    // SortWeaponsByOrder uses the catalogue without a check, so the test has to come first.
    if (!Vexel::IS) return;
    std::vector<int> order;
    SortWeaponsByOrder(order);
    FillWeapons(order, page);
  }
  void FillCatalogue() {
    if (!Vexel::IS) return;
    FillOrderedWeapons([](const WeaponParamsObj& w) { return GetPage(static_cast<int>(w.weaponGroup)); });
    std::vector<int> order;
    SortItemsByOrder(order);
    FillItems(order, [](const ItemDescObj&) { return true; });
  }
  // Shows the lock on each slot not listed: {0, 2} locks slot 1 and those from 3 up. The widgets
  // then carry this state: ChangeSet reads the locks to find an open slot, and FirstToggleShown
  // reads the hidden toggles to decide against saving.
  void Restrict(const std::vector<size_t>& openSlots) {
    for (size_t i = 0; i < Menu().LoadoutLockSprites.size(); ++i)
      Show(Menu().LoadoutLockSprites[i].get(),
           std::find(openSlots.begin(), openSlots.end(), i) == openSlots.end());
    for (auto& t : Menu().SetsToggles)
      if (t) t->gameObject().SetActive(false);
    Show(Menu().SetsOverrideLabel.get(), true);
  }

  engine::Ref<BattleShopMenu> _shopMenu;
  bool _initialized = false;
};

// Lists the whole catalogue and restricts nothing, so the set toggles stay as they are and the
// base Close can save the sets.
class ClassicBattleShop : public BattleShopBase {
 public:
  using BattleShopBase::BattleShopBase;
  void FillProducts() override { FillCatalogue(); }
  void CheckProductsTypes() override {}
};

// Shopping here has no time limit, so closing gives the items without asking CanOpenShop. The sets
// are not saved, and OnDestroy leaves this shop out as well.
class ShootingRangeBattleShop final : public ClassicBattleShop {
 public:
  using ClassicBattleShop::ClassicBattleShop;
  void Close() override {
    if (!Shown()) return;
    GiveItems(false);
    Menu().gameObject().SetActive(false);
  }
};

// Only melee weapons are listed and only slot 2 is open, so ChangeSet passes over slots 0 and 1
// and selects slot 2.
class KnifesBattleShop final : public BattleShopBase {
 public:
  using BattleShopBase::BattleShopBase;
  void FillProducts() override {
    FillOrderedWeapons([](const WeaponParamsObj& w) {
      return w.weaponGroup == WeaponGroup::melee ? ProductPage::melee : ProductPage::none;
    });
  }
  void CheckProductsTypes() override { Restrict({2}); }
};

class SniperBattleShop final : public BattleShopBase {
 public:
  using BattleShopBase::BattleShopBase;
  void FillProducts() override {
    // Sets the pages directly instead of through GetPage, because the groups other than tactical
    // and melee have to be dropped, not sent to a page.
    FillOrderedWeapons([](const WeaponParamsObj& w) {
      if (w.weaponGroup == WeaponGroup::tactical) return ProductPage::main;
      return w.weaponGroup == WeaponGroup::melee ? ProductPage::melee : ProductPage::none;
    });
  }
  void CheckProductsTypes() override { Restrict({0, 2}); }
};

// Sells for round money. Set 0 is a working copy of what the player carries: it is refilled each
// time the screen opens, changed by Buy and handed over on closing. It never reaches the profile,
// since Restrict hides the toggles and this Close does not call SaveSets.
class BombBattleShop final : public BattleShopBase {
 public:
  using BattleShopBase::BattleShopBase;
  void Initialize() override {
    // A second pass would register the enable handler again and wipe the working set.
    if (_initialized) return;
    BattleShopBase::Initialize();
    Menu().CurrentSetIndex = 0;
    if (!Menu().TemporaryABCInventory[0]) Menu().TemporaryABCInventory[0].emplace(GameParamsScript::FI_SLOTS);
    auto& set = *Menu().TemporaryABCInventory[0];
    // The melee weapon chosen in the profile is read before the loop clears the set, then put back
    // in slot 2.
    const int melee = set.size() > 2 ? set[2].Num : 0;
    for (FastInventar& e : set) e = FastInventar::NONE;
    if (set.size() > 2) {
      set[1] = FastInventar(InventarType::weapons, 0);
      set[2] = FastInventar(InventarType::weapons, melee);
    }
    // The handler captures the shop itself. That works because the shop is kept as long as its
    // screen: Instance and OnDestroy drop it only when the screen is gone or going.
    Menu().OnEnableEvent.emplace_back([this] { FillTemporaryInventoryByPlayerInventory(); });
  }
  void FillTemporaryInventoryByPlayerInventory() {
    PlayerScript* ps = LocalPlayer();
    BattleShopMenu::LoadoutSet* set = Set();
    if (ps == nullptr || set == nullptr) return;
    const auto& inventory = ps->fastInventar();
    // Copies as many slots as both lists have; further slots of the set keep their contents.
    for (size_t i = 0; i < inventory.size() && i < set->size(); ++i) (*set)[i] = inventory[i];
  }
  void FillProducts() override {
    if (!Vexel::IS) return;
    // Without a bomb config both price tables are empty and every price is 0, which leaves only
    // melee weapons on sale.
    const auto config = Config();
    const std::vector<int> weaponPrices = config ? config->weaponsPrices : std::vector<int>{};
    const std::vector<int> itemPrices = config ? config->itemsPrices : std::vector<int>{};
    // The price sort runs over the catalogue's indexes; an id beyond the table costs 0 here.
    std::vector<int> keys, order = Indexes(Vexel::IS->weaponParams.size());
    for (int id : order) keys.push_back(Price(weaponPrices, static_cast<size_t>(id)));
    ObscuredBubbleSort(keys, order);
    // Melee weapons are listed even at price 0; others need a price above 0. With prices {700, 0,
    // 300} the order is 1, 2, 0, and weapon 1 appears only if it is melee.
    FillWeapons(order, [&](const WeaponParamsObj& w) {
      const bool listed = w.weaponGroup == WeaponGroup::melee || Price(weaponPrices, static_cast<size_t>(w.id)) > 0;
      return listed ? GetPage(static_cast<int>(w.weaponGroup)) : ProductPage::none;
    });
    // The sort pairs keys and items by position, so the weapon prices must be gone before the item
    // prices are added.
    keys.clear();
    order = Indexes(Vexel::IS->itemDesc.size());
    for (int id : order) keys.push_back(Price(itemPrices, static_cast<size_t>(id)));
    ObscuredBubbleSort(keys, order);
    FillItems(order, [&](const ItemDescObj& item) { return Price(itemPrices, static_cast<size_t>(item.id)) > 0; });
  }
  // Opens slots 0 to 4 and shows the money label, which Build creates for this mode alone to use.
  void CheckProductsTypes() override {
    Restrict({0, 1, 2, 3, 4});
    Show(Menu().MoneyLabel ? &Menu().MoneyLabel->gameObject() : nullptr, true);
    for (auto& cell : Menu().LoadoutItems)
      if (cell && cell->_countLabel) cell->_countLabel->set_depth(0);
  }
  void OnProductClick(ShopItem& item) override {
    if (item.GetInventarType() == InventarType::weapons) Buy(item, false);
    else Buy(item, true);
    if (ShopItem* selected = Menu()._selectedLoadoutItem.get(); selected && selected->_countLabel)
      selected->_countLabel->gameObject().SetActive(false);
  }
  // Does not ask CanOpenShop: what was bought has been paid for and is given at once. Passing true
  // makes GiveItems drop the weapon that a purchase replaces.
  void Close() override {
    if (!Shown()) return;
    GiveItems(true);
    Menu().gameObject().SetActive(false);
  }
  // Undoes the lock that Buy puts on after an item purchase. Only the two item pages need it, as
  // FillItems puts items nowhere else.
  void ResetBuyingLock() {
    if (!_initialized) return;
    for (ProductPage page : {ProductPage::assaultItem, ProductPage::tacticalItem})
      for (auto& cell : Menu().Products[page])
        if (cell && cell->Product()) cell->Product()->set_LockBuy(false);
  }

 private:
  static std::shared_ptr<BombConfigObj> Config() {
    return Vexel::BCS ? Vexel::BCS->getGameConfig<BombConfigObj>() : nullptr;
  }
  // Puts the product in the selected slot and takes its price from the money: 1000 less a price of
  // 300 leaves 700. Without a player, a set or a valid slot nothing is stored or charged. Outside
  // warmup, buying an item also locks the products of the current page until ResetBuyingLock;
  // weapons set no lock.
  void Buy(ShopItem& item, bool isItem) {
    BattleShopMenu::LoadoutSet* set = Set();
    const int slot = Menu().LoadoutItemIndex;
    if (LocalPlayer() == nullptr || set == nullptr || slot < 0 || static_cast<size_t>(slot) >= set->size()) return;
    (*set)[static_cast<size_t>(slot)] = FastInventar(isItem ? InventarType::items : InventarType::weapons, item.itemId);
    // A replaced purchase is not refunded.
    if (Vexel::BCS && item.Product()) Vexel::BCS->set_ShopMoney(Vexel::BCS->ShopMoney() - item.Product()->Price());
    GameTypeControllerBase* mode = Mode();
    if (isItem && mode != nullptr && !mode->isWarmup())
      for (auto& cell : Menu().Products[Menu().CurrentProductPage])
        if (cell && cell->Product()) cell->Product()->set_LockBuy(true);
    RedrawItems();
  }
};

// Leads the player through one fixed purchase: the finger points at the single product, moves to
// the close button once it is clicked, and closing shows the fire zone preview. Each pointer step
// is skipped if its hook is not set.
class TutorialBattleShop final : public BattleShopBase {
 public:
  using BattleShopBase::BattleShopBase;
  void Initialize() override {
    if (_initialized) return;
    BattleShopBase::Initialize();
    if (!Menu().TemporaryABCInventory[0]) Menu().TemporaryABCInventory[0].emplace(GameParamsScript::FI_SLOTS);
    auto& set = *Menu().TemporaryABCInventory[0];
    // Slot 0 starts with weapon 8 and the rest empty, replacing the sets that FillSetsToggles took
    // from the profile. The cells are bound again here because they were already bound to those
    // earlier values.
    for (size_t i = 0; i < set.size(); ++i) {
      set[i] = i == 0 ? FastInventar(InventarType::weapons, 8) : FastInventar::NONE;
      if (i >= Menu().LoadoutItems.size() || !Menu().LoadoutItems[i]) continue;
      ShopItem& cell = *Menu().LoadoutItems[i];
      cell.Bind(set[i]);
      if (i == 0 && cell._clickButton) cell._clickButton->onClick.Clear();
    }
  }
  void FillProducts() override {
    if (Vexel::BCS) Vexel::BCS->TutorialShowAll(1);
    const BattleUiHooks& hooks = BattleUiHooks::links();
    const int weapon = BattleUiHooks::Has(hooks.tutorialWeaponNumShop, "tutorialWeaponNumShop")
                           ? hooks.tutorialWeaponNumShop()
                           : -1;
    // A missing hook gives -1 as well, so the page then stays empty.
    if (weapon < 0) return;
    AddProduct(weapon, InventarType::weapons, ProductPage::main);
    auto& cells = Menu().Products[ProductPage::main];
    if (!cells.empty() && cells.back() && hooks.tutorialSetFinger) hooks.tutorialSetFinger(cells.back()->gameObject());
  }
  void CheckProductsTypes() override { Restrict({0}); }
  void OnProductClick(ShopItem& item) override {
    const BattleUiHooks& hooks = BattleUiHooks::links();
    if (Menu()._closeButton && hooks.tutorialSetFinger) hooks.tutorialSetFinger(Menu()._closeButton->gameObject());
    BattleShopBase::OnProductClick(item);
  }
  // Gives fixed weapons whatever the set holds: weapon 4 through GetNewWeapon and weapon 17
  // directly in inventory slot 5. If weapon 4 is not found in the catalogue, its amount is 0.
  void Close() override {
    if (!_initialized) return;
    if (PlayerScript* ps = LocalPlayer()) {
      const WeaponParamsObj* w = Vexel::IS ? Vexel::IS->Weapon(4) : nullptr;
      ps->GetNewWeapon(4, w ? w->maxAmount : 0, -1, std::nullopt, false, true, true);
      ps->_inventory[5] = FastInventar(InventarType::weapons, 17);
    }
    if (UIHUD* hud = Hud()) hud->ShowKillStreak();
    Menu().gameObject().SetActive(false);
    const BattleUiHooks& hooks = BattleUiHooks::links();
    if (BattleUiHooks::Has(hooks.tutorialShowPreviewFireZone, "tutorialShowPreviewFireZone"))
      hooks.tutorialShowPreviewFireZone();
  }
};

// The home screen's loadout editor: it saves when the tab closes.
class NonBattleShop final : public ClassicBattleShop {
 public:
  using ClassicBattleShop::ClassicBattleShop;
  void Initialize() override {
    // Both events below are lists, so a second pass would save and scan twice each time.
    if (_initialized) return;
    BattleShopBase::Initialize();
    // OnDisable raises this event, so the sets are saved however the screen gets hidden. Close
    // does not hide the screen itself.
    Menu().OnCloseEvent.emplace_back([this] { Close(); });
    Menu().OnEnableEvent.emplace_back([this] {
      if (!Vexel::IS) return;
      for (auto& set : Menu().TemporaryABCInventory)
        if (set) Vexel::IS->ScanClearFI(std::span<FastInventar>(set->data(), set->size()), false);
    });
  }
  void Close() override {
    GameParamsScript* gps = Vexel::GPS.get();
    if (gps == nullptr) return;
    // ChangeSet has to come before SaveSets, which overwrites SelectedInventorySetIndex with the
    // new index. SaveFastInventory comes last so that it finds the updated sets.
    gps->ChangeSet(Menu().CurrentSetIndex);
    SaveSets();
    gps->SaveFastInventory();
  }
};

}  // namespace

// ---- the strategy

IBattleShop* BattleShopMenu::Instance() {
  // Returns the stored strategy while its screen exists and otherwise drops it and chooses a new
  // one. The result stays owned by the store, so callers must not delete it. It is null if no
  // screen is found, and a new strategy still has to be initialized by the screen.
  Stored& s = Current();
  if (s.shop && s.menu) return s.shop.get();
  s.shop.reset();
  BattleShopMenu* screen = nullptr;
  if (BattleControllerScript* bcs = Vexel::BCS.get()) {
    if (UIHUD* hud = dynamic_cast<UIHUD*>(bcs->hud)) screen = hud->BattleShop.get();
  } else if (engine::World* world = engine::World::current()) {
    const auto found = world->FindObjectsOfType<BattleShopMenu>(true);
    if (!found.empty()) screen = found.front();
  }
  if (screen == nullptr) return nullptr;
  // The test for a battle must come first, since the last branch reads its game type. The tutorial
  // is tested before that type and so overrides it.
  if (!Vexel::BCS) s.shop = std::make_unique<NonBattleShop>(*screen);
  else if (IsTutorialBattle()) s.shop = std::make_unique<TutorialBattleShop>(*screen);
  else s.shop = CreateShop(*screen, Vexel::BCS->gameType);
  s.menu = screen;
  return s.shop.get();
}

// Game types not named here get the classic shop; gungame, knives and random share the melee-only
// one.
std::unique_ptr<IBattleShop> BattleShopMenu::CreateShop(BattleShopMenu& shop, GameType type) {
  switch (type) {
    case GameType::bomb:
    case GameType::clanwarBomb: return std::make_unique<BombBattleShop>(shop);
    case GameType::gungame:
    case GameType::knives:
    case GameType::random: return std::make_unique<KnifesBattleShop>(shop);
    case GameType::snipers: return std::make_unique<SniperBattleShop>(shop);
    case GameType::shootingRange: return std::make_unique<ShootingRangeBattleShop>(shop);
    default: return std::make_unique<ClassicBattleShop>(shop);
  }
}

// Does nothing in other modes, as the cast fails. If the call creates the bomb shop itself,
// ResetBuyingLock returns because it is not yet initialized.
void ResetBombBuyingLock() {
  if (auto* bomb = dynamic_cast<BombBattleShop*>(BattleShopMenu::Instance())) bomb->ResetBuyingLock();
}

// Returns a copy of set 0, whichever set is selected. An empty result means either no shop screen
// or a set not filled yet.
std::optional<BattleShopMenu::LoadoutSet> ShopTemporarySetA() {
  IBattleShop* shop = BattleShopMenu::Instance();
  BattleShopMenu* menu = shop ? shop->shopMenu() : nullptr;
  if (menu == nullptr) return std::nullopt;
  return menu->TemporaryABCInventory[0];
}

// Overwrites set 0 slot by slot and keeps its length: writing 3 entries into a set of 6 changes
// slots 0 to 2 and leaves 3 to 5. Both the products and the loadout cells are then redrawn.
void WriteShopTemporarySetA(const BattleShopMenu::LoadoutSet& set) {
  IBattleShop* shop = BattleShopMenu::Instance();
  BattleShopMenu* menu = shop ? shop->shopMenu() : nullptr;
  if (menu == nullptr) return;
  auto& target = menu->TemporaryABCInventory[0];
  if (!target) target.emplace(set.size(), FastInventar::NONE);
  for (size_t i = 0; i < set.size() && i < target->size(); ++i) (*target)[i] = set[i];
  shop->RedrawItems();
  menu->RedrawLoadout();
}

// Replaces set 0 as a whole, its length included, and redraws nothing. If this happens before the
// screen is built, FillSetsToggles keeps the set instead of loading the profile's.
void ReplaceShopTemporarySetA(const BattleShopMenu::LoadoutSet& set) {
  IBattleShop* shop = BattleShopMenu::Instance();
  if (BattleShopMenu* menu = shop ? shop->shopMenu() : nullptr) menu->TemporaryABCInventory[0] = set;
}

// ---- the screen

BattleShopMenu::LoadoutSet* BattleShopMenu::currentSet() {
  // Null for an index outside the list and for a set that was never filled; the redraws then show
  // empty slots.
  if (CurrentSetIndex < 0 || static_cast<size_t>(CurrentSetIndex) >= TemporaryABCInventory.size()) return nullptr;
  auto& set = TemporaryABCInventory[static_cast<size_t>(CurrentSetIndex)];
  return set ? &*set : nullptr;
}

// Handlers added during the run are first called by the next Raise.
void BattleShopMenu::Raise(const std::vector<std::function<void()>>& handlers) {
  const auto copy = handlers;  // a handler may add another
  for (const auto& h : copy)
    if (h) h();
}

void BattleShopMenu::Awake() { Initialize(); }

// Builds the screen once; the order of the steps matters. The sets are filled before the strategy
// starts, because the bomb and tutorial shops rewrite set 0. CheckProductsTypes sets the locks
// before ChangeSet looks for an open slot.
void BattleShopMenu::Initialize() {
  if (_built) return;
  _built = true;
  for (int p = -1; p <= 5; ++p) Products[static_cast<ProductPage>(p)] = {};
  if (ProductsGrid) VGUITools::removeAllChildren(ProductsGrid->gameObject(), true);
  FillSetsToggles();
  IBattleShop* s = Instance();
  if (s == nullptr) return;
  s->Initialize();
  s->FillProducts();
  s->CheckProductsTypes();
  s->RedrawItems();
  // The handler redraws the selected loadout cell after a click. Cells beyond page 0 start hidden
  // and are turned on by RedrawItems once their page is chosen.
  for (int p = 0; p <= 5; ++p)
    for (auto& cell : Products[static_cast<ProductPage>(p)]) {
      if (!cell) continue;
      if (cell->_clickButton)
        cell->_clickButton->onClick.Add(engine::ui::Callback(this, "BattleShopMenu.OnProductClick", [this] { OnProductClick(); }));
      if (p != 0) cell->gameObject().SetActive(false);
    }
  // The index does not change here; the call is needed to select the first open slot and draw the
  // loadout.
  ChangeSet(CurrentSetIndex);
  if (_closeButton)
    _closeButton->onClick.Add(engine::ui::Callback(this, "Close", [] {
      if (IBattleShop* shop = Instance()) shop->Close();
    }));
}

void BattleShopMenu::FillSetsToggles() {
  int current = 0;
  // A filled set 0 was put in from elsewhere, as by ReplaceShopTemporarySetA, and is kept; the
  // selection then starts at 0. Otherwise the sets are copied from the profile, or left empty
  // without one.
  if (!TemporaryABCInventory[0]) {
    if (const GameParamsScript* gps = Vexel::GPS.get()) {
      for (size_t i = 0; i < TemporaryABCInventory.size() && i < gps->FastInventarABC.size(); ++i)
        TemporaryABCInventory[i].emplace(gps->FastInventarABC[i].begin(), gps->FastInventarABC[i].end());
      current = gps->SelectedInventorySetIndex;
      // Remembered for OnDestroy, because SaveSets overwrites the profile's index in between.
      _profileSetAtStart = current;
    } else {
      for (auto& set : TemporaryABCInventory) set.emplace(GameParamsScript::FI_SLOTS, FastInventar::NONE);
    }
  }
  // An index outside 0 to 2 falls back to 0, so a stored 3 selects the first set.
  CurrentSetIndex = current >= 0 && current < 3 ? current : 0;
  // Runs parallel to LoadoutItems, with null where a cell or its button is missing, so that the
  // position of a button is its slot index.
  LoadoutButtons.assign(LoadoutItems.size(), nullptr);
  LoadoutSet* set = currentSet();
  for (size_t i = 0; i < LoadoutItems.size(); ++i) {
    ShopItem* cell = LoadoutItems[i].get();
    if (cell == nullptr) continue;
    cell->Bind(set && i < set->size() ? (*set)[i] : FastInventar::NONE);
    if (engine::ui::Button* b = cell->_clickButton.get()) {
      b->onClick.Set(engine::ui::Callback(this, "OnProductTypeChanged", [this, b] { OnProductTypeChanged(*b); }));
      LoadoutButtons[i] = b;
    }
  }
  // CurrentSetIndex is already set, so if this raises onChange, OnChangeSet finds the same index
  // and does nothing.
  if (static_cast<size_t>(CurrentSetIndex) < SetsToggles.size() && SetsToggles[static_cast<size_t>(CurrentSetIndex)])
    SetsToggles[static_cast<size_t>(CurrentSetIndex)]->set_value(true);
}

// Switches the set and selects the first slot whose lock is off. With locks on slots 0 and 1 that
// is slot 2; a slot without a lock object counts as open. If all are locked, the earlier selection
// stays.
void BattleShopMenu::ChangeSet(int index) {
  CurrentSetIndex = index;
  for (size_t i = 0; i < LoadoutItems.size(); ++i) {
    const bool closed = i < LoadoutLockSprites.size() && LoadoutLockSprites[i] && LoadoutLockSprites[i]->activeSelf();
    if (!closed) {
      SelectLoadoutItem(static_cast<int>(i));
      break;
    }
  }
  RedrawLoadout();
}

void BattleShopMenu::OnChangeSet(engine::ui::Toggle& toggle) {
  // A toggle being switched off is ignored; the one switched on makes the change.
  if (!toggle.value()) return;
  for (size_t i = 0; i < SetsToggles.size(); ++i)
    if (SetsToggles[i].get() == &toggle && static_cast<int>(i) != CurrentSetIndex) ChangeSet(static_cast<int>(i));
}

// Moves the selection mark and opens the slot's products. The slot index is cast directly to a
// ProductPage, so the slot order and the values of that enum must stay in step.
void BattleShopMenu::SelectLoadoutItem(int index) {
  LoadoutItemIndex = index;
  if (ShopItem* old = _selectedLoadoutItem.get(); old && old->Product()) old->Product()->Show(false);
  _selectedLoadoutItem = index >= 0 && static_cast<size_t>(index) < LoadoutItems.size() ? LoadoutItems[static_cast<size_t>(index)].get() : nullptr;
  if (ShopItem* cell = _selectedLoadoutItem.get(); cell && cell->Product()) cell->Product()->Show(true);
  ShowPageProducts(static_cast<ProductPage>(index));
}

void BattleShopMenu::OnProductTypeChanged(engine::ui::Button& button) {
  for (size_t i = 0; i < LoadoutButtons.size(); ++i)
    if (LoadoutButtons[i].get() == &button && static_cast<int>(i) != LoadoutItemIndex) SelectLoadoutItem(static_cast<int>(i));
}

// Hides the old page before changing CurrentProductPage, since RedrawItems only handles the new
// one. The grid is laid out last, when the cells of both pages have been switched.
void BattleShopMenu::ShowPageProducts(ProductPage page) {
  if (CurrentProductPage != ProductPage::none)
    for (auto& cell : Products[CurrentProductPage])
      if (cell) cell->gameObject().SetActive(false);
  CurrentProductPage = page;
  if (IBattleShop* s = Instance()) s->RedrawItems();
  if (ProductsGrid) ProductsGrid->Reposition();
}

void BattleShopMenu::RedrawLoadout() {
  IBattleShop* s = Instance();
  // OnEnable can arrive here before the strategy is set up, and then there is nothing to draw yet.
  if (s == nullptr || !s->Initialized()) return;
  for (size_t i = 0; i < LoadoutItems.size(); ++i) RedrawLoadoutItem(static_cast<int>(i));
}

// Binds the cell to its entry in the current set, or to NONE if the set is missing or shorter. The
// click handler is set again after each Bind.
void BattleShopMenu::RedrawLoadoutItem(int index) {
  if (index < 0 || static_cast<size_t>(index) >= LoadoutItems.size() || !LoadoutItems[static_cast<size_t>(index)]) return;
  ShopItem& cell = *LoadoutItems[static_cast<size_t>(index)];
  const LoadoutSet* set = currentSet();
  cell.Bind(set && static_cast<size_t>(index) < set->size() ? (*set)[static_cast<size_t>(index)] : FastInventar::NONE);
  if (engine::ui::Button* b = cell._clickButton.get())
    b->onClick.Set(engine::ui::Callback(this, "OnProductTypeChanged", [this, b] { OnProductTypeChanged(*b); }));
  cell.set_Setted(index == LoadoutItemIndex);
}

// The strategy's RedrawItems covers only the product cells, so the loadout cell that received the
// product is redrawn here.
void BattleShopMenu::OnProductClick() { RedrawLoadoutItem(LoadoutItemIndex); }

// ---- the shopping window

void BattleShopMenu::StartShoppingWindow(const PlayerScript& ps) {
  GameTypeControllerBase* mode = Mode();
  TimeToShopping = engine::Time::time() + (mode ? mode->ShoppingTime() : 0.0f);
  _spawnPoint = ps.transform().position();
}

// A dead player is refused first, even in the tutorial. The tutorial and the shooting range then
// skip the time and distance limits; elsewhere the game mode must agree too.
bool BattleShopMenu::CanOpenShop(const PlayerScript& ps) {
  if (ps.dead) return false;
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (IsTutorialBattle() || (bcs && bcs->gameType == GameType::shootingRange)) return true;
  const float reach = PlayerConfig::playerConfig().validShopingDistance;
  // Walking too far ends the window, not just this attempt: with the deadline at 0, coming back
  // does not reopen the shop until StartShoppingWindow sets a new one.
  if ((ps.transform().position() - _spawnPoint).magnitude() > reach) TimeToShopping = 0;
  GameTypeControllerBase* mode = Mode();
  return engine::Time::time() <= TimeToShopping && mode != nullptr && mode->canOpenShop();
}

// Queues one hand-over per player. Closing the shop several times before a respawn adds a single
// handler, which gives whatever the current set holds by then.
void BattleShopMenu::GiveAtRespawn(PlayerScript& ps) {
  if (_handOverFor.get() == &ps) return;
  _handOverFor = &ps;
  engine::Ref<BattleShopMenu> self(this);
  // The event belongs to the player and can fire after the screen is gone, so the handler holds a
  // Ref and tests it. Clearing _handOverFor lets the next close queue again.
  ps.OnRespawnEvent.emplace_back([self] {
    if (!self) return;
    self->_handOverFor = nullptr;
    if (auto* base = dynamic_cast<BattleShopBase*>(Instance())) base->GiveItems(false);
  });
}

// ---- lifecycle

void BattleShopMenu::Update() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return;
  IBattleShop* s = Instance();
  float window = PlayerConfig::playerConfig().shoppingTime;
  if (dynamic_cast<BombBattleShop*>(s) != nullptr) {
    if (MoneyLabel) MoneyLabel->set_text(engine::Format("{0}$", bcs->ShopMoney()));
    if (const auto config = bcs->getGameConfig<BombConfigObj>()) window = config->shoppingTime;
    if (TimeToShopping < engine::Time::time()) {
      s->Close();
      return;
    }
  }
  if (!_timerFillSprite) return;
  if (dynamic_cast<ShootingRangeBattleShop*>(s) != nullptr) {
    _timerFillSprite->set_fillAmount(1);
  } else {
    const float r = TimeToShopping - engine::Time::time();
    // The fill is the share of the window left: 5 of 20 seconds gives 0.25. Time beyond the window
    // is capped at a full sprite, and a window of 0 gives 0 instead of a division by zero.
    _timerFillSprite->set_fillAmount(r < 0 || window <= 0 ? 0.0f : std::min(r, window) / window);
  }
}

void BattleShopMenu::OnEnable() {
  // The handlers go first because they may change the sets, as the bomb shop does when it copies
  // the player's inventory; the redraws below then show the result.
  Raise(OnEnableEvent);
  if (IBattleShop* s = Instance()) s->RedrawItems();
  RedrawLoadout();
}

void BattleShopMenu::OnDisable() { Raise(OnCloseEvent); }

void BattleShopMenu::OnDestroy() {
  Stored& stored = Current();
  // Another screen may own the stored strategy by now, and then this one must neither save nor
  // drop it.
  IBattleShop* s = stored.menu.get() == this ? stored.shop.get() : nullptr;
  const bool firstToggle = !SetsToggles.empty() && SetsToggles[0] && SetsToggles[0]->gameObject().activeSelf();
  // During a battle Close only updates the sets in memory; this is where they are saved.
  // Restricted modes are left out by their hidden toggles and the shooting range by its type.
  if (s != nullptr && s->Initialized() && firstToggle && Vexel::GPS && dynamic_cast<ShootingRangeBattleShop*>(s) == nullptr) {
    // The closes made the chosen set the profile's; the back end still has the one the screen began with.
    if (_profileSetAtStart >= 0) Vexel::GPS->SelectedInventorySetIndex = _profileSetAtStart;
    Vexel::GPS->ChangeSet(CurrentSetIndex);
    Vexel::GPS->SaveFastInventory();
  }
  if (stored.menu.get() == this || !stored.menu) {
    stored.shop.reset();
    stored.menu = nullptr;
  }
}

}  // namespace vexel

// ---- the screen's widgets

namespace vexel {
namespace {

using engine::SceneObject;
using engine::ui::Tools;

using battleui::Widget;

// Creates a marker object that starts switched off.
SceneObject& Mark(SceneObject& parent, std::string name) {
  SceneObject& o = Tools::AddChild(parent, std::move(name));
  o.SetActive(false);
  return o;
}

// One cell: a button with the picture, the name, the rarity and the marks.
ShopItem& MakeCell(SceneObject& parent, std::string name, float x, float y) {
  auto& back = Widget<engine::ui::Sprite>(parent, std::move(name), x, y, 110, 110);
  SceneObject& o = back.gameObject();
  Tools::AddWidgetCollider(o);
  auto& cell = o.AddComponent<ShopItem>();
  cell._clickButton = &o.AddComponent<engine::ui::Button>();
  cell.itemTexture = &Widget<engine::ui::TextureWidget>(o, "tx", 0, 0, 100, 100);
  cell.nameLabel = &Widget<engine::ui::Label>(o, "name", 0, -40, 100, 20);
  cell.rareSprite = &Widget<engine::ui::Sprite>(o, "rare", 0, 0, 110, 110);
  cell._countLabel = &Widget<engine::ui::Label>(o, "count", 30, 40, 50, 20, false);
  cell._stattrackLabel = &Widget<engine::ui::Label>(o, "stattrack", -30, 40, 50, 20, false);
  // The level label and its fill bar are children of this object, so they appear and disappear
  // with it.
  cell._lvlObj = &Mark(o, "lvl");
  cell._lvlLabel = &Widget<engine::ui::Label>(*cell._lvlObj, "label", 0, 0, 40, 20);
  cell._fillSprite = &Widget<engine::ui::Sprite>(*cell._lvlObj, "fill", 0, 0, 40, 8);
  cell._lockSprite = &Mark(o, "lock");
  cell._lockerSprite = &Mark(o, "locker");
  cell._lockLvlLabel = &Widget<engine::ui::Label>(o, "lockLvl", 0, 0, 100, 20);
  cell._settedSprite = &Widget<engine::ui::Sprite>(o, "setted", 0, 0, 110, 110, false);
  return cell;
}

}  // namespace

// Creates the whole widget tree and wires it to the menu. The object is switched off first and
// stays off on return, so the caller has to turn it on.
BattleShopMenu& BattleShopMenu::Build(SceneObject& o) {
  o.SetActive(false);
  o.AddComponent<engine::ui::Panel>().set_depth(900);
  auto& menu = o.AddComponent<BattleShopMenu>();
  SceneObject& grid = Tools::AddChild(o, "products");
  grid.transform().set_localPosition(engine::Vector3(-150, 220, 0));
  auto& g = grid.AddComponent<engine::ui::Grid>();
  g.cellWidth = g.cellHeight = 120;
  g.maxPerLine = 5;
  menu.ProductsGrid = &g;
  // A function serves as the prefab: each call from AddProduct builds a fresh cell under the given
  // parent.
  menu.ShopItemPrefab = [](SceneObject& parent) -> SceneObject& {
    return MakeCell(parent, "product", 0, 0).gameObject();
  };
  // Slots run downward in steps of 120, so slot 0 is at 250 and slot 2 at 10. Cell and lock are
  // added in the same pass because ChangeSet matches them by index.
  for (size_t i = 0; i < kSlots; ++i) {
    const float y = 250 - 120.0f * static_cast<float>(i);
    ShopItem& cell = MakeCell(o, "loadout" + std::to_string(i), -400, y);
    menu.LoadoutItems.emplace_back(&cell);
    menu.LoadoutLockSprites.emplace_back(&Widget<engine::ui::Sprite>(o, "loadoutLock" + std::to_string(i), -330, y, 24, 24, false).gameObject());
  }
  const char* sets[] = {"setA", "setB", "setC"};
  // The toggles sit at -150, -30 and 90 and share one group. Their position in SetsToggles is the
  // set index that OnChangeSet passes on, so they must be added in set order.
  for (int i = 0; i < 3; ++i) {
    auto& s = Widget<engine::ui::Sprite>(o, sets[i], -150 + 120.0f * static_cast<float>(i), 270, 100, 40);
    Tools::AddWidgetCollider(s.gameObject());
    auto& toggle = s.gameObject().AddComponent<engine::ui::Toggle>();
    toggle.group = 31;
    engine::ui::Toggle* t = &toggle;
    BattleShopMenu* m = &menu;
    toggle.onChange.Add(engine::ui::Callback(&menu, std::string("OnChangeSet") + sets[i], [m, t] { m->OnChangeSet(*t); }));
    menu.SetsToggles.emplace_back(&toggle);
  }
  menu.SetsOverrideLabel = &Widget<engine::ui::Label>(o, "setsOverride", 0, 270, 300, 40, false).gameObject();
  menu.MoneyLabel = &Widget<engine::ui::Label>(o, "roundMoney", 300, 270, 120, 40, false);
  menu._timerFillSprite = &Widget<engine::ui::Sprite>(o, "shopTimer", 430, 270, 60, 60);
  // Update drives this sprite through its fill amount, which is why it is given the Filled type.
  menu._timerFillSprite->set_type(engine::ui::SpriteType::Filled);
  auto& close = Widget<engine::ui::Sprite>(o, "shopClose", 430, -260, 80, 80);
  Tools::AddWidgetCollider(close.gameObject());
  menu._closeButton = &close.gameObject().AddComponent<engine::ui::Button>();
  return menu;
}

}  // namespace vexel
