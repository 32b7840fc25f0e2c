#pragma once
// The end-of-battle menu "EndBattleMenu_NEW": a row of pages over the local
// player's result that the player steps through before leaving the battle
// (scores, level, progress, prize cards last), with the money, card and
// weapon-experience adverts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/app/VexelTask.h"
#include "game/data/EndGameStats.h"
#include "game/data/FastInventar.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Grid;
class Label;
class Sprite;
class TextureWidget;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace vexel {

class EndBattlePageCards;
class PagePanel;
class HUDChat;

// The prize card's drawing and turn-over, which its owner installs; until
// then a missing entry is logged once and the card stays as it is.
struct EndBattleCells {
  static EndBattleCells& links();
  std::function<void(engine::SceneObject& card, const FastInventarCnt& prize)> drawCardPrize;
  std::function<void(engine::SceneObject& card)> rotateCard;  // the turn-over animation
};

class EndBattleMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "EndBattleMenu_NEW";
  std::vector<engine::Ref<engine::SceneObject>> pages;
  std::vector<engine::Ref<engine::ui::Toggle>> _pageToggles;
  engine::Ref<engine::ui::Button> okButton, cardsButton, _exitButton;
  engine::Ref<HUDChat> chat;  // shows the match's chat log
  engine::Ref<EndBattlePageCards> _cards;
  int _current = 0;
  EndGameStats _endGameStats;
  const EndGameStats& endGameStats() const { return _endGameStats; }

  static void ShowScore(const EndGameStats& stats, int endTime, const std::string& caption);
  static void ShowFinalScore(const EndGameStats& stats, int endTime, const std::string& caption);
  void Open(const EndGameStats& stats, int endTime, const std::string& caption);

  void Awake() override;
  void SelectTab();
  void onNext();
  void onToggle(engine::ui::Toggle& toggle);
  void onCardsButtonClick();
  void onReward();
  void onExit();
};

class EndBattlePageScores : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> titleLabel, modeLabel, mapLabel;
  engine::Ref<engine::ui::Grid> bonusesGrid;
  engine::Ref<EndBattleMenu> _menu;
  void OnEnable() override;

 private:
  bool _shown = false;
};

class EndBattlePageLevel : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> actualLevel, newLevel;
  engine::Ref<engine::ui::Label> yourLevelLabel, nearLevelPrizesLabel, newLevelLabel, newLevelPrizesLabel;
  engine::Ref<PagePanel> bonusesContainer;
  engine::Ref<EndBattleMenu> _menu;
  float startTime = 0, showFullTime = 3;
  int exp = 0;
  EndGameStats endGameStats;
  bool finished = false;  // the level routine has run its course

  void OnEnable() override;
  void Restart();
  void FinalState();
  void FillNextLevelItems();

 private:
  engine::Routine LevelRoutine();
  bool _shown = false;
};

// A prize card: its prize, its lock and whether it was turned over.
struct EndBattleCard {
  engine::Ref<engine::SceneObject> card, lockSprite;
  FastInventarCnt prize;
  bool colorize = true, turned = false;
  bool active() const;
  void ShowLock(bool shown);
  void Give(const FastInventarCnt& gift);
  void RotateFace();
};

class EndBattlePageCards : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Button> _cardsAdvButton;
  std::vector<EndBattleCard> _cards;
  EndGameStats _endGameStats;
  engine::Ref<EndBattleMenu> _menu;
  int _exp = 0;

  void OnEnable() override;
  void Update() override;
  void Show();
  void GetAllEndbattleCards();
  void ActivateLastCards();

 private:
  engine::Routine WaitCardsAndSetup();
  engine::Routine TurnCards();
  engine::Routine TurnLastCards();
  static bool GiftsArrived();
  bool _spinSent = false;  // "spin" goes once per match
  bool _started = false;
  std::shared_ptr<data::VexelTask> _setup;  // the set-up run, revived when it stalls for 30 s
};

// The menu and its pages (scores, level, progress, cards) under the battle's UI root.
void BuildEndBattleMenu(engine::SceneObject& root);

}  // namespace vexel
