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

// One line of a box: the kind of thing it gives, its rarity and its weight.
struct BoxLine {
  int type = 0;  // 0 money, 3 items, 4 weapons, 8 skin, 9 clothes, 10 key, 60/61/65 weapon upgrades
  int rare = 0;
  int64_t weight = 1;
};

// What one box opening gives: a reward kind of the back end (3 items, 6 weapon
// skin, 8 character skin, 9 clothes, 10 money), its number and count.
struct BoxPrize {
  int64_t kind = 10, number = 0, count = 0;
};

struct CaseRecord {
  int64_t silver = 0;  // the catalogue's price, paid from money
  int64_t gold = 0;    // rubinPrice, paid from gold
  int fillType = 1;    // 1 charges silver; 2 and -1 charge gold
  int chanceTable = 0;  // the kind of case: which chance table draws its prize
  // Weapon-skin registry ids by rarity value.
  std::array<std::vector<int64_t>, 10> contents{};
  std::vector<BoxLine> box;  // a box's lines; empty for a case
  bool isBox = false;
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
  // A box's prize: a line by its weight, then a thing of that kind and
  // rarity; a kind or rarity the catalogue has nothing of gives silver.
  BoxPrize DrawBox(const CaseRecord& c, uint32_t roll, uint32_t pick) const;
  size_t size() const { return cases_.size(); }

 private:
  std::map<int64_t, CaseRecord> cases_;
  std::map<int, std::array<double, 10>> chances_;
  // What boxes draw from, by rarity value: weapon skins of group 0, character
  // skins and clothes; and the consumable items.
  std::array<std::vector<int64_t>, 10> weaponSkins_{}, charSkins_{}, clothes_{};
  std::vector<int64_t> consumables_;  // percent by rarity value, per kind of case
};

}  // namespace servers::backend
