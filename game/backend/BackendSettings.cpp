/*
 * Reads the settings record by name through the engine's record loader.
 */
#include "game/backend/BackendSettings.h"

#include "engine/assets/Record.h"

namespace vexel {

BackendSettings BackendSettings::Read(std::string_view name) { return engine::Records::Load<BackendSettings>(name); }

}  // namespace vexel
