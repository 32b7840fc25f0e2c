/*
 * Hands out one shared hook table, built on first use.
 */
#include "game/ui/arsenal/view/MarketDialogLinks.h"

namespace vexel {

MarketDialogLinks& MarketDialogLinks::links() {
  static MarketDialogLinks l;
  return l;
}

}  // namespace vexel
