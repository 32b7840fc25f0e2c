#pragma once
// The persistent app root. For now it holds what the registry's services
// read: the networked templates and the clips started once this frame.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace vexel {

class ObjectsHolderScript : public engine::Behaviour {
 public:
  // Appended to by the asset-pack holders; entries are never removed.
  std::vector<std::weak_ptr<engine::Template>> photonObjects;
  // Clips started through PlayClipAtPointOnce this frame; emptied at its end.
  std::vector<std::shared_ptr<engine::AudioClip>> ambientClips;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine ClearAmbientClips();
};

}  // namespace vexel
