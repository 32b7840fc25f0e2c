/*
 * Roots script module lookup at the folder ZEval::DataFolder() returns.
 */
#include "game/app/SanboxLuaLoader.h"

#include "game/app/ZEval.h"

namespace vexel {

SanboxLuaLoader::SanboxLuaLoader() : FolderModules(ZEval::DataFolder()) {}

}  // namespace vexel
