#pragma once
// The home screen's event-pack button: opens the event pack's dialog while
// the player still lacks the pack's first item; its decoration shows while the
// button is enabled.
#include <memory>

#include "engine/core/Behaviour.h"
#include "game/data/PackBox.h"

namespace vexel {

class EventPackButton : public engine::Behaviour {
 public:
  int packId = 0;
  engine::Ref<engine::SceneObject> packDialog;  // carries a PackDialog
  engine::Ref<engine::SceneObject> packDecor;
  std::shared_ptr<PackInfo> info;

  // The button "eventPack" under `parent`, selling pack `id` through the event pack's dialog.
  static EventPackButton& Build(engine::SceneObject& parent, int id);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnClick();
};

}  // namespace vexel
