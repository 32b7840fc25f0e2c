#include "apps/vexel/BrowserRun.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "apps/vexel/StartupChain.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/value/Value.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/platform/web/PlatformWeb.h"
#include "sdk/social/PageBridge.h"
#include "sdk/store/StoreReceipt.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/WebLogin.h"
#include "servers/social/SocialServer.h"

namespace vexel::app {
namespace {

using Clock = std::chrono::steady_clock;
using sdk::social::PageBridge;

// The login notification, the friends report and the screenshot's end.
struct BrowserShell : engine::Behaviour {
  bool loggedIn = false, shot = false;
  std::optional<size_t> friends;
  std::string names;
  void LoggedIn() { loggedIn = true; }
  void Shot() { shot = true; }
  void Friends(const engine::Value& list) {
    const auto* items = list.TryGet<engine::ValueArray>();
    friends = items ? items->size() : 0;
    for (size_t i = 0; items && i < items->size(); ++i)
      if (const auto* table = (*items)[i].TryGet<engine::Hashtable>())
        if (const std::string* name = table->Get(engine::Value(std::string("name"))).AsString())
          names += (i ? ", " : "") + *name;
  }
  ENGINE_MESSAGES_INLINE(BrowserShell, LoggedIn, Shot, Friends)
};

bool RunUntil(engine::World& world, const std::function<bool()>& done, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  world.RunRealtime([&] { return !done() && Clock::now() < deadline; });
  return done();
}

// What the network's page hands the game: the player's id and session, the
// same credentials the local API accepts, and the proof of the user. The
// local applications' `keys` are known to the network (which signs the proof,
// or confirms a Facebook token to the application) and to the back end.
nlohmann::json LaunchVars(const std::string& net, const servers::social::SocialServer& api,
                          const servers::social::SocialConfig& c, const std::string& backend,
                          const servers::backend::WebLoginKeys& keys) {
  using servers::backend::WebLoginProof;
  nlohmann::json vars = {{"sn", net}, {"server", backend}, {"assets", backend + "packs/$platform/"}, {"ref", "main"}};
  if (net == "vk")
    vars.update({{"viewer_id", c.playerUid},
                 {"access_token", c.vkAccessToken},
                 {"auth_key", WebLoginProof(net, c.playerUid, "", keys.at(net))}});
  if (net == "ok")
    vars.update({{"api_server", api.Url("/ok/")}, {"session_key", c.okSessionKey}, {"application_key", c.okApplicationKey},
                 {"auth_sig", WebLoginProof(net, c.playerUid, c.okSessionKey, keys.at(net))},
                 {"session_secret_key", c.okSessionSecretKey}, {"logged_user_id", c.playerUid}});
  if (net == "mm")
    vars.update({{"session_key", c.mmSessionKey}, {"app_id", c.mmAppId}, {"vid", c.playerUid},
                 {"sig", WebLoginProof(net, c.playerUid, c.mmSessionKey, keys.at(net))}});
  if (net == "fb") vars.update({{"uid", c.playerUid}, {"access_token", c.fbAccessToken}});
  return vars;
}

// The local social API's settings: the player, friends and the secrets the
// browser platform's settings and the local web login keys hold.
servers::social::SocialConfig LocalSocialConfig(const PlatformWeb& web, const servers::backend::WebLoginKeys& keys) {
  servers::social::SocialConfig config;
  config.playerUid = "100";
  config.friends = {{"5", "Anna", "K", true}, {"7", "Boris", "L", true}, {"9", "Vera", "M", true}, {"11", "Gleb", "N", false}};
  config.vkAccessToken = web.settings.vkAccessToken;
  config.okSessionKey = "local-ok-session";
  config.okSessionSecretKey = web.settings.okSessionSecretKey;
  config.okApplicationKey = keys.at("ok").appId;
  config.mmAppId = keys.at("mm").appId;
  config.mmSessionKey = "local-mm-session";
  config.mmPrivateKey = web.settings.mmPrivateKey;
  config.fbAccessToken = "local-fb-token";
  config.fbAppId = keys.at("fb").appId;
  config.fbAppSecret = keys.at("fb").appSecret;
  return config;
}

// The page hands the game its launch variables and the user's info, and
// reports each pack ordered in its order box as paid.
void PlayThePage(const nlohmann::json& vars, const std::string& storeKey) {
  PageBridge::SetPage([vars, storeKey, orders = 0](const PageBridge::Call& call) mutable {
    const int64_t player = Vexel::GPS ? Vexel::GPS->playerId : 0;
    if (const auto order = LocalPackOrder(call, player, storeKey, orders + 1)) {
      ++orders;
      PageBridge::SendToGame("OnOrderSuccess2", *order);
    }
    if (call.function == "SendSettingsToPlayer") PageBridge::SendToGame("PageVars", vars.dump());
    if (call.function == "GetUserInfo")
      PageBridge::SendToGame("OnUserInfo", R"({"sex": 2, "bdate": "3.4.1999", "gender": "male", "locale": "en_US",
                                             "currency": {"user_currency": "USD", "usd_exchange_inverse": "1"}})");
  });
}

// The network's login through the browser platform.
void LogInThroughTheNetwork(engine::World& world, PlatformWeb& web, BrowserShell& shell, BrowserResult& result) {
  const auto began = Clock::now();
  web.Init(&shell.gameObject(), "LoggedIn");
  result.loggedIn = RunUntil(
      world, [&] { return shell.loggedIn; }, 10);
  result.playerUid = web.playerUID();
  result.moneyName = web.moneyName();
  result.loginMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

// The friends who play, reported to the shell and the app root.
void ListFriends(engine::World& world, PlatformWeb& web, BrowserShell& shell, BrowserResult& result) {
  web.FillFriendsRating(&shell.gameObject(), "Friends");
  result.friendsCame = RunUntil(
      world, [&] { return shell.friends.has_value(); }, 10);
  result.friends = shell.friends.value_or(0);
  result.friendNames = shell.names;
  result.socialMissionDone = web.isMissionDone(2);
  // The app root's friends list takes the same report.
  if (Vexel::OH) web.FillFriendsRating(&Vexel::OH->gameObject(), "GotFriends");
}

// A screenshot uploaded through the network.
void UploadScreenshot(engine::World& world, PlatformWeb& web, BrowserShell& shell,
                      const servers::social::SocialServer& api, const std::string& net, BrowserResult& result) {
  web.TakeScreenshot(&shell.gameObject(), "Shot");
  if (net == "vk")  // VK's routine notifies nobody: its wall post ends it
    RunUntil(world, [&] { return api.seen().wallPhotos.size() == 1; }, 10);
  else
    RunUntil(world, [&] { return shell.shot; }, 10);
  const auto seen = api.seen();
  result.uploads = seen.uploads;
  result.refused = seen.refused.size();
}

// A level posted on the wall.
void PostOnTheWall(engine::World& world, PlatformWeb& web, BrowserResult& result) {
  web.PostLevelUpOnWall(12);
  for (const auto& call : PageBridge::calls())
    if (call.function == "VexelPostOnWall" || call.function == "VexelPostStory") ++result.wallPosts;
  RunUntil(world, [] { return false; }, 0.2);  // the friends report to the app root and the mission report go out
}

void PrintLogin(const std::string& net, const std::string& backend, const BrowserResult& r) {
  engine::Log::Print("vexel: browser platform on %s: login %s, player %s, back end %s, money \"%s\" (%.1f ms)\n",
                     net.c_str(), r.loggedIn ? "done" : "NOT done", r.playerUid.c_str(), backend.c_str(),
                     r.moneyName.c_str(), r.loginMs);
}

void PrintFriends(const BrowserResult& r) {
  engine::Log::Print("vexel: friends who play: %zu (%s); social mission 3 %s\n", r.friends, r.friendNames.c_str(),
                     r.socialMissionDone ? "done" : "not done");
}

void PrintScreenshot(const BrowserResult& r) {
  engine::Log::Print("vexel: screenshot: %zu PNG upload(s), %zu refused request(s)\n", r.uploads, r.refused);
}

void PrintWallPosts(const BrowserResult& r) { engine::Log::Print("vexel: wall posts %zu\n", r.wallPosts); }

// The network's login, then the back-end login of its user as the player, and
// what the player shares through the network.
void PlayThroughTheNetwork(engine::World& world, PlatformWeb& web, BrowserShell& shell,
                           const servers::social::SocialServer& api, const std::string& net, BrowserResult& result) {
  LogInThroughTheNetwork(world, web, shell, result);
  if (!result.loggedIn) return;
  result.profile = LoadProfile(world, 30);
  result.profileLoaded = result.profile.ok;
  if (!result.profileLoaded) return;
  ListFriends(world, web, shell, result);
  UploadScreenshot(world, web, shell, api, net, result);
  PostOnTheWall(world, web, result);
  result.ok = result.friendsCame && result.uploads == 1 && result.refused == 0;
}

}  // namespace

std::optional<std::string> LocalPackOrder(const PageBridge::Call& call, int64_t player, const std::string& storeKey,
                                          int serial) {
  static const std::string kItem = "\"type\": \"item\", \"item\": \"item";
  if (call.function != "eval" || call.args.empty() || call.args[0].find("showOrderBox") == std::string::npos)
    return std::nullopt;
  const std::string& script = call.args[0];
  const size_t at = script.find(kItem);
  if (at == std::string::npos) return std::nullopt;
  const size_t begin = at + kItem.size(), end = script.find('"', begin);
  if (end == std::string::npos || end == begin) return std::nullopt;
  const std::string id = script.substr(begin, end - begin);
  if (id.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return sdk::store::SignStoreReceipt({"vk-order-" + std::to_string(serial), id + ".pack", player}, storeKey);
}

BrowserResult RunBrowserPlatform(engine::World& world, const BrowserOptions& options) {
  BrowserResult result;
  const std::string& net = options.network;
  if (net != "vk" && net != "ok" && net != "mm" && net != "fb") {
    result.failure = "no browser platform for the network \"" + net + "\" (vk, ok, mm, fb)";
    return result;
  }
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    result.failure = "the first scene has no back-end client";
    return result;
  }
  // The network's secrets come from the browser platform's settings; the
  // local API is handed the same ones.
  auto& platformObject = engine::SceneObject::Create("PlatformWeb");
  auto& web = platformObject.AddComponent<PlatformWeb>();
  std::string keysError;
  const auto localKeys = servers::backend::ReadWebLoginKeys(servers::backend::LocalWebLoginKeys(), keysError);
  if (!localKeys || localKeys->size() != 4) {
    result.failure = "the local web login keys are not readable: " + keysError;
    return result;
  }
  const auto& keys = *localKeys;
  const servers::social::SocialConfig config = LocalSocialConfig(web, keys);
  servers::social::SocialServer api(config);
  if (!api.Start()) {
    result.failure = "the local social API did not start";
    return result;
  }
  servers::backend::BackendConfig backendConfig;
  backendConfig.signingSeed = ss->signingSeed;
  backendConfig.dbPath = options.backendDb;
  backendConfig.webLoginKeys = keys;
  backendConfig.facebookGraph = api.Url("/fb/");
  const std::string storeKey = backendConfig.storeKey;
  servers::backend::BackendServer backend(std::move(backendConfig));
  if (!backend.Start()) {
    result.failure = "the local back end did not start";
    return result;
  }
  // The installation's packs, as the phone start-up reads them: from where the back end serves them.
  ss->streamingAssetsPath = backend.Url() + "packs/";
  web.settings.vkApi = api.Url("/vk/method/");
  web.settings.mmApi = api.Url("/mm/");
  web.settings.fbApi = api.Url("/fb/");

  PlayThePage(LaunchVars(net, api, config, backend.Url(), keys), storeKey);
  auto& shell = engine::SceneObject::Create("BrowserShell").AddComponent<BrowserShell>();
  engine::DontDestroyOnLoad(shell.gameObject());  // the app root may load a scene meanwhile
  PlayThroughTheNetwork(world, web, shell, api, net, result);
  result.backend = ss->phpServer;
  if (!result.profileLoaded) return result;
  PageBridge::SetPage(nullptr);
  engine::Object::Destroy(&platformObject);
  engine::Object::Destroy(&shell.gameObject());
  return result;
}

void PrintBrowserPlatform(const BrowserOptions& options, const BrowserResult& r) {
  if (!r.failure.empty()) {
    engine::Log::Print("vexel: %s\n", r.failure.c_str());
    return;
  }
  PrintLogin(options.network, r.backend, r);
  if (!r.loggedIn) return;
  PrintProfileLoad(r.profile);
  if (!r.profileLoaded) return;
  PrintFriends(r);
  PrintScreenshot(r);
  PrintWallPosts(r);
}

BrowserResult RunBrowserStage(engine::World& world, const BrowserOptions& options) {
  const BrowserResult result = RunBrowserPlatform(world, options);
  PrintBrowserPlatform(options, result);
  return result;
}

}  // namespace vexel::app
