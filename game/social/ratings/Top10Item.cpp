/*
 * Turns the tooltip message into text from `kills`, read at that moment, so a refilled row shows
 * its new count.
 */
#include "game/social/ratings/Top10Item.h"

#include <string>

#include "engine/core/MessagesTable.h"
#include "engine/ui/Tooltip.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(Top10Item, OnTooltip)

void Top10Item::OnTooltip(bool show) {
  if (show) engine::ui::Tooltip::Show(std::to_string(kills));
  else engine::ui::Tooltip::Hide();
}

}  // namespace vexel
