/*
 * Runs the rating page: rank preview, limit labels, fill bar, season timer and reward case.
 * OnEnable and OnToggle both go through LoadGametypeRating, which redraws the labels and, if the
 * rating changed, starts the LerpRatingValues routine. That routine moves number and bar from
 * _currentRatingValue and _currentFillValue to the new rating and stores the end values as the
 * next start. The rank and limit helpers read _lastEnabledGameType, so it must be set before they
 * are called.
 */
#include "game/social/ratings/RatingTab.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/frame/MenuHooks.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(RatingTab, OnCasePreviewClick, OnTakeGiftClick)

namespace {

std::string RatingText(int shown) {
  return Localize::ui_playerRating.value_or("") + " " + std::to_string(shown);
}

}  // namespace

int RatingTab::PlayerRating(int gameType) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  // The negative check comes before the cast to size_t, which would turn -1 into a huge index. A
  // type past the end of the list also rates 0.
  if (gps == nullptr || gameType < 0) return 0;
  const auto ratings = gps->playerRating();
  return static_cast<size_t>(gameType) < ratings.size() ? ratings[static_cast<size_t>(gameType)] : 0;
}

int RatingTab::RankIndex(int rating) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps ? gps->rankIntForRating(rating, _lastEnabledGameType) : 0;
}

int RatingTab::Limit(int i) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps ? gps->ratingRankLimits(i, static_cast<GameType>(_lastEnabledGameType)) : 0;
}

// Gives 0 when the game type has no limits; the label loop then does nothing and LerpScale aims at
// an empty bar.
int RatingTab::LimitCount() const {
  const GameParamsScript* gps = Vexel::GPS.get();
  const auto* limits = gps ? gps->RatingConfig.RatingLimitsByType[_lastEnabledGameType] : nullptr;
  return limits ? static_cast<int>(limits->size()) : 0;
}

RatingTab& RatingTab::Fill(engine::SceneObject& page) {
  using engine::ui::Tools;
  auto& tab = page.AddComponent<RatingTab>();
  const auto label = [&](engine::SceneObject& parent, const std::string& name) {
    return &Tools::AddWidget<engine::ui::Label>(parent, name, 31);
  };
  // A button of the page at (x, y) that runs `click`.
  const auto button = [&](const std::string& name, float x, float y, const char* handler, void (RatingTab::*click)()) {
    auto& box = Tools::AddWidget<engine::ui::Widget>(page, name, 31);
    box.SetDimensions(160, 50);
    box.transform().set_localPosition(engine::Vector3(x, y, 0));
    Tools::AddWidgetCollider(box.gameObject());
    // The handler text only names the callback; what runs is the member function passed as click.
    box.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
        engine::ui::Callback(&tab, handler, [&tab, click] { (tab.*click)(); }));
    return &box.gameObject();
  };
  float x = -300;
  // The two switches stand at x -300 and -170; being 120 wide, they leave a gap of 10.
  for (int gameType : {8, 18}) {
    auto& box = Tools::AddWidget<engine::ui::Widget>(page, "gametype" + std::to_string(gameType), 31);
    box.SetDimensions(120, 40);
    box.transform().set_localPosition(engine::Vector3(x, 180, 0));
    x += 130;
    Tools::AddWidgetCollider(box.gameObject());
    auto& t = box.gameObject().AddComponent<engine::ui::Toggle>();
    t.group = 82;
    t.onChange.Add(engine::ui::Callback(&tab, "OnToggle", [&tab] { tab.OnToggle(engine::ui::Toggle::current); }));
    tab._gameTypeToggles.push_back({gameType, engine::Ref<engine::ui::Toggle>(&t)});
  }
  engine::SceneObject& preview = Tools::AddChild(page, "preview");
  auto& p = preview.AddComponent<RaitingRankPreview>();
  p.RankTexture = &Tools::AddWidget<engine::ui::TextureWidget>(preview, "rankIcon", 31);
  p.RankLabel = label(preview, "rankName");
  p.RatingLabel = label(preview, "rating");
  tab._ratingPreview = &p;
  // Seven labels, limit0 to limit6. LoadRatingLabels does not write the first, and it gives the
  // last to the top 100 threshold.
  for (int i = 0; i < 7; ++i) tab._ratingValueLabels.emplace_back(label(page, "limit" + std::to_string(i)));
  tab._ratingFillSprite = &Tools::AddWidget<engine::ui::Sprite>(page, "fill", 31);
  tab._ratingFillSprite->set_type(engine::ui::SpriteType::Filled);
  tab._timerLabel = label(page, "timer");
  tab._topDescriptionLabel = label(page, "topDescription");
  tab._takeGiftLabel = label(page, "takeGiftLabel");
  tab._takeGiftButton = button("takeGift", 300, -200, "OnTakeGiftClick", &RatingTab::OnTakeGiftClick);
  // The season reward case, shown in the case screen.
  button("casePreview", 300, -120, "OnCasePreviewClick", &RatingTab::OnCasePreviewClick);
  return tab;
}

// Shows the last known rating at once, then loads the present one, so a change made while the page
// was closed plays as an animation.
void RatingTab::OnEnable() {
  LoadRatingPreview(_lastRatingValue);
  // With alpha 1 the number is the target itself, whatever the start value; a negative last rating
  // shows as 0.
  LerpRatingValue(std::max(_lastRatingValue, 0), 1);
  if (const GameParamsScript* gps = Vexel::GPS.get())
    if (const auto* limits = gps->RatingConfig.RatingLimitsByType[_lastEnabledGameType])
      for (const auto& limit : *limits)
        if (limit.ratingType == RatingType::diamond) {
          // Only the first diamond limit is used; the loop ends here.
          if (_topDescriptionLabel)
            _topDescriptionLabel->set_text(Localize::Format("ui_ratingtopdescription", limit.ratingRankLimits));
          break;
        }
  LoadGametypeRating(PlayerRating(_lastEnabledGameType));
  const GameParamsScript* gps = Vexel::GPS.get();
  const bool ownsCase = gps && static_cast<size_t>(_caseId) < gps->inventarItems.size() &&
                        gps->inventarItems[static_cast<size_t>(_caseId)] > 0;
  // Owning at least one case puts the gift button and its label in place of the description and
  // the timer.
  if (_takeGiftButton) _takeGiftButton->SetActive(ownsCase);
  if (_takeGiftLabel) _takeGiftLabel->gameObject().SetActive(ownsCase);
  if (_topDescriptionLabel) _topDescriptionLabel->gameObject().SetActive(!ownsCase);
  if (_timerLabel) _timerLabel->gameObject().SetActive(!ownsCase);
  UpdateTimer();
}

void RatingTab::Update() { UpdateTimer(); }

// The routine stops with the page, so its end state is set here by hand: the number and bar jump
// to the target and become the start of the next animation.
void RatingTab::OnDisable() {
  const int r = PlayerRating(_lastEnabledGameType);
  LerpScale(r, 1);
  _currentRatingValue = r;
  if (_ratingFillSprite) _currentFillValue = _ratingFillSprite->fillAmount();
  if (_ratingPreview && _ratingPreview->RatingLabel) _ratingPreview->RatingLabel->set_text(RatingText(r));
  // An empty handle keeps LoadGametypeRating from trying to stop a routine that is already gone.
  _lerpRoutine = {};  // routines stop with the page
}

void RatingTab::LoadGametypeRating(int rating) {
  // Done even when the rating is unchanged, because the limits also depend on the game type.
  LoadRatingLabels(rating);
  if (rating == _lastRatingValue) return;
  _lastRatingValue = rating;
  LoadRatingPreview(rating);
  if (_lerpRoutine) {
    StopRoutine(_lerpRoutine);
    _lerpRoutine = {};
    // The running animation was cut short, so the bar goes on from where it stands instead of
    // jumping back.
    if (_ratingFillSprite) _currentFillValue = _ratingFillSprite->fillAmount();
  }
  _lerpRoutine = StartRoutine(LerpRatingValues(rating));
}

void RatingTab::LoadRatingPreview(int rating) {
  if (!_ratingPreview) return;
  if (_ratingPreview->RankTexture && Vexel::RM)
    _ratingPreview->RankTexture->set_mainTexture(Vexel::RM->ligaTexForRating(rating, _lastEnabledGameType));
  if (_ratingPreview->RankLabel)
    if (const GameParamsScript* gps = Vexel::GPS.get())
      _ratingPreview->RankLabel->set_text(gps->rankTextForRating(rating, _lastEnabledGameType));
}

void RatingTab::LoadRatingLabels(int rating) {
  const int n = LimitCount();
  // With a rank index of 5, cur is 4, and the loop shows the limits whose own rank is 4 or 5
  // besides labels 3 and 6.
  const int cur = std::max(RankIndex(rating) - 1, 0);
  for (int j = 1; j < n; ++j) {
    // A page with fewer labels than limits shows what it has.
    if (static_cast<size_t>(j) >= _ratingValueLabels.size() || !_ratingValueLabels[static_cast<size_t>(j)]) continue;
    engine::ui::Label& label = *_ratingValueLabels[static_cast<size_t>(j)];
    const int v = Limit(j), k = RankIndex(v);
    const bool shown = j % 3 == 0 || k == cur || k == cur + 1;
    label.gameObject().SetActive(shown);
    if (shown) label.set_text(std::to_string(v));
  }
  // Runs after the loop because it replaces the limit the loop may have written to the same label.
  if (!_ratingValueLabels.empty() && _ratingValueLabels.back()) {
    const GameParamsScript* gps = Vexel::GPS.get();
    _ratingValueLabels.back()->set_text(
        std::to_string(gps ? gps->RatingConfig.RatingLimitsByType.GetTop100Threshold(_lastEnabledGameType) : 0));
  }
}

// Rounds up in both directions: a quarter of the way from 100 to 150 is 112.5 and shows 113, and
// from 150 to 100 it is 137.5 and shows 138. The start value is left unchanged, so each frame
// computes from the same base.
void RatingTab::LerpRatingValue(int rating, float alpha) {
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  const int shown = static_cast<int>(std::ceil(static_cast<float>(_currentRatingValue) +
                                               a * static_cast<float>(rating - _currentRatingValue)));
  if (_ratingPreview && _ratingPreview->RatingLabel) _ratingPreview->RatingLabel->set_text(RatingText(shown));
}

void RatingTab::LerpScale(int rating, float alpha) {
  if (!_ratingFillSprite) return;
  const GameParamsScript* gps = Vexel::GPS.get();
  const int top = gps ? gps->RatingConfig.RatingLimitsByType.GetTop100Threshold(_lastEnabledGameType) : 0;
  // From the top 100 threshold on, the bar is full at once, without easing.
  if (rating >= top) {
    _ratingFillSprite->set_fillAmount(1);
    return;
  }
  const int n = LimitCount();
  const int k = RankIndex(rating);
  const int hi = Limit(k), lo = Limit(k - 1);
  // Limits that do not rise (a rating below the first) put the bar at its start.
  const float d = hi <= lo ? 0.0f
                           : std::clamp(static_cast<float>(rating - lo) / static_cast<float>(hi - lo), 0.0f, 1.0f);
  // Each rank takes an equal share of the bar, however wide its limits are. With 10 limits, rank 3
  // and a rating of 1150 between 1100 and 1200, d is 0.5 and the target is (0.5 + 3 - 1) / 10 =
  // 0.25.
  const float target = n > 0 ? (d + static_cast<float>(k) - 1.0f) / static_cast<float>(n) : 0.0f;
  const float fill = _currentFillValue + std::clamp(alpha, 0.0f, 1.0f) * (target - _currentFillValue);
  // Rank 0 with d at 0 gives a target below zero, which the clamp turns into an empty bar.
  _ratingFillSprite->set_fillAmount(std::clamp(fill, 0.0f, 1.0f));
}

engine::Routine RatingTab::LerpRatingValues(int rating) {
  // Real time, so the animation does not depend on the game's time scale.
  const float start = engine::Time::realtimeSinceStartup();
  // A rating smaller than the duration cuts it to one second: 2 / 1 is above 1. Zero is tested
  // first to avoid the division, and the shortened time stays for later runs.
  if (rating == 0 || _lerpTime / static_cast<float>(rating) > 1.0f) _lerpTime = 1;
  for (;;) {
    const float alpha = std::min((engine::Time::realtimeSinceStartup() - start) / _lerpTime, 1.0f);
    LerpRatingValue(rating, alpha);
    LerpScale(rating, alpha);
    // Waits before the end test, so at least one frame passes and the handle from StartRoutine is
    // already stored when the last line clears it.
    co_await engine::NextFrame();
    if (alpha >= 1.0f) break;
  }
  _currentRatingValue = rating;
  if (_ratingFillSprite) _currentFillValue = _ratingFillSprite->fillAmount();
  _lerpRoutine = {};
}

// Ignores the toggle that turns off. The new game type is stored before loading, because the
// labels, ranks and limits are all read for it.
void RatingTab::OnToggle(engine::ui::Toggle* fired) {
  if (fired == nullptr || !fired->value()) return;
  for (const GametypeToggles& entry : _gameTypeToggles) {
    if (entry.toggle.get() != fired) continue;
    if (entry.gameType < 0) return;
    _lastEnabledGameType = entry.gameType;
    LoadGametypeRating(PlayerRating(entry.gameType));
    return;
  }
}

void RatingTab::UpdateTimer() {
  if (!_timerLabel) return;
  const GameParamsScript* gps = Vexel::GPS.get();
  const double end = gps ? gps->NextRatingSeasonTime : 0;
  // A season end that has passed, or is unknown, counts as 0 seconds left.
  const int64_t span = end > now() ? static_cast<int64_t>(end - now()) : 0;
  const std::string prefix = Localize::Format("ui_careerratingresetbefore", gps ? gps->splitNum : 0);
  // Below one day the text has hours and minutes: 5400 seconds give 1 and 30. From 86400 on it has
  // days and hours: 90000 give 1 and 1.
  if (span < 86400) {
    _timerLabel->set_text(prefix + " " +
                          Localize::Format("ui_timerformathours", static_cast<int>(span / 3600),
                                           static_cast<int>(span % 3600 / 60)));
  } else {
    _timerLabel->set_text(prefix + " " +
                          Localize::Format("ui_timeformatdaysandhours", static_cast<int>(span / 86400),
                                           static_cast<int>(span % 86400 / 3600)));
  }
}

void RatingTab::OnCasePreviewClick() {
  const auto& open = MenuHooks::hooks().openCase;
  // Without a registered hook the click is only logged.
  if (!open) {
    engine::Log::MissingHook("MenuHooks", "openCase");
    return;
  }
  open(_caseId, 3);  // kind items
}

// OnEnable shows this button only when the player has the case; without an inventory the click
// does nothing.
void RatingTab::OnTakeGiftClick() {
  if (InventoryScript* is = Vexel::IS.get()) is->CheckAndOpenCase(_caseId);
}

}  // namespace vexel
