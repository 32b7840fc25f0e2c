#pragma once
// The offers that open from the home screen: the small offer cell with its
// countdown, the offer dialogs "dialog_offer_<type>" (discount, bank and double drop) and
// the popup "OffersPopup" that pages through the starter pack, the character
// bundles the player lacks and the cases bundle.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/OfferBox.h"

namespace vexel {

class UIOfferItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;
  engine::Ref<engine::ui::Sprite> sprite;
  std::shared_ptr<Offer> offer;

  void Start() override;
  void Update() override;
  void UpdateMinutes();
  // Opens the offer's dialog through the home menu above the cell.
  void OnClick();
  // A home-screen tile for the offer: icon, countdown and click.
  static UIOfferItem& SetUp(engine::SceneObject& tile, std::shared_ptr<Offer> offer);

 private:
  float nextTick_ = 0;
};

class OfferDialog : public engine::Behaviour {
 public:
  std::shared_ptr<Offer> offer;
  virtual void OfferInit() {}
  void Start() override;
  void OnEnable() override;
};

class OfferDialogDiscount : public OfferDialog {
 public:
  static constexpr const char* kName = "dialog_offer_1";
  engine::Ref<engine::SceneObject> cont;
  bool isWeapon = false;
  void OfferInit() override;
  void OnButton();
  static OfferDialogDiscount& Build(engine::SceneObject& dialog);
};

// The bank offer: one silver tier with its store price and amount, and the
// way to the shop's bank.
class OfferDialogBank : public OfferDialog {
 public:
  static constexpr const char* kName = "dialog_offer_2";
  int _first_item = 0;
  engine::Ref<engine::ui::Label> snValue, goldValue;
  engine::Ref<engine::ui::TextureWidget> snIcon;
  void OfferInit() override;
  void GoldInfo(int row);
  void onBank();
  static OfferDialogBank& Build(engine::SceneObject& dialog);
};

// The double-drop offer's dialog: a notice with nothing to buy.
class OfferDialogX2 : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_offer_3";
  static OfferDialogX2& Build(engine::SceneObject& dialog);
};

class OffersPopupDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "OffersPopup";
  static constexpr int kStarterKey = 128, kCasesKey = 5;

  engine::Ref<engine::SceneObject> _continer;
  engine::Ref<engine::SceneObject> _togglesGrid;
  std::vector<engine::Ref<engine::ui::Sprite>> _togglesSprites;
  std::vector<engine::Ref<engine::SceneObject>> _productsItems;
  engine::Color _activeToggleColor{1, 1, 1, 1}, _inactiveToggleColor{0.4f, 0.4f, 0.4f, 1};
  int _currentToggle = -1;
  int _offset = 0;
  bool _closed = false;
  int _toogleShowen = 0;

  static OffersPopupDialog& Build(engine::SceneObject& dialog);

  void ItemsCubesUpdate();
  void OnLeft();
  void OnRight();
  void OnClose();
  void OnEnable() override;
  void OnDisable() override;

 private:
  void AddProduct(int key, const std::function<void(engine::SceneObject&)>& fill);
  void BuildDots();
  void ChangeItem();
  void SetToggle(int index);
  void HiddeDialog();
  void ReturnShow();
  ENGINE_MESSAGES(OffersPopupDialog)
};

}  // namespace vexel
