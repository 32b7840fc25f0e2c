#pragma once
// The case screen ("CaseMenuZR"): what one case can drop, sorted by rarity,
// the chance of each rarity, the owned copies and the buttons that open one:
// an owned copy, a purchase for silver or gold by the case's fill type, or the
// free case after a rewarded video. The opening is paid locally, sent as
// request 910, and its prize is shown on a roulette strip that stops on it,
// then in the weapon view. A failed opening gives the payment back.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "game/data/FastInventar.h"
#include "game/ui/shop/widgets/MarketItem.h"
#include "game/ui/shop/widgets/PriceButton.h"

namespace vexel {

class CaseDescObj;

class CaseMenu : public engine::Behaviour, public IMarketItemList {
 public:
  static constexpr const char* kName = "CaseMenuZR";
  static constexpr float kLowest = -3.4028235e38f;

  // What the last DoOpenCase took from the profile, given back when it fails.
  struct Payment {
    enum class Kind { None, Copy, Gold, Silver } kind = Kind::None;
    int item = -1;
    int amount = 0;
  };

  engine::Ref<engine::SceneObject> previewRoot, spinRoot, btn, _advertisementButton;
  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<BasePriceButton> btnPay;
  engine::Ref<KeyButton> btnRubin;
  engine::Ref<PriceButton> btnBucks;
  engine::Ref<engine::ui::Label> _openTimerLabel, _adsUnavailableLabel;
  engine::Ref<engine::ui::Panel> container;
  engine::Ref<engine::ui::Label> whatlabel, titleLabel, topLabel, rareLabel, caseCountLabel;

  int caseType = 0;
  FastInventar fi = FastInventar::NONE;

  bool _spin = false;
  float _initialSpeed = 100, _slowdownSpeed = 30, _slowdownMul = 50, _stopSpeed = 0.1f;
  float _speed = 0, _distToItem = kLowest, _distToItemB = kLowest, _spinningTime = 7, _nextTickPos = 0;
  std::shared_ptr<engine::AudioClip> TickClip, ItemDropClip, OpenCaseClip;
  engine::Ref<MarketItem> placeToStop;
  FastInventar _gift = FastInventar::NONE, _box = FastInventar::NONE;
  std::vector<FastInventarCnt> _gifts;
  float width = 0;
  engine::Ref<engine::SceneObject> spinner;
  float SpinnerItemWidth = 220;
  engine::Ref<engine::ui::Grid> _spinnerGrid;
  std::vector<FastInventar> listNums, listNumsSpin;
  Payment payment;

  static inline bool _useRubines = false;
  static inline int itemNumStatic = -1;

  static CaseMenu& Build(engine::SceneObject& tab);
  // The screen of a case that can drop `item`; a box goes to the box dialog.
  static void ShowDialog(FastInventar item);
  // The opening answer: a failure or an answer without "arr" gives `payment` back.
  static void onStaticUnbox(CaseMenu* screen, const std::string& answer);
  // The menu shell's case screen, or null.
  static CaseMenu* Find();

  void OnEnable() override;
  void Update() override;

  void Open();
  void onOpenBtn();
  void DoBuyCase();
  void DoBuyCaseRubin();
  void DoBuyCaseBucks();
  // A case priced in platform money: the pack that sells it, through the store.
  void BuyForRealMoney();
  void WatchAdsAndOpenCase();
  void DoOpenCase();
  void onItemClick(MarketItem& cell) override;
  void ItemsCubesUpdate();
  bool IsCanBuy() const { return GetPrice() > 0; }
  int GetPrice() const;
  void ShowGift();
  void onUnbox(const std::vector<FastInventarCnt>& gifts, FastInventar box);
  // Takes the opening's price (a copy, else the fill type's currency) and
  // keeps it in `payment`; false, nothing taken, when it cannot be paid.
  bool PayForOpening();
  // Gives the last payment back (a failed or refused opening).
  void Refund();

 private:
  const CaseDescObj* Case() const;
  int Owned() const;
  void WakeUp();
  void ShowButtons();
  // The free case's countdown, or the video button once the wait is over.
  void StepFreeCase();
  static std::chrono::seconds FreeCaseLeft();
  void SelectItemsForMenu();
  void PrepareSpin();
  engine::Routine StripRoutine();
  void StepSpin();
  void ChooseFinalCell();
  void StopSpin();
  engine::ui::ScrollView* Scroll();
  engine::Ref<engine::ui::ScrollView> _scroll;
  engine::Ref<engine::SceneObject> _pressed;
  ENGINE_MESSAGES(CaseMenu)
};

}  // namespace vexel
