/*
 * Handles the one-argument Teleport message by calling TeleportTo with the character's present
 * Euler angles.
 */
#include "game/world/MapCharacter.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/Transform.h"

ENGINE_MESSAGES_TABLE(vexel::MapCharacter, Teleport)

namespace vexel {

void MapCharacter::Teleport(const engine::Vector3& cell) { TeleportTo(cell, transform().eulerAngles()); }

}  // namespace vexel
