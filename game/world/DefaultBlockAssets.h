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

// Rows 0 to 256: tile = row mod 64, atlas = row / 64, lava (129) on atlas -2,
// except the solid rows whose atlas would draw no solid cell (75 to 95 and
// 256), which take the free tiles of atlas 2 after rows 130 to 153; materials
// for atlases 0 to 2. No item templates.
std::shared_ptr<CubeGenAssets> MakeDefaultBlockAssets();

}  // namespace vexel
