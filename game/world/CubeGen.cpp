/*
 * Defines the two shared references, both empty until other code assigns them.
 */
#include "game/world/CubeGen.h"

#include "game/world/CubeGenAssets.h"
#include "game/world/WorldCubes.h"

namespace vexel {

engine::Ref<WorldCubes> CubeGen::WCS;
std::shared_ptr<CubeGenAssets> CubeGen::ASS;

}  // namespace vexel
