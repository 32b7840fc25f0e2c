#pragma once
// The root of a dialog: opening it (activating its object) puts it on top of
// the nearest ModalPanel's stack, hiding it takes it off.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Callback.h"

namespace vexel {

class ModalChild : public engine::Behaviour {
 public:
  // The dialog that is closing; set while its onClose runs.
  static ModalChild* current;

  int startDepth = 1000;
  engine::Ref<engine::SceneObject> black;  // the backdrop; the child "black" when unset
  engine::ui::Callback onClose;
  int modalResult = 0;  // 1 OK, 0 Escape, -1 cancel
  bool closeOnEsc = true;

  void Close(int result);
  void CloseOk() { Close(1); }
  void CloseCancel() { Close(-1); }
  void OnEscape();
  void getBlack(bool on);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
};

}  // namespace vexel
