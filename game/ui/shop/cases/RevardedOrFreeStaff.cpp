/*
 * Hands out a daily series of gifts, one for each rewarded video. Awake restores the progress from
 * the preferences, Show draws the present gift and swaps the video button with the come-back-later
 * label, and Update repeats that check every few seconds. A click leads through the video to
 * Claim, and the back end's confirmation leads to TakeStep, which advances and saves the progress
 * and redraws. The gift list is read afresh from the game parameters each time, so an empty list
 * hides the panel.
 */
#include "game/ui/shop/cases/RevardedOrFreeStaff.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/platform/XADS.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/cases/RewardedBoxesDialog.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {
namespace {

constexpr const char* kRewardedVideo = "rewardedVideo";

// Seconds since the Unix epoch, from the device clock when there is no server script.
long long ServerSeconds() {
  const ServerScript* ss = Vexel::SS.get();
  return ss != nullptr ? static_cast<long long>(ss->getUTC().time_since_epoch().count())
                       : static_cast<long long>(std::time(nullptr));
}

const std::vector<FastInventarCnt>& Gifts() {
  static const std::vector<FastInventarCnt> none;
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr ? gps->rewardConfig.free : none;
}

}  // namespace

RevardedOrFreeStaff& RevardedOrFreeStaff::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = engine::ui::Tools::AddChild(parent, "freeGift");
  // Kept inactive until the widgets and buttons are in place, then activated as the last step.
  o.SetActive(false);
  auto& p = o.AddComponent<RevardedOrFreeStaff>();
  RevardedOrFreeStaff* self = &p;
  p.icoTx = &market::Place<engine::ui::TextureWidget>(o, "icon", 0, 20, 170, 170, 4);
  p.countLabel = &market::PlaceLabel(o, "count", 0, -80);
  p.comeBackLaterLabel = &market::PlaceLabel(o, "comeBackLater", 0, -130);
  p.takeVideoButton = &market::PlaceButton(o, "btnVideo", 0, -130, self, "onVideoClick", [self] { self->onVideoClick(); });
  p.takeFreeButton = &market::PlaceButton(o, "btnFree", 0, -130, self, "onFreeClick", [self] { self->onFreeClick(); });
  o.SetActive(true);
  return p;
}

// Whole days since the epoch, so the number changes at midnight UTC: 1728000005 / 86400 is 20000.
long long RevardedOrFreeStaff::Today() { return ServerSeconds() / 86400; }

long long RevardedOrFreeStaff::StoredDay() {
  // -1 is lower than any real day number, so a missing or unreadable time counts as no claim yet.
  if (!engine::Prefs::HasKey(DAY_KEY)) return -1;
  const std::string text = engine::Prefs::GetString(DAY_KEY);
  char* end = nullptr;
  const double s = std::strtod(text.c_str(), &end);
  if (end == nullptr || *end != '\0' || !std::isfinite(s) || s < 0) {
    engine::Log::Error("RevardedOrFreeStaff: stored \"" + std::string(DAY_KEY) + "\" is no time: " + text);
    return -1;
  }
  // The fraction is dropped before the division: "1728000005.00" gives day 20000.
  return static_cast<long long>(s) / 86400;
}

// Both daily checks use the server's UTC date.
bool RevardedOrFreeStaff::hasFree() { return StoredDay() < Today(); }

void RevardedOrFreeStaff::Awake() {
  _bonusDay = StoredDay();
  _step = engine::Prefs::GetInt(STEP_KEY, 0);
  _todayStep = engine::Prefs::GetInt(TODAY_KEY, 0);
  // On a later day both counters start again from 0. The preferences keep the old values until the
  // next claim writes them.
  if (_bonusDay < Today()) _step = _todayStep = 0;
  Show(true);
}

void RevardedOrFreeStaff::OnEnable() {
  // Makes the next Update refresh without waiting for the five seconds.
  _lastSec = 0;
  Show(true);
}

void RevardedOrFreeStaff::Update() {
  const int sec = static_cast<int>(engine::Time::time());
  if (sec < _lastSec) return;
  // Only the parts that depend on the video are refreshed, at most every five seconds: after a
  // check at second 12 the next comes at 17.
  _lastSec = sec + 5;
  Show(false);
}

void RevardedOrFreeStaff::Show(bool rebuild) {
  const auto& gifts = Gifts();
  if (gifts.empty()) {
    engine::Log::WarningOnce("RevardedOrFreeStaff: no daily gifts; the panel is hidden");
    gameObject().SetActive(false);
    return;
  }
  // Today's count decides when to hide, while _step decides which gift is shown.
  if (_todayStep >= static_cast<int>(gifts.size())) {
    gameObject().SetActive(false);
    return;
  }
  if (takeFreeButton) takeFreeButton->gameObject().SetActive(false);
  if (takeVideoButton) takeVideoButton->gameObject().SetActive(true);
  if (rebuild) {
    // The remainder keeps the index valid if the list is shorter than the saved step: step 7 with
    // 3 gifts gives entry 1.
    const FastInventarCnt& entry = gifts[static_cast<size_t>(_step) % gifts.size()];
    if (icoTx) {
      if (ResourceManager* rm = Vexel::RM) icoTx->set_mainTexture(rm->getTextureByFI(static_cast<int>(entry.fi.Type), entry.fi.Num, 0));
      const bool coins = entry.fi.Type == InventarType::money || entry.fi.Type == InventarType::coin;
      icoTx->SetDimensions(coins ? CoinsTextureWidth : ItemsTextureWidth, icoTx->height());
    }
    if (countLabel) countLabel->set_text("x" + std::to_string(entry.cnt));
  }
  const bool ready = XADS::IsReady(kRewardedVideo);
  if (takeVideoButton) {
    takeVideoButton->set_isEnabled(ready);
    // The button and the label stand at the same place, so exactly one of them is shown.
    takeVideoButton->gameObject().SetActive(ready);
  }
  if (comeBackLaterLabel) comeBackLaterLabel->gameObject().SetActive(!ready);
}

void RevardedOrFreeStaff::onVideoClick() {
  Plex2UI::BeginLightLoading();
  if (takeVideoButton) takeVideoButton->set_isEnabled(false);
  engine::Ref<RevardedOrFreeStaff> self = this;
  XADS::ShowWithCb(
      kRewardedVideo, 0.0f,
      [self](bool watched) {
        // Ends the loading state before looking at the panel, so it is lifted even if the panel is
        // gone by then.
        Plex2UI::EndLightLoading();
        if (!self) return;
        if (watched)
          self->Claim();
        else
          self->Show(true);
      },
      "rewarded_or_free_staff");
}

void RevardedOrFreeStaff::onFreeClick() {
  Plex2UI::BeginLightLoading();
  Claim();
}

void RevardedOrFreeStaff::Claim() {
  GameParamsScript* gps = Vexel::GPS.get();
  const auto& gifts = Gifts();
  if (gps == nullptr || gifts.empty()) return;
  // Copied, because the confirmation arrives later and has to show the gift that was claimed,
  // whatever the list or step holds by then.
  const FastInventarCnt entry = gifts[static_cast<size_t>(_step) % gifts.size()];
  engine::Ref<RevardedOrFreeStaff> self = this;
  // The step is taken once the back end confirms the claim.
  gps->giveFree(static_cast<GameParamsScript::GiveGoldEnum>(_step), entry, [self, entry] {
    Plex2UI::EndLightLoading();
    if (self) self->TakeStep();
    // Shown even when the panel no longer exists, as the gift has been granted by now.
    RewardedBoxesDialog::ShowGiftStatic(entry.fi, entry.cnt);
  });
}

void RevardedOrFreeStaff::TakeStep() {
  HotMarker::ToggleMark("epicshop_menu/free", false);
  ++_step;
  ++_todayStep;
  engine::Prefs::SetInt(STEP_KEY, _step);
  engine::Prefs::SetInt(TODAY_KEY, _todayStep);
  _bonusDay = Today();
  // Stored as seconds with two decimals, the form StoredDay parses back into a day number.
  engine::Prefs::SetString(DAY_KEY, engine::Format("{0:F2}", static_cast<double>(ServerSeconds())));
  engine::Prefs::Save();
  // Moves on to the next gift, or hides the panel if this was the last one for today.
  Show(true);
}

}  // namespace vexel
