/*
 * Lowers a season's experience divider for battle-pass holders, asking an installed check on each
 * call, and numbers the cards once the record is loaded.
 */
#include "game/data/SeasonConfigObj.h"

namespace vexel {
namespace {

std::function<bool()>& BattlepassCheck() {
  static std::function<bool()> check;
  return check;
}

}  // namespace

float SeasonConfigObj::MatchExpDivider() const {
  const bool pass = BattlepassCheck() && BattlepassCheck()();
  // With the default divider of 50, a holder gets 37.5.
  return pass ? _matchExpDivider * 0.75f : _matchExpDivider;
}

void SeasonConfigObj::SetBattlepassCheck(std::function<bool()> check) { BattlepassCheck() = std::move(check); }

void SeasonConfigObj::OnRecordLoaded() {
  for (size_t i = 0; i < cards.size(); ++i) cards[i].id = static_cast<int>(i);
}

}  // namespace vexel
