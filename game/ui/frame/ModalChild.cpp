/*
 * Turns a dialog's activation and deactivation into additions to and removals from its ModalPanel,
 * so Close only has to hide the object.
 */
#include "game/ui/frame/ModalChild.h"

#include "engine/core/Transform.h"
#include "game/ui/frame/ModalPanel.h"

namespace vexel {

ModalChild* ModalChild::current = nullptr;

void ModalChild::Close(int result) {
  modalResult = result;
  ModalChild* previous = current;
  current = this;
  onClose.Execute();
  // Restored, not nulled: a dialog closed inside another's onClose leaves the outer one current.
  current = previous;
  gameObject().SetActive(false);
}

void ModalChild::OnEscape() {
  if (closeOnEsc) Close(0);
}

void ModalChild::getBlack(bool on) {
  if (!black) {
    if (engine::Transform* t = transform().Find("black")) black = &t->gameObject();
  }
  if (black) black->SetActive(on);
}

void ModalChild::OnEnable() { ModalPanel::open(*this); }

void ModalChild::OnDisable() { ModalPanel::close(*this); }

void ModalChild::Start() {
  getBlack(true);
  ModalPanel::open(*this);
}

}  // namespace vexel
