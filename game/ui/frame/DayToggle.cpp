/*
 * Steps through a list of sprite names, one per click, then runs the change handler, which finds
 * its sender through a static pointer.
 */
#include "game/ui/frame/DayToggle.h"

#include "engine/core/MessagesTable.h"
#include "engine/ui/Tooltip.h"

namespace vexel {

DayToggle* DayToggle::current = nullptr;
ENGINE_MESSAGES_TABLE(DayToggle, OnClick, OnTooltip)

void DayToggle::OnClick() {
  if (states.empty()) return;
  // With three states the index runs 0, 1, 2, 0; a negative index also lands on 0.
  state = state + 1 >= static_cast<int>(states.size()) || state < 0 ? 0 : state + 1;
  if (sprite) sprite->set_spriteName(states[static_cast<size_t>(state)]);
  DayToggle* previous = current;
  // Put back after the handler, so nested changes each see their own toggle.
  current = this;
  onChange.Execute();
  current = previous;
}

void DayToggle::OnTooltip(bool show) {
  if (show && state >= 0 && state < static_cast<int>(hints.size()))
    engine::ui::Tooltip::Show(hints[static_cast<size_t>(state)]);
  else
    engine::ui::Tooltip::Hide();
}

}  // namespace vexel
