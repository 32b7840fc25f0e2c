#pragma once
// Holder of pack "Assets4": the sound templates the registry plays clips on.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace vexel {

class AssetBundle4 : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Template> soundPrefab;    // positional sounds
  std::shared_ptr<engine::Template> soundPrefab2D;  // flat sounds

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vexel
