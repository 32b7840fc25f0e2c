/*
 * Sets up a started client in one process for menu tests. MenuWorld's constructor opens a
 * per-process preference file, resets statics that outlive a world, installs the link tables,
 * spawns the root objects and runs one frame. HookRecorder points the global MenuHooks table at
 * itself, and FakePlatform publishes itself through Vexel::SN, so menu code reaches both by its
 * usual routes. A test sets the answer fields, drives the world with Load, Frames, Click or Key,
 * then compares recorded strings, posted request bodies or analytics events. Frame is the basic
 * step: Load, Frames and RunUntil go through it, while Key steps the world directly.
 */
#pragma once
// Test fixture for the menu shell: a local back end on 127.0.0.1 behind a real
// back-end client, the profile and the catalogue, the app root, a recording
// platform, a recording fake of every MenuHooks entry, and the menu scenes as
// the UI frame builds them. Frames wait for the transfers in flight.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Testing.h"
#include "engine/http/Http.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "sdk/analytics/Analytics.h"
#include "engine/ui/UITesting.h"
#include "game/app/IPlatform.h"
#include "game/app/IPlatformLogins.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/BackendTesting.h"
#include "game/data/DataLinks.h"
#include "game/data/FastInventar.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/frame/FrameLinks.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel::testing {

// The platform object: records the logins and the other calls the screens make.
struct FakePlatform : IPlatform, IPlatformLogins {
  // Filled in call order. Overrides that only return a neutral value leave no trace here, so a
  // test cannot tell whether they were called.
  std::vector<std::string> calls;
  void Awake() override { Vexel::SN = this; }
  void OnDestroy() override {
    // Clears the global only while it still points here, so destroying an old platform after a
    // newer one has taken over leaves the newer one registered.
    if (Vexel::SN.get() == this) Vexel::SN = nullptr;
  }
  void InitAsVK() override { calls.push_back("InitAsVK"); }
  void InitAsGoogle() override { calls.push_back("InitAsGoogle"); }
  void InitAsGuest() override { calls.push_back("InitAsGuest"); }
  void InitAsApple() override { calls.push_back("InitAsApple"); }
  void ShowAppHomepage() override { calls.push_back("ShowAppHomepage"); }
  void ReconfigureServer() override { calls.push_back("ReconfigureServer"); }
  // A plain field, so a test can change the player's id between two calls of playerUID.
  std::string uid = "mob@test";
  std::string playerUID() const override { return uid; }
  bool isMobile() const override { return false; }
  platformType platform() const override { return platformType::mobile; }
  std::string platformName() const override { return {}; }
  void set_WebPaymentAddress(const std::string&) override {}
  std::shared_ptr<engine::Texture> moneyIconTx() const override { return nullptr; }
  const FriendRecord* playerInfo() const override { return nullptr; }
  bool hasMoneyIcon() const override { return false; }
  std::string moneyName() const override { return {}; }
  float moneyValue() const override { return 0; }
  std::string refSite() const override { return {}; }
  int sex() const override { return 0; }
  int age() const override { return 0; }
  std::string locale() const override { return {}; }
  void set_locale(const std::string&) override {}
  std::string sessionKey() const override { return {}; }
  std::string secret() const override { return {}; }
  bool isVIPPlatform() const override { return false; }
  void gotoViralTask(int, int) override {}
  bool isViralTaskDone(int, int) const override { return false; }
  void EventDone(int, std::function<void()>) override {}
  const ViralEvent* getViralEvent(int) const override { return nullptr; }
  bool isViralEventDone(int, std::function<void(int)>) override { return false; }
  // Answers true, whereas the viral task, viral event and mission checks above and below answer
  // false.
  bool isQuestDone() override { return true; }
  void QuestDone() override {}
  bool isMissionDone(int) const override { return false; }
  std::vector<SnMissionDesc> getMissions() override { return {}; }
  const SocialQuest& socialQuest() const override { return quest; }
  void missionsFromServer(const nlohmann::json&) override {}
  // Must be a member: socialQuest returns a reference, which has to stay valid after the call
  // returns.
  SocialQuest quest;
  void gotoMission(int) override {}
  void OnMissionDone(const std::string&) override {}
  void InviteFrends() override {}
  void OnUserInfo(const std::string&) override {}
  void gotoUserByUID(const std::string&) override {}
  void FillFriendsRating(engine::SceneObject*, const std::string&) override {}
  void TakeScreenshot() override {}
  void TakeScreenshot(engine::SceneObject*, const std::string&) override {}
  void APICallback(const std::string&) override {}
  void PostLevelUpOnWall(int) override {}
  void PostWeaponOnWall(int) override {}
  void PostItemOnWall(int) override {}
  void PostMissionOnWall(int) override {}
  void PostBonusOnWall() override {}
  void PostMapSlot(int) override {}
  void openRangTable() override {}
  bool checkGroupLink(const std::string&) override { return false; }
  bool canPostOnWall() const override { return false; }
  void PostWeaponSkinOnWall(int) override {}
  void PostSpecOnWall(int) override {}
  void PostSkinOnWall(int) override {}
  void PostClothesOnWall(int) override {}
  bool isWindowed() const override { return false; }
  void Logout() override {}
  void Restart() override {}
  snType sn() const override { return snType::mobile; }
  void set_sn(snType) override {}
  bool canInviteFriends() const override { return false; }
  std::optional<std::string> defaultNickname() const override { return std::nullopt; }
  std::optional<std::string> prewUID() const override { return std::nullopt; }
  std::string GetLocale(const std::string&) const override { return {}; }
  void RestoreTransactions() override {}
  bool IsAdsEnabled() const override { return false; }
  void ShowRateApp() override { calls.push_back("ShowRateApp"); }
  void openURL(const std::string& url) override { calls.push_back("openURL(" + url + ")"); }
  // The progress value is dropped; only the id is logged, so calls with 10 and with 100 for the
  // same id give equal strings.
  void ProgressAchievement(const std::string& id, float) override { calls.push_back("ProgressAchievement(" + id + ")"); }
  // The store sells nothing.
  void InitPayments() override {}
  // The three purchase calls log the bare name without pack, level or target object, so they prove
  // that a purchase was requested but not which one.
  void BuyPack(const PackInfo&) override { calls.push_back("BuyPack"); }
  void BuyVIP(int, engine::SceneObject*, const std::string&) override { calls.push_back("BuyVIP"); }
  void ShowPayment(int, engine::SceneObject*, const std::string&) override { calls.push_back("ShowPayment"); }
  std::string MoneyValueStr(int) const override { return {}; }
  std::string MoneyNameItem(FastInventar) const override { return {}; }
  std::string MoneyNameFor(const std::string&, int) const override { return {}; }
  std::optional<std::string> MoneyNameForPack(const PackInfo&) const override { return std::nullopt; }
  void EnableWebPaymentHack() override {}
  void OnOrderSuccess() override {}
  void OnOrderSuccess2(const std::string&) override {}
};

// Every MenuHooks entry, recording its calls as "name" or "name(args)" and
// answering from the fields below.
struct HookRecorder {
  // One list for all hooks, so the order between, say, a chat call and a squad call can be checked
  // too.
  std::vector<std::string> calls;
  // Answers for the query hooks. They are read at the time of each call, so a change made in the
  // middle of a test takes effect on the next query.
  bool canChat = false, panelActive = true, ready = false, canReady = true, freeCase = false, watchExpired = false,
       freeGift = false;
  std::vector<std::string> memberIds;
  std::vector<int> memberPlayerIds;
  int gameType = 0;
  long long nextOpen = 0;

  // The lambdas stored in the global table hold this object's address, so the recorder has to stay
  // where it was built, and only one can be installed at a time.
  HookRecorder() {
    MenuHooks& h = MenuHooks::hooks();
    // Captures only the pointer, so the copies held by the hooks below all append to the same
    // list.
    auto rec = [this](std::string s) { calls.push_back(std::move(s)); };
    h.squadPanelActive = [this] { return panelActive; };
    h.squadSetModeGlobal = [rec](int t) { rec("squadSetModeGlobal(" + std::to_string(t) + ")"); };
    h.squadMainUpdate = [rec] { rec("squadMainUpdate"); };
    h.squadMemberIds = [this] { return memberIds; };
    h.squadMemberPlayerIds = [this] { return memberPlayerIds; };
    h.squadReady = [this] { return ready; };
    // Changes the answer as well as logging: after setSquadReady(true), squadReady returns true,
    // as the screens expect from a real squad. The field is written before the log entry.
    h.setSquadReady = [this, rec](bool on) {
      ready = on;
      rec(on ? "setSquadReady(1)" : "setSquadReady(0)");
    };
    h.squadCheckCanReady = [this] { return canReady; };
    h.squadOnLocalPlayerJoin = [rec] { rec("squadOnLocalPlayerJoin"); };
    h.squadOnLocalPlayerLeave = [rec] { rec("squadOnLocalPlayerLeave"); };
    h.squadGameType = [this] { return gameType; };
    h.openInviteDialog = [rec](engine::SceneObject& d) { rec("openInviteDialog(" + d.name() + ")"); };
    h.chatAddSquadClient = [rec] { rec("chatAddSquadClient"); };
    h.chatRemoveSquadClient = [rec] { rec("chatRemoveSquadClient"); };
    // The channel name is ignored; one flag answers for every channel.
    h.chatCanChatChannel = [this](const std::string&) { return canChat; };
    // Arguments are joined by a comma without a space: slot 2 and channel "eu" are logged as
    // "chatJoinChannel(2,eu)".
    h.chatJoinChannel = [rec](int slot, const std::string& c) { rec("chatJoinChannel(" + std::to_string(slot) + "," + c + ")"); };
    h.chatDisconnectChannel = [rec](int slot) { rec("chatDisconnectChannel(" + std::to_string(slot) + ")"); };
    h.chatSendTextMessage = [rec](int slot, const std::string& t) { rec("chatSendTextMessage(" + std::to_string(slot) + "," + t + ")"); };
    h.chatSendSystemMessage = [rec](const std::string& u, const std::string& c, const std::string& t, const std::string& d) {
      rec("chatSendSystemMessage(" + u + "," + c + "," + t + "," + d + ")");
    };
    h.chatLoginToService = [rec] { rec("chatLoginToService"); };
    h.chatDisconnect = [rec] { rec("chatDisconnect"); };
    h.chatOnSendSquadInvite = [rec](const std::string& u, const std::string& s) { rec("chatOnSendSquadInvite(" + u + "," + s + ")"); };
    h.openProfile = [rec](int id) { rec("openProfile(" + std::to_string(id) + ")"); };
    h.newsPreload = [rec] { rec("newsPreload"); };
    h.sendSelectItemId = [rec](int skin) { rec("sendSelectItemId(" + std::to_string(skin) + ")"); };
    h.updateStandsLocal = [rec] { rec("updateStandsLocal"); };
    // The page is logged as the number behind the enumerator, so an expected string has to be
    // built with the same cast.
    h.showShopPage = [rec](ShopPage p) { rec("showShopPage(" + std::to_string(static_cast<int>(p)) + ")"); };
    h.freeCaseAvailable = [this] { return freeCase; };
    h.freeCaseNextOpenTime = [this] { return nextOpen; };
    h.freeKitWatchTimerExpired = [this] { return watchExpired; };
    h.hasFreeGift = [this] { return freeGift; };
    // Neither the object nor the time is logged, so only the number of calls can be checked.
    h.seasonTimerSetUp = [rec](engine::SceneObject&, double) { rec("seasonTimerSetUp"); };
    h.openCase = [rec](int c, int k) { rec("openCase(" + std::to_string(c) + "," + std::to_string(k) + ")"); };
    h.marketPreload = [rec] { rec("marketPreload"); };
    h.marketToggleTab = [rec](int t) { rec("marketToggleTab(" + std::to_string(t) + ")"); };
    // Not logged. The pack is kept under the tile's address, and a second call for the same tile
    // replaces the first, so the map shows what each tile holds now.
    h.setTilePack = [this](engine::SceneObject& tile, const std::shared_ptr<PackInfo>& p) { tiles[&tile] = p; };
    // Reports every tile as valid, so no tile is rejected in these tests.
    h.validateTile = [rec](engine::SceneObject&) {
      rec("validateTile");
      return true;
    };
    // Logs which dialog was filled, not which pack it was given.
    h.setDialogPack = [rec](engine::SceneObject& d, const std::shared_ptr<PackInfo>&) { rec("setDialogPack(" + d.name() + ")"); };
    h.setTileOffer = [this](engine::SceneObject& tile, const std::shared_ptr<Offer>& o) { offerTiles[&tile] = o; };
    h.setDialogOffer = [rec](engine::SceneObject& d, const std::shared_ptr<Offer>&) { rec("setDialogOffer(" + d.name() + ")"); };
    h.validateTasks = [rec] { rec("validateTasks"); };
    h.openTaskDialog = [rec](engine::SceneObject& d, const std::shared_ptr<data::TaskDesc>&) { rec("openTaskDialog(" + d.name() + ")"); };
    h.redrawLoadout = [rec] { rec("redrawLoadout"); };
  }
  // Puts the table back before the members go away; otherwise the hooks would keep calling into a
  // destroyed recorder.
  ~HookRecorder() { MenuHooks::Reset(); }
  // Compares whole strings, arguments included: after openProfile(7), Count("openProfile(7)") is 1
  // and Count("openProfile") is 0.
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }
  // Keys are plain addresses and do not keep a tile alive, while the shared pointers do keep the
  // packs alive.
  std::map<engine::SceneObject*, std::shared_ptr<PackInfo>> tiles;
  std::map<engine::SceneObject*, std::shared_ptr<Offer>> offerTiles;
};

// A world with the persistent root objects of a started client (back-end
// client on the local back end, profile, catalogue, app root, platform) and
// the menu scenes registered.
struct MenuWorld {
  // Member order matters. The world comes first because http is taken from it, and destruction
  // runs backwards, so the hooks are reset and the back end goes away while the world still
  // exists.
  engine::testing::World world;
  Backend backend;
  engine::Http& http = world.world().GetSystem<engine::Http>();
  HookRecorder hooks;
  ServerScript* ss = nullptr;
  GameParamsScript* gps = nullptr;
  InventoryScript* is = nullptr;
  ObjectsHolderScript* oh = nullptr;
  FakePlatform* platform = nullptr;

  // The process id keeps test programs running side by side from sharing a file; process 4242 uses
  // "vexel-menu-prefs-4242.sqlite".
  std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("vexel-menu-prefs-" + std::to_string(::getpid()) + ".sqlite");

  MenuWorld() {
    engine::Prefs::Open(prefs.string());
    // An earlier process with the same id may have ended without removing its file, so the store
    // is emptied after opening.
    engine::Prefs::DeleteAll();
    sdk::Analytics::Clear();
    engine::Input::System().SetScreenSize(1000, 600);
    // From here to the squad fields, state held in statics is cleared, because it would otherwise
    // carry over from the previous test in the same process.
    HotMarker::Reset();
    ObjectsHolderScript::links() = {};
    InstallBackendLinks();
    InstallDataLinks();
    InstallUiFrameLinks();
    MainMenu::SquadCode.reset();
    MainMenu::squadOwnerId = MainMenu::squadMasterId = 0;
    // A new object instead of clearing the old one, so a holder of the previous pointer does not
    // see this test's changes.
    MainMenu::ExpectedTeamInRoomAndSquad = std::make_shared<MainMenu::ExpectedTeamInRoom>();
    auto& root = world.Spawn("Backend");
    engine::DontDestroyOnLoad(root);
    root.AddComponent<BlockingScreens>();
    ss = &root.AddComponent<ServerScript>();
    // Points the real client at the local back end, so its requests can be read back through
    // Requests.
    ss->phpServer = backend.Url("/game/");
    auto& data = world.Spawn("Data");
    engine::DontDestroyOnLoad(data);
    is = &data.AddComponent<InventoryScript>();
    gps = &data.AddComponent<GameParamsScript>();
    gps->Init();
    // Id and name are written after Init, so they stand over whatever it sets up.
    gps->playerId = 7;
    gps->set_playerName("Nick");
    // Reads the id on each call, so a test that changes gps->playerId also changes what the
    // back-end client uses. It captures this, so a MenuWorld must not be moved.
    ss->playerIdSource = [this] { return gps->playerId; };
    auto& holder = world.Spawn("ObjectsHolder");
    engine::DontDestroyOnLoad(holder);
    oh = &holder.AddComponent<ObjectsHolderScript>();
    auto& p = world.Spawn("Platform");
    engine::DontDestroyOnLoad(p);
    platform = &p.AddComponent<FakePlatform>();
    // Lets transfers begun during the setup finish and steps once before the test body starts.
    Frame();
  }
  ~MenuWorld() {
    MainMenu::SquadCode.reset();
    // A test may have stored a callable that refers to its own locals, so it must not outlive the
    // test.
    MainMenu::ensureJoinOrCreate = nullptr;
    HotMarker::Reset();
    ObjectsHolderScript::links() = {};
    // The store is closed before its file is removed. The error code overload reports a missing
    // file without throwing, since an exception leaving a destructor would end the program.
    engine::Prefs::Close();
    std::error_code ignored;
    std::filesystem::remove(prefs, ignored);
  }

  // The events of that name sent to the analytics service.
  std::vector<sdk::AnalyticsEvent> Events(const std::string& name) {
    // Returns copies in the order they were recorded, so a later Clear does not affect them.
    std::vector<sdk::AnalyticsEvent> out;
    for (const auto& e : sdk::Analytics::events())
      if (e.name == name) out.push_back(e);
    return out;
  }

  // One frame, after every transfer in flight has finished.
  bool Frame() {
    // When the transfers do not finish, the world is not stepped and the caller gets false.
    // Requests started by the step itself are waited for by the next Frame.
    if (!engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; })) return false;
    world.Step();
    return true;
  }
  void Frames(int n) {
    // Failed frames are not reported, so fewer than n steps may have run; use RunUntil where that
    // matters.
    for (int i = 0; i < n; ++i) Frame();
  }
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    // The condition is tested before each frame, so one that already holds costs no frame. It is
    // evaluated once more at the end and must therefore give the same answer when asked twice.
    for (int i = 0; i < maxFrames && !done(); ++i)
      if (!Frame()) return false;
    return done();
  }
  void Load(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    // Requests sent in the first frame are complete before the second one steps, and those sent in
    // the second before the third.
    Frames(3);
  }
  // Null until a UI root exists; Shown and Click then return false instead of failing.
  engine::SceneObject* Root() { return Plex2UI::instance ? &Plex2UI::instance->gameObject() : nullptr; }
  bool Shown(std::string_view name) {
    engine::SceneObject* root = Root();
    engine::SceneObject* o = root ? engine::ui::testing::FindByName(*root, name) : nullptr;
    // An object that is active itself but sits under a hidden parent counts as not shown.
    return o && o->activeInHierarchy();
  }
  bool Click(std::string_view name) {
    engine::SceneObject* root = Root();
    return root && engine::ui::testing::Click(world, *root, name);
  }
  void Key(engine::KeyCode key) {
    engine::Input::System().PressKey(key);
    // The key is down for exactly one step, and the second step lets the release be seen before
    // the next key. Neither step waits for transfers.
    world.Step();
    engine::Input::System().ReleaseKey(key);
    world.Step();
  }
  // The requests of one code the back end got, as their form bodies.
  std::vector<std::string> Requests(int code) {
    std::vector<std::string> out;
    // The trailing "&" keeps code 1 from matching "requestCode=12&". A code in last place has no
    // "&", so the end of the body is compared as well.
    const std::string field = "requestCode=" + std::to_string(code) + "&";
    for (const auto& hit : backend.Hits("POST"))
      if (hit.body.find(field) != std::string::npos || hit.body.ends_with("requestCode=" + std::to_string(code)))
        out.push_back(hit.body);
    return out;
  }
};

}  // namespace vexel::testing
