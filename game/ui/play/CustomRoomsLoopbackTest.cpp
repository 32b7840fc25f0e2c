// Custom rooms through the room server on 127.0.0.1: one player creates a room
// with bots and a password, the other finds it in the custom-room list and is
// refused with a wrong password, then let in with the right one.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/net/online/OnlineTesting.h"
#include "game/ui/play/AccountDialogs.h"
#include "engine/ui/Input.h"
#include "engine/ui/Toggle.h"
#include "game/ui/play/ChooseGamemodeDialog.h"
#include "game/ui/play/FriendsLobbyMenu.h"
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

}  // namespace
}  // namespace vexel
