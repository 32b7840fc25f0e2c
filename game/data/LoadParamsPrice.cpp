// The price reader of the parameters answer: the object "price" into the
// profile's price tables and the catalogue, with the catalogue's own prices
// for whatever the answer leaves out. Numbers are read tolerantly; an index
// beyond a table is logged and skipped.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/LoadParamsScript.h"
#include "game/data/LoadParamsText.h"
#include "game/data/SeasonConfigObj.h"
#include "game/data/SkinDescObj.h"
#include "game/data/DressDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"

namespace vexel {
namespace {

using params::FloatField;
using params::IntField;
using Fields = std::vector<std::string_view>;

Fields SplitList(const std::string& text) { return StringExtensions::Split(text, ';'); }

// Field 2 exactly "0": the ordinary amount of field 1, else gold of field 2.
PriceValue Deal(const Fields& f) {
  // The text is compared, not its number: "a;100;0" gives plain 100, while "a;100;25" gives gold
  // 25 and field 1 is ignored.
  if (params::Field(f, 2) == "0") return PriceValue(IntField(f, 1), false);
  return PriceValue(IntField(f, 2), true);
}

template <class Table>
bool Fits(const Table& table, size_t i, std::string_view what) {
  // Tells whether index i exists in the table and logs when it does not; callers then skip that
  // one entry and go on with the rest.
  if (i < table.size()) return true;
  engine::Log::Warning("price: " + std::string(what) + " " + std::to_string(i) + " is beyond its table");
  return false;
}

// Leaves the old value in place when the key is absent, the server script is not there or the text
// does not parse; only the last case is logged.
void ReadDate(const nlohmann::json& price, std::string_view key, double& into) {
  const nlohmann::json* v = params::Find(price, key);
  if (v == nullptr || !Vexel::SS) return;
  if (auto t = Vexel::SS->ParseServerTimezone(params::Text(*v)))
    into = static_cast<double>(t->time_since_epoch().count());
  else
    engine::Log::Error("price: \"" + std::string(key) + "\" is no date");
}

// An item's deal fields f0;f1;f2;f3: plain f1, else gold f2 (a case's key
// count), else for an experience card gold f3, for a case its ruby price f3.
// The older list has no experience-card rule.
void ItemPrice(const std::string& text, ItemDescObj* item, bool expCardRule, PriceValue& entry) {
  // Null for any item that is no case, and also when item itself is null, so the older list can
  // pass null for an index the catalogue lacks.
  auto* box = dynamic_cast<CaseDescObj*>(item);
  const Fields f = SplitList(text);
  entry = PriceValue(IntField(f, 1), false);
  if (entry.price() == 0) {
    // "a;0;5;0" gives gold 5, and a case then also needs 5 keys. With "a;0;0;30" a case gets
    // needKeyCount 0 and rubinPrice 30, while its entry stays at gold 0.
    entry = PriceValue(IntField(f, 2), true);
    if (box != nullptr) box->needKeyCount = entry.price();
  }
  if (entry.price() == 0) {
    if (expCardRule && dynamic_cast<const ExpCardObj*>(item) != nullptr)
      entry = PriceValue(IntField(f, 3), true);
    else if (box != nullptr)
      box->rubinPrice = IntField(f, 3);
  }
}

void ReadItems(const nlohmann::json& price, GameParamsScript& gps, const InventoryScript& is) {
  for (size_t j = 0; j < is.itemDesc.size(); ++j) {
    const ItemDescObj* item = is.itemDesc[j].get();
    // The null test comes first, so an empty catalogue slot is passed over without a warning about
    // the table.
    if (item == nullptr || !Fits(gps.inventarItemPrice1, j, "item")) continue;
    auto* box = dynamic_cast<CaseDescObj*>(is.itemDesc[j].get());
    PriceValue& entry = gps.inventarItemPrice1[j];
    // An answer text wins outright, even when it yields 0. Otherwise the first catalogue price of
    // at least 1 is taken, and an item that is no case and has none keeps the entry it had.
    if (const nlohmann::json* v = params::Find(price, "item" + std::to_string(j))) {
      ItemPrice(params::Text(*v), is.itemDesc[j].get(), true, entry);
    } else if (item->price >= 1) {
      entry = PriceValue(item->price, false);
    } else if (item->goldPrice >= 1) {
      entry = PriceValue(item->goldPrice, false);
    } else if (box != nullptr) {
      entry = PriceValue(box->rubinPrice, false);
    }
  }
}

void ReadWeapons(const nlohmann::json& price, GameParamsScript& gps, const InventoryScript& is) {
  // Sized from the catalogue, so every k below is in range and no Fits test is needed. Old prices
  // are wiped too: a weapon whose text is too short ends with a default PriceValue.
  gps.weaponsPrice1.assign(is.weaponParams.size(), PriceValue());
  for (size_t k = 0; k < is.weaponParams.size(); ++k) {
    const WeaponParamsObj* w = is.weaponParams[k].get();
    if (w == nullptr) continue;
    if (const nlohmann::json* v = params::Find(price, "weapon" + std::to_string(k))) {
      // The fields are views into this string, so it needs a name and must live as long as they
      // are used.
      const std::string text = params::Text(*v);
      const Fields f = SplitList(text);
      // Deal reads only fields 1 and 2, but a text of fewer than seven fields is taken as unusable
      // and sets no price.
      if (f.size() >= 7) gps.weaponsPrice1[k] = Deal(f);
    } else if (w->needKeyCount >= 1) {
      gps.weaponsPrice1[k] = PriceValue(w->needKeyCount, true);
    } else {
      gps.weaponsPrice1[k] = PriceValue(w->price, false);
    }
  }
}

void ReadSpecItems(const nlohmann::json& price, GameParamsScript& gps, const InventoryScript& is) {
  for (size_t l = 0; l < is.specItemDesc.size(); ++l) {
    const ItemDescObj* item = is.specItemDesc[l].get();
    if (item == nullptr || !Fits(gps.specItemsPrice1, l, "special item")) continue;
    auto& row = gps.specItemsPrice1[l];
    if (const nlohmann::json* v = params::Find(price, "specitem" + std::to_string(l))) {
      const std::string text = params::Text(*v);
      const Fields f = SplitList(text);
      // Field 0 is skipped, so field c + 1 fills column c: "a;10;20" sets columns 0 and 1 and
      // leaves the others alone. Both bounds are needed, since either the text or the row may be
      // the shorter one.
      for (size_t c = 0; c + 1 < f.size() && c < row.size(); ++c) row[c] = PriceValue::Parse(f[c + 1]);
    } else {
      // Column 3 holds the item's single catalogue price; columns 0 to 2 are filled only for items
      // that carry three further prices, and stay untouched for the rest.
      row[3] = PriceValue(item->goldPrice, false);
      if (const auto* three = dynamic_cast<const SpecialItemThreePrices*>(item)) {
        row[0] = PriceValue(three->goldPrice1, false);
        row[1] = PriceValue(three->goldPrice7, false);
        row[2] = PriceValue(three->goldPrice30, false);
      }
    }
  }
}

void ReadClothes(const nlohmann::json& price, GameParamsScript& gps, const InventoryScript& is) {
  for (size_t m = 0; m < is.dressItems.size(); ++m) {
    const DressDescObj* dress = is.dressItems[m].get();
    if (dress == nullptr || !Fits(gps.clothesPrice, m, "clothes")) continue;
    if (const nlohmann::json* v = params::Find(price, "clothes" + std::to_string(m))) {
      const std::string text = params::Text(*v);
      // An empty text is not a price of 0: the entry keeps its value, and the catalogue price is
      // not used either, because the key was present.
      if (!text.empty()) gps.clothesPrice[m] = IntField(SplitList(text), 1);
    } else {
      gps.clothesPrice[m] = dress->price;
    }
  }
}

// The position of a code here is its column in skinBonus, so the order must not change: "armor=5"
// stores 5 in column 1.
constexpr std::string_view kBonusCodes[6] = {"health", "armor", "speed", "defend", "qwe", "qwe"};

// Skin n's deal fields, then from field 4 on its bonuses "code=value".
void SkinPrice(std::string_view text, size_t n, GameParamsScript& gps) {
  // The caller must have checked n against skinPrice; only skinBonus, a table of its own, is
  // checked here.
  const Fields f = StringExtensions::Split(text, ';');
  gps.skinPrice[n] = Deal(f);
  for (size_t b = 4; b < f.size(); ++b) {
    const auto bonus = StringExtensions::Split(f[b], '=');
    if (bonus.size() < 2) continue;
    // Leaves the loop instead of going on, because n stays the same and each further bonus would
    // log the same warning.
    if (!Fits(gps.skinBonus, n, "skin bonus")) break;
    for (size_t c = 0; c < 6; ++c)
      if (kBonusCodes[c] == bonus[0]) gps.skinBonus[n][c] = static_cast<float>(data::TryConvert::ToDouble(bonus[1]));
  }
}

void ReadSkins(const nlohmann::json& price, GameParamsScript& gps, const InventoryScript& is) {
  for (size_t n = 0; n < is.skins.size(); ++n) {
    const SkinDescObj* skin = is.skins[n].get();
    if (skin == nullptr || !Fits(gps.skinPrice, n, "skin")) continue;
    // As with the items, an answer text replaces the catalogue price. Without one the order is
    // rubies, then keys, both stored as gold, then the plain price.
    if (const nlohmann::json* v = params::Find(price, "skin" + std::to_string(n))) {
      SkinPrice(params::Text(*v), n, gps);
    } else if (skin->needRubyCount >= 1) {
      gps.skinPrice[n] = PriceValue(skin->needRubyCount, true);
    } else if (skin->needKeyCount >= 1) {
      gps.skinPrice[n] = PriceValue(skin->needKeyCount, true);
    } else {
      gps.skinPrice[n] = PriceValue(skin->price, false);
    }
  }
}

// Strips blanks and tabs at both ends only; a text of nothing else becomes empty.
std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// Lines "id:amount" (plain) or "id:any:amount" (gold), CR LF or CR as LF.
data::PriceDict UpgradePrices(std::string_view text) {
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i) {
    // CR LF must become one line end and a lone CR one as well, so the LF after a CR is skipped.
    if (text[i] == '\r') {
      lf += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      lf += text[i];
    }
  }
  data::PriceDict dict;
  // "5:100" gives upgrade 5 the plain price 100, "5:x:30" gives it gold 30. A line without a colon
  // is dropped, and so is anything after a third field. An amount that cannot be read becomes 0.
  for (std::string_view line : StringExtensions::Split(lf, '\n')) {
    const auto f = StringExtensions::Split(line, ':');
    if (f.size() == 2)
      dict.Set(data::TryConvert::ToInt32(Trim(f[0]), 0), PriceValue(data::TryConvert::ToInt32(Trim(f[1]), 0), false));
    else if (f.size() >= 3)
      dict.Set(data::TryConvert::ToInt32(Trim(f[0]), 0), PriceValue(data::TryConvert::ToInt32(Trim(f[2]), 0), true));
  }
  return dict;
}

void ReadUpgrades(const nlohmann::json& price, GameParamsScript& gps, const InventoryScript& is) {
  for (size_t k = 0; k < is.weaponParams.size(); ++k) {
    const WeaponParamsObj* w = is.weaponParams[k].get();
    if (w == nullptr || !Fits(gps.upgradePrice, k, "weapon upgrades")) continue;
    // Built anew for each weapon and moved in whole, so an answer that lists only some upgrades
    // leaves the others without an entry; they do not fall back to the catalogue.
    data::PriceDict dict;
    if (const nlohmann::json* v = params::Find(price, "wpu" + std::to_string(k))) {
      dict = UpgradePrices(params::Text(*v));
    } else {
      for (const WSkinDesc& u : w->upgrades) {
        if (!u.obj) continue;
        // The upgrade's own price comes first, then a share of the weapon's price, then the price
        // of the shared description. With no own price, a weapon price of 1000 and a pricecoef of
        // 0.25 give 250. A needKeyCount of 1 or more overrides all three and makes the price gold.
        int amount = u.price;
        if (amount == 0) amount = engine::Mathf::RoundToInt(static_cast<float>(w->price) * u.obj->pricecoef);
        if (amount == 0) amount = u.obj->price;
        dict.Set(u.obj->id, u.needKeyCount >= 1 ? PriceValue(u.needKeyCount, true) : PriceValue(amount, false));
      }
    }
    gps.upgradePrice[k] = std::move(dict);
  }
}

// The values the keyed and the older list share: case opening prices, the
// level bonus, currency packs, daily bonuses and VIP.
void ReadShopValues(const nlohmann::json& price, GameParamsScript& gps) {
  if (const auto* v = params::Find(price, "unboxPrice")) {
    const std::string text = params::Text(*v);
    const Fields f = SplitList(text);
    // A shorter list changes only the leading entries; surplus values are ignored without a log
    // line.
    for (size_t i = 0; i < f.size() && i < gps.unboxPrice.size(); ++i) gps.unboxPrice[i] = FloatField(f, i);
  }
  if (const auto* v = params::Find(price, "newlevel")) gps.newLevelBonus = data::TryConvert::ToFloat(*v);
  for (size_t i = 0; i < gps.exchangeSpec.size(); ++i) {
    const auto* v = params::Find(price, "exchangeSpec" + std::to_string(i));
    if (v == nullptr) continue;
    const std::string text = params::Text(*v);
    const Fields f = SplitList(text);
    // The last member is the sum of fields 1 and 2: "10;100;20" is stored as 10, 100, 20, 120.
    gps.exchangeSpec[i] = {FloatField(f, 0), FloatField(f, 1), FloatField(f, 2),
                            FloatField(f, 1) + static_cast<float>(IntField(f, 2))};
  }
  if (const auto* v = params::Find(price, "dailyBonuses")) {
    const std::string text = params::Text(*v);
    // The list is replaced as a whole and may change its length, unlike the VIP table below, which
    // keeps its size and any entries the text does not reach.
    gps.bonusesPrice.clear();
    for (std::string_view pair : SplitList(text)) {
      const auto ab = StringExtensions::Split(pair, ':');
      gps.bonusesPrice.push_back({IntField(ab, 0), IntField(ab, 1)});
    }
  }
  if (const auto* v = params::Find(price, "vip")) {
    const std::string text = params::Text(*v);
    const Fields pairs = SplitList(text);
    for (size_t i = 0; i < pairs.size() && i < gps.vipPrice.size(); ++i) {
      const auto ab = StringExtensions::Split(pairs[i], ':');
      gps.vipPrice[i] = {IntField(ab, 0), IntField(ab, 1)};
    }
  }
  if (const auto* v = params::Find(price, "vipbonus")) gps.vipBonus = data::TryConvert::ToInt32(*v);
}

}  // namespace

// Reads the keyed form of the prices into the profile and the catalogue, so both must exist
// beforehand. Single values change only when their key is present; the per-item readers called
// further down also handle absent keys.
void LoadParamsScript::_parsePrice(const nlohmann::json& price) {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  if (gps == nullptr || is == nullptr) {
    engine::Log::Error("price: no profile or catalogue");
    return;
  }
  gps->Init();
  ReadDate(price, "nextBP", gps->nextBP);
  if (const auto* v = params::Find(price, "daysBP")) gps->daysBP = data::TryConvert::ToInt32(*v);
  // Each season gets the same three values. They are stored only in seasons that already exist, so
  // seasonItems must be filled before this point.
  for (SeasonConfigObj& season : gps->seasonItems) {
    if (const auto* v = params::Find(price, "expPriceMultiplier"))
      season.SetExpPriceMultiplier(data::TryConvert::ToFloat(*v));
    if (const auto* v = params::Find(price, "matchExpDivider")) season.SetMatchExpDivider(data::TryConvert::ToFloat(*v));
    if (const auto* v = params::Find(price, "xpLimBP")) season.XPToBPLimit = data::TryConvert::ToInt32(*v);
  }
  if (const auto* v = params::Find(price, "split")) gps->splitNum = data::TryConvert::ToInt32(*v);
  ReadDate(price, "nextSplit", gps->NextRatingSeasonTime);
  // The key ends in the number of the game type, not its name, so renumbering GameType would break
  // the match with the answer.
  for (GameType type : {GameType::bomb, GameType::teamsBlitz})
    if (const auto* v = params::Find(price, "ratingConfig" + std::to_string(static_cast<int>(type))))
      gps->RatingConfig.RatingLimitsByType.FillTop100Threshold(type, data::TryConvert::ToInt32(*v));
  if (const auto* v = params::Find(price, "clanCreatePrice"))
    gps->clanConfig.CreateClanPrice = IntField(SplitList(params::Text(*v)), 1);
  if (const auto* v = params::Find(price, "clanUpgradePrice")) {
    const std::string text = params::Text(*v);
    const Fields f = SplitList(text);
    // The amounts sit at the odd positions: "a;100;b;200" gives two upgrades, 100 and 200. Halving
    // the field count rounds down, which agrees with the loop bound, so a trailing odd field is
    // ignored.
    gps->clanConfig.clanUpgrades.resize(f.size() / 2);
    for (size_t i = 0; 2 * i + 1 < f.size(); ++i) gps->clanConfig.clanUpgrades[i] = IntField(f, 2 * i + 1);
  }

  ReadShopValues(price, *gps);
  ReadItems(price, *gps, *is);
  ReadWeapons(price, *gps, *is);
  ReadSpecItems(price, *gps, *is);
  ReadClothes(price, *gps, *is);
  ReadSkins(price, *gps, *is);
  ReadUpgrades(price, *gps, *is);
  // Unlike the other tables, the craft prices live in the catalogue object. The old list is
  // cleared only when the answer has a new one.
  if (const auto* v = params::Find(price, "craft")) {
    is->craftPrice.clear();
    const std::string text = params::Text(*v);
    for (std::string_view f : SplitList(text)) is->craftPrice.push_back(data::TryConvert::ToInt32(f, 0));
  }
}

// Reads the positional form: an array of texts with fixed places at the front, then runs of items,
// weapons, special items and clothes whose lengths stand in the last element. An entry missing
// here is not filled from the catalogue, unlike in the keyed form.
void LoadParamsScript::parseLegacyPrice(const nlohmann::json& priceData) {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  if (gps == nullptr || is == nullptr) {
    engine::Log::Error("price: no profile or catalogue");
    return;
  }
  // The test for an empty array also protects the code below, which takes the last element and
  // subtracts 1 from the size.
  if (!priceData.is_array() || priceData.empty()) {
    engine::Log::Error("price: the older price list is no list");
    return;
  }
  gps->Init();
  std::vector<std::string> list;
  list.reserve(priceData.size());
  for (const auto& e : priceData) list.push_back(params::Text(e));
  const size_t body = list.size() - 1;  // the last element is the header
  const Fields head = SplitList(list.back());
  // No count can be more than the list holds.
  auto count = [&](size_t field) { return static_cast<size_t>(std::clamp(IntField(head, field), 0, static_cast<int>(body))); };
  // Field 0 of the header is not used. Clamping keeps a negative count from turning into a huge
  // size_t: with 200 elements before the header, -3 becomes 0 and 500 becomes 200.
  const size_t items = count(1), weapons = count(2), specItems = count(3), clothes = count(4);

  // The fixed places are copied under the names of the keyed form so that ReadShopValues can serve
  // both.
  nlohmann::json keyed = nlohmann::json::object();
  auto put = [&](const std::string& key, size_t i) {
    // A place at or past the header is left out, so its key is absent and the profile keeps its
    // value; the header is never taken for a price.
    if (i < body) keyed[key] = list[i];
  };
  put("unboxPrice", 2);
  put("newlevel", 3);
  for (size_t i = 0; i < 6; ++i) put("exchangeSpec" + std::to_string(i), 4 + i);
  put("dailyBonuses", 14);
  put("vip", 15);
  put("vipbonus", 16);
  ReadShopValues(keyed, *gps);
  // Only a 1 switches this on; any other text at this place switches it off, while a list too
  // short to hold it changes nothing.
  if (13 < body && Vexel::OH) Vexel::OH->SendStat = data::TryConvert::ToInt32(list[13], 0) == 1;

  // The counted runs begin here and are read through one shared cursor, so the order of the loops
  // below is the order of the list.
  size_t pos = 18;
  auto next = [&]() -> const std::string* {
    // The pointer stays valid because list no longer grows. Null means the list ran out; the
    // callers then stop, and prices stored up to that point remain.
    if (pos < body) return &list[pos++];
    engine::Log::Error("price: the older price list ends before its header's counts");
    return nullptr;
  };
  for (size_t j = 0; j < items; ++j) {
    // The element is taken before any test that may skip it; otherwise one empty or surplus item
    // would shift everything after it.
    const std::string* text = next();
    if (text == nullptr) return;
    if (text->empty() || !Fits(gps->inventarItemPrice1, j, "item")) continue;
    // The list may name more items than the catalogue has; such an item is passed as null and
    // still gets its plain or gold price.
    ItemPrice(*text, j < is->itemDesc.size() ? is->itemDesc[j].get() : nullptr, false, gps->inventarItemPrice1[j]);
  }
  // At least 100 entries, even when the header counts fewer weapons, and never fewer than weapons,
  // so k needs no Fits test.
  gps->weaponsPrice1.assign(std::max<size_t>(weapons, 100), PriceValue());
  for (size_t k = 0; k < weapons; ++k) {
    const std::string* text = next();
    if (text == nullptr) return;
    const Fields f = SplitList(*text);
    if (f.size() >= 7) gps->weaponsPrice1[k] = Deal(f);
  }
  for (size_t l = 0; l < specItems; ++l) {
    const std::string* text = next();
    if (text == nullptr) return;
    const Fields f = SplitList(*text);
    if (f.size() < 4 || !Fits(gps->specItemsPrice1, l, "special item")) continue;
    // "a;10;20;30" fills columns 0 to 2 with plain prices; column 3 is not touched.
    for (size_t c = 0; c < 3; ++c) gps->specItemsPrice1[l][c] = PriceValue(IntField(f, c + 1), false);
  }
  for (size_t m = 0; m < clothes; ++m) {
    const std::string* text = next();
    if (text == nullptr) return;
    if (!text->empty() && Fits(gps->clothesPrice, m, "clothes")) gps->clothesPrice[m] = IntField(SplitList(*text), 1);
  }
  // The call is still needed to move the cursor on; without it this element would be read as the
  // skins.
  if (next() == nullptr) return;  // the element after the clothes is not read
  const std::string* skins = next();
  if (skins == nullptr) return;
  // All skins share one element, parted by '*', and the place in it is the skin index. The ';'
  // inside each piece still parts that skin's fields.
  const Fields skinTexts = StringExtensions::Split(*skins, '*');
  for (size_t n = 0; n < skinTexts.size(); ++n)
    if (Fits(gps->skinPrice, n, "skin")) SkinPrice(skinTexts[n], n, *gps);
  const std::string* upgrades = next();
  if (upgrades == nullptr) return;
  // Here ';' parts the weapons, and each piece holds the lines of one weapon. An empty piece gives
  // its weapon an empty price table.
  const Fields upgradeTexts = StringExtensions::Split(*upgrades, ';');
  for (size_t k = 0; k < upgradeTexts.size(); ++k)
    if (Fits(gps->upgradePrice, k, "weapon upgrades")) gps->upgradePrice[k] = UpgradePrices(upgradeTexts[k]);
}

}  // namespace vexel
