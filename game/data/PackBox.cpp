/*
 * Parses shop packs into one shared list and answers which of them a player can be offered now.
 * list filters by kind, by whether the store sells the pack and, on request, by rules that compare
 * the pack with the player's profile. Packs are handed out as shared pointers, so the end time
 * written while validating a starter pack is visible to every holder. The black market draw builds
 * on the same list but derives its choice from the date alone, without random state.
 */
#include "game/data/PackBox.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/RandomExtensions.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/JsonRead.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"

namespace vexel {

using data::JsonRead;
using data::TryConvert;

// Hidden packs, cases, bundles and black market cases are left out; they have to be asked for by
// kind.
const std::vector<int> PackBox::visibleType{0, 1, 3, 128};
// Empty until the first parse, when list gives nothing and the lookups give an empty pack.
std::optional<std::vector<PackBox::Pack>> PackBox::packs;
std::function<std::optional<std::string>(int)> PackBox::moneyNameForPack;
std::function<std::int64_t()> PackBox::now = [] {
  return static_cast<std::int64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
};

namespace {

const GameParamsScript* Profile() { return Vexel::GPS.get(); }

// An index outside the vector reads as 0, which the callers take as not owned.
template <class V>
int At(const std::vector<V>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? static_cast<int>(v[static_cast<size_t>(i)]) : 0;
}

// Tells whether the player is without this thing. Plain items count as lacking however many are
// held, unless skipItems treats them as owned; kinds without a case count as lacking too.
bool Lacks(const GameParamsScript& gps, FastInventar fi, bool skipItems) {
  switch (fi.Type) {
    case InventarType::items: return !skipItems;
    // ValidWeapon comes first because it guards the index that follows.
    case InventarType::weapons: return !gps.ValidWeapon(fi.Num) || gps.inventarWeaponsExpireTime[static_cast<size_t>(fi.Num)] <= 0;
    case InventarType::weaponSkin: return gps.WeaponsSkinsCount[fi.Num] < 1;
    case InventarType::spec: return gps.SpecItem(fi.Num) <= 0;
    case InventarType::skin: return At(gps.playerHasSkins, fi.Num) < 1;
    case InventarType::dress: return At(gps.playerHasClothes, fi.Num) < 1;
    default: return true;
  }
}

}  // namespace

void PackBox::parse(const nlohmann::json& array) {
  std::vector<Pack> made;
  if (!array.is_array()) {
    engine::Log::Error("PackBox: \"pcs\" is no array");
    packs = std::move(made);
    return;
  }
  for (const nlohmann::json& element : array) {
    JsonRead r(element, "PackBox");
    auto pack = std::make_shared<PackInfo>();
    std::string value;
    r.Text("value", value);
    const std::vector<std::string_view> fields = value.empty() ? std::vector<std::string_view>{}
                                                               : StringExtensions::Split(value, ';');
    // Fields come in pairs of thing and count: "w3;1;i2;5" gives items {w3, i2} and cnt {1, 5}. A
    // last field without a partner is ignored.
    for (size_t j = 0; j + 1 < fields.size(); j += 2) {
      const std::optional<int> count = TryConvert::ReadInt32(fields[j + 1]);
      if (!count) {
        r.Fault("value", "holds a count that is no integer");
        // Skipping the whole pair keeps items and cnt the same length, with matching positions.
        continue;
      }
      pack->items.push_back(FastInventar::Parse(fields[j]));
      pack->cnt.push_back(*count);
    }
    // A missing or bad number leaves the default in place; the pack is kept.
    r.Int("price", pack->price);
    r.Int("id", pack->id);
    r.IntIfPresent("order", pack->order);
    r.IntIfPresent("type", pack->type);
    std::string icon;
    if (r.TextIfPresent("icon", icon)) pack->icon = icon;
    std::string other;
    if (r.TextIfPresent("other", other)) {
      for (std::string_view flag : StringExtensions::Split(other, ';')) {
        if (flag == "f0") pack->feature = true;
        if (flag == "g0") pack->isSpecial = true;
      }
    }
    // A hidden pack of one item sets that item's gold price.
    if (pack->type == static_cast<int>(PackType::hidden) && pack->items.size() == 1 && fields.size() <= 3 &&
        pack->items[0].Type == InventarType::items && pack->cnt[0] == 1) {
      GameParamsScript* gps = Vexel::GPS.get();
      const int item = pack->items[0].Num;
      if (gps != nullptr && item >= 0 && item < static_cast<int>(gps->inventarItemPrice1.size())) {
        gps->inventarItemPrice1[static_cast<size_t>(item)] = PriceValue(pack->price, true);
      } else {
        engine::Log::Warning("PackBox: pack " + std::to_string(pack->id) + " names no catalogue item");
      }
    }
    made.push_back(std::move(pack));
  }
  packs = std::move(made);
}

// Validation is on in both cases; with onlyVisible false the kinds and the store are not checked.
std::vector<PackBox::Pack> PackBox::list(bool onlyVisible) { return list(onlyVisible ? &visibleType : nullptr, true); }

std::map<int, PackBox::Pack> PackBox::BundlesHolding(InventarType type) {
  std::map<int, Pack> out;
  // The list runs from high to low order, so when two bundles hold the same item, the one with the
  // lower order is kept.
  for (const Pack& pack : list(PackType::bundle, true))
    for (const FastInventar& fi : pack->items)
      if (fi.Type == type) out[fi.Num] = pack;
  return out;
}

std::vector<PackBox::Pack> PackBox::list(PackType packType, bool validate) {
  const std::vector<int> one{static_cast<int>(packType)};
  return list(&one, validate);
}

std::vector<PackBox::Pack> PackBox::list(const std::vector<int>* onlyTypes, bool validate) {
  std::vector<Pack> out;
  if (!packs) return out;
  // Static, so the missing store is reported once per process and not on every call.
  static bool warned = false;
  for (const Pack& p : *packs) {
    if (p->items.empty()) continue;
    if (onlyTypes != nullptr) {
      if (std::find(onlyTypes->begin(), onlyTypes->end(), p->type) == onlyTypes->end()) continue;
      if (!moneyNameForPack) {
        if (!warned) engine::Log::Warning("PackBox: no store is installed; packs are not offered");
        warned = true;
        continue;
      }
      if (!moneyNameForPack(p->id)) continue;
    }
    // The default case serves the kinds without a rule of their own, such as bundles: not past
    // their end, and with at least one thing the player lacks.
    if (validate) {
      bool valid = false;
      switch (static_cast<PackType>(p->type)) {
        case PackType::def: valid = ValidateType0(p->items); break;
        case PackType::all: valid = true; break;
        case PackType::starter: valid = ValidateStarterPack(*p); break;
        case PackType::gunsOffer: valid = ValidateType3(*p); break;
        default: valid = (p->ExpireTime == 0 || p->ExpireTime >= now()) && ValidateAll(p->items, false); break;
      }
      if (!valid) continue;
    }
    out.push_back(p);
  }
  // Packs of equal order have no guaranteed sequence, as std::sort is not stable.
  std::sort(out.begin(), out.end(), sortPacks);
  return out;
}

// With duplicate ids the first pack read wins. The result is never null, so callers recognise a
// miss by its id 0 or empty items.
PackBox::Pack PackBox::FindPack(int id) {
  if (packs)
    for (const Pack& p : *packs)
      if (p->id == id) return p;
  return std::make_shared<PackInfo>();
}

// Searches hidden packs only and compares just the number of their first item, not its kind.
PackBox::Pack PackBox::FindPackOfItem(FastInventar reference) {
  if (packs)
    for (const Pack& p : *packs)
      if (p->type == static_cast<int>(PackType::hidden) && !p->items.empty() && p->items[0].Num == reference.Num)
        return p;
  return std::make_shared<PackInfo>();
}

// Judges by the first item alone: weapons, skins and clothes must not be owned yet, other kinds
// always pass. Without a profile or items the answer is no.
bool PackBox::ValidateType0(const std::vector<FastInventar>& items) {
  const GameParamsScript* gps = Profile();
  if (items.empty() || gps == nullptr) return false;
  const FastInventar fi = items.front();
  switch (fi.Type) {
    case InventarType::weapons:
    case InventarType::weaponSkin:
    case InventarType::skin:
    case InventarType::dress: return Lacks(*gps, fi, false);
    default: return true;
  }
}

// True as soon as one thing is lacking, not only when all are. With skipItems a pack of nothing
// but plain items is therefore refused.
bool PackBox::ValidateAll(const std::vector<FastInventar>& items, bool skipItems) {
  const GameParamsScript* gps = Profile();
  if (gps == nullptr) return false;
  for (const FastInventar& fi : items)
    if (Lacks(*gps, fi, skipItems)) return true;
  return false;
}

std::int64_t PackBox::StarterExpire(double registerTime) {
  const auto registered = static_cast<std::int64_t>(registerTime);
  // Rounds down to midnight UTC; the second modulo keeps the remainder positive for times before
  // 1970.
  const std::int64_t registeredDay = registered - ((registered % 86400) + 86400) % 86400;
  // The minimum is compared by day, but a later registration keeps its exact second: registered at
  // 1799949600, the offer ends at 1800122400.
  const std::int64_t start = registeredDay < STARTER_MINTIME ? STARTER_MINTIME : registered;
  return start + 48 * 3600;
}

bool PackBox::ValidateStarterPack(PackInfo& pack) {
  const GameParamsScript* gps = Profile();
  if (gps == nullptr || pack.items.empty()) return false;
  // Worked out again on each validation, so a changed registration time takes effect without a new
  // parse.
  pack.ExpireTime = StarterExpire(gps->registerTime);
  return pack.ExpireTime >= now() && ValidateAll({pack.items.front()}, true);
}

bool PackBox::ValidateType3(const PackInfo& pack) {
  const GameParamsScript* gps = Profile();
  if (gps == nullptr || pack.items.empty()) return false;
  const FastInventar first = pack.items.front();
  // Special item 1 is the battle pass, which has its own ownership test.
  if (first == FastInventar(InventarType::spec, 1)) return !gps->IsBattlepassBought();
  // Applies to number 0 of every kind: from level 10 on such a pack is no longer offered.
  if (first.Num == 0 && gps->playerLevel() > 9) return false;
  return ValidateAll({first}, false);
}

std::vector<PackBox::Pack> PackBox::SelectBlackMarketPacks() {
  const std::vector<int> all{static_cast<int>(PackType::all)};
  std::vector<Pack> listed = list(&all, false);
  if (listed.empty()) return listed;
  std::chrono::sys_seconds utc;
  // Server time is preferred so that changing the device clock does not change the picks; the
  // device clock serves only when there is no server script.
  if (const ServerScript* ss = Vexel::SS.get()) {
    utc = ss->getUTC();
  } else {
    utc = std::chrono::sys_seconds(std::chrono::seconds(now()));
  }
  const std::chrono::year_month_day d0{std::chrono::floor<std::chrono::days>(utc)};
  const auto day = static_cast<unsigned>(d0.day());
  const auto month = static_cast<unsigned>(d0.month());
  std::vector<Pack> groups[4];
  for (const Pack& p : listed) {
    int g = 3;
    // This test comes first, so a special or 20-priced pack stays in this group even if it holds a
    // melee or StatTrak skin.
    if (p->isSpecial || p->price == 20) {
      g = 0;
    } else if (!p->items.empty()) {
      const int skin = p->items.front().Num;
      const WSkinDescObj* s = WeaponSkins::Get(skin);
      if (s != nullptr && s->weaponParams != nullptr && s->weaponParams->weaponGroup == WeaponGroup::melee) {
        g = 1;
      } else if (WeaponSkins::IsStattrackSkin(skin)) {
        g = 2;
      }
    }
    groups[g].push_back(p);
  }
  std::vector<Pack> out;
  const size_t counts[4] = {1, 1, 2, 2};
  for (int g = 0; g < 4; ++g) {
    const size_t length = groups[g].size();
    // Both the seed and the start divide by length.
    if (length == 0) continue;  // nothing to pick from
    std::vector<Pack> shuffled = groups[g];
    RandomExtensions::ShuffleCode(shuffled, static_cast<std::uint32_t>((day + month) / length));
    // On 15 January three packs give seed 16 / 3 = 5 and start 30 % 3 = 0, so places 0 and 1 are
    // taken. On the 16th the seed is still 5 but the start is 32 % 3 = 2, which takes places 2 and
    // 0.
    const size_t start = (counts[g] * day) % length;
    // The modulo wraps past the end, so a group smaller than its count repeats a pack.
    for (size_t k = 0; k < counts[g]; ++k) out.push_back(shuffled[(start + k) % length]);
  }
  return out;
}

}  // namespace vexel
