#pragma once
// The simple text dialogs (message, confirmation, push invitation): a button
// press records its index, runs the handler and hides the box.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Label.h"

namespace vexel {

class MessageBox : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::ui::Button>> buttons;
  // The box whose button was pressed last; set while its handler runs.
  static MessageBox* current;
  engine::ui::Callback handler;
  int modalResult = -1;
  engine::Ref<engine::ui::Label> label;
  engine::Ref<engine::ui::Label> title;

  void onClick();
  void Awake() override;
  ~MessageBox() override;
};

}  // namespace vexel
