#pragma once
// The large offer cell of the stocks page: the offer's items, an in-game
// (gold) or real-money buy button, the old price and a countdown to the
// offer's end on the server's UTC clock. A pack offer with an in-game price
// is bought from the back end (request 908); its buttons go once the
// broadcasts after the purchase find the offer no longer valid.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/data/OfferBox.h"
#include "game/ui/shop/pages/BigSpecialEventShop.h"

namespace vexel {

class BigOfferShop : public BigSpecialEventShop {
 public:
  engine::Ref<engine::SceneObject> keyButton;  // in-game price
  engine::Ref<engine::ui::Label> keyLabel;
  engine::Ref<engine::ui::Label> oldPriceLabel;
  std::shared_ptr<Offer> info;
  int _sec = -1;

  // A cell named `name` under `parent` for `offer`, which it keeps.
  static BigOfferShop& Build(engine::SceneObject& parent, std::string name, std::shared_ptr<Offer> offer);

  // The countdown text: under a day "H:MM:SS", else "ui_timerformatdays".
  static std::string FormatExpire(std::chrono::seconds left);

  void PackInit() override;
  void onBuyClick() override;
  void WeaponsUpdate() { Revalidate(); }
  void ItemsCubesUpdate() { Revalidate(); }

  void Update() override;

 private:
  void Revalidate();
  ENGINE_MESSAGES(BigOfferShop)
};

}  // namespace vexel
