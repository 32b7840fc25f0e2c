#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace vexel {

// An editor-made value put into a script module under `key` (`ovalue` is not passed).
struct LuaKeyValueAny {
  std::string key;
  std::string value;
  std::shared_ptr<engine::Object> ovalue;
};

}  // namespace vexel
