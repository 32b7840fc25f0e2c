#pragma once
#include "engine/script/ModuleFiles.h"

namespace vexel {

// `require` for the scripts of LuaBehaviour: a module name is a file path below
// the app's data folder (never outside it).
class SanboxLuaLoader : public engine::script::FolderModules {
 public:
  SanboxLuaLoader();
};

}  // namespace vexel
