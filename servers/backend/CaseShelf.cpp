/*
 * Loads the cases and boxes of a catalogue and draws prizes from them with random numbers the
 * caller supplies. Build must succeed first: it fills the case records, the chance tables and the
 * prize pools, which the const methods then only read. Find turns an item's position in the
 * catalogue into its record, which goes on to Draw for a case or DrawBox for a box. Skins, clothes
 * and items are named throughout by their index in the catalogue's arrays, so the order of those
 * arrays matters.
 */
#include "servers/backend/CaseShelf.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace servers::backend {
namespace {

using nlohmann::json;

// A missing file, text that does not parse and a top level that is not an object all give nullopt,
// so callers can use value() on the result at once.
std::optional<json> ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = engine::ParseJson(text.str());
  if (!in || !parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

// The strip's chance table of each kind of case, as the rarity record names them.
constexpr const char* kSpinTables[] = {"spinKeyCase",        "spinRubyCase",    "spinBreloqueCase",
                                       "spinBattlepassCase", "spinFreeCase",    "spinBattlepassBreloqueCase",
                                       "spinGlovesCase",     "spinCompetitive"};
// One past the last index of kSpinTables, so this kind has no chance table of its own.
constexpr int kFlatCase = 8;
constexpr int kFillSimple = 1, kFillGold = 2, kFillAll = -1;
constexpr int kUncommon = 1, kLegendary = 4;

struct SkinEntry {
  int rare = 0, market = 0, bp = 0, blackMarket = 0;
};

// Which skins a case drops: its market collection (all, the rarer ones for a
// gold fill, up to legendary for a plain one), else its battle-pass
// collection, else its black-market collection.
bool Contains(const json& c, const SkinEntry& s) {
  const int market = c.value("marketCaseType", 0);
  // Once the market collection matches, the fill alone decides and the later collections are not
  // tried: a plain case refuses a matching skin of rarity 5 even if its battle-pass number matches
  // too. Zero means no collection, so two zeros never match.
  if (market != 0 && market == s.market) {
    switch (c.value("FillType", kFillSimple)) {
      case kFillAll: return true;
      case kFillGold: return s.rare > kUncommon;
      case kFillSimple: return s.rare <= kLegendary;
      default: return false;
    }
  }
  const int bp = c.value("bpCaseType", 0);
  if (bp != 0 && bp == s.bp) return true;
  const int black = c.value("blackMarketCaseType", 0);
  return black != 0 && black == s.blackMarket;
}

}  // namespace

bool CaseRecord::empty() const {
  if (isBox) return box.empty();
  for (const auto& list : contents)
    if (!list.empty()) return false;
  return true;
}

bool CaseShelf::Build(const std::string& cataloguePath) {
  // The lists below are appended to, so a second Build without this clearing would list each prize
  // twice.
  cases_.clear();
  chances_.clear();
  for (auto* pool : {&weaponSkins_, &charSkins_, &clothes_})
    for (auto& list : *pool) list.clear();
  consumables_.clear();
  const auto catalogue = ReadJson(cataloguePath);
  if (!catalogue) {
    engine::Log::Error("backend: cases: cannot read the catalogue " + cataloguePath);
    return false;
  }
  try {
    // The rarity record lives in the assets folder the catalogue's folder sits in.
    const json ref = catalogue->value("rareCaseConfig", json());
    // Two parents up: for "assets/data/c.json" the record's name is resolved against "assets".
    const std::filesystem::path root = std::filesystem::path(cataloguePath).parent_path().parent_path();
    const std::string name = ref.is_string() ? ref.get<std::string>() : std::string();
    const auto config = name.empty() || name.find("..") != std::string::npos ? std::nullopt : ReadJson(root / name);
    if (!config) {
      engine::Log::Error("backend: cases: the catalogue's rarity record does not read: " + name);
      return false;
    }
    for (int kind = 0; kind < static_cast<int>(std::size(kSpinTables)); ++kind) {
      std::array<double, 10> table{};
      for (const json& e : config->value(kSpinTables[kind], json::array())) {
        const int rare = e.value("rareType", -1);
        if (rare >= 0 && rare < 10) table[static_cast<size_t>(rare)] = e.value("rarePersent", 0.0);
      }
      // The position in kSpinTables is the key a case's PriceCaseType looks up. A table absent
      // from the record is stored as all zeros, which sends Draw to its fallback by skin count.
      chances_[kind] = table;
    }
    std::vector<SkinEntry> skins;
    for (const json& e : catalogue->value("weaponSkins", json::array())) {
      // Every skin is pushed, even one with an unusable rarity, so that an index here equals the
      // index in the catalogue. Only group 0 enters the pool for boxes, while cases choose from
      // all of them.
      skins.push_back({e.value("rareType", 0), e.value("marketCaseType", 0), e.value("bpCaseType", 0),
                       e.value("blackMarketCaseType", 0)});
      const int rare = e.value("rareType", 0);
      if (rare >= 0 && rare < 10 && e.value("group", 0) == 0)
        weaponSkins_[static_cast<size_t>(rare)].push_back(static_cast<int64_t>(skins.size() - 1));
    }
    const auto byRarity = [&](const char* key, std::array<std::vector<int64_t>, 10>& into) {
      const json list = catalogue->value(key, json::array());
      for (size_t i = 0; i < list.size(); ++i) {
        // An entry that is not an object is skipped but still uses up its index.
        const int rare = list[i].is_object() ? list[i].value("rareType", 0) : -1;
        if (rare >= 0 && rare < 10) into[static_cast<size_t>(rare)].push_back(static_cast<int64_t>(i));
      }
    };
    byRarity("skins", charSkins_);
    byRarity("dressItems", clothes_);
    const json items = catalogue->value("itemDesc", json::array());
    for (size_t i = 0; i < items.size(); ++i) {
      const json& c = items[i];
      const std::string type = c.value("$type", std::string());
      const int itemType = c.value("itemType", -1);
      if ((itemType == 1 || itemType == 2) && !c.value("Hidden", false)) consumables_.push_back(static_cast<int64_t>(i));
      if (type == "BoxDescObj") {
        CaseRecord r;
        r.isBox = true;
        r.silver = c.value("price", int64_t{0});
        // A line without probMul weighs 1, and a negative one is raised to 0 so it cannot lower
        // the total.
        for (const json& line : c.value("records", json::array()))
          if (line.is_object())
            r.box.push_back({line.value("type", 0), line.value("rare", 0), std::max<int64_t>(line.value("probMul", int64_t{1}), 0)});
        cases_[static_cast<int64_t>(i)] = std::move(r);
        continue;
      }
      if (type != "CaseDescObj") continue;
      CaseRecord r;
      r.silver = c.value("price", int64_t{0});
      r.gold = c.value("rubinPrice", int64_t{0});
      r.fillType = c.value("FillType", kFillSimple);
      r.chanceTable = c.value("PriceCaseType", 0);
      for (size_t s = 0; s < skins.size(); ++s)
        if (skins[s].rare >= 0 && skins[s].rare < 10 && Contains(c, skins[s]))
          r.contents[static_cast<size_t>(skins[s].rare)].push_back(static_cast<int64_t>(s));
      cases_[static_cast<int64_t>(i)] = std::move(r);
    }
  } catch (const json::exception&) {
    // value() throws when a field has the wrong type, so one price written as a string fails the
    // whole build.
    engine::Log::Error("backend: cases: the catalogue's cases do not read: " + cataloguePath);
    return false;
  }
  return true;
}

// The pointer is into cases_ and is valid only until the next Build.
const CaseRecord* CaseShelf::Find(int64_t item) const {
  const auto it = cases_.find(item);
  return it == cases_.end() ? nullptr : &it->second;
}

// `roll` chooses the rarity and `pick` the skin within it; -1 means the record holds no skins.
int64_t CaseShelf::Draw(const CaseRecord& c, uint32_t roll, uint32_t pick) const {
  std::array<double, 10> weight{};
  const auto table = chances_.find(c.chanceTable);
  for (size_t rare = 0; rare < weight.size(); ++rare) {
    // A rarity the case lacks keeps weight 0 and stays out of the total, so the other chances
    // scale up to fill its share.
    if (c.contents[rare].empty()) continue;
    // A flat case (or a kind without a table) draws every skin alike.
    if (c.chanceTable == kFlatCase || table == chances_.end())
      weight[rare] = static_cast<double>(c.contents[rare].size());
    else
      weight[rare] = table->second[rare] > 0 ? table->second[rare] : 0.0;
  }
  double total = 0;
  for (double w : weight) total += w;
  if (total <= 0) {
    // Chances only for rarities it lacks: any of its skins.
    for (size_t rare = 0; rare < weight.size(); ++rare) weight[rare] = static_cast<double>(c.contents[rare].size());
    for (double w : weight) total += w;
    if (total <= 0) return -1;
  }
  // The division gives a fraction below 1. With weights 60, 30 and 10, a roll of 3221225472 gives
  // 75; less 60 leaves 15, which is under 30, so the second rarity wins.
  double at = static_cast<double>(roll) / 4294967296.0 * total;
  size_t chosen = 0;
  for (size_t rare = 0; rare < weight.size(); ++rare) {
    if (weight[rare] <= 0) continue;
    // Set before the test, so if rounding carries `at` past the last weight, the last rarity with
    // skins is still chosen and the modulo below never divides by zero.
    chosen = rare;
    if (at < weight[rare]) break;
    at -= weight[rare];
  }
  const auto& list = c.contents[chosen];
  return list[pick % list.size()];
}

BoxPrize CaseShelf::DrawBox(const CaseRecord& c, uint32_t roll, uint32_t pick) const {
  int64_t total = 0;
  for (const BoxLine& l : c.box) total += l.weight;
  // This also catches a box with no lines, which front() below relies on.
  if (total <= 0) return {10, 0, 100};
  // With weights 3, 0 and 2, a roll of 8 gives 3: the first line leaves 0, the weightless second
  // cannot match, and the third is taken.
  int64_t at = static_cast<int64_t>(roll % static_cast<uint64_t>(total));
  const BoxLine* line = &c.box.front();
  for (const BoxLine& l : c.box) {
    if (at < l.weight) {
      line = &l;
      break;
    }
    at -= l.weight;
  }
  const size_t rare = line->rare >= 0 && line->rare < 10 ? static_cast<size_t>(line->rare) : 0;
  // The consolation amount grows with rarity, from 100 at rarity 0 to 1000 at rarity 9.
  const int64_t silver = 100 * static_cast<int64_t>(rare + 1);
  const auto from = [&](const std::vector<int64_t>& list, int64_t kind) -> BoxPrize {
    if (list.empty()) return {10, 0, silver};
    return {kind, list[pick % list.size()], 1};
  };
  switch (line->type) {
    case 3: return from(consumables_, 3);
    case 8: return from(charSkins_[rare], 8);
    case 9: return from(clothes_[rare], 9);
    // The one line type whose prize kind differs from its own number: 60 pays out as kind 6.
    case 60: return from(weaponSkins_[rare], 6);
    default: return {10, 0, silver};
  }
}

}  // namespace servers::backend
