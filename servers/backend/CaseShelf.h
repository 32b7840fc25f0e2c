#pragma once
// The cases of the catalogue as the local back end opens them: each case's
// prices, which price its fill type charges, and its contents (the weapon
// skins it drops, by rarity) with the strip's chances per rarity. Built once
// when the back end starts; read-only afterwards.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace servers::backend {

struct CaseRecord {
  int64_t silver = 0;  // the catalogue's price, paid from money
  int64_t gold = 0;    // rubinPrice, paid from gold
  int fillType = 1;    // 1 charges silver; 2 and -1 charge gold
  int chanceTable = 0;  // the kind of case: which chance table draws its prize
  // Weapon-skin registry ids by rarity value.
  std::array<std::vector<int64_t>, 10> contents{};
  bool chargesSilver() const { return fillType == 1; }
  bool empty() const;
};

class CaseShelf {
 public:
  // Reads the cases of the catalogue (its item records and weapon skins) and
  // the chance tables of the rarity record it names, found beside the
  // catalogue's folder; false (logged) when they do not read.
  bool Build(const std::string& cataloguePath);
  const CaseRecord* Find(int64_t item) const;
  // The prize of one opening: a rarity by the case's chances (rarities the
  // case holds no skin of are skipped), then one of its skins; `roll` and
  // `pick` are uniform random numbers. -1 when the case holds nothing.
  int64_t Draw(const CaseRecord& c, uint32_t roll, uint32_t pick) const;
  size_t size() const { return cases_.size(); }

 private:
  std::map<int64_t, CaseRecord> cases_;
  std::map<int, std::array<double, 10>> chances_;  // percent by rarity value, per kind of case
};

}  // namespace servers::backend
