/*
 * Decides whether one mode card can be started and paints the answer on its lock overlay, label
 * and start button. Locked() gathers the player, squad and ban state into a LockInput, CheckLock()
 * turns that into a LockState without touching a widget, and Locked() applies it. Refresh() must
 * set Squadlock before it calls Locked(), because Locked() reads whether that lock is showing.
 * Update() renews the rank preview each frame, and a card with _changeModTimer also follows the
 * playlist rotation there.
 */
#include "game/ui/play/OnlineModePlay.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/app/AssetHolders.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/RaitingRankPreview.h"
#include "game/ui/play/OnlineMenu.h"
#include "game/ui/play/PlaylistModePlay.h"
#include "game/ui/play/SquadPanel.h"

namespace vexel {

OnlineModePlay::LockState OnlineModePlay::CheckLock(const LockInput& in) {
  LockState s;
  const GameTypeConfig& c = in.config;
  // Level indexes start at 0, so 1 is added before comparing: index 3 against a minimum of 5 gives
  // 4 < 5 and locks the duel. This answer is final, ahead of the squad and ban checks.
  if (in.mode == GameType::duel && in.playerLevelIndex + 1 < in.minimumLvlForOnline) {
    s.locked = s.showLvlLock = true;
    s.labelKey = "ui_playmodelocked";
    return s;
  }
  bool locked = in.playerLevelIndex + 1 < c.needLevel;
  // A maxPlayrsSquad of 0 means no size limit; with 3, a squad of 4 is too many.
  const bool tooMany = in.inSquad && c.maxPlayrsSquad > 0 && static_cast<int>(in.members.size()) > c.maxPlayrsSquad;
  if (in.inSquad) {
    locked = locked || tooMany;
    for (const auto& m : in.members) {
      if (locked) break;
      // A member whose statistics have not arrived yet is skipped.
      if (m.playerLevel != 0 && m.playerLevelIndex + 1 < c.needLevel) locked = true;
    }
  }
  if (!in.hasLvlLock) {
    s.locked = locked;
    return s;
  }
  // The squad lock already covers the card, so the level overlay is not put on top of it.
  if (in.squadLockShown) locked = false;
  const bool t = in.timeLock;
  s.showLvlLock = locked || t;
  s.locked = locked || t;
  // The key stays empty under a time lock, which makes Locked() clear the label.
  if (t) return s;
  if (in.inSquad) {
    // Size wins over level when both apply. The key is filled in even when nothing is locked;
    // showLvlLock decides whether the overlay appears.
    if (tooMany) {
      s.labelKey = "ui_blitzmaxplayers3";
      s.labelArg = c.maxPlayrsSquad;
    } else {
      s.labelKey = "ui_needlvlformodeinsquad";
      s.labelArg = c.needLevel;
    }
  } else {
    s.labelKey = "ui_needlvlformode";
    s.labelArg = c.needLevel;
  }
  return s;
}

GameType OnlineModePlay::Mode() const {
  // The result can still be dynamic, which Locked() treats as a locked card.
  return ModeInPlayMenu != GameType::dynamic ? ModeInPlayMenu : OnlineMenu::GetRandomMode();
}

void OnlineModePlay::OnEnable() {
  UpdateRatingPreview();
  Refresh();
}

void OnlineModePlay::UpdateRatingPreview() {
  if (!competitive || !_ratingPreview) return;
  GameParamsScript* gps = Vexel::GPS.get();
  // Locked() also repaints the overlay and the start button, so this is more than a query. A
  // competitive ban keeps the rank visible although Locked() returns true.
  const bool show = !Locked() || (gps != nullptr && gps->competitiveIsLocked());
  _ratingPreview->gameObject().SetActive(show);
  if (!show || gps == nullptr) return;
  const int mode = static_cast<int>(Mode());
  const std::vector<int> ratings = gps->playerRating();
  // A mode below zero or past the end of the list shows rating 0.
  const int r = mode >= 0 && static_cast<size_t>(mode) < ratings.size() ? ratings[static_cast<size_t>(mode)] : 0;
  _ratingPreview->ShowRank(r, mode);
}

void OnlineModePlay::Update() {
  UpdateRatingPreview();
  if (_changeModTimer == nullptr) return;
  const int t = OnlineMenu::NextModeTime();
  // A remaining time of 125 passes 2 and 5 to the format.
  _changeModTimer->set_text(engine::Format(Localize::T("ui_playlisttimer"), t / 60, t % 60));
  const GameType mode = Mode();
  if (_modName) _modName->set_text(Localize::At(Localize::gameTypeStr, static_cast<int>(mode)));
  if (mode == _previousGameType) return;
  // A new playlist mode: its picture and team size follow, and its locks are checked again.
  _previousGameType = mode;
  if (_modeTexture && Vexel::ASS8) {
    const auto& icons = Vexel::ASS8->modeIcon;
    // A negative mode would wrap to a huge index, fail the size test and clear the picture.
    const auto index = static_cast<size_t>(static_cast<int>(mode));
    _modeTexture->set_mainTexture(index < icons.size() ? icons[index] : nullptr);
  }
  // dynamic has no team size; GetMaxPlayersByGameType() would return its error text for it.
  if (_modePlayersCount)
    _modePlayersCount->set_text(mode == GameType::dynamic ? std::string()
                                                          : PlaylistModePlay::GetMaxPlayersByGameType(mode));
  Refresh();
}

void OnlineModePlay::Refresh() {
  if (Squadlock) {
    const bool lock = MainMenu::isSquad() && MainMenu::isSquadMaster() && Mode() == GameType::duel;
    Squadlock->SetActive(lock);
    // Locked() leaves the button alone while Squadlock shows, so hiding it here lasts.
    if (startButton) startButton->SetActive(!lock);
  }
  Locked();
}

bool OnlineModePlay::Locked() {
  GameParamsScript* gps = Vexel::GPS.get();
  const GameType mode = Mode();
  if (mode == GameType::dynamic || gps == nullptr) {
    // An empty playlist has no mode to start.
    if (_lvlLock) _lvlLock->SetActive(true);
    if (_lockLabel) _lockLabel->set_text("");
    return true;
  }
  LockInput in;
  in.mode = mode;
  in.config = gps->getGameTypeConfig(mode);
  in.playerLevelIndex = gps->playerLevelIndex;
  in.minimumLvlForOnline = gps->minimumLvlForOnline;
  in.inSquad = MainMenu::isSquad();
  if (in.inSquad) in.members = SquadPanel::SquadMembers();
  in.hasLvlLock = bool(_lvlLock);
  in.squadLockShown = Squadlock && Squadlock->activeSelf();
  in.timeLock = competitive && gps->competitiveIsLocked();
  const LockState s = CheckLock(in);
  if (!_lvlLock) return s.locked;
  _lvlLock->SetActive(s.showLvlLock);
  if (startButton && !in.squadLockShown) startButton->SetActive(!s.showLvlLock);
  if (_lockLabel) {
    _lockLabel->set_text(s.labelKey.empty() ? std::string()
                                            : engine::Format(Localize::T(s.labelKey), s.labelArg));
  }
  return s.locked;
}

}  // namespace vexel
