#pragma once
// The assembled client in its main menu, as a new player reaches it: the
// start-up against the in-process back end and chat server, the tutorial's
// room left. The test plays through the input layer and the UI camera, and
// may bring a second player: a bare chat client logged in to the same back end.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/vexel/RivalPeer.h"
#include "apps/vexel/StartupChain.h"
#include "engine/base/Json.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITesting.h"
#include "game/app/FriendRecord.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/PhotonChatManager.h"
#include "game/ui/frame/Plex2UI.h"
#include "sdk/chat/ChatClient.h"
#include "servers/backend/BackendTesting.h"
#include "tests/client/AssembledDeviceTesting.h"

namespace vexel::testing {

// The other player's chat: a bare client of the chat library that keeps the
// private lines it gets.
struct OtherPlayer : sdk::chat::IChatClientListener {
  sdk::chat::ChatClient client{*this};
  std::string token;  // its back-end session
  std::vector<std::pair<std::string, engine::StringArray>> privates;
  struct ChannelLine {
    std::string channel, sender;
    engine::StringArray message;
  };
  std::vector<ChannelLine> lines;  // what its joined channels brought

  void DebugReturn(sdk::chat::DebugLevel, const std::string&) override {}
  void OnDisconnected() override {}
  void OnConnected() override {}
  void OnChatStateChange(sdk::chat::ChatState) override {}
  void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                     const std::vector<engine::Value>& messages) override {
    for (size_t i = 0; i < senders.size() && i < messages.size(); ++i)
      if (const auto* parts = messages[i].TryGet<engine::StringArray>()) lines.push_back({channel, senders[i], *parts});
  }
  void OnPrivateMessage(const std::string& sender, const engine::Value& message, const std::string&) override {
    if (const auto* parts = message.TryGet<engine::StringArray>()) privates.emplace_back(sender, *parts);
  }
  void OnSubscribed(const std::vector<std::string>&, const std::vector<bool>&) override {}
  void OnUnsubscribed(const std::vector<std::string>&) override {}
  void OnStatusUpdate(const std::string&, int, bool, const engine::Value&) override {}
  void OnUserSubscribed(const std::string&, const std::string&) override {}
  void OnUserUnsubscribed(const std::string&, const std::string&) override {}

  // The first private line from `sender` that holds `part`.
  const engine::StringArray* From(const std::string& sender, const std::string& part) const {
    for (const auto& [who, parts] : privates)
      if (who == sender && std::find(parts.begin(), parts.end(), part) != parts.end()) return &parts;
    return nullptr;
  }
};

// A dialog of the menu's is open (an offer it opened by itself, …).
inline bool MenuDialogOpen() {
  engine::SceneObject* dialogs = Plex2UI::FindObject("dialogs");
  if (!dialogs) return false;
  for (engine::Transform* child : dialogs->transform().children())
    if (child->gameObject().activeInHierarchy()) return true;
  return false;
}

class MenuClient : public ::testing::Test {
 public:
  std::string Post(const servers::backend::testing::Fields& fields) {
    httplib::Client http("127.0.0.1", started.localBackend->port());
    auto res = http.Post("/mainScript.php", servers::backend::testing::SignedBody(fields),
                         "application/x-www-form-urlencoded");
    return res && res->status == 200 ? res->body : std::string();
  }

 protected:
  AssembledDevice device{std::filesystem::temp_directory_path() /
                         ("vexel-menu-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name())};
  const std::filesystem::path& dir = device.dir;
  engine::World& world = device.world;
  app::StartupResult started;
  std::unique_ptr<OtherPlayer> other;
  std::unique_ptr<app::RivalPeer> rival;  // another player's peer of the room service, framed beside the client

  MenuClient() { Wait(0.2); }

  // Real time until `done`, or three times `seconds`: a machine loaded by the
  // whole suite stalls frames for seconds, and only a failing wait runs out.
  bool RunUntil(const std::function<bool()>& done, double seconds = 30) { return RunFor(done, 3 * seconds); }
  void Wait(double seconds) {
    RunFor([] { return false; }, seconds);
  }
  bool RunFor(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    world.RunRealtime([&] {
      if (other) other->client.Service();
      if (rival) rival->Frame(0.02f);
      return !done() && std::chrono::steady_clock::now() < deadline;
    });
    return done();
  }

  // A tap of the mouse on the control through the UI camera; false when it is
  // hidden or covered. An offer the menu opened by itself meanwhile is closed first.
  bool Tap(engine::SceneObject* control, bool offerClosed = false) {
    const auto at = control ? engine::ui::testing::ScreenPointOf(*control) : std::nullopt;
    if (!at) {
      std::printf("test: %s is not shown\n", control ? control->name().c_str() : "a missing control");
      return false;
    }
    if (!engine::ui::testing::HitsAt(*control, *at)) {
      std::string cover;
      engine::SceneObject* hit = engine::ui::EventCamera::Raycast(*at);
      for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        cover = t->gameObject().name() + "/" + cover;
      std::printf("test: %s is covered by %s\n", control->name().c_str(), cover.empty() ? "nothing" : cover.c_str());
      if (offerClosed || cover.find("/dialogs/OffersPopup/") == std::string::npos) return false;
      DismissDialogs();
      return Tap(control, true);
    }
    ClickAt(*at);
    return true;
  }
  // A press and release of the mouse at a point of the screen, whatever lies there.
  void ClickAt(engine::Vector2 at) {
    auto& input = engine::Input::System();
    input.SetMousePosition(at);
    input.PressMouseButton(0);
    Wait(0.1);
    input.ReleaseMouseButton(0);
    Wait(0.1);
  }
  // A finger laid on `from`, moved by `pixels` over a few frames and lifted;
  // then what it set moving settles.
  void DragFrom(engine::Vector2 from, engine::Vector2 pixels) {
    auto& input = engine::Input::System();
    input.SetMousePosition(from);
    input.PressMouseButton(0);
    Wait(0.1);
    for (int i = 1; i <= 8; ++i) {
      input.SetMousePosition(from + pixels * (static_cast<float>(i) / 8.0f));
      Wait(0.03);
    }
    input.ReleaseMouseButton(0);
    Wait(1.0);
  }
  void PressKey(engine::KeyCode key) {
    engine::Input::System().PressKey(key);
    Wait(0.1);
    engine::Input::System().ReleaseKey(key);
    Wait(0.1);
  }
  // The UI's first shown object of that name (depth first), else its first of any;
  // "screen/name" looks inside that screen.
  static engine::SceneObject* InUi(std::string_view name) {
    if (const size_t slash = name.find('/'); slash != std::string_view::npos) {
      engine::SceneObject* scope = InUi(name.substr(0, slash));
      return scope ? FirstOf(*scope, name.substr(slash + 1)) : nullptr;
    }
    return Plex2UI::instance ? FirstOf(Plex2UI::instance->gameObject(), name) : nullptr;
  }
  // "a/b/c": c inside b inside a, each looked up as InUi looks up a screen's child.
  static engine::SceneObject* At(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || path.find('/') == slash) return InUi(path);
    engine::SceneObject* scope = At(path.substr(0, slash));
    return scope ? FirstOf(*scope, path.substr(slash + 1)) : nullptr;
  }
  // The label's text there, "(hidden)" when it is not shown.
  static std::string Text(std::string_view name) {
    engine::SceneObject* o = At(name);
    auto* label = o ? o->GetComponent<engine::ui::Label>() : nullptr;
    return label && o->activeInHierarchy() ? label->text() : std::string("(hidden)");
  }
  static engine::SceneObject* FirstOf(engine::SceneObject& scope, std::string_view name) {
    if (engine::SceneObject* shown = FindShown(scope, name)) return shown;
    return engine::ui::testing::FindByName(scope, name);
  }
  static engine::SceneObject* FindShown(engine::SceneObject& scope, std::string_view name) {
    if (!scope.activeInHierarchy()) return nullptr;
    if (scope.name() == name) return &scope;
    for (engine::Transform* child : scope.transform().children())
      if (engine::SceneObject* found = FindShown(child->gameObject(), name)) return found;
    return nullptr;
  }
  static bool Shown(std::string_view name) {
    engine::SceneObject* o = InUi(name);
    return o && o->activeInHierarchy();
  }
  // From the home screen, the friend's row of the squad dialog ticked and invited:
  // the player is then the master of a new squad.
  bool InviteToSquadFromHome() {
    if (!Tap(InUi("invite")) || !RunUntil([] { return Shown("dialog_squadZR"); }, 5)) return false;
    engine::SceneObject* row = nullptr;
    const auto listed = [&] {
      for (const char* name : {"dialog_squadZR/invitee", "dialog_squadZR/invitee(Clone)"})
        if ((row = InUi(name)) && row->activeInHierarchy()) return true;
      return false;
    };
    return RunUntil(listed, 10) && Tap(row) && Tap(InUi("dialog_squadZR/invite"));
  }
  // The loading screen has gone.
  bool Loaded() { return RunUntil([] { return !Shown("Loading"); }, 30); }
  // The home screen once the menu has settled, with the offers it opened by itself closed.
  bool AtHome() {
    if (!Loaded() || !RunUntil([] { return Shown("home"); }, 30)) return false;
    Wait(1.5);
    DismissDialogs();
    return Shown("home");
  }
  // The offers the menu opens by itself over the home screen, each closed by the back key.
  void DismissDialogs() {
    for (int i = 0; i < 8 && MenuDialogOpen(); ++i) PressKey(engine::KeyCode::Escape);
  }

  // The start-up's back end takes the local social networks' logins too.
  bool webLogins = false;
  // The new player's start-up; the back end and chat server stay up.
  bool StartUp(bool community = false, bool smartfoxChat = false, std::string backendFixture = {}) {
    app::StartupOptions options;
    options.backendDb = (dir / "players.sqlite").string();
    options.keyStore = (dir / "keys").string();
    options.community = community;
    options.smartfoxChat = smartfoxChat;
    options.backendFixture = std::move(backendFixture);
    options.webLogins = webLogins;
    started = app::RunStartupChain(world, options);
    return started.ok && started.localBackend && started.localChat && (!smartfoxChat || started.localSmartfox);
  }
  // A copy of the shipped back-end fixture changed by `edit`, in the test's folder, for StartUp.
  template <class Edit>
  std::string EditedFixture(Edit&& edit) {
    std::ifstream in(servers::backend::FixtureFile("start.json"));
    auto fixture = engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, {.comments = true});
    if (!fixture) return {};
    edit(*fixture);
    const std::string path = (dir / "start.json").string();
    std::ofstream(path) << fixture->dump();
    return path;
  }
  // The shipped fixture without its starter pack: the home column then offers the day of all
  // guns and the stocks page the case bundle.
  std::string FixtureWithoutStarterPack() {
    return EditedFixture([](nlohmann::json& f) {
      auto& packs = f["service"]["pcs"];
      packs.erase(std::remove_if(packs.begin(), packs.end(), [](const nlohmann::json& p) { return p["type"] == 128; }),
                  packs.end());
    });
  }
  // The new player leaves the tutorial's room for the main menu, as the main job's shell does.
  bool EnterMenu() {
    RunUntil([] { return Vexel::BCS && Vexel::BCS->hasBegun(); }, 60);
    if (Vexel::BCS) Vexel::BCS->ExitToMainMenu();
    return InMenu();
  }
  bool InMenu(double seconds = 60) {
    return RunUntil([] { return !Vexel::BCS && DizuvoNetwork::room() == nullptr && Vexel::RM && Vexel::RM->minASS2; },
                    seconds);
  }
  static bool ChatConnected() {
    auto* photon = dynamic_cast<chat::PhotonChatManager*>(chat::ChatManager::ChatInstance());
    return photon && photon->client() && photon->client()->State() == sdk::chat::ChatState::ConnectedToFrontEnd;
  }

  // A signed request of a player to the back end the start-up runs.
  std::string Ask(int id, const std::string& token, const std::string& code, servers::backend::testing::Fields fields) {
    fields.emplace_back("id", std::to_string(id));
    fields.emplace_back("requestCode", code);
    fields.emplace_back("token", token);
    std::sort(fields.begin(), fields.end());
    return Post(fields);
  }
  // A second player of that device uid, made the client's player's friend
  // (named, as the friend lists show only named players) through the back end,
// its chat logged in to the in-process chat server;
  // its id (0 when a step failed).
  int BefriendOtherPlayer(const std::string& uid, const std::string& name = "Friend") {
    const auto [friendId, friendToken] = BefriendThroughBackEnd(uid, name);
    if (friendId <= 0) return 0;
    other = std::make_unique<OtherPlayer>();
    other->token = friendToken;
    other->client.NameServerAddress = started.localChat->Address();
    sdk::chat::AuthenticationValues auth;
    auth.UserId = std::to_string(friendId);
    auth.AuthType = sdk::chat::CustomAuthenticationType::Custom;
    auth.AddAuthParameter("uid", uid);
    auth.AddAuthParameter("token", friendToken);
    auth.AddAuthParameter("v", "2.7.0");
    if (!other->client.Connect("00000000-0000-0000-0000-000000000000", "2.7.0", auth)) return 0;
    return RunUntil([&] { return other->client.CanChat(); }, 20) ? friendId : 0;
  }
  // The same player made a friend through the back end alone: its id and
  // session token (id 0 when a step failed).
  std::pair<int, std::string> BefriendThroughBackEnd(const std::string& uid, const std::string& name) {
    const int me = Vexel::GPS->playerId;
    const std::string myToken = Vexel::SS->secret_token.value_or("");
    const auto [friendId, friendToken] = servers::backend::testing::LoginPlayer(*this, uid, name);
    if (friendId <= 0) return {0, ""};
    if (Ask(friendId, friendToken, "907", {{"oid", std::to_string(me)}}) != "1" ||
        Ask(me, myToken, "907", {{"oid", std::to_string(friendId)}, {"type", "1"}}) != "1")
      return {0, ""};
    Vexel::OH->UpdateFriendList();  // as the friends screen does when it opens
    const auto befriended = [id = friendId] {
      if (!Vexel::OH->friends) return false;
      for (const FriendRecord& f : *Vexel::OH->friends)
        if (f.id == id && f.friendType == 1) return true;
      return false;
    };
    if (!RunUntil(befriended, 20)) return {0, ""};
    return {friendId, friendToken};
  }
};

}  // namespace vexel::testing
