/*
 * Keeps one shared set of hooks, created on the first call.
 */
#include "game/social/clans/ClanLinks.h"

namespace vexel {

ClanLinks& ClanLinks::links() {
  static ClanLinks l;
  return l;
}

}  // namespace vexel
