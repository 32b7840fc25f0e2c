/*
 * Keeps the function that finds the tasks widget in one static slot and answers null while that is
 * empty.
 */
#include "game/ui/battle/HudTasksView.h"

#include "engine/base/Log.h"

namespace vexel {

std::function<HudTasksView*()>& HudTasksView::source() {
  static std::function<HudTasksView*()> hook;
  return hook;
}

HudTasksView* HudTasksView::Current() {
  if (!source()) {
    engine::Log::MissingHook("HudTasksView", "source");
    return nullptr;
  }
  return source()();
}

}  // namespace vexel
