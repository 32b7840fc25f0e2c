/*
 * Serves resource lookups from the World's registry, filtered by AssetKind, and holds the override
 * that Active() prefers to the built-in interface.
 */
#include "engine/core/Resources.h"

#include "engine/core/World.h"

namespace engine {

namespace {

// A function-local static is built on first use, so it is ready even for calls made during static
// initialization.
std::shared_ptr<ResourcesAPI>& Override() {
  static std::shared_ptr<ResourcesAPI> api;
  return api;
}

std::vector<std::shared_ptr<Object>> Matching(std::string_view path, const AssetKind& kind) {
  std::vector<std::shared_ptr<Object>> out;
  for (const auto& [key, resource] : World::Get().resources()) {
    std::string_view k = key;
    // For the path UI, the key UI/icon is inside and UIx is not, as its next character is no
    // slash. Pass the path without a trailing slash.
    bool inside = path.empty() || k == path || (k.starts_with(path) && k.size() > path.size() && k[path.size()] == '/');
    if (inside && resource && kind.accepts(*resource)) out.push_back(resource);
  }
  return out;
}

}  // namespace

ResourcesAPI& ResourcesAPI::Active() {
  static ResourcesAPI builtIn;
  // The reference to an override lasts only while something still owns it, so don't keep it across
  // SetOverride.
  return Override() ? *Override() : builtIn;
}

void ResourcesAPI::SetOverride(std::shared_ptr<ResourcesAPI> api) { Override() = std::move(api); }

std::vector<std::shared_ptr<Object>> ResourcesAPI::FindObjectsOfTypeAll(const AssetKind& kind) {
  return Matching({}, kind);
}

std::shared_ptr<Object> ResourcesAPI::FindShaderByName(std::string_view name) {
  return World::Get().FindResource(name);
}

std::shared_ptr<Object> ResourcesAPI::Load(std::string_view path, const AssetKind& kind) {
  auto found = World::Get().FindResource(path);
  return found && kind.accepts(*found) ? found : nullptr;
}

std::vector<std::shared_ptr<Object>> ResourcesAPI::LoadAll(std::string_view path, const AssetKind& kind) {
  return Matching(path, kind);
}

std::shared_ptr<ResourceRequest> ResourcesAPI::LoadAsync(std::string_view path, const AssetKind& kind) {
  auto request = std::make_shared<ResourceRequest>();
  // The qualified call skips virtual dispatch: an override of Load alone does not see asynchronous
  // loads.
  request->asset = ResourcesAPI::Load(path, kind);
  return request;
}

}  // namespace engine
