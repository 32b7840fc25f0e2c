/*
 * Implements the profile component's life cycle, its table accessors and its calls to the back
 * end. Awake publishes the object through Vexel::GPS, Init then sizes the tables, and until that
 * has run the vector-backed ones are empty, so their checked reads return 0 or "not owned". Weapon
 * ownership is not a flag but an end time on the run-time clock, which WeaponIsArray compares with
 * the present on each read. Back-end requests and the weapon catalogue are looked up through
 * Vexel::SS and Vexel::IS at the time of use, and a null there is handled on the spot.
 */
#include "game/data/GameParamsScript.h"

#include "engine/assets/Record.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/LoadParamsScript.h"
#include "game/data/PlayerSettings.h"
#include "game/data/SeasonConfigObj.h"
#include "sdk/analytics/Analytics.h"

namespace vexel {
namespace {

// Only logs, so the caller must still return before it touches the table.
void BadIndex(std::string_view what, int index) {
  engine::Log::Error("GameParamsScript: " + std::string(what) + " " + std::to_string(index) + " is outside the table");
}

}  // namespace

// --- WeaponIsArray ---

int GameParamsScript::WeaponIsArray::operator[](int i) const {
  if (!owner_.ValidWeapon(i)) return 0;
  // An end time of 0 reads as not owned, because the clock starts at 0 and only rises. Both sides
  // are compared as float, which holds whole seconds exactly up to 16,777,216.
  return static_cast<float>(OwnershipClock()) < static_cast<float>(owner_.inventarWeaponsExpireTime[static_cast<size_t>(i)])
             ? 1
             : 0;
}

void GameParamsScript::WeaponIsArray::Set(int i, int value) {
  if (value != 1) return;
  if (!owner_.ValidWeapon(i)) {
    BadIndex("weapon", i);
    return;
  }
  // The end is counted from the present: at clock 120.7 the entry becomes 120 + 10,000,000 =
  // 10,000,120. A later call moves it further on.
  owner_.inventarWeaponsExpireTime[static_cast<size_t>(i)] = OwnershipSeconds() + kPermanentSeconds;
}

// --- SkinArray ---

bool GameParamsScript::SkinArray::Valid(int entry) {
  // Used by the writers, which log a bad entry. The two read operators test the range themselves
  // and return 0 without logging.
  if (entry >= 0 && entry < SKINCOUNT) return true;
  BadIndex("weapon skin", entry);
  return false;
}

int GameParamsScript::SkinArray::operator[](int entry) const {
  return entry >= 0 && entry < SKINCOUNT ? _arr[static_cast<size_t>(entry)] : 0;
}

void GameParamsScript::SkinArray::Set(int entry, int count) {
  if (!Valid(entry)) return;
  _arr[static_cast<size_t>(entry)] = count;
  // A count of 0 also forgets the per-weapon owners, so the entry is then unowned for each weapon.
  // Other counts leave the owners in place.
  if (count == 0) _xref[static_cast<size_t>(entry)].reset();
}

int GameParamsScript::SkinArray::operator()(int entry, int weaponId) const {
  if (entry < 0 || entry >= SKINCOUNT) return 0;
  const auto e = static_cast<size_t>(entry);
  // A general count hides the per-weapon record: with a count of 3 the result is 3 for any weapon
  // id, and only at 0 or below does the owner set decide between 1 and 0.
  if (_arr[e] > 0) return _arr[e];
  return _xref[e] && _xref[e]->count(weaponId) != 0 ? 1 : 0;
}

void GameParamsScript::SkinArray::Set(int entry, int weaponId, int value) {
  if (!Valid(entry)) return;
  auto& set = _xref[static_cast<size_t>(entry)];
  // The owner set is created on the first write, even when that write records a non-owner.
  if (!set) set.emplace();
  set->Set(weaponId, value == 1);
}

void GameParamsScript::SkinArray::Reset() {
  _arr.fill(0);
  for (auto& set : _xref) set.reset();
}

// --- Life cycle ---

GameParamsScript::GameParamsScript() : settings_(std::make_unique<PlayerSettings>()) {
  // Value-initialised rows hold 0, which would read as a real id, so empty slots are marked -1
  // even before Init.
  for (auto& row : weaponsCurrentSkin) row.fill(-1);
  for (auto& c : playerCharConfig) c.clothes.assign(CLOTHES_SLOTS, -1);
}

// Defined here because the header only forward-declares PlayerSettings, and destroying the
// unique_ptr needs the complete type.
GameParamsScript::~GameParamsScript() = default;

void GameParamsScript::Awake() {
  playerId = 0;
  Vexel::Register(Vexel::GPS, this);
  for (auto* sets : {&FastInventarABC, &CachedFastInventarABC})
    for (auto& set : *sets) set.fill(FastInventar(InventarType::none, 0));

  InstallPlayerId();
}

// The back-end client may be created before or after the profile.
void GameParamsScript::Start() {
  // The profile lives for the whole run, across the menu and battle scenes.
  if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());
  InstallPlayerId();
  settings_->Start(*this);
}

// Called from both Awake and Start, and does nothing while there is no client. The lambda captures
// nothing and looks the profile up on each call, so the client sees the current playerId and holds
// no pointer to this object.
void GameParamsScript::InstallPlayerId() {
  if (ServerScript* ss = Vexel::SS.get()) ss->playerIdSource = [] {
    GameParamsScript* gps = Vexel::GPS.get();
    return gps != nullptr ? gps->playerId : 0;
  };
}

// Later calls return the same object, so changes made through the reference persist.
BotConfig& GameParamsScript::botConfig() {
  if (!botConfig_) {
    botConfig_.emplace();
    engine::Records::Load(BotConfig::kRecord, *botConfig_);
  }
  return *botConfig_;
}

void GameParamsScript::OnDestroy() { Vexel::Unregister(Vexel::GPS, this); }

// Running it again after ResetInit overwrites these tables with their empty values, so profile
// data must be loaded after it, not before.
void GameParamsScript::Init() {
  if (initialized) return;
  inventarItemsLength = 200;
  inventarItems.assign(200, 0);
  inventarItemPrice1.assign(200, PriceValue());
  inventarWeaponsExpireTime.assign(100, 0);
  inventarSpecItems.assign(20, 0);
  specItemsPrice1.assign(20, {});
  skinPrice.assign(64, PriceValue());
  clothesPrice.assign(180, 0);
  upgradePrice.assign(100, data::PriceDict());
  weaponsPrice1.assign(100, PriceValue());
  playerHasClothes.assign(180, 0);
  for (auto& c : playerCharConfig) c.clothes.assign(CLOTHES_SLOTS, -1);
  for (auto& row : weaponsCurrentSkin) row.fill(-1);
  const InventoryScript* is = Vexel::IS.get();
  // Sized from the catalogue as it stands now; with no InventoryScript registered the count is 0.
  weaponExp.Init(is != nullptr ? is->WeaponCount() : 0);
  initialized = true;
}

void GameParamsScript::Restart() { engine::SceneManager::LoadScene("Relogin"); }

GameTypeConfig GameParamsScript::getGameTypeConfig(GameType type) const {
  for (const GameTypeConfig& row : gameTypeConfig)
    if (row.gametype == type) return row;
  // An unknown type gives a default row, whose gametype is dynamic and not the type asked for, and
  // whose config is null.
  return GameTypeConfig{};
}

// Without a client the request is dropped with a warning and the callback never runs, so a caller
// must not wait on it.
void GameParamsScript::Request(int code, RequestParams fields, std::function<void(const std::string&)> callback,
                               bool isAsync) {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("GameParamsScript: no back-end client for request " + std::to_string(code));
    return;
  }
  ss->RequestAuto(code, std::move(fields), ServerCallback(std::move(callback)), isAsync, nullptr, 30);
}

void GameParamsScript::RequestJSON(int code, RequestParams fields,
                                   std::function<void(const nlohmann::json&)> callback, bool isAsync) {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("GameParamsScript: no back-end client for request " + std::to_string(code));
    return;
  }
  ss->RequestAuto(code, std::move(fields), JSONServerCallback(std::move(callback)), isAsync, nullptr, 30);
}

void GameParamsScript::SendAnalyticsEvent(const std::string& message,
                                          const std::map<std::string, engine::Value>& parameters, bool sendBuffer) {
  sdk::Analytics::CustomEvent(message, parameters);
  if (sendBuffer) sdk::Analytics::FlushEvents();
}

void GameParamsScript::printLog(std::string_view text) { engine::Log::Info(text); }

void GameParamsScript::set_clan(std::shared_ptr<data::ClanInfo> value) {
  // Compares pointers, not clan ids, so a new object for the same clan clears the cache too. The
  // test has to come before the move empties value.
  if (value != _clan) data::Clans::ClearCache();
  _clan = std::move(value);
}

int GameParamsScript::DefaultBombId() const {
  const InventoryScript* is = Vexel::IS.get();
  if (is == nullptr || defaultBomb.empty()) return -1;
  // The index in weaponParams is the weapon id. Null entries are skipped and the first matching
  // name wins.
  for (size_t i = 0; i < is->weaponParams.size(); ++i)
    if (is->weaponParams[i] && is->weaponParams[i]->name == defaultBomb) return static_cast<int>(i);
  return -1;
}

bool GameParamsScript::IsBattlepassBought() const {
  const double end = SpecItem(1);
  // The season's start is derived from its end: nextBP 10,000,000 with daysBP 30 gives 10,000,000
  // - 2,592,000 = 7,408,000. A pass ending before that belongs to an earlier season and does not
  // count.
  const double start = nextBP - static_cast<double>(daysBP) * 86400.0;
  // 0 is a pass never bought, even before the season's dates are known.
  return end > 0 && end >= start && end <= nextBP;
}

bool GameParamsScript::weaponExpX2() const {
  const ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) return false;
  const auto now = ss->localServerTime().time_since_epoch().count();
  return static_cast<std::int64_t>(SpecItem(WEAPON_EXP_X2)) > now;
}

// --- Quick slots ---

int GameParamsScript::SelectedSet() const {
  // An index out of range falls back to set 0, which lets callers subscript FastInventarABC with
  // the result unchecked.
  return SelectedInventorySetIndex >= 0 && SelectedInventorySetIndex < FI_SETS ? SelectedInventorySetIndex : 0;
}

FastInventar GameParamsScript::RealInventory(int slot) const { return RealInventory(SelectedSet(), slot); }

FastInventar GameParamsScript::RealInventory(int set, int slot) const {
  if (set < 0 || set >= FI_SETS || slot < 0 || slot >= FI_SLOTS) return FastInventar::NONE;
  return FastInventarABC[static_cast<size_t>(set)][static_cast<size_t>(slot)];
}

void GameParamsScript::SetRealInventory(int slot, FastInventar fi) { SetRealInventory(SelectedSet(), slot, fi); }

void GameParamsScript::SetRealInventory(int set, int slot, FastInventar fi) {
  if (set < 0 || set >= FI_SETS || slot < 0 || slot >= FI_SLOTS) {
    // Logs one flattened number: set 3, slot 2 appears as 3 * 11 + 2 = 35.
    BadIndex("quick slot", set * FI_SLOTS + slot);
    return;
  }
  FastInventarABC[static_cast<size_t>(set)][static_cast<size_t>(slot)] = fi;
}

std::array<FastInventar, 10> GameParamsScript::CloneRealInventory() const {
  std::array<FastInventar, 10> out;
  const auto& set = FastInventarABC[static_cast<size_t>(SelectedSet())];
  // The copy length comes from the 10-element result, so the set's last slot, index 10, is left
  // out.
  std::copy_n(set.begin(), out.size(), out.begin());
  return out;
}

// --- Checked access ---

int GameParamsScript::SpecItem(int id) const {
  return id >= 0 && id < static_cast<int>(inventarSpecItems.size()) ? inventarSpecItems[static_cast<size_t>(id)] : 0;
}

int GameParamsScript::Setup(int weaponId, int slot) const {
  // A bad index gives -1, the same value as an empty slot, so the caller cannot tell the two
  // apart.
  if (weaponId < 0 || weaponId >= WEAPON_ROWS || slot < 0 || slot >= SETUP_SLOTS) return -1;
  return weaponsCurrentSkin[static_cast<size_t>(weaponId)][static_cast<size_t>(slot)];
}

bool GameParamsScript::SetSetup(int weaponId, int slot, int value) {
  if (weaponId < 0 || weaponId >= WEAPON_ROWS || slot < 0 || slot >= SETUP_SLOTS) {
    BadIndex("weapon setup", weaponId);
    return false;
  }
  // Only the indices are checked; the value is stored as given.
  weaponsCurrentSkin[static_cast<size_t>(weaponId)][static_cast<size_t>(slot)] = value;
  return true;
}

double GameParamsScript::OwnershipClock() { return engine::Time::realtimeSinceStartupAsDouble(); }

std::int64_t GameParamsScript::OwnershipSeconds() { return static_cast<std::int64_t>(std::floor(OwnershipClock())); }

// Converts by time remaining, so the device's own date plays no part. With the run-time clock at
// 50, an end of 1,700,003,600 and a server time of 1,700,000,000.8 leave 3,600 seconds and give
// 3,650. An end already past gives a value below the present, which reads as not owned.
std::int64_t GameParamsScript::WeaponExpiryFromServer(std::int64_t end, double serverNow) {
  const std::int64_t now = OwnershipSeconds();
  if (end == 1) return now + kPermanentSeconds;
  if (end <= 0) return 0;
  return now + (end - static_cast<std::int64_t>(std::trunc(serverNow)));
}

int GameParamsScript::WeaponRows() const {
  const InventoryScript* is = Vexel::IS.get();
  const int weapons = is != nullptr ? is->WeaponCount() : 0;
  // The catalogue may be longer than the fixed setup table, so the count is capped at 128 to keep
  // row loops inside it.
  return std::min(weapons, WEAPON_ROWS);
}

void GameParamsScript::LoginDone() {
  const auto loaders = engine::World::Get().FindObjectsOfType<LoadParamsScript>();
  if (loaders.empty()) {
    engine::Log::Info("lps is null");
    return;
  }
  // Only the first loader found gets the message. It is sent by name with no receiver required, so
  // renaming the method on the other side would stop the profile load without an error.
  loaders.front()->gameObject().SendMessage("LoadDataFromNetwork", engine::SendMessageOptions::DontRequireReceiver);
}

ENGINE_MESSAGES_TABLE(GameParamsScript, LoginDone)

}  // namespace vexel
