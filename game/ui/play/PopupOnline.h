#pragma once
// The online manager's popup while connecting and while matchmaking: the
// matchmaking variant shows once MatchmakePopup has been asked for; a squad
// member who is not master leaves the squad from it instead of cancelling.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace vexel {

class PopupOnline : public engine::Behaviour {
 public:
  bool waitplayers = false;
  engine::Ref<engine::SceneObject> connectionPopup, waitPlayersPopup, cancelBtn, exitSquadBtn;

  // The popup of the online manager, made on its popup object when missing.
  static PopupOnline* OfManager();
  void MatchmakePopup();
  void OnEnable() override;
  void Display();
};

}  // namespace vexel
