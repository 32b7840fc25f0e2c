/*
 * Writes the time left through VIPDialog30::ExpriteTime; without a label it does nothing.
 */
#include "game/ui/slots/ExpireTimer.h"

#include "game/ui/shop/widgets/VIPDialog30.h"

namespace vexel {

void ExpireTimer::set_value(float end) {
  if (label) label->set_text(VIPDialog30::ExpriteTime(end));
}

}  // namespace vexel
