#pragma once
// Where everything in the world finds the block world of the current map.
#include <memory>

#include "engine/core/Object.h"

namespace vexel {

class WorldCubes;
class CubeGenAssets;

class CubeGen {
 public:
  CubeGen() = delete;
  static engine::Ref<WorldCubes> WCS;          // the world container of the current map
  static std::shared_ptr<CubeGenAssets> ASS;  // its block assets; set before the container is made
};

}  // namespace vexel
