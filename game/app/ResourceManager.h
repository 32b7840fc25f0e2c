#pragma once
// The resource manager; the registry makes the one instance at start-up.
// Its loading and unloading of packs come with the asset-pack holders.
namespace vexel {

class ResourceManager {
 public:
  ResourceManager() = default;
};

}  // namespace vexel
