#include "game/backend/LoginIdentity.h"

namespace vexel {

std::string_view snTypeName(snType sn) {
  switch (sn) {
    case snType::steam: return "steam";
    case snType::vk: return "vk";
    case snType::ok: return "ok";
    case snType::fb: return "fb";
    case snType::mm: return "mm";
    case snType::gpg: return "gpg";
    case snType::mobile: return "mobile";
    case snType::gamecenter_deprecated: return "gamecenter_deprecated";
    case snType::apple: return "apple";
  }
  return "";
}

}  // namespace vexel
