/*
 * Runs the free kit panel, which trades a watched video for a kit box and then makes the player
 * wait. The end of the wait lives in the prefs, not in the panel, so Update reads it again each
 * frame and also picks up a wait started elsewhere. Update switches between a countdown and the
 * watch button. A click shows the video, and its callback gives the box, opens it and stores the
 * next wait.
 */
#include "game/ui/shop/cases/FreeKit.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/platform/XADS.h"
#include "game/ui/shop/cases/CasesDialog.h"
#include "game/ui/shop/widgets/AdsWatchTimeTracker.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {
namespace {

constexpr const char* kRewardedVideo = "rewardedVideo";

// Without a server script the device clock stands in, cut to whole seconds to match the stored
// time.
std::chrono::sys_seconds ServerNow() {
  if (const ServerScript* ss = Vexel::SS.get()) return ss->getUTC();
  return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

}  // namespace

// With no stored value the default text is a date in year 1, so a new player has no wait to sit
// out.
std::chrono::sys_seconds FreeKit::nextWatchTime() {
  const std::string text = engine::Prefs::GetString(WATCH_TIME_KEY, "01/01/0001 00:00:00");
  if (auto t = AdsWatchTimeTracker::Parse(text)) return *t;
  // The panel reads it every frame: one line per bad text.
  static std::string reported;
  if (text != reported) {
    engine::Log::Error("FreeKit: stored \"" + std::string(WATCH_TIME_KEY) + "\" is no date-time: " + text);
    reported = text;
  }
  return AdsWatchTimeTracker::MinValue();
}

// Saved at once, so that the wait outlives a restart.
void FreeKit::set_nextWatchTime(std::chrono::sys_seconds when) {
  engine::Prefs::SetString(WATCH_TIME_KEY, AdsWatchTimeTracker::ToText(when));
  engine::Prefs::Save();
}

// The difference is signed: a time already past gives a negative value, and exactly zero also
// counts as expired.
bool FreeKit::WatchTimerExpired() { return nextWatchTime() - ServerNow() <= std::chrono::seconds(0); }

FreeKit& FreeKit::Build(engine::SceneObject& parent) {
  engine::SceneObject& panel = engine::ui::Tools::AddChild(parent, kName);
  auto& kit = panel.AddComponent<FreeKit>();
  FreeKit* self = &kit;
  kit._openButton = &market::PlaceButton(panel, "btnWatch", 0, 0, self, "OnClickWatch", [self] { self->OnClickWatch(); });
  kit._infoLabel = &market::PlaceLabel(panel, "info", 0, -50);
  return kit;
}

void FreeKit::Update() {
  const float now = engine::Time::time();
  const auto left = nextWatchTime() - ServerNow();
  if (left <= std::chrono::seconds(0)) {
    // _lastUpdateTime holds the time of the next check, not of the last one. A check at 100 s sets
    // it to 105, so the video's readiness is asked for about every five seconds rather than each
    // frame.
    if (now < _lastUpdateTime) return;
    _lastUpdateTime = now + 5;
    const bool ready = XADS::IsReady(kRewardedVideo);
    if (_openButton) _openButton->gameObject().SetActive(ready);
    if (_infoLabel) _infoLabel->set_text(ready ? std::string() : Localize::T("ui_watchfreelater"));
    return;
  }
  if (_openButton) _openButton->gameObject().SetActive(false);
  // A stored wait far ahead (a clock set back) still reads as a bounded count.
  const long long s = std::min<long long>(left.count(), 24LL * 3600 * 366);
  // Minutes and seconds: 125 s left gives 2 and 5. The cap of 366 days gives 527040 and 0.
  if (_infoLabel) _infoLabel->set_text(Localize::Format("ui_timerformatMinutes", s / 60, s % 60));
}

void FreeKit::OnClickWatch() {
  const GameParamsScript* gps = Vexel::GPS.get();
  engine::Ref<FreeKit> self = this;
  XADS::ShowWithCb(
      kRewardedVideo, gps != nullptr ? static_cast<float>(gps->deltaVideoTime) : 0.0f,
      [self](bool watched) {
        GameParamsScript* p = Vexel::GPS.get();
        // An unwatched video, a panel that is gone or missing game params all end here, with no
        // box given and no wait started.
        if (!watched || !self || p == nullptr) return;
        // OpenBox takes no argument, so the box is chosen through this static before the gift is
        // requested.
        BoxMenu::box = self->_box;
        p->giveItem(GameParamsScript::GiveGoldEnum::rewardedDialog, self->_box, 1, [] { BoxMenu::OpenBox(); });
        if (self->_openButton) self->_openButton->gameObject().SetActive(false);
        set_nextWatchTime(ServerNow() + std::chrono::minutes(2));
        // Clears the five-second throttle, so the first frame after the wait checks for a video
        // straight away.
        self->_lastUpdateTime = 0;
      },
      "rewarded_boxes_dialog");
}

}  // namespace vexel
