#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Object.h"

namespace vexel {

// Which regions (a bit set of region flags) one realtime-server settings object
// serves. The settings are the network layer's ServerSettings, held by their
// base here since the app root sits below that layer.
struct ServerSettingsByRegion {
  int32_t Regions = 0;
  std::shared_ptr<engine::Object> Settings;
};

}  // namespace vexel
