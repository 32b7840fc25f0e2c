#pragma once
// The built-in resources (those registered with World::RegisterResource) behind
// one interface that a debug build may replace, for instance to time each load.
// Main thread only.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/AssetKind.h"
#include "engine/core/Object.h"

namespace engine {

// An asynchronous load. Built-in resources are in memory, so it is done at once.
struct ResourceRequest {
  std::shared_ptr<Object> asset;
  bool isDone = true;
};

class ResourcesAPI {
 public:
  virtual ~ResourcesAPI() = default;

  // The interface in use: the override when one is set, else the built-in one.
  static ResourcesAPI& Active();
  // Null goes back to the built-in interface.
  static void SetOverride(std::shared_ptr<ResourcesAPI> api);

  // Every registered resource of that kind, in path order.
  virtual std::vector<std::shared_ptr<Object>> FindObjectsOfTypeAll(const AssetKind& kind);
  // Shaders are registered resources under their name.
  virtual std::shared_ptr<Object> FindShaderByName(std::string_view name);
  virtual std::shared_ptr<Object> Load(std::string_view path, const AssetKind& kind);
  // The resources of that kind at `path` and in the folder `path` (all when empty).
  virtual std::vector<std::shared_ptr<Object>> LoadAll(std::string_view path, const AssetKind& kind);
  virtual std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, const AssetKind& kind);
};

}  // namespace engine
