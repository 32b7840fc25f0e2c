#pragma once
// A player top list with the time left until its ranking is reset.
#include <chrono>
#include <functional>

#include "game/social/ratings/Top10Tab.h"

namespace engine::ui {
class Label;
}

namespace vexel {

class TopPlayersTab : public Top10Tab {
 public:
  engine::Ref<engine::ui::Label> timerLabel;
  // The device's local clock.
  std::function<std::chrono::local_seconds()> now = &TopPlayersTab::LocalNow;

  void Awake() override;
  void OnEnable() override;
  void onCustomData(const nlohmann::json& answer) override;
  void Invalidate() override;
  void UpdateTimer();
  std::chrono::local_seconds reset() const { return _reset; }

  static std::chrono::local_seconds LocalNow();

 private:
  std::chrono::local_seconds _reset{};
};

}  // namespace vexel
