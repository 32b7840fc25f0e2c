#pragma once
// One mode card of the play tab and its lock check.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/data/GameParamsScript.h"
#include "game/data/GameType.h"

namespace engine {
class SceneObject;
namespace ui {
class Label;
class TextureWidget;
}
}  // namespace engine

namespace vexel {

class RaitingRankPreview;

class OnlineModePlay : public engine::Behaviour {
 public:
  // What the lock check reads.
  struct LockInput {
    GameType mode = GameType::teams;
    GameTypeConfig config;
    int playerLevelIndex = 0;
    int minimumLvlForOnline = 0;
    bool inSquad = false;
    std::vector<GameParamsScript::UserStatistic> members;  // SquadPanel::SquadMembers
    bool hasLvlLock = true;
    bool squadLockShown = false;
    bool timeLock = false;  // CheckLockTime
  };
  struct LockState {
    bool locked = false;
    bool showLvlLock = false;
    std::string labelKey;  // empty: the label is cleared (or left alone without a lock overlay)
    int labelArg = 0;
  };
  static LockState CheckLock(const LockInput& in);

  GameType ModeInPlayMenu = GameType::teams;
  bool competitive = false;  // CompetitiveModePlay: the competitive ban locks it
  engine::Ref<engine::SceneObject> startButton, Squadlock, _lvlLock;
  engine::ui::Label* servers = nullptr;
  engine::ui::Label* players = nullptr;
  engine::ui::Label* maps = nullptr;  // the mode's playable built-in maps
  engine::ui::Label* _lockLabel = nullptr;
  // The playlist card: the countdown to the next rotation and the mode last drawn.
  engine::ui::Label* _changeModTimer = nullptr;
  GameType _previousGameType = GameType::dynamic;
  // The playlist card's mode caption, picture and team size.
  engine::ui::Label* _modName = nullptr;
  engine::ui::TextureWidget* _modeTexture = nullptr;
  engine::ui::Label* _modePlayersCount = nullptr;
  // The competitive card: the player's rank in its mode.
  engine::Ref<RaitingRankPreview> _ratingPreview;

  // ModeInPlayMenu, or the current playlist mode for the playlist card.
  GameType Mode() const;
  void OnEnable() override;
  void Update() override;
  void Refresh();
  bool Locked();
  // Shown unless a level or squad lock covers the card (the ban alone keeps it).
  void UpdateRatingPreview();
};

}  // namespace vexel
