#pragma once
// The cells of the in-battle shop and the products drawn in them. A cell is
// bound to a catalogue entry; the product, made anew at every bind by the
// entry's kind and the battle's game type, draws the entry into the cell's
// widgets and decides its lock, its count or price and whether a click goes
// through to the shop.
#include <array>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "game/data/FastInventar.h"

namespace engine::ui {
class Button;
class Label;
class Sprite;
class TextureWidget;
}  // namespace engine::ui

namespace vexel {

class ShopItem;

// IShopProduct.
class ShopProduct {
 public:
  enum class Kind { none, classic, shootingRange, bomb };
  explicit ShopProduct(ShopItem& cell) : cell_(cell) {}
  virtual ~ShopProduct() = default;
  virtual void Show(bool isSetted) = 0;
  virtual InventarType type() const { return InventarType::none; }
  virtual Kind kind() const { return Kind::none; }
  // A click that passed the cell's own checks; the bomb products also need money.
  virtual bool Clickable() const;
  // The bomb products' price (2147483647 beyond the price table) and the
  // bomb items' lock of their page for the rest of the round.
  virtual int Price() const { return 0; }
  virtual bool LockBuy() const { return false; }
  virtual void set_LockBuy(bool) {}

 protected:
  ShopItem& cell_;
};

class ShopItem : public engine::Behaviour {
 public:
  int itemId = -1;
  engine::Ref<engine::ui::TextureWidget> itemTexture;
  engine::Ref<engine::ui::Label> nameLabel;
  engine::Ref<engine::ui::Sprite> rareSprite;
  engine::Ref<engine::ui::Label> _countLabel, _stattrackLabel, _lvlLabel, _lockLvlLabel;
  engine::Ref<engine::SceneObject> _lvlObj, _lockSprite, _lockerSprite;
  engine::Ref<engine::ui::Sprite> _fillSprite, _settedSprite;
  std::array<engine::Color, 2> priceColors{engine::Color(1, 1, 1, 1), engine::Color(1, 0.27f, 0.27f, 1)};
  engine::Ref<engine::ui::Button> _clickButton;

  void Bind(int id, InventarType type);
  void Bind(FastInventar fi) { Bind(fi.Num, fi.Type); }
  // weapons for a weapon product, items for an item product, otherwise none.
  InventarType GetInventarType() const { return _product ? _product->type() : InventarType::none; }
  ShopProduct* Product() const { return _product.get(); }

  bool Setted() const { return _setted; }
  void set_Setted(bool value);
  bool Locked() const { return _locked; }
  // In the tutorial battle the mark stays hidden; the lock still holds.
  void set_Locked(bool value);
  // The product's click: to the shop unless locked or marked.
  void OnProductClick();

 private:
  void MakeProduct(InventarType type);
  std::unique_ptr<ShopProduct> _product;
  bool _setted = false, _locked = false;
};

// The product kind the shop of the running battle draws (classic without a battle).
ShopProduct::Kind ShopProductKind();

}  // namespace vexel
