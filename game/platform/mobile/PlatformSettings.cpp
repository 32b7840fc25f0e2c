#include "game/platform/mobile/PlatformSettings.h"

#include "engine/assets/Record.h"

namespace vexel {

PlatformSettings PlatformSettings::Read() { return engine::Records::Load<PlatformSettings>(kRecord); }

}  // namespace vexel
