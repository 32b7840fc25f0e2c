/*
 * Runs the flag mode on top of the shared team mode: it collects the map's flags, hands state
 * changes to them, judges whether a player was near enough for a change, and scores captures.
 * BeginGame fills the flag list on which the lookups, reach checks and scoring depend.
 * FlagChangeInReach only gives an answer, and ChangeFlagState applies a change without asking it.
 * During the game, LegacyUpdate refreshes the timer, ends the match when time is up and otherwise
 * advances the respawns.
 */
#include "game/battle/modes/CaptureTheFlagController.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/FlagScript.h"
#include "game/combat/CombatBattleView.h"
#include "game/player/PlayerScript.h"
#include "game/world/MapItemProps.h"

namespace vexel {

void CaptureTheFlagController::BeginGame() {
  TeamControllerBase::BeginGame();
  FillSpawnLists();
  CheckFlagsLoaded();
  if (hud != nullptr) hud->SetTimerVisible(true);
  // The team choice enters the local player.
  auto& open = BattleControllerScript::links().findAndOpenMenu;
  if (BattleControllerScript::HasLink(open, "findAndOpenMenu")) open("start_teams");
}

// Searches only while the list is empty, so repeated calls add no duplicates. A call that finds no
// flag returns false, and the next one searches again.
bool CaptureTheFlagController::CheckFlagsLoaded() {
  if (!flags.empty()) return true;
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Flag")) {
    auto* f = o->GetComponent<FlagScript>();
    if (f == nullptr) {
      const auto* props = o->GetComponent<MapItemProps>();
      // An object without a FlagScript takes its team from the map item's id, or team 0 when it
      // has no such properties.
      const int32_t team = props != nullptr ? props->id : 0;
      if (team < 0 || team > 1) {
        engine::Log::Error("Flag of team " + std::to_string(team) + " skipped");
        continue;
      }
      f = &FlagScript::Attach(*o, team);
    }
    flags.emplace_back(f);
  }
  return !flags.empty();
}

FlagScript* CaptureTheFlagController::FlagOf(int32_t team) const {
  for (const auto& f : flags)
    if (f && f->team == team) return f.get();
  return nullptr;
}

bool CaptureTheFlagController::HasFlag(int32_t team) const { return FlagOf(team) != nullptr; }

namespace {
PlayerScript* CharacterOfPlayer(const BattleControllerScript* bcs, int32_t playerId) {
  // Id 0 is refused at once, so a row whose onlineId is 0 cannot be taken for the player.
  if (bcs == nullptr || playerId == 0) return nullptr;
  for (const PlayerInfo* row : bcs->playersInfo)
    if (row != nullptr && row->ps && row->ps->onlineId == playerId) return row->ps.get();
  return nullptr;
}

// Whether this client saw the player near the place; says how far when not,
// so that a refused flag change shows the copy's lag.
bool SeenNear(PlayerScript& p, const engine::Vector3& place, float reach, const char* what) {
  if (p.WasNear(place, reach)) return true;
  engine::Log::Info(engine::Format("Player {0} seen {1} units from the {2} here, trailing by up to {3}", p.onlineId,
                                   static_cast<int>(p.NearestSeen(place)), what, static_cast<int>(p.TrailAllowance())));
  return false;
}
}  // namespace

// The flag's present state decides where the player must have been: at its base while it stands
// there, or at the spot where it lies once dropped.
bool CaptureTheFlagController::FlagChangeInReach(int32_t team, int32_t state, int32_t playerId) const {
  FlagScript* f = FlagOf(team);
  PlayerScript* p = CharacterOfPlayer(Controller(), playerId);
  if (f == nullptr || p == nullptr || p->dead) {
    engine::Log::Info("Player " + std::to_string(playerId) + " has no living character here to change a flag");
    return false;
  }
  const FlagState now = f->flagState.state;
  // A change the flag's state here makes void needs no place.
  if (static_cast<FlagState>(state) == now) return true;
  // A carrier may drop the flag anywhere, but bringing it to onBase requires him to be at his own
  // team's base.
  if (now == FlagState::captured) return static_cast<FlagState>(state) != FlagState::onBase || AtOwnFlagBase(playerId);
  if (now == FlagState::dropped && f->flag)
    return SeenNear(*p, f->flag->transform().position(), FlagScript::kTouchTriggerRadius, "dropped flag");
  return SeenNear(*p, f->transform().position(), FlagScript::kBaseTriggerRadius, "flag's base");
}

// The base is measured at the FlagScript's own transform, which also serves while its flag piece
// is away. A player whose team has no flag is refused.
bool CaptureTheFlagController::AtOwnFlagBase(int32_t playerId) const {
  PlayerScript* p = CharacterOfPlayer(Controller(), playerId);
  FlagScript* own = p != nullptr ? FlagOf(p->facts.team) : nullptr;
  return own != nullptr && !p->dead &&
         SeenNear(*p, own->transform().position(), FlagScript::kBaseTriggerRadius, "own base");
}

void CaptureTheFlagController::ChangeFlagState(int32_t team, int32_t state, int32_t playerId) {
  for (const auto& f : flags)
    if (f) f->ChangeFlagState(team, state, playerId);
}

void CaptureTheFlagController::EnterGame(int32_t team) {
  TeamControllerBase::EnterGame(team);
  // Settled before the spawn tag is chosen, because a team of -1 would otherwise take the blue
  // points.
  if (team == -1) team = DrawTeamByScore();
  std::vector<engine::SceneObject*> list =
      engine::SceneObject::FindGameObjectsWithTag(team == 0 ? "RespawnRed" : "RespawnBlue");
  // Without spawn points the place is null, and EnterTeamAt is called with that.
  engine::Transform* place =
      list.empty() ? nullptr
                   : &list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))]->transform();
  EnterTeamAt(team, place);
}

void CaptureTheFlagController::FlagCaptured(int32_t playerId, int32_t team, int32_t /*losingTeam*/) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || team < 0 || team > 3) return;
  // A capture counts once, for the carrier who just brought a rival flag
  // home, and only while his own flag is there.
  FlagScript* own = FlagOf(team);
  // A team that has no flag on this map skips this test and can still score.
  if (own != nullptr && own->flagState.state != FlagState::onBase) {
    engine::Log::Warning("Capture by " + std::to_string(playerId) + " while the own flag is away ignored");
    return;
  }
  bool credited = false;
  // Every rival flag is asked, but the result is a single yes or no, so one message adds one point
  // even if two flags answer.
  for (const auto& f : flags)
    if (f && f->team != team && f->TakeCapture(playerId)) credited = true;
  if (!credited) {
    engine::Log::Warning("Capture by " + std::to_string(playerId) + " without a flag brought home ignored");
    return;
  }
  bcs->_teamScore[static_cast<size_t>(team)] += 1;
  engine::Log::Info("Flag captured by " + std::to_string(playerId) + " for team " + std::to_string(team));
  CombatBattleView::ShowPointsText(
      transform().position(),
      CombatBattleView::PointsTextList(bcs->teamColor[static_cast<size_t>(team)], 40,
                                       Localize::At(Localize::teamName, team) + " " + Localize::T("flag_has_been_captured")));
}

void CaptureTheFlagController::LoseFlag(PlayerScript& character, int32_t state) {
  // Numbers outside 0 to 2 are dropped before the cast to FlagState below.
  if (state < 0 || state > 2) return;
  // Through the flag's own report, which the flag's check for a gone carrier
  // also uses: one message however many paths see the carrier fall.
  if (FlagScript* f = FlagScript::CarriedBy(character.onlineId)) f->Report(static_cast<FlagState>(state), character.onlineId);
}

void CaptureTheFlagController::UpdateHUD() {
  if (hud != nullptr) hud->SetTimer(SecondsLeft());
}

void CaptureTheFlagController::LegacyUpdate() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game) return;
  UpdateHUD();
  if (engine::Time::realtimeSinceStartup() > bcs->gameEndTime()) {
    // Without a local character the end is put off, and the next update tests the time again.
    if (!bcs->ps) return;
    EndGame(false, EndGameType::exit);
    return;
  }
  // Reached only while time remains, so no respawn is advanced after the end time has passed.
  TransportRespawnTick();
}

}  // namespace vexel
