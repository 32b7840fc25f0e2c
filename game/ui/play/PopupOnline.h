#pragma once
// The online manager's popup while connecting and while matchmaking: the
// matchmaking variant shows once MatchmakePopup has been asked for; a squad
// member who is not master leaves the squad from it instead of cancelling.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
}

namespace vexel {

class PopupOnline : public engine::Behaviour {
 public:
  static constexpr const char* kName = "popup_online";
  static constexpr float kFirstAdviceSeconds = 1, kAdviceSeconds = 5;
  bool waitplayers = false;
  engine::Ref<engine::SceneObject> connectionPopup, waitPlayersPopup, cancelBtn, exitSquadBtn;
  engine::Ref<engine::ui::Label> adviceLabel;

  // The popup of the online manager, made on its popup object when missing.
  static PopupOnline* OfManager();
  // The view on a child of the manager's popup object: both variants with
  // their texts, the cancel and leave-squad buttons and the advice line.
  static PopupOnline& Build(engine::SceneObject& popup);
  void MatchmakePopup();
  void OnEnable() override;
  void Update() override;
  void Display();
  void ShowAdvice();

 private:
  float nextAdvice_ = kFirstAdviceSeconds;
  uint32_t adviceSeed_ = 1;  // its own sequence: the shared generator stays untouched
};

}  // namespace vexel
