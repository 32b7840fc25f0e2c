#pragma once
// The block assets the client carries in place of the editor-made ones: the
// block type table in the atlas numbering, one material per atlas, the water
// and lava materials, and the chunk template with its mesh-object templates.
#include <memory>

#include "engine/core/Template.h"
#include "game/world/CubeGenAssets.h"

namespace vexel {

// A chunk object with a BlockScript; its solid and transparent mesh objects
// carry a mesh filter, a mesh renderer and a mesh collider, the water object
// a mesh filter and a mesh renderer.
std::shared_ptr<engine::Template> MakeChunkTemplate();

// The map item templates the client carries: the action areas and the wire at
// their fixed numbers, and the trigger, teleport, jump pad, doors, zones and
// markers at numbers up to 106 (the older format's item cells name those below 101).
enum DefaultItem : int {
  kTriggerItem = 90,    // a trigger with a one-cell volume and a look that shows its state
  kTeleportItem = 91,   // lands the character 6 cells ahead of the pad, a cell up
  kJumpPadItem = 92,    // pushes this client's character along the pad's forward axis
  kSwingDoorItem = 93,  // one leaf
  kKillingZoneItem = 94,   // kills this client's character that enters its volume
  kWeaponStandItem = 95,   // hands out kStandWeapon
  kReverbItem = 96,        // a reverb zone on while another player is inside
  kShakeItem = 97,         // shakes the local player's camera once
  kBoomItem = 98,          // pushes the crate beside it once, at start
  kBombSpawnItem = 99,     // a bomb spawn point: a three-byte record
  kItemRespawnItem = 100,  // an item-respawn table of two loot boxes
  kTestCharacterItem = 101,
  kDoubleDoorItem = 102,   // two leaves
  kTorchItem = 103,        // a flickering point light
  kLensFlareItem = 104,    // a flare driven by the viewer
  kArrowItem = 105,        // a marker arrow hidden near the local player
  kQualityLampItem = 106,  // a lamp that follows the graphics quality level
  kVerticalDoorItem = 110,
  kHorizontalDoorItem = 111,
  kLiftItem = 112,
  kForceFieldItem = 113,
  kWireItem = 116,
};
constexpr float kJumpPadForce = 12;
constexpr int kStandWeapon = 0;  // the catalogue's first weapon

// Rows 0 to 256: tile = row mod 64, atlas = row / 64, lava (129) on atlas -2,
// except the solid rows whose atlas would draw no solid cell (75 to 95 and
// 256), which take the free tiles of atlas 2 after rows 130 to 153; materials
// for atlases 0 to 2; the item templates above.
std::shared_ptr<CubeGenAssets> MakeDefaultBlockAssets();

}  // namespace vexel
