#include "servers/backend/BackendServer.h"

#include <httplib.h>
#include <openssl/rand.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "servers/backend/Answers.h"
#include "servers/backend/FormBody.h"
#include "servers/backend/ProfileStore.h"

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

std::optional<int64_t> ToInt(std::string_view text) {
  int64_t v = 0;
  const auto* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
  return v;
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

bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 32 || !ValidText(name)) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '^' || c == ';') return false;
  return true;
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

}  // namespace

struct BackendServer::Impl {
  BackendConfig config;
  std::string secret;
  json fixture;
  ProfileStore store;
  httplib::Server http;
  std::thread thread;
  int port = 0;
  std::mutex mutex;

  int64_t Now() const {
    if (config.clock) return config.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  std::string Handle(const std::string& body, std::string& logLine);
  std::string Login(const FormBody& form, std::string& logLine);
  std::string Dispatch(int64_t code, Call& call);
  std::string ParametersAnswer(int64_t id, const std::string& token, const json& profile, bool firstVisit);
  json Record(int64_t id, const json& p) const;
  std::vector<int64_t> Deal(const std::string& key, size_t minFields) const;
  std::string Purchase(Call& call, bool paid, const char* list);
  std::string BuyItem(Call& call);
  std::string BuySkin(Call& call);
  std::string BuyWeapon(Call& call);
  std::string EndLevel(Call& call);
  std::string Statistics(Call& call);
  std::string Matchmake(Call& call);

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
  if (s.config.signingSeed.empty()) {
    engine::Log::Error("backend: no signing seed is set");
    return false;
  }
  s.secret = Md5Hex(s.config.signingSeed);
  std::ifstream in(s.config.fixturePath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto fixture = engine::ParseJson(text.str());
  if (!in || !fixture || !fixture->is_object() || !(*fixture)["profile"].is_object() ||
      !(*fixture)["price"].is_object()) {
    engine::Log::Error("backend: cannot read the fixture " + s.config.fixturePath);
    return false;
  }
  s.fixture = std::move(*fixture);
  if (!s.store.Open(s.config.dbPath)) return false;

  s.http.set_keep_alive_max_count(1);
  s.http.set_payload_max_length(s.config.maxBodyBytes);
  s.http.Post(s.config.script, [this](const httplib::Request& req, httplib::Response& res) {
    res.set_content(Handle(req.body), "text/plain");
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
  s.port = s.config.port == 0 ? s.http.bind_to_any_port(s.config.host)
                              : (s.http.bind_to_port(s.config.host, s.config.port) ? s.config.port : -1);
  if (s.port <= 0) {
    engine::Log::Error("backend: cannot listen on " + s.config.host + ":" + std::to_string(s.config.port));
    return false;
  }
  s.thread = std::thread([this] { impl_->http.listen_after_bind(); });
  // The socket listens from bind on; wait for the loop so that Stop finds it running.
  for (int i = 0; i < 5000 && !s.http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  engine::Log::Info("backend: listening on " + Url());
  return true;
}

void BackendServer::Stop() {
  if (!impl_->thread.joinable()) return;
  impl_->http.stop();
  impl_->thread.join();
}

int BackendServer::port() const { return impl_->port; }

std::string BackendServer::Url() const {
  return "http://" + impl_->config.host + ":" + std::to_string(impl_->port) + "/";
}

std::string BackendServer::Handle(const std::string& body) {
  const auto start = std::chrono::steady_clock::now();
  std::string logLine;
  std::string answer;
  {
    std::lock_guard lock(impl_->mutex);
    answer = impl_->Handle(body, logLine);
  }
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  logLine += " (" + std::to_string(us) + " us)";
  if (answer.starts_with("error")) engine::Log::Warning(logLine);
  else engine::Log::Info(logLine);
  return answer;
}

std::string BackendServer::Impl::Handle(const std::string& body, std::string& logLine) {
  logLine = "backend: request";
  auto refuse = [&](const std::string& code) {
    logLine += " refused: " + code;
    return "error:" + code;
  };
  if (body.size() > config.maxBodyBytes) return refuse("size");
  const auto form = ParseFormBody(body);
  if (!form) return refuse("form");
  const std::string* codeText = form->Find("requestCode");
  const auto code = codeText ? ToInt(*codeText) : std::nullopt;
  if (code) logLine += " " + std::to_string(*code);
  if (!SignatureValid(*form, secret)) return refuse("sig");
  if (!code) return refuse("field");
  try {
    if (*code == 1) {
      if (form->Find("conf0") != nullptr) {
        logLine += " start configuration: ok";
        return fixture.value("startConfig", json::object()).dump();
      }
      return Login(*form, logLine);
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
    Call call{*form, *id, std::move(*profile)};
    std::string answer = Dispatch(*code, call);
    if (call.changed && !store.SaveProfile(*id, call.profile.dump())) return refuse("store");
    logLine += ": ok";
    return answer;
  } catch (const Refusal& r) {
    return refuse(r.code);
  } catch (const json::exception&) {
    return refuse("store");  // a stored profile of the wrong shape
  }
}

std::string BackendServer::Impl::Login(const FormBody& form, std::string& logLine) {
  const std::string* uid = form.Find("uid");
  const std::string* loginSecret = form.Find("secret");
  if (uid == nullptr || loginSecret == nullptr || uid->empty() || uid->size() > 128) throw Refusal{"field"};
  const std::string token = RandomToken();
  if (token.empty()) throw Refusal{"store"};
  auto player = store.FindByUid(*uid);
  bool firstVisit = false;
  if (!player) {
    json profile = fixture["profile"];
    const std::string* newname = form.Find("newname");
    profile["registered"] = Now();
    if (newname && PlainName(*newname)) profile["name"] = *newname;
    const int64_t id = store.Create(*uid, Sha256Hex(*loginSecret), Sha256Hex(token), profile.dump());
    if (id == 0) throw Refusal{"store"};
    player = store.FindById(id);
    if (!player) throw Refusal{"store"};
    firstVisit = true;
  } else if (player->secretHash != Sha256Hex(*loginSecret)) {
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
  r[12] = number("level");
  r[13] = Join(p.value("skins", json::array()));
  r[14] = p.value("avatar", std::string("0"));
  r[15] = "0;0";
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
  r[39] = number("gold");
  r[40] = number("battlePassExp");
  r[41] = number("season");
  return r;
}

std::string BackendServer::Impl::ParametersAnswer(int64_t id, const std::string& token, const json& profile,
                                                  bool firstVisit) {
  json prices = {{"tz", 0}, {"price", fixture["price"]}};
  json player = fixture.value("service", json::object());
  player["token"] = token;
  player["id"] = std::to_string(id);
  player["t"] = Now();
  player["f"] = firstVisit ? 1 : 0;
  player["r"] = Record(id, profile);
  std::string out;
  AppendSegment(out, prices.dump(), secret);
  AppendSegment(out, player.dump(), secret);
  return out;
}

std::string BackendServer::Impl::Dispatch(int64_t code, Call& call) {
  switch (code) {
    case 2:  // DeleteAccount
      if (!store.Delete(call.playerId)) throw Refusal{"store"};
      return "1";
    case 6:
      if (call.Has("itemnum")) return BuyItem(call);
      {
        // A reward the client earned (an advert watched); bounded, added to the stored money.
        const int64_t gold = call.Int("gold", 1, 10000);
        call.Int("cs", 0, 100);
        call.Set("money", call.Get("money") + gold);
        return std::to_string(gold);  // the client adds what the answer grants
      }
    case 7: {  // GiveFree: one kind of item, a few copies; the answer echoes cs + fi
      const std::string cs = std::to_string(call.Int("cs", 0, 100));
      const std::string& fi = call.Text("fi");
      const auto semi = fi.find(';');
      const auto item = fi.starts_with("i") ? ToInt(fi.substr(1, semi - 1)) : std::nullopt;
      const auto count = semi != std::string::npos ? ToInt(fi.substr(semi + 1)) : std::nullopt;
      if (!item || !count || *item < 0 || *item > 199 || *count < 1 || *count > 10) throw Refusal{"field"};
      AddTo(call, "items", *item, *count);
      return cs + fi;
    }
    case 10:
      return BuySkin(call);
    case 27:
      return BuyWeapon(call);
    case 17: {  // UseItem: one copy of an item the player holds
      const int64_t item = call.Int("numitem", 0, 199);
      const json items = call.profile.value("items", json::array());
      if (static_cast<size_t>(item) >= items.size() || items[item].get<int64_t>() <= 0) return "cannotUseItem";
      AddTo(call, "items", item, -1);
      return "1";
    }
    case 12: {  // UpdateName
      const std::string& name = call.Text("newname");
      if (!PlainName(name)) return "0";
      call.Set("name", name);
      return "1;" + name;
    }
    case 14:   // SendBeginLevel
    case 325:  // FPSStats
    case 703:  // SendStattrack
    case 2404:
      return "";
    case 15:
      return EndLevel(call);
    case 26: {  // SetSkin: only a skin the player owns
      const int64_t skin = call.Int("skinnum", 0, 10000);
      const json skins = call.profile.value("skins", json::array());
      if (skin >= static_cast<int64_t>(skins.size()) || skins[skin].get<int64_t>() <= 0) return "0";
      call.Set("skin", skin);
      return "1";
    }
    case 29: {  // SetAvatar: "avatar;title"; "0" accepts
      const std::string& c = call.Text("c");
      const auto semi = c.find(';');
      if (!ToInt(c.substr(0, semi)) || (semi != std::string::npos && !ToInt(c.substr(semi + 1)))) return "1";
      call.Set("avatar", c);
      return "0";
    }
    case 31: {  // SetClothes: 8 ids, -1 for an empty slot
      const std::string& clothes = call.Text("clothes");
      std::stringstream parts(clothes);
      std::string part;
      int n = 0;
      while (std::getline(parts, part, ';')) {
        const auto v = ToInt(part);
        if (!v || *v < -1 || *v > 100000) throw Refusal{"field"};
        ++n;
      }
      if (n != 8) throw Refusal{"field"};
      call.Set("clothes", clothes);
      return "1";
    }
    case 32:  // ImHere
      return "1";
    case 200:
      return Statistics(call);
    case 668: {  // SaveFastInventory
      const std::string& data = call.Text("data");
      if (data.size() > 256 || !ValidText(data)) throw Refusal{"field"};
      call.Set("set", call.Int("type", 0, 2));
      call.Set("fastInventory", data);
      return "{}";
    }
    case 669:  // ChangeSet
      call.Set("set", call.Int("set", 0, 2));
      return "1";
    case 8:  // PlayerMoney: the client writes fields 2 and 3 into its money in turn
      return "0^0^" + std::to_string(call.Get("gold")) + "^" + std::to_string(call.Get("money")) + "^0^0";
    case 702: {  // UseWeaponSkin: the weapon's setup as the client sent it
      const int64_t weapon = call.Int("weaponId", 0, 99);
      const std::string& index = call.Text("index");
      if (index.size() > 64 || !ValidText(index)) throw Refusal{"field"};
      json setups = call.profile.value("weaponSetups", json::object());
      setups[std::to_string(weapon)] = index;
      call.Set("weaponSetups", std::move(setups));
      return "{}";
    }
    case 1401:
      return Matchmake(call);
    default:
      break;
  }
  // What this back end does not hold (battle-pass cards, offer packs, a
  // market, promotion codes, clans) gets the answer for "nothing".
  static const std::map<int64_t, std::string> kNothing = {
      {3, "0^0^0^"}, {908, "1"}, {1502, ""}, {1801, "-1"}, {1802, "0"}, {3100, "0"}, {8351, "0"}, {8383, "[]"}};
  const auto nothing = kNothing.find(code);
  if (nothing == kNothing.end()) throw Refusal{"request"};
  return nothing->second;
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

std::string BackendServer::Impl::EndLevel(Call& call) {
  const int64_t deltaExp = call.Int("deltaexp", 0, 100000);
  const int64_t deltaFrags = call.Int("deltafrags", 0, 10000);
  const int64_t deltaKills = call.Int("deltakills", 0, 10000);
  const int64_t deltaMoney = call.Int("deltamoney", 0, 100000);
  const int64_t dead = call.Int("dead", 0, 10000);
  const int64_t gameType = call.Int("egt", 0, 100);
  // The report's check: the hex of frags + kills + the shared addend, its
  // character codes summed, in hex again.
  const std::string s = Hex(static_cast<uint32_t>(deltaFrags + deltaKills + config.reportAddend));
  uint64_t sum = 0;
  for (char c : s) sum += static_cast<unsigned char>(c);
  if (call.Text("crc") != Hex(sum)) throw Refusal{"crc"};
  call.Set("exp", call.Get("exp") + deltaExp);
  call.Set("frags", call.Get("frags") + deltaFrags);
  call.Set("kills", call.Get("kills") + deltaKills);
  call.Set("deaths", call.Get("deaths") + dead);
  call.Set("money", call.Get("money") + deltaMoney);
  const json ratings = call.profile.value("ratings", json::object());
  const int64_t rating = ratings.value(std::to_string(gameType), int64_t{0});
  return "0^0^" + std::to_string(call.Get("exp")) + "^" + std::to_string(call.Get("frags")) + "^" +
         std::to_string(call.Get("money")) + "^" + std::to_string(call.Get("level")) + "^" + std::to_string(rating) +
         "^^^";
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
  json data = {{"id", std::to_string(other)},
               {"name", name},
               {"nn", name},
               {"kills", p.value("kills", int64_t{0})},
               {"dead", p.value("deaths", int64_t{0})},
               {"level", p.value("level", int64_t{0})},
               {"playerExp", p.value("exp", int64_t{0})},
               {"curskin", p.value("skin", int64_t{0})},
               {"playerRating", p.value("ratings", json::object())},
               {"playTime", p.value("playTime", int64_t{0})}};
  return json{{"data", data}}.dump();
}

}  // namespace servers::backend
