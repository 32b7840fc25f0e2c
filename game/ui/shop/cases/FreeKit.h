#pragma once
// The free kit: a rewarded video every few minutes gives a kit box, opened at
// once (BoxMenu). Its wait, the earliest time of the next video, is stored
// under "adsPack_nextWatchTime" and compared with the server's UTC clock; the
// free-items dialog's box cell shares it.
#include <chrono>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/data/FastInventar.h"

namespace vexel {

class FreeKit : public engine::Behaviour {
 public:
  static constexpr const char* WATCH_TIME_KEY = "adsPack_nextWatchTime";
  static constexpr const char* kName = "free_kit";

  engine::Ref<engine::ui::Button> _openButton;
  engine::Ref<engine::ui::Label> _infoLabel;
  FastInventar _box{InventarType::items, 8};
  float _lastUpdateTime = 0;

  static bool WatchTimerExpired();
  static std::chrono::sys_seconds nextWatchTime();
  static void set_nextWatchTime(std::chrono::sys_seconds when);

  // The panel under `parent`.
  static FreeKit& Build(engine::SceneObject& parent);

  void Update() override;
  void OnClickWatch();
  void OnRevardedClick() { OnClickWatch(); }

};

}  // namespace vexel
