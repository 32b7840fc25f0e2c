// Two players on one local back end, each in turn on the client: a friend
// request from a profile, accepted from the friends tab, both friends after
// the friend list; then a delete and a request declined.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/net/DizuvoNetwork.h"
#include "engine/ui/Input.h"
#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/data/ProfileTesting.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UITesting.h"
#include "game/social/friends/FriendsInstall.h"
#include "game/social/friends/FriendsMenu.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/social/friends/ProfileMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/BackendTesting.h"

namespace vexel::testing {
namespace {

class FriendsLoopback : public ProfileFixture {
 protected:
  std::unique_ptr<servers::backend::testing::EditedBackend> local;
  std::map<std::string, std::pair<int, std::string>> players;
  std::vector<std::string> chat;
  ObjectsHolderScript* root = nullptr;

  void SetUp() override {
    local = std::make_unique<servers::backend::testing::EditedBackend>([](nlohmann::json&) {},
                                                                       "friends-" + std::to_string(::getpid()));
    ASSERT_TRUE(local->started());
    for (const char* name : {"anna", "boris"}) {
      const auto params = local->Login(std::string("mob@") + name);
      ASSERT_TRUE(params);
      players[name] = {std::stoi((*params)["id"].get<std::string>()), (*params)["token"].get<std::string>()};
    }
    backend.Answer(servers::backend::testing::ForwardTo(local->backend().server().port()));
    MenuHooks::hooks().chatSendSystemMessage = [this](const std::string& to, const std::string& command,
                                                      const std::string&, const std::string& data) {
      chat.push_back(to + " " + command + " " + data);
    };
    root = &world.Spawn("app root").AddComponent<ObjectsHolderScript>();
    Vexel::OH = root;
    Frame();
  }
  void TearDown() override { MenuHooks::Reset(); }
  void Become(const std::string& name) {
    playerId = players[name].first;
    gps->playerId = playerId;
    ss->secret_token = players[name].second;
    root->friends.emplace();
    root->GotFriends({});
    Settle();
  }
  int Kind(const std::string& name) {
    const FriendRecord* f = root->FriendID(players[name].first);
    return f ? f->friendType : -1;
  }
};

TEST_F(FriendsLoopback, ARequestFromAProfileAcceptedOnTheFriendsTab) {
  auto& profile = ProfileMenu::Fill<OtherProfileMenu>(world.Spawn("other_profileZR"));
  auto& menu = FriendsMenu::Fill(world.Spawn("Friends_menuZR"));
  Become("anna");
  profile._data.playerId = players["boris"].first;
  profile.onAddClick();
  Settle();
  EXPECT_EQ(chat, std::vector<std::string>{std::to_string(players["boris"].first) + " inviteFriend " +
                                           std::to_string(players["anna"].first)});
  Become("boris");
  ASSERT_EQ(Kind("anna"), 0);  // the request
  menu.SetType(*root->FriendID(players["anna"].first), 1);
  Settle();
  Become("boris");
  EXPECT_EQ(Kind("anna"), 1);
  Become("anna");
  EXPECT_EQ(Kind("boris"), 1);
  // Anna removes Boris: both lists say so after the next list.
  menu.SetType(*root->FriendID(players["boris"].first), 2);
  Settle();
  Become("boris");
  EXPECT_EQ(Kind("anna"), 2);
  // A request accepted by its own sender changes nothing.
  FriendsMenu::RequestFriendship(players["anna"].first);
  Settle();
  Become("boris");
  menu.FastAck(players["anna"].first, 1);
  Settle();
  Become("anna");
  EXPECT_EQ(Kind("boris"), 0);
}

// The battle score table's row opens the player pop-up through its hook: the
// nickname shown, and its friend button sends the request and closes it.
TEST_F(FriendsLoopback, TheScoreTablesPlayerPopupAsksForFriendshipAndCloses) {
  InstallFriendLinks();
  engine::ui::Root& ui = engine::ui::Tools::CreateUI();
  engine::SceneObject& popup = engine::ui::Tools::AddChild(ui.gameObject(), "UserPopup");
  popup.AddComponent<engine::ui::Panel>().set_depth(500);
  UIPopupUser& menu = UIPopupUser::Fill(popup);
  popup.SetActive(false);
  engine::SceneObject& row = engine::ui::Tools::AddChild(ui.gameObject(), "row");
  Become("anna");
  ASSERT_TRUE(BattleUiHooks::links().showUserPopup);
  BattleUiHooks::links().showUserPopup(popup, row, players["boris"].first, "boris");
  EXPECT_TRUE(popup.activeSelf());
  EXPECT_EQ(menu.nickLabel->text(), "boris");
  EXPECT_EQ(menu._id, players["boris"].first);
  Frame();
  ASSERT_TRUE(engine::ui::testing::Click(world, popup, "friend"));
  Settle();
  EXPECT_FALSE(popup.activeSelf());
  Become("boris");
  EXPECT_EQ(Kind("anna"), 0) << "the request";
}

// The own nickname is saved once the input loses focus, cleaned, and becomes
// the realtime name; a name the back end refuses shows "nick_taken".
TEST_F(FriendsLoopback, TheOwnNicknameIsSavedWhenTheInputLetsGo) {
  Localize::Reset();
  Localize::nick_taken = "taken";
  Localize::ui_errorbadname = "bad name";
  auto& profile = ProfileMenu::Fill<ProfileMenu>(world.Spawn("MY_INFORMATION_ZR"));
  Become("anna");
  gps->set_playerName("anna");
  engine::ui::Input& input = *profile.nickname;
  input.set_isSelected(true);
  input.set_value("  Anna\n   Bee ");
  EXPECT_EQ(input.value(), "  Anna   Bee ");  // no line breaks
  Settle();
  EXPECT_EQ(gps->playerName(), "anna") << "still typing";
  input.set_isSelected(false);
  Settle();
  Settle();
  EXPECT_EQ(gps->playerName(), "Anna Bee");
  EXPECT_EQ(DizuvoNetwork::playerName(), "Anna Bee");
  EXPECT_FALSE(profile._autosaveNickname);
  engine::LogCapture log;
  for (const char* shortName : {"ab", "\xD0\xB6\xD1\x8E"}) {  // two letters, in two or four bytes: put back silently
    input.set_value(shortName);
    Settle();
    EXPECT_EQ(input.value(), "Anna Bee") << shortName;
  }
  input.set_value("\xF0\x9F\x98\x80\xF0\x9F\x98\x81");  // emoji only: nothing left
  Settle();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "bad name"));
  EXPECT_EQ(input.value(), "Anna Bee");
  input.set_value("bad;name");  // the back end's name rule refuses it
  Settle();
  Settle();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "taken"));
  EXPECT_EQ(gps->playerName(), "Anna Bee");
  Localize::Reset();
}

}  // namespace
}  // namespace vexel::testing
