#pragma once
// The end-of-battle progress page: over `showFullTime` seconds it fills the
// level bar by the match's experience, counts the rating by its change, fills
// the battle-pass bar by the pass experience earned and one bar per weapon
// used, raising the shown levels as bars fill; the weapon-experience advert
// asks the back end for the bonus and shows the new totals.
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "game/data/EndGameStats.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Grid;
class Label;
class Sprite;
class TextureWidget;
}  // namespace ui
}  // namespace engine

namespace vexel {

class EndBattleMenu;
class WeaponItem;

class PlayerProgress;

// A progress bar's panel and its widgets; the parts of a rank preview (RaitingRankPreview).
struct ProgressWidgets {
  engine::Ref<engine::SceneObject> panel;
  engine::Ref<PlayerProgress> parts;  // on the panel, made with it
};
struct RankWidgets {
  engine::Ref<engine::SceneObject> panel;
  engine::Ref<engine::ui::TextureWidget> RankTexture;
  engine::Ref<engine::ui::Label> RankLabel, RatingLabel;
};

// One weapon's row: the arsenal's weapon cell and the experience it collected.
struct WeaponExpRow {
  engine::Ref<WeaponItem> row;
  int weaponId = -1, collected = 0, level = 0;
};

class EndBattlePageSpins : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Grid> _expItemsGrid, weaponGrid;
  ProgressWidgets _playerLevelProgress, _battlepassProgress;
  RankWidgets _rankProgress;
  std::array<engine::Color, 2> _ratingLabelColor{engine::Color(0.3f, 1, 0.3f, 1), engine::Color(1, 0.3f, 0.3f, 1)};
  float showFullTime = 3;
  engine::Ref<engine::ui::Button> weaponExpAdvButton;
  engine::Ref<engine::ui::Label> weaponExpAdvLabel;
  engine::Ref<EndBattleMenu> _menu;
  EndGameStats endGameStats;
  float startTime = 0;
  int startExp = 0, exp = 0;
  std::vector<WeaponExpRow> _weapons;
  bool _isBattlepassItemActive = false, _isCompetitiveMatch = false;

  void OnEnable() override;
  void OnDisable() override;
  void LoadWeaponExp();
  void UpdateLevel(float a);
  void UpdateRating(float a);
  void UpdateBattlepass(float a);
  void FinalLvlState();
  void CheckNewMod(int weaponId, int collected);
  void FinalWeaponState(WeaponExpRow& row);
  void MultiplyWeaponExp();
  void LoadWeaponExpAfterAds();
  // The fill of pass card k's span at pass experience e; an empty span gives 0.
  static float PassFill(int exp, int level);

 private:
  engine::Routine UpdateStatsLerped();
  engine::Routine UpdateWeaponProgressBar(size_t index, int generation);
  WeaponExpRow MakeRow(int weaponId, int collected);
  float Share() const;
  void RankTexture(int rating, int gameType);
  bool _shown = false, _statsDone = false;
  int _level = 0, _rank = 0, _ratingStart = 0, _passGain = 0, _passStart = 0, _passLevel = 0;
  int _generation = 0;  // rows made anew after the advert end the older bars' routines
};

// The page's widgets under `page`.
void BuildProgressPage(engine::SceneObject& page, EndBattleMenu& menu);

}  // namespace vexel
