#pragma once
// Drop chances per rarity for each kind of case: display tables for the case
// screens and spin tables for the opening strip. Held by the catalogue.
#include <array>
#include <string_view>
#include <vector>

#include "game/data/RareType.h"

namespace vexel {

class RareCaseConfigObj {
 public:
  static constexpr std::string_view kRecordType = "RareCaseConfigObj";

  enum class Cases : std::int32_t {
    keyCase = 0,
    rubyCase = 1,
    breloqueCase = 2,
    battlepassCase = 3,
    freeCase = 4,
    battlepassBreloqueCase = 5,
    glovesCase = 6,
    competitiveCase = 7,
    flatCase = 8,
  };

  struct CaseRareXref {
    RareType rareType = RareType::standart;
    float rarePersent = 0.0f;  // percent
    template <class F>
    void Fields(F& f) {
      f("rareType", rareType);
      f("rarePersent", rarePersent);
    }
  };

  std::vector<CaseRareXref> keyCase, rubyCase, breloqueCase, battlepassCase, battlepassBreloqueCase, freeCase,
      glovesCase, competitiveCase;
  std::vector<CaseRareXref> spinKeyCase, spinRubyCase, spinBreloqueCase, spinBattlepassCase,
      spinBattlepassBreloqueCase, spinFreeCase, spinGlovesCase, spinCompetitive;

  // Percent by rarity value (10 slots): each entry of the kind's table sets its
  // rarity's slot, a later entry of the same rarity winning; others stay 0.
  std::array<float, 10> flatRares(Cases caseType, bool spin) const;
  // Every rarity with an even whole share: 100 / 7 gives 14 each.
  static std::vector<CaseRareXref> getFlatRareCase();

  template <class F>
  void Fields(F& f) {
    f("keyCase", keyCase);
    f("rubyCase", rubyCase);
    f("breloqueCase", breloqueCase);
    f("battlepassCase", battlepassCase);
    f("battlepassBreloqueCase", battlepassBreloqueCase);
    f("freeCase", freeCase);
    f("glovesCase", glovesCase);
    f("competitiveCase", competitiveCase);
    f("spinKeyCase", spinKeyCase);
    f("spinRubyCase", spinRubyCase);
    f("spinBreloqueCase", spinBreloqueCase);
    f("spinBattlepassCase", spinBattlepassCase);
    f("spinBattlepassBreloqueCase", spinBattlepassBreloqueCase);
    f("spinFreeCase", spinFreeCase);
    f("spinGlovesCase", spinGlovesCase);
    f("spinCompetitive", spinCompetitive);
  }

 private:
  const std::vector<CaseRareXref>* Table(Cases caseType, bool spin) const;
};

}  // namespace vexel
