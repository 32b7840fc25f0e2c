#pragma once
// Path and id conversions of assets at run time: a path loads by its bare file
// name through the registry; ids exist only in the authoring tools.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/AssetKind.h"
#include "engine/core/AssetKind.h"
#include "engine/core/Object.h"

namespace vexel {

class VexelAssetDatabase {
 public:
  VexelAssetDatabase() = delete;

  // The last "/" part of the path without its extension, through Vexel::Load.
  static std::shared_ptr<engine::Object> LoadAssetAtPath(std::string_view path, const engine::AssetKind& kind);
  static std::optional<std::string> GUIDToAssetPath(std::string_view) { return std::nullopt; }
  static std::optional<std::string> AssetPathToGUID(std::string_view) { return std::nullopt; }
};

}  // namespace vexel
