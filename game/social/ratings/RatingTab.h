#pragma once
// The season rating page of the career screen: for one game type at a time,
// the player's rating, its rank (icon and name), a fill bar across all ranks,
// the limits of the ranks nearby, the top-100 threshold, the countdown to the
// season's end, and the season reward case's button once it is owned.
// Rating changes are animated: the number counts and the bar slides.
#include <chrono>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/ui/frame/RaitingRankPreview.h"

namespace engine::ui {
class Label;
class Sprite;
class TextureWidget;
class Toggle;
}  // namespace engine::ui

namespace vexel {

class RatingTab : public engine::Behaviour {
 public:
  struct GametypeToggles {
    int gameType = 8;
    engine::Ref<engine::ui::Toggle> toggle;
  };
  static constexpr int _caseId = 24;

  std::vector<GametypeToggles> _gameTypeToggles;
  engine::Ref<RaitingRankPreview> _ratingPreview;
  std::vector<engine::Ref<engine::ui::Label>> _ratingValueLabels;
  engine::Ref<engine::ui::Sprite> _ratingFillSprite;
  engine::Ref<engine::ui::Label> _timerLabel, _topDescriptionLabel, _takeGiftLabel;
  engine::Ref<engine::SceneObject> _takeGiftButton;
  float _lerpTime = 1;
  int _currentRatingValue = 0;
  float _currentFillValue = 0;
  int _lastEnabledGameType = 8;
  int _lastRatingValue = -1;
  // The device's clock, unix seconds (the season end is kept so).
  std::function<double()> now = [] {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  };

  // The page's widgets under `page`: game-type toggles for bomb (8) and
  // teamsBlitz (18), the rank preview, seven limit labels, the bar, the timer,
  // the top description and the gift button with its label.
  static RatingTab& Fill(engine::SceneObject& page);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnToggle(engine::ui::Toggle* fired);
  void OnCasePreviewClick();
  void OnTakeGiftClick();

  void LoadGametypeRating(int rating);
  void LoadRatingLabels(int rating);
  void LerpRatingValue(int rating, float alpha);
  void LerpScale(int rating, float alpha);
  void UpdateTimer();
  bool animating() const { return static_cast<bool>(_lerpRoutine); }

 private:
  int PlayerRating(int gameType) const;
  int RankIndex(int rating) const;
  int Limit(int i) const;
  int LimitCount() const;
  void LoadRatingPreview(int rating);
  engine::Routine LerpRatingValues(int rating);
  engine::RoutineHandle _lerpRoutine;
  ENGINE_MESSAGES(RatingTab)
};

}  // namespace vexel
