/*
 * Takes the client from its first scene to the scene the player starts in and gathers the outcome
 * in a result that is printed separately. BeginStartupChain settles the server addresses, then
 * creates the loader and the platform object. From there StartupRun::Step is polled between frames
 * until the loader finishes, the shell records a failure or the loader is gone. One static shell
 * takes the callbacks and holds the failure flag and scene name, so each run resets it first.
 * LoadProfile is the short path: it starts no servers and runs a fresh loader in real time.
 */
#include "apps/vexel/StartupChain.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>

#include "apps/vexel/LocalChat.h"
#include "apps/vexel/SteppedFrames.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/app/BlockingScreens.h"
#include "game/app/IPlatform.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelApp.h"
#include "game/backend/ServerScript.h"
#include "game/backend/StartupUi.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/LoadParamsHost.h"
#include "game/data/LoadParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/ServerSettings.h"
#include "game/net/online/ProfileNetwork.h"
#include "game/platform/PlatformLinks.h"
#include "game/platform/mobile/LocHlp.h"
#include "game/platform/mobile/PlatformMobile.h"
#include "game/platform/mobile/UserConsentDialog.h"
#include "game/platform/mobile/UserConsentManager.h"
#include "game/social/chat/ChatInstall.h"
#include "game/ui/frame/FrameLinks.h"
#include "game/ui/frame/LoginMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/cases/MarketCaseItem.h"
#include "sdk/keystore/KeyStore.h"
#include "sdk/notify/Notifications.h"
#include "sdk/store/DeviceStore.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/WebLogin.h"

namespace vexel::app {

namespace {

using Clock = std::chrono::steady_clock;

// The headless shell: the UI root's screens are shown, but a failed start-up
// ends the chain instead of waiting on the retry button.
struct ConsoleStartup : StartupUi, LoadParamsHost {
  bool failed = false;
  // Either a scene name from LoadScene or a phrase from OpenTutorialRoom, so a comparison with
  // "MainMenu" can only match the former.
  std::string scene;
  void BeginLoading(const std::string& state) override { StartupScreens().BeginLoading(state); }
  void EndLoading() override { StartupScreens().EndLoading(); }
  bool OpenConnectionError(std::function<void()> onClick) override {
    failed = true;
    StartupScreens().OpenConnectionError(std::move(onClick));
    return true;
  }
  // Leaves `failed` set: once a connection error was opened, hiding its screen does not revive the
  // run.
  void HideConnectionError() override { StartupScreens().HideConnectionError(); }

  // The login members come from the platform object.
  LoginIdentity Identity() override {
    if (!Vexel::SN) {
      engine::Log::Print("vexel: no platform object for the login\n");
      return {};
    }
    return PlatformIdentity(*Vexel::SN);
  }
  // Payments go to the platform's store.
  void InitPayments() override {
    if (IPlatform* store = Vexel::SN.get())
      store->InitPayments();
    else
      engine::Log::Print("vexel: the platform object sells nothing\n");
  }
  // Without a platform object the prices count as ready, so a caller that waits for them is not
  // held up by a store that does not exist.
  bool isPriceReady() override { return !Vexel::SN || Vexel::SN->isPriceReady(); }
  // The two steps are independent: the switch is made even when no address came, and a missing
  // address leaves the platform's present one alone.
  void EnableWebPayment(const std::optional<std::string>& address) override {
    if (IPlatform* store = Vexel::SN.get()) store->EnableWebPaymentHack();
    if (address && Vexel::SN) Vexel::SN->set_WebPaymentAddress(*address);
  }
  // The name is noted before the asynchronous load is asked for, so it is known while the scene
  // itself is still on its way.
  void LoadScene(std::string_view name) override {
    scene = name;
    VexelApp::LoadLevelAsync(name);
  }
  // A fixed answer, so whatever is chosen by it does not vary with the machine that runs the
  // client.
  int DeviceRAM() override { return 4096; }
  void OpenTutorialRoom() override {
    // The room is read right after the request. Its name is used only when the request was
    // accepted and a room exists at that moment; either one missing gives "no tutorial room".
    const bool asked = online::OpenTutorialRoom(Vexel::OH ? &Vexel::OH->gameObject() : nullptr);
    Room* room = DizuvoNetwork::room();
    scene = asked && room ? "the tutorial room " + room->Name() : "no tutorial room";
  }

  // The network layer's share of the profile answer.
  std::string OnlineVersion() override {
    // The settings may not be there yet; an empty version stands for that.
    const auto& settings = DizuvoNetwork::S().clientSettings;
    return settings ? settings->OnlineVersion : std::string();
  }
  void SetOnlineVersion(const std::string& version) override { online::SetOnlineVersion(version); }
  void ServeRegionsBySmartfox(int32_t regions, const std::string& host) override {
    if (Vexel::OH)
      online::ServeRegionsBySmartfox(Vexel::OH->SettingsByRegions, regions, host);
    else
      engine::Log::Print("vexel: no app root for the SmartFox regions\n");
  }
  void SetEnabledRegions(int32_t mask) override { online::SetEnabledRegions(mask); }
  void ForgetStoredRegions() override { online::ForgetStoredRegions(); }
  void InitChat(std::optional<int32_t> chatMode) override { chat::InitChat(chatMode); }
  void SetFreeCaseOpenDelay(float seconds) override { FreeCaseItem::OpenCaseDelay = seconds; }
  void missionsFromServer(const nlohmann::json& missions) override {
    if (Vexel::SN) Vexel::SN->missionsFromServer(missions);
  }
};

// Frames until `done` holds, at most `seconds` of real time.
bool RunUntil(engine::World& world, const std::function<bool()>& done, double seconds, float step) {
  // With a step, `seconds` bounds both the game clock and the wall clock: 60 s at a step of 0.02
  // is about 3000 frames, however fast they play.
  if (step > 0) return SteppedFrames(world, step).Until(done, seconds, seconds);
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  world.RunRealtime([&] { return !done() && Clock::now() < deadline; });
  // Asked once more after the loop, so a condition met by the last frame counts even if the
  // deadline passed with it. `done` must therefore bear being called again after it held.
  return done();
}

// Measured on the steady clock, so a change of the system time does not distort the figure.
double MillisecondsSince(Clock::time_point began) {
  return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

ProfileSummary SummariseProfile(const GameParamsScript& gps, double ms, const std::string& scene) {
  ProfileSummary p;
  p.ms = ms;
  p.scene = scene;
  p.newPlayer = gps.needTraining;
  p.playerId = gps.playerId;
  p.name = gps.playerName();
  p.levelIndex = gps.playerLevelIndex;
  p.money = gps.playerMoney;
  p.gold = static_cast<double>(gps.playerMoney3);
  // Adds up the copies of each item, not the kinds owned: counts of 2, 0 and 3 give 5.
  p.items = std::accumulate(gps.inventarItems.begin(), gps.inventarItems.end(), 0);
  // An entry counts as a weapon when its stored time is above zero: 0, 500, 0 and 900 give 2.
  for (auto end : gps.inventarWeaponsExpireTime) p.weapons += end > 0 ? 1 : 0;
  return p;
}

}  // namespace

namespace {
// The back-end client and the loader keep the shell past the chain's calls.
ConsoleStartup& Shell() {
  // Being a single object, it also rules out two runs side by side: they would overwrite each
  // other's `failed` and `scene`.
  static ConsoleStartup shell;
  return shell;
}
}  // namespace

// True means only that the run is over. It covers success, a connection error and a lost loader
// alike, so the caller has to look at `finished` to tell them apart.
bool StartupRun::Step() {
  // Stands outside the `person` test, so a pending request is allowed in both modes.
  if (sdk::notify::Notifications::permissionStatus() == sdk::notify::PermissionStatus::RequestPending)
    sdk::notify::Notifications::AnswerPermissionRequest(sdk::notify::PermissionStatus::Allowed);
  if (!person) PlayThePlayer();
  // Latched, because the loader can vanish with a scene load after it finished; without the latch
  // a success seen in one frame would look like a lost loader in the next.
  finished = finished || (loader && loader->finished());
  return finished || Shell().failed || !loader;
}

// Runs at each poll, since the dialog and the login screen may appear in any frame. The
// `consented` and `guest` flags make each answer a single one.
void StartupRun::PlayThePlayer() {
  if (UserConsentDialog* dialog = UserConsentManager::Instance().dialog(); dialog && !consented) {
    // Set before the click, so a click that does not take is not repeated; `consentTaken` keeps
    // whether it did.
    consented = true;
    consentTaken = dialog->_acceptButton->Click();
  }
  engine::SceneObject* login = Plex2UI::FindObject("LogIn");
  if (login && login->activeSelf() && !guest) {
    guest = true;
    // The screen is hidden before its handler runs, and `guest` is already set, so showing the
    // screen again does not start a second guest login.
    login->SetActive(false);
    if (auto* screen = login->GetComponent<LoginMenu>())
      screen->onLoginGuestClick();  // the screen's guest button
    else if (platform)
      platform->InitAsGuest();
  }
}

// Refers to the shared shell, not to this run: the text is cleared when the next run begins, so
// copy it if it must last.
const std::string& StartupRun::scene() const { return Shell().scene; }

namespace {

// The back end the client talks to: one in-process unless an address is given;
// false when the local one did not start.
bool ReachBackEnd(const StartupOptions& options, ServerScript& ss, StartupResult& result) {
  if (!options.backendUrl.empty()) {
    // A given address is not contacted here, so true says only that one is set. The closing slash
    // matters because paths such as "packs/" are appended directly: "host:80" becomes "host:80/".
    ss.phpServer = options.backendUrl;
    if (!ss.phpServer.ends_with("/")) ss.phpServer += '/';
    return true;
  }
  // The local back end signs with the seed the client was configured with.
  const auto began = Clock::now();
  servers::backend::BackendConfig config;
  config.signingSeed = ss.signingSeed;
  config.dbPath = options.backendDb;
  if (options.community) config.communityPath = servers::backend::FixtureFile("community.json");
  if (options.smartfoxChat) config.chatMode = 3;
  if (!options.backendFixture.empty()) config.fixturePath = options.backendFixture;
  if (options.webLogins) {
    std::string error;
    // Unreadable keys are logged and the back end still starts, only without them in its
    // configuration.
    if (auto keys = servers::backend::ReadWebLoginKeys(servers::backend::LocalWebLoginKeys(), error))
      config.webLoginKeys = std::move(*keys);
    else
      engine::Log::Print("vexel: the local networks' login keys: %s\n", error.c_str());
  }
  // Its match-length checks see the stepped matches' game time, not the wall's.
  config.clock = SteppedUnixSeconds;
  // Owned by the result, not by this function: the server is destroyed with the StartupResult, so
  // the caller must keep that for as long as the client needs answers.
  result.localBackend = std::make_unique<servers::backend::BackendServer>(std::move(config));
  if (!result.localBackend->Start()) return false;
  ss.phpServer = result.localBackend->Url();
  result.servers.backendMs = MillisecondsSince(began);
  return true;
}

// The chat server: one in-process unless an address is given.
bool ReachChatServer(const StartupOptions& options, const std::string& backend, StartupResult& result) {
  if (!options.chatServer.empty()) {
    // As with a given back end, the address is taken over without trying it, and `chatMs` stays 0.
    UseChatServer(options.chatServer);
    return true;
  }
  const auto began = Clock::now();
  result.localChat = StartLocalChatServer(backend);
  if (!result.localChat) return false;
  UseChatServer(result.localChat->Address());
  result.servers.chatMs = MillisecondsSince(began);
  return true;
}

// The SmartFox chat's server in-process, where the chat is SmartFox's.
bool ReachSmartfoxChat(const StartupOptions& options, const std::string& backend, StartupResult& result) {
  // Not being asked for counts as success, so the caller can treat false as a real failure.
  if (!options.smartfoxChat) return true;
  const auto began = Clock::now();
  result.localSmartfox = StartLocalSmartfoxChat(backend);
  // The order of the tests matters: the port may be read only once the server is known to exist.
  if (!result.localSmartfox || !UseSmartfoxChatServer(result.localSmartfox->Port())) return false;
  result.servers.smartfoxMs = MillisecondsSince(began);
  return true;
}

void PrintBackEnd(const StartupOptions& options, const std::string& backend, const StartupResult& result) {
  // A back end that did not start is reported by the failure text in PrintStartup instead.
  if (!result.backendUp) return;
  if (result.localBackend)
    engine::Log::Print("vexel: back end %s in-process, players in %s (%.1f ms)\n", backend.c_str(),
                       options.backendDb.c_str(), result.servers.backendMs);
  else
    engine::Log::Print("vexel: back end %s\n", backend.c_str());
}

void PrintChatServer(const StartupResult& result) {
  // A chat server given by address prints nothing here, as only `localChat` has a line.
  if (!result.chatUp) return;
  if (result.localChat)
    engine::Log::Print("vexel: chat server %s in-process (%.1f ms)\n", result.localChat->Address().c_str(),
                       result.servers.chatMs);
}

void PrintSmartfoxChat(const StartupOptions& options, const std::string& backend, const StartupResult& result) {
  // The option sets the chat mode in the in-process back end's configuration only. With an address
  // given it cannot decide the chat, and this line tells the user so.
  if (result.chatUp && options.smartfoxChat && !options.backendUrl.empty())
    engine::Log::Print("vexel: the back end at %s picks the chat itself\n", backend.c_str());
}

void PrintSmartfoxServer(const StartupResult& result) {
  if (result.localSmartfox)
    engine::Log::Print("vexel: SmartFox chat server 127.0.0.1:%d in-process (%.1f ms)\n",
                       int(result.localSmartfox->Port()), result.servers.smartfoxMs);
}

void PrintStartupServers(const StartupOptions& options, const StartupResult& result) {
  PrintBackEnd(options, result.backend, result);
  PrintChatServer(result);
  PrintSmartfoxChat(options, result.backend, result);
  PrintSmartfoxServer(result);
}

// The device's key store and store, the loader, and the start scene's platform object.
void PlaceStartScene(const StartupOptions& options, ServerScript& ss, ConsoleStartup& shell, StartupRun& run) {
  sdk::keystore::KeyStore::Open(options.keyStore);
  // The device store's stand-in keeps its unconfirmed purchases beside the
  // key store and, unless prices were set, sells every product at one price.
  sdk::store::DeviceStore::Open(options.keyStore + ".store.json");
  // Prices set earlier win: the default goes in only when there is neither a price list nor a
  // default. The members are static, so it stays in place for later runs in the process.
  if (sdk::store::DeviceStore::prices.empty() && !sdk::store::DeviceStore::defaultPrice)
    sdk::store::DeviceStore::defaultPrice = sdk::store::DeviceStore::Price{"$0.99", 0.99, "USD"};
  auto& lps = engine::SceneObject::Create("Loading").AddComponent<LoadParamsScript>();
  // The loader gets the shell directly and the shared slot gets it too. Both keep a bare pointer,
  // which holds because the shell is static.
  lps.host = &shell;
  LoadParamsHost::installed() = &shell;
  // The start scene's platform object, pointed at this back end.
  auto& platformObject = engine::SceneObject::Create("PlatformMobile");
  auto& platform = platformObject.AddComponent<PlatformMobile>();
  // Taken from the client, so ReachBackEnd must have settled the address before this function
  // runs.
  platform.phpServer = ss.phpServer;
  platform.assetPath = ss.assetPaths;
  // Beside it, the start scene's holder of the UI root for its bindings.
  platformObject.AddComponent<LocHlp>().ui = Plex2UI::instance;
  // A scene load may take the loader away before it finishes.
  run.loader = engine::Ref<LoadParamsScript>(&lps);
  run.platform = &platform;
  run.person = options.person;
}

}  // namespace

bool BeginStartupChain(engine::World& world, const StartupOptions& options, StartupRun& run) {
  ServerScript* client = Vexel::SS.get();
  StartupResult& result = run.result;
  // The profile is tested here as well, although it is not used below, because RunStartupChain
  // dereferences it once this function has returned true.
  if (!client || !Vexel::GPS) {
    result.failure = "the first scene has no back-end client or profile";
    return false;
  }
  ServerScript& ss = *client;
  ConsoleStartup& shell = Shell();
  shell.failed = false;
  shell.scene.clear();
  ss.startupUi = &shell;
  int frames = 0;
  // The counter is 0 at the first check and 1 at the second, so a stepped run plays exactly one
  // frame. It has to come before ReachBackEnd, which copies the signing seed into the local back
  // end's configuration.
  RunUntil(
      world, [&] { return frames++ >= 1; }, 10, options.stepSeconds);  // Start: the client settles its signing seed

  result.backendUp = ReachBackEnd(options, ss, result);
  result.backend = ss.phpServer;
  if (!result.backendUp) {
    result.failure = "the local back end did not start";
    return false;
  }
  ss.streamingAssetsPath = ss.phpServer + "packs/";  // where the back end serves the asset packs
  result.chatUp = ReachChatServer(options, ss.phpServer, result);
  if (!result.chatUp || !ReachSmartfoxChat(options, ss.phpServer, result)) return false;
  // Comes last because it needs the settled addresses, and so that a server that did not start
  // leaves no loader or platform object behind in the scene.
  PlaceStartScene(options, ss, shell, run);
  return true;
}

StartupResult RunStartupChain(engine::World& world, const StartupOptions& options) {
  StartupRun run;
  // The result owns the servers through unique pointers and cannot be copied. As a member of `run`
  // it is not moved by a plain return, hence the explicit move here and below.
  if (!BeginStartupChain(world, options, run)) return std::move(run.result);
  StartupResult& result = run.result;
  GameParamsScript& gps = *Vexel::GPS;
  // Started after the servers are up, so the profile's time leaves out their start, which
  // `servers` holds separately.
  const auto began = Clock::now();
  // RunUntil also returns true when the run ended by an error or a lost loader; `finished` is what
  // makes it a success.
  const bool reached = RunUntil(
                           world, [&] { return run.Step(); }, 60, options.stepSeconds) &&
                       run.finished;
  // Copied before the failure is handled, so a run that stalled still shows how far the consent
  // and the login got.
  result.consentShown = run.consented;
  result.consentTaken = run.consentTaken;
  result.guest = run.guest;
  if (!reached) {
    // The platform's flag splits the failure in two: stuck before the start configuration came, or
    // somewhere after it.
    result.failure = std::string("the start-up did not reach the first scene (") +
                     (run.platform->_startConfigLoaded ? "after the start configuration" : "no start configuration") +
                     ")";
    return std::move(result);
  }
  result.profile = SummariseProfile(gps, MillisecondsSince(began), run.scene());
  // The player acts once the menu shows, its pack there: a match entered before
  // it would unload a menu pack that has not come yet.
  if (run.scene() == "MainMenu" && !RunUntil(
                                       world,
                                       [] {
                                         // Looked up afresh at each check, as the resource manager
                                         // may not exist yet; `packs.ready` is a callable that may
                                         // be unset, so it is tested before the call.
                                         ResourceManager* rm = Vexel::RM;
                                         return rm && rm->minASS2 && rm->packs.ready && rm->packs.ready("Assets2");
                                       },
                                       30, options.stepSeconds))
    result.menuPackCame = false;
  // A menu pack that did not come in time does not fail the start-up; it is only noted in
  // `menuPackCame`.
  result.ok = true;
  return std::move(result);
}

void PrintProfile(const char* stage, const ProfileSummary& p) {
  engine::Log::Print(
      "vexel: %s %.1f ms: %s player %d \"%s\", level index %d, money %d, gold %g, "
      "%d items, %d weapons; first scene %s\n",
      stage, p.ms, p.newPlayer ? "new" : "stored", p.playerId, p.name.c_str(), p.levelIndex, p.money, p.gold, p.items,
      p.weapons, p.scene.c_str());
}

// Copes with a result from any stage: what was reached is printed first, then the failure if there
// is one.
void PrintStartup(const StartupOptions& options, const StartupResult& result) {
  PrintStartupServers(options, result);
  if (result.consentShown)
    engine::Log::Print("vexel: consent %s\n", result.consentTaken ? "accepted" : "dialog did not take the click");
  if (result.guest) engine::Log::Print("vexel: login screen: guest\n");
  if (!result.failure.empty()) engine::Log::Print("vexel: %s\n", result.failure.c_str());
  // Without success the profile holds only its defaults, which would read like a real player with
  // nothing.
  if (!result.ok) return;
  PrintProfile("start-up, login and profile", result.profile);
  if (!result.menuPackCame) engine::Log::Print("vexel: the main menu's pack did not come\n");
}

StartupResult RunStartupStage(engine::World& world, const StartupOptions& options) {
  StartupResult result = RunStartupChain(world, options);
  PrintStartup(options, result);
  return result;
}

// Relies on a client whose back-end address is already set. It calls the loader's network login
// itself, so no consent or login screen is played.
ProfileLoad LoadProfile(engine::World& world, double seconds) {
  ProfileLoad load;
  ServerScript* ss = Vexel::SS.get();
  GameParamsScript* gps = Vexel::GPS.get();
  if (!ss || !gps) {
    load.failure = "the first scene has no back-end client or profile";
    return load;
  }
  ConsoleStartup& shell = Shell();
  shell.failed = false;
  shell.scene.clear();
  ss->startupUi = &shell;
  const auto began = Clock::now();
  auto& lps = engine::SceneObject::Create("Loading").AddComponent<LoadParamsScript>();
  lps.host = &shell;
  const engine::Ref<LoadParamsScript> loader(&lps);
  lps.LoadDataFromNetwork();
  bool finished = false;
  // The step of 0 picks RunUntil's real-time branch, so `seconds` is wall time here.
  RunUntil(
      world,
      [&] {
        finished = finished || (loader && loader->finished());
        return finished || shell.failed || !loader;
      },
      seconds, 0);
  // Tests the flag and not RunUntil's answer, which is also true after a connection error or a
  // lost loader.
  if (!finished) {
    load.failure = "login and profile NOT done";
    return load;
  }
  load.profile = SummariseProfile(*gps, MillisecondsSince(began), shell.scene);
  load.ok = true;
  return load;
}

void PrintProfileLoad(const ProfileLoad& load) {
  if (load.ok)
    PrintProfile("login and profile", load.profile);
  else
    engine::Log::Print("vexel: %s\n", load.failure.c_str());
}

}  // namespace vexel::app
