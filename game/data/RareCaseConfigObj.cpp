/*
 * Turns one case kind's rarity table into a fixed array indexed by rarity value. flatRares gets
 * the configured list from Table, or builds an even one with getFlatRareCase for flatCase, then
 * copies each percent into its slot. Nothing here modifies the object.
 */
#include "game/data/RareCaseConfigObj.h"

#include <iterator>
#include <string>

#include "engine/base/Log.h"

namespace vexel {

// The pointer refers to a member vector, so it is valid only while this object lives. Null means
// flatCase or a value outside the enum.
const std::vector<RareCaseConfigObj::CaseRareXref>* RareCaseConfigObj::Table(Cases caseType, bool spin) const {
  switch (caseType) {
    case Cases::keyCase: return spin ? &spinKeyCase : &keyCase;
    case Cases::rubyCase: return spin ? &spinRubyCase : &rubyCase;
    case Cases::breloqueCase: return spin ? &spinBreloqueCase : &breloqueCase;
    case Cases::battlepassCase: return spin ? &spinBattlepassCase : &battlepassCase;
    case Cases::freeCase: return spin ? &spinFreeCase : &freeCase;
    case Cases::battlepassBreloqueCase: return spin ? &spinBattlepassBreloqueCase : &battlepassBreloqueCase;
    case Cases::glovesCase: return spin ? &spinGlovesCase : &glovesCase;
    case Cases::competitiveCase: return spin ? &spinCompetitive : &competitiveCase;
    case Cases::flatCase: return nullptr;
  }
  return nullptr;
}

std::array<float, 10> RareCaseConfigObj::flatRares(Cases caseType, bool spin) const {
  std::array<float, 10> rares{};
  std::vector<CaseRareXref> flat;
  const std::vector<CaseRareXref>* table = Table(caseType, spin);
  // Tested before the null check because Table also returns null for flatCase; spin has no effect
  // here. The local flat must outlive the loop that reads through table.
  if (caseType == Cases::flatCase) {
    flat = getFlatRareCase();
    table = &flat;
  } else if (table == nullptr) {
    engine::Log::Error("no rarity table for case kind " + std::to_string(static_cast<int>(caseType)));
    return rares;
  }
  for (const CaseRareXref& entry : *table) {
    // secret is 9, the last valid slot; 10 would be logged and skipped.
    const int slot = static_cast<int>(entry.rareType);
    if (slot < 0 || slot >= static_cast<int>(rares.size())) {
      engine::Log::Error("case rarity out of range: " + std::to_string(slot));
      continue;
    }
    rares[static_cast<size_t>(slot)] = entry.rarePersent;
  }
  return rares;
}

std::vector<RareCaseConfigObj::CaseRareXref> RareCaseConfigObj::getFlatRareCase() {
  static constexpr RareType kAll[] = {RareType::standart, RareType::uncommon,  RareType::rare,  RareType::epic,
                                      RareType::legendary, RareType::mythic, RareType::secret};
  constexpr int kCount = static_cast<int>(std::size(kAll));
  std::vector<CaseRareXref> out;
  // The division is done in int before the cast, so seven shares of 14 total 98.
  for (RareType r : kAll) out.push_back({r, static_cast<float>(100 / kCount)});
  return out;
}

}  // namespace vexel
