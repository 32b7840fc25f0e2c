// Public statistics of a player, the weapon-skin market, code redemption and
// the comma-separated task table reader.
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileUi.h"
#include "game/data/TaskBox.h"
#include "game/data/WeaponSkins.h"

namespace vexel {
using data::TryConvert;
namespace {

int Code(ServerRequestCode code) { return static_cast<int>(code); }

std::string ListText(std::string_view list, int index) { return Localize::T(std::string(list) + "[" + std::to_string(index) + "]"); }

// The count is looked up together with the weapon the skin belongs to when the catalogue knows
// one, and by skin index alone otherwise. The market calls below read it before sending, and their
// answers store that value plus or minus one.
int SkinCount(const GameParamsScript& gps, int skinIndex) {
  const WSkinDescObj* skin = WeaponSkins::Get(skinIndex);
  if (skin != nullptr && skin->weaponParams != nullptr) return gps.WeaponsSkinsCount(skinIndex, skin->weaponParams->id);
  return gps.WeaponsSkinsCount[skinIndex];
}

}  // namespace

// A snapshot of the local profile in the shape of a statistics answer. ReadStatistics starts from
// it, so it supplies the values a reply leaves out. Fields not set here, such as battles and wins,
// keep the defaults of UserStatistic.
GameParamsScript::UserStatistic GameParamsScript::GetLocalStatistic() const {
  UserStatistic s;
  s.playerId = playerId;
  s.playerRating = _playerRating;
  s.playerFrags = playerFrags;
  s.playerDead = playerDead;
  s.playerName = _playerName;
  s.clan = _clan;
  s.playerLevel = playerLevel();
  s.playTime = playTime;
  s.playerLevelIndex = playerLevelIndex;
  s.playerExp = playerExp;
  s.curskin = playerSkin;
  // The slot count comes from curclothes, not from the profile: slots past the end of the
  // profile's list get -1, and surplus profile entries are dropped.
  for (size_t i = 0; i < s.curclothes.size(); ++i)
    s.curclothes[i] = i < playerClothes().size() ? playerClothes()[i] : -1;
  s.profileCustoms = curChar();
  return s;
}

// Lays the answer's "data" object over the local snapshot: a key that is present replaces the
// field, an absent one leaves the local value. The order matters in one place, because the clan
// rule below compares the player id that was read first.
GameParamsScript::UserStatistic GameParamsScript::ReadStatistics(const nlohmann::json& answer,
                                                                 const UserStatistic& local) const {
  // An answer without a "data" object gives an empty statistic (id 0, no name) and not the local
  // one, so a failed lookup is not mistaken for the player's own numbers.
  if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_object()) return UserStatistic{};
  const nlohmann::json& d = answer["data"];
  UserStatistic s = local;
  auto readInt = [&](const char* key, int& field) {
    if (d.contains(key)) field = TryConvert::ToInt32(d[key]);
  };
  // A value that is no string is kept as its JSON text, so the number 5 becomes "5" and does not
  // throw out of get.
  auto readText = [&](const char* key, std::string& field) {
    if (d.contains(key)) field = d[key].is_string() ? d[key].get<std::string>() : d[key].dump();
  };
  readInt("id", s.playerId);
  readInt("nn", s.battles);
  readInt("wins", s.wins);
  if (d.contains("playerRating") && d["playerRating"].is_object()) {
    // Cleared to the local table's length before filling, so a mode missing from the reply reads 0
    // and not the local player's rating. With 20 modes, {"4": 900} gives 900 at index 4 and 0
    // elsewhere.
    s.playerRating.assign(_playerRating.size(), 0);
    for (const auto& [key, value] : d["playerRating"].items()) {
      // JSON object keys are text, so the mode number has to be read from it. A key such as "x" is
      // logged and skipped, and the remaining entries still count.
      const auto gt = TryConvert::ReadInt32(key);
      if (!gt) {
        engine::Log::Error("Invalid gameType at rating array");
        continue;
      }
      if (*gt >= 0 && static_cast<size_t>(*gt) < s.playerRating.size())
        s.playerRating[static_cast<size_t>(*gt)] = TryConvert::ToInt32(value);
    }
  }
  readInt("kills", s.playerFrags);
  readInt("dead", s.playerDead);
  readText("name", s.playerName);
  // Three cases: an id of 1 or more gives that clan, with "---" for a missing name; a smaller id
  // means no clan; and without the key the local clan stays just for the local player's own id. A
  // reply for player 5 that has no clan key must not show the local player's clan.
  if (d.contains("clan")) {
    const int clanId = TryConvert::ToInt32(d["clan"]);
    s.clan = nullptr;
    if (clanId >= 1) {
      auto info = std::make_shared<data::ClanInfo>();
      info->id = clanId;
      info->name = d.contains("clanName") && d["clanName"].is_string() ? d["clanName"].get<std::string>() : "---";
      s.clan = data::Clans::internClan(info);
    }
  } else if (s.playerId != playerId) {
    s.clan = nullptr;
  }
  readInt("playTime", s.playTime);
  if (d.contains("level")) {
    // The answer carries the index counted from zero and the level is one higher: 6 is stored as
    // index 6 and level 7.
    s.playerLevelIndex = TryConvert::ToInt32(d["level"]);
    s.playerLevel = s.playerLevelIndex + 1;
  }
  readInt("playerExp", s.playerExp);
  readText("fiChar", s.fiChar);
  readInt("curskin", s.curskin);
  readInt("imhere", s.imhere);
  readText("curchar", s.profileCustoms);
  // The plain get calls throw on a value that is no string. What was read before the throw stays,
  // and the rest of the block is skipped: a numeric "curclothes" also leaves out "p_weapon" and
  // "fi".
  try {
    if (d.contains("curclothes")) s.curclothes = parseClothesString(d["curclothes"].get<std::string>());
    if (d.contains("p_weapon") && d["p_weapon"].is_object()) {
      const InventoryScript* is = Vexel::IS.get();
      // One empty entry per weapon, so the weapon id can serve as index. Without an inventory the
      // list has size 0, and the range check below drops each entry.
      s.weaponsSetup.assign(is != nullptr ? static_cast<size_t>(is->WeaponCount()) : 0, std::string());
      for (const auto& [key, value] : d["p_weapon"].items()) {
        // The id follows one leading character, so "w2" gives 2. The length test comes first
        // because substr(1) on an empty key throws std::out_of_range, which the handler below does
        // not catch.
        const auto id = key.size() > 1 ? TryConvert::ReadInt32(std::string_view(key).substr(1)) : std::nullopt;
        if (id && *id >= 0 && static_cast<size_t>(*id) < s.weaponsSetup.size())
          s.weaponsSetup[static_cast<size_t>(*id)] = value.is_string() ? value.get<std::string>() : value.dump();
      }
    }
    if (d.contains("fi")) s.weaponsSets = d["fi"].get<std::string>();
  } catch (const nlohmann::json::exception&) {
    engine::Log::Error("Bad statistics parse");
    s.weaponsSets.clear();
  }
  return s;
}

void GameParamsScript::GetStatistics(int backendId, std::function<void(const UserStatistic&)> callback) {
  GetStatistics(RequestParams{{"oid", std::to_string(backendId)}}, std::move(callback));
}

// The local snapshot is taken when the request is made, not when the answer arrives. The callback
// also runs for an answer without data and then receives the empty statistic.
void GameParamsScript::GetStatistics(RequestParams fields, std::function<void(const UserStatistic&)> callback) {
  RequestJSON(Code(ServerRequestCode::Statistics), std::move(fields),
              [this, local = GetLocalStatistic(), callback = std::move(callback)](const nlohmann::json& answer) {
                const UserStatistic s = ReadStatistics(answer, local);
                if (callback) callback(s);
              },
              false);
}

// A positive whole number as answer means the purchase went through; "0" or other text changes
// nothing. The callback gets the raw answer in both cases, so the caller can tell them apart. The
// balance is lowered by the price passed in: 10 less 2.5 leaves 7.5.
void GameParamsScript::BuyItemOnMarket(std::int64_t listingId, int skinIndex, float price,
                                       std::function<void(const std::string&)> callback) {
  const int before = SkinCount(*this, skinIndex);
  Request(Code(ServerRequestCode::MarketBuyItem), {{"oid", std::to_string(listingId)}, {"price", TryConvert::ToString(price)}},
          [this, skinIndex, before, price, callback = std::move(callback)](const std::string& answer) {
            if (TryConvert::ReadInt32(answer).value_or(0) > 0) {
              if (const WSkinDescObj* skin = WeaponSkins::Get(skinIndex))
                if (InventoryScript* is = Vexel::IS.get()) is->SendUnlockSkin(*skin, -1, "buy_for_gold");
              WeaponsSkinsCount.Set(skinIndex, before + 1);
              playerMoney3 -= price;
              Vexel::SendMonoMessage("ItemsCubesUpdate");
              Vexel::SendMonoMessage("WeaponsUpdate");
            }
            if (callback) callback(answer);
          },
          false);
}

// Withdrawing a listing shares the request code of buying; the "revert" field, sent in place of a
// price, marks the difference.
void GameParamsScript::CancelItemOnMarket(std::int64_t listingId, int skinIndex, std::function<void()> done) {
  const int before = SkinCount(*this, skinIndex);
  Request(Code(ServerRequestCode::MarketBuyItem), {{"oid", std::to_string(listingId)}, {"revert", "1"}},
          [this, skinIndex, before, done = std::move(done)](const std::string& answer) {
            const auto parts = StringExtensions::Split(answer, ':');
            // The second field after a colon has to be 1. "0:1" passes, while "ok" (one field) and
            // "0:0" return without calling done. An unreadable field gives nullopt, which also
            // differs from 1.
            if (parts.size() < 2 || TryConvert::ReadInt32(parts[1]) != 1) return;
            WeaponsSkinsCount.Set(skinIndex, before + 1);
            if (done) done();
          },
          false);
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  Vexel::SendMonoMessage("WeaponsUpdate");
}

void GameParamsScript::SellItemOnMarket(int skinIndex, float price) {
  const WSkinDescObj* skin = WeaponSkins::Get(skinIndex);
  const int before = SkinCount(*this, skinIndex);
  // The mark's number packs the weapon id plus one above the low 16 bits, which hold the skin:
  // skin 5 of weapon 3 gives 5 | (4 << 16), which is 262149.
  if (skin != nullptr && skin->weaponParams != nullptr)
    ProfileUi::ToggleItemMark(InventarType::weaponSkin, skinIndex | ((skin->weaponParams->id + 1) << 16), false);
  const std::string sid = skin != nullptr ? skin->customCodeOrId() : std::to_string(skinIndex);
  Request(Code(ServerRequestCode::MarketSellItem), {{"sid", sid}, {"price", TryConvert::ToString(price)}},
          [this, skinIndex, before](const std::string& answer) {
            const auto v = TryConvert::ReadInt32(answer);
            // Text that is no number and negative numbers are refusals and leave the count alone;
            // zero and above accept the sale, so "5" takes one skin away.
            if (!v || *v < 0) {
              ProfileUi::MessageBox(Localize::T("ui_blocksellskin"));
              return;
            }
            WeaponsSkinsCount.Set(skinIndex, before - 1);
            // Called once the lowered count is stored, so a check that reads the count already
            // sees the sale.
            CheckWeaponItemSetupValidity(skinIndex);
            Vexel::SendMonoMessage("ItemsCubesUpdate");
            Vexel::SendMonoMessage("WeaponsUpdate");
          },
          false);
}

// Writes a heading, a blank line and then "count name," per item; the last comma is cut off. Three
// coins and one skin named Rex give "3 gold,1 Rex".
std::string GameParamsScript::RedeemedText(std::span<const FastInventarCnt> items) {
  const InventoryScript* is = Vexel::IS.get();
  std::string text = Localize::ui_promook.value_or("") + "\n\n";
  for (const FastInventarCnt& e : items) {
    const int n = e.fi.Num;
    std::string name;
    switch (e.fi.Type) {
      case InventarType::avatar: {
        // An avatar entry is a title when its object is a TitulObj. The range is tested before the
        // element is touched, and an empty slot casts to null and is named as a plain avatar.
        const bool title = is != nullptr && n >= 0 && static_cast<size_t>(n) < is->avatars.size() &&
                           dynamic_cast<const TitulObj*>(is->avatars[static_cast<size_t>(n)].get()) != nullptr;
        name = title ? Localize::T("zr_titletitle") + " \"" + ListText("profileItem", n) + "\"" : ListText("profileItem", n);
        break;
      }
      case InventarType::items: name = ListText("gameItemsNames", n); break;
      case InventarType::weaponSkin: {
        const WSkinDescObj* skin = WeaponSkins::Get(n);
        const int weapon = skin != nullptr && skin->weaponParams != nullptr ? skin->weaponParams->id : -1;
        name = ListText("weaponNames", weapon) + " \"" + ListText("weaponSkinNames", WeaponSkins::GetBaseSkinid(n)) + "\"";
        break;
      }
      case InventarType::skin: name = ListText("skinName", n); break;
      case InventarType::money: name = Localize::zr_silver.value_or(""); break;
      case InventarType::coin: name = Localize::zr_gold.value_or(""); break;
      default: break;
    }
    text += std::to_string(e.cnt) + " " + name + ",";
  }
  // An empty item list ends in the heading's line breaks, so there is no comma and nothing is cut.
  if (text.ends_with(',')) text.pop_back();
  return text;
}

// The answer "0" is a refusal; other answers have to parse as an item list. The text is shown
// after the grant succeeded, so the player is not told of items that were not added.
void GameParamsScript::SendSupportCode(std::string code) {
  Request(Code(ServerRequestCode::CODE), {{"c", std::move(code)}},
          [](const std::string& answer) {
            if (answer == "0") return ProfileUi::MessageBox(Localize::ui_promoerror.value_or(""));
            const auto list = FastInventar::TryParseMultiple(answer, true);
            InventoryScript* is = Vexel::IS.get();
            if (!list) {
              engine::Log::Error("GameParamsScript: malformed code answer: " + answer);
              return ProfileUi::MessageBox(Localize::ui_promoerror.value_or(""));
            }
            // giveMultiple applies the whole list or none of it, so a false result leaves nothing
            // to announce. Passing false keeps redeemed cases in stock and does not open them at
            // once.
            if (is == nullptr || !is->giveMultiple(*list, false)) return;
            ProfileUi::MessageBox(RedeemedText(*list));
            Vexel::SendMonoMessage("ItemsCubesUpdate");
          },
          false);
}

// Turns each line of 'key':'value' cells into one JSON object. Cells of another form are skipped
// one by one, and a line without a valid cell, such as a blank one, yields no task.
void GameParamsScript::ReadTasks(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  nlohmann::json tasks = nlohmann::json::array();
  for (std::string_view line : StringExtensions::Split(text, '\n')) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    nlohmann::json task = nlohmann::json::object();
    for (std::string_view cell : StringExtensions::Split(line, ',')) {
      // Cutting 'id':'7' at the quotes gives five parts: empty, id, the colon, 7, empty. A stray
      // quote or a comma inside a value changes the number of parts, and the cell is then left
      // out.
      const auto parts = StringExtensions::Split(cell, '\'');
      if (parts.size() == 5) task[std::string(parts[1])] = std::string(parts[3]);
    }
    if (task.empty()) continue;
    // Written after the cells, so a score or dt from the table is replaced and each task starts
    // from the same state.
    task["score"] = "0";
    task["dt"] = "2021 - 06 - 14";
    tasks.push_back(std::move(task));
  }
  // Parsing has to come first, because activation works on the tasks just loaded.
  data::TaskBox::parse(tasks);
  data::TaskBox::ActivateTasks();
}

}  // namespace vexel
