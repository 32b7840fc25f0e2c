#pragma once
// The dialog "dialog_battlepasslvlup": buys battle-pass levels for gold, 100
// experience each in the request; the back end decides the new experience.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/ui/BasicSprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/ui/frame/IncDecButton.h"

namespace vexel {

class BattlepassLvlUpDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_battlepasslvlup";

  engine::Ref<engine::ui::Label> _lvlLabel, _expLabel, _priceLabel;
  engine::Ref<engine::ui::BasicSprite> _fillSprite;
  engine::Ref<engine::ui::Button> _buyButton;
  engine::Ref<IncDecButton> _lvlCounter;
  int _additionalLevels = 1;
  float _currentPrice = 0;

  // Builds the dialog, inactive, under `parent` (the menu's dialog layer).
  static BattlepassLvlUpDialog& Build(engine::SceneObject& parent);
  static BattlepassLvlUpDialog& Fill(engine::SceneObject& o);  // the dialog's placeholder

  void OnEnable() override;
  void OnDisable() override;
  void OnLevelUpClick();
  void ItemsCubesUpdate();

 private:
  void Recount();
  // The profile takes the answer even when the dialog is gone by then.
  static void OnAnswer(const std::string& answer, int levels);
  int countChangedId_ = 0;
  ENGINE_MESSAGES(BattlepassLvlUpDialog)
};

}  // namespace vexel
