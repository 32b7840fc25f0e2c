#pragma once
// The small count of online friends shown on the home screen, refreshed when
// the friends' profiles arrive and every `_requestDelay` seconds.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
}

namespace vexel {

class OnlineCounter : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> _counterLabel;
  std::string key = "zr_nofriendsonline";  // shown when no friend is online
  float _requestDelay = 15;
  float _nextRefreshTime = 0;

  void RefreshCounter();
  void FrindProfilesUpdate() { RefreshCounter(); }
  void OnEnable() override { RefreshCounter(); }
  void Update() override;

  // The counter under `parent`.
  static OnlineCounter& Create(engine::SceneObject& parent);

 private:
  ENGINE_MESSAGES(OnlineCounter)
};

}  // namespace vexel
