#pragma once
// The case and box dialogs ("dialog_case", "dialog_box"): a case with a strip
// of what it can drop, opened from an owned copy (for the unbox price in
// silver) or with keys, rolled until it stops on the prize that the back end
// drew (request 910); a box lists the kinds of things it gives with their
// chances and shows its prizes as cards. BoxMenu opens the fixed kit box.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "game/data/FastInventar.h"
#include "game/data/ItemEnums.h"
#include "game/ui/shop/widgets/PriceButton.h"

namespace vexel {

class CaseDescObj;

class CasesDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_case";
  static constexpr int kMinStrip = 12;

  // What the last opening took, given back when the answer is no opening.
  struct Payment {
    int copies = 0, keys = 0, silver = 0;
  };

  engine::Ref<engine::SceneObject> btn;
  engine::Ref<BasePriceButton> btnPay;
  engine::Ref<KeyButton> btnKey;
  engine::Ref<engine::ui::Panel> container;
  int caseType = 0;
  FastInventar fi = FastInventar::NONE;
  engine::Ref<engine::ui::ScrollView> _scroll;
  engine::Ref<engine::ui::Label> whatlabel, descLabel, titleLabel, dropOnceLabel;
  bool _spin = false;
  float offsetX = 0, _dragOffsetX = 0;
  engine::Ref<engine::SceneObject> placeToStop;
  FastInventar _gift = FastInventar::NONE, _box = FastInventar::NONE;
  std::vector<FastInventarCnt> _gifts;
  float w = 0, speed = 1, initialSpeed = 600, slowDown = 100;
  engine::Ref<engine::SceneObject> spinner;
  std::vector<FastInventar> listNums;
  Payment payment;

  // The dialog's widgets on `dialog`, with a component of kind T.
  template <class T>
  static T& Build(engine::SceneObject& dialog) {
    T& d = dialog.AddComponent<T>();
    d.BuildWidgets();
    return d;
  }

  static CaseType DetectCaseType(FastInventar item) ;
  static FastInventar DetectFI(CaseType type);
  // The dialog of the case that drops `item`.
  static void ShowDialog(FastInventar item);
  // The case dialog (or the box dialog for a box) on `item`, opened.
  static void OpenFor(FastInventar item);
  // Reads the answer of an opening; a failure gives `payment` back.
  static void onStaticUnbox(CasesDialog* dialog, const std::string& answer);

  void Open();
  void onOpenBtn();
  void onUnbox(const std::vector<FastInventarCnt>& gifts, FastInventar box);
  // Owned keys: 0 without a key item.
  static int Keys();
  int Owned() const;

  virtual void InternalAwake() {}
  virtual void ShowGift();
  virtual void ItemsCubesUpdate();
  virtual bool IsCanBuy() const;
  virtual void DoOpenCase();
  virtual bool ShouldSpin() const { return true; }
  virtual void DoBuyCase();
  virtual void InternalOpen() {}
  virtual void SelectItemsForMenu();

  void OnEnable() override { _spin = false; }
  void Update() override;

 protected:
  virtual void BuildWidgets();
  const CaseDescObj* Case() const;
  int NeedKeys() const;
  void Refund();
  // Cells from `count` entries, repeated up to kMinStrip, laid out at w × i.
  engine::SceneObject& NewStrip();
  void PlaceCells();
  void SetButtonEnabled(engine::SceneObject* button, bool on);
  engine::Ref<engine::SceneObject> _pressed;

 private:
  void WakeUp();
  void StepSpin(float dt);
  void StepDrag();
  ENGINE_MESSAGES(CasesDialog)
};

class BoxesDialog : public CasesDialog {
 public:
  static constexpr const char* kName = "dialog_box";
  void ShowGift() override;
  void ItemsCubesUpdate() override;
  bool IsCanBuy() const override { return true; }
  void DoOpenCase() override;
  bool ShouldSpin() const override { return false; }
  void DoBuyCase() override;
  void SelectItemsForMenu() override;
};

// Opens the fixed kit box without a dialog of its own; the prizes show as cards.
class BoxMenu {
 public:
  static inline FastInventar box{InventarType::items, 8};
  static void OpenBox();
};

}  // namespace vexel
