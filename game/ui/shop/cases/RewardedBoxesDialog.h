#pragma once
// "dialog_revarded": the weapon rent box's video ladder. Five rewarded videos
// per 24-hour window each give the ladder's next entry (the back end decides,
// request 1002); the window and the step survive restarts in the stored
// preferences. ShowGiftStatic shows a gift in the gift dialog (a case in the
// case screen).
#include <chrono>
#include <vector>

#include "engine/ui/Button.h"
#include "game/ui/shop/cases/CasesDialog.h"

namespace vexel {

class RewardedBoxesDialog : public BoxesDialog {
 public:
  using Clock = std::chrono::system_clock;
  static constexpr const char* kName = "dialog_revarded";
  static constexpr const char* TURN_KEY = "rv.turn_1";
  static constexpr const char* TIME_KEY = "rv.unxitime_1";
  static constexpr int kSteps = 5;

  engine::Ref<engine::ui::Label> resetLabel, videoCountLabel;
  engine::Ref<engine::ui::Button> rewardButton;
  int _bonusStep = 0;
  Clock::time_point _bonusDay{};
  bool _monitorXADS = false;
  std::chrono::hours _timeSpan{24};

  // The device clock (tests set it).
  static inline std::function<Clock::time_point()> now = [] { return Clock::now(); };

  // The dialog on the weapon rent box, opened.
  static void Show();
  // A case in the case screen, anything else in the gift dialog.
  static void ShowGiftStatic(FastInventar item, int count);
  // The ladder: the configuration's, five rent boxes without one; empty
  // (logged) when it is shorter than the five steps.
  static std::vector<FastInventarCnt> Ladder();

  void onRewardedButton();
  void ShowLadderGift(FastInventarCnt entry);
  void Redraw();

  void BuildWidgets() override;
  void InternalAwake() override;
  void InternalOpen() override;
  void ItemsCubesUpdate() override;

 private:
  void Claim();
  int RentBoxes() const;
};

}  // namespace vexel
