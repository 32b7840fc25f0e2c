// The main menu's chat window of the assembled client over the chat server
// that the start-up runs in-process, chosen by the back end's start answer: a
// second player, a bare chat client logged in to the same back end, writes to
// the client's player and gets the answer the player types in the window.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/vexel/StartupChain.h"
#include "engine/base/Log.h"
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
#include "game/social/chat/ChatItem.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatNew.h"
#include "game/social/chat/FriendsChatTab.h"
#include "game/social/chat/PhotonChatManager.h"
#include "game/ui/frame/Plex2UI.h"
#include "sdk/chat/ChatClient.h"
#include "servers/backend/BackendTesting.h"
#include "tests/client/AssembledDeviceTesting.h"

namespace vexel {
namespace {

namespace fs = std::filesystem;
using servers::backend::testing::Fields;

// The other player's chat: a bare client of the chat library.
struct OtherPlayer : sdk::chat::IChatClientListener {
  sdk::chat::ChatClient client{*this};
  std::vector<std::pair<std::string, engine::StringArray>> privates;

  void DebugReturn(sdk::chat::DebugLevel, const std::string&) override {}
  void OnDisconnected() override {}
  void OnConnected() override {}
  void OnChatStateChange(sdk::chat::ChatState) override {}
  void OnGetMessages(const std::string&, const std::vector<std::string>&, const std::vector<engine::Value>&) override {}
  void OnPrivateMessage(const std::string& sender, const engine::Value& message, const std::string&) override {
    if (const auto* parts = message.TryGet<engine::StringArray>()) privates.emplace_back(sender, *parts);
  }
  void OnSubscribed(const std::vector<std::string>&, const std::vector<bool>&) override {}
  void OnUnsubscribed(const std::vector<std::string>&) override {}
  void OnStatusUpdate(const std::string&, int, bool, const engine::Value&) override {}
  void OnUserSubscribed(const std::string&, const std::string&) override {}
  void OnUserUnsubscribed(const std::string&, const std::string&) override {}
};

class MenuChat : public ::testing::Test {
 public:
  std::string Post(const Fields& fields) {
    httplib::Client http("127.0.0.1", started.localBackend->port());
    auto res = http.Post("/mainScript.php", servers::backend::testing::SignedBody(fields),
                         "application/x-www-form-urlencoded");
    return res && res->status == 200 ? res->body : std::string();
  }

 protected:
  testing::AssembledDevice device{fs::temp_directory_path() / ("vexel-menu-chat-" + std::to_string(::getpid()))};
  const fs::path& dir = device.dir;
  engine::World& world = device.world;

  MenuChat() { RunUntil([] { return false; }, 0.2); }
  bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    world.RunRealtime([&] {
      if (other) other->client.Service();
      return !done() && std::chrono::steady_clock::now() < deadline;
    });
    return done();
  }
  // A tap of the mouse on the control through the UI camera; false when it is hidden or covered.
  bool Tap(engine::SceneObject* control) {
    const auto at = control ? engine::ui::testing::ScreenPointOf(*control) : std::nullopt;
    if (!at || !engine::ui::testing::HitsAt(*control, *at)) return false;
    auto& input = engine::Input::System();
    input.SetMousePosition(*at);
    input.PressMouseButton(0);
    RunUntil([] { return false; }, 0.1);
    input.ReleaseMouseButton(0);
    RunUntil([] { return false; }, 0.1);
    return true;
  }
  // The offers the menu opens by itself over the home screen, each closed by the back key.
  void DismissDialogs() {
    engine::SceneObject* dialogs = Plex2UI::FindObject("dialogs");
    const auto open = [dialogs] {
      for (engine::Transform* child : dialogs->transform().children())
        if (child->gameObject().activeInHierarchy()) return true;
      return false;
    };
    for (int i = 0; dialogs && i < 8 && open(); ++i) {
      engine::Input::System().PressKey(engine::KeyCode::Escape);
      RunUntil([] { return false; }, 0.1);
      engine::Input::System().ReleaseKey(engine::KeyCode::Escape);
      RunUntil([] { return false; }, 0.1);
    }
  }
  engine::SceneObject* InWindow(std::string_view name) {
    return window ? engine::ui::testing::FindByName(window->gameObject(), name) : nullptr;
  }
  // A signed request of a player to the back end the start-up runs.
  std::string Ask(int id, const std::string& token, const std::string& code, Fields fields) {
    fields.emplace_back("id", std::to_string(id));
    fields.emplace_back("requestCode", code);
    fields.emplace_back("token", token);
    std::sort(fields.begin(), fields.end());
    return Post(fields);
  }
  // The new player leaves the tutorial's room for the main menu, as the main job's shell does.
  bool EnterMenu() {
    RunUntil([] { return Vexel::BCS && Vexel::BCS->hasBegun(); }, 60);
    if (Vexel::BCS) Vexel::BCS->ExitToMainMenu();
    return RunUntil([] { return !Vexel::BCS && DizuvoNetwork::room() == nullptr && Vexel::RM && Vexel::RM->minASS2; },
                    60);
  }

  app::StartupResult started;
  std::unique_ptr<OtherPlayer> other;
  chat::ChatNew* window = nullptr;
};

TEST_F(MenuChat, AFriendsPrivateLinesTravelBothWaysThroughTheInProcessChatServer) {
  app::StartupOptions options;
  options.backendDb = (dir / "players.sqlite").string();
  options.keyStore = (dir / "keys").string();
  started = app::RunStartupChain(world, options);
  ASSERT_TRUE(started.ok && started.localBackend && started.localChat);
  ASSERT_TRUE(EnterMenu());
  // The start answer chose the realtime service's chat; the menu logs it in.
  EXPECT_EQ(chat::ChatManager::chatMode, 2);
  const auto connected = [] {
    auto* photon = dynamic_cast<chat::PhotonChatManager*>(chat::ChatManager::ChatInstance());
    return photon && photon->client() && photon->client()->State() == sdk::chat::ChatState::ConnectedToFrontEnd;
  };
  ASSERT_TRUE(RunUntil(connected, 30));

  // The other player logs in, asks to be a friend, and the client's player agrees.
  const int me = Vexel::GPS->playerId;
  const std::string myToken = Vexel::SS->secret_token.value_or("");
  const auto [friendId, friendToken] = servers::backend::testing::LoginPlayer(*this, "mob@" + std::string(32, 'f'));
  ASSERT_GT(friendId, 0);
  EXPECT_EQ(Ask(friendId, friendToken, "907", {{"oid", std::to_string(me)}}), "1");
  EXPECT_EQ(Ask(me, myToken, "907", {{"oid", std::to_string(friendId)}, {"type", "1"}}), "1");
  Vexel::OH->UpdateFriendList();  // as the friends screen does when it opens
  const auto befriended = [&] {
    if (!Vexel::OH->friends) return false;
    for (const FriendRecord& f : *Vexel::OH->friends)
      if (f.id == friendId && f.friendType == 1) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(befriended, 20));

  other = std::make_unique<OtherPlayer>();
  other->client.NameServerAddress = started.localChat->Address();
  sdk::chat::AuthenticationValues auth;
  auth.UserId = std::to_string(friendId);
  auth.AuthType = sdk::chat::CustomAuthenticationType::Custom;
  auth.AddAuthParameter("uid", "mob@" + std::string(32, 'f'));
  auth.AddAuthParameter("token", friendToken);
  auth.AddAuthParameter("v", "2.7.0");
  ASSERT_TRUE(other->client.Connect("00000000-0000-0000-0000-000000000000", "2.7.0", auth));
  ASSERT_TRUE(RunUntil([&] { return other->client.CanChat(); }, 20));

  // The friend's line arrives while the window is closed: cached and counted.
  engine::SceneObject* shell = Plex2UI::FindObject("ChatNew");
  window = shell ? shell->GetComponent<chat::ChatNew>() : nullptr;
  ASSERT_NE(window, nullptr);
  other->client.SendPrivateMessage(std::to_string(me), engine::Value(engine::StringArray{"friend", "hello there"}));
  ASSERT_TRUE(RunUntil([&] { return window->UnreadedMessages() == 1; }, 20));

  // The player opens the window, its friends page and the friend's conversation.
  DismissDialogs();
  ASSERT_TRUE(Tap(InWindow("open")));
  ASSERT_TRUE(Tap(InWindow("friendsToggle")));
  auto* page = dynamic_cast<chat::FriendsChatTab*>(window->currentTab());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(RunUntil([&] { return page->chatMembers().count(friendId) == 1; }, 5));
  ASSERT_TRUE(Tap(&page->chatMembers().at(friendId)->gameObject()));
  const auto rows = [&] {
    std::vector<std::string> out;
    auto it = page->userMessages().find(std::to_string(friendId));
    if (it != page->userMessages().end())
      for (const auto& row : it->second.Log)
        if (row) out.push_back(row->_textLabel->text());
    return out;
  };
  EXPECT_EQ(rows(), std::vector<std::string>{"hello there"});
  EXPECT_EQ(window->UnreadedMessages(), 0);

  // The player types an answer; the friend's client gets it through the server.
  ASSERT_TRUE(RunUntil([&] { return InWindow("send") && InWindow("send")->activeInHierarchy(); }, 5));
  ASSERT_TRUE(Tap(InWindow("send")));
  ASSERT_TRUE(engine::Input::System().keyboard());
  engine::Input::System().TypeOnKeyboard("  hi, friend ");
  engine::Input::System().SubmitKeyboard();
  // (The service hands the sender its own private lines back too.)
  const auto answer = [&]() -> const engine::StringArray* {
    for (const auto& [sender, parts] : other->privates)
      if (sender == std::to_string(me)) return &parts;
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return answer() != nullptr; }, 20));
  ASSERT_EQ(answer()->size(), 2u);
  EXPECT_EQ((*answer())[1], "hi, friend");
  EXPECT_EQ(rows(), (std::vector<std::string>{"hello there", "hi, friend"}));
}

}  // namespace
}  // namespace vexel
