#pragma once
// The battle-pass button's progress: the number of the next card and how
// far the player's battle-pass experience has come from the card before it.
#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace vexel {

class UIBPButton : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> fillSprite;  // a filled sprite
  engine::Ref<engine::ui::Label> lvlLabel;

  // The fill and the label as children of `button`.
  static UIBPButton& Build(engine::SceneObject& button);
  void OnEnable() override;
  // Between cards n − 1 and n, 0 at the first and 1 at the second.
  static float Progress(int exp, int previousCardExp, int cardExp);
};

}  // namespace vexel
