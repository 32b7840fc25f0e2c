#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace vexel {

// A settings asset holding a script's source.
class LuaScript : public engine::Object {
 public:
  std::vector<uint8_t> bytes;
  std::string ToString() const { return "bytes"; }
};

}  // namespace vexel
