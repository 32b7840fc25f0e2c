/*
 * Build adds a fill bar and a level label under a button and ties them to a new component. On each
 * enable the component refreshes the battle-pass cards, then shows the next card's number and the
 * progress towards it.
 */
#include "game/ui/frame/UIBPButton.h"

#include <algorithm>
#include <string>

#include "engine/ui/Tools.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"

namespace vexel {

UIBPButton& UIBPButton::Build(engine::SceneObject& button) {
  using engine::ui::Tools;
  auto& fill = Tools::AddWidget<engine::ui::Sprite>(button, "bpFill", 7);
  fill.SetDimensions(140, 8);
  fill.transform().set_localPosition(engine::Vector3(0, -24, 0));
  fill.set_type(engine::ui::SpriteType::Filled);
  auto& level = Tools::AddWidget<engine::ui::Label>(button, "bpLvl", 8);
  level.SetDimensions(40, 30);
  level.transform().set_localPosition(engine::Vector3(-60, 0, 0));
  auto& bp = button.AddComponent<UIBPButton>();
  // Bound only after AddComponent; an OnEnable before this point finds neither widget and skips
  // them.
  bp.fillSprite = &fill;
  bp.lvlLabel = &level;
  return bp;
}

float UIBPButton::Progress(int exp, int previousCardExp, int cardExp) {
  // Past the last card both bounds are that card's: the bar stays full.
  if (cardExp <= previousCardExp) return 1.0f;
  // With cards at 100 and 300, an experience of 150 gives 50 / 200 = 0.25. Experience below the
  // first bound gives 0, above the second 1.
  const float f = static_cast<float>(exp - previousCardExp) / static_cast<float>(cardExp - previousCardExp);
  return std::clamp(f, 0.0f, 1.0f);
}

void UIBPButton::OnEnable() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  gps->RefreshBattlepassCards();
  const int n = gps->GetNextBattlepassCard(false);
  if (lvlLabel) lvlLabel->set_text(std::to_string(n));
  // For n = 5 the bar runs from the experience of card 4 to that of card 5.
  if (fillSprite) fillSprite->set_fillAmount(Progress(gps->battlepassExp, gps->BPCardExp(n - 1), gps->BPCardExp(n)));
}

}  // namespace vexel
