/*
 * Keeps one shared hook table, built on the first call.
 */
#include "game/ui/frame/MenuHooks.h"

namespace vexel {

MenuHooks& MenuHooks::hooks() {
  static MenuHooks hooks;
  return hooks;
}

}  // namespace vexel
