// The surrender vote of competitive matches. Votes travel as a cached battle
// message, so a late joiner counts the votes cast before it came.
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/net/DizuvoNetwork.h"

namespace vexel {

using engine::Log;

namespace {
constexpr float kOutOfSyncWait = 30, kOutOfSyncCheck = 0.5f;
}

// Counts nothing itself: a vote enters the list only when VoteForSurrendererCall arrives. The call
// stays in the room's cache until OnSetTeam removes it.
void BattleControllerScript::VoteForSurrender() {
  if (NO) NO->ViaServerRPC("VoteForSurrendererCall", EventCaching::AddToRoomCache, {});
}

void BattleControllerScript::VoteForSurrendererCall(const PhotonMessageInfo& info) {
  const PlayerPtr sender = info.sender;
  if (!OutOfSync) {
    AccrueSurrenderVote(sender.get());
    return;
  }
  // Out of step with the server: wait for the resync, at most 30 s.
  StartRoutine([](BattleControllerScript* self, PlayerPtr voter) -> engine::Routine {
    // The character and the voter are parameters of the lambda, not captures: a coroutine copies
    // its parameters into its frame, while captures would be gone with the temporary lambda after
    // the first wait.
    const float deadline = engine::Time::time() + kOutOfSyncWait;
    while (self->OutOfSync && engine::Time::time() < deadline) co_await engine::WaitForSeconds(kOutOfSyncCheck);
    // A vote still waiting at the deadline is dropped, not counted late.
    if (engine::Time::time() < deadline) self->AccrueSurrenderVote(voter.get());
  }(this, sender));
}

// A voter whose character is gone reads as null and can't match, as a null character is refused
// first.
bool BattleControllerScript::IsSurrenderVoter(const PlayerScript* character) const {
  return character != nullptr && std::any_of(_surrenderVoters.begin(), _surrenderVoters.end(),
                                             [character](const auto& v) { return v.get() == character; });
}

// A sender without a character and a repeated vote are both ignored, so each character counts
// once.
void BattleControllerScript::AccrueSurrenderVote(const PhotonPlayer* photonPlayer) {
  PlayerScript* voter = FindPlayerByPP(photonPlayer);
  if (voter == nullptr || IsSurrenderVoter(voter)) return;
  _surrenderVoters.emplace_back(voter);
  const int32_t team = voter->facts.team;
  if (team < 0) return;
  // Only the local player's own team sees the vote on the HUD.
  if (ps && ps->facts.team == team && hud != nullptr && team < static_cast<int32_t>(playersInTeam.size())) {
    int32_t votes = 0;
    for (const auto& v : _surrenderVoters) votes += v && v->facts.team == team ? 1 : 0;
    hud->OnAllySurrenderVote(voter->playerName(), votes, playersInTeam[static_cast<size_t>(team)]);
  }
  CheckSurrenderVotesCount();
}

// Counts afresh on each call, so it can follow any change to the voters or to playersInTeam. A
// team gives up when all its players have voted: with three in the team, the third vote ends the
// match.
void BattleControllerScript::CheckSurrenderVotesCount() {
  std::array<int32_t, 2> counted{};
  for (const auto& v : _surrenderVoters) {
    if (!v) continue;
    const int32_t team = v->facts.team;
    if (team != 0 && team != 1) continue;
    const int32_t inTeam = playersInTeam[static_cast<size_t>(team)];
    // The vote is counted first, then compared; a team listed with no players can't surrender.
    if (++counted[static_cast<size_t>(team)] < inTeam || inTeam <= 0) continue;
    Log::Info("Team " + std::to_string(team) + " votes to surrender");
    // A client without a character belongs to neither side and gets a win.
    const bool mine = ps && ps->facts.team == team;
    if (gameTypeController_ != nullptr) {
      gameTypeController_->EndGame(true, mine ? EndGameType::lose : EndGameType::win);
    } else {
      EndGame(mine ? EndGameType::lose : EndGameType::win);
    }
    return;
  }
}

void BattleControllerScript::UpdateSurrenderView() {
  if (!ps || ps->facts.team < 0 || hud == nullptr) return;
  const int32_t team = ps->facts.team;
  if (team >= static_cast<int32_t>(playersInTeam.size())) return;
  int32_t votes = 0;
  for (const auto& v : _surrenderVoters) votes += v && v->facts.team == team ? 1 : 0;
  hud->UpdateSurrenderVotersCountLabel(votes, playersInTeam[static_cast<size_t>(team)]);
}

bool BattleControllerScript::IsLocalPlayerVoteToSurrender() const { return ps && IsSurrenderVoter(ps.get()); }

void BattleControllerScript::OnSetTeam(PlayerScript& playerScript) {
  // Must come before the erase below, since it looks the player up among the voters. Without it
  // late joiners would still receive the vote given to the former team.
  if (&playerScript == ps.get() && IsSurrenderVoter(&playerScript) && NO)
    NO->ViaServerRPC("VoteForSurrendererCall", EventCaching::RemoveFromRoomCache, {});
  // A vote doesn't follow its player to another team; entries whose character is gone are dropped
  // too.
  std::erase_if(_surrenderVoters, [&](const auto& v) { return !v || v.get() == &playerScript; });
  CheckSurrenderVotesCount();
  UpdateSurrenderView();
}

// Call it while the leaver's character can still be found, or nothing is updated. The recount is
// needed because a smaller team needs fewer votes: two of three become two of two once
// playersInTeam is lowered.
void BattleControllerScript::CheckSurrenderWithPlayerDisconnect(const PhotonPlayer& player) {
  PlayerScript* leaver = FindPlayerByPP(&player);
  if (leaver == nullptr) return;
  std::erase_if(_surrenderVoters, [&](const auto& v) { return !v || v.get() == leaver; });
  if (ps && ps->facts.team == leaver->facts.team) UpdateSurrenderView();
  Log::Info(player.name() + " disconnected. Check surrenderers votes");
  CheckSurrenderVotesCount();
}

}  // namespace vexel
