/*
 * Works out which cases an item can come from, what a case holds, and the strip of items shown
 * when a case spins. The lookups go through the inventory catalogue, and without it they give
 * empty or none results, apart from the type of a weapon skin, which needs no catalogue.
 * SelectSpinItems builds on SelectSkinsByRarity, draws from the shared random generator and
 * appends StatTrak copies. Results are light type and number pairs, not pointers into the
 * catalogue.
 */
#include "game/data/CaseBox.h"

#include "game/app/RandomExtensions.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponSkins.h"

namespace vexel::data {
namespace {

// Can be null, so each caller checks it before use.
const InventoryScript* Catalogue() { return Vexel::IS.get(); }

// Fills a strip position for which no skin could be drawn, so the strip keeps its length. Its
// number -1 fails the check made before the skin lookup in SelectSpinItems.
constexpr FastInventar kPlaceholder{InventarType::none, -1};

}  // namespace

// Seeded once, on first use; later calls go on with the same sequence.
std::mt19937& CaseBox::random() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

CaseType CaseBox::DetectCaseType(FastInventar fi) {
  const InventoryScript* is = Catalogue();
  if (fi.Type == InventarType::weaponSkin) return CaseType::marketCase;
  if (is == nullptr || (fi.Type != InventarType::skin && fi.Type != InventarType::dress)) return CaseType::none;
  const SkinDescObj* skin = fi.Type == InventarType::skin ? is->Skin(fi.Num) : nullptr;
  const DressDescObj* dress = fi.Type == InventarType::dress ? is->Dress(fi.Num) : nullptr;
  if (skin == nullptr && dress == nullptr) return CaseType::none;
  const RareType rare = skin != nullptr ? skin->rareType : dress->rareType;
  // The comparison is strict: a rarity of exactly rare still belongs to the standard box.
  return rare > RareType::rare ? CaseType::legendaryBox : CaseType::standartBox;
}

// Returns the first match in catalogue order. The number in the result is the position in
// itemDesc, which is why empty entries are skipped but still counted.
FastInventar CaseBox::Find(CaseType ct) {
  const InventoryScript* is = Catalogue();
  if (ct == CaseType::none || is == nullptr) return FastInventar::NONE;
  for (size_t i = 0; i < is->itemDesc.size(); ++i) {
    const ItemDescObj* item = is->itemDesc[i].get();
    if (item != nullptr && item->itemType == ShopItemType::cases && item->cachedCaseType() == ct)
      return FastInventar(InventarType::items, static_cast<int>(i));
  }
  return FastInventar::NONE;
}

// The two kinds of input fail differently. A weapon skin found in no case gives an empty list,
// while another item gives one element that may be NONE, so callers have to check for both.
std::vector<FastInventar> CaseBox::FindAllCasesForFI(FastInventar fi) {
  if (fi.Type != InventarType::weaponSkin) return {Find(DetectCaseType(fi))};
  std::vector<FastInventar> out;
  const InventoryScript* is = Catalogue();
  const WSkinDescObj* skin = WeaponSkins::Get(fi.Num);
  if (is == nullptr || skin == nullptr) return out;
  for (size_t i = 0; i < is->itemDesc.size(); ++i) {
    const auto* c = dynamic_cast<const CaseDescObj*>(is->itemDesc[i].get());
    if (c != nullptr && c->ContainsSkin(*skin)) out.emplace_back(InventarType::items, static_cast<int>(i));
  }
  return out;
}

FastInventar CaseBox::FindForFI(FastInventar fi) {
  if (fi.Type != InventarType::weaponSkin) return Find(DetectCaseType(fi));
  const std::vector<FastInventar> all = FindAllCasesForFI(fi);
  return all.empty() ? FastInventar::NONE : all.front();
}

std::vector<FastInventar> CaseBox::SelectCaseItems(const CaseDescObj& cdo) {
  std::vector<FastInventar> out;
  if (const InventoryScript* is = Catalogue())
    for (const auto& s : is->weaponSkins)
      if (s && cdo.ContainsSkin(*s)) out.emplace_back(InventarType::weaponSkin, s->id);
  return out;
}

// Slots are indexed by the rarity's number. A slot without a skin stays unset rather than holding
// an empty list.
std::array<std::optional<std::vector<FastInventar>>, 10> CaseBox::SelectSkinsByRarity(const CaseDescObj& cdo) {
  std::array<std::optional<std::vector<FastInventar>>, 10> out;
  const InventoryScript* is = Catalogue();
  if (is == nullptr) return out;
  for (size_t i = 0; i < is->weaponSkins.size(); ++i) {
    const WSkinDescObj* s = is->weaponSkins[i].get();
    // A missing skin gets the out-of-range value 10, so the one test below drops both it and a
    // rarity without a slot, before the skin is dereferenced.
    const auto rare = s != nullptr ? static_cast<size_t>(s->rareType) : out.size();
    if (rare >= out.size() || !cdo.ContainsSkin(*s)) continue;
    if (!out[rare]) out[rare].emplace();
    out[rare]->emplace_back(InventarType::weaponSkin, static_cast<int>(i));
  }
  return out;
}

std::vector<FastInventar> CaseBox::SelectSpinItems(const CaseDescObj& caseDesc) {
  using Cases = RareCaseConfigObj::Cases;
  const auto byRarity = SelectSkinsByRarity(caseDesc);
  std::mt19937& rng = random();
  // The list must not be empty: size() - 1 would wrap round and the index would run past the end.
  auto pick = [&rng](const std::vector<FastInventar>& list) {
    return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(rng)];
  };
  std::vector<FastInventar> strip;
  // Leaves room for the up to three StatTrak copies added at the end.
  constexpr int kDrawn = MAX_CASE_SKINS_COUNT - 3;
  // A flat case puts all its skins in one pool, so each is equally likely whatever its rarity. If
  // the case holds none, nothing is drawn.
  if (caseDesc.PriceCaseType == Cases::flatCase) {
    std::vector<FastInventar> all;
    for (const auto& list : byRarity)
      if (list) all.insert(all.end(), list->begin(), list->end());
    for (int i = 0; i < kDrawn && !all.empty(); ++i) strip.push_back(pick(all));
  } else {
    const InventoryScript* is = Catalogue();
    // Without a rarity configuration the chances stay zero and each draw yields the placeholder.
    std::array<float, 10> chances{};
    if (is != nullptr && is->rareCaseConfig) chances = is->rareCaseConfig->flatRares(caseDesc.PriceCaseType, true);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < kDrawn; ++i) {
      const float d = unit(rng) * 100.0f;
      float sum = 0.0f;
      FastInventar drawn = kPlaceholder;
      for (size_t slot = 0; slot < chances.size(); ++slot) {
        if (chances[slot] == 0.0f) continue;
        sum += chances[slot];
        // The chances are summed until they reach the roll. With 70, 20 and 10 a roll of 75 passes
        // the first slot and stops at the second, where the sum is 90. If that slot has no skins,
        // the roll moves on to the next one that has both a chance and skins; if none follows, the
        // placeholder stays.
        if (d <= sum && byRarity[slot] && !byRarity[slot]->empty()) {
          drawn = pick(*byRarity[slot]);
          break;
        }
      }
      strip.push_back(drawn);
    }
  }
  if (caseDesc.PriceCaseType != Cases::breloqueCase) {
    std::vector<FastInventar> extra;
    // Each pass reshuffles and takes the first skin that isn't a melee weapon, so the same skin
    // can be picked twice. The copies are collected apart, so a later pass can't pick one of them,
    // and they end up behind the drawn items.
    for (int pass = 0; pass < 3; ++pass) {
      RandomExtensions::Shuffle(strip);
      for (const FastInventar& fi : strip) {
        const WSkinDescObj* s = fi.Num >= 0 ? WeaponSkins::Get(fi.Num) : nullptr;
        if (s != nullptr && s->weaponParams != nullptr && s->weaponParams->weaponGroup != WeaponGroup::melee) {
          extra.emplace_back(InventarType::weaponSkin, WeaponSkins::GetStattrackSkinId(fi.Num));
          break;
        }
      }
    }
    strip.insert(strip.end(), extra.begin(), extra.end());
  }
  return strip;
}

// Treats inventarTypes as a bit mask with one bit per type number. The mask decides on dresses,
// skins and items; weapons are added whatever it holds, and without the wskins bit only weapon
// skins of the group skin are dropped. onlyNew affects weapon skins and weapons alone, and has no
// effect without a profile.
std::vector<FastInventar> CaseBox::selectRareItems(RareType rareType, int inventarTypes, bool onlyNew) {
  std::vector<FastInventar> out;
  const InventoryScript* is = Catalogue();
  const GameParamsScript* gps = Vexel::GPS.get();
  if (is == nullptr) return out;
  auto has = [inventarTypes](int bit) { return (inventarTypes & (1 << bit)) != 0; };
  for (const auto& s : is->weaponSkins) {
    if (!s || s->rareType != rareType || (!has(wskins) && s->group == WeaponUpgradeGroup::skin)) continue;
    if (onlyNew && gps != nullptr && gps->WeaponsSkinsCount[s->id] == 1) continue;
    out.emplace_back(InventarType::weaponSkin, s->id);
  }
  for (const auto& w : is->weaponParams) {
    if (!w || w->rareType != rareType) continue;
    if (onlyNew && gps != nullptr && gps->inventarWeapons[w->id] == 1) continue;
    out.emplace_back(InventarType::weapons, w->id);
  }
  if (has(static_cast<int>(InventarType::dress)))
    for (const auto& d : is->dressItems)
      if (d && d->rareType == rareType) out.emplace_back(InventarType::dress, d->id);
  if (has(static_cast<int>(InventarType::skin)))
    for (const auto& s : is->skins)
      if (s && s->rareType == rareType) out.emplace_back(InventarType::skin, s->id);
  // Cases are themselves catalogue items, so they are filtered out here and can't be returned as a
  // reward.
  if (has(static_cast<int>(InventarType::items)))
    for (const auto& item : is->itemDesc)
      if (item && item->rareType == rareType && item->itemType != ShopItemType::cases)
        out.emplace_back(InventarType::items, item->id);
  return out;
}

}  // namespace vexel::data
