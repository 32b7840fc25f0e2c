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

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "game/data/OfferBox.h"

namespace vexel {

class ItemDescIcon;

class BigOfferShop : public engine::Behaviour {
 public:
  std::vector<engine::Ref<ItemDescIcon>> items;
  engine::Ref<engine::SceneObject> buyButton;  // real money
  engine::Ref<engine::ui::Label> buyLabel;
  engine::Ref<engine::SceneObject> keyButton;  // in-game price
  engine::Ref<engine::ui::Label> keyLabel;
  engine::Ref<engine::ui::Label> oldPriceLabel;
  engine::Ref<engine::ui::Label> timer;
  engine::Ref<engine::ui::Label> titleLabel;
  std::shared_ptr<Offer> info;
  bool isWeapon = false;
  int _sec = -1;

  // A cell named `name` under `parent` for `offer`, which it keeps.
  static BigOfferShop& Build(engine::SceneObject& parent, std::string name, std::shared_ptr<Offer> offer);

  // The countdown text: under a day "H:MM:SS", else "ui_timerformatdays".
  static std::string FormatExpire(std::chrono::seconds left);

  void PackInit();
  void onBuyClick();
  void WeaponsUpdate() { Revalidate(); }
  void ItemsCubesUpdate() { Revalidate(); }

  void Start() override;
  void Update() override;

 private:
  void Revalidate();
  ENGINE_MESSAGES(BigOfferShop)
};

}  // namespace vexel
