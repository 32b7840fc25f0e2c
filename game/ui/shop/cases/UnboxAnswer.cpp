/*
 * Reads the text of a case-opening answer into checked pairs, then writes those pairs to the
 * profile. Read parses, drops what lies outside its table and only measures the profile;
 * ApplyUnbox does the writing and returns what was won for display. Both share the profile in
 * Vexel::GPS and the catalogue in Vexel::IS. The same reader has to go to both calls, because it
 * decides how numbers and gold are read and how copies and money are booked.
 */
#include "game/ui/shop/cases/UnboxAnswer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/app/DataUtils.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/SkinDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"

namespace vexel {
namespace {

// Compared before parsing, so an oversized text costs no JSON work.
constexpr size_t kMaxAnswerBytes = 1 << 20;
// Counts kept pairs only: dropped ones do not use up the limit, and whatever follows the last
// allowed pair is ignored without a log line.
constexpr size_t kMaxPairs = 1000;
constexpr int kDay = 86400;
// The skin number sits in the low 16 bits and weapon + 1 above them. The + 1 keeps weapon 0 apart
// from "no weapon", which leaves the upper bits zero.
constexpr int kWeaponBits = 16;

// The whole text has to be one int. "-1" reads as -1, so callers check for negatives themselves;
// "", "+5", "5x" and "99999999999" give nullopt.
std::optional<int> Decimal(std::string_view text) {
  int v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// The parts are views into `text`, which must outlive them. Empty parts are kept so that codes and
// counts stay at alternating positions: "i5;2;" gives "i5", "2" and "".
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> out;
  while (true) {
    const size_t cut = text.find(';');
    out.push_back(text.substr(0, cut));
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 1);
  }
  return out;
}

// The owner's table length of an item kind, or -1 for kinds without one here.
int TableLength(InventarType type, const GameParamsScript* gps) {
  switch (type) {
    // Without a profile the length is 0, which makes Read drop every number of the kind; -1
    // instead means that the number is not checked at all.
    case InventarType::items: return gps ? static_cast<int>(gps->inventarItems.size()) : 0;
    case InventarType::weapons: return gps ? static_cast<int>(gps->inventarWeaponsExpireTime.size()) : 0;
    case InventarType::weaponSkin: return GameParamsScript::SKINCOUNT;
    case InventarType::spec: return gps ? static_cast<int>(gps->inventarSpecItems.size()) : 0;
    case InventarType::skin: return gps ? static_cast<int>(gps->playerHasSkins.size()) : 0;
    case InventarType::dress: return gps ? static_cast<int>(gps->playerHasClothes.size()) : 0;
    default: return -1;
  }
}

}  // namespace

std::optional<UnboxAnswer> UnboxAnswer::Read(std::string_view text, UnboxReader reader) {
  if (text.size() > kMaxAnswerBytes) {
    engine::Log::Error("unbox: the answer is too long");
    return std::nullopt;
  }
  const auto parsed = engine::ParseJson(text);
  // Settles that "arr" is a string, which get_ref below relies on: it throws on another type.
  if (!parsed || !parsed->is_object() || !parsed->contains("arr") || !parsed->find("arr")->is_string()) {
    engine::Log::Error("unbox: the answer is no object with \"arr\"");
    return std::nullopt;
  }
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  const int weapons = is ? static_cast<int>(is->weaponParams.size()) : 0;
  UnboxAnswer out;
  // Stands in for missing keys. It is a local because `field` returns a reference to it, and being
  // null it fails each type test below.
  const nlohmann::json none;
  const auto field = [&](const char* key) -> const nlohmann::json& {
    const auto it = parsed->find(key);
    return it == parsed->end() ? none : *it;
  };
  // A negative or too large balance leaves money3 unset, and ApplyUnbox then keeps the old gold.
  if (const auto& m = field("money3"); reader == UnboxReader::CaseScreen && m.is_number()) {
    const double gold = m.get<double>();
    if (gold >= 0 && gold <= std::numeric_limits<float>::max()) out.money3 = static_cast<float>(gold);
  }
  // A bad box is logged and left as NONE; the pairs are still read.
  if (const auto& b = field("box"); b.is_string()) {
    const FastInventar box = FastInventar::Parse(b.get<std::string>());
    if (box.Type == InventarType::items && box.Num >= 0 && box.Num < TableLength(InventarType::items, gps))
      out.box = box;
    else
      engine::Log::Error("unbox: \"box\" is no case of the item table");
  }
  const std::string& arr = field("arr").get_ref<const std::string&>();
  const auto fields = arr.empty() ? std::vector<std::string_view>{} : Split(arr);
  // A last field without a partner is skipped: five fields give the pairs at 0 and 2.
  for (size_t i = 0; i + 1 < fields.size() && out.pairs.size() < kMaxPairs; i += 2) {
    std::string_view code = fields[i];
    const std::string_view countText = fields[i + 1];
    if (code.empty()) continue;
    UnboxPair p;
    if (countText.starts_with('+')) {
      const int n = Decimal(countText.substr(1)).value_or(0);
      p.days = std::max(n, 0);
      // "+3" becomes 259200 seconds. The largest N that fits an int is 24855; above it count stays
      // at the maximum while days keeps N.
      p.count = p.days > std::numeric_limits<int>::max() / kDay ? std::numeric_limits<int>::max() : p.days * kDay;
    } else {
      p.count = Decimal(countText).value_or(0);
    }
    const size_t colon = code.find(':');
    if (colon != std::string_view::npos) {
      const auto index = Decimal(code.substr(colon + 1));
      code = code.substr(0, colon);
      // Without the inventory `weapons` is 0, so every code with a weapon index is dropped.
      if (!index || *index < 0 || *index >= weapons) {
        engine::Log::Error("unbox: weapon index of " + std::string(fields[i]) + " is outside the weapon table");
        continue;
      }
      p.weaponIndex = *index;
    }
    // A weapon skin may be named by its server code, which the registry reads below.
    p.type = code.front() == 'q' ? InventarType::weaponSkin : FastInventar::Parse(code).Type;
    const std::string_view rest = code.substr(1);
    // The case screen sends the text of every kind through the skin registry, not just that of
    // skins; the other two readers take decimal numbers only.
    const int number = reader == UnboxReader::CaseScreen ? WeaponSkins::Intern(rest) : Decimal(rest).value_or(0);
    const int length = TableLength(p.type, gps);
    if (length >= 0 && (number < 0 || number >= length)) {
      engine::Log::Error("unbox: " + std::string(fields[i]) + " is outside its table");
      continue;
    }
    // Only skins use a weapon index. "i5:3" goes on as plain item 5, though its index had to pass
    // the check above.
    if (p.weaponIndex >= 0 && p.type != InventarType::weaponSkin) p.weaponIndex = -1;
    // Packed after the range check, since the packed value is larger than any table: "q12:3" gives
    // 12 + 4 * 65536 = 262156.
    p.number = p.weaponIndex >= 0 ? number | ((p.weaponIndex + 1) << kWeaponBits) : number;
    out.pairs.push_back(p);
  }
  return out;
}

std::vector<FastInventarCnt> ApplyUnbox(const UnboxAnswer& answer, UnboxReader reader, std::string_view unlockLabel) {
  std::vector<FastInventarCnt> won;
  GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  if (gps == nullptr) {
    engine::Log::Error("unbox: no profile to apply the answer to");
    return won;
  }
  // Replaces the balance, where a coin pair adds to it. Read fills money3 for the case screen only
  // and coins count for the box menu only, so the two do not meet.
  if (answer.money3) gps->playerMoney3 = *answer.money3;
  const auto now = static_cast<std::int64_t>(engine::Time::realtimeSinceStartup());
  for (const UnboxPair& p : answer.pairs) {
    // Takes the weapon part off again: 262156 gives skin 12.
    const int num = p.number & ((1 << kWeaponBits) - 1);
    if (TableLength(p.type, gps) >= 0 && num >= TableLength(p.type, gps)) continue;  // the table shrank
    const auto at = static_cast<size_t>(num);
    switch (p.type) {
      case InventarType::items:
        // Added in 64 bits and capped, so 5 plus the largest int stays at the largest int.
        gps->inventarItems[at] = static_cast<int>(
            std::min<std::int64_t>(std::int64_t{gps->inventarItems[at]} + p.count, std::numeric_limits<int>::max()));
        break;
      case InventarType::weapons: {
        // Has to be read before the expiry is overwritten. The new time runs from now and replaces
        // what was left; a plain count grants the permanent span whatever its value.
        const bool owned = gps->inventarWeaponsExpireTime[at] > 0;
        gps->inventarWeaponsExpireTime[at] =
            now + (p.days > 0 ? std::int64_t{p.days} * kDay : GameParamsScript::kPermanentSeconds);
        // The expiry table can be longer than the catalogue, hence the second bounds check.
        if (!owned && is && at < is->weaponParams.size() && is->weaponParams[at])
          is->SendUnlockSkin(*is->weaponParams[at], unlockLabel);
        break;
      }
      case InventarType::weaponSkin: {
        // A skin for one weapon is a flag set to 1. A skin for all weapons gains a copy in the
        // case screen, while the other readers set its count to 1.
        if (p.weaponIndex >= 0)
          gps->WeaponsSkinsCount.Set(num, p.weaponIndex, 1);
        else
          gps->WeaponsSkinsCount.Set(num, reader == UnboxReader::CaseScreen ? gps->WeaponsSkinsCount[num] + 1 : 1);
        if (is)
          if (const WSkinDescObj* s = WeaponSkins::Get(num)) is->SendUnlockSkin(*s, p.weaponIndex, unlockLabel);
        break;
      }
      case InventarType::spec:
        // A special item runs N more days for "+N", one more day for a plain count.
        gps->inventarSpecItems[at] = data::DataUtils::TimeAdd(
            gps->inventarSpecItems[at], kDay * std::min(std::max(p.days, 1), std::numeric_limits<int>::max() / kDay));
        break;
      case InventarType::skin: {
        const int before = gps->playerHasSkins[at];
        gps->playerHasSkins[at] =
            static_cast<int>(std::clamp<std::int64_t>(std::int64_t{before} + p.count, 0, std::numeric_limits<int>::max()));
        const SkinDescObj* s = is && at < is->skins.size() ? is->skins[at].get() : nullptr;
        // Reports only the step across needCount: with 3 needed, going from 1 to 3 reports and
        // going from 3 to 4 does not.
        if (s && before < s->needCount && gps->playerHasSkins[at] >= s->needCount) is->SendUnlockSkin(*s, unlockLabel);
        break;
      }
      case InventarType::dress: {
        const bool had = gps->playerHasClothes[at] >= 1;
        gps->playerHasClothes[at] = 1;
        if (!had && is && at < is->dressItems.size() && is->dressItems[at])
          is->SendUnlockSkin(*is->dressItems[at], unlockLabel);
        break;
      }
      case InventarType::money:
        if (reader == UnboxReader::BoxMenu)
          gps->playerMoney = static_cast<int>(
              std::clamp<std::int64_t>(std::int64_t{gps->playerMoney} + p.count, 0, std::numeric_limits<int>::max()));
        break;
      case InventarType::coin:
        if (reader == UnboxReader::BoxMenu) gps->playerMoney3 += static_cast<float>(p.count);
        break;
      default: break;
    }
    // Money and coins that this reader did not book, and codes of no known kind, are listed too.
    // The number stays packed, so the weapon of a skin is not lost.
    won.emplace_back(p.type, p.number, p.count);
  }
  // The box adds one copy to the item table and does not appear in the returned list.
  if (answer.box.Type == InventarType::items && answer.box.Num >= 0 &&
      static_cast<size_t>(answer.box.Num) < gps->inventarItems.size())
    gps->inventarItems[static_cast<size_t>(answer.box.Num)] += 1;
  return won;
}

std::optional<std::string> PrizeName(FastInventar prize) {
  switch (prize.Type) {
    case InventarType::weapons: return Localize::At(Localize::weaponNames, prize.Num);
    case InventarType::dress: return Localize::At(Localize::clothesName, prize.Num);
    case InventarType::weaponSkin: return WeaponSkins::GetName(prize.Num);
    default: return std::nullopt;
  }
}

}  // namespace vexel
