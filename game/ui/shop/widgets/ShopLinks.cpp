#include "game/ui/shop/widgets/ShopLinks.h"

#include "engine/base/Log.h"

namespace vexel {

ShopLinks& Shop::links() {
  static ShopLinks links;
  return links;
}

void Shop::Missing(const char* name) { engine::Log::MissingHook("ShopLinks", name); }

}  // namespace vexel
