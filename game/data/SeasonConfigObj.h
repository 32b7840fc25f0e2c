#pragma once
// One battle-pass season: its cards and its experience factors.
#include <functional>
#include <string_view>
#include <vector>

#include "game/data/BPCardParamsObj.h"

namespace vexel {

class SeasonConfigObj {
 public:
  static constexpr std::string_view kRecordType = "SeasonConfigObj";

  int SeasonIndex = 0;
  std::vector<BPCardParamsObj> cards;
  int XPToBPLimit = 20;
  float _matchExpDivider = 50.0f;
  float _expPriceMultiplier = 1.0f;

  // Three quarters of the divider while the player holds the battle pass.
  float MatchExpDivider() const;
  float ExpPriceMultiplier() const { return _expPriceMultiplier; }
  // The price answer's "matchExpDivider" and "expPriceMultiplier".
  void SetMatchExpDivider(float value) { _matchExpDivider = value; }
  void SetExpPriceMultiplier(float value) { _expPriceMultiplier = value; }

  // GameParamsScript.IsBattlepassBought, installed by the profile; false without one.
  static void SetBattlepassCheck(std::function<bool()> check);

  template <class F>
  void Fields(F& f) {
    f("SeasonIndex", SeasonIndex);
    f("cards", cards);
    f("XPToBPLimit", XPToBPLimit);
    f("_matchExpDivider", _matchExpDivider);
    f("_expPriceMultiplier", _expPriceMultiplier);
  }
  // Each card's id is its place in the season.
  void OnRecordLoaded();
};

}  // namespace vexel
