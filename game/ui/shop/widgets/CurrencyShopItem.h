#pragma once
// The currency product cells of the currency pages: a gold pack sold for real
// money and a silver tier sold through the platform payment. A click on the
// cell's collider starts the purchase; its result is the platform's and the
// catalogue's.
#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/PackBox.h"

namespace vexel {

class CurrencyShopItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> CountLabel, SaleLabel, PriceLabel;
  virtual void OnClick() {}

 private:
  ENGINE_MESSAGES(CurrencyShopItem)
};

class GoldShopitem : public CurrencyShopItem {
 public:
  void BindPack(const PackInfo& pack, int saleValue);
  const PackInfo& Pack() const { return _pack; }
  void OnClick() override;

 private:
  PackInfo _pack;
  bool _bound = false;
};

class SilverShopItem : public CurrencyShopItem {
 public:
  engine::Ref<engine::ui::TextureWidget> _texture;

  // A row of GameParamsScript.exchangeSpec.
  void Bind(int index);
  int index() const { return _index; }
  void OnClick() override;

 private:
  bool ValidRow() const;
  void Refresh();
  int _index = -1;
};

}  // namespace vexel
