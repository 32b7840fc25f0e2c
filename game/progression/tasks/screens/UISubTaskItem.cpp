/*
 * Builds the widgets of one condition row and switches between its three looks. Build in the
 * header makes the object through MakeRow, adds the component and calls Wire, which creates the
 * children that Show later fills. Show leaves one of three visible: the claim button, the progress
 * object or the claimed mark.
 */
#include "game/progression/tasks/screens/UISubTaskItem.h"

#include "engine/ui/Tools.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/progression/tasks/screens/TaskWidgets.h"

namespace vexel {

using engine::ui::Tools;

engine::SceneObject& UISubTaskItem::MakeRow(engine::SceneObject& parent, const std::string& name) {
  return Tools::AddChild(parent, name);
}

void UISubTaskItem::Wire(std::function<void()> onClaim) {
  engine::SceneObject& o = gameObject();
  TextTask = &Tools::AddWidget<engine::ui::Label>(o, "TextTask", 4);
  ProgressTask = &Tools::AddWidget<engine::ui::Label>(o, "ProgressTask", 4);
  PriseTask = &Tools::AddWidget<engine::ui::Label>(o, "PriseTask", 4);
  progress = &Tools::AddChild(o, "progress");
  progressSprite = &Tools::AddWidget<engine::ui::Sprite>(*progress, "progressSprite", 3);
  complete = &Tools::AddChild(o, "complete");
  auto& button = MakeProgressionButton(o, "btn");
  button.onClick.Add(engine::ui::Callback(this, "onBtn", std::move(onClaim)));
  btn = &button;
}

// Wire does not create this label, so a row that was never given one returns at once. For the
// others the battle pass is checked when the row is enabled, not while it stays on screen.
void UISubTaskItem::OnEnable() {
  if (!_battlepassExpLabel) return;
  const GameParamsScript* gps = Vexel::GPS.get();
  _battlepassExpLabel->gameObject().SetActive(gps != nullptr &&
                                               gps->IsBattlepassActive(static_cast<double>(data::TaskBox::ServerLocalNow())));
}

bool UISubTaskItem::Show(const std::string& text, const data::SubTaskDesc& sub, int p, const std::string& prize,
                         bool claimed) {
  // Taken from the raw `p`, before -1 is replaced below: with target 5, a `p` of -1 reads 5/5 yet
  // gives no claim button.
  const bool claimable = !claimed && p >= sub.target;
  const int q = p == -1 ? sub.target : p;
  taskui::SetText(TextTask, text);
  taskui::SetText(ProgressTask, std::to_string(q) + "/" + std::to_string(sub.target));
  taskui::SetText(PriseTask, prize);
  if (progressSprite) progressSprite->set_fillAmount(taskui::Fraction(static_cast<float>(q), static_cast<float>(sub.target)));
  taskui::ShowWidget(btn, claimable);
  // The three conditions exclude each other: 3 of 5 shows the progress, 5 of 5 unclaimed the
  // button, and a claimed row the mark whatever `p` is.
  taskui::Show(progress, !claimable && !claimed);
  taskui::Show(complete, claimed && !claimable);
  return claimable;
}

}  // namespace vexel
