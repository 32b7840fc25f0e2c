/*
 * After the base update, forwards a down or up state to VexelInput; without either it returns
 * early.
 */
#include "game/ui/battle/HUDTouch.h"

#include "game/app/VexelInput.h"

namespace vexel {

void HUDTouch::StateUpdate() {
  TouchZone::StateUpdate();
  if (!_isDown && !_isUp) return;
  if (key != 0) VexelInput::Press(key, _isDown, _isUp);
  else VexelInput::Press(axis, _isDown, _isUp);
  if (exec && _isDown) exec();
}

}  // namespace vexel
