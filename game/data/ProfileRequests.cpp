// The profile's requests that buy, set, grant or rename something. A local
// change made before sending is undone when the request fails; money and
// ownership change only as far as the back end's answer says.
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileUi.h"
#include "game/data/WeaponSkins.h"
#include "game/data/WeaponUpgrade.h"

namespace vexel {
using data::TryConvert;
namespace {

int Code(ServerRequestCode code) { return static_cast<int>(code); }
std::string Num(int v) { return std::to_string(v); }

// What a purchase dialog records before a catalogue item is bought.
std::string UnlockKind(int needKeyCount, double price) {
  // A key requirement wins over the price. Without one, a price of 0.5 gives "buy" and a price of
  // 1 gives "buy_for_bucks"; callers pass 0 for an item that has no price row, which also gives
  // "buy".
  if (needKeyCount >= 1) return "buy_for_key";
  return price < 1 ? "buy" : "buy_for_bucks";
}

}  // namespace

// Calls the target's method by name with the raw answer as its argument. The target is looked up
// at delivery time, so when none is there the answer is dropped quietly, and a target without such
// a method is no error either.
void GameParamsScript::Reply::Send(const std::string& answer) const {
  if (engine::SceneObject* t = target.get())
    t->SendMessage(message, engine::Value(answer), engine::SendMessageOptions::DontRequireReceiver);
}

void GameParamsScript::Reply::Send() const {
  if (engine::SceneObject* t = target.get()) t->SendMessage(message, engine::SendMessageOptions::DontRequireReceiver);
}

// Sends a request for a caller that has already changed local state. The failed callback is where
// that caller puts the old state back, so it has to capture the old values before making its
// change.
void GameParamsScript::RequestOrUndo(int code, RequestParams fields, std::function<void(const std::string&)> callback,
                                     std::function<void(const std::string&)> failed) {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("GameParamsScript: no back-end client for request " + std::to_string(code));
    // With no client the undo runs right here, before the caller's own call returns, so the caller
    // must have finished its local change by then.
    if (failed) failed("no back-end client");
    return;
  }
  ss->RequestAuto(code, std::move(fields), ServerCallback(std::move(callback)), false, std::move(failed), 30);
}

// Changes no balance or item count itself: the raw answer goes to the reply's method, which has to
// check and apply it. The statistic is sent before the request, so it counts attempts and not
// completed purchases.
void GameParamsScript::BuyItem(int itemId, int count, Reply reply) {
  VexelAnalytics::SendStat("BuyItem" + Num(itemId), count);
  Request(Code(ServerRequestCode::BuyItem), {{"itemnum", Num(itemId)}, {"itemscount", Num(count)}},
          [reply](const std::string& answer) { reply.Send(answer); }, false);
}

void GameParamsScript::giveGold(GiveGoldEnum reason, int gold) {
  // Shares its request code with BuyItem; the two differ only in the fields they send, here gold
  // and cs in place of itemnum and itemscount.
  Request(Code(ServerRequestCode::BuyItem), {{"gold", Num(gold)}, {"cs", Num(static_cast<int>(reason))}},
          [this, gold](const std::string& answer) {
            // The answer is the amount granted: never more than was asked for, never a deduction.
            const auto granted = TryConvert::ReadInt32(answer);
            // With 50 asked for, "50" and "20" are added as they stand and "0" adds nothing, while
            // "500", "-5" and "ok" are logged and leave the balance alone.
            if (!granted || *granted < 0 || *granted > gold) {
              engine::Log::Error("GameParamsScript: gold grant answer is no granted amount: " + answer);
              return;
            }
            playerMoney += *granted;
            Vexel::SendMonoMessage("ItemsCubesUpdate");
          },
          false);
}

// Grants the item locally only when the answer repeats the request exactly, as the reason number
// followed by the item text. Reason 3 with two units of item 3 expects "3i3;2".
void GameParamsScript::giveFree(GiveGoldEnum reason, FastInventarCnt item, std::function<void()> done) {
  const std::string cs = Num(static_cast<int>(reason)), fi = item.ToString();
  Request(Code(ServerRequestCode::GiveFree), {{"fi", fi}, {"cs", cs}},
          [expected = cs + fi, item, done = std::move(done)](const std::string& answer) {
            // Any other text ends here without a log entry, a grant or a call to done, so a caller
            // that waits for done must cope with never hearing back.
            if (answer != expected) return;
            if (InventoryScript* is = Vexel::IS.get()) is->GiveItem(item.fi, item.cnt);
            Vexel::SendMonoMessage("ItemsCubesUpdate");
            if (done) done();
          },
          false);
}

// Stores no balance itself. The answer's text goes to the reply target, and the broadcast, which
// carries no amount, is issued first.
void GameParamsScript::GetPlayerMoney(Reply reply) {
  Request(Code(ServerRequestCode::PlayerMoney), {},
          [reply](const std::string& answer) {
            Vexel::SendMonoMessage("EventUpdatePlayerMoney");
            reply.Send(answer);
          },
          false);
}

void GameParamsScript::DeleteProfile() {
  // The answer's text is not looked at, so "0" logs out just as "1" does. The hook is fetched when
  // the answer arrives, so one installed after sending still counts.
  Request(Code(ServerRequestCode::DeleteAccount), {},
          [](const std::string&) { ProfileUi::Call(ProfileUi::hooks().logout, "logout"); }, false);
}

// Works in two stages: it first records what is being bought and how it is paid for, then sends
// the request. Gold is applied here once the answer has passed its check; the rest of the answer
// is left to BuySkinDone.
void GameParamsScript::BuySkin(int skinId) {
  if (InventoryScript* is = Vexel::IS.get())
    if (const SkinDescObj* skin = is->Skin(skinId)) {
      const int owned = skinId < static_cast<int>(playerHasSkins.size()) ? playerHasSkins[static_cast<size_t>(skinId)] : 0;
      // A skin past the end of the price table counts as price 0, which UnlockKind turns into
      // "buy" unless the skin needs keys.
      const double price = static_cast<size_t>(skinId) < skinPrice.size() ? skinPrice[static_cast<size_t>(skinId)].price() : 0;
      is->SetUpItemUnlockStruct(FastInventar(InventarType::skin, skinId), UnlockKind(skin->needKeyCount, price), owned, -1);
    }
  VexelAnalytics::SendStat("BuySkin" + Num(skinId));
  Request(Code(ServerRequestCode::BuySkin), {{"skinnum", Num(skinId)}, {"c", "0"}},
          [this](const std::string& answer) {
            // An answer that begins with "1^" carries no purchase, so it ends here before the
            // check and leaves no error in the log.
            if (answer.starts_with("1^")) return;
            const auto f = InventoryScript::CheckedAnswer(answer);
            if (!f) return;
            const auto gold = TryConvert::ReadFloat((*f)[3]);
            if (f->size() < 5 || !gold) {
              engine::Log::Error("GameParamsScript: malformed skin purchase answer: " + answer);
              return;
            }
            // The answer holds the new gold balance and not the cost, so it is assigned and not
            // subtracted. In "0^0^500^10^1;1^..." field 3, counted from zero, sets the balance to
            // 10.
            playerMoney3 = *gold;
            Vexel::SendMonoMessage("ItemsCubesUpdate");
            if (InventoryScript* is = Vexel::IS.get()) is->BuySkinDone(answer);
          },
          false);
}

// The id is ignored. Callback and broadcast both get the raw answer whether or not the name was
// accepted, so they have to read the leading field themselves.
void GameParamsScript::SaveNewName(int /*id*/, std::string newName, std::function<void(const std::string&)> callback) {
  Request(Code(ServerRequestCode::UpdateName), {{"newname", std::move(newName)}},
          [this, callback = std::move(callback)](const std::string& answer) {
            const auto f = StringExtensions::Split(answer, ';');
            // The name comes from the answer and not from the request, so the back end's spelling
            // is the one kept. "1;Zed" stores Zed, "0;Bad" keeps the old name, and a bare "1" has
            // no name to store.
            if (f.size() > 1 && f[0] == "1") _playerName = std::string(f[1]);
            if (callback) callback(answer);
            Vexel::SendMonoMessage("UpdateName", {engine::Value(answer)});
          },
          false);
}

// Touches no item count, so it has nothing of its own to put back; both callbacks only write to
// the log. Whoever calls it takes the unit from the inventory.
void GameParamsScript::UseItem(int itemId) {
  RequestOrUndo(Code(ServerRequestCode::UseItem), {{"numitem", Num(itemId)}},
          [](const std::string& answer) {
            if (answer == "cannotUseItem") engine::Log::Error("Error: cannotUseItem");
          },
          [](const std::string& error) { engine::Log::Error("Use item failed. " + error); });
}

void GameParamsScript::BuyVIP(int offer, Reply reply) {
  Request(Code(ServerRequestCode::BuyVIP), {{"vipnum", Num(offer)}},
          [reply](const std::string& answer) { reply.Send(answer); }, false);
}

void GameParamsScript::SetSkin(int skinId) {
  Request(Code(ServerRequestCode::SetSkin), {{"c", "0"}, {"skinnum", Num(skinId)}},
          [this, skinId](const std::string&) {
            // The skin changes only once an answer has arrived, whatever its text, and it is
            // stored before the broadcast so that listeners read the new value.
            playerSkin = skinId;
            Vexel::SendMonoMessage("UpdateChar");
          },
          false);
}

void GameParamsScript::BuyWeapon(int weaponId, int tariff, Reply reply) {
  if (InventoryScript* is = Vexel::IS.get())
    if (const WeaponParamsObj* w = is->Weapon(weaponId)) {
      // The cast turns a negative id into a huge index, so the one comparison guards both ends of
      // the price table; an id without a row is priced 0.
      const double price =
          static_cast<size_t>(weaponId) < weaponsPrice1.size() ? weaponsPrice1[static_cast<size_t>(weaponId)].price() : 0;
      is->SetUpItemUnlockStruct(FastInventar(InventarType::weapons, weaponId), UnlockKind(w->needKeyCount, price), 0, -1);
    }
  VexelAnalytics::SendStat("BuyWeapon" + Num(weaponId));
  Request(Code(ServerRequestCode::BuyWeapon), {{"weaponnum", Num(weaponId)}, {"tarif", Num(tariff)}},
          [reply](const std::string& answer) { reply.Send(answer); }, false);
}

void GameParamsScript::BuySpecItem(int specItemId, int tariff, Reply reply) {
  VexelAnalytics::SendStat("BuySpecItem" + Num(specItemId));
  Request(Code(ServerRequestCode::BuySpecItem), {{"specitemnum", Num(specItemId)}, {"tarif", Num(tariff)}},
          [reply](const std::string& answer) { reply.Send(answer); }, false);
}

// Shows the new avatar and title at once and puts the old pair back on a refusal or a failed
// request. The old values are captured by copy, because the members are overwritten before the
// request leaves.
void GameParamsScript::SetProfileCustoms(int avatarId, int titleId) {
  const int oldAvatar = curAvatar, oldTitle = curTitul;
  curAvatar = avatarId;
  curTitul = titleId;
  auto restore = [this, oldAvatar, oldTitle] {
    curAvatar = oldAvatar;
    curTitul = oldTitle;
    ProfileUi::Call(ProfileUi::hooks().updateProfileCustoms, "updateProfileCustoms");
  };
  RequestOrUndo(Code(ServerRequestCode::SetAvatar), {{"c", Num(avatarId) + ";" + Num(titleId)}},
          [restore](const std::string& answer) {
            // A leading "1" means refusal here, the reverse of SaveNewName and UpgradeClan. With
            // avatar 1 and title 2 set, asking for 4 and 5 and getting "1;refused" ends at 1 and 2
            // again.
            if (StringExtensions::Split(answer, ';').front() == "1") return restore();
            ProfileUi::Call(ProfileUi::hooks().updateProfileCustoms, "updateProfileCustoms");
          },
          [restore](const std::string&) { restore(); });
}

// Worn clothes change only when an answer arrives, and they are taken from the list that was sent,
// not from the answer.
void GameParamsScript::SetClothes(std::string clothes) {
  Request(Code(ServerRequestCode::SetClothes), {{"c", "0"}, {"clothes", clothes}},
          [this, clothes](const std::string&) {
            std::vector<int>& worn = playerCharConfig[0].clothes;
            const auto parts = StringExtensions::Split(clothes, ';');
            // The shorter of the two lists sets the range. For "4;7" and three worn slots, the
            // first two become 4 and 7 and the third keeps its value.
            for (size_t i = 0; i < std::min(parts.size(), worn.size()); ++i) worn[i] = TryConvert::ToInt32(parts[i], -1);
            Vexel::SendMonoMessage("UpdateChar");
          },
          false);
}

void GameParamsScript::ChangeSet(int set) {
  if (set == SelectedInventorySetIndex) return;
  const int old = SelectedInventorySetIndex;
  SelectedInventorySetIndex = set;
  RequestOrUndo(Code(ServerRequestCode::ChangeSet), {{"set", Num(set)}},
          [](const std::string& answer) { engine::Log::Info("set: " + answer); },
          [this, old, set](const std::string&) {
            // Undone only while this request's set is still selected. If the player goes from 0 to
            // 2 and then to 1 before the first request fails, the selection stays at 1.
            if (SelectedInventorySetIndex == set) SelectedInventorySetIndex = old;
          });
}

void GameParamsScript::UseWeaponSkin(int weaponId, int skinIndex, Reply reply) {
  // Every negative index is stored as -1, while the request carries the number as it was passed:
  // -4 is kept as -1 and sent as "-4".
  const int stored = skinIndex < 0 ? -1 : skinIndex;
  const int old = Setup(weaponId, 0);
  // SetSetup also acts as the range check: when it refuses, nothing is sent and the reply is never
  // called. The old value has to be read before this write, or the undo would restore the new one.
  if (!SetSetup(weaponId, 0, stored)) return;
  std::string index = Num(skinIndex);
  if (const WSkinDescObj* s = skinIndex >= 0 ? WeaponSkins::Get(skinIndex) : nullptr) index = s->customCodeOrId();
  RequestOrUndo(Code(ServerRequestCode::UseWeaponSkin), {{"weaponId", Num(weaponId)}, {"index", index}},
          [reply](const std::string&) { reply.Send(); },
          [this, weaponId, old, stored](const std::string&) {
            // A slot that has been given another skin since then is left as it is, so a late
            // failure cannot overwrite a newer choice.
            if (Setup(weaponId, 0) == stored) SetSetup(weaponId, 0, old);
          });
}

// Asks for a grant and applies the "cx" state string from the JSON answer. The callback runs only
// after ParseCXAnswer has accepted that state, and before the broadcast.
void GameParamsScript::giveItem(GiveGoldEnum reason, FastInventar item, int count, std::function<void()> callback) {
  ProfileUi::Call(ProfileUi::hooks().beginLightLoading, "beginLightLoading");
  Request(Code(ServerRequestCode::giveItem1002),
          {{"give", item.ToString() + ";" + Num(count)}, {"cs", Num(static_cast<int>(reason))}},
          [callback = std::move(callback)](const std::string& answer) {
            // The last argument turns exceptions off, so broken text gives a discarded value,
            // tested on the next line, and does not throw out of the callback.
            const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
            if (j.is_discarded()) {
              engine::Log::Error("Incorrect server answer: " + answer);
              return;
            }
            // Valid JSON without "cx" brings no new state and ends without a log entry; the
            // callback is not called.
            if (!j.is_object() || !j.contains("cx")) return;
            InventoryScript* is = Vexel::IS.get();
            if (is == nullptr || !j["cx"].is_string() || !is->ParseCXAnswer(j["cx"].get<std::string>())) return;
            if (callback) callback();
            Vexel::SendMonoMessage("ItemsCubesUpdate");
          },
          false);
}

void GameParamsScript::BuyOfferPack(int packId, int offerId) {
  Request(Code(ServerRequestCode::BuyOfferPack), {{"pack", Num(packId)}, {"offer", Num(offerId)}},
          [packId, offerId](const std::string& answer) {
            // A bare "1" brings no item list, so it must leave before the parser, which would
            // otherwise report it as malformed.
            if (answer == "1") return;
            const auto list = FastInventar::TryParseMultiple(answer, true);
            InventoryScript* is = Vexel::IS.get();
            if (!list) {
              engine::Log::Error("GameParamsScript: malformed offer pack answer: " + answer);
              return;
            }
            // giveMultiple applies the whole list or none of it, so the broadcast and the
            // statistic follow only a grant that really took place.
            if (is == nullptr || !is->giveMultiple(*list, true)) return;
            Vexel::SendMonoMessage("ItemsCubesUpdate");
            VexelAnalytics::SendStat("packoffer" + Num(offerId) + " _" + Num(packId));
          },
          false);
}

// Shows the new role at once. Answer and failure callbacks hold the member weakly, so neither
// keeps a removed member alive nor writes to a dead one.
void GameParamsScript::SetClanRole(data::ClanMember& member, data::ClanRole role) {
  const data::ClanRole old = member.role;
  member.role = role;
  // The member record may be gone by the time a failure comes back.
  auto weak = std::weak_ptr<data::ClanMember>();
  // The caller passes a plain reference, so the owning pointer is found by comparing addresses. A
  // member that is not in the current clan leaves weak empty, and then neither callback restores a
  // role.
  if (_clan)
    for (const auto& m : _clan->members)
      if (m.get() == &member) weak = m;
  RequestOrUndo(Code(ServerRequestCode::SetClanRole),
          {{"cid", Num(clanId())}, {"other", Num(member.id)}, {"role", Num(static_cast<int>(role))}},
          [weak, old, role](const std::string& answer) {
            // "0" is the back end's refusal: the screens show the role it kept.
            if (answer == "0")
              if (auto m = weak.lock(); m && m->role == role) m->role = old;
            Vexel::SendMonoMessage("BuyNewMapDone");
          },
          [weak, old, role](const std::string&) {
            // The old role returns only if the member still has the role this request set; a later
            // change to a third role stays.
            if (auto m = weak.lock(); m && m->role == role) m->role = old;
            Vexel::SendMonoMessage("BuyNewMapDone");
          });
}

}  // namespace vexel

namespace vexel {

// Cleans all slots of a weapon's setup, stores them and sends them as one list. The array is
// changed in place, so the caller sees afterwards which slots were reset to -1.
void GameParamsScript::UseWeaponUpgrade(int weaponId, std::array<int, SETUP_SLOTS>& setup, Reply reply) {
  if (weaponId < 0 || weaponId >= WEAPON_ROWS) {
    engine::Log::Error("GameParamsScript: weapon setup for weapon " + std::to_string(weaponId) + " is outside the table");
    return;
  }
  std::string index;
  for (size_t i = 0; i < setup.size(); ++i) {
    int& v = setup[i];
    if (v < 0) v = -1;
    // The length test comes before the lookup, so a number past the skin table gets no entry here
    // and skips the level check.
    const WSkinDescObj* entry = v >= 0 && v < WeaponsSkinsCount.Length() ? WeaponSkins::Get(v) : nullptr;
    if (entry != nullptr && entry->needLevel > playerLevel()) v = -1;
    SetSetup(weaponId, static_cast<int>(i), v);
    // Looked up again because the level check may just have reset v to -1; reusing entry would
    // send the code of a skin the player may not use yet.
    const WSkinDescObj* sent = v >= 0 ? WeaponSkins::Get(v) : nullptr;
    // The separator goes before every slot but the first. With {-5, 2, 1, ...} and skin 2 above
    // the player's level, the text starts with "-1;-1;", followed by skin 1's custom code or, if
    // that is empty, "1".
    index += (i ? ";" : "") + (sent != nullptr && !sent->customCode.empty() ? sent->customCode : Num(v));
  }
  Request(Code(ServerRequestCode::UseWeaponSkin), {{"weaponId", Num(weaponId)}, {"index", index}},
          [reply](const std::string&) { reply.Send(); }, false);
}

void GameParamsScript::BuyWeaponSkin(int weaponId, int /*group*/, int skinIndex, Reply reply) {
  // The price is fixed when the request is made, so a price change before the answer does not
  // alter what is deducted.
  const PriceValue price = WeaponUpgrade::getPrice2(weaponId, skinIndex);
  Request(Code(ServerRequestCode::BuyWeaponSkin), {{"weaponId", Num(weaponId)}, {"index", Num(skinIndex)}},
          [this, weaponId, skinIndex, price, reply](const std::string& answer) {
            const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
            if (j.is_object() && j.contains("error")) return;
            if (const WSkinDescObj* entry = WeaponSkins::Get(skinIndex))
              if (InventoryScript* is = Vexel::IS.get())
                is->SendUnlockSkin(*entry, weaponId, price.isGold() ? "buy_for_gold" : "buy_for_silve");
            // The table takes the skin first and the weapon second, the reverse of this method's
            // own parameters.
            WeaponsSkinsCount.Set(skinIndex, weaponId, 1);
            if (price.isGold()) playerMoney3 -= static_cast<float>(price.price());
            else playerMoney -= price.price();
            Vexel::SendMonoMessage("ItemsCubesUpdate");
            reply.Send();
          },
          false);
  // Replies once as soon as the request is queued, apart from the reply after a successful answer.
  // A target therefore hears once for a refused purchase and twice for a completed one, and must
  // not take the first call as proof of ownership.
  reply.Send();
}

// Sends all quick slots as one string, and only when something differs from the copy saved last
// time. The string is "$", the selected set, then two characters for each of the first seven slots
// of every set.
void GameParamsScript::SaveFastInventory() {
  if (FastInventarABC == CachedFastInventarABC) return;
  const int set = SelectedSet();
  std::string data = "$" + ServerScript::GetServerCode(set, 0);
  for (size_t s = 0; s < FI_SETS; ++s)
    for (size_t slot = 0; slot < 7; ++slot) {
      const FastInventar fi = FastInventarABC[s][slot];
      // A number beyond 8 bits would change the kind bits; such a slot is saved empty.
      const bool fits = fi.Num >= 0 && fi.Num <= 255;
      if (!fits)
        engine::Log::Error("GameParamsScript: quick slot " + std::to_string(slot) + " of set " + std::to_string(s) +
                           " holds number " + std::to_string(fi.Num) + ", which the save cannot hold; saved empty");
      const FastInventar sent = fits ? fi : FastInventar::NONE;
      // The number fills the low 8 bits and the kind the 4 bits above. Item 5, whose kind is 3,
      // packs to 3 * 256 + 5 = 773; an empty slot, kind 15, packs to 3840.
      data += ServerScript::GetServerCode(sent.Num | ((static_cast<int>(sent.Type) & 15) << 8), 2);
    }
  // The whole sets, slots beyond the sent seven included, or a change there would resend forever.
  CachedFastInventarABC = FastInventarABC;
  RequestJSON(Code(ServerRequestCode::SaveFastInventory),
              {{"type", Num(set)}, {"data", data}, {"id", Num(playerId)}}, [](const nlohmann::json&) {}, false);
}

// Uses the same request code as giveItem but sends plain item and cnt fields, and its answer is a
// pack answer that CbBuyPackDone reads.
void GameParamsScript::giveItem1002(int itemId, int count) {
  Request(Code(ServerRequestCode::giveItem1002), {{"item", Num(itemId)}, {"cnt", Num(count)}},
          [](const std::string& answer) {
            if (InventoryScript* is = Vexel::IS.get()) is->CbBuyPackDone(answer);
          },
          false);
}

}  // namespace vexel

namespace vexel {

void GameParamsScript::UpgradeClan() {
  if (!_clan) return;
  const auto& prices = clanConfig.clanUpgrades;
  const int level = _clan->level;
  // The current level is the index of the next upgrade's price, so a level equal to the list's
  // length has no further upgrade. With prices 10, 20 and 30, a clan at level 1 pays 20.
  if (level < 0 || static_cast<size_t>(level) >= prices.size()) {
    engine::Log::Error("GameParamsScript: no upgrade price for clan level " + std::to_string(level));
    return;
  }
  const int price = prices[static_cast<size_t>(level)];
  Request(Code(ServerRequestCode::UpgradeClan), {{"cid", Num(clanId())}},
          [this, clan = std::weak_ptr<data::ClanInfo>(_clan), price](const std::string& answer) {
            auto c = clan.lock();
            // Level and gold change together and only on "1". If the clan object is gone by then,
            // neither changes.
            if (answer != "1" || !c) return;
            c->level += 1;
            playerMoney3 -= static_cast<float>(price);
            Vexel::SendMonoMessage("BuyNewMapDone");
          },
          false);
}

}  // namespace vexel
