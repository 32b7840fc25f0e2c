#pragma once
// The tooltip of a UI: a label (and an optional background) shown near the
// pointer. Objects show it from their "OnTooltip" handler; the event camera
// sends that after the pointer rested for its tooltipDelay.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"

namespace engine::ui {

class Tooltip final : public Behaviour {
 public:
  Ref<Label> text;
  Ref<Widget> background;
  int padding = 8;  // UI units around the text

  // Shows `message` near the last pointer position; empty text hides it.
  static void Show(std::string_view message);
  static void Hide();
  static bool isVisible();
  static Tooltip* instance();

  void Awake() override;
  void OnDestroy() override;

 private:
  void SetText(std::string_view message);
  bool visible_ = false;
};

}  // namespace engine::ui
