/*
 * Creates catalogue records from their type names and answers questions about cases. A reader asks
 * CreateRecord for an empty object of the right class and then fills it through the virtual
 * ReadRecord. The remaining functions work on the filled fields.
 */
#include "game/data/ItemDescObj.h"

#include "game/data/WSkinDescObj.h"

namespace vexel {
namespace {

// Returning the base pointer gives the instantiations one common function type, which lets
// CreateRecord keep them in a single list.
template <class T, class Base>
std::shared_ptr<Base> MakeIf(std::string_view type) {
  return type == T::kRecordType ? std::make_shared<T>() : nullptr;
}

}  // namespace

// The name must match exactly; an unknown one gives null, which the caller has to handle. A new
// record class has to be added to this list.
std::shared_ptr<ItemDescObj> ItemDescObj::CreateRecord(std::string_view type) {
  for (auto make : {MakeIf<ItemDescObj, ItemDescObj>, MakeIf<CaseDescObj, ItemDescObj>,
                    MakeIf<BoxDescObj, ItemDescObj>, MakeIf<ExpCardObj, ItemDescObj>,
                    MakeIf<SpecialItemThreePrices, ItemDescObj>, MakeIf<GrenadeItemDesc, ItemDescObj>,
                    MakeIf<FlashItemDesc, ItemDescObj>, MakeIf<MolotovItemDesc, ItemDescObj>}) {
    if (auto made = make(type)) return made;
  }
  return nullptr;
}

// Boxes derive from CaseDescObj and so report their own case type; other items give none.
CaseType ItemDescObj::cachedCaseType() const {
  const auto* c = dynamic_cast<const CaseDescObj*>(this);
  return c != nullptr ? c->caseType : CaseType::none;
}

bool CaseDescObj::ContainsSkin(const WSkinDescObj& wsdo) const {
  // A shared market collection settles the answer: a skin refused by the fill is not tried against
  // the other collections.
  if (marketCaseType != MarketCaseType::none && marketCaseType == wsdo.marketCaseType) {
    switch (FillType) {
      case CaseFillType::All: return true;
      case CaseFillType::Gold: return wsdo.rareType > RareType::uncommon;
      case CaseFillType::Simple: return wsdo.rareType <= RareType::legendary;
    }
    // Reached only when FillType holds a number outside the enum.
    return false;
  }
  if (bpCaseType != BpCaseType::none && bpCaseType == wsdo.bpCaseType) return true;
  return blackMarketCaseType != BlackMarketCaseType::none && blackMarketCaseType == wsdo.blackMarketCaseType;
}

std::string BoxDescObj::Serialize(const std::vector<BoxRecord>& records) {
  std::string out;
  for (const BoxRecord& r : records) {
    // The separator goes before every record but the first, so an empty list gives an empty
    // string. The record's order field is not written.
    if (!out.empty()) out += ';';
    out += std::to_string(static_cast<int>(r.rare));
    out += ':';
    out += BoxInventarTypeExtensions::ToShortString(r.type);
    out += ':';
    out += std::to_string(r.probMul);
  }
  return out;
}

}  // namespace vexel
