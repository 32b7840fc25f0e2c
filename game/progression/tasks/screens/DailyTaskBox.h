#pragma once
// The tasks tab's daily panel: one row per condition of the day's daily task,
// a summary row, a claim per condition (request 301 with its bit set) and the
// countdown to the server-local midnight.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "game/data/TaskBox.h"

namespace vexel {

class UISubTaskItem;

class DailyTaskBox : public engine::Behaviour {
 public:
  static constexpr int kConditions = 3;

  std::vector<engine::Ref<UISubTaskItem>> items;  // the condition rows, then the summary row
  std::shared_ptr<data::TaskDesc> taskDesc;
  engine::Ref<engine::ui::Label> timerLabel;
  int _sec = -1;

  static DailyTaskBox& Build(engine::SceneObject& parent);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Refresh();
  void Claim(UISubTaskItem& pressed);
  void onScore(const std::string& answer);
  // The prize position of condition row `i` in a reward table of `entries` entries.
  static size_t PrizeIndex(size_t i, size_t entries) { return entries > 4 ? 2 * i : i; }
  // Seconds from `serverLocalNow` to the next server-local midnight.
  static int SecondsToMidnight(std::int64_t serverLocalNow);
};

}  // namespace vexel
