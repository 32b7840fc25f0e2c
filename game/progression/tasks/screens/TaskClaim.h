#pragma once
// The claims of the task screens: the score written before the request, the
// request itself, the answer read with bounds, and what the answer grants.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/data/FastInventar.h"
#include "game/data/TaskBox.h"

namespace vexel {

// A claim answer; every key optional. Values may come as text or as numbers.
struct ClaimAnswer {
  std::optional<int> money;
  std::vector<std::string> bonus;  // item code and count texts, alternating
  std::vector<std::string> gift;   // the "gift" text split at ";"
  std::string giftText;
  std::optional<int> task;
  // Nullopt (logged) for text that is no JSON object or is too large.
  static std::optional<ClaimAnswer> Parse(std::string_view text);
};

// The services of screens not in this library; each installed by its owner.
struct TaskScreenLinks {
  // Sets the gift dialog's item and count and shows it (the case-gift dialog).
  std::function<void(engine::SceneObject& dialog, FastInventar item, int count)> showGift;
  // The weapon-skin view of the main menu, without the apply button.
  std::function<void(int skin)> showSkin;
  static TaskScreenLinks& links();
};

class TaskClaim {
 public:
  static constexpr int kStoryScore = 597, kSingleScore = 255;
  static constexpr int kMaxBonusPieces = 64;

  // Writes `score` into the task and sends claim `code` with the task's id,
  // the score and its progress, at the end of the queue. A request that fails
  // puts the previous score back, so that the claim can be made again.
  static bool Send(int code, const std::shared_ptr<data::TaskDesc>& task, int score,
                   std::function<void(const std::string&)> onAnswer, std::function<void()> onUndone = {});
  // The same for a screen: the answer goes to its `onAnswer`, and a failed
  // request refreshes it with `onUndone`, while the screen lives.
  template <class Screen>
  static bool SendFor(Screen& screen, int code, const std::shared_ptr<data::TaskDesc>& task, int score,
                      void (Screen::*onAnswer)(const std::string&), void (Screen::*onUndone)()) {
    engine::Ref<Screen> self(&screen);
    return Send(
        code, task, score,
        [self, onAnswer](const std::string& answer) {
          if (self) (self.get()->*onAnswer)(answer);
        },
        [self, onUndone] {
          if (self) (self.get()->*onUndone)();
        });
  }
  // A story claim (597), unless the task is claimed or below its target.
  static bool Claimable(const data::TaskDesc& task);
  // One reward granted by its kind; false (logged) when outside its table.
  static bool Grant(FastInventar item, int count);
  // The item code and count of a "code;count" text; count `fallback` when it is no number.
  static std::optional<FastInventarCnt> CodeAndCount(const std::vector<std::string>& pieces, int fallback);
  static void AddMoney(int amount);
  // A "gift" of the second currency: the count after its code, 1 when it is no number.
  static void AddSecondCurrency(const std::vector<std::string>& gift);
  // Analytics event "tasks" with `key` = `message`, flushed.
  static void SubmitAnalytics(const std::string& key, const std::string& message);
  static void Broadcast(std::string_view message);
};

}  // namespace vexel
