/*
 * Binding a cell stores the catalogue id, picks a product class from the entry's type and the
 * battle's game type, and lets that product draw itself into the cell's widgets. The product holds
 * no copy of the entry: it reads the cell's itemId whenever it draws or prices, so the id has to
 * be set before the product is shown. The marked and locked flags live in the cell and outlast the
 * product. A click runs the other way, from the button to the cell, which checks its flags, asks
 * its current product and then calls the shop.
 */
#include "game/ui/battle/ShopProducts.h"

#include <climits>
#include <string>

#include "engine/base/Format.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/BombConfigObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/battle/BattleShop.h"
#include "game/ui/battle/BattleUiHooks.h"

namespace vexel {
namespace {

// Ties the adding and the removing of the click handler together: the removal passes an empty
// function, so the cell and this name are what the two callbacks share.
constexpr const char* kClick = "OnProductClick";

// Both overloads accept null, so a cell may lack some widgets. The products have a Show of their
// own that hides these, which is why they call vexel::Show.
void Show(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}
void Show(engine::ui::Widget* w, bool on) {
  if (w) w->gameObject().SetActive(on);
}

// True only when a battle exists, the hook is set and it returns a value; a hook that was never
// set counts as no tutorial.
bool IsTutorialBattle() {
  if (!Vexel::BCS) return false;
  auto& tutorial = BattleControllerScript::links().tutorialUiActive;
  return tutorial && tutorial().has_value();
}

const WeaponParamsObj* Weapon(int id) { return Vexel::IS ? Vexel::IS->Weapon(id) : nullptr; }
bool IsMelee(int id) {
  const WeaponParamsObj* w = Weapon(id);
  return w != nullptr && w->weaponGroup == WeaponGroup::melee;
}
bool WeaponAvailable(int id) { return Vexel::IS && Vexel::IS->IsWeaponAvailable(id); }
// The tutorial's shop offers its one weapon to a new player, whatever level the catalogue asks for it.
bool TutorialShopWeapon(int id) {
  if (!IsTutorialBattle()) return false;
  const auto& offered = BattleUiHooks::links().tutorialWeaponNumShop;
  return offered && offered() == id;
}

// An entry of a price table; an id beyond it is never affordable.
int PriceAt(const std::vector<int>& table, int id) {
  // The sign is tested before the cast, since -1 cast to size_t would be a huge index. With a
  // table {0, 300}, id 1 gives 300, while ids 2 and -1 give INT_MAX.
  return id >= 0 && static_cast<size_t>(id) < table.size() ? table[static_cast<size_t>(id)] : INT_MAX;
}
std::shared_ptr<BombConfigObj> BombConfig() {
  return Vexel::BCS ? Vexel::BCS->getGameConfig<BombConfigObj>() : nullptr;
}
// Without a battle the money is 0 and BombConfig is null, so a product priced from the config
// costs INT_MAX and refuses the click.
int ShopMoney() { return Vexel::BCS ? Vexel::BCS->ShopMoney() : 0; }

// A null texture leaves the picture already in the cell, while an empty rare or name is written
// and clears the old one.
void CellBaseRedraw(ShopItem& c, std::shared_ptr<engine::Texture> texture, const std::string& rare,
                    const std::string& name) {
  if (c.itemTexture && texture) c.itemTexture->set_mainTexture(std::move(texture));
  if (c.rareSprite) c.rareSprite->set_spriteName(rare);
  if (c.nameLabel) c.nameLabel->set_text(name);
}
std::string NameAt(const Localize::TextList& names, int id) {
  return names && id >= 0 && static_cast<size_t>(id) < names->size() ? (*names)[static_cast<size_t>(id)] : std::string();
}
std::string StandardRare() { return Vexel::IS ? Vexel::IS->getRareSprite(RareType::standart) : std::string(); }

// The product of an empty cell. It takes off the click handler that an earlier product may have
// left on the same button.
class NonTypeShopProduct final : public ShopProduct {
 public:
  explicit NonTypeShopProduct(ShopItem& c) : ShopProduct(c) {
    if (c._clickButton) c._clickButton->onClick.Remove(engine::ui::Callback(&c, kClick, [] {}));
  }
  void Show(bool isSetted) override {
    CellBaseRedraw(cell_, nullptr, StandardRare(), "");
    for (engine::ui::Widget* w : {static_cast<engine::ui::Widget*>(cell_._lockLvlLabel.get()),
                                  static_cast<engine::ui::Widget*>(cell_._stattrackLabel.get()),
                                  static_cast<engine::ui::Widget*>(cell_._countLabel.get())})
      vexel::Show(w, false);
    vexel::Show(cell_._lvlObj.get(), false);
    cell_.set_Setted(isSetted);
    // CellBaseRedraw was given no texture and so kept the last entry's picture; this blank one
    // replaces it.
    if (cell_.itemTexture) cell_.itemTexture->set_mainTexture(std::make_shared<engine::Texture>("empty", 1, 1));
  }
  bool Clickable() const override { return false; }
};

class ClickingProduct : public ShopProduct {
 public:
  explicit ClickingProduct(ShopItem& c) : ShopProduct(c) {
    if (!c._clickButton) return;
    // The handler captures the cell and not this product, because a later bind destroys the
    // product while the handler can stay on the button. The cell looks up its current product at
    // the time of the click.
    ShopItem* cell = &c;
    // One product handler per button: a grid cell's belongs to its own product.
    engine::ui::Callback cb(&c, kClick, [cell] { cell->OnProductClick(); });
    c._clickButton->onClick.Add(std::move(cb));
  }
};

class WeaponShopProduct : public ClickingProduct {
 public:
  using ClickingProduct::ClickingProduct;
  InventarType type() const override { return InventarType::weapons; }
  // The first entry of the weapon's row in weaponsCurrentSkin, or -1 without parameters or for an
  // id outside the rows. Callers take a negative result as "no skin".
  int skinId() const {
    const GameParamsScript* gps = Vexel::GPS.get();
    const int id = cell_.itemId;
    if (!gps || id < 0 || id >= GameParamsScript::WEAPON_ROWS) return -1;
    return gps->weaponsCurrentSkin[static_cast<size_t>(id)][0];
  }
  // A skin replaces both the picture and the rarity, but the name stays the weapon's. A skin
  // without a description is drawn with the standard rarity, not with that of its weapon.
  void Invalidate() {
    const int skin = skinId();
    std::shared_ptr<engine::Texture> tx;
    RareType rare = RareType::standart;
    if (skin >= 0) {
      tx = Vexel::RM->inventarWeaponsSkinTex[skin];
      if (const WSkinDescObj* s = WeaponSkins::Get(skin)) rare = s->rareType;
    } else {
      tx = Vexel::RM->inventarWeaponsTex[cell_.itemId];
      if (const WeaponParamsObj* w = Weapon(cell_.itemId)) rare = w->rareType;
    }
    const std::string name = NameAt(Localize::weaponNames, cell_.itemId);
    CellBaseRedraw(cell_, std::move(tx), Vexel::IS ? Vexel::IS->getRareSprite(rare) : std::string(), name);
    vexel::Show(cell_._stattrackLabel.get(), skin >= 0 && WeaponSkins::IsStattrackSkin(skin));
    vexel::Show(cell_._lvlObj.get(), false);
  }
};

class ItemShopProduct : public ClickingProduct {
 public:
  using ClickingProduct::ClickingProduct;
  InventarType type() const override { return InventarType::items; }
  void Invalidate() {
    const std::string name = NameAt(Localize::gameItemsNames, cell_.itemId);
    CellBaseRedraw(cell_, Vexel::RM->gameItemsTex[cell_.itemId], StandardRare(), name);
    vexel::Show(cell_._lvlObj.get(), false);
    vexel::Show(cell_._lockLvlLabel.get(), false);
    vexel::Show(cell_._stattrackLabel.get(), false);
  }
};

class ClassicWeaponShopProduct final : public WeaponShopProduct {
 public:
  using WeaponShopProduct::WeaponShopProduct;
  Kind kind() const override { return Kind::classic; }
  // Melee weapons are locked by availability and carry no level text; the others are locked by
  // player level. With a needed level of 12 and a player at 9 the cell is locked and reads "12
  // LVL", unless it is the tutorial's offered weapon.
  void Show(bool isSetted) override {
    cell_.set_Setted(isSetted);
    Invalidate();
    if (IsMelee(cell_.itemId)) {
      const bool locked = !WeaponAvailable(cell_.itemId);
      cell_.set_Locked(locked);
      if (locked && cell_._lockLvlLabel) cell_._lockLvlLabel->set_text("");
    } else {
      const WeaponParamsObj* w = Weapon(cell_.itemId);
      const int need = w ? w->needLevel() : 0;
      const int level = Vexel::GPS ? Vexel::GPS->playerLevel() : 0;
      // Once shown locked, a product stays locked.
      cell_.set_Locked(cell_.Locked() || (level < need && !TutorialShopWeapon(cell_.itemId)));
      if (cell_._lockLvlLabel) cell_._lockLvlLabel->set_text(engine::Format("{0} LVL", need));
    }
    vexel::Show(cell_._countLabel.get(), false);
  }
};

class ClassicItemShopProduct final : public ItemShopProduct {
 public:
  using ItemShopProduct::ItemShopProduct;
  Kind kind() const override { return Kind::classic; }
  void Show(bool isSetted) override {
    cell_.set_Setted(isSetted);
    Invalidate();
    const GameParamsScript* gps = Vexel::GPS.get();
    const int id = cell_.itemId;
    // An id outside the inventory counts as none owned, which shows "x0" in red; from 1 up the
    // text is white. The count does not touch the lock.
    const int n = gps && id >= 0 && static_cast<size_t>(id) < gps->inventarItems.size()
                      ? gps->inventarItems[static_cast<size_t>(id)]
                      : 0;
    if (engine::ui::Label* l = cell_._countLabel.get()) {
      l->gameObject().SetActive(true);
      l->set_text("x" + std::to_string(n));
      l->set_color(n >= 1 ? engine::Color(1, 1, 1, 1) : engine::Color(1, 0.27f, 0.27f, 1));
    }
  }
};

// Serves weapons and items alike: it draws the entry without count, price or lock rule, and the
// base's Clickable lets the click through. The base depends on the template parameter, so its
// members need "this->" to be found.
template <class Base>
class RangeShopProduct final : public Base {
 public:
  using Base::Base;
  ShopProduct::Kind kind() const override { return ShopProduct::Kind::shootingRange; }
  void Show(bool isSetted) override {
    this->cell_.set_Setted(isSetted);
    this->Invalidate();
    vexel::Show(this->cell_._countLabel.get(), false);
  }
};

// The price label of a bomb product: hidden below 1 or when marked.
bool ShowBombPrice(ShopItem& c, int price, bool lockBuy) {
  // Reads the mark, so callers set it before calling. On this path the cell's lock is left as it
  // was, and the false result lets the caller apply a rule of its own.
  if (price < 1 || c.Setted()) {
    vexel::Show(c._countLabel.get(), false);
    return false;
  }
  const int money = ShopMoney();
  if (engine::ui::Label* l = c._countLabel.get()) {
    l->gameObject().SetActive(true);
    l->set_text(engine::Format("{0}$", price));
    // The color and the lock use the same comparison. At a price of 300, money of 300 gives color
    // 0 and no lock from the money, while 299 gives color 1 and a lock.
    l->set_color(c.priceColors[money >= price ? 0 : 1]);
  }
  c.set_Locked(money < price || lockBuy);
  vexel::Show(c._lockLvlLabel.get(), false);
  vexel::Show(c._lockerSprite.get(), false);
  return true;
}

class BombWeaponShopProduct final : public WeaponShopProduct {
 public:
  using WeaponShopProduct::WeaponShopProduct;
  Kind kind() const override { return Kind::bomb; }
  // Melee weapons cost 0, which keeps them out of the price table and makes ShowBombPrice return
  // false for them.
  int Price() const override {
    if (IsMelee(cell_.itemId)) return 0;
    const auto config = BombConfig();
    return config ? PriceAt(config->weaponsPrices, cell_.itemId) : INT_MAX;
  }
  bool Clickable() const override { return ShopMoney() >= Price(); }
  void Show(bool isSetted) override {
    cell_.set_Setted(isSetted);
    Invalidate();
    // The price must be tried first, because its result decides whether the melee rule applies.
    // Another weapon that shows no price, such as a marked one, keeps its present lock.
    if (!ShowBombPrice(cell_, Price(), false) && IsMelee(cell_.itemId)) {
      cell_.set_Locked(!WeaponAvailable(cell_.itemId));
      if (cell_._lockLvlLabel) cell_._lockLvlLabel->set_text("");
    }
  }
};

class BombItemShopProduct final : public ItemShopProduct {
 public:
  using ItemShopProduct::ItemShopProduct;
  Kind kind() const override { return Kind::bomb; }
  int Price() const override {
    const auto config = BombConfig();
    return config ? PriceAt(config->itemsPrices, cell_.itemId) : INT_MAX;
  }
  bool Clickable() const override { return ShopMoney() >= Price(); }
  bool LockBuy() const override { return lockBuy_; }
  // Only stores the flag. The cell shows it at the next Show, where ShowBombPrice joins it with
  // the money check, so an affordable item can still be locked.
  void set_LockBuy(bool value) override { lockBuy_ = value; }
  void Show(bool isSetted) override {
    cell_.set_Setted(isSetted);
    Invalidate();
    ShowBombPrice(cell_, Price(), lockBuy_);
  }

 private:
  bool lockBuy_ = false;
};

}  // namespace

bool ShopProduct::Clickable() const { return true; }

// Both bomb modes share one kind; game types not named here fall back to classic.
ShopProduct::Kind ShopProductKind() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return ShopProduct::Kind::classic;
  switch (bcs->gameType) {
    case GameType::bomb:
    case GameType::clanwarBomb: return ShopProduct::Kind::bomb;
    case GameType::shootingRange: return ShopProduct::Kind::shootingRange;
    default: return ShopProduct::Kind::classic;
  }
}

// Types other than weapons and items get the empty product, so _product is never null afterwards
// and Bind can use it unchecked.
void ShopItem::MakeProduct(InventarType type) {
  const ShopProduct::Kind kind = ShopProductKind();
  _product.reset();  // the old product's handler stays on the button for the new one to keep or drop
  if (type == InventarType::weapons) {
    if (kind == ShopProduct::Kind::bomb) _product = std::make_unique<BombWeaponShopProduct>(*this);
    else if (kind == ShopProduct::Kind::shootingRange) _product = std::make_unique<RangeShopProduct<WeaponShopProduct>>(*this);
    else _product = std::make_unique<ClassicWeaponShopProduct>(*this);
  } else if (type == InventarType::items) {
    if (kind == ShopProduct::Kind::bomb) _product = std::make_unique<BombItemShopProduct>(*this);
    else if (kind == ShopProduct::Kind::shootingRange) _product = std::make_unique<RangeShopProduct<ItemShopProduct>>(*this);
    else _product = std::make_unique<ClassicItemShopProduct>(*this);
  } else {
    _product = std::make_unique<NonTypeShopProduct>(*this);
  }
}

void ShopItem::Bind(int id, InventarType type) {
  // Set before the product is made and shown, since Show looks up picture, name, price and lock by
  // this id.
  itemId = id;
  MakeProduct(type);
  _product->Show(false);
  if (itemTexture) {
    // Off and on again so that the picture is drawn anew.
    itemTexture->gameObject().SetActive(false);
    itemTexture->gameObject().SetActive(true);
  }
}

void ShopItem::set_Setted(bool value) {
  _setted = value;
  if (_settedSprite) _settedSprite->gameObject().SetActive(value);
}

void ShopItem::set_Locked(bool value) {
  _locked = value;
  if (_lockSprite) _lockSprite->SetActive(value && !IsTutorialBattle());
}

void ShopItem::OnProductClick() {
  // The flags date from the last draw, but Clickable compares money and price now. If a 300 item
  // was drawn unlocked and the money has since fallen to 200, the click stops here.
  if (_locked || _setted || !_product || !_product->Clickable()) return;
  if (IBattleShop* shop = BattleShopMenu::Instance()) shop->OnProductClick(*this);
}

}  // namespace vexel
