#pragma once
// The in-battle HUD as the match controller and the mode controllers see it,
// beside what hits show. The HUD implements it; a battle without one logs
// each missing call once.
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "game/combat/CombatHud.h"

namespace vexel {

class PlayerScript;

struct KillLine {
  std::string left, right;
  int32_t weaponType = 0;
  engine::Color leftColor, rightColor;
  bool headshot = false;
  bool mine = false;
};

class BattleHud : public CombatHud {
 public:
  virtual void AddKill(const KillLine& line) = 0;
  virtual void ShowKillBanner(const std::string& victimName) = 0;
  // The banner with the victim's avatar and title.
  virtual void ShowKillBannerOf(const PlayerScript& /*victim*/, const std::string& victimName) { ShowKillBanner(victimName); }
  virtual void Init() {}
  virtual void SetTimerVisible(bool /*visible*/) {}
  // The player controls shown (false) or hidden for a watcher; armour only when both allow it.
  virtual void DrawAsSpectator(bool /*isSpectator*/, bool /*isArmor*/) {}
  // The score board shown while Tab is held, and the whole HUD.
  virtual void SetScoreVisible(bool /*visible*/) {}
  virtual void SetVisible(bool /*visible*/) {}
  // The match timer as text ("---" while waiting) or whole seconds.
  virtual void SetTimerText(const std::string& /*text*/) {}
  virtual void SetTimer(int32_t /*seconds*/) {}
  // The mode's status panel: shown or hidden, and the text of one of its values.
  virtual void SetStatusVisible(bool /*visible*/) {}
  virtual void SetStatusValue(int32_t /*index*/, const std::string& /*text*/) {}
  // Every panel of the team bar (team modes).
  virtual void BeginTeams() {}
  // The gun game's panel: kills at this level, the level and the ladder's weapon ids.
  virtual void RefreshGunGame(int32_t /*kills*/, int32_t /*level*/, const std::vector<int32_t>& /*ladder*/) {}
  // The death screen's loadout sets are hidden in modes whose loadout is given.
  virtual void HideDeadSets() {}
  // The death screen turns to spectating after `seconds`, unless a respawn comes first.
  virtual void FollowSwap(float /*seconds*/) {}
  // A death this client saw, after its kill-feed line (a killer or victim
  // that is no player character is null): the death screen's killer panel.
  virtual void KilledPlayerFull(PlayerScript* /*killer*/, PlayerScript* /*victim*/, int32_t /*weaponType*/) {}
  // A system message in a colour for some seconds (replacing the queue).
  // A teammate's surrender vote, and the vote bar of the own team.
  virtual void OnAllySurrenderVote(const std::string& /*name*/, int32_t /*votes*/, int32_t /*players*/) {}
  virtual void UpdateSurrenderVotersCountLabel(int32_t /*votes*/, int32_t /*players*/) {}
  // A bonus gained (its index in the profile's table, the counter's value); the gun game has its own list.
  virtual void ShowBonus(int32_t /*index*/, int32_t /*value*/, bool /*gunGame*/) {}
  // The bomb modes: the end-of-round banner for the winner, the team-changed
  // banner, the shop-money label, the minimap's custom points and the HUD's world markers (kind 0 the bomb, 1 a site).
  virtual void ShowRoundEnd(int32_t /*winnerTeam*/, const std::string& /*reason*/) {}
  virtual void ShowTeamChanged() {}
  virtual void SetShopMoney(const std::string& /*text*/, bool /*visible*/) {}
  virtual void SetTimerColor(const engine::Color& /*color*/) {}
  // Battle royale's panel: the characters alive, the own kills, and the seconds
  // to the zone's next shrink while it warns (-1: no warning).
  virtual void RefreshBattleRoyale(int32_t /*alive*/, int32_t /*kills*/, int32_t /*zoneWarning*/) {}
  // The death screen's battle-royale panel: shown for the match, then the
  // own kills and the place ("{0}/{1}") once the own character dies.
  virtual void ShowBattleRoyaleDeadTab() {}
  virtual void SetBattleRoyaleDeath(int32_t /*kills*/, const std::string& /*place*/) {}
  virtual void ClearMiniMapPoints() {}
  virtual void AddMiniMapPoint(const engine::Color& /*color*/, const engine::Vector3& /*position*/,
                               const std::string& /*sprite*/, bool /*blockRotation*/) {}
  // Domination's star row: one star per point, each with its team's sprite ("star_" + team + 1).
  virtual void ShowStars(int32_t /*count*/) {}
  virtual void ToggleStar(int32_t /*index*/, const std::string& /*sprite*/) {}
  // A world marker for this frame at `position`, seen at `screen` (pixels, depth) (hud.points.AddPoint).
  virtual void AddPoint(const engine::Vector3& /*position*/, const engine::Vector3& /*screen*/,
                        int32_t /*templateIndex*/, int32_t /*kind*/) {}
  // Survival's panel: players, wave ("3/10" or ""), dead, monsters and the
  // supply car's health in per cent, its bar filled to `carFill`.
  virtual void SetSurvivalValues(const std::vector<std::string>& /*values*/, float /*carFill*/) {}
  // The wave banners: the new wave's with its label, the end of a wave's.
  virtual void ShowNewWave(bool /*visible*/, const std::string& /*label*/) {}
  virtual void ShowEndWave(bool /*visible*/) {}
  // The pause's countdown in whole seconds; hidden with a negative value.
  virtual void SetSurvTimer(int32_t /*seconds*/) {}
  // The battle controls while alive and the death screen while dead; survival
  // shows its own death panel instead.
  virtual void HudDisplay(bool /*dead*/) {}
  virtual void ShowSurvivalDead(bool /*dead*/) {}
};

}  // namespace vexel
