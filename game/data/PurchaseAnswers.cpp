// Grants of item lists, the back end's absolute inventory state ("cx"), signed
// purchase answers, case opening and the first-unlock reports that follow a
// purchase. Nothing here writes a table outside its bounds, and an answer that
// changes balances or ownership is applied only once all of it has been read.
#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/app/AuxFunc.h"
#include "game/app/Localize.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/VexelAnalytics.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/PackBox.h"
#include "game/data/PlayerChars.h"
#include "game/data/ProfileUi.h"
#include "game/data/WeaponSkins.h"

namespace vexel {
using data::TryConvert;
namespace {

// The analytics event of a purchase answer whose check value does not match.
constexpr std::string_view kBadCheckEvent = "purchase_check_failed";

// The parts are copied into strings, so the result outlives the answer text it was cut from.
std::vector<std::string> SplitText(std::string_view text, char sep) {
  std::vector<std::string> out;
  for (std::string_view part : StringExtensions::Split(text, sep)) out.emplace_back(part);
  return out;
}

// Every element of a ";" list as a strict integer; nullopt when one is not.
std::optional<std::vector<std::int64_t>> StrictList(std::string_view text) {
  // Positions in these lists are table indexes, so a bad element rejects the whole list: dropping
  // the middle of "1;x;3" would move the 3 to the wrong entry.
  std::vector<std::int64_t> out;
  for (std::string_view part : StringExtensions::Split(text, ';')) {
    auto v = TryConvert::ReadInt64(part);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

// Returns nothing, which lets the void answer handlers log and leave in one return statement.
void Malformed(std::string_view what, std::string_view answer) {
  engine::Log::Error("InventoryScript: malformed " + std::string(what) + " answer, nothing applied: " +
                     std::string(answer));
}

// The profile table an item kind's numbers index; null for kinds without one.
bool InTable(const GameParamsScript& gps, const InventoryScript& is, FastInventar fi) {
  // Grants and "cx" states pass this test before they are applied, and the code that applies them
  // indexes without further checks. A new item kind with a table needs a case here as well.
  const auto n = fi.Num;
  auto within = [n](size_t size) { return n >= 0 && static_cast<size_t>(n) < size; };
  switch (fi.Type) {
    // A slot can exist and still be empty. The grant code writes through the pointer, so an empty
    // slot counts as outside the table.
    case InventarType::avatar: return within(is.avatars.size()) && is.avatars[static_cast<size_t>(n)] != nullptr;
    case InventarType::items:
      // Items have two limits, the allocated table and the number of items in use, and the number
      // has to be below both.
      return within(gps.inventarItems.size()) && n < gps.inventarItemsLength;
    case InventarType::weapons: return gps.ValidWeapon(n);
    case InventarType::weaponSkin: return within(GameParamsScript::SKINCOUNT);
    case InventarType::spec: return within(gps.inventarSpecItems.size());
    case InventarType::skin: return within(gps.playerHasSkins.size());
    case InventarType::dress: return within(gps.playerHasClothes.size());
    default: return true;  // no table (money, ignored kinds)
  }
}

// Runs over the full list before the caller changes anything, and logs the first entry that does
// not fit. Being a template, it serves lists with whole and with fractional counts.
template <class List>
bool AllInTables(const GameParamsScript& gps, const InventoryScript& is, const List& list, std::string_view what) {
  for (const auto& e : list)
    if (!InTable(gps, is, e.fi)) {
      engine::Log::Error("InventoryScript: " + std::string(what) + " names " + e.fi.ToString() +
                         ", outside its table; nothing of it applied");
      return false;
    }
  return true;
}

// Counts and balances from answers saturate instead of overflowing.
void Add(int& to, std::int64_t by) {
  // The sum is formed in 64 bits and then limited: 2147483647 plus 5 stays 2147483647, where
  // adding as int would be undefined.
  to = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{to} + by, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
}

// A "cx" count that is no number or lies beyond the 32-bit range.
bool BadCount(float x) {
  // The largest int has no exact float, so the upper test is against 2147483648 itself, with that
  // value excluded. Values that pass can be rounded down and cast to int without undefined
  // behaviour.
  return !std::isfinite(x) || x >= 2147483648.0f || x < -2147483648.0f;
}

// Copies as many values as both sides hold.
template <class T, class U>
void CopyCounts(std::vector<T>& to, const std::vector<U>& from, size_t limit) {
  // Entries beyond the shortest of the three sizes keep their old values, so a short list from the
  // back end does not clear the end of a table.
  const size_t n = std::min({to.size(), from.size(), limit});
  for (size_t i = 0; i < n; ++i) to[i] = static_cast<T>(from[i]);
}

void SetServerTime(std::string_view unixTime) {
  if (ServerScript* ss = Vexel::SS.get())
    ss->SetServerTime(static_cast<double>(TryConvert::ReadInt64(unixTime).value_or(0)),
                      engine::Time::realtimeSinceStartup());
}

}  // namespace

// --- Signed answers ---

std::optional<std::vector<std::string>> InventoryScript::CheckedAnswer(std::string_view answer) {
  // The second field from the end is the check value. It must equal the MD5 of the player id, the
  // fields from index 2 up to the check value, the last field and the shared secret, joined
  // without separators. For 0^x^100^5^1;2^check^900 the joined text is the id, then 100, 5, 1;2
  // and 900, then the secret.
  std::vector<std::string> f = SplitText(answer, '^');
  const GameParamsScript* gps = Vexel::GPS.get();
  const ServerScript* ss = Vexel::SS.get();
  // With at least four fields a successful result can be read up to index 3, which the callers
  // rely on. Writing i + 2 < L in the loop keeps the unsigned size from being subtracted below
  // zero.
  if (f.size() >= 4 && gps != nullptr && ss != nullptr) {
    const size_t L = f.size();
    std::string text = std::to_string(gps->playerId);
    for (size_t i = 2; i + 2 < L; ++i) text += f[i];
    text += f[L - 1];
    text += ss->phpSecret;
    if (AuxFunc::GetMD5(text) == f[L - 2]) return f;
  }
  engine::Log::Error("InventoryScript: purchase answer refused, its check value does not match");
  VexelAnalytics::SendStat(std::string(kBadCheckEvent));
  return std::nullopt;
}

// The other signed form: the last 32 characters are the MD5 in hex, taken over the player id, the
// body exactly as received with its separators, and the secret. The returned fields come from the
// body alone, so unlike CheckedAnswer they do not include the check value.
std::optional<std::vector<std::string>> InventoryScript::CheckedBodyAnswer(std::string_view answer) {
  const GameParamsScript* gps = Vexel::GPS.get();
  const ServerScript* ss = Vexel::SS.get();
  if (answer.size() > 32 && gps != nullptr && ss != nullptr) {
    const std::string_view body = answer.substr(0, answer.size() - 32);
    const std::string_view check = answer.substr(answer.size() - 32);
    if (AuxFunc::GetMD5(std::to_string(gps->playerId) + std::string(body) + ss->phpSecret) == check)
      return SplitText(body, '^');
  }
  engine::Log::Error("InventoryScript: purchase answer refused, its check value does not match");
  VexelAnalytics::SendStat(std::string(kBadCheckEvent));
  return std::nullopt;
}

// --- Grants ---

bool InventoryScript::giveMultiple(std::span<const FastInventarCnt> fis, bool instantUseItem) {
  GameParamsScript* gps = Vexel::GPS.get();
  // The whole list is checked before the first grant, so false means that nothing was given. An
  // empty list succeeds and changes nothing.
  if (gps == nullptr || !AllInTables(*gps, *this, fis, "grant")) return false;
  for (const FastInventarCnt& e : fis) {
    const int n = e.fi.Num, c = e.cnt;
    // Kinds without a table pass the check with any number, so this index is valid only in the
    // cases that have a table.
    const auto i = static_cast<size_t>(n);
    switch (e.fi.Type) {
      case InventarType::avatar: avatars[i]->_hasItem = true; break;
      case InventarType::items:
        // The stock is raised before the case is opened, because opening takes one away again.
        Add(gps->inventarItems[i], c);
        if (instantUseItem) CheckAndOpenCase(n, c);
        break;
      case InventarType::weapons: gps->inventarWeaponsExpireTime[i] = GameParamsScript::OwnershipSeconds() + GameParamsScript::kPermanentSeconds; break;
      case InventarType::weaponSkin:
        // Compared before the count changes, so just the first copy of a skin gets the attention
        // mark.
        if (gps->WeaponsSkinsCount[n] == 0) ProfileUi::ToggleItemMark(e.fi.Type, n, true);
        // The lower limit of 0 keeps a negative count in the list from taking the stock below
        // zero.
        gps->WeaponsSkinsCount.Set(n, static_cast<int>(std::clamp<std::int64_t>(
                                          std::int64_t{gps->WeaponsSkinsCount[n]} + c, 0, std::numeric_limits<int>::max())));
        break;
      case InventarType::spec: gps->inventarSpecItems[i] = c; break;
      case InventarType::skin: Add(gps->playerHasSkins[i], c); break;
      case InventarType::dress: Add(gps->playerHasClothes[i], c); break;
      case InventarType::money: Add(gps->playerMoney, c); break;
      case InventarType::coin: gps->playerMoney3 += static_cast<float>(c); break;
      case InventarType::experience: Add(gps->battlepassExp, c); break;
      default: break;
    }
  }
  return true;
}

// Grants a single item. The count depends on the kind: for weapons it is a number of days, with -1
// for permanent, and for skins and clothes it is ignored. Cases are opened straight away, without
// the switch giveMultiple has.
void InventoryScript::GiveItem(FastInventar fi, int cnt) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  if (!InTable(*gps, *this, fi)) {
    engine::Log::Error("InventoryScript: grant of " + fi.ToString() + " is outside its table");
    return;
  }
  // Counts below 2, including -1, add one piece for items and special items.
  const int c1 = cnt >= 2 ? cnt : 1;
  const auto i = static_cast<size_t>(fi.Num);
  switch (fi.Type) {
    case InventarType::avatar: avatars[i]->_hasItem = true; break;
    case InventarType::items:
      Add(gps->inventarItems[i], c1);
      CheckAndOpenCase(fi.Num, cnt);
      break;
    case InventarType::weapons: {
      // On the clock the owned checks read: "for good" is the profile's
      // permanent span, and a rental runs on from its end, or from now for a
      // weapon not owned (a stored end at or below 0).
      std::int64_t& end = gps->inventarWeaponsExpireTime[i];
      const std::int64_t now = GameParamsScript::OwnershipSeconds();
      // A day is 86400 seconds: three days on an end of 500000 give 759200. The product is formed
      // in 64 bits because long rentals leave the int range; 30000 days are already 2592000000
      // seconds.
      if (cnt == -1)
        end = now + GameParamsScript::kPermanentSeconds;
      else
        end = (end > 0 ? end : now) + std::int64_t{cnt} * 86400;
      break;
    }
    case InventarType::weaponSkin:
      gps->WeaponsSkinsCount.Set(fi.Num, static_cast<int>(std::clamp<std::int64_t>(
                                             std::int64_t{gps->WeaponsSkinsCount[fi.Num]} + cnt, 0,
                                             std::numeric_limits<int>::max())));
      ProfileUi::ToggleItemMark(fi.Type, fi.Num, true);
      break;
    case InventarType::spec: Add(gps->inventarSpecItems[i], c1); break;
    case InventarType::skin: gps->playerHasSkins[i] = 1; break;
    case InventarType::dress: gps->playerHasClothes[i] = 1; break;
    case InventarType::money: Add(gps->playerMoney, cnt); break;
    case InventarType::coin: gps->playerMoney3 += static_cast<float>(cnt); break;
    default: break;
  }
}

namespace {

// A "cx" state that names only items of their tables with readable counts.
std::optional<std::vector<FastInventarCntFloat>> ReadCX(const GameParamsScript& gps, const InventoryScript& is,
                                                        std::string_view cx) {
  // The parser's empty list is ambiguous: for an empty text it is a valid state without entries,
  // for any other text it means the text could not be read.
  std::vector<FastInventarCntFloat> list = FastInventar::ParseMultipleFloat(cx, true);
  if (list.empty() && !cx.empty()) {
    Malformed("\"cx\"", cx);
    return std::nullopt;
  }
  if (!AllInTables(gps, is, list, "\"cx\"")) return std::nullopt;
  // Counts are tested here so that ApplyCX can cast them to int without a check of its own.
  for (const FastInventarCntFloat& e : list)
    if (BadCount(e.cnt)) {
      Malformed("\"cx\" count of", cx);
      return std::nullopt;
    }
  return list;
}

}  // namespace

// Reading and applying are separate so that a bad entry late in the text cannot leave the first
// half applied. On false the profile is unchanged; an empty text returns true and also changes
// nothing.
bool InventoryScript::ParseCXAnswer(std::string_view cx) {
  GameParamsScript* gps = Vexel::GPS.get();
  const auto read = gps != nullptr ? ReadCX(*gps, *this, cx) : std::nullopt;
  if (!read) return false;
  ApplyCX(*read);
  return true;
}

// The counts are the back end's absolute state, so they replace the stored values and are not
// added; kinds the list does not name stay as they are. It expects a list from ReadCX and a live
// profile, as it tests neither indexes nor counts.
void InventoryScript::ApplyCX(const std::vector<FastInventarCntFloat>& list) {
  GameParamsScript* gps = Vexel::GPS.get();
  for (const FastInventarCntFloat& e : list) {
    const int n = e.fi.Num;
    const auto i = static_cast<size_t>(n);
    // Rounds down, so 2.7 becomes 2. Gold is the exception and takes the fraction as sent.
    const int v = static_cast<int>(std::floor(e.cnt));
    switch (e.fi.Type) {
      case InventarType::avatar: avatars[i]->_hasItem = v > 0; break;
      case InventarType::items: {
        gps->inventarItems[i] = v;
        // Black market cases open as soon as the state shows one in stock. The stock has to be
        // stored first, since the opening call reads it and takes one off: a state of 2 sends one
        // request and leaves 1.
        auto* box = dynamic_cast<CaseDescObj*>(Item(n));
        if (v >= 1 && box != nullptr && box->blackMarketCaseType != BlackMarketCaseType::none) CheckAndOpenCase(n);
        break;
      }
      case InventarType::weaponSkin:
        // The old count is compared before it is overwritten, so the message and the mark appear
        // when the number rises and not each time the same state arrives.
        if (gps->WeaponsSkinsCount[n] < v) {
          ProfileUi::MessageBox(Localize::T("ui_paymentdone"));
          ProfileUi::ToggleItemMark(e.fi.Type, n, true);
        }
        gps->WeaponsSkinsCount.Set(n, v);
        break;
      case InventarType::spec:
        // Special items other than 0 and 1 are ignored in this state.
        if (n == 1) {
          gps->inventarSpecItems[1] = v;
          if (v > 0) ProfileUi::MessageBox(Localize::T("ui_battlepassunlocked"));
        } else if (n == 0) {
          gps->inventarSpecItems[0] = v;
          CheckAndSendUnlockAll();
          // Only an unlock is news; a state of 0 takes the guns back silently.
          if (v > 0) ProfileUi::MessageBox(Localize::T("ui_gunsunlocked"));
        }
        break;
      case InventarType::money: gps->playerMoney = v; break;
      case InventarType::coin: gps->playerMoney3 = e.cnt; break;
      case InventarType::experience: gps->battlepassExp = v; break;
      default: break;
    }
  }
}

// --- Cases and consumables ---

void InventoryScript::CheckAndOpenCase(int num) {
  // This form takes the current stock as the count, so it does nothing when none is held.
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr && num >= 0 && static_cast<size_t>(num) < gps->inventarItems.size())
    CheckAndOpenCase(num, gps->inventarItems[static_cast<size_t>(num)]);
}

// The count only decides whether a case is opened; each call opens one, however many are held.
// Items that are no case return here, so callers can pass any item number.
void InventoryScript::CheckAndOpenCase(int num, int cnt) {
  GameParamsScript* gps = Vexel::GPS.get();
  ServerScript* ss = Vexel::SS.get();
  if (cnt < 1 || dynamic_cast<CaseDescObj*>(Item(num)) == nullptr || gps == nullptr || ss == nullptr) return;
  // A negative number becomes a huge size in the cast and is turned away as well.
  if (static_cast<size_t>(num) >= gps->inventarItems.size()) return;
  if (ProfileUi::hooks().openCaseMenu) ProfileUi::hooks().openCaseMenu(num);
  // Taken off before the answer arrives, so the same case cannot be opened a second time while the
  // request is running. If the request fails, restore gives it back.
  gps->inventarItems[static_cast<size_t>(num)] -= 1;
  // The case was not opened when the request fails: it is held again.
  auto restore = [num](const std::string& error) {
    engine::Log::Error("InventoryScript: opening case " + std::to_string(num) + " failed: " + error);
    // The profile is looked up again because it may be gone by the time the request fails.
    if (GameParamsScript* p = Vexel::GPS.get(); p != nullptr && static_cast<size_t>(num) < p->inventarItems.size())
      p->inventarItems[static_cast<size_t>(num)] += 1;
  };
  ss->RequestAuto(static_cast<int>(ServerRequestCode::OpenCase), {{"box_id", std::to_string(num)}},
                  ServerCallback([](const std::string& answer) {
                    if (ProfileUi::hooks().caseOpened) ProfileUi::hooks().caseOpened(answer);
                  }),
                  false, restore, 30);
}

// Uses one piece of an item and reports whether there was one. From a stock of 1 it leaves 0,
// clears the quick slots and returns true; from 0 it clears the slots as well but returns false.
bool InventoryScript::UseItem(int itemNum) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || itemNum < 0 || static_cast<size_t>(itemNum) >= gps->inventarItems.size()) return false;
  // Without a hook spending is allowed; an installed hook can forbid it, and then neither stock
  // nor slots change.
  const auto& canSpend = ProfileUi::hooks().canSpendItems;
  if (canSpend && !canSpend()) return false;
  // A reference into the table, so the zero test further down sees the stored stock, while old
  // keeps the number from before.
  int& count = gps->inventarItems[static_cast<size_t>(itemNum)];
  const int old = count;
  if (old > 0) {
    count = old - 1;
    gps->UseItem(itemNum);
  } else {
    // Brings a negative stock back to zero, so the slots are cleared in that case too.
    count = 0;
  }
  if (count == 0)
    for (FastInventar& slot : gps->fastInventar())
      if (slot.Type == InventarType::items && slot.Num == itemNum) slot = FastInventar::NONE;
  return old > 0;
}

// --- Purchase answers ---

void InventoryScript::BuyItemDone(const std::string& answer) {
  // Field 2 is the money, field 3 the gold, field 4 the stock of each item and the last field the
  // server time. All values are absolute. They are read first and stored afterwards, so one
  // unreadable field leaves both balances and the stock as they were.
  GameParamsScript* gps = Vexel::GPS.get();
  const auto f = CheckedAnswer(answer);
  // A first field of "1" ends the handling without a change or a message.
  if (gps == nullptr || !f || (*f)[0] == "1") return;
  if (f->size() < 6) return Malformed("item purchase", answer);
  const auto money = TryConvert::ReadInt32((*f)[2]);
  const auto gold = TryConvert::ReadFloat((*f)[3]);
  const auto items = StrictList((*f)[4]);
  if (!money || !gold || !items) return Malformed("item purchase", answer);
  gps->playerMoney = *money;
  gps->playerMoney3 = *gold;
  // The answer, the table and the number of items in use may differ in length; the smallest one
  // bounds the loop.
  const size_t n = std::min({gps->inventarItems.size(), items->size(), static_cast<size_t>(std::max(0, gps->inventarItemsLength))});
  for (size_t i = 0; i < n; ++i) {
    const int now = static_cast<int>((*items)[i]);
    const int before = gps->inventarItems[i];
    gps->inventarItems[i] = now;
    // Reports just the entries that changed, with the difference as value: a stock going from 3 to
    // 5 sends 2.
    if (now != before)
      gps->SendAnalyticsEvent("buy_item", {{"item_" + std::to_string(i), engine::Value(now - before)}}, true);
  }
  SetServerTime(f->back());
  Vexel::SendMonoMessage("ItemsCubesUpdate");
}

void InventoryScript::BuySkinDone(const std::string& answer) {
  GameParamsScript* gps = Vexel::GPS.get();
  // An answer that begins with "1^" skips the signature check, so it is not logged and counted as
  // a failed one.
  const auto f = gps != nullptr && !answer.starts_with("1^") ? CheckedAnswer(answer) : std::nullopt;
  if (f && f->size() >= 6) {
    gps->playerMoney = TryConvert::ToInt32((*f)[2], 0);
    const auto owned = SplitText((*f)[4], ';');
    for (size_t i = 0; i < std::min(owned.size(), gps->playerHasSkins.size()); ++i)
      gps->playerHasSkins[i] = TryConvert::ToInt32(owned[i], 0);
    // A skin can need several pieces. The character is refreshed when the chosen skin has reached
    // the number it needs, which is why this follows the copy loop.
    const SkinDescObj* chosen = Skin(chosenSkin);
    if (chosen != nullptr && static_cast<size_t>(chosenSkin) < gps->playerHasSkins.size() &&
        gps->playerHasSkins[static_cast<size_t>(chosenSkin)] >= chosen->needCount) {
      PlayerChars::PostProcess();
      Vexel::SendMonoMessage("UpdateChar");
    }
  }
  // Runs after a refused answer too: no table changed in that case, and the pending report has to
  // be cleared before the next purchase.
  CheckItemUnlockStruct();
}

// Money and clothes list are both read before either is stored. The unlock check comes last
// because it looks at the clothes table written here.
void InventoryScript::BuyClothesDone(const std::string& answer) {
  GameParamsScript* gps = Vexel::GPS.get();
  const auto f = gps != nullptr ? CheckedAnswer(answer) : std::nullopt;
  if (!f) return;
  const auto money = TryConvert::ReadInt32((*f)[2]);
  const auto clothes = f->size() >= 6 ? StrictList((*f)[4]) : std::nullopt;
  if (!money || !clothes) return Malformed("clothes purchase", answer);
  gps->playerMoney = *money;
  CopyCounts(gps->playerHasClothes, *clothes, gps->playerHasClothes.size());
  SetServerTime(f->back());
  Vexel::SendMonoMessage("UpdateChar");
  CheckItemUnlockStruct();
}

// Reads the balance, the end time of each weapon and the server time, and stores them only when
// all three are readable. The unlock check at the end runs in each case, so a refused purchase
// does not leave its pending report behind.
void InventoryScript::BuyWeaponDone(const std::string& answer) {
  GameParamsScript* gps = Vexel::GPS.get();
  const auto f = gps != nullptr ? CheckedAnswer(answer) : std::nullopt;
  if (f) {
    const auto money = TryConvert::ReadInt32((*f)[2]);
    const auto ends = f->size() >= 6 ? StrictList((*f)[4]) : std::nullopt;
    const auto now = TryConvert::ReadInt64(f->back());
    if (!money || !ends || !now) {
      Malformed("weapon purchase", answer);
    } else {
      gps->playerMoney = *money;
      const size_t n = std::min(ends->size(), gps->inventarWeaponsExpireTime.size());
      // The end times are converted with the server time from the same answer, so both values come
      // from the same moment.
      for (size_t i = 0; i < n; ++i)
        gps->inventarWeaponsExpireTime[i] = GameParamsScript::WeaponExpiryFromServer(
            static_cast<std::int32_t>((*ends)[i]), static_cast<double>(*now));
      SetServerTime(f->back());
      // The ownership test reads the table filled just above, so it has to stay below the loop.
      // Once the selected weapon is owned, it becomes the chosen one.
      if (gps->IsWeaponOwned(selectedInventarItem.Num)) chosenInventarItem.Num = selectedInventarItem.Num;
      Vexel::SendMonoMessage("ItemsCubesUpdate");
      Vexel::SendMonoMessage("WeaponsUpdate");
    }
  }
  CheckItemUnlockStruct();
}

void InventoryScript::BuySpecItemDone(const std::string& answer) {
  GameParamsScript* gps = Vexel::GPS.get();
  // These answers leave before the signature check and so do not raise its error event.
  if (gps == nullptr || answer.starts_with("1^") || answer == "1") return;
  const auto f = CheckedBodyAnswer(answer);
  if (!f) return;
  if (f->size() < 5) return Malformed("special item purchase", answer);
  const auto money = TryConvert::ReadInt32((*f)[2]);
  const auto gold = TryConvert::ReadFloat((*f)[3]);
  if (!money || !gold) return Malformed("special item purchase", answer);
  std::vector<int> spec;
  // Elements of more than six characters are read as plain numbers, which fits long values such as
  // end times; shorter ones go through DecodeServerCode. "1700000" is read directly, "12" is
  // decoded.
  for (std::string_view v : StringExtensions::Split((*f)[4], ';'))
    spec.push_back(v.size() > 6 ? static_cast<int>(TryConvert::ToLong(v, 0)) : ServerScript::DecodeServerCode(v));
  // Both values describe the state before the purchase, so they have to be read before the table
  // is overwritten below.
  const int oldX2 = gps->SpecItem(GameParamsScript::WEAPON_EXP_X2);
  const bool x2Active = gps->weaponExpX2();
  gps->playerMoney = *money;
  gps->playerMoney3 = *gold;
  CopyCounts(gps->inventarSpecItems, spec, gps->inventarSpecItems.size());
  const int newX2 = gps->SpecItem(GameParamsScript::WEAPON_EXP_X2);
  if (newX2 != oldX2) {
    long long days = 0;
    // For a bonus that was already running, the days bought are the distance between the two ends:
    // 604800 seconds more are 7 days. Otherwise they are counted from today in whole day numbers,
    // so an end on day 20010 bought on day 20003 also gives 7.
    if (x2Active) {
      days = (static_cast<long long>(newX2) - oldX2) / 86400;
    } else if (const ServerScript* ss = Vexel::SS.get()) {
      const long long today = ss->localServerTime().time_since_epoch().count() / 86400;
      days = static_cast<long long>(newX2) / 86400 - today;
    }
    gps->SendAnalyticsEvent("buy_spec_item", {{"buy_x2_weapon_exp", engine::Value(std::to_string(days) + "_days")}},
                            true);
  }
  Vexel::SendMonoMessage("ItemsCubesUpdate");
}

// Field 2 holds the new balance and not the amount exchanged. A short or unreadable answer is
// logged and the old balance stays.
void InventoryScript::GoldToMoneyDone(const std::string& answer) {
  GameParamsScript* gps = Vexel::GPS.get();
  const auto f = SplitText(answer, '^');
  const auto money = f.size() > 2 ? TryConvert::ReadInt32(f[2]) : std::nullopt;
  if (gps == nullptr || !money) return Malformed("exchange", answer);
  gps->playerMoney = *money;
}

// A first field other than "0" is ignored without a log entry. Field 2 lists absolute stocks,
// which replace the old ones as far as both the list and the items in use reach.
void InventoryScript::AddItemDone(const std::string& answer) {
  GameParamsScript* gps = Vexel::GPS.get();
  const auto f = SplitText(answer, '^');
  if (gps == nullptr || f.empty() || f[0] != "0") return;
  const auto items = f.size() > 2 ? StrictList(f[2]) : std::nullopt;
  if (!items) return Malformed("item", answer);
  CopyCounts(gps->inventarItems, *items, static_cast<size_t>(std::max(0, gps->inventarItemsLength)));
}

// The answer looks the inventory up again and does not hold on to this object, so an answer that
// arrives after the inventory is gone is dropped.
void InventoryScript::BuyVIPDone() {
  if (ServerScript* ss = Vexel::SS.get())
    ss->Request(static_cast<int>(ServerRequestCode::BuyVIP), {},
                ServerCallback([](const std::string& answer) {
                  if (InventoryScript* is = Vexel::IS.get()) is->onBuyVIP(answer);
                }),
                false);
}

void InventoryScript::onBuyVIP(const std::string& answer) {
  GameParamsScript* gps = Vexel::GPS.get();
  const auto f = gps != nullptr ? CheckedAnswer(answer) : std::nullopt;
  if (!f) return;
  const auto end = TryConvert::ReadInt64((*f)[3]);
  const auto now = TryConvert::ReadInt64(f->back());
  if (f->size() < 5 || !end || !now) return Malformed("VIP", answer);
  SetServerTime(f->back());
  // The server's end less the server's now is the time left, which is then put on the local
  // ownership clock. An end of 2000 at a server time of 1400 leaves 600, so a local clock at 50
  // gives 650, however far the two clocks are apart.
  const float vipEnd = static_cast<float>(GameParamsScript::OwnershipClock() + static_cast<double>(*end - *now));
  // Compared before the new end is stored, so the event is sent only when VIP time grew.
  if (gps->vipEnd < vipEnd) VexelAnalytics::SendStat("vip");
  gps->vipEnd = vipEnd;
  Vexel::SendMonoMessage("EventBuyVIPDone");
}

void InventoryScript::BuyWeaponSkinDone() {
  Vexel::SendMonoMessage("WeaponsUpdate");
  Vexel::SendMonoMessage("NotifyUpdate");
}

void InventoryScript::UseWeaponSkinDone() { BuyWeaponSkinDone(); }

// --- First-unlock reports ---

void InventoryScript::SetUpItemUnlockStruct(FastInventar fi, std::string unlockType, int cnt, int weaponIdForSkin) {
  // There is one pending record, so setting up a second before the first is checked replaces it.
  // For skins the count is the number of pieces before the purchase.
  _itemUnlockStruct = {fi, std::move(unlockType), cnt, weaponIdForSkin};
}

// Decides from the tables whether the recorded purchase really unlocked the item and reports it
// once. It has to run after an answer has updated those tables.
void InventoryScript::CheckItemUnlockStruct() {
  const GameParamsScript* gps = Vexel::GPS.get();
  const ItemUnlockStruct& u = _itemUnlockStruct;
  const int n = u.fi.Num;
  if (gps != nullptr) {
    switch (u.fi.Type) {
      case InventarType::weapons:
        if (const WeaponParamsObj* w = Weapon(n); w != nullptr && gps->inventarWeaponsExpireTime[static_cast<size_t>(n)] > 0)
          SendUnlockSkin(*w, u.unlockType);
        break;
      case InventarType::weaponSkin:
        if (const WSkinDescObj* s = WeaponSkins::Get(n); s != nullptr && gps->WeaponsSkinsCount[n] >= 1)
          SendUnlockSkin(*s, u.weaponIdForSkin, u.unlockType);
        break;
      case InventarType::skin:
        // Reports only the purchase that crosses the needed number: with 3 needed, going from 2 to
        // 3 pieces counts and from 3 to 4 does not.
        if (const SkinDescObj* s = Skin(n); s != nullptr && static_cast<size_t>(n) < gps->playerHasSkins.size() &&
                                            u.cnt < s->needCount &&
                                            gps->playerHasSkins[static_cast<size_t>(n)] >= s->needCount)
          SendUnlockSkin(*s, u.unlockType);
        break;
      case InventarType::dress:
        if (const DressDescObj* d = Dress(n); d != nullptr && static_cast<size_t>(n) < gps->playerHasClothes.size() &&
                                              gps->playerHasClothes[static_cast<size_t>(n)] >= 1)
          SendUnlockSkin(*d, u.unlockType);
        break;
      default: break;
    }
  }
  // Cleared on each path, reported or not, so an old record cannot match a later, unrelated
  // answer.
  _itemUnlockStruct.Reeset();
}

// Reports the weapons the player could not have had without the unlock. For guns that means a
// needed level above the player's: at level 5 a gun of level 8 is reported and one of level 5 is
// not. Melee weapons go by whether a skin for them is held, with weapon 16 left out.
void InventoryScript::CheckAndSendUnlockAll() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  for (const auto& w : weaponParams) {
    const bool melee = w->weaponGroup == WeaponGroup::melee;
    if ((!melee && w->needLevel() > 0 && w->needLevel() > gps->playerLevel()) ||
        (melee && w->id != 16 && !IsWeaponHasSkin(w->id, true)))
      SendUnlockSkin(*w, "unlock_all_guns");
  }
}

}  // namespace vexel

// --- Store payments and packs ---

namespace vexel {
namespace {

// Every element of a JSON array as an integer (numbers or number texts).
std::optional<std::vector<std::int64_t>> IntArray(const nlohmann::json& j, std::string_view key) {
  // A missing key and an unreadable array both give nullopt, so the caller has to ask separately
  // whether the key is there. [1, "2"] is accepted, [1, 2.5] is not.
  const auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return std::nullopt;
  std::vector<std::int64_t> out;
  for (const auto& v : *it) {
    if (v.is_number_integer()) out.push_back(v.get<std::int64_t>());
    else if (auto t = v.is_string() ? TryConvert::ReadInt64(v.get<std::string>()) : std::nullopt) out.push_back(*t);
    else return std::nullopt;
  }
  return out;
}

}  // namespace

// The payment itself carries no balance, so the money is asked of the back end, with
// GetPlayerMoneyDone on the root object named as receiver. Without a root object the receiver is
// null.
void InventoryScript::PaymentAnswer() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  gps->playerVoices += 1;
  engine::Log::Info("InventoryScript PaymentAnswer");
  engine::SceneObject* root = Vexel::OH ? &Vexel::OH->gameObject() : nullptr;
  gps->GetPlayerMoney({root, "GetPlayerMoneyDone"});
}

// Sends the pack's items in serialized form. Nothing is granted here; the profile changes when
// CbBuyPackDone handles the reply.
void InventoryScript::PackAnswer(const PackInfo& pack) {
  engine::Log::Info("InventoryScript PackAnswer");
  if (ServerScript* ss = Vexel::SS.get())
    ss->Request(static_cast<int>(ServerRequestCode::PackAnswer), {{"items", FastInventar::Serialize(pack.items)}},
                ServerCallback([](const std::string& answer) {
                  if (InventoryScript* is = Vexel::IS.get()) is->CbBuyPackDone(answer);
                }),
                false);
}

void InventoryScript::CbBuyPackDone(const std::string& response) {
  GameParamsScript* gps = Vexel::GPS.get();
  ServerScript* ss = Vexel::SS.get();
  if (response.empty() || gps == nullptr || ss == nullptr) return;
  // Parsing runs with exceptions switched off: broken text gives a discarded value, which is no
  // object and is refused by the next line.
  const nlohmann::json j = nlohmann::json::parse(response, nullptr, false);
  if (!j.is_object()) return Malformed("pack", response);
  // Everything is read before anything is applied.
  const std::optional<std::int64_t> t =
      j.contains("t") ? (j["t"].is_number_integer() ? std::optional(j["t"].get<std::int64_t>())
                                                    : TryConvert::ReadInt64(j["t"].is_string() ? j["t"].get<std::string>() : ""))
                      : std::optional<std::int64_t>(-1);
  // Item stocks and weapon ends belong together. Skins and clothes are read only when both are
  // there, and without the pair they are ignored.
  const auto items = IntArray(j, "i"), weapons = IntArray(j, "w");
  const bool owned = items && weapons;
  const auto skins = owned ? IntArray(j, "s") : std::nullopt, clothes = owned ? IntArray(j, "c") : std::nullopt;
  std::optional<std::vector<FastInventarCntFloat>> cx;
  // Stays empty for a missing state as well as for an unreadable one; the test below tells the two
  // apart.
  if (j.contains("cx")) cx = j["cx"].is_string() ? ReadCX(*gps, *this, j["cx"].get<std::string>()) : std::nullopt;
  // A key that is absent is fine, but one that is present and unreadable refuses the whole answer.
  // Comparing contains with the result expresses this: they differ exactly when the key exists and
  // its array could not be read.
  if (!t || (j.contains("i") != !!items) || (j.contains("w") != !!weapons) || (owned && j.contains("s") && !skins) ||
      (owned && j.contains("c") && !clothes) || (j.contains("cx") && !cx))
    return Malformed("pack", response);

  // A missing time was read as -1 and leaves the clock alone. The clock is set ahead of the weapon
  // ends, because those are converted with the time it returns.
  if (*t >= 0) ss->SetServerTime(static_cast<double>(*t), engine::Time::realtimeSinceStartup());
  if (j.contains("m3")) gps->playerMoney3 = TryConvert::ToFloat(j["m3"]);
  if (j.contains("m1")) gps->playerMoney = TryConvert::ToInt32(j["m1"]);
  if (owned) {
    CopyCounts(gps->inventarItems, *items, static_cast<size_t>(std::max(0, gps->inventarItemsLength)));
    const auto now = static_cast<double>(ss->UnixTime());
    for (size_t i = 0; i < std::min(weapons->size(), gps->inventarWeaponsExpireTime.size()); ++i)
      gps->inventarWeaponsExpireTime[i] = GameParamsScript::WeaponExpiryFromServer((*weapons)[i], now);
    if (skins)
      for (size_t i = 0; i < std::min(skins->size(), gps->playerHasSkins.size()); ++i) {
        // Limited to the int range before the comparison, so a huge number cannot wrap around and
        // look like a loss.
        const int v = static_cast<int>(std::clamp<std::int64_t>((*skins)[i], INT32_MIN, INT32_MAX));
        // The old count is still in the table here, so a rise from 1 to 2 sets the mark and an
        // unchanged 2 does not.
        if (v > gps->playerHasSkins[i]) ProfileUi::ToggleItemMark(InventarType::skin, static_cast<int>(i), true);
        gps->playerHasSkins[i] = v;
      }
    if (clothes) CopyCounts(gps->playerHasClothes, *clothes, gps->playerHasClothes.size());
  }
  // Applied last, so where the state names an item or balance that was also sent in the other
  // keys, its value is the one that remains.
  if (cx) ApplyCX(*cx);
  // Sent when everything is stored, so listeners that read the profile see the finished state and
  // not a half-applied pack.
  for (const char* b : {"ItemsCubesUpdate", "WeaponsUpdate", "NotifyUpdate"}) Vexel::SendMonoMessage(b);
  CheckItemUnlockStruct();
}

}  // namespace vexel
