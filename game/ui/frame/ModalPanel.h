#pragma once
// Keeps the open dialogs below it in opening order and restacks them: dialog i
// draws at start depth + 10 i (its nested panels + k), and only the newest
// shows its backdrop.
#include <vector>

#include "engine/core/Behaviour.h"

namespace vexel {

class ModalChild;

class ModalPanel : public engine::Behaviour {
 public:
  std::vector<engine::Ref<ModalChild>> childs;  // oldest first
  engine::Ref<ModalPanel> instance;

  static void open(ModalChild& dialog);
  static void close(ModalChild& dialog);
  // Hides every open dialog; no onClose runs.
  static void close();
  // The first active dialog under the UI root, in hierarchy order.
  static ModalChild* currentDialog();

  void InvalidateList(int startDepth);
  void RefreshChilds(ModalChild& dialog, int depth);

  void Start() override;

 private:
  static ModalPanel* Of(ModalChild& dialog);
};

}  // namespace vexel
