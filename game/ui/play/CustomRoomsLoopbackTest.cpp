// Custom rooms through the room server on 127.0.0.1: one player creates a room
// with bots and a password, the other finds it in the custom-room list and is
// refused with a wrong password, then let in with the right one.
#include <gtest/gtest.h>

#include "engine/base/Format.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/online/OnlineTesting.h"
#include "game/ui/play/AccountDialogs.h"
#include "engine/ui/Input.h"
#include "engine/ui/Toggle.h"
#include "game/ui/play/ChooseGamemodeDialog.h"
#include "game/ui/play/FriendsLobbyMenu.h"
#include "game/ui/play/OnlineMenu.h"
#include "servers/room/TestWorld.h"

namespace vexel {
namespace {

class CustomRoomsLoopback : public online::testing::TwoClients<servers::room::testing::EnetWorld> {
 protected:
  void TearDown() override {
    online::testing::TwoClients<servers::room::testing::EnetWorld>::TearDown();
    ObjectsHolderScript::links() = {};
  }
  // Both clients on the room server with these built-in maps, then `a` current.
  void Connect(std::vector<BuiltInMap>& maps) {
    static std::vector<BuiltInMap>* listed = nullptr;
    listed = &maps;
    ObjectsHolderScript::links().builtInMaps = [] { return listed; };
    for (auto* c : {a.get(), b.get()}) {
      c->MakeCurrent();
      c->world.Spawn("app root").AddComponent<ObjectsHolderScript>();
      c->manager->Connect();
    }
    ASSERT_TRUE(PumpUntil([this] { return !a->manager->currentProcess() && !b->manager->currentProcess(); }));
    a->MakeCurrent();
    for (auto* c : {a.get(), b.get()}) c->manager->newGamePlayersMax = 0;  // without a profile a limit of 0 is listed
  }
};

TEST_F(CustomRoomsLoopback, CreatedWithBotsAndAPasswordListedAndAWrongPasswordRefused) {
  static std::vector<BuiltInMap> maps(3);
  for (int i = 0; i < 3; ++i) maps[static_cast<size_t>(i)].Id = i;
  maps[2].gameTypesFlags = 1 << 4;
  Connect(maps);
  if (HasFatalFailure()) return;
  NewServerDialog::CreateRoom("Den", GameType::teams, 2, true, "pw");
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));

  std::vector<online::RoomsInfo> rows;
  ASSERT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    b->manager->CreateRoomList();
    rows = FriendsLobbyMenu::selectRoomsFriends(b->manager->rooms.value_or(std::vector<online::RoomsInfo>{}), "");
    return rows.size() == 1;
  }));
  EXPECT_EQ(rows[0].roomType, 6);  // closed, with bots
  EXPECT_TRUE(rows[0].IsPasswordProtected);
  EXPECT_EQ(FriendsLobbyMenu::RoomTitle(rows[0], {}, "?"), "Den");
  // The tab lists it as a row named after its player count.
  engine::SceneObject& tab = b->world.Spawn(FriendsLobbyMenu::kName);
  FriendsLobbyMenu::Build(tab);
  FriendsLobbyMenu& list = *tab.GetComponent<FriendsLobbyMenu>();
  list.Invalidate();
  ASSERT_EQ(list.shown.size(), 1u);
  EXPECT_NE(list.container->transform().Find("000001"), nullptr);
  list.onGameTypeClick(2);  // shooter only
  list.Invalidate();
  EXPECT_TRUE(list.shown.empty());

  std::optional<online::RoomsInfo> asked;
  online::OnlineManager::links().showPasswordDialog = [&](const online::RoomsInfo& r) { asked = r; };
  b->MakeCurrent();
  FriendsLobbyMenu::onItemClick(rows[0]);
  ASSERT_TRUE(asked);
  auto& dialog = b->world.Spawn("password_dialog").AddComponent<PasswordDialog>();
  dialog.room = *asked;
  dialog.Confirm("wrong");
  ASSERT_TRUE(PumpUntil([this] { return !b->manager->popupShown(); }));
  EXPECT_FALSE(b->inRoom());
  b->MakeCurrent();
  dialog.gameObject().SetActive(true);
  dialog.Confirm("pw");
  ASSERT_TRUE(PumpUntil([this] { return b->inRoom(); }));
}

// The custom-room tab's quick dialog: the second of its three game types, a
// password, and a room open to matchmaking on the room server.
TEST_F(CustomRoomsLoopback, TheQuickDialogCreatesAMatchmadeRoomOfItsGameTypeWithAPassword) {
  static std::vector<BuiltInMap> maps(1);
  maps[0].gameTypesFlags = 1 << 2;
  Connect(maps);
  if (HasFatalFailure()) return;
  engine::SceneObject& tab = a->world.Spawn(FriendsLobbyMenu::kName);
  FriendsLobbyMenu::Build(tab);
  engine::Transform* found = tab.transform().Find(ChooseGamemodeDialog::kName);
  ASSERT_NE(found, nullptr);
  ChooseGamemodeDialog& dialog = *found->gameObject().GetComponent<ChooseGamemodeDialog>();
  EXPECT_FALSE(dialog.gameObject().activeSelf());
  dialog.gameObject().SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return dialog.gametype && !dialog.password->transform().parent()->gameObject().activeSelf(); }));
  a->MakeCurrent();
  dialog.Step(1);
  EXPECT_EQ(dialog.getGameType(), GameType::shooter);
  dialog.privateToggle->set_value(true);
  EXPECT_TRUE(dialog.password->transform().parent()->gameObject().activeSelf());
  dialog.password->set_value("pw");
  dialog.onCreateClick();
  EXPECT_FALSE(dialog.gameObject().activeSelf());
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  std::vector<online::RoomsInfo> rows;
  ASSERT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    b->manager->CreateRoomList();
    rows = b->manager->rooms.value_or(std::vector<online::RoomsInfo>{});
    return rows.size() == 1;
  }));
  EXPECT_EQ(rows[0].gameType, static_cast<int>(GameType::shooter));
  EXPECT_EQ(rows[0].roomType & 3, 0) << "matchmade, not a custom room";
  EXPECT_TRUE(rows[0].IsPasswordProtected);
}


// A room named only by its six code letters shows its map's name in the list.
TEST_F(CustomRoomsLoopback, ACodeOnlyRoomShowsItsMapsName) {
  static std::vector<BuiltInMap> maps(3);
  for (int i = 0; i < 3; ++i) maps[static_cast<size_t>(i)].Id = i;
  maps[2].gameTypesFlags = 1 << 2 | 1 << 4;
  Localize::buildinMapName = std::vector<std::string>{"Arena", "Docks", "Harbour"};
  Connect(maps);
  if (HasFatalFailure()) return;
  const std::string code = online::OnlineManager::encodeRoomName(std::nullopt, 4, 2);
  ASSERT_EQ(code.size(), online::OnlineManager::NAME_OFFSET);
  a->manager->createRoom(code, 4, 2, online::SubGameType::closed);
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  engine::SceneObject& tab = b->world.Spawn(FriendsLobbyMenu::kName);
  FriendsLobbyMenu::Build(tab);
  FriendsLobbyMenu& list = *tab.GetComponent<FriendsLobbyMenu>();
  ASSERT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    b->manager->CreateRoomList();
    list.Invalidate();
    return list.shown.size() == 1;
  }));
  engine::Transform* row = list.container->transform().Find("000001");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Find("title")->gameObject().GetComponent<engine::ui::Label>()->text(), "Harbour");
  Localize::buildinMapName.reset();
  // The play tab of the connected client counts the players online.
  Localize::onl_players_online = "{0} online";
  engine::SceneObject& play = b->world.Spawn(OnlineMenu::kName);
  OnlineMenu::Build(play);
  OnlineMenu& menu = *play.GetComponent<OnlineMenu>();
  ASSERT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    return !menu.onlineLabel->text().empty();
  }));
  b->MakeCurrent();
  EXPECT_EQ(menu.onlineLabel->text(),
            engine::Format("{0} online", DizuvoNetwork::countOfPlayers()));
  Localize::onl_players_online.reset();
}

// The creation tab makes a private room of the game type it was opened on, with
// its map and spectators; a second client joins it by its name.
TEST_F(CustomRoomsLoopback, ThePrivateRoomOfTheCreationTabIsJoinedByName) {
  static std::vector<BuiltInMap> maps(3);
  for (int i = 0; i < 3; ++i) maps[static_cast<size_t>(i)].Id = i;
  maps[2].gameTypesFlags = 1 << 2 | 1 << 4;
  Connect(maps);
  if (HasFatalFailure()) return;
  a->MakeCurrent();
  for (auto* c : {a.get(), b.get()}) c->manager->newGamePlayersMax = 10;  // a spectator seat is added to it
  InstallDataLinks();
  GameParamsScript& gps = a->world.Spawn("profile").AddComponent<GameParamsScript>();
  gps.Init();
  gps.builtInMaps = maps;
  Vexel::GPS = engine::Ref<GameParamsScript>(&gps);
  gps.gameTypeConfig.clear();
  for (GameType type : {GameType::teams, GameType::shooter}) {
    GameTypeConfig c;
    c.gametype = type;
    c.userAvailFlags = 1;
    gps.gameTypeConfig.push_back(c);
  }
  engine::SceneObject& create = a->world.Spawn(NewServerDialog::kName);
  create.SetActive(false);
  NewServerDialog::Build(create);
  NewServerDialog& dialog = *create.GetComponent<NewServerDialog>();
  create.SetActive(true);
  for (int i = 0; i < 2; ++i) a->Frame();  // the toggles start
  dialog.StartingMode(GameType::shooter);
  EXPECT_EQ(dialog.getGameType(), GameType::shooter);
  EXPECT_EQ(dialog.GetMapId(), 2);
  EXPECT_FALSE(dialog.password->transform().parent()->gameObject().activeSelf());
  dialog.privateToggle->set_value(true);
  EXPECT_TRUE(dialog.password->transform().parent()->gameObject().activeSelf());
  dialog.spectatorToggle->set_value(true);
  dialog.nameInput->set_value("Den");
  dialog.CreatePrivateGame();
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  const std::string name = a->room()->Name();
  EXPECT_EQ(name.substr(online::OnlineManager::NAME_OFFSET), "Den");
  b->MakeCurrent();
  b->manager->joinRoom(name);
  ASSERT_TRUE(PumpUntil([this] { return b->inRoom(); }));
  EXPECT_EQ(b->room()->Name(), name);
  Vexel::GPS = {};
}

}  // namespace
}  // namespace vexel
