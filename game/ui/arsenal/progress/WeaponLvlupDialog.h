#pragma once
// "dialog_weaponlvlup": experience cards spent on one weapon. Counters choose
// how many of each card; the labels and bars show the level the weapon would
// reach. The back end answers the weapon's new experience.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "game/ui/frame/IncDecButton.h"

namespace vexel {

class WeaponLvlupDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_weaponlvlup";

  engine::Ref<engine::ui::Label> _expAmountLabel, _curLvlLabel, _nextLvlLabel;
  engine::Ref<engine::ui::ProgressBar> _oldExpSlider, _nextExpSlider;
  std::vector<engine::Ref<IncDecButton>> _counters;  // one per experience card, in catalogue order
  int _weaponId = -1;
  int _additionalExp = 0;
  std::vector<int> _cardsCosts;
  bool _waiting = false;  // a sent exchange not answered yet

  static WeaponLvlupDialog& Build(engine::SceneObject& dialog);
  void OnEnable() override;
  void OnDisable() override;

  void Bind(int weaponId);
  void RecountExp();
  void RedrawExp();
  void OnUpgradeClick();
  // The "fi" field of the chosen cards ("i7;2;i8;1").
  std::string ChosenCards() const;

  // Applies an answer to the profile: a whole number becomes the weapon's
  // experience and the cards are taken; anything else changes nothing.
  static bool ApplyAnswer(const std::string& answer, int weaponId, const std::vector<int>& cards,
                          const std::vector<int>& counts);
 private:
  void AddCounters();
  // The counters' maxima follow the cards left.
  void AfterAnswer();
  std::vector<int> handlers_;
};

}  // namespace vexel
