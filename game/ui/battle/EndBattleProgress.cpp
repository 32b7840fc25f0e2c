/*
 * Animates what a finished match earned: level, rating, battle pass and one row per weapon.
 * OnEnable copies the menu's stats once, stamps startTime and starts one routine for the page plus
 * one per weapon row. These routines read the same Share(), so the bars move on one clock, and
 * each ends by writing exact final values over the animated ones. A watched advert leads from
 * MultiplyWeaponExp to LoadWeaponExpAfterAds, which replaces the rows and retires their routines
 * through _generation. BuildProgressPage has to set _menu before the page can show anything.
 */
#include "game/ui/battle/EndBattleProgress.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/SeasonConfigObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/platform/XADS.h"
#include "game/player/PlayerScript.h"
#include "game/ui/arsenal/cells/WeaponItem.h"
#include "game/ui/battle/EndBattleMenu.h"
#include "game/ui/battle/PlayerProgress.h"
#include "game/ui/battle/UiMaker.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {

using engine::SceneObject;
using engine::ui::Tools;

namespace {

// A widget that was not built or has since gone is skipped, so callers need no null checks of
// their own.
template <class T>
void Show(const engine::Ref<T>& w, bool on) {
  if (w) w->gameObject().SetActive(on);
}
void Show(const engine::Ref<SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void Fill(const engine::Ref<engine::ui::Sprite>& s, float f) {
  if (s) s->set_fillAmount(f);
}
void Text(const engine::Ref<engine::ui::Label>& l, const std::string& t) {
  if (l) l->set_text(t);
}

// Without the game parameters this is null, and the three helpers below then answer 0: no
// experience, the first level and an empty bar.
const WeaponExp* Counters() { return Vexel::GPS ? &Vexel::GPS->weaponExp : nullptr; }
int Counter(int weaponId) { return Counters() ? Counters()->GetWeaponExp(weaponId) : 0; }
int LevelOf(int exp) { return Counters() ? Counters()->GetLevel(exp) : 0; }
float Alpha(int level, int exp) { return Counters() ? Counters()->GetExpToLevelUpAlpha(level, exp) : 0.0f; }

// A missing holder or a missing map counts as not private, so the rating and pass panels are then
// not held back by this test.
bool PrivateRoom() {
  const ObjectsHolderScript* oh = Vexel::OH.get();
  return oh && oh->tempMap && oh->tempMap->privateRoom();
}

// The names are looked up by the enum's numeric value, so their order must follow WeaponGroup. A
// value outside 0 to 7 gives "none". The result becomes part of the hot-marker path in
// CheckNewMod.
const char* GroupName(WeaponGroup g) {
  static const char* names[] = {"melee", "pistol", "shotgun", "submachine", "machinegun", "tactical", "special", "assault"};
  const int i = static_cast<int>(g);
  return i >= 0 && i < 8 ? names[i] : "none";
}
// This enum is read as starting at -1, hence the shift by one: -1 gives "none", 0 gives "skin" and
// 7 gives "gloves". Values outside that range give "none" too.
const char* UpgradeGroupName(WeaponUpgradeGroup g) {
  static const char* names[] = {"none", "skin", "pricel", "dulo", "light", "ammo", "dec", "stat", "gloves"};
  const int i = static_cast<int>(g) + 1;
  return i >= 0 && i < 9 ? names[i] : "none";
}

// The routines run on the app root's object, so that they go on while the page is hidden.
engine::Behaviour& Host(engine::Behaviour& page) {
  return Vexel::OH ? static_cast<engine::Behaviour&>(*Vexel::OH) : page;
}

}  // namespace

void EndBattlePageSpins::RankTexture(int rating, int gameType) {
  if (_rankProgress.RankTexture && Vexel::RM) _rankProgress.RankTexture->set_mainTexture(Vexel::RM->ligaTexForRating(rating, gameType));
}

// The elapsed part of the fill time, capped at exactly 1 so that the loops waiting for a < 1 end.
// There is no lower cap here; the callers clamp at 0 themselves. UpdateStatsLerped may shorten
// showFullTime, which changes the pace of the weapon bars as well.
float EndBattlePageSpins::Share() const {
  return std::min(1.0f, (engine::Time::realtimeSinceStartup() - startTime) / showFullTime);
}

// Measures passExp inside the span from this card's experience to the next one's. With cards at
// 100 and 300, an experience of 150 gives 50 / 200 = 0.25. The result is not clamped to 0..1.
float EndBattlePageSpins::PassFill(int passExp, int level) {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return 0;
  const int from = gps->BPCardExp(level), to = gps->BPCardExp(level + 1);
  // Two cards beginning at the same experience leave nothing to fill.
  return to > from ? static_cast<float>(passExp - from) / static_cast<float>(to - from) : 0.0f;
}

void EndBattlePageSpins::OnEnable() {
  // The page sets itself up on its first showing and keeps its state afterwards. An enable that
  // comes before BuildProgressPage has set _menu returns without using up that one showing.
  if (_shown || !_menu) return;
  _shown = true;
  if (weaponGrid) VGUITools::removeAllChildren(weaponGrid->gameObject(), true);
  endGameStats = _menu->endGameStats();
  startExp = endGameStats.playerExp;
  exp = endGameStats.deltaExp;
  const int level = endGameStats.playerLevel;
  // Levels are 0-based in the stats and shown from 1, here and in the other level labels of this
  // page.
  Text(_playerLevelProgress.parts->LevelLabel, std::to_string(level + 1));
  Text(_playerLevelProgress.parts->GatheredExpLabel,
       "+" + std::to_string(ObjectsHolderScript::GetExpFromLevelUp(level, startExp)) + "EXP");
  // Both bars start at the fill from before the match. During the animation the green one grows
  // while the blue one stays behind to mark the old amount.
  const float fill = ObjectsHolderScript::GetExpToLevelUpAlpha(level, startExp);
  Fill(_playerLevelProgress.parts->BlueSprite, fill);
  Fill(_playerLevelProgress.parts->GreenSprite, fill);
  // Share() measures from this moment, so it has to be set before the routines below are started.
  startTime = engine::Time::realtimeSinceStartup();
  const bool weapons = endGameStats.wexp && !endGameStats.wexp->empty();
  // The advert is offered when the match gave weapon experience, a rewarded video is ready at this
  // moment and the player gained experience. Readiness is not asked again later.
  Show(weaponExpAdvButton, weapons && XADS::IsReady("rewardedVideo") && exp > 0);
  Show(weaponExpAdvLabel, false);
  GameParamsScript* gps = Vexel::GPS.get();
  const SeasonConfigObj* season = gps ? gps->CurrentSeason() : nullptr;
  const double now = static_cast<double>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  // The pass bar needs an active season outside a private room and a next card that still lies
  // within the season's cards. The cast keeps the comparison signed; a negative index would
  // otherwise turn into a huge unsigned number.
  _isBattlepassItemActive = gps && season && gps->IsBattlepassActive(now) && !PrivateRoom() &&
                            gps->GetNextBattlepassCard(false) < static_cast<int>(season->cards.size());
  Show(_battlepassProgress.panel, _isBattlepassItemActive);
  // The rating panel is for these two game types outside private rooms. The same flag decides
  // whether the routine calls UpdateRating.
  _isCompetitiveMatch = (endGameStats.gameType == GameType::bomb || endGameStats.gameType == GameType::teamsBlitz) &&
                        !PrivateRoom();
  Show(_rankProgress.panel, _isCompetitiveMatch);
  Host(*this).StartRoutine(UpdateStatsLerped());
  LoadWeaponExp();
  if (_expItemsGrid) _expItemsGrid->Reposition();
}

engine::Routine EndBattlePageSpins::UpdateStatsLerped() {
  // The routine runs on the app root, so the page can be destroyed while it waits. This reference
  // is how it finds out after each frame.
  engine::Ref<EndBattlePageSpins> self(this);
  GameParamsScript* gps = Vexel::GPS.get();
  const int gameType = static_cast<int>(endGameStats.gameType);
  _level = endGameStats.playerLevel;
  _ratingStart = endGameStats.oldRating;
  if (gps) {
    _rank = gps->rankIntForRating(_ratingStart, gameType);
    Text(_rankProgress.RankLabel, gps->rankTextForRating(_ratingStart, gameType));
  }
  RankTexture(_ratingStart, gameType);
  // Element 1 colours a loss; element 0 serves a gain and also an unchanged rating.
  if (_rankProgress.RatingLabel) _rankProgress.RatingLabel->set_color(_ratingLabelColor[endGameStats.deltaRating < 0 ? 1 : 0]);
  const SeasonConfigObj* season = gps ? gps->CurrentSeason() : nullptr;
  const float divider = season ? season->MatchExpDivider() : 0.0f;
  // A season without a divider gives the match no pass experience.
  _passGain = season && divider > 0
                  ? std::min(season->XPToBPLimit, static_cast<int>(std::ceil(static_cast<float>(exp) / divider)))
                  : 0;
  // The stored pass experience is taken to include this match's gain already, so the gain is
  // subtracted to find where the bar starts.
  _passStart = (gps ? gps->battlepassExp : 0) - _passGain;
  _passLevel = gps ? gps->GetBattlepassLevelFromExp(_passStart) : 0;
  Text(_battlepassProgress.parts->LevelLabel, std::to_string(_passLevel + 1));
  Fill(_battlepassProgress.parts->BlueSprite, PassFill(_passStart, _passLevel));
  Fill(_battlepassProgress.parts->GreenSprite, PassFill(_passStart, _passLevel));
  // Fewer experience points than seconds: the bars fill in one second.
  if (exp == 0 || showFullTime / static_cast<float>(exp) > 1) showFullTime = 1;
  float a = 0;
  // The share is read at the top of each pass, so the last pass runs with a = 1 and shows the full
  // gains. With 2 experience points, 3 / 2 = 1.5 is above 1 and the time was cut to one second;
  // with 3 points it stays at three.
  while (a < 1) {
    a = Share();
    UpdateLevel(a);
    if (_isCompetitiveMatch) UpdateRating(a);
    if (_isBattlepassItemActive) UpdateBattlepass(a);
    co_await engine::NextFrame();
    // This check must come straight after the wait, before the next pass touches a member of a
    // page that may be gone.
    if (!self) co_return;
  }
  // UpdateLevel raises at most one level a frame and leaves the green bar at 0 after a step, so
  // the true end state is written once the loop is over.
  FinalLvlState();
  _statsDone = true;
}

// Shows the share a of the match's experience; with 30 points, a = 0.5 adds 15 to the starting
// total. The fill is measured against _level, which this method advances itself, so several levels
// are climbed one frame at a time.
void EndBattlePageSpins::UpdateLevel(float a) {
  const float g = std::clamp(a, 0.0f, 1.0f) * static_cast<float>(exp);
  const float f = ObjectsHolderScript::GetExpToLevelUpAlpha(_level, static_cast<int>(g + static_cast<float>(startExp)));
  Fill(_playerLevelProgress.parts->GreenSprite, f);
  if (f >= 1) {
    // The old experience belongs to the level just left, so the blue bar is emptied as well. The
    // green one starts growing again on the next call, measured against the new level.
    Fill(_playerLevelProgress.parts->BlueSprite, 0);
    Fill(_playerLevelProgress.parts->GreenSprite, 0);
    ++_level;
    Text(_playerLevelProgress.parts->LevelLabel, std::to_string(_level + 1));
  }
  Text(_playerLevelProgress.parts->GatheredExpLabel, engine::Format("+{0} EXP", engine::Mathf::RoundToInt(g)));
}

// Rounding up works towards zero for a loss: half of -7 is -3.5 and shows -3, while 0.3 of 12 is
// 3.6 and shows 4. At a = 1 the exact change appears.
void EndBattlePageSpins::UpdateRating(float a) {
  const int d = static_cast<int>(std::ceil(std::clamp(a, 0.0f, 1.0f) * static_cast<float>(endGameStats.deltaRating)));
  // The shown rating stops at 0 but the change does not: 5 with a change of -10 ends as
  // "0(-10)MMR". The format adds a plus for gains, and a negative number brings its own minus
  // sign.
  const int r = std::max(0, _ratingStart + d);
  Text(_rankProgress.RatingLabel, engine::Format(d >= 1 ? "{0}(+{1})MMR" : "{0}({1})MMR", r, d));
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const int gameType = static_cast<int>(endGameStats.gameType);
  // The rank follows the rating both ways: a loss can step it down.
  if (const int rank = gps->rankIntForRating(r, gameType); rank != _rank) {
    // Remembering the rank limits the label and texture updates to the frames in which it changes.
    _rank = rank;
    Text(_rankProgress.RankLabel, gps->rankTextForRating(r, gameType));
    RankTexture(r, gameType);
  }
}

void EndBattlePageSpins::UpdateBattlepass(float a) {
  const int e = static_cast<int>(std::ceil(std::clamp(a, 0.0f, 1.0f) * static_cast<float>(_passGain)));
  Text(_battlepassProgress.parts->GatheredExpLabel, "+" + std::to_string(e));
  // Unlike UpdateLevel, this derives the card straight from the experience, so the green bar and
  // the label are right even when one frame crosses several cards.
  const int k = Vexel::GPS ? Vexel::GPS->GetBattlepassLevelFromExp(_passStart + e) : 0;
  Fill(_battlepassProgress.parts->GreenSprite, PassFill(_passStart + e, k));
  if (k != _passLevel) {
    Fill(_battlepassProgress.parts->BlueSprite, 0);
    Text(_battlepassProgress.parts->LevelLabel, std::to_string(k + 1));
    // Moves one step per call while the label already shows k + 1. Going from 1 to 3 enters this
    // branch on two frames, and the second repeats the same values.
    ++_passLevel;
  }
}

// Writes the end state without regard to how far the animation got, so both the routine's end and
// OnDisable can call it, more than once if need be. The green fill comes from the match's stats,
// the label from the current player level.
void EndBattlePageSpins::FinalLvlState() {
  const EndGameStats& s = endGameStats;
  Fill(_playerLevelProgress.parts->GreenSprite,
       ObjectsHolderScript::GetExpToLevelUpAlpha(s.newLevel, s.playerExp + s.deltaExp));
  Text(_playerLevelProgress.parts->GatheredExpLabel, engine::Format("+{0} EXP", s.deltaExp));
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  Text(_playerLevelProgress.parts->LevelLabel, std::to_string(gps->playerLevel()));
  if (s.playerLevel < gps->playerLevelIndex) Fill(_playerLevelProgress.parts->BlueSprite, 0);
}

// Returns a row without a cell when there is no grid. Both callers check weaponGrid first, because
// they use row.row straight away.
WeaponExpRow EndBattlePageSpins::MakeRow(int weaponId, int collected) {
  WeaponExpRow row;
  row.weaponId = weaponId;
  row.collected = collected;
  if (!weaponGrid) return row;
  SceneObject& o = Tools::AddChild(weaponGrid->gameObject(), "weapon" + std::to_string(weaponId));
  auto& cell = o.AddComponent<WeaponItem>();
  cell.title = &battleui::Widget<engine::ui::Label>(o, "title", -20, 14, 160, 20);
  cell.tx = &battleui::Widget<engine::ui::TextureWidget>(o, "tx", -140, 0, 80, 36);
  cell.lvlLabel = &battleui::Widget<engine::ui::Label>(o, "lvl", -60, 0, 40, 20);
  // Both fill bars get the same place and size, and the loop stores each through the pointer to
  // its field in the cell.
  for (auto [sprite, name] : {std::pair{&cell.fillSprite, "fill"}, std::pair{&cell.fillSpriteAddExp, "fillAdd"}}) {
    auto& fill = battleui::Widget<engine::ui::Sprite>(o, name, 20, -10, 120, 10);
    fill.set_type(engine::ui::SpriteType::Filled);
    *sprite = &fill;
  }
  cell.weaponId = weaponId;
  cell.EndbattleInvalidate();
  row.row = &cell;
  return row;
}

void EndBattlePageSpins::LoadWeaponExp() {
  if (!endGameStats.wexp || !weaponGrid) return;
  for (const auto& [w, x] : *endGameStats.wexp) {
    WeaponExpRow row = MakeRow(w, x);
    // The counter includes the match's gain, so it is subtracted to find the start. A total of
    // 1300 with 1200 gained starts the bar at 100.
    const int before = Counter(w) - x;
    row.level = LevelOf(before);
    Text(row.row->lvlLabel, std::to_string(row.level + 1));
    Fill(row.row->fillSprite, Alpha(row.level, before));
    Fill(row.row->fillSpriteAddExp, Alpha(row.level, before));
    // The row has to be in the vector before its routine starts. The routine gets an index and no
    // reference, since later push_back calls may move the elements.
    _weapons.push_back(row);
    Host(*this).StartRoutine(UpdateWeaponProgressBar(_weapons.size() - 1, _generation));
    CheckNewMod(w, x);
  }
  if (weaponGrid) weaponGrid->Reposition();
}

engine::Routine EndBattlePageSpins::UpdateWeaponProgressBar(size_t index, int generation) {
  engine::Ref<EndBattlePageSpins> self(this);
  const int old = Counter(_weapons[index].weaponId) - _weapons[index].collected;
  int level = LevelOf(old);
  float a = 0;
  while (a < 1) {
    a = Share();
    WeaponExpRow& row = _weapons[index];
    if (!row.row) co_return;
    // The experience at this share, rounded down: from 100 with 1200 collected, a = 0.5 gives 700.
    const int cur = static_cast<int>(std::floor(std::max(a, 0.0f) * static_cast<float>(row.collected) + static_cast<float>(old)));
    const float f = Alpha(level, cur);
    Fill(row.row->fillSpriteAddExp, f);
    // One level per frame, as for the player's level, so a weapon that gains two levels shows the
    // one in between.
    if (f >= 1) {
      Fill(row.row->fillSprite, 0);
      Fill(row.row->fillSpriteAddExp, 0);
      ++level;
      Text(row.row->lvlLabel, std::to_string(level + 1));
    }
    row.level = level;
    co_await engine::NextFrame();
    // After the advert the vector has been emptied, so the generation has to be compared before
    // the row is indexed again.
    if (!self || generation != _generation) co_return;
  }
  FinalWeaponState(_weapons[index]);
}

// Takes the level and fill from the weapon's current total, which corrects whatever the last
// animated frame left behind.
void EndBattlePageSpins::FinalWeaponState(WeaponExpRow& row) {
  if (!row.row) return;
  const int counter = Counter(row.weaponId);
  Text(row.row->lvlLabel, std::to_string(LevelOf(counter) + 1));
  Fill(row.row->fillSpriteAddExp, Counters() ? Counters()->GetFillCount(row.weaponId) : 0.0f);
  engine::Log::Info(engine::Format("exp weapon {0}, new {1}", row.weaponId, counter));
}

void EndBattlePageSpins::CheckNewMod(int weaponId, int collected) {
  const WeaponParamsObj* w = Vexel::IS ? Vexel::IS->Weapon(weaponId) : nullptr;
  if (w == nullptr || !Counters()) return;
  const int current = Counters()->GetWeaponLevel(weaponId);
  const int before = LevelOf(Counter(weaponId) - collected);
  const WSkinDesc mod = w->LastUnlockedMod();
  // Marks a modification when the weapon gained a level and the last unlocked one belongs to the
  // level just reached. Levels are 0-based here and needLvl counts from 1: a weapon now at index 2
  // matches needLvl 3.
  if (before >= current || mod.needLvl != current + 1 || !mod.obj) return;
  // The path leads through the arsenal menus to the modification, for instance
  // "inventory_menu/slot0/Arsenal_menu/assault/w000/wskins_menu/dulo/q40". The weapon's number is
  // padded to three digits.
  HotMarker::ToggleMark(engine::Format("inventory_menu/slot{0}/Arsenal_menu/{1}/w{2:000}/wskins_menu/{3}/q{4}",
                                       PlayerScript::invSlotOfWeapon(weaponId), GroupName(w->weaponGroup), weaponId,
                                       UpgradeGroupName(mod.obj->group), mod.obj->id),
                        true);
}

void EndBattlePageSpins::MultiplyWeaponExp() {
  // Hidden before the video starts, so one page sends at most one request. It stays hidden if the
  // video is not finished.
  Show(weaponExpAdvButton, false);
  engine::Ref<EndBattlePageSpins> self(this);
  const float pause = Vexel::GPS ? static_cast<float>(Vexel::GPS->deltaVideoTime) : 0.0f;
  XADS::ShowWithCb(
      "rewardedVideo", pause,
      [self](bool ok) {
        // The video and the back end's answer can both outlast the page, so each callback tests
        // its own reference first.
        if (!ok || !self || !Vexel::GPS) return;
        Show(self->weaponExpAdvLabel, true);
        Vexel::GPS->SendMultiplyWeaponExp([self] {
          if (self) self->LoadWeaponExpAfterAds();
        });
      },
      "multiply_weapon_exp_1.5");
}

// Rebuilds the rows from the totals now in the game parameters, at their final values and without
// animation. The new rows are not put in _weapons, so OnDisable leaves them as they are.
void EndBattlePageSpins::LoadWeaponExpAfterAds() {
  // The earlier rows and their animations are discarded.
  ++_generation;
  // The older routines compare the generation before they index this vector, which is why it can
  // be emptied while they wait.
  _weapons.clear();
  if (!endGameStats.wexp || !weaponGrid) return;
  VGUITools::removeAllChildren(weaponGrid->gameObject(), true);
  for (const auto& [w, x] : *endGameStats.wexp) {
    WeaponExpRow row = MakeRow(w, x);
    const int counter = Counter(w);
    const int level = LevelOf(counter);
    Text(row.row->lvlLabel, std::to_string(level + 1));
    Fill(row.row->fillSprite, Alpha(level, counter - x));
    Fill(row.row->fillSpriteAddExp, Alpha(level, counter));
    engine::Log::Info(engine::Format("adsExp: weapon {0}, old {1}, new {2}, deltaExp {3} ", w, counter - x, counter, x));
    CheckNewMod(w, x);
  }
  if (weaponGrid) weaponGrid->Reposition();
}

// Leaving the page early settles its bars at their final values. A page that was not set up has no
// stats to settle and is skipped.
void EndBattlePageSpins::OnDisable() {
  if (!_shown) return;
  FinalLvlState();
  for (WeaponExpRow& row : _weapons)
    if (row.row) FinalWeaponState(row);
}

void BuildProgressPage(SceneObject& page, EndBattleMenu& menu) {
  using battleui::Widget;
  auto& p = page.AddComponent<EndBattlePageSpins>();
  // Set right after the component is added, because OnEnable does nothing without it.
  p._menu = &menu;
  struct Bar {
    ProgressWidgets* w;
    const char* name;
    float y;
  };
  // The level and pass bars have the same parts, so one loop builds both and writes through
  // pointers to the page's own fields. Blue and green share one place and size.
  for (const Bar& b : {Bar{&p._playerLevelProgress, "levelProgress", 200}, Bar{&p._battlepassProgress, "passProgress", 130}}) {
    SceneObject& o = Tools::AddChild(page, b.name);
    o.transform().set_localPosition(engine::Vector3(0, b.y, 0));
    b.w->panel = &o;
    auto& parts = o.AddComponent<PlayerProgress>();
    b.w->parts = &parts;
    parts.BlueSprite = &Widget<engine::ui::Sprite>(o, "blue", 0, 0, 300, 16);
    parts.GreenSprite = &Widget<engine::ui::Sprite>(o, "green", 0, 0, 300, 16);
    parts.BlueSprite->set_type(engine::ui::SpriteType::Filled);
    parts.GreenSprite->set_type(engine::ui::SpriteType::Filled);
    parts.LevelLabel = &Widget<engine::ui::Label>(o, "level", -200, 0, 60, 30);
    parts.GatheredExpLabel = &Widget<engine::ui::Label>(o, "gathered", 200, 0, 120, 30);
  }
  SceneObject& rank = Tools::AddChild(page, "rankProgress");
  rank.transform().set_localPosition(engine::Vector3(0, 60, 0));
  p._rankProgress.panel = &rank;
  p._rankProgress.RankTexture = &Widget<engine::ui::TextureWidget>(rank, "rankTexture", -150, 0, 48, 48);
  p._rankProgress.RankLabel = &Widget<engine::ui::Label>(rank, "rank", 0, 0, 200, 30);
  p._rankProgress.RatingLabel = &Widget<engine::ui::Label>(rank, "rating", 200, 0, 200, 30);
  SceneObject& weapons = Tools::AddChild(page, "weaponGrid");
  weapons.transform().set_localPosition(engine::Vector3(-200, 0, 0));
  auto& grid = weapons.AddComponent<engine::ui::Grid>();
  grid.arrangement = engine::ui::Grid::Arrangement::Vertical;
  grid.cellHeight = 40;
  p.weaponGrid = &grid;
  SceneObject& items = Tools::AddChild(page, "expItems");
  p._expItemsGrid = &items.AddComponent<engine::ui::Grid>();
  // The button sits under the page that owns this component, so the raw pointer is captured
  // without a reference.
  EndBattlePageSpins* pp = &p;
  p.weaponExpAdvButton = &battleui::SizedButton(page, "weaponExpAdvButton", 250, -150, 160, 50, [pp] { pp->MultiplyWeaponExp(); });
  p.weaponExpAdvLabel = &Widget<engine::ui::Label>(page, "weaponExpAdvLabel", 250, -150, 200, 30, false);
}

}  // namespace vexel
