/*
 * Forwards path lookups to the registry, which finds assets by bare file name.
 */
#include "game/app/VexelAssetDatabase.h"

#include "game/app/Vexel.h"

namespace vexel {

std::shared_ptr<engine::Object> VexelAssetDatabase::LoadAssetAtPath(std::string_view path, const engine::AssetKind& kind) {
  return Vexel::LoadAssetAtPath(path, kind);
}

}  // namespace vexel
