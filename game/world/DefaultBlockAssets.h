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
// their fixed numbers, and the trigger, teleport, jump pad and swing door at
// numbers below 101, so that the older format's item cells can name them too.
enum DefaultItem : int {
  kTriggerItem = 90,    // a trigger with a one-cell volume
  kTeleportItem = 91,   // lands the character 6 cells ahead of the pad, a cell up
  kJumpPadItem = 92,    // pushes this client's character along the pad's forward axis
  kSwingDoorItem = 93,  // one leaf
  kVerticalDoorItem = 110,
  kHorizontalDoorItem = 111,
  kLiftItem = 112,
  kForceFieldItem = 113,
  kWireItem = 116,
};
constexpr float kJumpPadForce = 12;

// Rows 0 to 256: tile = row mod 64, atlas = row / 64, lava (129) on atlas -2,
// except the solid rows whose atlas would draw no solid cell (75 to 95 and
// 256), which take the free tiles of atlas 2 after rows 130 to 153; materials
// for atlases 0 to 2; the item templates above.
std::shared_ptr<CubeGenAssets> MakeDefaultBlockAssets();

}  // namespace vexel
