#include "servers/backend/BackendServer.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "sdk/social/Signature.h"
#include "servers/backend/Answers.h"
#include "servers/backend/CaseShelf.h"
#include "servers/backend/FormBody.h"
#include "servers/backend/MarketStore.h"
#include "servers/backend/TaskStore.h"
#include "servers/backend/PackShelf.h"
#include "servers/backend/ProfileRules.h"
#include "servers/backend/ProfileStore.h"
#include "servers/backend/RequestGate.h"
#include "servers/backend/SocialStore.h"
#include "servers/backend/StoreReceipt.h"
#include "servers/backend/TokenCheck.h"
#include "servers/backend/WebLogin.h"

namespace servers::backend {

namespace {

using nlohmann::json;

// Answers the client shows as the server-error screen; short enough (under 128
// bytes) to be taken as special answers rather than data.
struct Refusal {
  std::string code;
};

std::string Join(const json& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ';';
    out += list[i].is_string() ? list[i].get<std::string>() : list[i].dump();
  }
  return out;
}

std::string RandomToken() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// Valid UTF-8, so that the stored profile stays writable as JSON.
bool ValidText(const std::string& text) {
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::exception&) {
    return false;
  }
}

// Why a player's name cannot be taken; nullopt when it can. Every markup code
// the client's labels know opens with "[", so no bracket at all is let in.
std::optional<std::string> NameFault(const std::string& name) {
  if (name.empty() || name.size() > 32 || !ValidText(name)) return "a name of 1 to 32 bytes of UTF-8";
  for (unsigned char c : name) {
    if (c == '[' || c == ']') return "a name with markup (\"[\" or \"]\")";
    if (c < 0x20 || c == 0x7f || c == '^' || c == ';') return "a name with a control character, \"^\" or \";\"";
  }
  return std::nullopt;
}

std::string Hex(uint64_t v) {
  std::ostringstream s;
  s << std::uppercase << std::hex << v;
  return s.str();
}

// A request being handled: its fields, the player and a working copy of the
// profile that is stored only when the handler ends without a refusal.
struct Call {
  const FormBody& form;
  int64_t playerId = 0;
  json profile;
  bool changed = false;
  std::string refusal{};               // why the request changed nothing, for the log
  std::vector<std::string> dropped{};  // what a stored choice left out, for the log

  // Refuses with an answer the client takes as "no" rather than as a server error.
  std::string Refuse(std::string why, std::string answer) {
    refusal = std::move(why);
    return answer;
  }

  const std::string& Text(std::string_view key) const {
    const std::string* v = form.Find(key);
    if (v == nullptr) throw Refusal{"field"};
    return *v;
  }
  int64_t Int(std::string_view key, int64_t lo, int64_t hi) const {
    const auto v = ToInt(Text(key));
    if (!v || *v < lo || *v > hi) throw Refusal{"field"};
    return *v;
  }
  bool Has(std::string_view key) const { return form.Find(key) != nullptr; }
  int64_t Get(const char* key) const { return profile.value(key, int64_t{0}); }
  void Set(const char* key, json value) {
    profile[key] = std::move(value);
    changed = true;
  }
};

// Takes `price` from the named stored balance; false (nothing taken) when it is short.
bool Pay(Call& call, const char* wallet, int64_t price) {
  if (price <= 0 || call.Get(wallet) < price) return false;
  call.Set(wallet, call.Get(wallet) - price);
  return true;
}

// Adds `delta` to entry `index` of the stored list `key`, growing it with zeros.
void AddTo(Call& call, const char* key, int64_t index, int64_t delta) {
  json list = call.profile.value(key, json::array());
  while (list.size() <= static_cast<size_t>(index)) list.push_back(0);
  list[index] = list[index].get<int64_t>() + delta;
  call.Set(key, std::move(list));
}

// Entry `index` of the stored list `key`, 0 when absent.
int64_t EntryOf(const Call& call, const char* key, int64_t index) {
  const json list = call.profile.value(key, json::array());
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index].get<int64_t>() : 0;
}

// A count of the stored weapon-skin table, written as a number or as text.
int64_t CountOf(const json& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  return v.is_string() ? ToInt(v.get<std::string>()).value_or(0) : 0;
}

// One reward of a battle-pass level: a kind of the client's item kinds
// (-1 none), its number and count.
struct RewardRef {
  int64_t kind = -1, number = 0, count = 1;
};
inline constexpr int64_t kKindAvatar = 2, kKindItem = 3, kKindWeapon = 4, kKindWeaponSkin = 6, kKindSpec = 7,
                         kKindSkin = 8, kKindClothes = 9, kKindMoney = 10, kKindGold = 11, kKindPassExp = 13;
// The catalogue's boxes and case a rewarded video gives.
constexpr int64_t kKitBox = 8, kRentBox = 13, kFreeCase = 18;

// Entry `index` of a ";" text list of counts grown by `delta` (the stored avatar and clothes lists).
std::string AddToText(const std::string& list, size_t index, int64_t delta) {
  auto fields = SplitList(list);
  if (fields.size() <= index) fields.resize(index + 1, "0");
  fields[index] = std::to_string(ToInt(fields[index]).value_or(0) + delta);
  std::string out;
  for (const std::string& f : fields) out += (out.empty() ? "" : ";") + f;
  return out;
}

struct PassCard {
  int64_t experience = 0;
  RewardRef reward[2];  // the free track, the pass track
};
struct PassSeason {
  int64_t index = 0;
  std::vector<PassCard> cards;
};

// The season records the client also ships (SeasonConfigObj), sorted by their
// index; a file that does not read is logged and left out.
std::vector<PassSeason> ReadSeasons(const std::string& folder) {
  std::vector<PassSeason> out;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto record = engine::ParseJson(text.str());
    const bool isSeason = record && record->is_object() && record->value("$type", json()) == "SeasonConfigObj";
    try {
      if (!isSeason) throw std::invalid_argument("not a season record");
      PassSeason season{record->value("SeasonIndex", int64_t{0}), {}};
      for (const json& c : record->at("cards")) {
        PassCard card{c.value("experience", int64_t{0}), {}};
        const char* tracks[] = {"item", "itemVIP"};
        for (int t = 0; t < 2; ++t) {
          const json r = c.value(tracks[t], json::object());
          card.reward[t] = {r.value("typeItem", int64_t{-1}), r.value("indexItem", int64_t{0}), r.value("count", int64_t{1})};
        }
        season.cards.push_back(card);
      }
      out.push_back(std::move(season));
    } catch (const std::exception&) {
      engine::Log::Error("backend: cannot read the season " + entry.path().string());
    }
  }
  if (error) engine::Log::Error("backend: cannot read the seasons in " + folder);
  std::sort(out.begin(), out.end(), [](const PassSeason& a, const PassSeason& b) { return a.index < b.index; });
  return out;
}


// What one request may add or store: the fixture's "limits" (see there), its
// VIP bonus and the free-gift ladder it sends. Each entry of the ladder is the
// claim text of its step ("i3;1").
struct Limits {
  int64_t maxBucksReward = 0, maxMatchExp = 0, maxRatingChange = 0, videoGold = 0, vipBonus = 0;
  int levelMaxAvail = 0;
  std::set<int64_t> freeAvatars, freeWeapons, defaultItems;
  std::vector<std::string> giftLadder;
};

std::optional<Limits> ReadLimits(const json& fixture) {
  const json limits = fixture.value("limits", json());
  const json service = fixture.value("service", json::object());
  if (!limits.is_object()) return std::nullopt;
  Limits out;
  try {
    out.maxBucksReward = limits.at("maxBucksReward").get<int64_t>();
    out.maxMatchExp = limits.at("maxMatchExp").get<int64_t>();
    out.maxRatingChange = limits.at("maxRatingChange").get<int64_t>();
    out.videoGold = limits.at("videoGold").get<int64_t>();
    out.levelMaxAvail = limits.at("levelMaxAvail").get<int>();
    out.vipBonus = fixture.at("price").at("vipbonus").get<int64_t>();
    for (const json& v : limits.at("freeAvatars")) out.freeAvatars.insert(v.get<int64_t>());
    for (const json& v : limits.at("freeWeapons")) out.freeWeapons.insert(v.get<int64_t>());
    for (const json& v : limits.at("defaultItems")) out.defaultItems.insert(v.get<int64_t>());
    const auto ladder = SplitList(service.value("rwcfgf", std::string()));
    if (ladder.size() % 2 != 0) return std::nullopt;
    for (size_t i = 0; i < ladder.size(); i += 2) {
      // Only what the gift handler can grant: items, weapons, skins, avatars, clothes, money and gold.
      const std::string& what = ladder[i];
      const int64_t number = what.size() > 1 ? ToInt(what.substr(1)).value_or(-1) : -1;
      const bool known = (what.size() > 1 && std::string_view("iwqkac").find(what[0]) != std::string_view::npos &&
                          number >= 0 && number < 200) ||
                         what == "$0" || what == "*0";
      if (!known || ToInt(ladder[i + 1]).value_or(0) <= 0) return std::nullopt;
      out.giftLadder.push_back(what + ";" + ladder[i + 1]);
    }
  } catch (const json::exception&) {
    return std::nullopt;
  }
  if (out.maxBucksReward < 0 || out.maxMatchExp < 0 || out.maxRatingChange < 0 || out.levelMaxAvail < 1)
    return std::nullopt;
  return out;
}

// Requests whose replay (the same body posted again after a network error)
// must not be applied twice, by the name their last answer is kept under.
std::optional<std::string> ReplayKey(int64_t code, const FormBody& form) {
  if (code == 6 && form.Find("itemnum") == nullptr) {
    const std::string* reason = form.Find("cs");
    return reason != nullptr && *reason == "0" ? "x2" : "gold";  // the end screen's claim, or a video's
  }
  if (code == 7) return "gift";
  if (code == 15) return "report";
  if (code == 3) return "pass";
  if (code == 4) return "passLevels";
  if (code == 36) return "unlock";
  if (code == 667) return "mission";
  if (code == 902) return "quest";
  if (code == 1801) return "sell";
  if (code == 1802) return form.Find("revert") != nullptr ? "revert" : "buy";
  if (code == 1805) return "craft";
  if (code == 908) return "offer";
  if (code == 1002) return "portion";
  if (code == 701) return "upgrade";
  if (code == 911) return "cards";
  if (code == 23) return "vip";
  if (code == 3100) return "code";
  if (code == 301 && form.Find("inc") != nullptr) return "clanTask";  // its share must not count twice
  if (code == 300 || code == 301) return "taskClaim";  // a claim's rewards are granted once
  return std::nullopt;
}

// A grant's "cx" is the item's absolute count, so a replayed one answers the
// count as it is now: a second claim taken for a replay must not bring back a
// copy that was opened since.
std::string WithCurrentCount(const std::string& answer, const json& profile) {
  const std::optional<json> j = engine::ParseJson(answer);
  if (!j || !j->is_object() || j->size() != 1 || !j->contains("cx") || !(*j)["cx"].is_string()) return answer;
  const std::vector<std::string> f = SplitList((*j)["cx"].get<std::string>());
  const std::optional<int64_t> item =
      f.size() == 2 && f[0].size() > 1 && f[0][0] == 'i' ? ToInt(f[0].substr(1)) : std::nullopt;
  if (!item) return answer;
  const json list = profile.value("items", json::array());
  const int64_t count = *item >= 0 && static_cast<size_t>(*item) < list.size() && list[*item].is_number_integer()
                            ? list[*item].get<int64_t>()
                            : 0;
  return json{{"cx", f[0] + ";" + std::to_string(count)}}.dump();
}

// Whether a request that repeats the body of the last one under `key` is its
// replay. A report carries its time, so a repeated one always is. Two gift
// claims of one body are a day apart. Two gold grants may share a body, but
// rewarded videos are at least 300 s apart, while the client's five posts of
// one request take some 30 s each (an end screen's claim belongs to the report
// before it, which clears the claim's entry).
bool IsReplay(const std::string& key, int64_t then, int64_t now) {
  // A level collected, a mission unlocked or the quest's reward taken cannot
  // happen twice, so the same body again is always a replay.
  if (key == "report" || key == "pass" || key == "unlock" || key == "quest" || key == "taskClaim") return true;
  // A listing is bought or withdrawn once. Two sales or crafts of one body may
  // be meant, so only the five posts of one request (30 s each) count as a replay.
  // A code typed again later is the player's new try, refused as used, since
  // the client adds what the first answer names once more.
  if (key == "buy" || key == "revert") return true;
  if (key == "sell" || key == "craft" || key == "code") return now - then <= 150;
  // The kit box may be claimed every two minutes: only the posts of one request are its replay.
  if (key == "portion") return now - then <= 150;
  if (key == "gift") return then / 86400 == now / 86400;
  return now - then <= 240;
}

// The clan prices of the price data ("clanCreatePrice" "<id>;<silver>",
// "clanUpgradePrice" "<level>;<gold>;…"), the client's defaults without them.
SocialRules ReadSocialRules(const json& price) {
  SocialRules rules;
  const auto text = [&](const char* key) {
    const auto it = price.find(key);
    return it != price.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (const auto f = SplitList(text("clanCreatePrice")); f.size() > 1) rules.createPrice = ListInt(text("clanCreatePrice"), 1);
  if (const auto f = SplitList(text("clanUpgradePrice")); f.size() > 1) {
    rules.upgradePrices.clear();
    for (size_t i = 1; i < f.size(); i += 2) rules.upgradePrices.push_back(ToInt(f[i]).value_or(0));
  }
  return rules;
}

bool TokensEqual(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string WebLoginProof(std::string_view network, std::string_view uid, std::string_view sessionKey,
                          const BackendConfig::WebLoginKey& key) {
  if (key.appSecret.empty()) return {};
  const std::string u(uid), session(sessionKey);
  if (network == "vk") return Md5Hex(key.appId + "_" + u + "_" + key.appSecret);
  if (network == "ok") return Md5Hex(u + session + key.appSecret);
  if (network == "mm")
    return sdk::social::OkSignature({{"app_id", key.appId}, {"session_key", session}, {"vid", u}}, key.appSecret);
  return {};
}

struct BackendServer::Impl {
  BackendConfig config;
  std::string secret;
  json fixture;
  ProfileStore store;
  httplib::Server http;
  std::thread thread;
  std::unique_ptr<RequestGate> gate;  // the public port, in front of `http`
  int port = 0;
  std::mutex mutex;
  std::mutex forcedMutex;  // guards `forced` and `config.chatMode` alone, so the switches never wait for a request
  std::optional<ForcedAnswer> forced;
  Limits limits;
  PackShelf packs;
  SocialStore social;
  json rankLimits;  // the login's "ratingConfig2"; null without limits
  // A clan, friend or report request; nullopt for any other code.
  std::optional<std::string> Social(int64_t code, Call& call);
  json Card(int64_t id);
  // Makes the community's players, clans and wars once, in a store that has none of them yet.
  void SeedCommunity();
  // The signing secret and the fixture's records; false (logged) when one is missing.
  bool LoadFixture();
  // The database's tables, the catalogue and cases built on them, and the seasons.
  bool OpenStores();
  // The rank limits of the clan checks, from the rating record.
  void ReadRankLimits(SocialRules& rules);
  // Community players who ask every new player for friendship.
  std::vector<int64_t> greeters;
  MarketStore market;
  CaseShelf cases;
  // The tasks of the parameters answer with the player's progress ("tss"), and their reports.
  TaskStore tasks;
  json Tasks(int64_t player);
  std::string TaskReport(Call& call);
  std::string TaskScore(Call& call);
  std::string TaskDone(Call& call, const json& task, int64_t id);
  std::string ClanTasks(Call& call);  // 8383: the clan's tasks only
  // The rewards of a task's "bonus" list granted; their texts joined by ";".
  std::string GrantBonus(Call& call, const std::vector<std::string>& fields);

  int64_t Now() const {
    if (config.clock) return config.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  // The user the Graph API confirms a Facebook login's token for; nullopt for
  // any other request. Asked before the lock, so other requests go on meanwhile.
  std::optional<std::string> FacebookLoginUser(const FormBody& form) const;
  // `form` is the body's fields, nullopt when the body is too long or no form.
  std::string Handle(const std::string& body, const std::optional<FormBody>& form, std::string& logLine, bool& warn,
                     const std::optional<std::string>& facebookUser);
  std::string Login(const FormBody& form, std::string& logLine, const std::optional<std::string>& facebookUser);
  std::string Dispatch(int64_t code, Call& call);
  // Request handlers, by name.
  std::string DeleteAccount(Call& call);
  std::string GoldOrItem(Call& call);
  std::string PlayerMoney(Call& call);
  std::string UpdateName(Call& call);
  std::string UseItem(Call& call);
  std::string SetSkin(Call& call);
  std::string ChangeSet(Call& call);
  std::string ParametersAnswer(int64_t id, const std::string& token, const json& profile, bool firstVisit);
  json Record(int64_t id, const json& p) const;
  std::vector<int64_t> Deal(const std::string& key, size_t minFields) const;
  std::string Purchase(Call& call, bool paid, const char* list);
  std::string BuyItem(Call& call);
  std::string BuySkin(Call& call);
  std::string BuyWeapon(Call& call);
  std::string GoldGrant(Call& call);
  std::string FreeGift(Call& call);
  std::string BeginLevel(Call& call);
  std::string AddWeaponExp(Call& call, json& rewards) const;
  std::optional<int64_t> PlayedSeconds(const Call& call, const std::string& room, int64_t gameType) const;
  std::string EndLevel(Call& call);
  std::string ExtraRewards(Call& call);
  int64_t MatchMoneyCap(const Call& call) const;
  std::string Statistics(Call& call);
  std::string SetAvatar(Call& call);
  std::string SetClothes(Call& call);
  std::string SaveQuickSlots(Call& call);
  std::string UseWeaponSkin(Call& call);
  // The player market and crafting.
  struct SkinRecord {
    int group = -1, rare = 0, market = 0, bp = 0, blackMarket = 0, weapon = -1;
    bool HasCollection() const { return market != 0 || bp != 0 || blackMarket != 0; }
  };
  std::vector<SkinRecord> skins;  // by registry id
  std::vector<int64_t> craftPrice;  // money, by rarity value
  bool ReadCatalogue();
  std::optional<std::string> SkinKey(const std::string& code) const;
  const SkinRecord* BaseOf(const std::string& key) const;
  int64_t OwnedCopies(const Call& call, const std::string& key) const;
  bool TakeCopy(Call& call, const std::string& key);
  void AddCopy(Call& call, const std::string& key);
  std::string SellerName(const Call& call) const;
  std::string MarketList(Call& call);
  std::string MarketSell(Call& call);
  std::string MarketBuy(Call& call);
  std::string MarketItems(Call& call);
  std::string MarketHistory(Call& call);
  std::string MarketCraft(Call& call);
  std::string OpenCase(Call& call);
  // Special items by catalogue number: the price of each term (a day, a week,
  // for good) and whether it is paid in gold; 0 is not sold.
  struct SpecPrice {
    int64_t price[3] = {0, 0, 0};
    bool gold[3] = {false, false, false};
  };
  std::vector<SpecPrice> specPrices;
  std::string BuySpecItem(Call& call);
  std::string BuyOfferPack(Call& call);
  std::string StorePurchase(Call& call);
  std::string PackAnswer(Call& call);
  std::optional<std::string> PackValue(int64_t packId) const;
  std::vector<std::pair<std::string, int64_t>> GrantPack(Call& call, const std::vector<std::string>& fields);
  std::string GrantPass(Call& call, const RewardRef& reward);
  std::string CurrencyPortion(Call& call);
  // The arsenal: weapon upgrades, experience cards, level unlocks and VIP.
  struct UpgradeRecord {
    int64_t skin = -1, price = 0;
    bool gold = false;
  };
  std::vector<std::vector<UpgradeRecord>> upgrades;  // by weapon id
  std::map<int64_t, int64_t> expCards;               // item id -> experience of one card
  std::vector<int64_t> itemLevels, weaponLevels;     // needed player level, by catalogue id
  void ReadArsenal(const json& catalogue, const std::map<std::string, int>& skinIds);
  std::optional<UpgradeRecord> UpgradeOf(int64_t weapon, int64_t skin) const;
  std::string BuyWeaponUpgrade(Call& call);
  std::string WeaponExpCard(Call& call);
  std::string UnlockItem(Call& call, const std::string& code, int64_t level);
  std::string BuyVIP(Call& call);
  std::string FreeItems(Call& call, int64_t reason);
  std::string VideoPoolItem(Call& call);
  std::string RewardedGift(Call& call, int64_t reason, int64_t item);
  // The battle pass, the missions and the social quest.
  std::vector<PassSeason> seasons;
  int64_t SeasonNumber() const;
  int64_t SeasonEnd() const;
  const PassSeason* CurrentSeason(Call& call) const;
  bool PassBought(const Call& call) const;
  std::string Grant(Call& call, const RewardRef& reward);
  std::string CollectPass(Call& call);
  std::string PassLevels(Call& call);
  std::string Unlock(Call& call);
  std::string MissionEnd(Call& call);
  std::string TakeBonus(Call& call);
  bool MissionPlayable(const Call& call, size_t index) const;
  json Missions(const json& profile) const;
  json SocialQuestState(const json& profile) const;

  // What the player owns, as the stored profile says.
  bool WeaponUsable(const Call& call, int64_t weapon) const;
  bool SpecialOwned(const Call& call, int64_t special) const;
  bool SkinOwned(const Call& call, const std::string& skin, int64_t weapon) const;
  std::string Matchmake(Call& call);
  std::string News(Call& call);
  std::string Squad(Call& call);
  std::string PromoCode(Call& call);
  std::string Profiles(Call& call);
  std::string SocialMission(Call& call);
  // Squads by code: the owner's player id, held while the server runs; the
  // squad each player last made or joined, whose chat channel is theirs.
  std::map<std::string, int64_t> squads;
  std::map<int64_t, std::string> squadOf;
  static constexpr size_t kMaxSquads = 10000;

  // Matchmaking: per game type and network version, the room that askers are
  // sent to until it is full or stale.
  struct OpenRoom {
    std::string key;
    int64_t srv = 0;
    int64_t since = 0;
    int64_t players = 0;
  };
  std::map<std::string, OpenRoom> openRooms;
};

BackendServer::BackendServer(BackendConfig config) : impl_(std::make_unique<Impl>()) {
  impl_->config = std::move(config);
}

BackendServer::~BackendServer() { Stop(); }

bool BackendServer::Start() {
  Impl& s = *impl_;
  if (!s.LoadFixture() || !s.OpenStores()) return false;
  AddRoutes();
  return Listen();
}

bool BackendServer::Impl::LoadFixture() {
  if (config.signingSeed.empty()) {
    engine::Log::Error("backend: no signing seed is set");
    return false;
  }
  secret = Md5Hex(config.signingSeed);
  std::ifstream in(config.fixturePath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto read = engine::ParseJson(text.str(), nullptr, {.comments = true});
  if (!in || !read || !read->is_object() || !(*read)["profile"].is_object() || !(*read)["price"].is_object()) {
    engine::Log::Error("backend: cannot read the fixture " + config.fixturePath);
    return false;
  }
  auto ladder = ReadLimits(*read);
  if (!ladder) {
    engine::Log::Error("backend: the fixture's limits or gift ladder are incomplete: " + config.fixturePath);
    return false;
  }
  fixture = std::move(*read);
  limits = std::move(*ladder);
  return true;
}

bool BackendServer::Impl::OpenStores() {
  if (!store.Open(config.dbPath)) return false;
  SocialRules rules = ReadSocialRules(fixture["price"]);
  ReadRankLimits(rules);
  if (!social.Open(store.handle(), std::move(rules))) return false;
  if (!config.communityPath.empty()) SeedCommunity();
  if (!market.Open(store.handle()) || !ReadCatalogue()) return false;
  if (!tasks.Open(store.handle())) return false;
  if (!cases.Build(config.cataloguePath)) return false;
  seasons = ReadSeasons(config.seasonsFolder);
  return true;
}

void BackendServer::Impl::ReadRankLimits(SocialRules& rules) {
  std::ifstream in(config.ratingConfigPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto record = engine::ParseJson(text.str());
  if (in && record) rules.ReadRankLimits(*record);
  if (!rules.rank8 || !rules.rank18)
    engine::Log::Warning("backend: no rank limits in " + config.ratingConfigPath +
                         "; clan minimum ranks are not checked");
  // The login hands the client one list of rank limits for every game type
  // ("ratingConfig2"): the bomb mode's, which the clan checks then use alike.
  if (rules.rank8) {
    rankLimits = json(rules.rank8->limits);
    if (rules.rank18) rules.rank18->limits = rules.rank8->limits;
  }
}

void BackendServer::AddRoutes() {
  Impl& s = *impl_;
  s.packs.Build(s.config.packsFolder, s.config.mapsFolder);  // a missing pack is logged and not served
  s.http.Get(R"(/packs/([A-Za-z0-9_.\-]{1,128}))", [this](const httplib::Request& req, httplib::Response& res) {
    if (const std::string* pack = impl_->packs.Find(req.matches[1].str()))
      res.set_content(*pack, "application/zip");
    else
      res.status = 404;
  });
  s.http.set_keep_alive_max_count(1);
  s.http.set_payload_max_length(s.config.maxBodyBytes);
  s.http.Post(s.config.script, [this](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(impl_->forcedMutex);
      if (impl_->forced) {
        engine::Log::Warning("backend: request answered by the test switch");
        res.status = impl_->forced->status;
        res.set_content(impl_->forced->body, "text/plain");
        return;
      }
    }
    res.set_content(Handle(req.body), "text/plain");
  });
  s.http.Get(kTokenCheckPath, [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(impl_->mutex);
    std::string answer = TokenCheckAnswer(impl_->store, req.get_param_value("id"), req.get_param_value("token"));
    // The chat server lets a player into the channel of the clan named here alone.
    auto checked = engine::ParseJson(answer);
    if (checked && checked->value("ok", false) == true) {
      const int64_t player = ToInt(req.get_param_value("id")).value_or(0);
      const auto clan = impl_->social.ClanOf(player).first;
      if (clan > 0) (*checked)["data"]["clan"] = std::to_string(clan);
      // And the squad's, checked again at each subscribe to it.
      if (auto squad = impl_->squadOf.find(player); squad != impl_->squadOf.end())
        (*checked)["data"]["squad"] = squad->second;
      answer = checked->dump();
    }
    res.set_content(answer, "application/json");
  });
  // A body over the limit never reaches the handler; it still gets the error answer.
  s.http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req,
                                                                   httplib::Response& res) {
    if (res.status != 413) return httplib::Server::HandlerResponse::Unhandled;
    engine::Log::Warning("backend: " + req.path + " refused: size");
    res.status = 200;
    res.set_content("error:size", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  }));
}

bool BackendServer::Listen() {
  Impl& s = *impl_;
  // The HTTP server listens behind the gate, which alone takes outside connections.
  const int behind = s.http.bind_to_any_port("127.0.0.1");
  if (behind <= 0) {
    engine::Log::Error("backend: cannot listen on 127.0.0.1 behind the gate");
    return false;
  }
  s.thread = std::thread([this] { impl_->http.listen_after_bind(); });
  // The socket listens from bind on; wait for the loop so that Stop finds it running.
  for (int i = 0; i < 5000 && !s.http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  GateLimits gate;
  gate.maxBodyBytes = s.config.maxBodyBytes;
  s.gate = std::make_unique<RequestGate>(gate, behind);
  if (!s.gate->Start(s.config.host, s.config.port)) {
    Stop();
    return false;
  }
  s.port = s.gate->port();
  engine::Log::Info("backend: listening on " + Url());
  return true;
}

void BackendServer::Stop() {
  if (impl_->gate) impl_->gate->Stop();
  if (!impl_->thread.joinable()) return;
  impl_->http.stop();
  impl_->thread.join();
}

int BackendServer::port() const { return impl_->port; }

std::string BackendServer::Url() const {
  return "http://" + impl_->config.host + ":" + std::to_string(impl_->port) + "/";
}

void BackendServer::ForceAnswer(std::optional<ForcedAnswer> answer) {
  std::lock_guard lock(impl_->forcedMutex);
  impl_->forced = std::move(answer);
}

void BackendServer::SetChatMode(std::optional<int> mode) {
  std::lock_guard lock(impl_->forcedMutex);
  impl_->config.chatMode = mode;
}

int64_t BackendServer::OfferListing(const std::string& sellerUid, const std::string& sellerName,
                                    const std::string& skin, const std::string& price) {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  const auto key = s.SkinKey(skin);
  const auto cents = ParsePriceCents(price);
  if (!key || !cents) {
    engine::Log::Error("backend: no listing of skin \"" + skin + "\" at \"" + price + "\": not traded or out of range");
    return 0;
  }
  auto seller = s.store.FindByUid(sellerUid);
  if (!seller) {
    json profile = s.fixture["profile"];
    profile["registered"] = s.Now();
    profile["name"] = sellerName;
    // No secret or token hashes to an empty text: nobody logs in as the seller.
    const int64_t id = s.store.Create(sellerUid, std::string(), std::string(), profile.dump());
    seller = id != 0 ? s.store.FindById(id) : std::nullopt;
  }
  const int64_t id = seller ? s.market.Add(seller->id, sellerName, *key, *cents, s.Now()) : 0;
  if (id == 0) engine::Log::Error("backend: cannot store the listing of " + sellerUid);
  return id;
}

std::pair<int64_t, std::string> BackendServer::OtherPlayerSession(const std::string& uid, const std::string& name) {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  const std::string token = RandomToken();
  auto player = s.store.FindByUid(uid);
  if (!player && !token.empty()) {
    json profile = s.fixture["profile"];
    profile["registered"] = s.Now();
    profile["name"] = name;
    // No secret: the session is the only way in.
    const int64_t id = s.store.Create(uid, std::string(), Sha256Hex(token), profile.dump());
    if (id != 0) return {id, token};
  } else if (player && !token.empty() && s.store.SetToken(player->id, Sha256Hex(token))) {
    return {player->id, token};
  }
  engine::Log::Error("backend: no session for " + uid);
  return {0, ""};
}

std::string BackendServer::Handle(const std::string& body) {
  const auto start = std::chrono::steady_clock::now();
  std::string logLine;
  std::string answer;
  bool warn = false;
  if (impl_->config.onRequest) impl_->config.onRequest(body);
  std::optional<FormBody> form;
  if (body.size() <= impl_->config.maxBodyBytes) form = ParseFormBody(body);
  const std::optional<std::string> facebookUser = form ? impl_->FacebookLoginUser(*form) : std::nullopt;
  {
    std::lock_guard lock(impl_->mutex);
    answer = impl_->Handle(body, form, logLine, warn, facebookUser);
  }
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  logLine += " (" + std::to_string(us) + " us)";
  if (warn || answer.starts_with("error")) engine::Log::Warning(logLine);
  else engine::Log::Info(logLine);
  return answer;
}

std::optional<std::string> BackendServer::Impl::FacebookLoginUser(const FormBody& form) const {
  const std::string *code = form.Find("requestCode"), *network = form.Find("snt"), *token = form.Find("secret");
  if (!code || *code != "1" || form.Find("conf0") || !network || *network != "fb" || !token) return std::nullopt;
  // Only a signed login makes the back end ask the network.
  if (!SignatureValid(form, secret)) return std::nullopt;
  const auto key = config.webLoginKeys.find("fb");
  if (key == config.webLoginKeys.end()) return std::nullopt;
  return FacebookTokenUser({config.facebookGraph, key->second.appId, key->second.appSecret,
                            std::chrono::milliseconds(config.facebookTimeoutMs)},
                           *token);
}

std::string BackendServer::Impl::Handle(const std::string& body, const std::optional<FormBody>& form,
                                        std::string& logLine, bool& warn,
                                        const std::optional<std::string>& facebookUser) {
  logLine = "backend: request";
  auto refuse = [&](const std::string& code) {
    logLine += " refused: " + code;
    return "error:" + code;
  };
  if (body.size() > config.maxBodyBytes) return refuse("size");
  if (!form) return refuse("form");
  // Request codes are positive; -1 marks a missing or unreadable one.
  const std::string* codeText = form->Find("requestCode");
  const int64_t code = codeText ? ToInt(*codeText).value_or(-1) : -1;
  if (code >= 0) logLine += " " + std::to_string(code);
  if (!SignatureValid(*form, secret)) return refuse("sig");
  if (code < 0) return refuse("field");
  try {
    if (code == 1) {
      if (form->Find("conf0") != nullptr) {
        logLine += " start configuration: ok";
        return fixture.value("startConfig", json::object()).dump();
      }
      return Login(*form, logLine, facebookUser);
    }
    // Every other request belongs to a logged-in player: the id and the token
    // the login issued must agree.
    const std::string* idText = form->Find("id");
    const std::string* token = form->Find("token");
    const auto id = idText ? ToInt(*idText) : std::nullopt;
    if (!id || token == nullptr) return refuse("token");
    auto player = store.FindById(*id);
    if (!player || player->tokenHash != Sha256Hex(*token)) return refuse("token");
    logLine += " from " + std::to_string(*id);
    auto profile = engine::ParseJson(player->profile);
    if (!profile || !profile->is_object()) return refuse("store");
    // A replayed request gets the answer it got the first time, and nothing else happens.
    const auto replayKey = ReplayKey(code, *form);
    const std::string bodyHash = replayKey ? Sha256Hex(body) : std::string();
    if (replayKey) {
      const json last = profile->value("replay", json::object()).value(*replayKey, json::object());
      if (last.value("body", std::string()) == bodyHash && IsReplay(*replayKey, last.value("time", int64_t{0}), Now())) {
        logLine += ": replayed, the first answer again";
        const std::string first = last.value("answer", std::string());
        return code == 1002 ? WithCurrentCount(first, *profile) : first;
      }
    }
    const json stored = *profile;
    Call call{*form, *id, std::move(*profile)};
    social.Seen(*id, Now());
    std::string answer = Dispatch(code, call);
    if (!call.refusal.empty()) {
      call.profile = stored;
      call.changed = false;
    }
    if (replayKey) {
      json replay = call.profile.value("replay", json::object());
      replay[*replayKey] = {{"body", bodyHash}, {"answer", answer}, {"time", Now()}};
      call.Set("replay", std::move(replay));
    }
    if (call.changed && !store.SaveProfile(*id, call.profile.dump())) return refuse("store");
    if (!call.refusal.empty()) {
      logLine += " refused: " + call.refusal;
      warn = true;
    } else {
      logLine += ": ok";
    }
    if (!call.dropped.empty()) {
      logLine += ", not owned, left out:";
      for (const std::string& d : call.dropped) logLine += " " + d;
      warn = true;
    }
    return answer;
  } catch (const Refusal& r) {
    return refuse(r.code);
  } catch (const json::exception& e) {
    logLine += std::string(" (") + e.what() + ")";
    return refuse("store");  // a stored profile of the wrong shape
  }
}

std::string BackendServer::Impl::Login(const FormBody& form, std::string& logLine,
                                       const std::optional<std::string>& facebookUser) {
  const std::string* uid = form.Find("uid");
  const std::string* loginSecret = form.Find("secret");
  if (uid == nullptr || loginSecret == nullptr || uid->empty() || uid->size() > 128) throw Refusal{"field"};
  // A social network's user is a player of that network: the same id on
  // another network or on a phone is someone else.
  std::string storedUid = *uid;
  bool proven = false;
  const std::string* network = form.Find("snt");
  const bool social = network && (*network == "vk" || *network == "ok" || *network == "mm" || *network == "fb");
  // Social users are kept as "<network>:<uid>"; a device's uid ("mob@…", "gpg@…")
  // never holds ":", so no device login can name, and so make, a social user.
  if (!social && uid->find(':') != std::string::npos) {
    logLine += " (a device uid with \":\", the mark of a social network's user)";
    throw Refusal{"field"};
  }
  if (social) {
    storedUid = *network + ":" + *uid;
    const auto key = config.webLoginKeys.find(*network);
    if (key == config.webLoginKeys.end()) {
      // Nothing could tell this user from anyone naming the same id.
      logLine += " (no login key for " + *network + ")";
      throw Refusal{"auth"};
    }
    if (*network == "fb") {
      if (!facebookUser || *facebookUser != *uid) throw Refusal{"auth"};
    } else {
      const std::string* session = form.Find("session_key");
      const std::string proof = WebLoginProof(*network, *uid, session ? *session : std::string(), key->second);
      if (proof.empty() || !TokensEqual(proof, *loginSecret)) throw Refusal{"auth"};
    }
    proven = true;  // a session's proof changes with the session: it is not kept as the player's secret
  }
  const std::string token = RandomToken();
  if (token.empty()) throw Refusal{"store"};
  auto player = store.FindByUid(storedUid);
  bool firstVisit = false;
  if (!player) {
    json profile = fixture["profile"];
    const std::string* newname = form.Find("newname");
    profile["registered"] = Now();
    if (newname) {
      if (const auto fault = NameFault(*newname)) logLine += " (name left out: " + *fault + ")";
      else profile["name"] = *newname;
    }
    const int64_t id = store.Create(storedUid, Sha256Hex(*loginSecret), Sha256Hex(token), profile.dump());
    if (id == 0) throw Refusal{"store"};
    player = store.FindById(id);
    if (!player) throw Refusal{"store"};
    firstVisit = true;
    for (const int64_t greeter : greeters) this->social.AskFriendship(greeter, id);
  } else if (!proven && player->secretHash != Sha256Hex(*loginSecret)) {
    throw Refusal{"auth"};
  } else if (!store.SetToken(player->id, Sha256Hex(token))) {
    throw Refusal{"store"};
  }
  auto profile = engine::ParseJson(player->profile);
  if (!profile || !profile->is_object()) throw Refusal{"store"};
  logLine += " login of " + std::to_string(player->id) + (firstVisit ? " (new)" : "") + ": ok";
  return ParametersAnswer(player->id, token, *profile, firstVisit);
}

json BackendServer::Impl::Record(int64_t id, const json& p) const {
  json r = json::array();
  for (int i = 0; i < 42; ++i) r.push_back("");
  auto number = [&](const char* key) { return std::to_string(p.value(key, int64_t{0})); };
  std::string name = p.value("name", std::string());
  r[1] = name.empty() ? "Player" + std::to_string(id) : name;
  r[2] = p.value("fastInventory", std::string());
  r[4] = Join(p.value("items", json::array()));
  r[5] = number("money");
  r[7] = Join(p.value("weapons", json::array()));
  r[10] = number("exp");
  r[11] = number("frags");
  r[12] = std::to_string(LevelForExp(p.value("exp", int64_t{0}), limits.levelMaxAvail));
  r[13] = Join(p.value("skins", json::array()));
  r[14] = p.value("avatar", std::string("0"));
  const json marks = p.value("bpMarks", json::array({0, 0}));
  r[15] = Join(marks);
  r[16] = "0";
  r[17] = number("vipEnd");
  r[18] = number("skin");
  r[19] = Join(p.value("specItems", json::array()));
  r[21] = "0";
  r[23] = p.value("clothesCounts", std::string("0"));
  r[24] = p.value("clothes", std::string());
  r[25] = number("registered");
  r[27] = number("playTime");
  r[28] = number("deaths");
  r[29] = p.value("ratings", json::object());
  r[30] = p.value("avatars", std::string("1"));
  // Gold is kept whole plus hundredths, which market sales bring.
  const int64_t goldCents = p.value("goldCents", int64_t{0});
  r[39] = goldCents != 0 ? PriceText(p.value("gold", int64_t{0}) * 100 + goldCents) : number("gold");
  r[40] = number("battlePassExp");
  r[41] = std::to_string(8 + SeasonNumber());  // the client counts seasons from 8
  return r;
}

std::string BackendServer::Impl::ParametersAnswer(int64_t id, const std::string& token, const json& profile,
                                                  bool firstVisit) {
  json prices = {{"tz", 0}, {"price", fixture["price"]}};
  prices["price"]["nextBP"] = DateText(SeasonEnd());
  json player = fixture.value("service", json::object());
  if (std::lock_guard lock(forcedMutex); config.chatMode) player["mchat"] = *config.chatMode;
  json& bundles = player["bundles"];
  if (!bundles.is_object()) bundles = json::object();
  for (const auto& [pack, revision] : packs.revisions()) bundles[pack] = std::to_string(revision);
  player["mss"] = Missions(profile);
  player["sq"] = SocialQuestState(profile);
  player["tss"] = Tasks(id);
  if (rankLimits.is_array()) player["ratingConfig2"] = rankLimits;
  player["token"] = token;
  player["id"] = std::to_string(id);
  player["t"] = Now();
  player["f"] = firstVisit ? 1 : 0;
  json current = profile;
  if (current.value("bpSeason", int64_t{-1}) != SeasonNumber()) current.erase("battlePassExp"), current.erase("bpMarks");
  player["r"] = Record(id, current);
  // Skin counts with the stored setups, one "w<weapon>" text each.
  json wpu = profile.value("wpu", json::object());
  if (!wpu.is_object()) wpu = json::object();
  const json setups = profile.value("weaponSetups", json::object());
  if (setups.is_object())
    for (const auto& [weapon, setup] : setups.items())
      if (setup.is_string()) wpu["w" + weapon] = setup;
  player["wpu"] = std::move(wpu);
  // Weapon experience, which the client reads from the unlock table.
  json unlock = json::object();
  const json totals = profile.value("weaponExp", json::object());
  if (totals.is_object())
    for (const auto& [weapon, total] : totals.items())
      if (total.is_number_integer()) unlock["Lw" + weapon] = total;
  player["unlock"] = std::move(unlock);
  std::string out;
  AppendSegment(out, prices.dump(), secret);
  AppendSegment(out, player.dump(), secret);
  return out;
}

std::string BackendServer::Impl::Dispatch(int64_t code, Call& call) {
  static const std::map<int64_t, std::string (Impl::*)(Call&)> kHandlers = {
      {2, &Impl::DeleteAccount},
      {6, &Impl::GoldOrItem},
      {7, &Impl::FreeGift},
      {8, &Impl::PlayerMoney},
      {10, &Impl::BuySkin},
      {12, &Impl::UpdateName},
      {14, &Impl::BeginLevel},
      {15, &Impl::EndLevel},
      {1502, &Impl::ExtraRewards},
      {17, &Impl::UseItem},
      {26, &Impl::SetSkin},
      {27, &Impl::BuyWeapon},
      {29, &Impl::SetAvatar},
      {31, &Impl::SetClothes},
      {200, &Impl::Statistics},
      {668, &Impl::SaveQuickSlots},
      {669, &Impl::ChangeSet},
      {702, &Impl::UseWeaponSkin},
      {1800, &Impl::MarketList},
      {1801, &Impl::MarketSell},
      {1802, &Impl::MarketBuy},
      {1803, &Impl::MarketItems},
      {1804, &Impl::MarketHistory},
      {1805, &Impl::MarketCraft},
      {910, &Impl::OpenCase},
      {28, &Impl::BuySpecItem},
      {908, &Impl::BuyOfferPack},
      {903, &Impl::StorePurchase},
      {1001, &Impl::PackAnswer},
      {1002, &Impl::CurrencyPortion},
      {3, &Impl::CollectPass},
      {4, &Impl::PassLevels},
      {36, &Impl::Unlock},
      {701, &Impl::BuyWeaponUpgrade},
      {911, &Impl::WeaponExpCard},
      {23, &Impl::BuyVIP},
      {667, &Impl::MissionEnd},
      {902, &Impl::TakeBonus},
      {1401, &Impl::Matchmake},
      {1501, &Impl::News},
      {2100, &Impl::Squad},
      {3100, &Impl::PromoCode},
      {906, &Impl::Profiles},
      {901, &Impl::SocialMission},
      {301, &Impl::TaskReport},
      {300, &Impl::TaskScore},
      {8383, &Impl::ClanTasks}};
  if (const auto handler = kHandlers.find(code); handler != kHandlers.end()) return (this->*handler->second)(call);
  if (auto answer = Social(code, call)) return *answer;
  // Reports that need no answer (FPSStats, SendStattrack),
  // ImHere, and what this back end does not hold (battle-pass cards, offer
  // packs, a market, promotion codes, clans, friends), which gets the answer
  // for "nothing".
  static const std::map<int64_t, std::string> kFixed = {
      {325, ""}, {703, ""}, {2404, ""}, {32, "1"},
      {1601, ""}};
  const auto fixed = kFixed.find(code);
  if (fixed == kFixed.end()) throw Refusal{"request"};
  return fixed->second;
}

// --- Tasks ---

namespace {

constexpr int64_t kClanTaskGroup = 101, kDailyTaskGroup = 99, kContractGroup = 3, kAchievementGroup = 4;
constexpr int64_t kDefaultTaskReportBound = 100;
// The claim values the client writes: a story or clan task, a contract or an achievement stage.
constexpr int64_t kStoryClaim = 597, kSingleClaim = 255;
constexpr int64_t kDailyConditions = 3;

const json* FixtureTask(const json& fixture, int64_t id) {
  const json* list = fixture.contains("tasks") ? &fixture["tasks"] : nullptr;
  if (list == nullptr || !list->is_array()) return nullptr;
  for (const json& t : *list)
    if (t.is_object() && t.value("id", int64_t{0}) == id) return &t;
  return nullptr;
}

// Entry `i` of a ";" list as a count; 0 for an empty, missing or bad entry.
int64_t ListEntry(std::string_view list, size_t i) {
  const std::vector<std::string> fields = SplitList(list);
  return i < fields.size() ? ToInt(fields[i]).value_or(0) : 0;
}

// The target of a condition text ("a25", "b3:15"); nullopt for a bad one.
std::optional<int64_t> ConditionTarget(const std::string& text) {
  if (text.size() < 2 || text[0] < 'a' || text[0] > 'z') return std::nullopt;
  const size_t colon = text.find(':');
  return ToInt(colon == std::string::npos ? text.substr(1) : text.substr(colon + 1));
}

std::string TextOf(const json& task, const char* key) {
  const auto it = task.find(key);
  return it != task.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// The fixture's tasks with the player's stored score and progress; a clan
// task shows its clan's progress and the player's own share ("myprog").
json BackendServer::Impl::Tasks(int64_t player) {
  json out = json::array();
  const int64_t clan = social.ClanOf(player).first;
  for (json t : fixture.value("tasks", json::array())) {
    const int64_t id = t.value("id", int64_t{0});
    const std::optional<TaskRow> row = tasks.Find(player, id);
    if (t.value("grp_id", int64_t{0}) == kClanTaskGroup && clan != 0) {
      t["progress"] = std::to_string(tasks.ClanProgress(clan, id));
      t["myprog"] = row ? ListEntry(row->progress, 0) : 0;
      if (row) t["score"] = row->score;
    } else if (row) {
      t["score"] = row->score;
      t["progress"] = row->progress;
    }
    out.push_back(std::move(t));
  }
  return out;
}

std::string BackendServer::Impl::ClanTasks(Call& call) {
  json out = json::array();
  for (json& t : Tasks(call.playerId))
    if (t.value("grp_id", int64_t{0}) == kClanTaskGroup) out.push_back(std::move(t));
  return out.dump();
}

std::string BackendServer::Impl::GrantBonus(Call& call, const std::vector<std::string>& fields) {
  std::string out;
  for (const auto& [text, number] : GrantPack(call, fields)) out += (out.empty() ? "" : ";") + text;
  return out;
}

// Request 301: a task's progress after a match, or a claim. Progress that
// neither falls nor grows past the per-report bound is stored; otherwise the
// answer carries the stored progress, which the client takes instead. Claimed
// bits are never taken back. A clan task's "inc" goes to the player's clan and
// to the player's own share. A daily task's new bit claims its condition, only
// once reached: the condition's reward of the task's list ("gift"), and the
// task's money once all three are claimed.
std::string BackendServer::Impl::TaskReport(Call& call) {
  const int64_t id = call.Int("task", 1, INT32_MAX);
  const json* task = FixtureTask(fixture, id);
  if (task == nullptr) return call.Refuse("no task " + std::to_string(id), R"({"ok":false})");
  const int64_t bound = fixture.value("limits", json::object()).value("taskReportBound", kDefaultTaskReportBound);
  const int64_t score = call.Int("score", 0, INT32_MAX);
  const int64_t group = task->value("grp_id", int64_t{0});
  const TaskRow stored = tasks.Find(call.playerId, id).value_or(
      TaskRow{task->value("score", int64_t{0}), task->value("progress", std::string())});
  const auto refuse = [&](std::string why) {
    return call.Refuse(std::move(why), json{{"ok", false}, {"progress", stored.progress}}.dump());
  };
  if ((stored.score & ~score) != 0) return refuse("a claim taken back");
  if (group == kClanTaskGroup && call.Has("inc")) {
    const int64_t inc = call.Int("inc", 0, INT32_MAX);
    if (inc > bound) return refuse("a clan task's share out of bounds");
    if (const int64_t clan = social.ClanOf(call.playerId).first; clan != 0) {
      const std::string share = std::to_string(ListEntry(stored.progress, 0) + inc);
      if (!tasks.AddClanProgress(clan, id, inc) || !tasks.Save(call.playerId, id, TaskRow{stored.score, share}))
        throw Refusal{"store"};
      return R"({"ok":true})";
    }
  }
  const std::optional<std::string> progress = AcceptedProgress(stored.progress, call.Text("progress"), bound);
  if (!progress) return refuse("progress out of bounds");
  const int64_t claimed = score & ~stored.score;
  json answer = {{"ok", true}};
  if (claimed != 0) {
    if (group != kDailyTaskGroup || (claimed >> kDailyConditions) != 0) return refuse("no such condition");
    const std::vector<std::string> conditions = SplitList(TextOf(*task, "params"));
    const std::vector<std::string> bonus = SplitList(TextOf(*task, "bonus"));
    const size_t pairs = bonus.size() / 2;
    std::vector<std::string> gift;
    for (size_t i = 0; i < kDailyConditions; ++i) {
      if ((claimed & (int64_t{1} << i)) == 0) continue;
      const std::optional<int64_t> target = i < conditions.size() ? ConditionTarget(conditions[i]) : std::nullopt;
      if (!target || ListEntry(*progress, i) < *target) return refuse("condition " + std::to_string(i) + " not reached");
      // The row's prize as the panel shows it: every second entry of a long list.
      const size_t k = pairs > 4 ? 2 * i : i;
      if (k < pairs) gift.insert(gift.end(), {bonus[2 * k], bonus[2 * k + 1]});
    }
    if (!gift.empty()) answer["gift"] = GrantBonus(call, gift);
    if ((score & 7) == 7) {
      const int64_t money = task->value("money", int64_t{0});
      call.Set("money", call.Get("money") + money);
      answer["money"] = std::to_string(money);
    }
  }
  if (!tasks.Save(call.playerId, id, TaskRow{score, *progress})) throw Refusal{"store"};
  return answer.dump();
}

// Request 300: a story or clan task claimed (597), a contract or achievement
// stage (255), each once and only when its target is reached; a clan task only
// by a member who took part. The answer names what was granted. Without
// "progress" it is the report of a buy task's end.
std::string BackendServer::Impl::TaskScore(Call& call) {
  const int64_t id = call.Int("task", 1, INT32_MAX);
  const json* task = FixtureTask(fixture, id);
  if (task == nullptr) return call.Refuse("no task " + std::to_string(id), R"({"ok":false})");
  if (!call.Has("progress")) return TaskDone(call, *task, id);
  const int64_t group = task->value("grp_id", int64_t{0});
  const bool single = group == kContractGroup || group == kAchievementGroup;
  const int64_t score = call.Int("score", 0, INT32_MAX);
  const auto refuse = [&](std::string why) { return call.Refuse(std::move(why), R"({"ok":false})"); };
  if (group == kDailyTaskGroup || score != (single ? kSingleClaim : kStoryClaim)) return refuse("claim value");
  const TaskRow stored = tasks.Find(call.playerId, id).value_or(
      TaskRow{task->value("score", int64_t{0}), task->value("progress", std::string())});
  if (stored.score != 0) return refuse("task " + std::to_string(id) + " was claimed");
  const std::vector<std::string> params = SplitList(TextOf(*task, "params"));
  const std::optional<int64_t> target =
      params.empty() ? std::nullopt : single ? ConditionTarget(params[0]) : ToInt(params[0]);
  if (!target) return refuse("task " + std::to_string(id) + " has no target");
  int64_t reached = ListEntry(stored.progress, 0);
  if (group == kClanTaskGroup) {
    const int64_t clan = social.ClanOf(call.playerId).first;
    if (clan == 0 || reached < 1) return refuse("not a member who took part");
    reached = tasks.ClanProgress(clan, id);
  }
  if (reached < *target) return refuse("task " + std::to_string(id) + " not reached");
  if (!tasks.Save(call.playerId, id, TaskRow{score, stored.progress})) throw Refusal{"store"};
  json answer = {{"task", std::to_string(id)}};
  const int64_t money = task->value("money", int64_t{0}), gold = task->value("gold", int64_t{0});
  if (money > 0) {
    call.Set("money", call.Get("money") + money);
    answer["money"] = std::to_string(money);
  }
  if (gold > 0) answer["gift"] = GrantBonus(call, {"*0", std::to_string(gold)});
  if (const std::string bonus = GrantBonus(call, SplitList(TextOf(*task, "bonus"))); !bonus.empty()) answer["bonus"] = bonus;
  return answer.dump();
}

// A buy task's end: only once its purchase is owned; the rewards the first
// time, a tenth of its money after that. Answered with the balances.
std::string BackendServer::Impl::TaskDone(Call& call, const json& task, int64_t id) {
  const int64_t score = call.Int("score", 0, limits.maxMatchExp);
  const TaskRow stored = tasks.Find(call.playerId, id).value_or(TaskRow{task.value("score", int64_t{0}), {}});
  const auto answer = [&](int64_t kept) {
    return json{{"avail", {call.Get("money"), call.Get("gold")}}, {"task", id}, {"score", kept}}.dump();
  };
  const std::string params = TextOf(task, "params");
  const int64_t type = task.value("type", int64_t{0}), item = ListEntry(params, 0);
  const bool owned = (type == 7 && EntryOf(call, "weapons", item) > 0) ||
                     (type == 8 && EntryOf(call, "items", item) >= std::max<int64_t>(1, ListEntry(params, 2)));
  if (!owned) return call.Refuse("task " + std::to_string(id) + " not done", answer(stored.score));
  const int64_t money = task.value("money", int64_t{0});
  if (stored.score > 0) {
    call.Set("money", call.Get("money") + money / 10);
  } else {
    call.Set("money", call.Get("money") + money);
    call.Set("gold", call.Get("gold") + task.value("gold", int64_t{0}));
    GrantBonus(call, SplitList(TextOf(task, "bonus")));
  }
  const int64_t kept = std::max(stored.score, std::max<int64_t>(score, 1));
  if (!tasks.Save(call.playerId, id, TaskRow{kept, stored.progress})) throw Refusal{"store"};
  return answer(kept);
}

// --- Squads, viral events and social missions ---

// The master's request makes the squad (or takes it over); a member's asks for
// its owner, 0 when no such squad is held.
std::string BackendServer::Impl::Squad(Call& call) {
  const std::string& key = call.Text("key");
  if (key.empty() || key.size() > 16 || key.find_first_not_of("QWERTYUIOPASDFGHJKLZXCVBNM") != std::string::npos)
    return call.Refuse("squad code", "0");
  if (call.Text("master") == "1") {
    if (!squads.contains(key) && squads.size() >= kMaxSquads) return call.Refuse("too many squads", "0");
    squads[key] = call.playerId;
    squadOf[call.playerId] = key;
    return std::to_string(call.playerId);
  }
  const auto owner = squads.find(key);
  if (owner == squads.end()) return "0";
  squadOf[call.playerId] = key;
  return std::to_string(owner->second);
}

// "vid" asks for (or with "value" stores) the player's viral state; otherwise
// the profiles of "ids", of which this back end holds none.
std::string BackendServer::Impl::Profiles(Call& call) {
  if (!call.Has("vid")) return Social(906, call).value_or(R"({"p":[]})");
  const int64_t event = call.Int("vid", 0, 0);
  const std::string key = "viral" + std::to_string(event);
  if (call.Has("value")) call.Set(key.c_str(), call.Int("value", 0, 131071));
  return json{{"value", std::to_string(call.Get(key.c_str()))}}.dump();
}

std::optional<std::string> BackendServer::Impl::Social(int64_t code, Call& call) {
  SocialCall sc{.form = call.form,
                .player = call.playerId,
                .profile = call.profile,
                .level = LevelForExp(call.Get("exp"), limits.levelMaxAvail) + 1,
                .now = Now(),
                .card = [this](int64_t id) { return Card(id); },
                .refusal = {},
                .changed = false};
  auto answer = social.Handle(code, sc);
  if (!sc.refusal.empty()) call.refusal = sc.refusal;
  if (sc.changed) call.changed = true;
  return answer;
}

// What other players see of a player: name, level index, avatar and title, the two ratings.
void BackendServer::Impl::SeedCommunity() {
  std::ifstream in(config.communityPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto record = engine::ParseJson(text.str(), nullptr, {.comments = true});
  const json clans = record && record->is_object() ? record->value("clans", json()) : json();
  if (!in || !clans.is_array() || clans.size() > 32) {
    engine::Log::Error("backend: cannot read the community " + config.communityPath);
    return;
  }
  // Made once; a store that has them already only learns who greets new players.
  const bool made = store.FindByUid("community-0").has_value();
  int n = 0;
  std::map<std::string, std::pair<int64_t, int64_t>> bySname;  // tag -> clan id, owner
  for (const json& c : clans) {
    const json members = c.is_object() ? c.value("members", json()) : json();
    if (!members.is_array() || members.size() > 64) {
      engine::Log::Error("backend: a community clan has no member list");
      continue;
    }
    SocialStore::SeedClan clan;
    try {
      clan.name = c.value("name", std::string());
      clan.sname = c.value("sname", std::string());
      clan.home = c.value("home", std::string());
      clan.type = c.value("type", int64_t{0});
      clan.minrank = c.value("minrank", int64_t{0});
      clan.level = c.value("level", int64_t{0});
      for (const json& m : members) {
        if (!m.is_object() || !m.value("name", json()).is_string()) continue;
        const std::string uid = "community-" + std::to_string(n++);
        int64_t id = 0;
        if (made) {
          if (const auto known = store.FindByUid(uid)) id = known->id;
        } else {
          json profile = fixture["profile"];
          profile["name"] = m["name"];
          profile["exp"] = std::max<int64_t>(0, m.value("exp", int64_t{0}));
          // No secret hashes to "-": nobody logs in as a community player.
          id = store.Create(uid, "-", "-", profile.dump());
        }
        if (id <= 0) continue;
        clan.members.push_back(id);
        if (m.value("greetsNewPlayers", false)) greeters.push_back(id);
      }
    } catch (const json::exception&) {
      engine::Log::Error("backend: a community clan's fields have the wrong types");
      continue;
    }
    if (made || clan.members.empty()) continue;
    if (const int64_t id = social.AddClan(clan, Now()); id > 0) bySname[clan.sname] = {id, clan.members.front()};
  }
  if (made) return;
  // The wars the community's clans have fought: "clans" two tags, "gt" the clan-war type, "s" the scores.
  const json wars = record->value("wars", json::array());
  int war = 0;
  for (const json& w : wars.is_array() ? wars : json::array()) {
    const json tags = w.is_object() ? w.value("clans", json()) : json();
    const json scores = w.is_object() ? w.value("s", json()) : json();
    if (!tags.is_array() || tags.size() != 2 || !tags[0].is_string() || !tags[1].is_string() || !scores.is_array() ||
        scores.size() != 2 || !scores[0].is_number_integer() || !scores[1].is_number_integer() ||
        !w.value("gt", json()).is_number_integer()) {
      engine::Log::Error("backend: a community war's fields have the wrong types");
      continue;
    }
    const auto a = bySname.find(tags[0].get<std::string>()), b = bySname.find(tags[1].get<std::string>());
    if (a == bySname.end() || b == bySname.end()) {
      engine::Log::Error("backend: a community war names a clan the community has not");
      continue;
    }
    social.RecordClanWar(a->second.second, "community-war-" + std::to_string(war++), w["gt"].get<int64_t>(),
                         std::to_string(a->second.first) + ";" + std::to_string(scores[0].get<int64_t>()) + ";" +
                             std::to_string(b->second.first) + ";" + std::to_string(scores[1].get<int64_t>()),
                         Now());
  }
}

json BackendServer::Impl::Card(int64_t id) {
  const auto player = store.FindById(id);
  if (!player) return json();
  const auto p = engine::ParseJson(player->profile);
  if (!p || !p->is_object()) return json();
  std::string name = p->value("name", std::string());
  if (name.empty()) name = "Player" + std::to_string(id);
  const json ratings = p->value("ratings", json::object());
  const auto rating = [&](const char* key) {
    return ratings.is_object() && ratings.contains(key) && ratings[key].is_number_integer() ? ratings[key].get<int64_t>()
                                                                                           : int64_t{0};
  };
  const json avatar = p->value("avatar", json("0"));
  return {{"name", name},
          {"level", LevelForExp(p->value("exp", int64_t{0}), limits.levelMaxAvail)},
          {"curchar", avatar.is_string() ? avatar.get<std::string>() : std::string("0")},
          {"rating", rating("8")},
          {"rating18", rating("18")}};
}

// The player's done social missions, one bit each, for the next login's "sq".
std::string BackendServer::Impl::SocialMission(Call& call) {
  const int64_t mission = call.Int("mission", 0, 31);
  const int64_t done = call.Get("socialMissions");
  if (((done >> mission) & 1) == 0) call.Set("socialMissions", done | (int64_t{1} << mission));
  return "";
}

// The social quest as the login gives it: the done missions' bits, whether the
// reward was taken, and the fixture's reward as texts ("bonus" as item;count pairs).
json BackendServer::Impl::SocialQuestState(const json& profile) const {
  const json quest = fixture.value("socialQuest", json::object());
  const json items = quest.value("bonus", json::object());
  std::string bonus;
  for (const auto& [item, count] : items.items())
    if (ToInt(item) && count.is_number_integer())
      bonus += (bonus.empty() ? "" : ";") + item + ";" + std::to_string(count.get<int64_t>());
  json sq = {{"m", std::to_string(profile.value("socialMissions", int64_t{0}))},
             {"c", std::to_string(profile.value("questTaken", int64_t{0}))},
             {"money", quest.value("money", std::string("0"))},
             {"gold", quest.value("gold", std::string("0"))}};
  if (!bonus.empty()) sq["bonus"] = bonus;
  return sq;
}

// --- The battle pass ---

// Seasons run back to back from the fixture's "firstSeason", "daysBP" days each.
int64_t BackendServer::Impl::SeasonNumber() const {
  const int64_t days = fixture["price"].value("daysBP", int64_t{0});
  const int64_t since = Now() - fixture.value("firstSeason", int64_t{0});
  return days > 0 && since > 0 ? since / (days * 86400) : 0;
}

int64_t BackendServer::Impl::SeasonEnd() const {
  const int64_t days = fixture["price"].value("daysBP", int64_t{0});
  return fixture.value("firstSeason", int64_t{0}) + (SeasonNumber() + 1) * days * 86400;
}

// The season the client shows (it takes the season number modulo its records);
// the player's pass experience and marks start again with each season.
const PassSeason* BackendServer::Impl::CurrentSeason(Call& call) const {
  const int64_t number = SeasonNumber();
  if (call.Get("bpSeason") != number || !call.profile.contains("bpSeason")) {
    call.Set("bpSeason", number);
    call.Set("battlePassExp", 0);
    call.Set("bpMarks", json::array({0, 0}));
  }
  if (seasons.empty()) return nullptr;
  const int64_t index = number % static_cast<int64_t>(seasons.size());
  for (const PassSeason& season : seasons)
    if (season.index == index) return &season;
  return &seasons.front();
}

// The pass is special item 1, held until its end time.
bool BackendServer::Impl::PassBought(const Call& call) const {
  const json list = call.profile.value("specItems", json::array());
  if (list.size() < 2 || !list[1].is_string()) return false;
  const std::string& end = list[1].get_ref<const std::string&>();
  return end.size() > 6 && ToInt(end).value_or(0) > Now();
}

// Stores one reward and gives its text for the answer ("i4;2"); "" (logged as
// left out) for a kind this back end does not keep.
std::string BackendServer::Impl::Grant(Call& call, const RewardRef& reward) {
  const int64_t n = reward.number, count = reward.count;
  if (n < 0 || n > 100000 || count < 1) {
    call.dropped.push_back("reward " + std::to_string(reward.kind) + ":" + std::to_string(n));
    return {};
  }
  const std::string number = std::to_string(n), amount = ";" + std::to_string(count);
  switch (reward.kind) {
    case kKindItem:
      AddTo(call, "items", n, count);
      return "i" + number + amount;
    case kKindWeapon: {
      json weapons = call.profile.value("weapons", json::array());
      while (weapons.size() <= static_cast<size_t>(n)) weapons.push_back(0);
      weapons[n] = 1;
      call.Set("weapons", std::move(weapons));
      return "w" + number + amount;
    }
    case kKindWeaponSkin: {
      json wpu = call.profile.value("wpu", json::object());
      if (!wpu.is_object()) wpu = json::object();
      const std::string key = "s" + number;
      wpu[key] = (wpu.contains(key) ? CountOf(wpu[key]) : 0) + count;
      call.Set("wpu", std::move(wpu));
      return "q" + number + amount;
    }
    case kKindSkin:
      AddTo(call, "skins", n, 1);
      return "k" + number + amount;
    case kKindAvatar:
      call.Set("avatars", AddToText(call.profile.value("avatars", std::string()), static_cast<size_t>(n), 1));
      return "a" + number + amount;
    case kKindClothes:
      call.Set("clothesCounts", AddToText(call.profile.value("clothesCounts", std::string()), static_cast<size_t>(n), count));
      return "c" + number + amount;
    case kKindMoney:
      call.Set("money", call.Get("money") + count);
      return "$0" + amount;
    case kKindGold:
      call.Set("gold", call.Get("gold") + count);
      return "*0" + amount;
    default:
      call.dropped.push_back("reward " + std::to_string(reward.kind) + ":" + number);
      return {};
  }
}

// Request 3: "exp" names the level by its experience and "vip" the track. Only
// the next level of that track that holds a reward, once reached, and the pass
// track only with the pass. The mark of a track is the experience of the last
// level collected on it.
std::string BackendServer::Impl::CollectPass(Call& call) {
  static const std::string kRefused = "0^0^0^";
  const int64_t exp = call.Int("exp", 0, INT32_MAX);
  const int64_t vip = call.Int("vip", 0, 1);
  const PassSeason* season = CurrentSeason(call);
  if (season == nullptr) return call.Refuse("no battle-pass season", kRefused);
  if (vip == 1 && !PassBought(call)) return call.Refuse("the pass track without the pass", kRefused);
  json marks = call.profile.value("bpMarks", json::array({0, 0}));
  const int64_t mark = marks.at(vip).get<int64_t>();
  const PassCard* next = nullptr;
  for (const PassCard& card : season->cards)
    if (card.reward[vip].kind != -1 && card.experience > mark) {
      next = &card;
      break;
    }
  if (next == nullptr || next->experience != exp)
    return call.Refuse("level " + std::to_string(exp) + " is not the next to collect on that track", kRefused);
  if (exp > call.Get("battlePassExp")) return call.Refuse("level " + std::to_string(exp) + " is not reached", kRefused);
  marks[vip] = exp;
  call.Set("bpMarks", std::move(marks));
  const std::string items = Grant(call, next->reward[vip]);
  return std::to_string(exp) + "^" + std::to_string(vip) + "^1^" + items;
}

// Request 4: "deltaexp" is 100 for each level bought; the experience moves to
// the level reached, and the gold, ceil(multiplier x levels x 100), is taken.
// Anything refused answers "0", which the client reads as no answer.
std::string BackendServer::Impl::PassLevels(Call& call) {
  const int64_t delta = call.Int("deltaexp", 100, 100000);
  if (delta % 100 != 0) return call.Refuse("experience that is not whole levels", "0");
  const PassSeason* season = CurrentSeason(call);
  if (season == nullptr || season->cards.empty()) return call.Refuse("no battle-pass season", "0");
  const int64_t exp = call.Get("battlePassExp");
  size_t level = 0;
  while (level < season->cards.size() && season->cards[level].experience <= exp) ++level;
  const size_t target = level + static_cast<size_t>(delta / 100) - 1;
  if (target >= season->cards.size()) return call.Refuse("more levels than the season has left", "0");
  float multiplier = 1.0f;
  const json m = fixture["price"].value("expPriceMultiplier", json("1"));
  if (m.is_string()) multiplier = std::strtof(m.get_ref<const std::string&>().c_str(), nullptr);
  else if (m.is_number()) multiplier = m.get<float>();
  // The client's own single-precision sum, so that both show one price.
  const auto price = static_cast<int64_t>(std::ceil(multiplier * static_cast<float>(delta)));
  if (price < 0 || (price > 0 && !Pay(call, "gold", price))) return call.Refuse("not enough gold", "0");
  call.Set("battlePassExp", season->cards[target].experience);
  return std::to_string(call.Get("battlePassExp")) + ";" + std::to_string(call.Get("gold"));
}

// --- Missions and the social quest ---

// Playable: the first mission, one after a scored mission, or one unlocked.
bool BackendServer::Impl::MissionPlayable(const Call& call, size_t index) const {
  const json& missions = fixture["missions"];
  const json scores = call.profile.value("missionScores", json::object());
  const json unlocked = call.profile.value("missionUnlocks", json::array());
  const auto scored = [&](size_t i) { return scores.value(std::to_string(missions[i].value("id", 0)), 0) > 0; };
  return index == 0 || scored(index - 1) ||
         std::find(unlocked.begin(), unlocked.end(), missions[index].value("id", 0)) != unlocked.end();
}

// The missions of the parameters answer with the player's scores ("mss").
json BackendServer::Impl::Missions(const json& profile) const {
  json out = json::array();
  const json scores = profile.value("missionScores", json::object());
  for (json m : fixture.value("missions", json::array())) {
    const std::string id = std::to_string(m.value("id", 0));
    m["score"] = scores.contains(id) ? scores[id] : json();
    m.erase("unlockPrice");
    out.push_back(std::move(m));
  }
  return out;
}

// Request 36 for "m" + mission id: a locked mission for its price in money,
// which must be the price the player was shown ("needLevel"). Other item codes
// are a weapon's or an item's level lock (UnlockItem).
std::string BackendServer::Impl::Unlock(Call& call) {
  const std::string& code = call.Text("itemCode");
  const int64_t price = call.Int("needLevel", 0, INT32_MAX);
  if (!code.starts_with("m")) return UnlockItem(call, code, price);
  const auto id = ToInt(code.substr(1));
  if (!id) return call.Refuse("no unlock for " + code, "0");
  const json& missions = fixture["missions"];
  for (size_t i = 0; missions.is_array() && i < missions.size(); ++i) {
    if (missions[i].value("id", int64_t{0}) != *id) continue;
    if (MissionPlayable(call, i)) return call.Refuse("mission " + code.substr(1) + " is playable already", "0");
    if (price != missions[i].value("unlockPrice", int64_t{1000})) return call.Refuse("not the mission's price", "0");
    if (!Pay(call, "money", price)) return call.Refuse("not enough money", "0");
    json unlocked = call.profile.value("missionUnlocks", json::array());
    unlocked.push_back(*id);
    call.Set("missionUnlocks", std::move(unlocked));
    return "{}";
  }
  return call.Refuse("no mission " + code.substr(1), "0");
}

// Request 667: the end of a won mission. The first win pays the mission's
// money, gold and items; a later one a tenth of the money and the items (the
// client grants them again). The best score is kept.
std::string BackendServer::Impl::MissionEnd(Call& call) {
  const int64_t id = call.Int("mission", 0, INT32_MAX);
  const int64_t score = call.Int("score", 0, limits.maxMatchExp);
  const json& missions = fixture["missions"];
  json scores = call.profile.value("missionScores", json::object());
  const std::string key = std::to_string(id);
  const int64_t before = scores.value(key, int64_t{0});
  const auto answer = [&] {
    const json stored = call.profile.value("missionScores", json::object());
    return json{{"avail", {call.Get("money"), call.Get("money")}}, {"mission", id}, {"score", stored.value(key, int64_t{0})}}
        .dump();
  };
  size_t i = 0;
  while (missions.is_array() && i < missions.size() && missions[i].value("id", int64_t{0}) != id) ++i;
  if (!missions.is_array() || i == missions.size()) return call.Refuse("no mission " + key, answer());
  if (!MissionPlayable(call, i)) return call.Refuse("mission " + key + " is locked", answer());
  const json& m = missions[i];
  const int64_t money = m.value("money", int64_t{0});
  call.Set("money", call.Get("money") + (before > 0 ? money / 10 : money));
  if (before <= 0) call.Set("gold", call.Get("gold") + m.value("gold", int64_t{0}));
  // "w5;1;i3;2": weapons and items with their counts.
  const auto bonus = SplitList(m.value("bonus", std::string()));
  for (size_t b = 0; b + 1 < bonus.size(); b += 2) {
    const bool weapon = bonus[b].starts_with("w");
    const int64_t number = ToInt(bonus[b].substr(1)).value_or(-1);
    Grant(call, {weapon ? kKindWeapon : kKindItem, number, ToInt(bonus[b + 1]).value_or(0)});
  }
  scores[key] = std::max(before, std::max<int64_t>(score, 1));
  call.Set("missionScores", std::move(scores));
  return answer();
}

// Request 902: the social quest's reward, once per player.
std::string BackendServer::Impl::TakeBonus(Call& call) {
  if (call.Get("questTaken") != 0) return call.Refuse("the quest's reward was taken", "0");
  const json quest = fixture.value("socialQuest", json::object());
  call.Set("questTaken", 1);
  call.Set("money", call.Get("money") + ToInt(quest.value("money", std::string("0"))).value_or(0));
  const json bonus = quest.value("bonus", json::object());
  for (const auto& [item, count] : bonus.items())
    Grant(call, {kKindItem, ToInt(item).value_or(-1), count.is_number_integer() ? count.get<int64_t>() : 0});
  return "ok";
}

std::string BackendServer::Impl::DeleteAccount(Call& call) {
  if (!store.Delete(call.playerId)) throw Refusal{"store"};
  return "1";
}

// Request 6 buys an item when it names one, else grants gold.
std::string BackendServer::Impl::GoldOrItem(Call& call) { return call.Has("itemnum") ? BuyItem(call) : GoldGrant(call); }

// The client writes fields 2 and 3 into its money in turn.
std::string BackendServer::Impl::PlayerMoney(Call& call) {
  return "0^0^" + std::to_string(call.Get("gold")) + "^" + std::to_string(call.Get("money")) + "^0^0";
}

std::string BackendServer::Impl::UpdateName(Call& call) {
  const std::string& name = call.Text("newname");
  if (const auto fault = NameFault(name)) return call.Refuse(*fault, "0");
  call.Set("name", name);
  return "1;" + name;
}

// One copy of an item the player holds.
std::string BackendServer::Impl::UseItem(Call& call) {
  const int64_t item = call.Int("numitem", 0, 199);
  const json items = call.profile.value("items", json::array());
  if (static_cast<size_t>(item) >= items.size() || items[item].get<int64_t>() <= 0) return "cannotUseItem";
  AddTo(call, "items", item, -1);
  return "1";
}

// Only a skin the player owns.
std::string BackendServer::Impl::SetSkin(Call& call) {
  const int64_t skin = call.Int("skinnum", 0, 10000);
  const json skins = call.profile.value("skins", json::array());
  if (skin >= static_cast<int64_t>(skins.size()) || skins[skin].get<int64_t>() <= 0) return "0";
  call.Set("skin", skin);
  return "1";
}

std::string BackendServer::Impl::ChangeSet(Call& call) {
  call.Set("set", call.Int("set", 0, 2));
  return "1";
}

// The fixture's feed for the interface language; with "ldt" (the newest date the
// client holds) only what is newer, so a client that is up to date gets none.
std::string BackendServer::Impl::News(Call& call) {
  const std::string locale = std::to_string(call.Int("locale", 0, 6));
  const std::string* since = call.form.Find("ldt");
  const json feeds = fixture.value("news", json::object());
  const json list = feeds.contains(locale) ? feeds[locale] : feeds.value("0", json::array());
  json out = json::array();
  for (const json& item : list) {
    const std::string dt = item.value("dt", std::string());
    if (since == nullptr || dt > *since) out.push_back(item);
  }
  return out.dump();
}

// Request 1401. Asking players are paired into one open room per game type
// and version: the first key asked (or a warm-up room advertised) becomes that
// room, and later askers get its key and region, until it holds a room's worth
// of players or has been open a minute. Drop reports need no answer.
std::string BackendServer::Impl::Matchmake(Call& call) {
  static constexpr int64_t kRoomPlayers = 10, kOpenSeconds = 60;
  static constexpr size_t kMaxPools = 1024;
  static constexpr int64_t kBomb = 8, kTeamsBlitz = 18;
  if (call.Has("drop")) {
    call.Int("drop", -1, 3);
    return "";
  }
  const std::string& key = call.Text("key");
  static constexpr std::string_view kLetters = "0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM-_";
  if (key.empty() || key.size() > 64 || key.find_first_not_of(kLetters) != std::string::npos) throw Refusal{"field"};
  const int64_t srv = call.Int("srv", 0, 63);
  const int64_t gt = call.Int("gt", 0, 63);
  const std::string& version = call.Text("ov");
  if (version.size() > 32 || !ValidText(version)) throw Refusal{"field"};
  const std::string pool = std::to_string(gt) + "/" + version;
  const int64_t now = Now();
  if (!openRooms.contains(pool) && openRooms.size() >= kMaxPools) {
    std::erase_if(openRooms, [now](const auto& entry) { return now - entry.second.since > kOpenSeconds; });
    if (openRooms.size() >= kMaxPools) throw Refusal{"busy"};  // versions made up to fill memory
  }
  OpenRoom& open = openRooms[pool];
  const bool usable = !open.key.empty() && open.players < kRoomPlayers && now - open.since <= kOpenSeconds;
  if (call.Has("accept")) {  // a warm-up room looking for players
    if (!usable || open.key == key) open = {key, srv, now, usable ? open.players : 1};
    return "";
  }
  const int64_t count = call.Has("cnt") ? call.Int("cnt", 1, kRoomPlayers) : 1;
  if (!usable) open = {key, srv, now, 0};
  const int64_t team = open.players % 2;
  open.players += count;
  json answer = {{"key", open.key}, {"srv", open.srv}};
  if (gt == kBomb || gt == kTeamsBlitz) answer["t"] = team;
  return answer.dump();
}

// A deal text of the price table ("w5;500;0;…") as numbers; a field that is
// no number reads 0. Refused when the key is absent or has under `minFields`.
std::vector<int64_t> BackendServer::Impl::Deal(const std::string& key, size_t minFields) const {
  const json& deal = fixture["price"].value(key, json());
  if (!deal.is_string()) throw Refusal{"field"};
  std::vector<int64_t> fields;
  std::stringstream parts(deal.get<std::string>());
  std::string part;
  while (std::getline(parts, part, ';')) fields.push_back(ToInt(part).value_or(0));
  if (fields.size() < minFields) throw Refusal{"field"};
  return fields;
}

std::string BackendServer::Impl::Purchase(Call& call, bool paid, const char* list) {
  return SignedPurchaseAnswer(call.playerId,
                              {paid ? "0" : "1", "0", std::to_string(call.Get("money")),
                               std::to_string(call.Get("gold")), Join(call.profile.value(list, json::array()))},
                              Now(), secret);
}

std::string BackendServer::Impl::BuyItem(Call& call) {
  const int64_t item = call.Int("itemnum", 0, 199);
  const int64_t count = call.Int("itemscount", 1, 1000);
  // "i<n>;plain;gold;gold2": the plain price when set, else the first gold price set.
  const auto price = Deal("item" + std::to_string(item), 4);
  const char* wallet = price[1] > 0 ? "money" : "gold";
  const int64_t each = price[1] > 0 ? price[1] : price[2] > 0 ? price[2] : price[3];
  const bool paid = Pay(call, wallet, each * count);
  if (paid) AddTo(call, "items", item, count);
  return Purchase(call, paid, "items");
}

std::string BackendServer::Impl::BuySkin(Call& call) {
  const int64_t skin = call.Int("skinnum", 0, 63);
  const auto price = Deal("skin" + std::to_string(skin), 3);  // "k<n>;plain;gold;…"
  const json skins = call.profile.value("skins", json::array());
  const bool owned = static_cast<size_t>(skin) < skins.size() && skins[skin].get<int64_t>() > 0;
  const bool paid = !owned && (price[2] > 0 ? Pay(call, "gold", price[2]) : Pay(call, "money", price[1]));
  if (paid) AddTo(call, "skins", skin, 1);
  return Purchase(call, paid, "skins");
}

std::string BackendServer::Impl::BuyWeapon(Call& call) {
  const int64_t weapon = call.Int("weaponnum", 0, 99);
  const int64_t tariff = call.Int("tarif", 0, 2);
  // "w<k>;plain;gold;…" (7 fields): gold when field 2 is set. Every term costs
  // the one price; a day and a week run from now, 1 marks a permanent weapon.
  const auto price = Deal("weapon" + std::to_string(weapon), 7);
  json weapons = call.profile.value("weapons", json::array());
  while (weapons.size() <= static_cast<size_t>(weapon)) weapons.push_back(0);
  const bool permanent = weapons[weapon].get<int64_t>() == 1;
  const bool paid = !permanent && (price[2] != 0 ? Pay(call, "gold", price[2]) : Pay(call, "money", price[1]));
  if (paid) {
    const int64_t term = tariff == 0 ? 86400 : 7 * 86400;
    weapons[weapon] = tariff == 2 ? int64_t{1} : std::max(Now(), weapons[weapon].get<int64_t>()) + term;
    call.Set("weapons", std::move(weapons));
  }
  return Purchase(call, paid, "weapons");
}

// Request 6 without "itemnum": money the client earned by watching an advert.
// The client adds it whatever the answer says; the stored money grows only by
// what the reason allows.
std::string BackendServer::Impl::GoldGrant(Call& call) {
  static constexpr int64_t kEndBattleX2 = 0, kRewardedVideo = 1;
  const int64_t gold = call.Int("gold", 1, INT32_MAX);
  const int64_t reason = call.Int("cs", 0, 100);
  if (reason == kEndBattleX2) {
    // The last match's money a second time, once.
    if (gold > call.Get("x2Money")) return call.Refuse("gold over the last match's money", "0");
    call.Set("x2Money", 0);
  } else if (reason == kRewardedVideo) {
    if (gold != limits.videoGold) return call.Refuse("gold other than a money video's", "0");
    // Videos are some 300 s apart: more in an hour is no player watching them.
    static constexpr int64_t kVideosPerHour = 12;
    json recent = json::array();
    for (const json& t : call.profile.value("videoGrants", json::array()))
      if (t.is_number_integer() && Now() - t.get<int64_t>() < 3600) recent.push_back(t);
    if (static_cast<int64_t>(recent.size()) >= kVideosPerHour)
      return call.Refuse("more than " + std::to_string(kVideosPerHour) + " money videos in an hour", "0");
    recent.push_back(Now());
    call.Set("videoGrants", std::move(recent));
  } else {
    return call.Refuse("no gold grant for reason " + std::to_string(reason), "0");
  }
  call.Set("money", call.Get("money") + gold);
  return std::to_string(gold);
}

// Request 7: the daily free gift. "cs" is the step of the ladder the back end
// sent ("rwcfgf") and "fi" must be that step's gift; each step once a day.
// The answer echoes cs + fi, which the client takes as the grant.
std::string BackendServer::Impl::FreeGift(Call& call) {
  const int64_t step = call.Int("cs", 0, 100);
  const std::string& gift = call.Text("fi");
  if (static_cast<size_t>(step) >= limits.giftLadder.size() || gift != limits.giftLadder[step])
    return call.Refuse("not the gift of step " + std::to_string(step), "0");
  const int64_t day = Now() / 86400;
  json claims = call.profile.value("giftClaims", json::object());
  if (claims.value("day", int64_t{-1}) != day) claims = {{"day", day}, {"steps", json::array()}};
  for (const json& s : claims["steps"])
    if (s.get<int64_t>() == step) return call.Refuse("step " + std::to_string(step) + " was claimed today", "0");
  claims["steps"].push_back(step);
  call.Set("giftClaims", std::move(claims));
  GrantPack(call, SplitList(gift));  // "i3;1", "w2;1", "$0;100" …, checked when the ladder was read
  return std::to_string(step) + gift;
}

// The money one match can give by the client's rules: the reward cap, the VIP
// bonus on top, and a doubling offer or mode on top of that.
int64_t BackendServer::Impl::MatchMoneyCap(const Call& call) const {
  int64_t cap = limits.maxBucksReward;
  const int64_t vipEnd = call.Get("vipEnd");
  if (vipEnd == 1 || vipEnd > Now()) cap += (cap * limits.vipBonus + 99) / 100;
  return cap * 2;
}

// The prize cards of a match's end, and the most weapons one report may name.
constexpr int64_t kPrizeCards = 5;
constexpr size_t kMaxMatchWeapons = 64;
// A report earns in proportion to the time played: the whole of a match's
// money and experience after kFullMatchSeconds, counted from the later of the
// match's start (less kMatchGraceSeconds of menus and loading) and the last
// report, so that back-to-back start and end reports earn next to nothing.
constexpr int64_t kFullMatchSeconds = 300, kMatchGraceSeconds = 120;

// The seconds of play the report of the player's started match of `room` and
// `gameType` is paid for, up to a whole match; nullopt without such a match.
std::optional<int64_t> BackendServer::Impl::PlayedSeconds(const Call& call, const std::string& room,
                                                          int64_t gameType) const {
  const json match = call.profile.value("match", json());
  if (!match.is_object() || match.value("room", std::string()) != room || match.value("gt", int64_t{-1}) != gameType)
    return std::nullopt;
  // A report always comes before the next match's start, so a last report after this start only
  // means the clock went back (a stepped clock of an earlier run, say): it then takes nothing.
  const int64_t started = match.value("started", int64_t{0});
  const int64_t since = std::max(started - kMatchGraceSeconds, std::min(call.Get("lastReport"), started));
  return std::clamp<int64_t>(Now() - since, 0, kFullMatchSeconds);
}

// Request 14: the match the next report may belong to; a newer start replaces it.
std::string BackendServer::Impl::BeginLevel(Call& call) {
  const std::string& room = call.Text("room");
  if (room.size() > 128 || !ValidText(room)) throw Refusal{"field"};
  call.Set("match", {{"room", room}, {"gt", call.Int("gt", 0, 63)}, {"started", Now()}});
  return "";
}

// A report's "wexp" pairs added to the weapons' totals; the token with which
// the weapon advert may add half of them once more, empty without a gain.
std::string BackendServer::Impl::AddWeaponExp(Call& call, json& rewards) const {
  const std::vector<std::string> pairs = SplitList(call.Text("wexp"));
  if (pairs.size() % 2 != 0 || pairs.size() > 2 * kMaxMatchWeapons) throw Refusal{"field"};
  json totals = call.profile.value("weaponExp", json::object());
  json gains = json::object();
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const auto weapon = ToInt(pairs[i]);
    const auto gain = ToInt(pairs[i + 1]);
    if (!weapon || !gain || *weapon < 0 || *weapon > 10000 || *gain < 0 || *gain > limits.maxMatchExp)
      throw Refusal{"field"};
    const std::string key = std::to_string(*weapon);
    totals[key] = totals.value(key, int64_t{0}) + *gain;
    gains[key] = gains.value(key, int64_t{0}) + *gain;
  }
  call.Set("weaponExp", std::move(totals));
  if (gains.empty()) return {};
  const std::string token = RandomToken();
  rewards["wexp"] = token;
  rewards["wexpGain"] = std::move(gains);
  return token;
}

std::string BackendServer::Impl::EndLevel(Call& call) {
  static constexpr int64_t kExit = 0, kDraw = 4;
  const int64_t endType = call.Int("egt", 0, 4);
  const int64_t gameType = call.Int("game", 0, 63);
  const int64_t deltaExp = call.Int("deltaexp", 0, INT32_MAX);
  const int64_t deltaFrags = call.Int("deltafrags", 0, 10000);
  const int64_t deltaKills = call.Int("deltakills", 0, 10000);
  const int64_t deltaMoney = call.Int("deltamoney", 0, INT32_MAX);
  const int64_t dead = call.Int("dead", 0, 10000);
  const int64_t win = call.Int("win", 0, 1);
  const int64_t rating = call.Int("rating", -100000, 100000);
  // The report's check: the hex of frags + kills + the shared addend, its
  // character codes summed, in hex again.
  const std::string s = Hex(static_cast<uint32_t>(deltaFrags + deltaKills + config.reportAddend));
  uint64_t sum = 0;
  for (char c : s) sum += static_cast<unsigned char>(c);
  if (call.Text("crc") != Hex(sum)) throw Refusal{"crc"};
  const std::string room = call.Has("room") ? call.Text("room") : std::string();
  const auto played = PlayedSeconds(call, room, gameType);
  if (!played)
    return call.Refuse("no started match of room \"" + room + "\" and game type " + std::to_string(gameType), "1");
  // What one match can give: leaving earns no money, a draw moves no rating.
  const int64_t maxMoney = endType == kExit ? 0 : MatchMoneyCap(call) * *played / kFullMatchSeconds;
  const int64_t maxExp = limits.maxMatchExp * *played / kFullMatchSeconds;
  const int64_t maxRating = endType == kDraw ? 0 : limits.maxRatingChange;
  const std::string span = std::to_string(*played) + " s of a match give";
  if (deltaExp > maxExp) return call.Refuse("more experience than " + span, "1");
  if (deltaMoney > maxMoney) return call.Refuse("more money than " + span, "1");
  if (std::abs(rating) > maxRating) return call.Refuse("a larger rating change than a match gives", "1");

  call.profile.erase("match");
  // A report that took nothing (a match left at once) used none of the time the next one may claim.
  if (deltaExp > 0 || deltaMoney > 0) call.Set("lastReport", Now());
  call.Set("exp", call.Get("exp") + deltaExp);
  call.Set("frags", call.Get("frags") + deltaFrags);
  call.Set("kills", call.Get("kills") + deltaKills);
  call.Set("deaths", call.Get("deaths") + dead);
  call.Set("money", call.Get("money") + deltaMoney);
  call.Set("battles", call.Get("battles") + 1);
  call.Set("wins", call.Get("wins") + win);
  json ratings = call.profile.value("ratings", json::object());
  const std::string key = std::to_string(gameType);
  const int64_t newRating = ratings.value(key, int64_t{0}) + rating;
  ratings[key] = newRating;
  call.Set("ratings", std::move(ratings));
  // The money the end screen's advert may grant once more belongs to this report alone.
  call.Set("x2Money", deltaMoney);
  json replay = call.profile.value("replay", json::object());
  replay.erase("x2");
  call.Set("replay", std::move(replay));
  // The prize cards of a finished match: some given now, the rest (empty
  // entries) locked until the end screen's advert asks for them with the
  // one-time token. The weapons' experience goes into their totals, and the
  // weapon advert may add half of it once more with its own token.
  std::string gifts, cardsToken, wexpToken;
  json rewards = json::object();
  const int64_t money = call.Get("money");  // the client adds the gifts it is told of itself
  if (endType != kExit) {
    const int given = win == 1 ? 3 : 2;
    for (int i = 0; i < kPrizeCards; ++i) gifts += (i > 0 ? ";" : "") + std::string(i < given ? "$;10" : ";0");
    call.Set("money", call.Get("money") + 10 * given);
    cardsToken = RandomToken();
    rewards["cards"] = cardsToken;
    rewards["locked"] = kPrizeCards - given;
  }
  if (call.Has("wexp")) wexpToken = AddWeaponExp(call, rewards);
  call.Set("endRewards", std::move(rewards));
  // A finished clan war moves both clans' ratings once, whichever member reports it first.
  if ((gameType == 9 || gameType == 19) && endType >= 2 && call.Has("fullteamstat"))
    social.RecordClanWar(call.playerId, room, gameType,
                         call.Text("fullteamstat"), Now());
  const int level = LevelForExp(call.Get("exp"), limits.levelMaxAvail);
  return "0^0^" + std::to_string(call.Get("exp")) + "^" + std::to_string(call.Get("frags")) + "^" +
         std::to_string(money) + "^" + std::to_string(level) + "^" + std::to_string(newRating) + "^" + gifts + "^" + cardsToken + "^" + wexpToken;
}

// Request 1502: the end screen's adverts, each once per match with the token
// the match's report got. "gift" fills the locked prize cards, "wexp" adds half
// of the match's weapon experience once more and answers the new totals.
std::string BackendServer::Impl::ExtraRewards(Call& call) {
  json rewards = call.profile.value("endRewards", json::object());
  if (!rewards.is_object()) rewards = json::object();
  const bool cards = call.Has("gift");
  const char* kind = cards ? "cards" : "wexp";
  const std::string& token = call.Text(cards ? "gift" : "wexp");
  const std::string stored = rewards.value(kind, std::string());
  if (stored.empty() || token != stored) return call.Refuse("no such end-of-match reward", cards ? "" : "null");
  rewards.erase(kind);
  if (cards) {
    const int64_t locked = std::clamp<int64_t>(rewards.value("locked", int64_t{0}), 0, kPrizeCards);
    std::string list;
    for (int64_t i = 0; i < kPrizeCards; ++i) list += (i > 0 ? ";" : "") + std::string(i >= kPrizeCards - locked ? "$;15" : ";0");
    call.Set("money", call.Get("money") + 15 * locked);
    call.Set("endRewards", std::move(rewards));
    return json{{"gift", list}}.dump();
  }
  json totals = call.profile.value("weaponExp", json::object());
  json answer = json::object();
  const json gains = rewards.value("wexpGain", json::object());
  for (const auto& [weapon, gain] : gains.items()) {
    const int64_t total = totals.value(weapon, int64_t{0}) + (gain.get<int64_t>() + 1) / 2;
    totals[weapon] = total;
    answer["Lw" + weapon] = total;
  }
  rewards.erase("wexpGain");
  call.Set("weaponExp", std::move(totals));
  call.Set("endRewards", std::move(rewards));
  return answer.dump();
}

std::string BackendServer::Impl::Statistics(Call& call) {
  const int64_t other = call.Int("oid", 1, INT64_MAX);
  json p = call.profile;
  if (other != call.playerId) {
    const auto player = store.FindById(other);
    if (!player) return "{}";
    auto parsed = engine::ParseJson(player->profile);
    if (!parsed || !parsed->is_object()) return "{}";
    p = std::move(*parsed);
  }
  std::string name = p.value("name", std::string());
  if (name.empty()) name = "Player" + std::to_string(other);
  const int64_t exp = p.value("exp", int64_t{0});
  json data = {{"id", std::to_string(other)},
               {"name", name},
               {"nn", p.value("battles", int64_t{0})},
               {"wins", p.value("wins", int64_t{0})},
               {"kills", p.value("kills", int64_t{0})},
               {"dead", p.value("deaths", int64_t{0})},
               {"level", LevelForExp(exp, limits.levelMaxAvail)},
               {"playerExp", exp},
               {"curskin", p.value("skin", int64_t{0})},
               {"playerRating", p.value("ratings", json::object())},
               {"playTime", p.value("playTime", int64_t{0})}};
  const json card = Card(other);
  if (card.is_object()) data["curchar"] = card["curchar"];
  if (const auto seen = social.LastSeen(other)) data["imhere"] = *seen;
  if (const auto [clan, clanName] = social.ClanOf(other); clan != 0) {
    data["clan"] = clan;
    data["clanName"] = clanName;
  }
  return json{{"data", data}}.dump();
}

bool BackendServer::Impl::WeaponUsable(const Call& call, int64_t weapon) const {
  if (limits.freeWeapons.contains(weapon)) return true;
  const int64_t end = EntryOf(call, "weapons", weapon);  // 1 for good, else the end of the rent
  return end == 1 || end > Now();
}

bool BackendServer::Impl::SpecialOwned(const Call& call, int64_t special) const {
  const json list = call.profile.value("specItems", json::array());
  if (special < 0 || static_cast<size_t>(special) >= list.size() || !list[special].is_string()) return false;
  // A text longer than 6 characters is an end time, a shorter one a count in server code.
  const std::string& v = list[special].get_ref<const std::string&>();
  return v.size() > 6 ? ToInt(v).value_or(0) > Now() : DecodeServerCode(v).value_or(0) > 0;
}

bool BackendServer::Impl::SkinOwned(const Call& call, const std::string& skin, int64_t weapon) const {
  // Counts as the weapon-skin table keeps them: "s<skin>:<weapon>", or "s<skin>" for any weapon.
  const json wpu = call.profile.value("wpu", json::object());
  if (!wpu.is_object()) return false;
  const auto count = [&](const std::string& key) { return wpu.contains(key) ? CountOf(wpu[key]) : 0; };
  return count("s" + skin + ":" + std::to_string(weapon)) > 0 || count("s" + skin) > 0;
}

// Request 29: "avatar;title", both owned ("0" accepts, "1" refuses and the
// client puts its old pair back).
std::string BackendServer::Impl::SetAvatar(Call& call) {
  const std::string& c = call.Text("c");
  const auto fields = SplitList(c);
  if (fields.empty() || fields.size() > 2) return call.Refuse("no avatar;title", "1");
  const std::string owned = call.profile.value("avatars", std::string());
  for (const std::string& f : fields) {
    const auto id = ToInt(f);
    if (!id || *id < 0) return call.Refuse("no avatar;title", "1");
    if (!limits.freeAvatars.contains(*id) && ListInt(owned, static_cast<size_t>(*id)) <= 0)
      return call.Refuse("avatar or title " + f + " is not owned", "1");
  }
  call.Set("avatar", c);
  return "0";
}

// Request 31: 8 clothes ids, -1 for an empty slot. The client wears what it
// sent whatever the answer, so clothes the player lacks are stored as -1.
std::string BackendServer::Impl::SetClothes(Call& call) {
  const auto parts = SplitList(call.Text("clothes"));
  if (parts.size() != 8) throw Refusal{"field"};
  const std::string owned = call.profile.value("clothesCounts", std::string());
  std::string stored;
  for (const std::string& part : parts) {
    const auto id = ToInt(part);
    if (!id || *id < -1 || *id > 100000) throw Refusal{"field"};
    const bool keep = *id == -1 || ListInt(owned, static_cast<size_t>(*id)) > 0;
    if (!keep) call.dropped.push_back("clothes " + part);
    if (!stored.empty()) stored += ';';
    stored += keep ? part : "-1";
  }
  call.Set("clothes", stored);
  return "1";
}

// Request 668: the three quick-slot sets. A slot holding something the player
// may not carry is stored empty.
std::string BackendServer::Impl::SaveQuickSlots(Call& call) {
  auto slots = ParseQuickSlots(call.Text("data"));
  if (!slots) throw Refusal{"field"};
  const int64_t selected = call.Int("type", 0, 2);
  for (QuickSlot& slot : slots->slots) {
    bool keep = false;
    std::string what;
    switch (slot.kind) {
      case kSlotEmpty:
        keep = true;
        break;
      case kSlotWeapon:
        keep = WeaponUsable(call, slot.number);
        what = "weapon ";
        break;
      case kSlotItem:
        keep = EntryOf(call, "items", slot.number) >= 1 || limits.defaultItems.contains(slot.number);
        what = "item ";
        break;
      case kSlotSpecial:
        keep = SpecialOwned(call, slot.number);
        what = "special item ";
        break;
      default:
        what = "kind " + std::to_string(slot.kind) + " number ";
        break;
    }
    if (keep) continue;
    call.dropped.push_back(what + std::to_string(slot.number));
    slot = QuickSlot{};
  }
  call.Set("set", selected);
  call.Set("fastInventory", WriteQuickSlots(*slots));
  return "{}";
}

// Request 702: a weapon's setup of 7 slots, or its skin slot alone. Skins and
// modifications the player lacks are stored as -1; a weapon the player may not
// carry keeps no setup.
std::string BackendServer::Impl::UseWeaponSkin(Call& call) {
  const int64_t weapon = call.Int("weaponId", 0, 99);
  auto values = ParseSetup(call.Text("index"));
  if (!values) throw Refusal{"field"};
  if (!WeaponUsable(call, weapon)) return call.Refuse("weapon " + std::to_string(weapon) + " is not owned", "{}");
  json setups = call.profile.value("weaponSetups", json::object());
  const std::string key = std::to_string(weapon);
  auto setup = SplitList(setups.value(key, std::string("-1;-1;-1;-1;-1;-1;-1")));
  setup.resize(7, "-1");
  for (size_t i = 0; i < values->size(); ++i) {
    std::string& v = (*values)[i];
    if (ToInt(v).value_or(0) < 0) v = "-1";
    if (v != "-1" && !SkinOwned(call, v, weapon)) {
      call.dropped.push_back("skin " + v);
      v = "-1";
    }
    setup[i] = v;
  }
  std::string stored;
  for (const std::string& v : setup) stored += (stored.empty() ? "" : ";") + v;
  setups[key] = stored;
  call.Set("weaponSetups", std::move(setups));
  return "{}";
}


// --- The player market and crafting ---

namespace {

constexpr size_t kMarketGroups = 5000;      // skins in one market list
constexpr size_t kSkinListings = 200;       // listings of one skin in its list
constexpr size_t kHistoryEntries = 200;     // entries of one history answer
constexpr int64_t kOpenPerSeller = 100;     // listings one player may have on sale
constexpr int64_t kOpenListings = 1000000;  // listings on sale at all
constexpr size_t kCraftCopies = 10;
constexpr int kGroupSkin = 0, kGroupCharm = 5, kGroupGloves = 7;

int64_t GoldCents(const Call& call) { return call.Get("gold") * 100 + call.Get("goldCents"); }
void SetGoldCents(Call& call, int64_t cents) {
  call.Set("gold", cents / 100);
  call.Set("goldCents", cents % 100);
}

}  // namespace

// The weapon skins of the catalogue, by registry id, and the craft prices.
bool BackendServer::Impl::ReadCatalogue() {
  std::ifstream in(config.cataloguePath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto catalogue = engine::ParseJson(text.str());
  if (!in || !catalogue || !catalogue->is_object()) {
    engine::Log::Error("backend: cannot read the catalogue " + config.cataloguePath);
    return false;
  }
  try {
    std::map<std::string, int> weapons;
    const json params = catalogue->value("weaponParams", json::array());
    for (size_t i = 0; i < params.size(); ++i) weapons[params[i].value("name", std::string())] = static_cast<int>(i);
    skins.clear();
    std::map<std::string, int> skinIds;
    int index = 0;
    for (const json& e : catalogue->value("weaponSkins", json::array()))
      skinIds.emplace(e.value("name", std::string()), index++);
    ReadArsenal(*catalogue, skinIds);
    for (const json& e : catalogue->value("weaponSkins", json::array())) {
      SkinRecord r;
      const std::string type = e.value("$type", std::string());
      r.group = e.value("group", type == "WSkinDescObj" ? kGroupSkin : -1);
      r.rare = e.value("rareType", 0);
      r.market = e.value("marketCaseType", 0);
      r.bp = e.value("bpCaseType", 0);
      r.blackMarket = e.value("blackMarketCaseType", 0);
      const auto weapon = weapons.find(e.value("weaponParams", std::string()));
      r.weapon = weapon != weapons.end() ? weapon->second : -1;
      if (e.value("broken", false)) r.group = -1;  // never traded
      skins.push_back(r);
    }
    // The fixture's "specitem<n>" deal ("s<n>;day;week;good", "*" marking gold)
    // is what the client shows, else the catalogue's three prices.
    specPrices.clear();
    for (const json& e : catalogue->value("specItemDesc", json::array())) {
      SpecPrice p;
      const char* terms[] = {"goldPrice1", "goldPrice7", "goldPrice30"};
      for (int t = 0; t < 3; ++t) p.price[t] = e.value(terms[t], int64_t{0});
      const json& deal = fixture["price"].value("specitem" + std::to_string(specPrices.size()), json());
      if (deal.is_string()) {
        const auto f = SplitList(deal.get<std::string>());
        for (size_t t = 0; t < 3; ++t) {
          const std::string v = t + 1 < f.size() ? f[t + 1] : std::string();
          p.gold[t] = v.starts_with('*');
          p.price[t] = ToInt(p.gold[t] ? v.substr(1) : v).value_or(0);
        }
      }
      specPrices.push_back(p);
    }
    craftPrice.clear();
    const std::string* fixed = nullptr;
    if (const auto it = fixture["price"].find("craft"); it != fixture["price"].end() && it->is_string())
      fixed = &it->get_ref<const std::string&>();
    if (fixed != nullptr)
      for (const std::string& f : SplitList(*fixed)) craftPrice.push_back(ToInt(f).value_or(0));
    else
      for (const json& v : catalogue->value("craftPrice", json::array())) craftPrice.push_back(v.get<int64_t>());
  } catch (const json::exception&) {
    engine::Log::Error("backend: the catalogue's weapon skins do not read: " + config.cataloguePath);
    return false;
  }
  return true;
}

// The one stored form of a skin code from a client: the decimal id of a
// catalogue skin, charm or gloves, or the server code of a run-time copy
// (custom or StatTrak) of a catalogue weapon skin; nullopt for anything else.
std::optional<std::string> BackendServer::Impl::SkinKey(const std::string& code) const {
  const auto tradable = [&](int64_t id) {
    if (id < 0 || static_cast<size_t>(id) >= skins.size()) return false;
    const int g = skins[static_cast<size_t>(id)].group;
    return g == kGroupSkin || g == kGroupCharm || g == kGroupGloves;
  };
  if (!code.empty() && code[0] >= '0' && code[0] <= '9') {
    const auto id = ToInt(code);
    if (!id || std::to_string(*id) != code || !tradable(*id)) return std::nullopt;
    return code;
  }
  const auto c = code.size() <= 2 ? DecodeServerCode(code) : std::nullopt;
  if (!c || *c >= 4096 || EncodeServerCode(*c, 1) != code) return std::nullopt;
  if (*c < 2048) return tradable(*c) ? std::optional(std::to_string(*c)) : std::nullopt;
  const int64_t base = *c & 1023;
  if (!tradable(base) || skins[static_cast<size_t>(base)].weapon < 0) return std::nullopt;
  return code;
}

const BackendServer::Impl::SkinRecord* BackendServer::Impl::BaseOf(const std::string& key) const {
  const auto id = key[0] >= '0' && key[0] <= '9' ? ToInt(key) : DecodeServerCode(key);
  if (!id) return nullptr;
  const size_t base = static_cast<size_t>(*id >= 2048 ? (*id & 1023) : *id);
  return base < skins.size() ? &skins[base] : nullptr;
}

// Copies as the weapon-skin table keeps them: "s<key>", and "s<key>:<weapon>" for a weapon's own.
int64_t BackendServer::Impl::OwnedCopies(const Call& call, const std::string& key) const {
  const json wpu = call.profile.value("wpu", json::object());
  if (!wpu.is_object()) return 0;
  int64_t n = 0;
  for (const auto& [k, v] : wpu.items())
    if (k == "s" + key || k.starts_with("s" + key + ":")) n += std::max<int64_t>(CountOf(v), 0);
  return n;
}

// Takes one copy off, the plain count first; the last copy also leaves the stored setups.
bool BackendServer::Impl::TakeCopy(Call& call, const std::string& key) {
  json wpu = call.profile.value("wpu", json::object());
  if (!wpu.is_object()) return false;
  std::string from;
  for (const auto& [k, v] : wpu.items())
    if ((k == "s" + key || k.starts_with("s" + key + ":")) && CountOf(v) > 0 && (from.empty() || k == "s" + key))
      from = k;
  if (from.empty()) return false;
  wpu[from] = CountOf(wpu[from]) - 1;
  call.Set("wpu", std::move(wpu));
  if (OwnedCopies(call, key) > 0) return true;
  json setups = call.profile.value("weaponSetups", json::object());
  if (!setups.is_object()) return true;
  for (auto& [weapon, setup] : setups.items()) {
    if (!setup.is_string()) continue;
    std::string stored;
    for (const std::string& v : SplitList(setup.get<std::string>()))
      stored += (stored.empty() ? "" : ";") + (SkinKey(v) == key ? std::string("-1") : v);
    setup = stored;
  }
  call.Set("weaponSetups", std::move(setups));
  return true;
}

void BackendServer::Impl::AddCopy(Call& call, const std::string& key) {
  json wpu = call.profile.value("wpu", json::object());
  if (!wpu.is_object()) wpu = json::object();
  const std::string k = "s" + key;
  wpu[k] = (wpu.contains(k) ? CountOf(wpu[k]) : 0) + 1;
  call.Set("wpu", std::move(wpu));
}

std::string BackendServer::Impl::SellerName(const Call& call) const {
  const std::string name = call.profile.value("name", std::string());
  return name.empty() ? "Player" + std::to_string(call.playerId) : name;
}

// Request 1800: the open listings grouped by skin, newest first. The cold
// request of the main menu reads the same list.
std::string BackendServer::Impl::MarketList(Call&) {
  json out = json::array();
  for (const ListingGroup& g : market.Groups(kMarketGroups))
    out.push_back({{"item", g.skin}, {"cnt", g.count}, {"mp", PriceText(g.minCents)}, {"mxt", DateText(g.newest)}});
  return out.dump();
}

// Request 1801: one owned copy goes into a new listing; its id, or "-1" refused.
std::string BackendServer::Impl::MarketSell(Call& call) {
  const auto key = SkinKey(call.Text("sid"));
  const auto cents = ParsePriceCents(call.Text("price"));
  if (!key) return call.Refuse("no tradable skin", "-1");
  if (!cents) return call.Refuse("price out of range", "-1");
  if (market.OpenCount(call.playerId) >= kOpenPerSeller || market.OpenCount() >= kOpenListings)
    return call.Refuse("too many listings", "-1");
  if (!TakeCopy(call, *key)) return call.Refuse("skin " + *key + " is not owned", "-1");
  const int64_t id = market.Add(call.playerId, SellerName(call), *key, *cents, Now());
  if (id == 0) throw Refusal{"store"};
  return std::to_string(id);
}

// Request 1802: buys a listing at its own price ("1"; "0" not enough gold or a
// price that is not the listing's; "-1" gone), or with "revert" withdraws one's
// own listing ("x:1"; "x:0" when it is not open or not the player's).
std::string BackendServer::Impl::MarketBuy(Call& call) {
  const int64_t id = call.Int("oid", 1, INT64_MAX);
  auto listing = market.Find(id);
  if (call.Has("revert")) {
    if (!listing || listing->seller != call.playerId || listing->state != kListingOnSale)
      return call.Refuse("listing " + std::to_string(id) + " is not open or not the player's", "x:0");
    if (!market.Close(id, kListingWithdrawn, 0)) throw Refusal{"store"};
    AddCopy(call, listing->skin);
    return "x:1";
  }
  if (!listing || listing->state != kListingOnSale) return call.Refuse("listing " + std::to_string(id) + " is gone", "-1");
  if (listing->seller == call.playerId) return call.Refuse("own listing", "-1");
  if (ParsePriceCents(call.Text("price")) != listing->cents) return call.Refuse("price is not the listing's", "0");
  const int64_t gold = GoldCents(call);
  if (gold < listing->cents) return call.Refuse("not enough gold", "0");
  auto seller = store.FindById(listing->seller);
  auto sellerProfile = seller ? engine::ParseJson(seller->profile) : std::nullopt;
  if (!sellerProfile || !sellerProfile->is_object()) return call.Refuse("seller is gone", "-1");
  Call paid{call.form, listing->seller, std::move(*sellerProfile)};
  SetGoldCents(paid, GoldCents(paid) + SellerShare(listing->cents));
  if (!market.Close(id, kListingSold, call.playerId)) throw Refusal{"store"};
  if (!store.SaveProfile(listing->seller, paid.profile.dump())) throw Refusal{"store"};
  SetGoldCents(call, gold - listing->cents);
  AddCopy(call, listing->skin);
  return "1";
}

// Request 1803: one skin's open listings, cheapest first.
std::string BackendServer::Impl::MarketItems(Call& call) {
  const auto key = SkinKey(call.Text("sid"));
  json out = json::array();
  if (!key) return out.dump();
  for (const Listing& l : market.OfSkin(*key, kSkinListings))
    out.push_back({{"price", PriceText(l.cents)}, {"id", std::to_string(l.id)}, {"seller", l.sellerName}});
  return out.dump();
}

// Request 1804: what the player has on sale, sold, withdrawn or bought, newest
// first, with the gold balance the sales have brought.
std::string BackendServer::Impl::MarketHistory(Call& call) {
  call.Int("page", 0, 2);
  if (call.Has("sid")) call.Int("sid", INT64_MIN, INT64_MAX);
  json items = json::array();
  for (const Listing& l : market.History(call.playerId, kHistoryEntries))
    items.push_back({{"item", l.skin}, {"id", std::to_string(l.id)}, {"price", PriceText(l.cents)},
                     {"state", l.state}, {"p0", std::to_string(l.seller)}, {"seller", l.sellerName}});
  return json{{"prow", {{"money3", PriceText(GoldCents(call))}}}, {"items", std::move(items)}}.dump();
}

// Request 1805: ten owned copies of one rarity and collection plus the craft
// price become one skin drawn from that collection, of the next rarity it has.
std::string BackendServer::Impl::MarketCraft(Call& call) {
  const int64_t collection = call.Int("cx", 1, 1000);
  const int64_t rare = call.Int("rare", 0, 9);
  const auto codes = SplitList(call.Text("items"));
  if (codes.size() != kCraftCopies) return call.Refuse("not ten copies", "{}");
  const SkinRecord* first = nullptr;
  std::vector<std::string> keys;
  for (const std::string& code : codes) {
    const auto key = SkinKey(code);
    const SkinRecord* r = key ? BaseOf(*key) : nullptr;
    if (r == nullptr || r->group != kGroupSkin || r->weapon < 0 || r->rare != rare || r->market != collection ||
        !r->HasCollection())
      return call.Refuse("copy " + code + " does not fit the craft", "{}");
    if (first != nullptr && (r->bp != first->bp || r->blackMarket != first->blackMarket))
      return call.Refuse("copies of several collections", "{}");
    first = r;
    keys.push_back(*key);
  }
  const int64_t price = static_cast<size_t>(rare) < craftPrice.size() ? craftPrice[static_cast<size_t>(rare)] : 0;
  if (price <= 0) return call.Refuse("no craft price for rarity " + std::to_string(rare), "{}");
  // The draw: the lowest rarity above the copies' in the collection, else theirs.
  std::vector<size_t> pool;
  int target = -1;
  for (int pass = 0; pass < 2 && pool.empty(); ++pass) {
    for (size_t i = 0; i < skins.size(); ++i) {
      const SkinRecord& s = skins[i];
      if (s.group != kGroupSkin || s.weapon < 0 || s.market != first->market || s.bp != first->bp ||
          s.blackMarket != first->blackMarket)
        continue;
      const bool fits = pass == 0 ? s.rare > rare && (target < 0 || s.rare <= target) : s.rare == rare;
      if (!fits) continue;
      if (pass == 0 && s.rare < target) pool.clear();
      if (pass == 0) target = s.rare;
      pool.push_back(i);
    }
  }
  for (const std::string& key : keys)
    if (!TakeCopy(call, key)) return call.Refuse("skin " + key + " is not owned ten times", "{}");
  if (!Pay(call, "money", price)) return call.Refuse("not enough money", "{}");
  unsigned char roll[4] = {};
  if (RAND_bytes(roll, sizeof roll) != 1) throw Refusal{"store"};
  const uint32_t r = static_cast<uint32_t>(roll[0]) << 24 | roll[1] << 16 | roll[2] << 8 | roll[3];
  const std::string crafted = std::to_string(pool[r % pool.size()]);
  AddCopy(call, crafted);
  return json{{"sid", crafted}, {"m1", call.Get("money")}}.dump();
}

// Request 910: opens one case. An owned copy is spent first; else the case's
// fill type names the price: silver for a plain fill, gold otherwise. The
// prize is drawn here and the answer lists it with the gold balance. A
// refusal answers an object without "arr", which the client takes as a
// failed opening. A box is opened only from a copy and gives one thing of
// one of its lines.
std::string BackendServer::Impl::OpenCase(Call& call) {
  const int64_t box = call.Int("box_id", 0, 199);
  const CaseRecord* c = cases.Find(box);
  if (c == nullptr || c->empty()) return call.Refuse("item " + std::to_string(box) + " is no case with contents", "{}");
  if (EntryOf(call, "items", box) > 0)
    AddTo(call, "items", box, -1);
  else if (c->isBox)
    return call.Refuse("no copy of box " + std::to_string(box), "{}");
  else if (!(c->chargesSilver() ? Pay(call, "money", c->silver) : Pay(call, "gold", c->gold)))
    return call.Refuse("no copy of case " + std::to_string(box) + " and not enough to buy one", "{}");
  unsigned char bytes[8] = {};
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw Refusal{"store"};
  const auto word = [&](int at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
  };
  if (c->isBox) {
    const BoxPrize prize = cases.DrawBox(*c, word(0), word(4));
    const std::string granted = Grant(call, {prize.kind, prize.number, prize.count});
    return json{{"arr", granted}}.dump();
  }
  const int64_t prize = cases.Draw(*c, word(0), word(4));
  AddCopy(call, std::to_string(prize));
  return json{{"arr", "q" + std::to_string(prize) + ";1"}, {"money3", static_cast<double>(GoldCents(call)) / 100.0}}
      .dump();
}

// Request 28: a special item for a term (0 a day, 1 a week, 2 for good) at
// the price the client shows, paid in gold or money as that price says. The
// answer is signed form B: "0^0^money^gold^special items" and MD5(player id +
// body + secret); "1" refuses.
std::string BackendServer::Impl::BuySpecItem(Call& call) {
  const int64_t item = call.Int("specitemnum", 0, 99);
  const int64_t term = call.Int("tarif", 0, 2);
  if (static_cast<size_t>(item) >= specPrices.size()) return call.Refuse("no special item " + std::to_string(item), "1");
  const SpecPrice& p = specPrices[static_cast<size_t>(item)];
  if (p.price[term] <= 0) return call.Refuse("term " + std::to_string(term) + " is not sold", "1");
  if (!Pay(call, p.gold[term] ? "gold" : "money", p.price[term])) return call.Refuse("not enough to pay", "1");
  json list = call.profile.value("specItems", json::array());
  while (list.size() <= static_cast<size_t>(item)) list.push_back("0");
  // A text longer than 6 characters is an end time, a shorter one a count in server code.
  const std::string held = list[item].is_string() ? list[item].get<std::string>() : std::string("0");
  if (term == 2) {
    list[item] = EncodeServerCode(std::max<int64_t>(1, DecodeServerCode(held).value_or(0)), 1);
  } else if (held.size() <= 6 && DecodeServerCode(held).value_or(0) > 0) {
    // Held for good already: a term adds nothing, and nothing is taken for it.
    return call.Refuse("special item " + std::to_string(item) + " is held for good", "1");
  } else {
    const int64_t end = held.size() > 6 ? ToInt(held).value_or(0) : 0;
    list[item] = std::to_string(std::max(end, Now()) + (term == 0 ? 86400 : 7 * 86400));
  }
  call.Set("specItems", std::move(list));
  const int64_t goldCents = call.Get("goldCents");
  const std::string gold = goldCents != 0 ? PriceText(call.Get("gold") * 100 + goldCents) : std::to_string(call.Get("gold"));
  const std::string body = "0^0^" + std::to_string(call.Get("money")) + "^" + gold + "^" + Join(call.profile["specItems"]);
  return body + Md5Hex(std::to_string(call.playerId) + body + secret);
}

// Request 908: an in-game pack offer. The price is this back end's own
// (the offer table it sends with the profile), never the client's, and it is
// taken from the stored gold; the answer lists the granted items with their
// counts, "1" when nothing was bought.
std::string BackendServer::Impl::BuyOfferPack(Call& call) {
  const int64_t packId = call.Int("pack", 0, INT32_MAX);
  const int64_t offerId = call.Int("offer", 0, INT32_MAX);
  const json service = fixture.value("service", json::object());
  const json offers = service.value("offer", json::array());
  std::optional<int64_t> price;
  for (const json& o : offers.is_array() ? offers : json::array()) {
    if (!o.is_object() || o.value("type", -1) != 4 || !o.contains("id")) continue;
    const json& id = o["id"];
    const auto number = id.is_number_integer() ? std::optional<int64_t>(id.get<int64_t>())
                                               : id.is_string() ? ToInt(id.get<std::string>()) : std::nullopt;
    if (number != offerId) continue;
    // "<pack>;<in-game price>;<old price>"
    const auto fields = SplitList(o.value("params", std::string()));
    if (fields.size() >= 2 && ToInt(fields[0]) == packId) price = ToInt(fields[1]);
    break;
  }
  if (!price) return call.Refuse("no offer " + std::to_string(offerId) + " of pack " + std::to_string(packId), "1");
  if (*price <= 0) return call.Refuse("offer " + std::to_string(offerId) + " is sold for real money", "1");
  const auto fields = SplitList(PackValue(packId).value_or(""));
  if (fields.size() < 2) return call.Refuse("pack " + std::to_string(packId) + " holds nothing", "1");
  if (!Pay(call, "gold", *price)) return call.Refuse("not enough gold", "1");
  std::string answer;
  for (const auto& [granted, number] : GrantPack(call, fields)) answer += (answer.empty() ? "" : ";") + granted;
  return answer.empty() ? std::string("1") : answer;
}

// Request 1002 for the currency pages' free portion after a rewarded video:
// reason 4 one gold, 5 thirty silver, each once per 6 hours. The portion is
// this back end's, whatever count the client names; the answer is the new
// absolute balance ("cx"), "{}" when refused.
std::string BackendServer::Impl::CurrencyPortion(Call& call) {
  static constexpr int64_t kGoldReason = 4, kSilverReason = 5, kWait = 6 * 3600;
  if (call.Has("item")) return VideoPoolItem(call);
  const int64_t reason = call.Int("cs", 0, 100);
  const std::vector<std::string> give = SplitList(call.Text("give"));
  const std::optional<int64_t> item =
      give.size() == 2 && give[0].size() > 1 && give[0][0] == 'i' ? ToInt(give[0].substr(1)) : std::nullopt;
  if (item && (*item == kKitBox || *item == kFreeCase || *item == kRentBox)) return RewardedGift(call, reason, *item);
  if (reason >= 6 && reason <= 9) return FreeItems(call, reason);
  if (reason != kGoldReason && reason != kSilverReason)
    return call.Refuse("no portion for reason " + std::to_string(reason), "{}");
  const bool gold = reason == kGoldReason;
  const char* key = gold ? "freeGoldAt" : "freeSilverAt";
  const int64_t now = Now();
  if (call.profile.contains(key) && now - call.Get(key) < kWait)
    return call.Refuse("portion claimed less than 6 hours ago", "{}");
  call.Set(key, now);
  call.Set(gold ? "gold" : "money", call.Get(gold ? "gold" : "money") + (gold ? 1 : 30));
  const int64_t cents = call.Get("goldCents");
  const std::string goldText = cents != 0 ? PriceText(call.Get("gold") * 100 + cents) : std::to_string(call.Get("gold"));
  const std::string cx = gold ? "*0;" + goldText : "$0;" + std::to_string(call.Get("money"));
  return json{{"cx", cx}}.dump();
}

// The "value" text of pack `packId` in this back end's pack table ("w3;1;i1;3").
std::optional<std::string> BackendServer::Impl::PackValue(int64_t packId) const {
  const json packs = fixture.value("service", json::object()).value("pcs", json::array());
  for (const json& p : packs.is_array() ? packs : json::array())
    if (p.is_object() && p.value("id", int64_t{-1}) == packId && p.contains("value") && p["value"].is_string())
      return p["value"].get<std::string>();
  return std::nullopt;
}

// The pass (special item 1, held to the season's end) and pass experience,
// which only packs sell ("s1;<end in server code>", "e0;<count>").
std::string BackendServer::Impl::GrantPass(Call& call, const RewardRef& reward) {
  if (reward.kind == kKindSpec && reward.number == 1) {
    json list = call.profile.value("specItems", json::array());
    while (list.size() < 2) list.push_back("0");
    // A multiple of 128 s, which the client's single-precision counts read
    // exactly, so the end it reads never lies past the season's.
    const int64_t end = SeasonEnd() / 128 * 128;
    list[1] = std::to_string(end);
    call.Set("specItems", std::move(list));
    return "s1;" + EncodeServerCode(end, 1);  // special-item counts travel in server code
  }
  if (reward.kind == kKindPassExp && reward.count > 0 && reward.count <= 1000000) {
    CurrentSeason(call);  // a new season starts from 0
    call.Set("battlePassExp", call.Get("battlePassExp") + reward.count);
    return "e0;" + std::to_string(reward.count);
  }
  call.dropped.push_back("pack reward " + std::to_string(reward.kind) + ":" + std::to_string(reward.number));
  return {};
}

// Grants the items of a pack's "value" fields ("w3", "1", "i1", "3"): each
// granted text ("w3;1") with its item number; kinds not kept are left out.
std::vector<std::pair<std::string, int64_t>> BackendServer::Impl::GrantPack(Call& call,
                                                                            const std::vector<std::string>& fields) {
  static const std::map<char, int64_t> kKinds = {{'i', kKindItem}, {'w', kKindWeapon}, {'q', kKindWeaponSkin},
                                                {'k', kKindSkin}, {'a', kKindAvatar}, {'c', kKindClothes},
                                                {'$', kKindMoney}, {'*', kKindGold}, {'s', kKindSpec},
                                                {'e', kKindPassExp}};
  std::vector<std::pair<std::string, int64_t>> out;
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    const std::string& ref = fields[i];
    const auto kind = ref.empty() ? kKinds.end() : kKinds.find(ref[0]);
    const int64_t number = ref.size() > 1 ? ToInt(ref.substr(1)).value_or(-1) : 0;
    const RewardRef reward{kind == kKinds.end() ? -1 : kind->second, number, ToInt(fields[i + 1]).value_or(0)};
    std::string granted = reward.kind == kKindSpec || reward.kind == kKindPassExp ? GrantPass(call, reward) : Grant(call, reward);
    if (!granted.empty()) out.emplace_back(std::move(granted), number);
  }
  return out;
}

// Request 903: the platform reports a completed store purchase. Only a
// receipt the store signed for this player and product counts, each order
// once: a pack's items are granted by the pack answer (1001) that follows, a
// currency row ("<base>.gold.coins" or ".gold.offer") credits its amount with
// bonus in money and a VIP package ("<i>.vip") extends the VIP. "1" when
// recorded; the same order reported again (its answer was lost) gets "1"
// again and nothing more; "0" otherwise.
std::string BackendServer::Impl::StorePurchase(Call& call) {
  static constexpr size_t kMaxReceipts = 1000;
  static constexpr int64_t kVipDays[] = {1, 7, 30};
  const std::string& object = call.Text("object");
  const std::string& product = call.Text("item");
  const auto receipt = ReadStoreReceipt(object, config.storeKey);
  if (!receipt) return call.Refuse("receipt not signed by the store", "0");
  if (receipt->player != call.playerId || receipt->product != product)
    return call.Refuse("receipt of another player or product", "0");
  json receipts = call.profile.value("receipts", json::object());
  if (!receipts.is_object()) receipts = json::object();
  if (receipts.contains(receipt->order)) return "1";
  if (receipts.size() >= kMaxReceipts) return call.Refuse("too many receipts", "0");
  const auto dot = product.find('.');
  const std::optional<int64_t> number = dot == std::string::npos ? std::nullopt : ToInt(product.substr(0, dot));
  const std::string kind = dot == std::string::npos ? std::string() : product.substr(dot + 1);
  if (number && kind == "pack" && PackValue(*number)) {
    receipts[receipt->order] = {{"pack", *number}, {"granted", false}};
  } else if (number && (kind == "gold.coins" || kind == "gold.offer") && *number > 0) {
    const json price = fixture.value("price", json::object());
    std::optional<int64_t> amount;
    for (int row = 0; row < 6 && !amount; ++row) {
      const json& spec = price.value("exchangeSpec" + std::to_string(row), json());
      const std::vector<std::string> f = SplitList(spec.is_string() ? spec.get<std::string>() : std::string());
      if (f.size() >= 3 && ToInt(f[1]) == number) amount = *number + ToInt(f[2]).value_or(0);
    }
    if (!amount) return call.Refuse("no currency row of " + product, "0");
    call.Set("money", call.Get("money") + *amount);
    receipts[receipt->order] = {{"money", *amount}};
  } else if (number && kind == "vip" && *number >= 0 && *number < 3) {
    call.Set("vipEnd", std::max(Now(), call.Get("vipEnd")) + kVipDays[*number] * 86400);
    receipts[receipt->order] = {{"vip", *number}};
  } else {
    return call.Refuse("no product " + product, "0");
  }
  call.Set("receipts", std::move(receipts));
  return "1";
}

// Request 1001: the items of a pack whose purchase 903 recorded, granted once
// per receipt. The client names the pack by its items ("w3;i1"); the answer is
// the new state: balances, item counts, weapons, skins, clothes and the granted
// weapon skins' counts ("cx"). "{}" without such a receipt.
std::string BackendServer::Impl::PackAnswer(Call& call) {
  const std::string& items = call.Text("items");
  json receipts = call.profile.value("receipts", json::object());
  if (!receipts.is_object()) receipts = json::object();
  std::vector<std::string> fields;
  std::string* order = nullptr;
  std::string found;
  for (auto& [key, r] : receipts.items()) {
    if (!r.is_object() || r.value("granted", true)) continue;
    const auto value = PackValue(r.value("pack", int64_t{-1}));
    if (!value) continue;
    std::vector<std::string> f = SplitList(*value);
    std::string refs;
    for (size_t i = 0; i + 1 < f.size(); i += 2) refs += (refs.empty() ? "" : ";") + f[i];
    if (refs != items) continue;
    fields = std::move(f);
    found = key;
    order = &found;
    break;
  }
  if (order == nullptr) return call.Refuse("no reported purchase of pack items " + items, "{}");
  std::string skins;
  for (const auto& [granted, number] : GrantPack(call, fields)) {
    // The pass and its experience come back as their new state.
    if (granted.starts_with("s")) skins += (skins.empty() ? "" : ";") + granted;
    if (granted.starts_with("e")) skins += (skins.empty() ? "" : ";") + ("e0;" + std::to_string(call.Get("battlePassExp")));
    if (granted.starts_with("q")) {
      const json wpu = call.profile.value("wpu", json::object());
      const std::string key = "s" + std::to_string(number);
      skins += (skins.empty() ? "" : ";") + ("q" + std::to_string(number)) + ";" +
               std::to_string(wpu.contains(key) ? CountOf(wpu[key]) : 0);
    }
  }
  receipts[*order]["granted"] = true;
  call.Set("receipts", std::move(receipts));
  const int64_t cents = call.Get("goldCents");
  json answer = {{"t", Now()},
                 {"m1", call.Get("money")},
                 {"m3", cents != 0 ? json(PriceText(call.Get("gold") * 100 + cents)) : json(call.Get("gold"))},
                 {"i", call.profile.value("items", json::array())},
                 {"w", call.profile.value("weapons", json::array())},
                 {"s", call.profile.value("skins", json::array())},
                 {"c", json::array()}};
  // The clothes counts go with the skins, so a pack's clothes reach the wardrobe at once.
  for (const std::string& count : SplitList(call.profile.value("clothesCounts", std::string())))
    answer["c"].push_back(ToInt(count).value_or(0));
  if (!skins.empty()) answer["cx"] = skins;
  return answer.dump();
}


// --- The arsenal: weapon upgrades, experience cards, level unlocks, VIP ---

namespace {

constexpr int64_t kUnlockLevelPrice = 1000;  // money per needed level, as the client prices a lock
constexpr int64_t kFreeItemCount = 10, kFreeItemWait = 5 * 60;
constexpr size_t kMaxCardKinds = 16;

}  // namespace

// The upgrade records of each weapon with the price the client shows when the
// price data names none: the record's price, else the weapon's price times the
// upgrade's factor, else the upgrade's own price; a key count is a gold price.
void BackendServer::Impl::ReadArsenal(const json& catalogue, const std::map<std::string, int>& skinIds) {
  const json list = catalogue.value("weaponSkins", json::array());
  upgrades.clear();
  weaponLevels.clear();
  for (const json& w : catalogue.value("weaponParams", json::array())) {
    weaponLevels.push_back(w.value("_needLevel", int64_t{0}));
    std::vector<UpgradeRecord>& records = upgrades.emplace_back();
    for (const json& u : w.value("upgrades", json::array())) {
      const auto id = skinIds.find(u.value("obj", std::string()));
      if (id == skinIds.end()) continue;
      const json& skin = list[static_cast<size_t>(id->second)];
      UpgradeRecord r{id->second, u.value("price", int64_t{0}), false};
      if (r.price == 0)
        r.price = static_cast<int64_t>(std::nearbyint(static_cast<float>(w.value("price", int64_t{0})) *
                                                      skin.value("pricecoef", 0.0f)));
      if (r.price == 0) r.price = skin.value("price", int64_t{0});
      if (const int64_t keys = u.value("needKeyCount", int64_t{0}); keys >= 1) r = {r.skin, keys, true};
      records.push_back(r);
    }
  }
  itemLevels.clear();
  expCards.clear();
  for (const json& e : catalogue.value("itemDesc", json::array())) {
    itemLevels.push_back(e.value("needLevel", int64_t{0}));
    if (e.value("$type", std::string()) == "ExpCardObj" && e.value("ExpAmount", int64_t{0}) > 0)
      expCards[static_cast<int64_t>(itemLevels.size() - 1)] = e.value("ExpAmount", int64_t{0});
  }
}

// Upgrade `skin` of weapon `weapon` with its price; the price data's "wpu<k>"
// lines ("id:amount" in money, "id:any:amount" in gold) come first.
std::optional<BackendServer::Impl::UpgradeRecord> BackendServer::Impl::UpgradeOf(int64_t weapon, int64_t skin) const {
  if (weapon < 0 || static_cast<size_t>(weapon) >= upgrades.size()) return std::nullopt;
  for (UpgradeRecord r : upgrades[static_cast<size_t>(weapon)]) {
    if (r.skin != skin) continue;
    const json& deal = fixture["price"].value("wpu" + std::to_string(weapon), json());
    std::stringstream lines(deal.is_string() ? deal.get<std::string>() : std::string());
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> f;
      std::stringstream parts(line);
      for (std::string part; std::getline(parts, part, ':');) f.push_back(part);
      if (f.size() < 2 || ToInt(f[0]) != skin) continue;
      r.gold = f.size() >= 3;
      r.price = ToInt(f.back()).value_or(0);
    }
    return r;
  }
  return std::nullopt;
}

// Request 701: one upgrade of a weapon the player may carry, paid in its own
// currency. The answer holds "error" when nothing was bought.
std::string BackendServer::Impl::BuyWeaponUpgrade(Call& call) {
  const int64_t weapon = call.Int("weaponId", 0, 99);
  const int64_t skin = call.Int("index", 0, 100000);
  const auto refuse = [&](const std::string& why) { return call.Refuse(why, json{{"error", why}}.dump()); };
  const auto upgrade = UpgradeOf(weapon, skin);
  if (!upgrade) return refuse("no upgrade " + std::to_string(skin) + " of weapon " + std::to_string(weapon));
  if (upgrade->price <= 0) return refuse("upgrade " + std::to_string(skin) + " is not sold");
  if (!WeaponUsable(call, weapon)) return refuse("weapon " + std::to_string(weapon) + " is not owned");
  if (SkinOwned(call, std::to_string(skin), weapon)) return refuse("upgrade " + std::to_string(skin) + " is owned");
  if (!Pay(call, upgrade->gold ? "gold" : "money", upgrade->price)) return refuse("not enough to pay");
  json wpu = call.profile.value("wpu", json::object());
  if (!wpu.is_object()) wpu = json::object();
  const std::string key = "s" + std::to_string(skin) + ":" + std::to_string(weapon);
  wpu[key] = (wpu.contains(key) ? CountOf(wpu[key]) : 0) + 1;
  call.Set("wpu", std::move(wpu));
  return json{{"m1", call.Get("money")}, {"m3", call.Get("gold")}}.dump();
}

// Request 911: experience cards ("i7;2;i8;1") spent on one weapon; the answer
// is the weapon's new experience total, "0" when nothing was spent.
std::string BackendServer::Impl::WeaponExpCard(Call& call) {
  const int64_t weapon = call.Int("wnum", 0, 99);
  const auto cards = ParseItemCounts(call.Text("fi"), kMaxCardKinds);
  if (!cards) throw Refusal{"field"};
  if (static_cast<size_t>(weapon) >= weaponLevels.size()) return call.Refuse("no weapon " + std::to_string(weapon), "0");
  int64_t gain = 0;
  for (const auto& [item, count] : *cards) {
    const auto card = expCards.find(item);
    if (card == expCards.end()) return call.Refuse("item i" + std::to_string(item) + " is no experience card", "0");
    if (EntryOf(call, "items", item) < count) return call.Refuse("not enough cards i" + std::to_string(item), "0");
    gain += card->second * count;
  }
  for (const auto& [item, count] : *cards) AddTo(call, "items", item, -count);
  json totals = call.profile.value("weaponExp", json::object());
  if (!totals.is_object()) totals = json::object();
  const std::string key = std::to_string(weapon);
  const int64_t total = std::min<int64_t>(totals.value(key, int64_t{0}) + gain, INT32_MAX);
  totals[key] = total;
  call.Set("weaponExp", std::move(totals));
  return std::to_string(total);
}

// Request 36 for a weapon ("w<k>") or an item ("i<k>") the player's level
// locks: "needLevel" must be the catalogue's level; the price is that level
// times the price per level, in money. A weapon's answer carries its experience.
std::string BackendServer::Impl::UnlockItem(Call& call, const std::string& code, int64_t level) {
  const bool weapon = code.starts_with("w");
  const auto id = code.size() > 1 && (weapon || code[0] == 'i') ? ToInt(code.substr(1)) : std::nullopt;
  const std::vector<int64_t>& levels = weapon ? weaponLevels : itemLevels;
  if (!id || *id < 0 || static_cast<size_t>(*id) >= levels.size()) return call.Refuse("no unlock for " + code, "0");
  if (level != levels[static_cast<size_t>(*id)] || level < 1) return call.Refuse("not the level of " + code, "0");
  if (LevelForExp(call.Get("exp"), limits.levelMaxAvail) + 1 >= level) return call.Refuse(code + " is not locked", "0");
  json unlocked = call.profile.value("itemUnlocks", json::array());
  if (!unlocked.is_array()) unlocked = json::array();
  for (const json& u : unlocked)
    if (u == code) return call.Refuse(code + " is unlocked already", "0");
  if (!Pay(call, "money", level * kUnlockLevelPrice)) return call.Refuse("not enough money", "0");
  unlocked.push_back(code);
  call.Set("itemUnlocks", std::move(unlocked));
  json answer = json::object();
  if (weapon) {
    const json totals = call.profile.value("weaponExp", json::object());
    answer["Lw" + std::to_string(*id)] = totals.is_object() ? totals.value(std::to_string(*id), int64_t{0}) : 0;
  }
  return answer.dump();
}

// Request 23 with "vipnum": VIP for gold, tariff 0 a day, 1 a week, 2 thirty
// days, at the first number of the tariff's "vip" entry (what the client
// shows). Form A; its field 3 is the VIP end (unix), field 0 "1" when refused.
std::string BackendServer::Impl::BuyVIP(Call& call) {
  static constexpr int64_t kDays[] = {1, 7, 30};
  // Without a tariff the VIP came from the store (903): only its state.
  if (!call.Has("vipnum"))
    return SignedPurchaseAnswer(call.playerId, {"0", "0", std::to_string(call.Get("money")), std::to_string(call.Get("vipEnd"))},
                                Now(), secret);
  const int64_t tariff = call.Int("vipnum", 0, 2);
  const json& table = fixture["price"].value("vip", json());
  const std::vector<std::string> rows = SplitList(table.is_string() ? table.get<std::string>() : std::string());
  const std::string row = static_cast<size_t>(tariff) < rows.size() ? rows[static_cast<size_t>(tariff)] : std::string();
  const int64_t price = ToInt(row.substr(0, row.find(':'))).value_or(0);
  const bool paid = Pay(call, "gold", price);
  if (paid) call.Set("vipEnd", std::max(Now(), call.Get("vipEnd")) + kDays[tariff] * 86400);
  else call.refusal = "VIP not paid";
  return SignedPurchaseAnswer(call.playerId,
                              {paid ? "0" : "1", "0", std::to_string(call.Get("money")), std::to_string(call.Get("vipEnd"))},
                              Now(), secret);
}

// Request 1002 after a rewarded video in the shop: one copy of a box or case
// for the pairs of reason and item this table allows, whatever count the
// client names: the kit box for reason 2 once per 2 minutes, the free case for
// reason 3 once per 4 hours, the rent box for reasons 2 to 6 (the ladder's
// steps) five times per 24 hours. "cx" is the item's new count; "{}" when
// refused.
std::string BackendServer::Impl::RewardedGift(Call& call, int64_t reason, int64_t item) {
  struct Rule {
    int64_t item, firstReason, lastReason, window, perWindow;
  };
  static constexpr Rule kRules[] = {{kKitBox, 2, 2, 2 * 60, 1}, {kFreeCase, 3, 3, 4 * 3600, 1}, {kRentBox, 2, 6, 24 * 3600, 5}};
  const Rule* rule = nullptr;
  for (const Rule& r : kRules)
    if (r.item == item && reason >= r.firstReason && reason <= r.lastReason) rule = &r;
  if (rule == nullptr)
    return call.Refuse("reason " + std::to_string(reason) + " does not give item " + std::to_string(item), "{}");
  json claims = call.profile.value("rewardedAt", json::object());
  if (!claims.is_object()) claims = json::object();
  const std::string key = std::to_string(item);
  json entry = claims.value(key, json::object());
  if (!entry.is_object()) entry = json::object();
  const int64_t now = Now();
  int64_t start = entry.value("start", int64_t{0}), count = entry.value("count", int64_t{0});
  if (now - start >= rule->window) start = now, count = 0;
  if (count >= rule->perWindow) return call.Refuse("item " + key + " was given enough in this window", "{}");
  claims[key] = {{"start", start}, {"count", count + 1}};
  call.Set("rewardedAt", std::move(claims));
  AddTo(call, "items", item, 1);
  return json{{"cx", "i" + key + ";" + std::to_string(EntryOf(call, "items", item))}}.dump();
}

// Request 1002 after a rewarded video in the arsenal: reason 6 to 9 gives ten
// of item 0, 1, 2 or 17, each item once per five minutes. "cx" is the item's
// new count; "{}" when refused.
std::string BackendServer::Impl::FreeItems(Call& call, int64_t reason) {
  static constexpr int64_t kItems[] = {0, 1, 2, 17};
  const int64_t item = kItems[reason - 6];
  const std::vector<std::string> give = SplitList(call.Text("give"));
  if (give.size() != 2 || give[0] != "i" + std::to_string(item))
    return call.Refuse("reason " + std::to_string(reason) + " does not give " + call.Text("give"), "{}");
  json claimed = call.profile.value("freeItemsAt", json::object());
  if (!claimed.is_object()) claimed = json::object();
  const std::string key = std::to_string(item);
  if (claimed.contains(key) && Now() - claimed.value(key, int64_t{0}) < kFreeItemWait)
    return call.Refuse("free item " + key + " claimed less than 5 minutes ago", "{}");
  claimed[key] = Now();
  call.Set("freeItemsAt", std::move(claimed));
  AddTo(call, "items", item, kFreeItemCount);
  return json{{"cx", "i" + key + ";" + std::to_string(EntryOf(call, "items", item))}}.dump();
}

// Request 1002 from the free-items dialog: "item" and "cnt", five of one of
// the free items 0, 1, 2 or 17, each once per five minutes. The dialog names
// the item, so only these pairs are granted. Answers "cx" as the other grants.
std::string BackendServer::Impl::VideoPoolItem(Call& call) {
  static constexpr int64_t kPool[] = {0, 1, 2, 17};
  static constexpr int64_t kCount = 5;
  const int64_t item = call.Int("item", 0, 199);
  if (std::find(std::begin(kPool), std::end(kPool), item) == std::end(kPool) || call.Int("cnt", 0, 1000) != kCount)
    return call.Refuse("the free-items dialog does not give " + std::to_string(item) + " x" + call.Text("cnt"), "{}");
  json claimed = call.profile.value("videoItemsAt", json::object());
  if (!claimed.is_object()) claimed = json::object();
  const std::string key = std::to_string(item);
  if (claimed.contains(key) && Now() - claimed.value(key, int64_t{0}) < kFreeItemWait)
    return call.Refuse("video item " + key + " claimed less than 5 minutes ago", "{}");
  claimed[key] = Now();
  call.Set("videoItemsAt", std::move(claimed));
  AddTo(call, "items", item, kCount);
  return json{{"cx", "i" + key + ";" + std::to_string(EntryOf(call, "items", item))}}.dump();
}

// Request 3100: a code of the fixture's "codes" table ("<code>": "<ref>;<count>;…")
// grants its items once per player; any other code, or one used before, gets "0".
std::string BackendServer::Impl::PromoCode(Call& call) {
  static constexpr size_t kMaxCodesUsed = 1000;
  const std::string& code = call.Text("c");
  const json codes = fixture.value("codes", json::object());
  if (!codes.is_object() || !codes.contains(code) || !codes[code].is_string()) return call.Refuse("no such code", "0");
  json used = call.profile.value("codesUsed", json::array());
  if (!used.is_array()) used = json::array();
  for (const json& u : used)
    if (u == code) return call.Refuse("code used before", "0");
  if (used.size() >= kMaxCodesUsed) return call.Refuse("too many codes", "0");
  std::string answer;
  for (const auto& [granted, number] : GrantPack(call, SplitList(codes[code].get<std::string>())))
    answer += (answer.empty() ? "" : ";") + granted;
  if (answer.empty()) return call.Refuse("code grants nothing", "0");
  used.push_back(code);
  call.Set("codesUsed", std::move(used));
  return answer;
}

}  // namespace servers::backend
