/*
 * Shows one banner at a time for the start of a battle, the end of a round or a change of team,
 * next to a list of short-lived bonus rows. The PopUp methods lead to a banner looked up by type,
 * whose widgets are filled before ShowBanner puts it in place of the current one. ShowBanner also
 * raises _isHiding on the bonus list for five seconds; HUDBonus reads that flag in its own Update
 * and blanks its panel while its rows go on ageing.
 */
#include "game/ui/battle/HUDBanner.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Grid.h"
#include "game/app/AssetHolders.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"

namespace vexel {
namespace {

PlayerScript* Own() { return Vexel::BCS ? Vexel::BCS->ps.get() : nullptr; }

// Grey stands for no team, such as the -1 that ShowBattleStart uses when there is no player, and
// for a team without a colour.
engine::Color TeamColor(int32_t team) {
  if (!Vexel::BCS || team < 0 || team >= static_cast<int32_t>(Vexel::BCS->teamColor.size()))
    return engine::Color(0.5f, 0.5f, 0.5f, 1);
  return Vexel::BCS->teamColor[static_cast<size_t>(team)];
}

std::shared_ptr<engine::Texture> Icon(const std::vector<std::shared_ptr<engine::Texture>>& list, int32_t i) {
  return i >= 0 && i < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(i)] : nullptr;
}

// Any team but 0 reads as blue, a negative one included, so ShowBattleStart tests for that before
// calling.
std::string TeamText(int32_t team) {
  return team != 0 ? Localize::Format("ui_youblueteam") : Localize::Format("ui_youredteam");
}

}  // namespace

HUDBanner::Banner HUDBanner::GetBannerByType(BannerType type) const {
  for (const BannerByType& b : _banners)
    if (b.Type == type) return b.BannerObj;
  // The empty Banner returned below has no widgets to fill, but ShowBanner still takes down the
  // current banner for it.
  engine::Log::Error("Incorrect banner type");
  return {};
}

void HUDBanner::set_currentBanner(const Banner& b) {
  if (m_currentBanner.GO && m_currentBanner.GO->activeSelf()) m_currentBanner.GO->SetActive(false);
  m_currentBanner = b;
}

void HUDBanner::ShowBanner(const Banner& b) {
  // Must come before the activation below: when the same banner is shown twice in a row, this
  // switches it off, and the reverse order would leave it hidden.
  set_currentBanner(b);
  if (b.GO) b.GO->SetActive(true);
  if (bonus) bonus->_isHiding = true;
  // Shown at 40, the banner holds the bonuses back until 45; another one at 43 moves that to 48.
  // The timer releases the bonuses only and leaves the banner active.
  _showBonusesAt = engine::Time::time() + 5;
}

void HUDBanner::ShowBonuses() {
  // A negative time means that nothing is pending, which Update relies on.
  _showBonusesAt = -1;
  if (bonus) bonus->_isHiding = false;
}

void HUDBanner::Update() {
  if (_showBonusesAt >= 0 && engine::Time::time() >= _showBonusesAt) ShowBonuses();
}

void HUDBanner::OnDisable() {
  if (m_currentBanner.GO) m_currentBanner.GO->SetActive(false);
  // The pending release is dropped because Update does not run while disabled; the flag is lowered
  // here instead.
  _showBonusesAt = -1;
  if (Vexel::BCS && bonus) bonus->_isHiding = false;
}

void HUDBanner::PopUpStartBattle(int32_t gameType) {
  if (gameType == static_cast<int32_t>(GameType::shootingRange)) return;
  if (Own() != nullptr) {
    ShowBattleStart(gameType);
    return;
  }
  if (!Vexel::BCS) return;
  // Once the own player exists; the handler stays harmless after it ran.
  auto done = std::make_shared<bool>(false);
  engine::Ref<HUDBanner> self(this);
  // The flag is shared so that copies of the handler see the same value and a repeated event does
  // nothing.
  Vexel::BCS->OnCreateLocalPlayerEvent.push_back([self, gameType, done] {
    if (*done || !self) return;
    *done = true;
    self->ShowBattleStart(gameType);
  });
}

void HUDBanner::ShowBattleStart(int32_t gameType) {
  Banner b = GetBannerByType(BannerType::StartBattle);
  PlayerScript* own = Own();
  const int32_t team = own ? own->facts.team : -1;
  if (b.TopLabel) b.TopLabel->set_text(Localize::At(Localize::gameTypeStr, gameType));
  if (b.LowLabel) {
    // Without a player the team is -1, so the label falls to the second branch: blank for the
    // shooter type, the free-for-all text otherwise.
    if (team >= 0) b.LowLabel->set_text(TeamText(team));
    else b.LowLabel->set_text(gameType == static_cast<int32_t>(GameType::shooter) ? "" : Localize::Format("ui_freeforall"));
  }
  if (b.TextBackground) b.TextBackground->set_color(TeamColor(team));
  if (b.Icon && Vexel::ASS8) b.Icon->set_mainTexture(Icon(Vexel::ASS8->modeIcon, gameType));
  ShowBanner(b);
}

void HUDBanner::PopUpEndRound(int32_t winnerTeam, const std::string& winState) {
  if (Own() == nullptr) return;
  Banner b = GetBannerByType(BannerType::EndRound);
  if (b.TopLabel)
    b.TopLabel->set_text(winnerTeam != 0 ? Localize::Format("ui_blueteamroundwin") : Localize::Format("ui_redteamroundwin"));
  if (b.LowLabel) b.LowLabel->set_text(winState);
  if (b.TextBackground) b.TextBackground->set_color(TeamColor(winnerTeam));
  if (b.Icon) {
    b.Icon->set_color(TeamColor(winnerTeam));
    if (Vexel::ASS8) b.Icon->set_mainTexture(Icon(Vexel::ASS8->teamIcon, winnerTeam));
  }
  ShowBanner(b);
}

// Reads the team from the player's facts, so call it after the new team has been set there.
void HUDBanner::PopUpChangeTeam() {
  PlayerScript* own = Own();
  if (own == nullptr) return;
  Banner b = GetBannerByType(BannerType::ChangeTeam);
  if (b.LowLabel) b.LowLabel->set_text(TeamText(own->facts.team));
  if (b.TextBackground) b.TextBackground->set_color(TeamColor(own->facts.team));
  ShowBanner(b);
}

void HUDBonus::Reposition() {
  if (auto* g = gameObject().GetComponent<engine::ui::Grid>()) g->Reposition();
}

void HUDBonus::ShowBonus(int32_t id, int32_t cnt) {
  if (!itemPrefab) return;
  BonusItem& row = itemPrefab(gameObject());
  // An id outside the list leaves the texture that the prefab came with.
  if (row.tx && Vexel::RM && id >= 0 && id < static_cast<int32_t>(Vexel::RM->bonusTex.size()))
    row.tx->set_mainTexture(Vexel::RM->bonusTex[static_cast<size_t>(id)]);
  std::string text = Localize::At(Localize::bonusName, id);
  // Only bonuses whose trigger is set show a count: with cnt at 3 the text ends in " x3".
  if (Vexel::GPS && id >= 0 && id < static_cast<int32_t>(Vexel::GPS->bonusParams.size()) &&
      Vexel::GPS->bonusParams[static_cast<size_t>(id)].trigger)
    text += " x" + std::to_string(cnt);
  if (row.label) row.label->set_text(text);
  // Rows are appended with their start time, so the oldest comes first.
  showBonuses.push_back({engine::Time::time(), id, engine::Ref<BonusItem>(&row)});
  Reposition();
}

void HUDBonus::Update() {
  const float now = engine::Time::time();
  for (size_t i = 0; i < showBonuses.size(); ++i) {
    if (now > showBonuses[i].beginShowTime + bonusShowTime) {
      if (showBonuses[i].item) engine::Object::Destroy(&showBonuses[i].item->gameObject());
      showBonuses.erase(showBonuses.begin() + static_cast<std::ptrdiff_t>(i));
      Reposition();
      // Erasing shifts the later entries, so the loop stops after one removal. Two rows that
      // expire together go in successive updates.
      break;
    }
  }
  // Hiding through alpha keeps this component running, so rows still expire behind a banner.
  if (panel) panel->set_alpha(showBonuses.empty() || _isHiding ? 0.0f : 1.0f);
}

}  // namespace vexel
