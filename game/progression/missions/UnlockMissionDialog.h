#pragma once
// The dialog "dialog_unlock_mission": unlocks a locked mission for money
// (request 36 with the code "m" + mission id).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"

namespace vexel {

class UnlockMissionDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_unlock_mission";

  engine::Ref<engine::ui::Label> label, price;
  int needGold = 1000;
  std::string itemCode;

  // Builds the dialog, inactive, under `parent`.
  static UnlockMissionDialog& Build(engine::SceneObject& parent);
  static UnlockMissionDialog& Fill(engine::SceneObject& o);  // the dialog's placeholder

  void OnEnable() override;
  void onUnlock();
  // The answer: "0" refuses; else the weapon-experience table.
  static void onUnlocked(const std::string& answer, const std::string& itemCode, int price);
};

}  // namespace vexel
