// The menu shell of the assembled client as a player uses it: a squad made
// from the home screen with a friend, the room camera's glide to the squad
// view and the master's kick; the rate dialog after the third game; and the
// exit dialog, which warns of leaving a bomb match but not a private room.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/vexel/MatchRun.h"
#include "apps/vexel/OfflineBattle.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UITesting.h"
#include "game/app/Vexel.h"
#include "game/data/GameType.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/PositionController.h"
#include "game/ui/play/FriendsLobbyMenu.h"
#include "game/ui/play/SquadItem.h"
#include "game/ui/play/SquadPanel.h"
#include "sdk/chat/ChatClient.h"
#include "sdk/review/ReviewManager.h"
#include "servers/room/EnetRunner.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class MenuShell : public testing::MenuClient {
 protected:
  // Distance of the home screen's camera from a place.
  static float CameraTo(const engine::Transform& place) {
    HomeMenu* home = HomeMenu::Instance.get();
    const engine::Transform* camera = home && home->Cam ? home->Cam->MovableObject.get() : nullptr;
    return camera ? (camera->position() - place.position()).magnitude() : -1.0f;
  }
};

TEST_F(MenuShell, AFriendInvitedToASquadFromTheHomeScreenIsKickedByTheMaster) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(RunUntil(ChatConnected, 30));
  const int me = Vexel::GPS->playerId;
  const int friendId = BefriendOtherPlayer("mob@" + std::string(32, 'e'));
  ASSERT_GT(friendId, 0);
  HomeMenu* home = HomeMenu::Instance.get();
  ASSERT_TRUE(home && home->Cam && home->_squadCamPosition && home->Cam->DefaultPosition);
  ASSERT_TRUE(AtHome());
  const float fromSquadView = CameraTo(*home->_squadCamPosition);
  ASSERT_GT(fromSquadView, 0.5f) << "the solo view is not the squad view";

  // The invite dialog from the home screen: the friend's row, ticked, and its invite button.
  ASSERT_TRUE(Tap(InUi("invite")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_squadZR"); }, 5));
  engine::SceneObject* row = nullptr;
  const auto listed = [&] {
    for (const char* name : {"dialog_squadZR/invitee", "dialog_squadZR/invitee(Clone)"})
      if ((row = InUi(name)) && row->activeInHierarchy()) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(listed, 10));
  ASSERT_TRUE(Tap(row));
  ASSERT_TRUE(Tap(InUi("dialog_squadZR/invite")));

  // The player is the master of a new squad; the friend gets the invite with its code.
  ASSERT_TRUE(MainMenu::SquadCode.has_value());
  const std::string code = *MainMenu::SquadCode;
  ASSERT_TRUE(RunUntil([&] { return other->From(std::to_string(me), "inviteSq") != nullptr; }, 20));
  EXPECT_NE(other->From(std::to_string(me), code), nullptr) << "the invite names the squad";
  // The room camera glides to the squad view.
  ASSERT_TRUE(RunUntil([&] { return CameraTo(*home->_squadCamPosition) < 0.05f; }, 10));
  // The master's mode button opens the play screen; the home button comes back.
  ASSERT_TRUE(Tap(InUi("gameModeButtonSquad")));
  EXPECT_TRUE(Shown("PLAY_MENU_ZR"));
  ASSERT_TRUE(Tap(InUi("HomeButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("home") && !Shown("PLAY_MENU_ZR"); }, 5));

  // The friend joins the squad's channel: the squad panel shows it in a cell with a kick button.
  sdk::chat::ChannelCreationOptions squadChannel;
  squadChannel.MaxSubscribers = 5;
  squadChannel.PublishSubscribers = true;
  ASSERT_TRUE(other->client.Subscribe({"sq" + code}, 0, 25, squadChannel));
  SquadPanel* panel = SquadPanel::Home();
  ASSERT_NE(panel, nullptr);
  chat::SquadItem* cell = nullptr;
  const auto shown = [&] {
    for (const auto& item : panel->squadItem)
      if (item && item->playerId == friendId && item->gameObject().activeInHierarchy()) cell = item.get();
    return cell != nullptr;
  };
  ASSERT_TRUE(RunUntil(shown, 20));
  ASSERT_TRUE(Tap(engine::ui::testing::FindByName(cell->gameObject(), "kick")));
  ASSERT_TRUE(RunUntil([&] { return other->From(std::to_string(me), "kick") != nullptr; }, 20));

  // Leaving the squad glides the camera back.
  ASSERT_TRUE(Tap(InUi("exit_squad")));
  EXPECT_FALSE(MainMenu::SquadCode.has_value());
  EXPECT_TRUE(RunUntil([&] { return CameraTo(*home->Cam->DefaultPosition) < 0.05f; }, 10));
}

// The rate dialog comes after the third game (the tutorial's does not count
// for it) and its yes button starts the platform's review flow.
TEST_F(MenuShell, TheThirdGameOffersTheRateDialogWhoseYesStartsTheReview) {
  ASSERT_TRUE(StartUp());
  engine::Prefs::SetInt("games_played", 2);
  app::BattleOptions battle;
  battle.minutes = 0.1;
  ASSERT_TRUE(app::PlayOfflineBattle(world, battle).ok);
  ASSERT_TRUE(InMenu());
  EXPECT_EQ(engine::Prefs::GetInt("games_played", 0), 3);
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_rateapp"); }, 20));
  ASSERT_TRUE(Loaded());
  const int launches = sdk::review::ReviewManager::launches;
  ASSERT_TRUE(Tap(InUi("dialog_rateapp/YESbutton")));
  EXPECT_TRUE(RunUntil([&] { return sdk::review::ReviewManager::launches == launches + 1; }, 5));
  EXPECT_EQ(engine::Prefs::GetInt("rateapp", 0), 1);
  EXPECT_FALSE(Shown("dialog_rateapp"));
  EXPECT_TRUE(Shown("OffersPopup")) << "the offers follow the rate dialog";
}

// A private bomb room made from the lobby: its exit dialog does not warn of
// leaving a competitive match, and its exit button takes the player home.
TEST_F(MenuShell, ThePrivateRoomsExitDialogWarnsOfNothing) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  const std::unique_ptr<servers::room::EnetRunner> rooms = app::StartLocalRoomServer(Vexel::SS->phpServer);
  ASSERT_NE(rooms, nullptr);
  photon::NetworkingPeer::NameServerHost = rooms->config().NameAddress();
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("play")));
  ASSERT_TRUE(RunUntil([] { return Shown("PLAY_MENU_ZR"); }, 5));
  ASSERT_TRUE(Tap(InUi("PLAY_MENU_ZR/create")));
  ASSERT_TRUE(RunUntil([] { return Shown("LOBBY_MENU_ZR"); }, 5));
  ASSERT_TRUE(Tap(InUi("LOBBY_MENU_ZR/create")));
  ASSERT_TRUE(RunUntil([] { return Shown(NewServerDialog::kName); }, 5));
  auto* dialog = InUi("PRIVATE_MODE_ZR")->GetComponent<NewServerDialog>();
  ASSERT_NE(dialog, nullptr);
  for (int i = 0; i < 20 && dialog->getGameType() != GameType::bomb; ++i) ASSERT_TRUE(Tap(InUi("gametype_right")));
  ASSERT_EQ(dialog->getGameType(), GameType::bomb);
  ASSERT_TRUE(Tap(InUi("botsToggle")));
  ASSERT_TRUE(Tap(InUi("PRIVATE_MODE_ZR/create")));
  ASSERT_TRUE(RunUntil([] { return Vexel::BCS && Vexel::BCS->hasBegun(); }, 60));
  ASSERT_TRUE(Vexel::BCS->roomChoice.privateRoom());
  ASSERT_FALSE(DizuvoNetwork::offlineMode());
  // The player takes a side, then opens the battle's menu by the back key.
  ASSERT_TRUE(RunUntil([] { return Shown("start_teams"); }, 20));
  ASSERT_TRUE(Tap(InUi("start_teams/join")));
  ASSERT_TRUE(RunUntil([] { return Vexel::BCS && Vexel::BCS->ps; }, 20));
  PressKey(engine::KeyCode::Escape);
  ASSERT_TRUE(Tap(InUi("menu/exit")));
  ASSERT_TRUE(Shown("EXIT_MENU"));
  EXPECT_FALSE(Shown("EXIT_MENU/competitive_advice"));
  ASSERT_TRUE(Tap(InUi("EXIT_MENU/exitButton")));
  EXPECT_TRUE(InMenu());
}

// An offline bomb match against bots counts as competitive: its exit dialog warns.
TEST_F(MenuShell, TheBombMatchsExitDialogWarnsOfLeavingACompetitiveMatch) {
  ASSERT_TRUE(StartUp());
  app::BattleOptions battle;
  battle.mode = "bomb";
  battle.minutes = 0.1;
  bool warned = false, asked = false;
  battle.inGame = [&](engine::World&) {
    PressKey(engine::KeyCode::Escape);
    asked = Tap(InUi("menu/exit")) && Shown("EXIT_MENU");
    warned = Shown("EXIT_MENU/competitive_advice");
    Tap(InUi("EXIT_MENU/cancelButton"));
    PressKey(engine::KeyCode::Escape);
  };
  EXPECT_TRUE(app::PlayOfflineBattle(world, battle).ok);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace vexel
