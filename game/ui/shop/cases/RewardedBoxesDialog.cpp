/*
 * Offers a run of rewarded videos that give boxes or other gifts, limited to kSteps for each
 * period of _timeSpan. InternalAwake loads the step and the period's start, and Redraw begins a
 * new period when the old one is over and chooses between the video button, the reset countdown
 * and the button for a box already owned. A click plays the video, Claim asks the back end for the
 * gift, and only the confirmation advances the saved step. ItemsCubesUpdate keeps the countdown
 * current and redraws when a video becomes ready.
 */
#include "game/ui/shop/cases/RewardedBoxesDialog.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/platform/XADS.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/cases/CaseGiftDialog.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {
namespace {

constexpr const char* kRewardedVideo = "rewardedVideo";

// Unix seconds with two decimals and ".", the stored form of a moment.
std::string UnixText(RewardedBoxesDialog::Clock::time_point t) {
  const double s = std::chrono::duration<double>(t.time_since_epoch()).count();
  return engine::Format("{0:F2}", s);
}

std::optional<RewardedBoxesDialog::Clock::time_point> ParseUnix(const std::string& text) {
  char* end = nullptr;
  const double s = std::strtod(text.c_str(), &end);
  // strtod reads empty text as 0 without complaint, so it is refused separately. Trailing
  // characters, negative or non-finite values and anything above 4e10 are refused too.
  if (text.empty() || end == nullptr || *end != '\0' || !std::isfinite(s) || s < 0 || s > 4e10) return std::nullopt;
  return RewardedBoxesDialog::Clock::time_point(
      std::chrono::duration_cast<RewardedBoxesDialog::Clock::duration>(std::chrono::duration<double>(s)));
}

void SetShown(const engine::Ref<engine::ui::Label>& l, bool on) {
  if (l) l->gameObject().SetActive(on);
}

}  // namespace

void RewardedBoxesDialog::BuildWidgets() {
  BoxesDialog::BuildWidgets();
  engine::SceneObject& d = gameObject();
  RewardedBoxesDialog* self = this;
  rewardButton = &market::PlaceButton(d, "btnReward", 120, -240, self, "onRewardedButton", [self] { self->onRewardedButton(); });
  resetLabel = &market::PlaceLabel(d, "reset", 120, -240);
  videoCountLabel = &market::PlaceLabel(d, "videoCount", 0, -200);
}

// Returns either an empty list or at least kSteps entries, which is what lets Claim index it with
// any step below kSteps.
std::vector<FastInventarCnt> RewardedBoxesDialog::Ladder() {
  const GameParamsScript* gps = Vexel::GPS.get();
  std::vector<FastInventarCnt> ladder = gps != nullptr ? gps->rewardConfig.fis : std::vector<FastInventarCnt>{};
  if (ladder.empty()) {
    const FastInventar box = DetectFI(CaseType::weaponRentBox);
    // With no configured list, every step gives one copy of the weaponRentBox item, if there is
    // one.
    if (box.Type != InventarType::none) ladder.assign(kSteps, FastInventarCnt(box.Type, box.Num, 1));
  }
  if (ladder.size() < static_cast<size_t>(kSteps)) {
    engine::Log::Error("RewardedBoxesDialog: the video ladder has " + std::to_string(ladder.size()) +
                       " steps, fewer than " + std::to_string(kSteps) + "; no videos are offered");
    return {};
  }
  return ladder;
}

void RewardedBoxesDialog::Show() {
  auto* d = Plex2UI::FindDialog<RewardedBoxesDialog>(kName);
  if (d == nullptr) {
    engine::Log::Warning("RewardedBoxesDialog: no dialog to show");
    return;
  }
  // The item and the case type are set before Open; an item missing from the catalogue gives type
  // 0.
  d->fi = DetectFI(CaseType::weaponRentBox);
  const InventoryScript* is = Vexel::IS.get();
  const ItemDescObj* desc = is != nullptr && d->fi.Type == InventarType::items ? is->Item(d->fi.Num) : nullptr;
  d->caseType = desc != nullptr ? static_cast<int>(desc->cachedCaseType()) : 0;
  d->Open();
}

void RewardedBoxesDialog::InternalAwake() {
  _bonusStep = engine::Prefs::GetInt(TURN_KEY, 0);
  // A missing or unreadable time becomes the clock's epoch, which Redraw then treats like any
  // other period start.
  _bonusDay = ParseUnix(engine::Prefs::GetString(TIME_KEY, "")).value_or(Clock::time_point{});
}

void RewardedBoxesDialog::InternalOpen() {
  if (btnKey) btnKey->gameObject().SetActive(false);
  if (btnPay) btnPay->gameObject().SetActive(false);
  if (rewardButton) rewardButton->set_isEnabled(true);
  Redraw();
}

int RewardedBoxesDialog::RentBoxes() const { return Owned(); }

void RewardedBoxesDialog::Redraw() {
  const Clock::time_point t = now();
  // The period starts when it is first noticed to be over, not at a fixed hour, and the step and
  // the start are saved together.
  if (_bonusDay + _timeSpan < t) {
    _bonusStep = 0;
    _bonusDay = t;
    engine::Prefs::SetInt(TURN_KEY, 0);
    engine::Prefs::SetString(TIME_KEY, UnixText(t));
    engine::Prefs::Save();
  }
  const int n = RentBoxes();
  const bool ladder = !Ladder().empty();
  if (rewardButton) {
    rewardButton->set_isEnabled(XADS::IsReady(kRewardedVideo));
    // The button needs a ladder, a step left and no box in hand. An owned box has to be opened
    // before the next video is offered.
    rewardButton->gameObject().SetActive(ladder && _bonusStep < kSteps && n < 1);
  }
  // Takes the button's place once all steps are used, under the same conditions otherwise, so the
  // two are not shown together.
  SetShown(resetLabel, ladder && n < 1 && _bonusStep >= kSteps);
  if (videoCountLabel) videoCountLabel->set_text(Localize::Format("ui_watchvideocount", _bonusStep));
  if (btn) {
    btn->SetActive(n > 0);
    SetButtonEnabled(btn.get(), true);
  }
  if (btnPay) btnPay->gameObject().SetActive(false);
  // Lets ItemsCubesUpdate watch for a video again after onRewardedButton has switched that off.
  _monitorXADS = true;
}

void RewardedBoxesDialog::ItemsCubesUpdate() {
  BoxesDialog::ItemsCubesUpdate();
  // Hidden again after the base class's update, so the pay button stays out of this dialog.
  if (btnPay) btnPay->gameObject().SetActive(false);
  // Redraws only when a visible but disabled button could now be enabled, not on every update.
  if (rewardButton && _monitorXADS && XADS::IsReady(kRewardedVideo) && rewardButton->gameObject().activeSelf() &&
      !rewardButton->isEnabled())
    Redraw();
  if (resetLabel) {
    // Held at zero, so a period that has run out does not show a negative time.
    const auto left = std::max(Clock::duration::zero(), _bonusDay + _timeSpan - now());
    const long long s = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    // 3725 seconds read as 1:02:05.
    resetLabel->set_text(engine::Format("{0}:{1:00}:{2:00}", s / 3600, s / 60 % 60, s % 60));
  }
}

void RewardedBoxesDialog::onRewardedButton() {
  if (Ladder().empty()) return;
  // Stops the readiness check from enabling the button again while the video is being shown.
  _monitorXADS = false;
  if (rewardButton) rewardButton->set_isEnabled(false);
  const GameParamsScript* gps = Vexel::GPS.get();
  engine::Ref<RewardedBoxesDialog> self = this;
  XADS::ShowWithCb(
      kRewardedVideo, gps != nullptr ? static_cast<float>(gps->deltaVideoTime) : 0.0f,
      [self](bool watched) {
        if (!self) return;
        if (watched) self->Claim();
        // Runs whether or not the video was watched to the end, so the button and the readiness
        // check come back after a cancelled one.
        self->Redraw();
      },
      "rewarded_boxes_dialog");
}

void RewardedBoxesDialog::Claim() {
  GameParamsScript* gps = Vexel::GPS.get();
  const std::vector<FastInventarCnt> ladder = Ladder();
  if (gps == nullptr || ladder.empty() || _bonusStep < 0 || _bonusStep >= kSteps) return;
  const FastInventarCnt entry = ladder[static_cast<size_t>(_bonusStep)];
  // Captured so that the confirmation sets the step after the one claimed, even if _bonusStep has
  // changed in between.
  const int step = _bonusStep;
  engine::Ref<RewardedBoxesDialog> self = this;
  // The step is taken once the back end confirms the claim.
  gps->giveItem(static_cast<GameParamsScript::GiveGoldEnum>(step + 2), entry.fi, entry.cnt, [self, entry, step] {
    if (!self) return;
    self->_bonusStep = step + 1;
    engine::Prefs::SetInt(TURN_KEY, self->_bonusStep);
    engine::Prefs::Save();
    self->ShowLadderGift(entry);
    self->Redraw();
  });
}

void RewardedBoxesDialog::ShowLadderGift(FastInventarCnt entry) {
  // A gift other than this dialog's own box gets its own window. The dialog's own box only needs a
  // redraw, which shows the button for an owned box.
  if (entry.fi != fi) return ShowGiftStatic(entry.fi, entry.cnt);
  if (gameObject().activeInHierarchy()) Redraw();
}

void RewardedBoxesDialog::ShowGiftStatic(FastInventar item, int count) {
  const InventoryScript* is = Vexel::IS.get();
  const ItemDescObj* d = is != nullptr && item.Type == InventarType::items ? is->Item(item.Num) : nullptr;
  // Cases go to the case screen, which is not given the count; everything else opens the gift
  // dialog with item and count.
  if (d != nullptr && d->itemType == ShopItemType::cases) {
    CaseMenu::ShowDialog(item);
    return;
  }
  if (auto* gift = Plex2UI::FindAndOpenDialog<CaseGiftDialog>(CaseGiftDialog::kName)) {
    gift->fi = item;
    gift->giveCnt = count;
    gift->Open(false);
  }
}

}  // namespace vexel
