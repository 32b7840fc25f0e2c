// The profile reader of the parameters answer: the service keys, then the
// player record "r" and the keys that need a loaded profile. Every index from
// the answer is checked against its table; what does not fit is logged and
// skipped.
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ZEval.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/backend/ServerScript.h"
#include "game/app/RewardBattleConfigObj.h"
#include "game/data/BombConfigObj.h"
#include "game/data/Clans.h"
#include "game/data/MissionBox.h"
#include "game/data/OfferBox.h"
#include "game/data/PackBox.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/LoadParamsHost.h"
#include "game/data/LoadParamsScript.h"
#include "game/data/LoadParamsText.h"
#include "game/data/PlayerChars.h"
#include "game/data/TaskBox.h"
#include "game/data/WeaponSkins.h"
#include "game/data/WeaponUpgrade.h"

namespace vexel {
namespace {

using Fields = std::vector<std::string_view>;
// The rating table has one entry more than this, so its valid indexes run from 0 to 19.
constexpr int kGameTypeMembers = 19;  // members of GameType

// An index past the end and a JSON null both give nullptr, so callers treat a short record and an
// empty field alike. The pointer leads into r and is valid as long as r is not changed.
const nlohmann::json* Element(const nlohmann::json& r, size_t i) {
  return i < r.size() && !r[i].is_null() ? &r[i] : nullptr;
}
// A missing element becomes an empty text, which Strict refuses and the lenient conversions turn
// into their default.
std::string ElementText(const nlohmann::json& r, size_t i) {
  const nlohmann::json* e = Element(r, i);
  return e != nullptr ? params::Text(*e) : std::string();
}
// Missing and unreadable elements both read as 0; use Strict where the two must not pass for a
// real 0.
int ElementInt(const nlohmann::json& r, size_t i) { return data::TryConvert::ToInt32(ElementText(r, i), 0); }

// Strict: an integer text, else nullopt.
template <class T>
std::optional<T> Strict(std::string_view text) {
  // from_chars skips no blanks, and the end check refuses leftovers: "12" gives 12, while "12a",
  // "" and a number too large for T give nullopt. An unsigned T also refuses "-1".
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Writes in place and keeps the size of the table: "5;0;2" into two entries stores 5 and 0 and
// drops the 2. Entries beyond a short text keep their old value.
void IntList(const std::string& text, std::vector<int>& into) {
  // The fields are views into text, so the text must outlive them; callers that pass a temporary
  // are fine because it lives until the call ends.
  const Fields f = StringExtensions::Split(text, ';');
  for (size_t i = 0; i < f.size() && i < into.size(); ++i) into[i] = data::TryConvert::ToInt32(f[i], 0);
}

// Per game type: base money, base experience and the money cap of a battle.
void Rewards(const nlohmann::json& brw, GameParamsScript& gps) {
  for (const auto& [key, value] : brw.items()) {
    const auto type = static_cast<GameType>(data::TryConvert::ToInt32(std::string_view(key), 0));
    std::shared_ptr<GameTypeConfigObj> config = gps.getGameTypeConfig(type).config;
    // The size test comes before the three reads below; a longer list is accepted and its extra
    // elements are ignored.
    if (!config || !value.is_array() || value.size() < 3) {
      engine::Log::Warning("profile: no rewards of game type " + key);
      continue;
    }
    // A game type without rewards of its own gets a new object built from the general battle
    // rewards, so the three writes below land in this type's object.
    if (!config->rewardConfig) config->rewardConfig = std::make_shared<RewardBattleConfigObj>(gps.rewardBattleConfig);
    config->rewardConfig->baseBucksReward = data::TryConvert::ToInt32(value[0]);
    config->rewardConfig->baseExpReward = data::TryConvert::ToInt32(value[1]);
    config->rewardConfig->maxBucksReward = data::TryConvert::ToInt32(value[2]);
  }
}

// The bomb mode's settings; any key other than the named ones is an item
// reference whose value is its price in the mode's shop, in the order of the
// answer's text (`order`: the keys as written; empty, the table's own order).
void BombSettings(const nlohmann::json& cfg, const std::vector<std::string>& order, GameParamsScript& gps) {
  // The cast gives null both when the bomb type has no settings and when its settings are of
  // another class, so one test covers both.
  auto bomb = std::dynamic_pointer_cast<BombConfigObj>(gps.getGameTypeConfig(GameType::bomb).config);
  if (!bomb) {
    engine::Log::Error("profile: no bomb settings for \"cfg_bomb\"");
    return;
  }
  // Prices gather in local lists and replace the old ones at the end, so reading a second answer
  // does not append to the first.
  std::vector<int> weapons, items;
  // The value is converted both ways up front, and the key then decides which of the two is
  // stored.
  auto apply = [&](const std::string& key, const nlohmann::json& value) {
    const int i = data::TryConvert::ToInt32(value);
    const float f = data::TryConvert::ToFloat(value);
    if (key == "balance") bomb->startBalance = i;
    else if (key == "maxBalance") bomb->maxBalance = i;
    else if (key == "killReward") bomb->killReward = i;
    else if (key == "assistReward") bomb->assistReward = i;
    else if (key == "winReward") bomb->winReward = i;
    else if (key == "loseReward") bomb->loseReward = i;
    else if (key == "detectDist") bomb->bombDetectionDistance = f;
    else if (key == "detectAngle") bomb->bombDetectionAngle = f;
    else if (key == "shopTime") bomb->shoppingTime = f;
    else if (key == "rounds") bomb->roundsCount = i;
    else {
      // Just the price is kept, not the item it belongs to, so a price is known by its place in
      // the list. Keys for weapon A at 300, item B at 50 and weapon C at 700 give weapons {300,
      // 700} and items {50}. References of other types are dropped.
      const FastInventar fi = FastInventar::Parse(key);
      if (fi.Type == InventarType::weapons) weapons.push_back(i);
      else if (fi.Type == InventarType::items) items.push_back(i);
    }
  };
  // nlohmann::json sorts object keys, which loses the order of the text, so the recorded keys lead
  // the walk. They are used when their count matches the table's; otherwise the sorted order has
  // to do.
  if (!order.empty() && order.size() == cfg.size()) {
    for (const std::string& key : order)
      if (auto it = cfg.find(key); it != cfg.end()) apply(key, *it);
  } else {
    for (const auto& [key, value] : cfg.items()) apply(key, value);
  }
  bomb->weaponsPrices = std::move(weapons);
  bomb->itemsPrices = std::move(items);
  // Both bomb types share this one object, so a later change made through either row shows in the
  // other.
  for (auto& row : gps.gameTypeConfig)
    if (row.gametype == GameType::bomb || row.gametype == GameType::clanwarBomb) row.config = bomb;
}

// "sfr": [{"rg": regions, "host": address}, …]; an element without an integer
// "rg" or a text "host" is logged and skipped.
void SmartfoxRegions(const nlohmann::json& list, LoadParamsHost& host) {
  if (!list.is_array()) {
    engine::Log::Error("profile: \"sfr\" is not a list");
    return;
  }
  for (const auto& element : list) {
    const nlohmann::json* rg = params::Find(element, "rg");
    const nlohmann::json* address = params::Find(element, "host");
    // Strict reading keeps a broken "rg" from turning into region mask 0; the element is skipped
    // instead.
    const auto regions = rg != nullptr ? Strict<int32_t>(params::Text(*rg)) : std::nullopt;
    if (!regions || address == nullptr || !address->is_string()) {
      engine::Log::Error("profile: an \"sfr\" element needs an integer \"rg\" and a \"host\" text; skipped");
      continue;
    }
    host.ServeRegionsBySmartfox(*regions, address->get<std::string>());
  }
}

// "phr" to "sfc": the realtime regions and version, the chat and the app ids.
void NetworkKeys(const nlohmann::json& data, LoadParamsHost& host) {
  if (const auto* v = params::Find(data, "sfr")) SmartfoxRegions(*v, host);
  if (const auto* v = params::Find(data, "phr")) {
    // A lenient read would turn a broken text into 0 and change the enabled regions, so it is
    // refused and the present mask stays.
    if (auto mask = Strict<int32_t>(params::Text(*v)))
      host.SetEnabledRegions(*mask);
    else
      engine::Log::Error("profile: \"phr\" is no integer; the enabled regions are kept");
  }
  // Stays empty without "mchat", so the host can tell a missing mode from mode 0. InitChat is
  // called in either case.
  std::optional<int32_t> chatMode;
  if (const auto* v = params::Find(data, "mchat")) chatMode = data::TryConvert::ToInt32(*v);
  host.InitChat(chatMode);
  if (const auto* v = params::Find(data, "pha")) host.SetOnlineVersion(params::Text(*v));
  // The two app ids are static members, so they are stored even when there is no app root; the
  // chat server below needs the root object.
  if (const auto* v = params::Find(data, "phcapp")) ObjectsHolderScript::ChatAppId = params::Text(*v);
  if (const auto* v = params::Find(data, "phapp")) ObjectsHolderScript::AppId = params::Text(*v);
  if (const auto* v = params::Find(data, "sfc")) {
    const nlohmann::json* address = params::Find(*v, "host");
    if (address == nullptr || !address->is_string()) {
      engine::Log::Error("profile: \"sfc\" has no \"host\" text; the chat server is kept");
    } else if (!Vexel::OH) {
      engine::Log::Warning("profile: no app root for \"sfc\"");
    } else {
      SFSChatConnectionParams& chat = Vexel::OH->SFSChatConnectionInfo;
      // Address and zone belong to one connection: the zone is taken just when the address is
      // valid, and it keeps its old value when the answer has none.
      chat.Address = address->get<std::string>();
      if (const auto* zone = params::Find(*v, "zone")) chat.Zone = params::Text(*zone);
    }
  }
}

// Runs before the player record is looked at, so these keys take effect even when the record turns
// out to be missing. The back-end client and the host may both be null, and each key that needs
// one tests for it.
void ServiceKeys(const nlohmann::json& data, GameParamsScript& gps, LoadParamsHost* host) {
  ServerScript* ss = Vexel::SS.get();
  if (const auto* v = params::Find(data, "token"); v && ss) ss->secret_token = params::Text(*v);
  if (const auto* v = params::Find(data, "offer")) OfferBox::init(*v);
  if (const auto* v = params::Find(data, "sq"); v && host) host->missionsFromServer(*v);
  if (const auto* v = params::Find(data, "mss")) data::MissionBox::parse(*v);
  // The four values are taken together or not at all; a shorter list changes none of them.
  if (const auto* v = params::Find(data, "lp"); v && v->is_array() && v->size() >= 4) {
    gps.EndGameLosePointAccrue = data::TryConvert::ToFloat((*v)[0]);
    gps.KdLosePointsAccrue = data::TryConvert::ToFloat((*v)[1]);
    gps.BotMatchLosePointsThreshold = data::TryConvert::ToFloat((*v)[2]);
    gps.MaxLosePoints = data::TryConvert::ToFloat((*v)[3]);
  }
  if (const auto* v = params::Find(data, "payment"); v && host) {
    const std::string text = params::Text(*v);
    // "web" alone enables web payment without an address. "web:pay" gives "pay", cut after the
    // first colon, so "web:a:b" gives "a:b"; a longer text without a colon, such as "webpay", is
    // passed whole.
    if (text.starts_with("web")) {
      std::optional<std::string> address;
      if (text.size() > 3) {
        const size_t colon = text.find(':');
        address = colon == std::string::npos ? text : text.substr(colon + 1);
      }
      host->EnableWebPayment(address);
    }
  }
  // The flag can be switched on here but not off: a value other than "true" leaves it as it is.
  if (const auto* v = params::Find(data, "ddos"); v && ss && params::Text(*v) == "true") ss->DDOSMode = true;
  if (host != nullptr)
    NetworkKeys(data, *host);
  else
    engine::Log::Warning("profile: no platform; the region, chat and version keys are ignored");
  if (const auto* v = params::Find(data, "brw"); v && v->is_object()) Rewards(*v, gps);
  // The three keys exclude each other in this order: "bot" and "bot2" are just logged, and "bot3"
  // is read when neither of them is present.
  if (params::Find(data, "bot") != nullptr) {
    engine::Log::Error("bot");
  } else if (params::Find(data, "bot2") != nullptr) {
    engine::Log::Error("bot2");
  } else if (const auto* v = params::Find(data, "bot3")) {
    const std::string text = params::Text(*v);
    // The first two characters hold the level in the server's code. Taking them from an empty text
    // is valid and yields an empty view.
    gps.minimumLvlForOnline = ServerScript::DecodeServerCode(std::string_view(text).substr(0, 2));
  }
  if (const auto* v = params::Find(data, "cw"); v && v->is_array() && v->size() >= 2) {
    gps.clanWarConfig.LoopMinutes = data::TryConvert::ToInt32(params::Text((*v)[0]), 0);
    gps.clanWarConfig.BattleMinutes = data::TryConvert::ToInt32(params::Text((*v)[1]), 0);
  }
  // Eight elements are needed because the highest index read is 7; elements 0 and 6 are not used.
  // The last value goes to the host, the others to the player settings.
  if (const auto* v = params::Find(data, "cl"); v && v->is_array() && v->size() >= 8) {
    PlayerConfig& pc = gps.playerConfig;
    pc.StopPlayerPing = data::TryConvert::ToInt32((*v)[1]);
    pc.DisconnectPlayerPing = data::TryConvert::ToInt32((*v)[2]);
    pc.damagePing = data::TryConvert::ToInt32((*v)[3]);
    pc.fatalNoJumpPing = data::TryConvert::ToInt32((*v)[4]);
    pc.ApplyFatalDamageTimeout = data::TryConvert::ToFloat((*v)[5]);
    if (host != nullptr) host->SetFreeCaseOpenDelay(data::TryConvert::ToFloat((*v)[7]));
  }
  if (const auto* v = params::Find(data, "aim"); v && v->is_array() && v->size() >= 2) {
    gps.playerConfig.delayAutoShootable = data::TryConvert::ToFloat((*v)[0]);
    gps.playerConfig.autoaimForce = data::TryConvert::ToFloat((*v)[1]);
  }
  if (const auto* v = params::Find(data, "bundles"); v && v->is_object() && ss) {
    for (const auto& [name, revision] : v->items()) {
      const int rev = data::TryConvert::ToInt32(params::Text(revision), 0);
      // "*" sets the client's own revision, while another name sets the revision of that one pack.
      // Packs the answer does not name keep theirs.
      if (name == "*") {
        ss->assetRevision = rev;
      } else if (DownloadInfo* info = ss->findInfo(name)) {
        info->assetRevision = rev;
      } else {
        engine::Log::Warning("profile: no asset pack \"" + name + "\" for its revision");
      }
    }
  }
  // Appended after the maps the root has numbered; nothing renumbers them.
  if (const auto* v = params::Find(data, "maps")) BuiltInMap::AppendFromAnswer(gps.builtInMaps, *v);
  if (const auto* v = params::Find(data, "cdn"); v && ss) {
    // Entry 0 is the one the answer replaces. The list grows only when it is empty, so further
    // paths stay in place.
    if (ss->assetPaths.empty()) ss->assetPaths.resize(1);
    ss->assetPaths[0] = params::Text(*v);
  }
  // The default equals the compared version, so a device with nothing stored counts as current and
  // keeps its regions; a different stored version makes the host forget them.
  if (host != nullptr && engine::Prefs::GetString("phrv", "2.7.0") != "2.7.0") host->ForgetStoredRegions();
}

// Weapon end times on the ownership clock: 1 is owned without end, 0 not owned.
void WeaponExpiry(const std::string& text, double serverNow, GameParamsScript& gps) {
  const Fields f = StringExtensions::Split(text, ';');
  // Two clocks meet here: the answer counts in server time, the table in ownership time. Adding
  // now - t moves a time from the first to the second.
  const int64_t now = GameParamsScript::OwnershipSeconds();
  const auto t = static_cast<int64_t>(serverNow);
  for (size_t i = 0; i < f.size() && i < gps.inventarWeaponsExpireTime.size(); ++i) {
    int64_t v = data::TryConvert::ToLong(f[i], 0);
    // The server time added here cancels out below, which leaves now + kPermanentSeconds.
    if (v == 1) v = t + GameParamsScript::kPermanentSeconds;
    // With t = 1000 and now = 50, an end at 1600 becomes 650, which is still 600 seconds ahead. A
    // 0 becomes -950, and LoadLegacyFI takes a value of 0 or less as not owned.
    gps.inventarWeaponsExpireTime[i] = v + now - t;
  }
}

void Ratings(const nlohmann::json* ratings, GameParamsScript& gps) {
  // Cleared before the check, so an answer without ratings leaves zeros rather than the ratings of
  // an earlier load.
  gps._playerRating.assign(kGameTypeMembers + 1, 0);
  if (ratings == nullptr || !ratings->is_object()) return;
  for (const auto& [key, value] : ratings->items()) {
    // The default of -1 sends an unreadable key to the error branch; a default of 0 would store
    // its rating under game type 0.
    const int type = data::TryConvert::ToInt32(std::string_view(key), -1);
    if (type < 0) {
      engine::Log::Error("Invalid gameType at rating array");
    } else if (type >= static_cast<int>(gps._playerRating.size())) {
      engine::Log::Error("Rating of game type " + std::to_string(type) + " is beyond the table; ignored");
    } else {
      gps._playerRating[static_cast<size_t>(type)] = data::TryConvert::ToInt32(value);
    }
  }
}

// "id" and the server time "t"; the time in unix seconds, 0 when absent.
double IdAndServerTime(const nlohmann::json& data, GameParamsScript& gps) {
  // Stays 0 for an unreadable time as well, and the day number then keeps its old value.
  double serverNow = 0;
  if (const auto* v = params::Find(data, "id")) {
    gps.playerId = data::TryConvert::ToInt32(params::Text(*v), 0);
    engine::Log::Info("id = " + std::to_string(gps.playerId));
  }
  if (const auto* v = params::Find(data, "t")) {
    if (auto t = Strict<uint32_t>(params::Text(*v))) {
      serverNow = *t;
      // Whole days since the unix epoch: 172805 / 86400 gives day 2.
      gps.dayNum = static_cast<int>(*t / 86400);
      engine::Log::Info(std::to_string(*t) + " " + std::to_string(gps.dayNum));
      // The server time is handed over together with the local uptime of the same moment, so the
      // two can be related later.
      if (Vexel::SS) Vexel::SS->SetServerTime(*t, engine::Time::realtimeSinceStartup());
    } else {
      engine::Log::Error("profile: \"t\" is no time");
    }
  }
  return serverNow;
}

// The name, the registration and the play time.
void RecordIdentity(const nlohmann::json& r, GameParamsScript& gps) {
  if (Element(r, 1) != nullptr) gps.set_playerName(ElementText(r, 1));
  // A missing element arrives as an empty text, which Strict refuses, so the old time stays and
  // the error is logged.
  if (auto reg = Strict<int64_t>(ElementText(r, 25)))
    gps.registerTime = static_cast<double>(*reg);
  else
    engine::Log::Error("profile: the registration time is no number");
  if (auto play = Strict<int>(ElementText(r, 27)))
    gps.playTime = *play;
  else
    engine::Log::Error("profile: the play time is no number");
  // Tests the stored value, so it has to follow the read above; an unreadable play time leaves the
  // earlier value to decide.
  if (gps.playTime == 0) VexelAnalytics::SendStat("ABplayer", gps.ABPlayer());
}

// Items, money, weapons, experience, skins, bonuses, VIP, the skin worn,
// special items, moderation and deaths.
void RecordProgress(const nlohmann::json& r, double serverNow, GameParamsScript& gps) {
  IntList(ElementText(r, 4), gps.inventarItems);
  gps.playerMoney = ElementInt(r, 5);
  // Fills the expiry table that LoadLegacyFI checks, so the progress must be read before the quick
  // slots.
  WeaponExpiry(ElementText(r, 7), serverNow, gps);
  gps.playerExp = ElementInt(r, 10);
  gps.playerFrags = ElementInt(r, 11);
  gps.playerLevelIndex = ElementInt(r, 12);
  IntList(ElementText(r, 13), gps.playerHasSkins);
  {
    const std::string text = ElementText(r, 15);
    const Fields f = StringExtensions::Split(text, ';');
    gps.bonusCollected = params::IntField(f, 0);
    gps.bonusCollectedVip = params::IntField(f, 1);
  }
  gps.playerVoices = ElementInt(r, 16);
  // A count above 0 raises the flag; a count of 0 does not lower it.
  if (gps.playerVoices > 0 && Vexel::SS) Vexel::SS->payer = true;
  {
    const int64_t u = data::TryConvert::ToLong(ElementText(r, 17), 0);
    const double now = GameParamsScript::OwnershipClock();
    // 1 stands for VIP without end and is put far into the future. Otherwise the remaining time is
    // added to the ownership clock: with server time 1000 and clock 50, an end at 4600 becomes
    // 3650, and 0 becomes -950, which is past.
    gps.vipEnd = static_cast<float>(u == 1 ? now + 1e12 : now + static_cast<double>(u - static_cast<int64_t>(serverNow)));
  }
  gps.playerSkin = PlayerChars::ValidateCharSkin(0, ElementInt(r, 18));
  {
    const std::string text = ElementText(r, 19);
    const Fields f = StringExtensions::Split(text, ';');
    for (size_t i = 0; i < f.size() && i < gps.inventarSpecItems.size(); ++i)
      gps.inventarSpecItems[i] = f[i].size() > 6 ? data::TryConvert::ToInt32(f[i], 0) : ServerScript::DecodeServerCode(f[i]);
  }
  gps.moderType = ElementInt(r, 21);
  gps.playerDead = ElementInt(r, 28);
}

// Ratings, the third money, the battle pass and the season.
void RecordSeason(const nlohmann::json& r, GameParamsScript& gps) {
  Ratings(Element(r, 29), gps);
  gps.playerMoney3 = data::TryConvert::ToFloat(ElementText(r, 39), 0);
  gps.battlepassExp = ElementInt(r, 40);
  // An empty season list would make the remainder below a division by zero, so the index is then
  // left alone.
  if (!gps.seasonItems.empty()) {
    const auto n = static_cast<int64_t>(gps.seasonItems.size());
    // Shifts the season by 8 and wraps it into the list, also for negative results. With five
    // seasons, 10 gives 2, and 7 gives -1, which wraps to 4. The 64-bit type keeps the subtraction
    // from overflowing.
    gps.currentSeasonIndex = static_cast<int>((((int64_t{ElementInt(r, 41)} - 8) % n) + n) % n);
  }
}

// The avatar and title worn, and the avatars owned.
void RecordLooks(const nlohmann::json& r, InventoryScript* is, GameParamsScript& gps) {
  {
    const std::string text = ElementText(r, 14);
    const Fields f = StringExtensions::Split(text, ';');
    gps.curAvatar = params::IntField(f, 0);
    // A text with just the avatar falls back to the inventory's default title, or to 0 without an
    // inventory.
    gps.curTitul = f.size() > 1 ? params::IntField(f, 1) : (is != nullptr ? is->DefaultTitulId : 0);
  }
  // Without element 30 the avatars keep their present ownership, rather than all being marked as
  // not owned.
  if (is != nullptr && Element(r, 30) != nullptr) {
    const std::string text = ElementText(r, 30);
    const Fields f = StringExtensions::Split(text, ';');
    for (size_t i = 0; i < f.size(); ++i) {
      if (i >= is->avatars.size()) {
        engine::Log::Info("INVALID AVATAR INDEX " + std::to_string(i) + ", value is " + std::string(f[i]));
        continue;
      }
      // The table may hold empty entries, which are skipped. Avatars beyond a short text are not
      // touched.
      if (is->avatars[i]) is->avatars[i]->set_hasItem(data::TryConvert::ToInt32(f[i], 0) > 0);
    }
  }
}

// The clothes owned and those character 0 wears.
void RecordClothes(const nlohmann::json& r, GameParamsScript& gps) {
  IntList(ElementText(r, 23), gps.playerHasClothes);
  {
    const std::string text = ElementText(r, 24);
    const Fields f = StringExtensions::Split(text, ';');
    auto& worn = gps.playerCharConfig[0].clothes;
    // Moves on for filled fields only, so gaps close up: "12;;40" puts the checked 12 into slot 0
    // and the checked 40 into slot 1. Slots left over keep their contents.
    size_t slot = 0;
    for (std::string_view field : f) {
      if (field.empty()) continue;
      if (slot >= worn.size()) break;
      worn[slot++] = gps.CheckClothesForPlayer(data::TryConvert::ToInt32(field, -1));
    }
  }
}

// The keys read once the record is: clan, packs, bomb mode, matchmaking and
// reward tuning, the first visit, the competitive ban.
void DependentKeys(const nlohmann::json& data, const std::vector<std::string>& bombKeyOrder, GameParamsScript& gps) {
  if (const auto* v = params::Find(data, "clan"); v && !v->is_null()) gps.set_clan(data::Clans::parseClan(*v));
  if (const auto* v = params::Find(data, "pcs")) PackBox::parse(*v);
  // "rrm" asks for a private copy of the rating settings: the profile already
  // holds its own by value, so there is nothing to do.
  if (const auto* v = params::Find(data, "mincopy")) gps.minCopyright = data::TryConvert::ToInt32(params::Text(*v), 0);
  if (const auto* v = params::Find(data, "cfg_bomb"); v && v->is_object()) BombSettings(*v, bombKeyOrder, gps);
  // Three elements are required although element 0 is not read; the two waiting times are at 1 and
  // 2.
  if (const auto* v = params::Find(data, "mmcfg"); v && v->is_array() && v->size() >= 3) {
    gps.matchmakeConfig.waitLobbyTime = static_cast<float>(data::TryConvert::ToInt32(params::Text((*v)[1]), 0));
    gps.matchmakeConfig.waitLobbyTimeClanwar = static_cast<float>(data::TryConvert::ToInt32(params::Text((*v)[2]), 0));
  }
  if (const auto* v = params::Find(data, "rwcfgf")) {
    // get_ref throws when the value is not a string, so the type is tested first; a wrong type and
    // an unreadable list then share the error below.
    auto gifts = v->is_string() ? FastInventar::TryParseMultiple(v->get_ref<const std::string&>(), true) : std::nullopt;
    if (gifts)
      gps.rewardConfig.free = std::move(*gifts);
    else
      engine::Log::Error("profile: \"rwcfgf\" is no gift list; the free gifts are kept");
  }
  if (const auto* v = params::Find(data, "f"); v && data::TryConvert::ToInt32(params::Text(*v), 0) == 1) {
    gps.needTraining = true;
    gps.firstVisit = true;
  }
  if (const auto* c = params::Find(data, "competConfig")) {
    if (const auto* minutes = params::Find(*c, "matchmakeBanMinutes")) {
      // The answer gives minutes and the setting holds seconds: 15 becomes 900. The penalty is
      // read only when the minutes are present.
      gps.RatingConfig.competitiveBanTime = data::TryConvert::ToInt32(*minutes) * 60;
      if (const auto* fine = params::Find(*c, "ratingPenalty"))
        gps.RatingConfig.competitiveRatingFine = data::TryConvert::ToInt32(*fine);
    }
  }
}

}  // namespace

// Applies the service keys first, then reads the record if there is one. Without a usable record
// it sends a statistic and returns normally, so the caller goes on loading with the service keys
// in effect.
void LoadParamsScript::_parseProfile(const nlohmann::json& data) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) {
    engine::Log::Error("profile: no profile object");
    return;
  }
  ServiceKeys(data, *gps, host);
  const nlohmann::json* r = params::Find(data, "r");
  // A record of one element or none counts as no profile.
  if (r == nullptr || !r->is_array() || r->size() <= 1) {
    VexelAnalytics::SendStat("startcheat");
    return;
  }
  ReadPlayerRecord(data);
}

// Needs a profile object and an array under "r", both of which _parseProfile has checked. The
// order matters: the server time feeds the expiry conversions, and items and weapons must be in
// place before the quick slots that are checked against them.
void LoadParamsScript::ReadPlayerRecord(const nlohmann::json& data) {
  GameParamsScript& gps = *Vexel::GPS;
  InventoryScript* is = Vexel::IS.get();
  const nlohmann::json& r = *params::Find(data, "r");  // checked by the caller
  // Comes before the record is read, so what it sets is overwritten by the record and not the
  // other way round.
  gps.Init();
  const double serverNow = IdAndServerTime(data, gps);
  if (const auto* v = params::Find(data, "tss")) {
    data::TaskBox::parse(*v);
    data::TaskBox::ActivateTasks();
  }
  RecordIdentity(r, gps);
  RecordProgress(r, serverNow, gps);
  RecordSeason(r, gps);

  if (const auto* v = params::Find(data, "chars")) PlayerChars::parse(*v);
  // Runs even when the answer has no "chars".
  PlayerChars::PostProcess();
  RecordLooks(r, is, gps);
  if (const auto* v = params::Find(data, "unlock")) ItemUnlock::Parse(*v);
  if (const auto* v = params::Find(data, "wpu")) {
    WeaponSkins::Parse(*v);
    WeaponUpgrade::Parse(*v);
  }
  RecordClothes(r, gps);
  if (const auto* e = Element(r, 2); e != nullptr && e->is_string()) {
    const std::string text = e->get<std::string>();
    // The first character picks the format. Neither '$' nor '%' belongs to the base64 alphabet, so
    // a legacy text cannot be mistaken for one of the newer ones.
    if (text.starts_with('$'))
      LoadFI(text);
    else if (text.starts_with('%'))
      LoadFISix(text);
    else
      LoadLegacyFI(text);
  }
  DependentKeys(data, bombKeyOrder_, gps);
}

void LoadParamsScript::LoadFI(std::string_view text) { LoadFIGrid(text, 7); }
void LoadParamsScript::LoadFISix(std::string_view text) { LoadFIGrid(text, 6); }

// The text is a format mark, one character for the selected set, then two characters per slot, set
// after set. With seven slots the second set starts at 2 + 7 * 2 = 16, with six at 14. With six,
// the slots from index 6 on are not written.
void LoadParamsScript::LoadFIGrid(std::string_view text, int slots) {
  GameParamsScript& gps = *Vexel::GPS;
  if (text.size() < 2) return;
  gps.SelectedInventorySetIndex = ServerScript::DecodeServerCode(text[1]);
  size_t at = 2;
  for (size_t s = 0; s < GameParamsScript::FI_SETS; ++s) {
    for (size_t k = 0; k < static_cast<size_t>(slots); ++k, at += 2) {
      if (at + 2 > text.size()) return;  // a short text keeps the rest
      const int v = ServerScript::DecodeServerCode(text.substr(at, 2));
      // The low eight bits are the item number and the next four its type: 778 is 3 * 256 + 10, so
      // type 3, number 10. Type 15 stands for -1, since four bits cannot hold a negative number.
      int type = (v >> 8) & 15;
      if (type == 15) type = -1;
      const FastInventar fi(type, v & 255);
      gps.FastInventarABC[s][k] = fi;
      // Live and cached sets start out with the same values; the scan below is handed the live
      // set.
      gps.CachedFastInventarABC[s][k] = fi;
    }
    if (Vexel::IS) Vexel::IS->ScanClearFI(gps.FastInventarABC[s], false);
  }
}

// Decodes to byte pairs of type and number and fills the set that fastInventar returns. Slots
// beyond the decoded pairs keep their contents.
void LoadParamsScript::LoadLegacyFI(std::string_view text) {
  GameParamsScript& gps = *Vexel::GPS;
  std::optional<std::string> bytes = ZEval::DecodeBase64(text);
  if (!bytes) {
    engine::Log::Error("profile: the quick-slot text is no base64");
    return;
  }
  auto& set = gps.fastInventar();
  // The test on 2 * k + 1 makes sure that both bytes of the pair exist, so an odd last byte is
  // ignored.
  for (size_t k = 0; 2 * k + 1 < bytes->size() && k < set.size(); ++k) {
    // char may be signed, and then byte 255 would read as -1 and miss the comparison below; the
    // cast keeps it at 255.
    const auto typeByte = static_cast<uint8_t>((*bytes)[2 * k]);
    const int type = typeByte == 255 ? -1 : typeByte;
    const int num = static_cast<uint8_t>((*bytes)[2 * k + 1]);
    FastInventar fi(type, num);
    // An item slot is cleared when its number lies outside the table or the player has none left.
    // The range test must stay first, as it guards the index.
    if (type == 3 && (num >= static_cast<int>(gps.inventarItems.size()) || gps.inventarItems[static_cast<size_t>(num)] < 1))
      fi = FastInventar::NONE;
    // The same for weapons: ValidWeapon is asked before the expiry table is indexed, and a
    // converted time of 0 or less clears the slot.
    if (type == 4 && (!gps.ValidWeapon(num) || gps.inventarWeaponsExpireTime[static_cast<size_t>(num)] <= 0))
      fi = FastInventar::NONE;
    set[k] = fi;
  }
}

}  // namespace vexel
