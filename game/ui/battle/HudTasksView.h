#pragma once
// The HUD's tasks widget as the battle tasks drive it: a timer of whole
// seconds, a counter of one number and the grid that lays them out.
#include <functional>

namespace vexel {

class HudTasksView {
 public:
  virtual ~HudTasksView() = default;
  virtual void ShowTimer(bool shown) = 0;
  virtual void SetTimer(int seconds) = 0;
  virtual void ShowCounter(bool shown) = 0;
  virtual void SetCounter(int value) = 0;
  virtual void LayoutGrid() = 0;

  // The widget of the running HUD, null without one; installed by the HUD.
  static std::function<HudTasksView*()>& source();
  // source()'s widget; null (said once) while it is not installed.
  static HudTasksView* Current();
};

}  // namespace vexel
