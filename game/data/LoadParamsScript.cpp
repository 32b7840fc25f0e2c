/*
 * Takes the player from the login request to the first scene. The answer to the login is cut and
 * checked; it is then either a script, whose result is sent along with a new login, or JSON
 * segments that a routine merges into one table over several frames. That routine reads the
 * prices, then the profile, then the keys that depend on them, and ends by choosing the main menu
 * or the tutorial room, if need be after a wait for prices. Failed requests and refused answers
 * lead to the connection error menu, whose retry starts the login again. The shared roots and the
 * host may be absent, so steps test them first.
 */
#include "game/data/LoadParamsScript.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/QualitySettings.h"
#include "engine/value/Hashtable.h"
#include "game/app/AnrWatchdogBridge.h"
#include "game/app/Localize.h"
#include "game/app/MusicManagerScript.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/app/StringExtensions.h"
#include "game/app/VexelApp.h"
#include "game/app/VexelQuality.h"
#include "game/app/ZEvalEngine.h"
#include "game/backend/ParamsAnswer.h"
#include "game/backend/ServerScript.h"
#include "game/backend/StartupUi.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/LoadParamsText.h"
#include "game/data/PackBox.h"
#include "game/data/LoadParamsHost.h"

namespace vexel {
namespace {

// Null without a back-end client as well as without a startup screen, so callers must test the
// result.
StartupUi* Ui() { return Vexel::SS ? Vexel::SS->startupUi : nullptr; }

void BeginLoading(const std::string& state) {
  if (StartupUi* ui = Ui()) ui->BeginLoading(state);
}

// Integers are tried before general numbers so that they print as plain digits. Other kinds of
// value give an empty text, which RunServerScript uses to drop unusable keys.
std::string ValueText(const engine::Value& v) {
  if (const std::string* s = v.AsString()) return *s;
  if (auto i = v.AsInteger()) return std::to_string(*i);
  if (auto d = v.AsNumber()) return engine::ToInvariantString(*d);
  return {};
}

constexpr float kPriceWaitSeconds = 60;
constexpr const char* kTutorialMap = "sr_tutorial";

// The game type whose scene prefix and "_" begin the map's name; mission when none does.
GameType GameTypeFromScene(std::string_view mapName) {
  // The first matching row wins. The added "_" stops a prefix from matching part of a longer one:
  // "sr" fits "sr_tutorial", "s" does not.
  if (Vexel::GPS)
    for (const GameTypeConfig& row : Vexel::GPS->gameTypeConfig)
      if (mapName.starts_with(row.prefix + "_")) return row.gametype;
  return GameType::mission;
}

// The keys of the object under `key` of a JSON segment, as the text has them.
std::vector<std::string> KeysInTextOrder(const std::string& segment, const char* key) {
  // The merged table sorts its keys, so the segment is parsed again with a parser that keeps their
  // order. An empty result makes the bomb settings fall back to the sorted order.
  std::vector<std::string> keys;
  const auto ordered = engine::ParseOrderedJson(segment);  // it parsed once already
  if (!ordered || !ordered->is_object()) return keys;
  const auto it = ordered->find(key);
  if (it == ordered->end() || !it->is_object()) return keys;
  for (const auto& item : it->items()) keys.push_back(item.key());
  return keys;
}

// "anr", "admemreq", "anrt" and "ratingConfig2", read after the profile.
void WatchdogMemoryAndRatingKeys(nlohmann::json& table) {
  // Each key is tested before it is read, because operator[] on a non-const table would insert a
  // null for a missing one.
  if (table.contains("anr")) AnrWatchdogBridge::SetResponce(data::TryConvert::ToInt32(table["anr"]));
  if (table.contains("admemreq")) LoadParamsScript::ParseMemoryLimits(table["admemreq"]);
  if (table.contains("anrt")) AnrWatchdogBridge::SetTimeOut(data::TryConvert::ToInt32(table["anrt"]));
  if (table.contains("ratingConfig2") && Vexel::GPS) Vexel::GPS->ParseRatingConfig(table["ratingConfig2"]);
}

// The expiry timers, the black market and the built-in maps' texts, read
// once payments are set up.
void PriceExtras(const nlohmann::json& price, const nlohmann::json& table) {
  // The timers are matched against packs and items that are already loaded, so this has to run
  // after the profile.
  if (const auto* end = params::Find(price, "access_end")) LoadParamsScript::ParseItemsExpireTimers(*end);
  // The presence of "bmc" is enough; its value is not read.
  if (table.contains("bmc") && Vexel::OH) Vexel::OH->BlackMarketCaseMode = true;
  for (const char* key : {"timeMap", "customMap"}) {
    const auto* text = params::Find(price, key);
    if (text == nullptr || !Vexel::GPS) continue;
    if (!text->is_string()) {
      engine::Log::Error(std::string(key) + ": not a text");
      continue;
    }
    // The first letter tells the two keys apart, so another key in the list above would need a
    // test of its own.
    if (key[0] == 't')
      BuiltInMap::ApplyTimeMap(Vexel::GPS->builtInMaps, text->get_ref<const std::string&>());
    else
      BuiltInMap::ApplyCustomMap(Vexel::GPS->builtInMaps, text->get_ref<const std::string&>());
  }
}

}  // namespace

void LoadParamsScript::Awake() { BeginLoading(""); }

void LoadParamsScript::Start() {
  // Numbers and dates are read culture-independent everywhere (from_chars and
  // the invariant formatter), so there is no culture to set here.
  engine::Application::runInBackground = true;
  engine::AudioListener::set_volume(1);
  // The present volume serves as the default, so a device without a saved setting keeps it.
  if (Vexel::MM) Vexel::MM->musicVolume = engine::Prefs::GetFloat("musicVol", Vexel::MM->musicVolume);
  if (Vexel::OH) Vexel::OH->hideChat = engine::Prefs::GetInt("hideChat", 0) == 1;
  engine::Log::Info("ver. " + ObjectsHolderScript::applicationVersion + " O" +
                    (host != nullptr ? host->OnlineVersion() : std::string()) + " R" +
                    std::to_string(Vexel::SS ? Vexel::SS->assetRevision : 0));
  engine::Log::Info("Device Tier: " + std::string(engine::ToString(engine::Graphics::activeTier)));
  engine::Log::Info("Graphics API: " + std::string(engine::ToString(engine::Graphics::deviceType)));
}

void LoadParamsScript::LoadDataFromNetwork() {
  BeginLoading(Localize::ui_loading_data.value_or(""));
  SendLogin(nullptr);
}

// Without extra fields this is the first login or a retry. From RunServerScript, extra points to a
// local variable there, so the pointer is good only until this call returns.
void LoadParamsScript::SendLogin(const RequestParams* extra) {
  if (!Vexel::SS) {
    engine::Log::Error("LoadParamsScript: no back-end client");
    return;
  }
  LoginIdentity who;
  if (host != nullptr)
    who = host->Identity();
  else
    engine::Log::Warning("LoadParamsScript: no platform; logging in as an anonymous device");
  // The answer can arrive after the loader is gone, so both callbacks test this reference before
  // they use it.
  engine::Ref<LoadParamsScript> self(this);
  Vexel::SS->LoadPlayersParams(
      who, extra,
      [self](const std::vector<uint8_t>& bytes) {
        if (self) self->ParamsLoaded(bytes);
      },
      [self](const std::string& error) {
        if (self) self->ParamsFailed(error);
      });
}

// The error text is not used: each failure ends the loading screen and opens the same menu.
void LoadParamsScript::ParamsFailed(const std::string&) {
  if (StartupUi* ui = Ui()) ui->EndLoading();
  OpenConnectionError();
}

void LoadParamsScript::OpenConnectionError() {
  engine::Ref<LoadParamsScript> self(this);
  StartupUi* ui = Ui();
  // The menu's retry goes through LoadDataFromNetwork, so the login starts afresh without a
  // script's extra fields. A missing screen and a menu that does not open share the error below.
  if (ui == nullptr || !ui->OpenConnectionError([self] {
        if (self) self->LoadDataFromNetwork();
      }))
    engine::Log::Error("LoadParamsScript: no \"ConnectionError\" menu");
}

void LoadParamsScript::StartCheat() {
  VexelAnalytics::SendStat("startcheat");
  // An answer that fails its check is dropped whole; the player gets the
  // error screen with its retry rather than a loading screen that never ends.
  ParamsFailed("startcheat");
}

void LoadParamsScript::ParamsLoaded(const std::vector<uint8_t>& bytes) {
  const std::string secret = Vexel::SS ? Vexel::SS->phpSecret : std::string();
  ParamsAnswer answer = CutParamsAnswer(bytes, secret);
  // A damaged answer and a failed check both end at the error menu, but the failed check also
  // sends a statistic.
  switch (answer.status) {
    case ParamsAnswer::Status::tooShort:
    case ParamsAnswer::Status::malformed:
      ParamsFailed("malformed");
      return;
    case ParamsAnswer::Status::badCheck:
      StartCheat();
      return;
    case ParamsAnswer::Status::ok:
      break;
  }
  if (answer.isScript()) {
    RunServerScript(answer.script());
    return;
  }
  StartRoutine(_ParamsLoadedJSON(std::move(answer.segments)));
}

void LoadParamsScript::RunServerScript(std::string_view script) {
  // The segment's check value has verified; the script still runs sandboxed.
  auto bytes = std::span(reinterpret_cast<const uint8_t*>(script.data()), script.size());
  std::optional<engine::Value> result = ZEvalEngine::Exec(bytes);
  if (!result) return;  // logged by the bridge; the answer ends here
  RequestParams extra;
  // A result that is not a table still leads to a new login, just without extra fields. The next
  // answer passes through ParamsLoaded again like the first.
  if (const auto* table = result->TryGet<engine::Hashtable>()) {
    for (const auto& [key, value] : *table) {
      std::string k = ValueText(key);
      if (!k.empty()) extra[k] = ValueText(value);
    }
  }
  SendLogin(&extra);
}

// Reads the profile part alone from a table that is already merged; prices and scene loading are
// left out.
void LoadParamsScript::ParamsLoadedJSON(const nlohmann::json& table) { _parseProfile(table); }

// Takes the segments by value, since the routine outlives the call that starts it and a reference
// would dangle after the first wait.
engine::Routine LoadParamsScript::_ParamsLoadedJSON(std::vector<std::string> segments) {
  nlohmann::json table = nlohmann::json::object();
  // A retry uses the same loader, so the keys of an earlier answer must go first.
  bombKeyOrder_.clear();
  for (const auto& segment : segments) {
    const bool json = segment.starts_with('{');
    const bool hadBomb = table.contains("cfg_bomb");
    MergeParamsSegment(table, segment);
    // Compares the table before and after the merge, so the order comes from the segment that
    // first brought "cfg_bomb".
    if (json && !hadBomb && table.contains("cfg_bomb")) bombKeyOrder_ = KeysInTextOrder(segment, "cfg_bomb");
    if (json) co_await engine::NextFrame();
  }
  if (table.contains("tz") && Vexel::SS) Vexel::SS->offsetServetTime = data::TryConvert::ToInt32(table["tz"]);

  static const nlohmann::json kNoPrice = nlohmann::json::object();
  // Points into the table and is used again after the frame wait below, so "price" must stay in
  // the table until PriceExtras has run. Without prices an empty object stands in and loading goes
  // on.
  const nlohmann::json* price = &kNoPrice;
  if (auto it = table.find("price"); it != table.end() && it->is_object())
    price = &*it;
  else
    engine::Log::Error("Parameters answer: no \"price\" object");
  _parsePrice(*price);
  _parseProfile(table);

  WatchdogMemoryAndRatingKeys(table);
  co_await engine::NextFrame();
  if (host != nullptr)
    host->InitPayments();
  else
    engine::Log::Warning("LoadParamsScript: no platform to set up payments");
  PriceExtras(*price, table);
  engine::Log::Info("MainMenu");
  LoadFirstScene();
}

void LoadParamsScript::LoadFirstScene() {
  // The key is stored before the price wait further down, so the second pass through this method
  // does not send the event again.
  if (!engine::Prefs::HasKey("profile_Loaded")) {
    engine::Prefs::SetInt("profile_Loaded", 0);
    if (Vexel::GPS) Vexel::GPS->SendAnalyticsEvent("custom", {{"profile", engine::Value("profile_loaded")}}, true);
  }
  // _WaitPriceReady calls this method again when the wait is over, so nothing below may run before
  // the return.
  if (waitPrices && host != nullptr && !host->isPriceReady()) {
    engine::Log::Info("Price not ready - wait");
    StartRoutine(_WaitPriceReady());
    return;
  }
  // SetQualityByRAM stores the mark, so the quality is chosen once per device. Without a host the
  // mark stays unset and the next start tries again.
  if (engine::Prefs::GetInt("FPSCheckPassed", 0) == 0) {
    if (host != nullptr)
      SetQualityByRAM(host->DeviceRAM());
    else
      engine::Log::Warning("LoadParamsScript: no platform to tell the device memory");
  }
  const int tutorial = engine::Prefs::GetInt("tutorial", -2);
  const int exp = Vexel::GPS ? Vexel::GPS->playerExp : 0;
  finished_ = true;
  // -2 means that nothing is stored. A stored 0 or more goes to the menu, as does nothing stored
  // with experience of at least 1. Nothing stored with experience 0 goes to the tutorial, and so
  // does a stored -1, whatever the experience.
  if ((tutorial != -2 && tutorial >= 0) || (tutorial == -2 && exp >= 1)) {
    if (host != nullptr)
      host->LoadScene("MainMenu");
    else
      VexelApp::LoadLevelAsync("MainMenu");
    return;
  }
  finished_ = false;
  BeginLoading("");
  // Entering the room unloads the menu pack again, so the room waits until the
  // pack is there (or will not come), not for its download to lose the race.
  const engine::Ref<LoadParamsScript> self(this);
  const auto enter = [self] {
    // EnterTutorialRoom sets finished_ at once, so a second callback does nothing, and neither
    // does one that comes after the loader is gone.
    if (LoadParamsScript* loader = self.get(); loader != nullptr && !loader->finished_) loader->EnterTutorialRoom();
  };
  // Failure enters the room too, so a pack that cannot be fetched does not hold the player back.
  if (Vexel::SS && Vexel::SS->findInfo("Assets2"))
    Vexel::SS->require("Assets2", enter, [enter](const std::string&) { enter(); });
  else
    enter();
}

void LoadParamsScript::EnterTutorialRoom() {
  finished_ = true;
  // Joining the room loads its level as for any room, from this record.
  if (Vexel::OH) {
    TempMap tutorial;
    tutorial.mapName = kTutorialMap;
    tutorial.GameType = static_cast<int>(GameTypeFromScene(kTutorialMap));
    tutorial.missionType = 1;
    tutorial.missionConfig.assign(32, 0);
    Vexel::OH->tempMap = std::move(tutorial);
  } else {
    engine::Log::Error("LoadParamsScript: no app root to enter the tutorial map");
  }
  if (host != nullptr)
    host->OpenTutorialRoom();
  else
    engine::Log::Error("LoadParamsScript: no platform to open the tutorial room");
}

engine::Routine LoadParamsScript::_WaitPriceReady() {
  const double deadline = engine::Time::time() + kPriceWaitSeconds;
  for (;;) {
    // Readiness is tested before the deadline, so prices that arrive in the last frame still count
    // as ready. A missing host ends the wait as well.
    if (host == nullptr || host->isPriceReady()) {
      engine::Log::Info("Price done!");
      break;
    }
    if (engine::Time::time() > deadline) {
      engine::Log::Error("Price timeout!");
      break;
    }
    co_await engine::NextFrame();
  }
  // Must be cleared before the call: after a timeout the prices are still not ready, and
  // LoadFirstScene would start another wait of 60 seconds each time.
  waitPrices = false;
  LoadFirstScene();
}

void LoadParamsScript::ParseMemoryLimits(const nlohmann::json& list) {
  if (!list.is_array()) {
    engine::Log::Error("admemreq: not a list");
    return;
  }
  if (!Vexel::OH) {
    engine::Log::Warning("admemreq: no app root");
    return;
  }
  auto& rows = Vexel::OH->RAMParams;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i >= rows.size()) {
      engine::Log::Warning("admemreq: " + std::to_string(list.size()) + " entries for " +
                           std::to_string(rows.size()) + " rows; the rest is ignored");
      break;
    }
    // An entry that is not a string is turned into its JSON text, so a bare number gives one field
    // and fails the count of four below.
    const std::string text = list[i].is_string() ? list[i].get<std::string>() : list[i].dump();
    const auto f = StringExtensions::Split(text, ';');
    if (f.size() != 4) {
      engine::Log::Info("config " + std::to_string(i) + ". Invalid memory threshold params count! " +
                        std::to_string(f.size()));
      continue;
    }
    AdsRAMRequirement& row = rows[i];
    auto read = [&](std::string_view field, int& into) {
      // Two defaults tell an unreadable field from a read one.
      if (data::TryConvert::ToInt32(field, 0) != data::TryConvert::ToInt32(field, 1))
        engine::Log::Warning("admemreq: entry " + std::to_string(i) + " field \"" + std::string(field) +
                             "\" is not a number; kept " + std::to_string(into));
      else
        into = data::TryConvert::ToInt32(field, into);
    };
    read(f[0], row.TotalRAM);
    read(f[1], row.MinRAM);
    read(f[2], row.RAMState);
    read(f[3], row.MinSSD);
  }
}

// Up to 1024 gives "set_1", from 1025 to 4000 "set_2", and above that "set_3". The first two go to
// quality level 0; "set_3" leaves the level as it is. So 3000 reports "set_2" and runs at level 0.
void LoadParamsScript::SetQualityByRAM(int ramValue) {
  std::string label = "set_3";
  if (ramValue <= 4000) {
    if (engine::QualitySettings::GetQualityLevel() != 0) {
      engine::QualitySettings::SetQualityLevel(0);
      VexelQuality::cachedLevel = 0;
    }
    label = ramValue > 1024 ? "set_2" : "set_1";
  }
  if (Vexel::GPS) Vexel::GPS->SendAnalyticsEvent("fps_test", {{"fps_test", engine::Value(label)}}, false);
  engine::Prefs::SetInt("FPSCheckPassed", 1);
}

void LoadParamsScript::ParseItemsExpireTimers(const nlohmann::json& value) {
  const std::string text = params::Text(value);
  const auto f = StringExtensions::Split(text, ';');
  // Names and dates alternate, as in "pack12;date;i5;date"; a last name without a date is ignored.
  for (size_t i = 0; i + 1 < f.size(); i += 2) {
    std::string digits;
    for (char c : f[i])
      if (c >= '0' && c <= '9') digits += c;
    // The digits of the name form the id: "pack12" gives 12. A name without digits gives -1, which
    // the item branch refuses.
    const int id = data::TryConvert::ToInt32(std::string_view(digits), -1);
    std::optional<std::chrono::local_seconds> when;
    // Without a back-end client no date can be read, so each pair is logged and skipped.
    if (Vexel::SS) when = Vexel::SS->ParseServerTimezone(f[i + 1]);
    if (!when) {
      engine::Log::Warning("access_end: no date for " + std::string(f[i]));
      continue;
    }
    const auto seconds = when->time_since_epoch().count();
    if (f[i].starts_with("pack")) {
      for (const auto& pack : PackBox::list(false))
        if (pack && pack->id == id) {
          pack->ExpireTime = seconds;
          break;
        }
    } else if (f[i].starts_with("i") && Vexel::IS) {
      const auto& items = Vexel::IS->itemDesc;
      // Range first, then the entry itself, since the item table may have empty places.
      if (id >= 0 && static_cast<size_t>(id) < items.size() && items[static_cast<size_t>(id)])
        items[static_cast<size_t>(id)]->ExpireTime = static_cast<double>(seconds);
      else
        engine::Log::Warning("access_end: no item " + std::string(f[i]));
    }
  }
}

ENGINE_MESSAGES_TABLE(LoadParamsScript, LoadDataFromNetwork)

}  // namespace vexel
