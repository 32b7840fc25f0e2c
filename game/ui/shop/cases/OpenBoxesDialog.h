#pragma once
// "dialog_openbox": a row of prize cards that turn face up one after the
// other to show what a box gave; the done button closes it once every card
// has turned. The cards also show the end of a battle's prizes.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FastInventar.h"

namespace vexel {

class CardPrize : public engine::Behaviour {
 public:
  static constexpr float kTurnSeconds = 0.3f;
  engine::Ref<engine::SceneObject> lockSprite, _activeSprite, _countDetailSprite, _back, _forward;
  engine::Ref<engine::ui::TextureWidget> _iconPrize;
  engine::Ref<engine::ui::Sprite> _ramkaSprite;
  engine::Ref<engine::ui::Label> _namePrize, _infoPrize, _countPrize;
  int _itemId = 0, _itemType = 0;
  std::string _itemname;
  int _defaulIconWidth = 0;
  engine::Vector3 _initialScale = engine::Vector3::one;
  bool colorize = true;

  // The card's faces and labels on `card` (its lock object kept when it has one).
  static CardPrize& Build(engine::SceneObject& card);

  void set_fi(FastInventar fi);
  void set_cnt(int count);
  bool active() const { return _itemType != -1 && _itemType != 0; }
  bool faceUp() const { return _forward && _forward->activeSelf(); }
  bool turning() const { return turning_; }
  void RotateFace();
  void OnClick() { RotateFace(); }
  void ResetCard();

  void Awake() override;
  void OnDisable() override;

 private:
  engine::Routine Turn();
  bool turning_ = false;
};

class OpenBoxesDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_openbox";
  static constexpr int kCards = 5;
  std::vector<engine::Ref<CardPrize>> _cards;
  std::vector<FastInventarCnt> _gifts;
  bool _showAll = false;

  static OpenBoxesDialog& Build(engine::SceneObject& dialog);
  void Open();
  void onDoneClick();
  void OnEnable() override;

 private:
  engine::Routine ShowRoutine();
};

}  // namespace vexel
