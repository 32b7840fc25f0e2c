/*
 * Stands in for the battle display in tests: the overrides draw nothing and store their arguments
 * in public fields that a test reads directly. Events such as messages and round ends are appended
 * in call order and are not cleared here, while states such as the timer keep just the latest
 * value.
 */
#pragma once
// A battle HUD that keeps what the modes show on it.
#include <string>
#include <utility>
#include <vector>

#include "game/battle/BattleHud.h"

namespace vexel::testing {

class RecordingHud : public BattleHud {
 public:
  struct Message {
    std::string text;
    engine::Color color;
    float seconds = 0;
  };
  std::vector<Message> messages;
  // Stays -1 until the first SetTimer, so a timer set to 0 differs from one that was not set.
  int32_t timer = -1;
  bool timerVisible = false;
  // Kills, banners and points leave no trace, so a test cannot check them here.
  void AddKill(const KillLine&) override {}
  void ShowKillBanner(const std::string&) override {}
  void ShowPoint(const engine::Vector3&, bool) override {}
  void SetTimerVisible(bool visible) override { timerVisible = visible; }
  void SetTimer(int32_t seconds) override { timer = seconds; }
  void ShowMessage(const std::string& text, const engine::Color& color, float seconds) override {
    messages.push_back({text, color, seconds});
  }
  struct RoundEnd {
    int32_t winner;
    std::string reason;
  };
  std::vector<RoundEnd> roundEnds;
  int teamChanged = 0;
  std::string shopMoney;
  void ShowRoundEnd(int32_t winnerTeam, const std::string& reason) override { roundEnds.push_back({winnerTeam, reason}); }
  void ShowTeamChanged() override { ++teamChanged; }
  std::vector<float> followSwaps;
  bool royaleDeadTab = false;
  std::vector<std::pair<bool, bool>> drawnAs;  // DrawAsSpectator's (spectator, armour)
  void DrawAsSpectator(bool isSpectator, bool isArmor) override { drawnAs.emplace_back(isSpectator, isArmor); }
  std::vector<std::pair<int32_t, std::string>> royaleDeaths;
  void ShowBattleRoyaleDeadTab() override { royaleDeadTab = true; }
  void SetBattleRoyaleDeath(int32_t kills, const std::string& place) override { royaleDeaths.emplace_back(kills, place); }
  void FollowSwap(float seconds) override { followSwaps.push_back(seconds); }
  void SetShopMoney(const std::string& text, bool) override { shopMoney = text; }
  // Tells whether the bar is up now; its text and numbers are dropped.
  bool activityBar = false;
  void ShowActivityBar(const std::string&, float, float, bool) override { activityBar = true; }
  void HideActivityBar() override { activityBar = false; }
  bool statusVisible = true;
  std::vector<std::string> statusValues;
  void SetStatusVisible(bool visible) override { statusVisible = visible; }
  void SetStatusValue(int32_t index, const std::string& text) override {
    // A negative index would turn into a huge size_t in the resize below.
    if (index < 0) return;
    // Grows to fit the index: setting 2 on an empty list gives three entries, with 0 and 1 as
    // empty strings.
    if (statusValues.size() <= static_cast<size_t>(index)) statusValues.resize(static_cast<size_t>(index) + 1);
    statusValues[static_cast<size_t>(index)] = text;
  }
  // Messages shown for exactly that long in that colour.
  int Count(float seconds, const engine::Color& color) const {
    int n = 0;
    // Seconds are compared exactly, so 2.5f does not count a message shown for 2.4f.
    for (const Message& m : messages) n += m.seconds == seconds && m.color == color ? 1 : 0;
    return n;
  }
};

}  // namespace vexel::testing
