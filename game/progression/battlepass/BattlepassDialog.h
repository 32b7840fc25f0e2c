#pragma once
// The dialogs that sell the pass: "dialog_battlepassBuyNEW" buys it (a base
// pack and a pack with extra levels) through the platform's store, and
// "Battle_Pass_Info" explains it and opens the first.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "game/data/PackBox.h"

namespace vexel {

class BattlepassDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_battlepassBuyNEW";

  PackBox::Pack _defaultPack, _packWithLvls;
  engine::Ref<engine::ui::Label> _defaultPackPriceLabel, _packWithLvlsPriceLabel;

  static BattlepassDialog& Build(engine::SceneObject& parent);
  static BattlepassDialog& Fill(engine::SceneObject& o);  // the dialog's placeholder

  void Awake() override;
  void OnBuyBaseClick();
  void OnBuyAdditionalLvlClick();

 private:
  void Buy(const PackBox::Pack& pack, const char* analytics);
};

class BattlepassInfoDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "Battle_Pass_Info";

  static BattlepassInfoDialog& Build(engine::SceneObject& parent);
  static BattlepassInfoDialog& Fill(engine::SceneObject& o);
  void OnBattlepassBuyClick();
};

}  // namespace vexel
