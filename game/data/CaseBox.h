#pragma once
// The case screens' questions: which case can drop an item, what a case holds,
// and the strip of items the opening animation rolls past (the prize itself is
// the back end's). Works on the catalogue in Vexel::IS. Main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "game/data/FastInventar.h"
#include "game/data/ItemEnums.h"
#include "game/data/RareType.h"

namespace vexel {
class CaseDescObj;
}

namespace vexel::data {

class CaseBox {
 public:
  enum CaseInventarSubType { wskins = 10, wupgrades = 11 };
  static constexpr int MAX_CASE_SKINS_COUNT = 30;

  static FastInventar Find(CaseType ct);
  static FastInventar FindForFI(FastInventar fastInventar);
  static std::vector<FastInventar> FindAllCasesForFI(FastInventar fi);
  static std::vector<FastInventar> SelectCaseItems(const CaseDescObj& cdo);
  static std::array<std::optional<std::vector<FastInventar>>, 10> SelectSkinsByRarity(const CaseDescObj& cdo);
  static std::vector<FastInventar> SelectSpinItems(const CaseDescObj& caseDesc);
  static std::vector<FastInventar> selectRareItems(RareType rareType, int inventarTypes, bool onlyNew);
  static std::vector<FastInventar> selectGameItems(CaseType, bool) { return {}; }
  // The case kind that drops an item: weapon skins market cases, character skins
  // and clothes above rare legendary boxes, the rest standard boxes or none.
  static CaseType DetectCaseType(FastInventar fi);

  // The strip's random draws (tests seed it).
  static std::mt19937& random();
};

}  // namespace vexel::data
