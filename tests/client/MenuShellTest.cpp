// The menu shell of the assembled client as a player uses it: a squad made
// from the home screen with a friend, the room camera's glide to the squad
// view and the master's kick; the rate dialog after the third game; the
// exit dialog, which warns of leaving a bomb match but not a private room;
// the community link; and the error screen and the restart that a failing or
// banning back end leads to.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "apps/vexel/ClientAssembly.h"
#include "apps/vexel/MatchRun.h"
#include "apps/vexel/OfflineBattle.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UITesting.h"
#include "game/app/AssetHolders.h"
#include "game/app/BuiltInMap.h"
#include "game/app/GUIConsole.h"
#include "game/app/Localize.h"
#include "game/app/MusicManagerScript.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/GameType.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/progression/missions/MissionTab.h"
#include "game/progression/missions/MissionsMenu.h"
#include "game/social/clans/ClanItem.h"
#include "game/social/clans/ClanMemberItem.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/ClanRequestItem.h"
#include "game/social/clans/ClansListTab.h"
#include "game/social/clans/EditClanMemberDialog.h"
#include "game/social/clans/FindClanMenu.h"
#include "game/social/clans/MemberTab.h"
#include "game/social/clans/MyClanMenu.h"
#include "game/social/clans/UIClanMemberPopup.h"
#include "game/social/clans/UpgradeClanDialog.h"
#include "game/social/friends/InviteOnlineDialog.h"
#include "game/social/friends/NewsItem.h"
#include "game/social/friends/ProfileMenu.h"
#include "game/social/friends/UIFriendPopup.h"
#include "game/social/friends/UIFriendsItem.h"
#include "game/social/ratings/CareerMenu.h"
#include "game/social/ratings/UITituls.h"
#include "game/ui/frame/GameModeButton.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/LRButton.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/PlexLocalize.h"
#include "game/ui/frame/PositionController.h"
#include "game/ui/frame/ReloginMenu.h"
#include "game/ui/frame/UIPopupListEx.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/play/AccountDialogs.h"
#include "game/ui/play/ChooseGamemodeDialog.h"
#include "game/ui/play/FriendsLobbyMenu.h"
#include "game/ui/play/SquadItem.h"
#include "game/ui/play/SquadPanel.h"
#include "game/ui/shop/market/CraftMenu.h"
#include "game/ui/shop/market/ViewItemMarketplaceMenu.h"
#include "game/ui/shop/pages/EpicShopMenu.h"
#include "game/ui/shop/widgets/PriceButton.h"
#include "sdk/chat/ChatClient.h"
#include "sdk/review/ReviewManager.h"
#include "servers/backend/BackendServer.h"
#include "servers/room/EnetRunner.h"
#include "tests/client/MenuTesting.h"
#include "tests/client/SoundTesting.h"

namespace vexel {
namespace {

class MenuShell : public testing::MenuClient {
 protected:
  // From home, as an admin of "IRW": the clan button opens the own clan, loaded.
  bool OpenOwnClanAsAdmin();
  // Started and at home, with a room server of its own on loopback as the name server.
  std::unique_ptr<servers::room::EnetRunner> HomeWithRoomServer() {
    if (!StartUp() || !EnterMenu()) return nullptr;
    std::unique_ptr<servers::room::EnetRunner> rooms = app::StartLocalRoomServer(Vexel::SS->phpServer);
    if (rooms) photon::NetworkingPeer::NameServerHost = rooms->config().NameAddress();
    return rooms && AtHome() ? std::move(rooms) : nullptr;
  }
  // Another player on the same room service, on its master server.
  bool ConnectRival() {
    const auto [id, token] = started.localBackend->OtherPlayerSession("mob@rival", "Rival");
    if (id <= 0) return false;
    rival = std::make_unique<app::RivalPeer>(world);
    return rival->Connect(id, token, "Rival") && RunUntil([&] { return rival->ready(); }, 20);
  }
  // Home with a room server, the play screen connected to it, and another player on the service.
  std::unique_ptr<servers::room::EnetRunner> OnPlayWithRival() {
    std::unique_ptr<servers::room::EnetRunner> rooms = HomeWithRoomServer();
    if (!rooms || !Tap(InUi("play"))) return nullptr;
    if (!RunUntil([] { return Shown("PLAY_MENU_ZR") && DizuvoNetwork::connectedAndReady(); }, 20)) return nullptr;
    return ConnectRival() ? std::move(rooms) : nullptr;
  }
  // From the play screen, the lobby tab's creation dialog; null when it did not open.
  NewServerDialog* OpenRoomCreation() {
    if (!Tap(InUi("PLAY_MENU_ZR/create")) || !RunUntil([] { return Shown("LOBBY_MENU_ZR"); }, 5)) return nullptr;
    if (!Tap(InUi("LOBBY_MENU_ZR/create")) || !RunUntil([] { return Shown(NewServerDialog::kName); }, 5))
      return nullptr;
    return InUi(NewServerDialog::kName)->GetComponent<NewServerDialog>();
  }
  // Taps the text input and types `text` into it, on the on-screen keyboard when one opens.
  bool TypeInto(engine::SceneObject* input, const std::string& text) {
    if (!Tap(input)) return false;
    engine::InputSystem& keys = engine::Input::System();
    if (keys.keyboard()) {
      keys.TypeOnKeyboard(text);
      keys.SubmitKeyboard();
    } else {
      keys.TypeText(text);
    }
    Wait(0.2);
    return true;
  }
  // Distance of the home screen's camera from a place.
  static float CameraTo(const engine::Transform& place) {
    HomeMenu* home = HomeMenu::Instance.get();
    const engine::Transform* camera = home && home->Cam ? home->Cam->MovableObject.get() : nullptr;
    return camera ? (camera->position() - place.position()).magnitude() : -1.0f;
  }
  // A control of the error scene, which has a UI root of its own.
  static engine::SceneObject* OnErrorScreen(std::string_view name) {
    engine::SceneObject* screen = engine::SceneObject::Find("UI Root/Empty");
    return screen ? FirstOf(*screen, name) : nullptr;
  }
  static bool ShownOnErrorScreen(std::string_view name) {
    engine::SceneObject* o = OnErrorScreen(name);
    return o && o->activeInHierarchy();
  }
  static std::string ErrorText() {
    engine::SceneObject* info = OnErrorScreen("info");
    auto* label = info ? info->GetComponent<engine::ui::Label>() : nullptr;
    return label ? label->text() : std::string();
  }
  // The back end gives `answer` to every request until the error screen shows;
  // the clan button's search asks it at once. Other requests answered meanwhile
  // bring their screens too: they settle before the player acts.
  bool ErrorScreenFor(servers::backend::BackendServer::ForcedAnswer answer) {
    started.localBackend->ForceAnswer(std::move(answer));
    const bool shown = Tap(InUi("clan")) && RunUntil([] { return ShownOnErrorScreen("info"); }, 30);
    started.localBackend->ForceAnswer(std::nullopt);
    Wait(1);
    return shown && ShownOnErrorScreen("info");
  }
  // Frames until the menu's home screen is back, noting whether the relogin
  // scene ran on the way. A reloaded profile starts in its first scene: this new
  // player's tutorial room, which it leaves as at the start.
  bool BackHome(bool& relogin) {
    relogin = false;
    const auto arrived = [&] {
      if (!world.FindObjectsOfType<ReloginMenu>().empty()) relogin = true;
      return (Vexel::BCS && Vexel::BCS->hasBegun()) || (MainMenu::meinMenu() && Shown("home"));
    };
    if (!RunUntil(arrived, 60)) {
      std::printf("test: neither the menu (%s, home %s) nor a battle came\n", MainMenu::meinMenu() ? "shown" : "none",
                  Shown("home") ? "shown" : "hidden");
      return false;
    }
    if (Vexel::BCS) Vexel::BCS->ExitToMainMenu();
    if (!InMenu()) std::printf("test: the menu did not settle\n");
    return InMenu() && AtHome();
  }
};

// The client's assembly gives each screen name one builder: a second one, which the root would refuse,
// shows as an error while the libraries install.
TEST(ScreenBuilders, TheClientsAssemblyGivesEachScreenOneBuilder) {
  engine::LogCapture log;
  app::AssembleClient();
  for (const engine::LogEntry& e : log.entries())
    EXPECT_EQ(e.message.find("second builder"), std::string::npos) << e.message;
  EXPECT_TRUE(UIRootBuilder::HasBuilder("PLAY_MENU_ZR"));
}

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
  ASSERT_TRUE(InviteToSquadFromHome());

  // The player is the master of a new squad; the friend gets the invite with its code.
  ASSERT_TRUE(MainMenu::SquadCode.has_value());
  const std::string code = *MainMenu::SquadCode;
  ASSERT_TRUE(RunUntil([&] { return other->From(std::to_string(me), "inviteSq") != nullptr; }, 20));
  EXPECT_NE(other->From(std::to_string(me), code), nullptr) << "the invite names the squad";
  // The room camera glides to the squad view.
  ASSERT_TRUE(RunUntil([&] { return CameraTo(*home->_squadCamPosition) < 0.05f; }, 10));
  // Once the squad's channel names its members, the master's mode button opens the play screen; the home
  // button comes back.
  ASSERT_TRUE(RunUntil(MainMenu::isSquadMaster, 20));
  // The button names the squad's mode and shows its picture.
  auto* modeButton = InUi("gameModeButtonSquad")->GetComponent<GameModeButton>();
  ASSERT_NE(modeButton, nullptr);
  SquadPanel* squad = SquadPanel::Home();
  ASSERT_NE(squad, nullptr);
  const int squadMode = static_cast<int>(squad->gameType());
  EXPECT_EQ(modeButton->gameModeLabel->text(), Localize::At(Localize::gameTypeStr, squadMode));
  ASSERT_NE(Vexel::ASS8.get(), nullptr);
  EXPECT_EQ(modeButton->gameModeTexture->mainTexture(), Vexel::ASS8->modeIcon.at(static_cast<size_t>(squadMode)));
  ASSERT_TRUE(Tap(InUi("gameModeButtonSquad")));
  EXPECT_TRUE(Shown("PLAY_MENU_ZR"));
  ASSERT_TRUE(Tap(InUi("HomeButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("home") && !Shown("PLAY_MENU_ZR"); }, 5));

  // The friend joins the squad at the back end and its channel: the squad panel shows it in a cell with a kick button.
  ASSERT_EQ(servers::backend::testing::JoinSquad(*this, friendId, other->token, code, false), std::to_string(me));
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
  const std::unique_ptr<servers::room::EnetRunner> rooms = HomeWithRoomServer();
  ASSERT_NE(rooms, nullptr);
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

// Another player's custom room: the lobby tab lists it as a row with its
// title, players and no lock, and the row's join button takes the player in.
TEST_F(MenuShell, AnotherPlayersCustomRoomIsListedOnTheLobbyTabAndItsRowJoinsIt) {
  const std::unique_ptr<servers::room::EnetRunner> rooms = HomeWithRoomServer();
  ASSERT_NE(rooms, nullptr);
  ASSERT_TRUE(Tap(InUi("play")));
  ASSERT_TRUE(RunUntil([] { return Shown("PLAY_MENU_ZR") && DizuvoNetwork::connectedAndReady(); }, 20));
  const auto [id, token] = started.localBackend->OtherPlayerSession("mob@rival", "Rival");
  ASSERT_GT(id, 0);
  rival = std::make_unique<app::RivalPeer>(world);
  ASSERT_TRUE(rival->Connect(id, token, "Rival"));
  ASSERT_TRUE(RunUntil([&] { return rival->ready(); }, 20));
  ASSERT_TRUE(rival->CreateCustomRoom("Rival"));
  ASSERT_TRUE(RunUntil([&] { return rival->inRoom(); }, 20));

  ASSERT_TRUE(Tap(InUi("PLAY_MENU_ZR/create")));
  RoomItem* row = nullptr;
  const auto listed = [&] {
    row = nullptr;
    for (RoomItem* item : InUi(FriendsLobbyMenu::kName)->GetComponentsInChildren<RoomItem>())
      if (item->room.name == rival->roomName() && item->gameObject().activeInHierarchy()) row = item;
    return row != nullptr;
  };
  ASSERT_TRUE(RunUntil(listed, 20)) << "the list is rebuilt whole at most every 10 s";
  EXPECT_EQ(row->title->text(), "Rival");
  EXPECT_EQ(row->nnplayers->text(), "1/" + std::to_string(row->room.maxPlayers));
  EXPECT_EQ(row->room.gameType, rival->gameType());
  EXPECT_EQ(row->room.roomMapNumber, rival->map());
  EXPECT_EQ(row->lockedSprite->alpha(), 0.0f);
  EXPECT_EQ(row->botsSprite->alpha(), 0.0f);
  ASSERT_TRUE(Tap(engine::ui::testing::FindByName(row->gameObject(), "join")));
  ASSERT_TRUE(
      RunUntil([&] { return DizuvoNetwork::inRoom() && DizuvoNetwork::room()->Name() == rival->roomName(); }, 20));
  EXPECT_EQ(DizuvoNetwork::playerList().size(), 2u);
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(Vexel::BCS); }, 60)) << "the room's battle loads";
  rival.reset();
}

// A password room made on the creation tab: another player's lobby lists it
// locked, and with the password the player typed it joins the room on the map
// the player picked. The typed password is cut to its limit.
TEST_F(MenuShell, ARoomWithAPasswordMadeOnTheCreationTabIsJoinedByAnotherPlayerWithIt) {
  const std::unique_ptr<servers::room::EnetRunner> rooms = OnPlayWithRival();
  ASSERT_NE(rooms, nullptr);
  NewServerDialog* dialog = OpenRoomCreation();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(Shown("PRIVATE_MODE_ZR/passwordBox"));
  ASSERT_TRUE(Tap(InUi("PRIVATE_MODE_ZR/privateToggle")));
  ASSERT_TRUE(Shown("PRIVATE_MODE_ZR/passwordBox"));
  const std::string typed = "k7-" + std::string(40, 'q');
  ASSERT_TRUE(TypeInto(InUi("PRIVATE_MODE_ZR/password"), typed));
  const std::string code = typed.substr(0, PasswordDialog::kCodeLimit);
  ASSERT_EQ(dialog->getPWD(), code);
  if (dialog->_mapsIndex.size() > 1) {
    ASSERT_TRUE(Tap(InUi("PRIVATE_MODE_ZR/map_right")));
  }
  const int64_t map = dialog->GetMapId();
  ASSERT_NE(map, online::RoomCreateOptions::kNoMap);
  ASSERT_TRUE(Tap(InUi("PRIVATE_MODE_ZR/create")));
  ASSERT_TRUE(RunUntil([] { return DizuvoNetwork::inRoom(); }, 20));
  const std::string name = DizuvoNetwork::room()->Name();

  ASSERT_TRUE(RunUntil([&] { return rival->ListsLocked(name); }, 20));
  rival->JoinWithPassword(name, code);
  ASSERT_TRUE(RunUntil([&] { return rival->inRoom(); }, 20));
  EXPECT_EQ(rival->roomMap(), map);
  ASSERT_TRUE(RunUntil([] { return DizuvoNetwork::playerList().size() == 2u; }, 20));
  rival.reset();
}

// A private room made on the creation tab: the room's list leaves it out, and
// another player joins it by its invite key, on the map the player picked.
TEST_F(MenuShell, APrivateRoomMadeOnTheCreationTabIsJoinedByAnotherPlayerByItsKeyOnTheChosenMap) {
  const std::unique_ptr<servers::room::EnetRunner> rooms = OnPlayWithRival();
  ASSERT_NE(rooms, nullptr);
  NewServerDialog* dialog = OpenRoomCreation();
  ASSERT_NE(dialog, nullptr);
  for (size_t i = 0; i < dialog->_itemsIndex.size() && dialog->_mapsIndex.size() < 2; ++i)
    ASSERT_TRUE(Tap(InUi("PRIVATE_MODE_ZR/gametype_right")));
  ASSERT_GT(dialog->_mapsIndex.size(), 1u) << "a game type with a choice of maps";
  ASSERT_TRUE(Tap(InUi("PRIVATE_MODE_ZR/map_right")));
  const int64_t chosen = dialog->GetMapId();
  ASSERT_NE(chosen, dialog->_mapsIndex.front());
  const std::vector<BuiltInMap>& maps = Vexel::GPS->builtInMaps;
  const auto at = std::find_if(maps.begin(), maps.end(), [&](const BuiltInMap& m) { return m.Id == chosen; });
  ASSERT_NE(at, maps.end());
  const int64_t index = at - maps.begin();
  ASSERT_TRUE(Tap(InUi("PRIVATE_MODE_ZR/create_private")));
  ASSERT_TRUE(RunUntil([] { return DizuvoNetwork::inRoom(); }, 20));
  const std::string key = ServerScript::GetServerCode(static_cast<int>(online::OnlineManager::PreferredRegion()), 2) +
                          DizuvoNetwork::room()->Name();
  ASSERT_TRUE(RunUntil([] { return Vexel::BCS && Vexel::OH->tempMap; }, 60)) << "the room's battle loads";
  EXPECT_EQ(Vexel::OH->tempMap->Id, index) << "the chosen map, not a random one";

  EXPECT_FALSE(rival->JoinByInvite(key.substr(0, 7)));
  ASSERT_TRUE(rival->JoinByInvite(key));
  ASSERT_TRUE(RunUntil([&] { return rival->inRoom(); }, 20));
  EXPECT_EQ(rival->roomMap(), index);
  rival.reset();
}

// Another player's room with a password: its row is locked and opens the
// password dialog; a wrong password is answered with the wrong-password
// message and leaves the player outside, the right one takes the player into
// the room's battle on its map.
TEST_F(MenuShell, AnotherPlayersPasswordRoomIsJoinedFromItsLockedRowWithThePasswordOnly) {
  const std::unique_ptr<servers::room::EnetRunner> rooms = OnPlayWithRival();
  ASSERT_NE(rooms, nullptr);
  ASSERT_TRUE(rival->CreateCustomRoom("Vault", "4711"));
  ASSERT_TRUE(RunUntil([&] { return rival->inRoom(); }, 20));

  ASSERT_TRUE(Tap(InUi("PLAY_MENU_ZR/create")));
  RoomItem* row = nullptr;
  const auto listed = [&] {
    row = nullptr;
    for (RoomItem* item : InUi(FriendsLobbyMenu::kName)->GetComponentsInChildren<RoomItem>())
      if (item->room.name == rival->roomName() && item->gameObject().activeInHierarchy()) row = item;
    return row != nullptr;
  };
  ASSERT_TRUE(RunUntil(listed, 20));
  EXPECT_EQ(row->lockedSprite->alpha(), 1.0f);
  const auto wrongAnswer = [] {
    auto* box = Plex2UI::FindDialog<MessageBox>("dialog_message");
    return box != nullptr && box->gameObject().activeInHierarchy() && box->label &&
           box->label->text() == Localize::T("ui_wrongpassword");
  };
  for (const std::string password : {"4712", "4711"}) {
    SCOPED_TRACE(password);
    ASSERT_TRUE(RunUntil(listed, 20));
    ASSERT_TRUE(Tap(engine::ui::testing::FindByName(row->gameObject(), "join")));
    ASSERT_TRUE(RunUntil([] { return Shown(PasswordDialog::kName); }, 5));
    EXPECT_EQ(InUi(PasswordDialog::kName)->GetComponent<PasswordDialog>()->input->value(), "");
    ASSERT_TRUE(TypeInto(InUi("password_dialog/input"), password));
    ASSERT_TRUE(Tap(InUi("password_dialog/ok")));
    if (password == "4711") break;
    ASSERT_TRUE(RunUntil(wrongAnswer, 20));
    EXPECT_FALSE(DizuvoNetwork::inRoom());
    DismissDialogs();
  }
  ASSERT_TRUE(
      RunUntil([&] { return DizuvoNetwork::inRoom() && DizuvoNetwork::room()->Name() == rival->roomName(); }, 20));
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(Vexel::BCS); }, 60)) << "the room's battle loads";
  const std::optional<BuiltInMap> shown = Vexel::OH->findMapInfo(rival->map());
  ASSERT_TRUE(shown.has_value());
  ASSERT_TRUE(Vexel::OH->tempMap.has_value());
  EXPECT_EQ(Vexel::OH->tempMap->Id, rival->map());
  EXPECT_EQ(Vexel::OH->tempMap->mapName, shown->sceneName);
  rival.reset();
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

// The community link the home screen shows opens the platform's group page
// (the tour presses home's other shortcuts).
// Another player's listing shows on the market page; the player buys it from
// its row of sellers, and the bought skin on the inventory page leads through
// its dialog to the craft screen, which offers the copy for a craft.
TEST_F(MenuShell, ASkinBoughtOnTheMarketIsOfferedForACraftFromTheInventory) {
  ASSERT_TRUE(StartUp());
  constexpr int kSkin = 0;  // a plain weapon skin of a case's collection
  ASSERT_GT(started.localBackend->OfferListing("market-seller", "Trader", std::to_string(kSkin), "1.00"), 0);
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  const float gold = Vexel::GPS->playerMoney3;
  ASSERT_EQ(Vexel::GPS->WeaponsSkinsCount[kSkin], 0);
  ASSERT_TRUE(Tap(InUi("home_marketplace")));
  ASSERT_TRUE(RunUntil([] { return Shown("MarketPage/item0"); }, 20)) << "the listing shows in the recent row";
  ASSERT_TRUE(Tap(InUi("MarketPage/item0")));
  const auto rows = [] {
    engine::SceneObject* view = InUi("MARKET_VIEV_ZR");
    return view && view->activeInHierarchy() ? view->GetComponentsInChildren<MarketplaceSellItem>().size() : 0u;
  };
  ASSERT_TRUE(RunUntil([&] { return rows() == 1; }, 20)) << "one seller's row";
  ASSERT_TRUE(Tap(InUi("MARKET_VIEV_ZR/buy")));
  ASSERT_TRUE(RunUntil([] { return Vexel::GPS->WeaponsSkinsCount[kSkin] == 1; }, 20)) << "the skin is the player's";
  EXPECT_FLOAT_EQ(Vexel::GPS->playerMoney3, gold - 1.0f);
  EXPECT_FALSE(Shown("MARKET_VIEV_ZR/buy")) << "the sold listing's button goes";

  PressKey(engine::KeyCode::Escape);  // back to the market screen
  ASSERT_TRUE(RunUntil([] { return Shown("marketplace_menu"); }, 10));
  ASSERT_TRUE(Tap(InUi("marketplace_menu/tab_inventory")));
  ASSERT_TRUE(RunUntil([] { return Shown("InventoryPage/skin0"); }, 10)) << "the bought skin is in the inventory";
  ASSERT_TRUE(Tap(InUi("InventoryPage/skin0")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_skinItem/craft"); }, 10));
  ASSERT_TRUE(Tap(InUi("dialog_skinItem/craft")));
  const auto copies = [] {
    engine::SceneObject* craft = InUi("Craft_menuZR");
    return craft && craft->activeInHierarchy() ? craft->GetComponentsInChildren<CraftItem>().size() : 0u;
  };
  ASSERT_TRUE(RunUntil([&] { return copies() == 1; }, 10)) << "the one copy is offered for the craft";
  ASSERT_TRUE(Tap(InUi("Craft_menuZR/copy0_0")));
  EXPECT_TRUE(RunUntil([] { return Shown("Craft_menuZR/count"); }, 2));
  const auto* count = InUi("Craft_menuZR/count")->GetComponent<engine::ui::Label>();
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), "1/10") << "a craft takes ten copies";
}

TEST_F(MenuShell, TheHomeScreensCommunityLinkOpensTheGroupPage) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  const size_t opened = engine::Application::openedUrls.size();
  ASSERT_TRUE(Tap(InUi(Shown("vkLink") ? "vkLink" : "instaLink")));
  ASSERT_EQ(engine::Application::openedUrls.size(), opened + 1);
  EXPECT_TRUE(engine::Application::openedUrls.back().starts_with("https://"));
}

// The news button opens the back end's feed; a tap on a row opens that row's link.
TEST_F(MenuShell, ANewsRowTappedOpensItsLink) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("news")));
  ASSERT_TRUE(RunUntil([] { return Shown("NEWS_ZR"); }, 5));
  const auto rows = [] {
    std::vector<NewsItem*> out;
    if (engine::SceneObject* tab = InUi("NEWS_ZR"))
      for (NewsItem* item : tab->GetComponentsInChildren<NewsItem>(false)) out.push_back(item);
    return out;
  };
  ASSERT_TRUE(RunUntil([&] { return rows().size() == 2; }, 10)) << "the feed's two rows";
  for (const std::string url : {"https://example.com/news/season", "https://example.com/news/squads"}) {
    const auto all = rows();
    const auto row = std::find_if(all.begin(), all.end(), [&](NewsItem* item) { return item->uRL == url; });
    ASSERT_NE(row, all.end()) << url;
    const size_t opened = engine::Application::openedUrls.size();
    ASSERT_TRUE(Tap(&(*row)->gameObject())) << url;
    ASSERT_EQ(engine::Application::openedUrls.size(), opened + 1) << url;
    EXPECT_EQ(engine::Application::openedUrls.back(), url);
    EXPECT_TRUE(Shown("NEWS_ZR"));
  }
}

// The home shows the league icons of bomb and team blitz; the header's settings
// button opens the settings, and in a tab the money counter leads to the shop,
// from which the close button goes back; the side menu hides on a tap beside its
// buttons, which reaches nothing under it.
TEST_F(MenuShell, TheHeadersButtonsOpenTheirTabsAndTheSideMenuHidesOnATapBesideIt) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  for (const char* icon : {"bombLeague", "blitzLeague"}) {
    ASSERT_TRUE(Shown(icon)) << icon;
    const auto* texture = InUi(icon)->GetComponent<engine::ui::TextureWidget>();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(RunUntil([&] { return texture->mainTexture() != nullptr; }, 20)) << icon << " shows its league";
  }

  ASSERT_TRUE(Tap(InUi("header_options")));
  ASSERT_TRUE(RunUntil([] { return Shown("OPTIONS_ZR"); }, 5));
  ASSERT_TRUE(Tap(InUi("currency_shop")));
  ASSERT_TRUE(RunUntil([] { return Shown("Shop_menu_ZR2"); }, 5));
  EXPECT_FALSE(Shown("OPTIONS_ZR"));
  ASSERT_TRUE(Tap(InUi("close")));
  ASSERT_TRUE(RunUntil([] { return Shown("OPTIONS_ZR"); }, 5)) << "back to the settings the shop was opened from";
  ASSERT_TRUE(Tap(InUi("HomeButton")));
  ASSERT_TRUE(AtHome());

  ASSERT_TRUE(Tap(InUi("BurgerButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("burger_popup"); }, 5));
  // Where the header's quit button lies, beside the side menu's column.
  const auto beside = engine::ui::testing::ScreenPointOf(*InUi("quit"));
  ASSERT_TRUE(beside);
  ASSERT_TRUE(engine::ui::testing::HitsAt(*InUi("burger_outside"), *beside));
  ClickAt(*beside);
  EXPECT_TRUE(RunUntil([] { return !Shown("burger_popup"); }, 5));
  EXPECT_FALSE(Shown("dialog_exit")) << "the tap stayed with the side menu";
  EXPECT_TRUE(Shown("home"));
}

// The side menu's rating button opens the career screen under its second name: the
// one career screen, whose rating page shows, and whose close leads home again.
TEST_F(MenuShell, TheSideMenusRatingButtonOpensTheCareerScreen) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("BurgerButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("burger_popup"); }, 5));
  ASSERT_TRUE(Tap(InUi("burger_rating")));
  ASSERT_TRUE(Tap(InUi("burger_close")));
  ASSERT_TRUE(RunUntil([] { return Shown("Top_menuZR"); }, 5));
  EXPECT_FALSE(Shown("home"));
  const auto* career = Plex2UI::Find<CareerMenu>(CareerMenu::kTab);
  ASSERT_NE(career, nullptr);
  EXPECT_TRUE(career->gameObject().activeInHierarchy());
  EXPECT_EQ(InUi("career_menu"), nullptr) << "the second name builds no screen of its own";

  ASSERT_TRUE(Tap(InUi("Top_menuZR/rating_toggle")));
  EXPECT_TRUE(RunUntil([] { return Shown("Top_menuZR/rating"); }, 5));
  ASSERT_TRUE(Tap(InUi("close")));
  EXPECT_TRUE(RunUntil([] { return Shown("home"); }, 5));
  EXPECT_FALSE(Shown("Top_menuZR"));
}

// The play menu's mission tab opens on the back end's first mission, playable,
// and its arrow steps to the second, locked while the first has no score; the
// tab's list shows the five missions in their cells and a cell opens the
// mission's dialog with its money and reward.
TEST_F(MenuShell, TheMissionTabAndListShowTheBackEndsMissions) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("play")));
  ASSERT_TRUE(RunUntil([] { return Shown("PLAY_MENU_ZR"); }, 5));
  ASSERT_TRUE(Tap(InUi("PLAY_MENU_ZR/missions")));
  ASSERT_TRUE(RunUntil([] { return Shown("MissionTab"); }, 5));
  auto* tab = InUi("MissionTab")->GetComponent<MissionTab>();
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->mi.id, 1);
  EXPECT_TRUE(Shown("MissionTab/play"));
  EXPECT_FALSE(Shown("MissionTab/mlock"));
  ASSERT_TRUE(Tap(InUi("MissionTab/right")));
  EXPECT_EQ(tab->mi.id, 2);
  EXPECT_TRUE(Shown("MissionTab/mlock"));
  EXPECT_FALSE(Shown("MissionTab/play"));

  ASSERT_TRUE(Tap(InUi("MissionTab/missions_list")));
  ASSERT_TRUE(RunUntil([] { return Shown("missions_menu"); }, 5));
  std::vector<int> ids;
  for (MissionItem* cell : InUi("missions_menu/container")->GetComponentsInChildren<MissionItem>(true))
    ids.push_back(cell->missionDesc.id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(Tap(InUi("mission2/button")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_mission"); }, 5));
  auto* dialog = InUi("dialog_mission")->GetComponent<MissionPlayDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->missionDesc.id, 3);
  EXPECT_EQ(dialog->money1->text(), "600");
  EXPECT_EQ(InUi("dialog_mission/rewards")->transform().childCount(), 1);
}

// The debug console keeps the run's log from the start. A swipe down from the
// top of the screen opens it over the menu (in development builds only), where
// it takes the taps meant for the menu; a swipe up closes it again.
TEST_F(MenuShell, ASwipeDownFromTheTopOpensTheDebugConsoleOverTheMenu) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  GUIConsole* console = Vexel::console.get();
  ASSERT_NE(console, nullptr) << "the client made no console";
  const auto logged = console->entries();
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                          [](const ConsoleMessage& m) { return m.message.find("backend: request") != std::string::npos; }))
      << "it keeps the run's log";
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  const auto swipe = [&](float fromY, float toY) {
    auto& input = engine::Input::System();
    input.SetMousePosition(engine::Vector2(w / 2, fromY * h));
    input.PressMouseButton(0);
    Wait(0.1);
    input.SetMousePosition(engine::Vector2(w / 2, toY * h));
    Wait(0.1);
    input.ReleaseMouseButton(0);
    Wait(0.1);
  };
  swipe(0.95f, 0.2f);
  if (!GUIConsole::developmentBuild) {
    EXPECT_FALSE(console->show) << "a release build keeps it closed";
    return;
  }
  ASSERT_TRUE(console->show);
  engine::SceneObject* play = InUi("home/play");
  ASSERT_NE(play, nullptr);
  const auto at = engine::ui::testing::ScreenPointOf(*play);
  ASSERT_TRUE(at.has_value());
  ClickAt(*at);
  Wait(1);
  EXPECT_FALSE(Shown("PLAY_MENU_ZR")) << "the menu took a tap under the console";
  swipe(0.2f, 0.7f);
  EXPECT_FALSE(console->show);
  ASSERT_TRUE(Tap(play));
  EXPECT_TRUE(RunUntil([] { return Shown("PLAY_MENU_ZR"); }, 5)) << "the menu takes taps again";
}

// A back end that fails under the menu leads to the error screen: a failed
// request offers the restart, which goes through the relogin scene back to the
// menu with the stored login; maintenance offers the keep-alive, which goes
// straight back; after a ban no restart is offered, and a restart without a
// stored login shows the login screen, whose guest login leads home.
TEST_F(MenuShell, AFailingOrBanningBackEndShowsTheErrorScreenAndItsWaysBack) {
  using Forced = servers::backend::BackendServer::ForcedAnswer;
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  const int me = Vexel::GPS->playerId;
  bool relogin = false;

  ASSERT_TRUE(ErrorScreenFor(Forced{404, ""}));
  EXPECT_FALSE(Shown("home"));
  EXPECT_FALSE(ShownOnErrorScreen("update"));
  ASSERT_TRUE(ShownOnErrorScreen("restart"));
  ASSERT_TRUE(Tap(OnErrorScreen("restart")));
  ASSERT_TRUE(BackHome(relogin));
  EXPECT_TRUE(relogin);
  EXPECT_EQ(Vexel::GPS->playerId, me);

  ASSERT_TRUE(ErrorScreenFor(Forced{200, "error:maintenance"}));
  EXPECT_EQ(ErrorText(), Localize::T("ui_techwork"));
  EXPECT_TRUE(ShownOnErrorScreen("social"));
  EXPECT_FALSE(ShownOnErrorScreen("restart"));
  ASSERT_TRUE(Tap(OnErrorScreen("imhere")));
  ASSERT_TRUE(BackHome(relogin));
  EXPECT_FALSE(relogin) << "the keep-alive loads the menu itself";

  ASSERT_TRUE(ErrorScreenFor(Forced{200, "ban"}));
  EXPECT_EQ(ErrorText(), Localize::Format("ban_cheater", std::string("Server")));
  EXPECT_FALSE(ShownOnErrorScreen("restart"));
  engine::Prefs::DeleteKey("socialmenu.sn2");  // as a logout leaves it
  PressKey(engine::KeyCode::Escape);
  ASSERT_TRUE(RunUntil([] { return Shown("LogIn"); }, 20));
  ASSERT_FALSE(world.FindObjectsOfType<ReloginMenu>().empty());
  ASSERT_TRUE(Tap(InUi("LogIn/login_guest")));
  ASSERT_TRUE(BackHome(relogin));
  EXPECT_EQ(Vexel::GPS->playerId, me) << "the guest login is the device's own";
}

// The own profile's title button opens the chooser of the titles the player
// may use; a row's tap names that title on the profile and closes the chooser.
TEST_F(MenuShell, ATitleChosenOnTheOwnProfileShowsThere) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  InventoryScript* is = Vexel::IS.get();
  ASSERT_NE(is, nullptr);
  // The player owns one title besides the default one.
  int owned = -1;
  for (size_t i = 0; i < is->avatars.size() && owned < 0; ++i)
    if (is->avatars[i] && dynamic_cast<TitulObj*>(is->avatars[i].get()) && static_cast<int>(i) != is->DefaultTitulId &&
        !is->avatars[i]->hasItem())
      owned = static_cast<int>(i);
  ASSERT_GE(owned, 0) << "the catalogue has a title to own";
  is->avatars[static_cast<size_t>(owned)]->set_hasItem(true);

  ASSERT_TRUE(Tap(InUi("BurgerButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("burger_popup"); }, 5));
  ASSERT_TRUE(Tap(InUi("burger_statistic")));
  ASSERT_TRUE(Tap(InUi("burger_close")));
  ASSERT_TRUE(RunUntil([] { return Shown("MY_INFORMATION_ZR"); }, 5));
  auto* profile = Plex2UI::Find<ProfileMenu>(ProfileMenu::kTab);
  ASSERT_NE(profile, nullptr);
  ASSERT_TRUE(Tap(InUi("MY_INFORMATION_ZR/titulButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("MY_INFORMATION_ZR/tituls"); }, 5));

  engine::SceneObject* chooser = InUi("MY_INFORMATION_ZR/tituls");
  std::vector<TitulItem*> rows;
  for (TitulItem* row : chooser->GetComponentsInChildren<TitulItem>()) rows.push_back(row);
  ASSERT_EQ(rows.size(), 2u) << "the default title and the owned one";
  auto it = std::find_if(rows.begin(), rows.end(), [&](TitulItem* r) { return r->index == owned; });
  ASSERT_NE(it, rows.end());
  const std::string shown = (*it)->titulLabel->text();
  ASSERT_FALSE(shown.empty());
  ASSERT_TRUE(Tap(&(*it)->gameObject()));
  Wait(0.2);
  EXPECT_EQ(profile->newTitul, owned);
  EXPECT_EQ(profile->titulLabel->text(), shown);
  EXPECT_FALSE(Shown("MY_INFORMATION_ZR/tituls")) << "a row's tap closes the chooser";
}

// The clan button's list shows the clans other players run (the local back
// end's community), one row each; a row's tap opens that clan's screen.
// The back end's record of the player gets enough experience for clans.
void GiveThePlayerExperience(const std::filesystem::path& dir) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "players.sqlite").string().c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  const std::string sql = "UPDATE players SET profile = json_set(profile, '$.exp', 50000) WHERE id = " +
                          std::to_string(Vexel::GPS->playerId) + ";";
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST_F(MenuShell, TheClanListShowsOtherPlayersClansAndARowOpensItsClan) {
  ASSERT_TRUE(StartUp(true));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("clan")));
  ASSERT_TRUE(RunUntil([] { return Shown("findclan_menu"); }, 5));
  auto* find = Plex2UI::Find<FindClanMenu>(FindClanMenu::kTab);
  ASSERT_TRUE(find && find->clansTab);
  ASSERT_TRUE(RunUntil([&] { return find->clansTab->ShownRows().size() >= 3; }, 10));
  ClanItem* owls = nullptr;
  for (engine::SceneObject* row : find->clansTab->ShownRows())
    if (auto* item = row->GetComponent<ClanItem>(); item && item->_info && item->_info->shortName == "OWL") owls = item;
  ASSERT_NE(owls, nullptr) << "the community's open clan is listed";
  EXPECT_EQ(owls->_titleLabel->text(), "[OWL] Night Owls");
  ASSERT_TRUE(Tap(&owls->gameObject()));
  ASSERT_TRUE(RunUntil([] { return Shown(ClanMenu::kTab); }, 5));
  auto* clan = Plex2UI::Find<ClanMenu>(ClanMenu::kTab);
  ASSERT_NE(clan, nullptr);
  EXPECT_EQ(clan->_info->id, owls->id);

  // The open clan's join button, once the player's level allows it: the clan becomes the player's.
  Vexel::GPS->playerLevelToJoinClan = 0;  // a new player is below the game's level for clans
  GiveThePlayerExperience(dir);
  clan->Invalidate();
  ASSERT_TRUE(clan->submitOpenButton && clan->submitOpenButton->activeInHierarchy());
  EXPECT_FALSE(clan->submitButton->activeInHierarchy());
  ASSERT_TRUE(Tap(clan->submitOpenButton.get()));
  ASSERT_TRUE(RunUntil([&] { return Vexel::GPS->clan() && Vexel::GPS->clan()->id == owls->id; }, 10))
      << "the join answer makes the open clan the player's";
}

// A closed clan's request button sends the request; the screen then shows it under review.
TEST_F(MenuShell, AClosedClansRequestButtonSendsTheRequestAndTheScreenShowsItUnderReview) {
  ASSERT_TRUE(StartUp(true));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  Vexel::GPS->playerLevelToJoinClan = 0;  // a new player is below the game's level for clans
  GiveThePlayerExperience(dir);
  ASSERT_TRUE(Tap(InUi("clan")));
  ASSERT_TRUE(RunUntil([] { return Shown("findclan_menu"); }, 5));
  auto* find = Plex2UI::Find<FindClanMenu>(FindClanMenu::kTab);
  ASSERT_TRUE(find && find->clansTab);
  ClanItem* wolves = nullptr;
  const auto listed = [&] {
    for (engine::SceneObject* row : find->clansTab->ShownRows())
      if (auto* item = row->GetComponent<ClanItem>(); item && item->_info && item->_info->shortName == "IRW")
        wolves = item;
    return wolves != nullptr;
  };
  ASSERT_TRUE(RunUntil(listed, 10));
  ASSERT_TRUE(Tap(&wolves->gameObject()));
  ASSERT_TRUE(RunUntil([] { return Shown(ClanMenu::kTab); }, 5));
  auto* clan = Plex2UI::Find<ClanMenu>(ClanMenu::kTab);
  ASSERT_NE(clan, nullptr);
  // Once the clan's answer is in, only the request button stands.
  ASSERT_TRUE(RunUntil(
      [&] {
        return clan->_info && clan->_info->shortName == "IRW" && clan->submitButton &&
               clan->submitButton->activeInHierarchy() && !clan->submitOpenButton->activeInHierarchy();
      },
      10));
  ASSERT_TRUE(Tap(clan->submitButton.get()));
  ASSERT_TRUE(RunUntil([&] { return clan->_requestUnderReviewLabel->activeInHierarchy(); }, 10));
  EXPECT_FALSE(clan->submitButton->activeInHierarchy());
  EXPECT_EQ(Vexel::GPS->clan(), nullptr) << "a closed clan waits for its officers";
}

// The settings screen's page tabs, in one row: the open one stands out by its
// size and its colour. Its sliders caption their value in per cent as the player
// sets them: the volumes by 100, the mouse's doubled range by 200.
TEST_F(MenuShell, TheSettingsSlidersShowTheirValueInPerCentAsThePlayerSetsThem) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("btn_OPTIONS_ZR")));
  ASSERT_TRUE(RunUntil([] { return Shown("OPTIONS_ZR"); }, 5));
  const auto scaleOf = [](std::string_view tab) {
    engine::SceneObject* o = InUi(tab);
    return o ? o->transform().localScale().x : -1.0f;
  };
  const auto captionOf = [](std::string_view widget) {
    engine::SceneObject* o = InUi(widget);
    auto* label = o ? o->GetComponent<engine::ui::Label>() : nullptr;
    return label ? label->text() : std::string("no label");
  };

  ASSERT_TRUE(Tap(InUi("OPTIONS_ZR/filter_sound")));
  Wait(0.5);
  ASSERT_TRUE(Shown("OPTIONS_ZR/sounds"));
  EXPECT_NEAR(scaleOf("OPTIONS_ZR/filter_sound"), 1.1f, 0.01f);
  EXPECT_NEAR(scaleOf("OPTIONS_ZR/filter_graphics"), 1.0f, 0.01f);
  const auto colourOf = [](std::string_view tab) {
    engine::SceneObject* o = InUi(tab);
    auto* sprite = o ? o->GetComponent<engine::ui::Sprite>() : nullptr;
    return sprite ? sprite->color() : engine::Color::clear;
  };
  EXPECT_FALSE(colourOf("OPTIONS_ZR/filter_sound") == colourOf("OPTIONS_ZR/filter_graphics"));
  // The tabs keep their places in the row.
  ASSERT_NE(InUi("OPTIONS_ZR/filter_sound"), nullptr);
  EXPECT_NEAR(InUi("OPTIONS_ZR/filter_sound")->transform().localPosition().x, 500.0f, 0.5f);

  ASSERT_TRUE(Tap(InUi("OPTIONS_ZR/sounds")));
  EXPECT_EQ(captionOf("sounds/value"), "50%");
  EXPECT_NEAR(engine::ui::Tools::soundVolume, 0.5f, 0.01f);

  ASSERT_TRUE(Tap(InUi("OPTIONS_ZR/filter_controls")));
  Wait(0.5);
  EXPECT_NEAR(scaleOf("OPTIONS_ZR/filter_sound"), 1.0f, 0.01f);
  ASSERT_TRUE(Tap(InUi("OPTIONS_ZR/mouse")));
  EXPECT_EQ(captionOf("mouse/value"), "100%");

  // Back on the page, each caption shows its slider's value.
  ASSERT_TRUE(Tap(InUi("OPTIONS_ZR/filter_sound")));
  Wait(0.2);
  auto* music = InUi("OPTIONS_ZR/music")->GetComponent<engine::ui::Slider>();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(captionOf("music/value"), std::to_string(static_cast<int>(std::floor(music->value() * 100))) + "%");
  EXPECT_EQ(captionOf("sounds/value"), "50%");
  // Each row of the page is titled with its setting's text, not its key.
  std::vector<std::string> titles;
  for (const PlexLocalize* title : InUi("OPTIONS_ZR")->GetComponentsInChildren<PlexLocalize>())
    if (title->key.starts_with("ui_opt_")) titles.push_back(title->GetComponent<engine::ui::Label>()->text());
  EXPECT_EQ(titles, (std::vector<std::string>{"Sounds", "Music", "Voice chat", "Microphone"}));
}

// The custom-room tab's quick dialog picks its map from a drop-down of the
// game type's built-in maps (one each): a tap opens the list, a tap on its
// entry selects that map and closes it; another game type lists its own map.
TEST_F(MenuShell, TheQuickRoomDialogsMapIsPickedFromItsDropDown) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("play")));
  ASSERT_TRUE(RunUntil([] { return Shown("PLAY_MENU_ZR"); }, 5));
  ASSERT_TRUE(Tap(InUi("PLAY_MENU_ZR/create")));
  ASSERT_TRUE(RunUntil([] { return Shown("LOBBY_MENU_ZR"); }, 5));
  ASSERT_TRUE(Tap(InUi("LOBBY_MENU_ZR/quick_create")));
  ASSERT_TRUE(RunUntil([] { return Shown(ChooseGamemodeDialog::kName); }, 5));
  auto* dialog = InUi(ChooseGamemodeDialog::kName)->GetComponent<ChooseGamemodeDialog>();
  ASSERT_NE(dialog, nullptr);
  auto* list = InUi("choose_gamemode/map")->GetComponent<UIPopupListEx>();
  ASSERT_NE(list, nullptr);
  const auto names = [dialog] {
    std::vector<std::string> out;
    for (int position : dialog->_mapsIndex) out.push_back(Localize::At(Localize::buildinMapName, position));
    return out;
  };
  // The dialog lists its maps when it starts, after its first showing.
  ASSERT_TRUE(RunUntil([dialog] { return !dialog->_mapsIndex.empty(); }, 5));
  EXPECT_EQ(list->items, names());
  EXPECT_EQ(list->label->text(), list->items[0]);

  ASSERT_TRUE(Tap(InUi("choose_gamemode/map")));
  Wait(0.3);  // the list's opening
  ASSERT_TRUE(list->isOpen());
  ASSERT_NE(engine::ui::testing::FindByName(*list->popup, "0"), nullptr);
  EXPECT_EQ(engine::ui::testing::FindByName(*list->popup, "1"), nullptr);
  ASSERT_TRUE(Tap(engine::ui::testing::FindByName(*list->popup, "0")));
  EXPECT_FALSE(list->isOpen());
  EXPECT_EQ(dialog->selectedMap, 0);
  EXPECT_EQ(list->label->text(), list->items[0]);

  ASSERT_TRUE(Tap(InUi("gametype_right")));
  EXPECT_EQ(dialog->getGameType(), GameType::shooter);
  EXPECT_EQ(list->items, names());
  ASSERT_FALSE(list->items.empty());
  EXPECT_EQ(list->label->text(), list->items[0]);
}

// The clan's leaders took the player in as its admin (written to the back end's
// store, as no community player logs in); the clan button then tells the player
// and opens the own clan. A member's row opens the pop-up with the admin's
// entries, its role entry the role dialog, and a role given there redraws the
// members page with the new role.
TEST_F(MenuShell, AnAdminGivesAMemberARoleFromTheMembersPopupAndTheListRedraws) {
  ASSERT_TRUE(StartUp(true));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "players.sqlite").string().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    const std::string me = std::to_string(Vexel::GPS->playerId);
    const std::string sql = "INSERT INTO clan_members (player, clan, role, since) SELECT " + me +
                            ", id, 3, 1700000000 FROM clans"
                            " WHERE sname = 'IRW'; INSERT INTO clan_requests (player, clan, state, dt) SELECT " +
                            me + ", id, 1, 1700000000 FROM clans WHERE sname = 'IRW';";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  ASSERT_TRUE(Tap(InUi("clan")));
  ASSERT_TRUE(RunUntil([] { return Shown("myclan_menu"); }, 10)) << "the accepted request opens the own clan";
  DismissDialogs();
  auto* screen = Plex2UI::Find<MyClanMenu>("myclan_menu");
  ASSERT_NE(screen, nullptr);
  MemberTab* members = screen->tabs[0]->GetComponent<MemberTab>();
  ASSERT_NE(members, nullptr);
  ASSERT_TRUE(RunUntil([&] { return members->ShownRows().size() == 4; }, 10));
  // Owner, the player (admin), then the two plain members.
  MemberInfoItem* rook = nullptr;
  for (engine::SceneObject* row : members->ShownRows())
    if (auto* item = row->GetComponent<MemberInfoItem>(); item && item->MemberInfo->name == "Rook") rook = item;
  ASSERT_NE(rook, nullptr);
  EXPECT_EQ(rook->_postLabel->text(), Localize::At(Localize::clan_role, 0));
  ASSERT_TRUE(Tap(&rook->gameObject()));
  ASSERT_TRUE(RunUntil([] { return Shown("myclan_menu/clanMemberPopup"); }, 2));
  EXPECT_TRUE(Shown("clanMemberPopup/edit"));
  EXPECT_TRUE(Shown("clanMemberPopup/delete"));
  ASSERT_TRUE(Tap(InUi("clanMemberPopup/edit")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_editclanmember"); }, 2));
  auto* dialog = Plex2UI::Find<EditClanMemberDialog>("dialog_editclanmember");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->nickLabel->text(), "Rook");
  // The player holds the clan's one admin role: Rook may become member, veteran or officer.
  EXPECT_EQ(dialog->changePost->states(),
            (std::vector<std::string>{Localize::At(Localize::clan_role, 0), Localize::At(Localize::clan_role, 1),
                                      Localize::At(Localize::clan_role, 2)}));
  ASSERT_TRUE(Tap(InUi("dialog_editclanmember/right")));
  ASSERT_TRUE(Tap(InUi("dialog_editclanmember/saveButton")));
  EXPECT_FALSE(Shown("dialog_editclanmember"));
  ASSERT_TRUE(RunUntil([&] { return rook->_postLabel->text() == Localize::At(Localize::clan_role, 1); }, 10))
      << "the role change redraws the row";
  const std::vector<engine::SceneObject*> rows = members->ShownRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2], &rook->gameObject()) << "the veteran comes before the plain member";
}

// The player is made an admin of the closed clan "IRW" in the back end's store
// (no community player logs in to accept a request), with `more` run after;
// the clan button then opens the own clan.
void MakeAdminOfIronWolves(const std::filesystem::path& dir, const std::string& more = "") {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "players.sqlite").string().c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  const std::string me = std::to_string(Vexel::GPS->playerId);
  const std::string sql = "INSERT INTO clan_members (player, clan, role, since) SELECT " + me +
                          ", id, 3, 1700000000 FROM clans WHERE sname = 'IRW'; INSERT INTO clan_requests (player, clan,"
                          " state, dt) SELECT " +
                          me + ", id, 1, 1700000000 FROM clans WHERE sname = 'IRW';" + more;
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

bool MenuShell::OpenOwnClanAsAdmin() {
  MakeAdminOfIronWolves(dir);
  if (HasFatalFailure() || !Tap(InUi("clan")) || !RunUntil([] { return Shown("myclan_menu"); }, 10)) return false;
  DismissDialogs();
  return RunUntil([] { return Vexel::GPS->clan() != nullptr; }, 5);
}

// A plain member of another clan left it and asked to join the player's clan:
// the request page lists the request with its decision buttons, accepting it
// hides them at once, and the applicant then stands on the members page.
TEST_F(MenuShell, AnAdminAcceptsAJoinRequestAndTheApplicantJoinsTheMembers) {
  ASSERT_TRUE(StartUp(true));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  MakeAdminOfIronWolves(dir,
                        "CREATE TEMP TABLE applicant AS SELECT m.player AS id FROM clan_members m JOIN clans c ON"
                        " m.clan = c.id WHERE c.sname = 'OWL' AND m.player <> c.owner;"
                        " DELETE FROM clan_members WHERE player IN (SELECT id FROM applicant);"
                        " INSERT INTO clan_requests (player, clan, state, dt) SELECT a.id, c.id, 0, 1700000100"
                        " FROM applicant a, clans c WHERE c.sname = 'IRW';");
  ASSERT_TRUE(Tap(InUi("clan")));
  ASSERT_TRUE(RunUntil([] { return Shown("myclan_menu"); }, 10));
  DismissDialogs();
  auto* screen = Plex2UI::Find<MyClanMenu>("myclan_menu");
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(RunUntil([] { return Shown("myclan_menu/requestsFilter"); }, 10)) << "an admin decides on requests";
  ASSERT_TRUE(Tap(InUi("myclan_menu/requestsFilter")));
  ClanRequestItem* request = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (ClanRequestItem* r : screen->tabs[2]->GetComponentsInChildren<ClanRequestItem>())
          if (r->gameObject().activeInHierarchy() && r->MemberInfo) request = r;
        return request != nullptr;
      },
      10));
  const std::string applicant = request->MemberInfo->name;
  EXPECT_EQ(applicant, "Pike");
  ASSERT_TRUE(request->_applyButton && request->_applyButton->activeInHierarchy());
  EXPECT_TRUE(request->_denyButton->activeInHierarchy());
  ASSERT_TRUE(Tap(request->_applyButton.get()));
  EXPECT_FALSE(request->_applyButton->activeSelf());
  EXPECT_FALSE(request->_denyButton->activeSelf());
  ASSERT_TRUE(Tap(InUi("myclan_menu/membersFilter")));
  MemberTab* members = screen->tabs[0]->GetComponent<MemberTab>();
  ASSERT_NE(members, nullptr);
  const auto joined = [&] {
    for (engine::SceneObject* row : members->ShownRows())
      if (auto* item = row->GetComponent<MemberInfoItem>(); item && item->MemberInfo->name == applicant) return true;
    return false;
  };
  EXPECT_TRUE(RunUntil(joined, 10)) << "the clan is loaded again with its new member";
  EXPECT_TRUE(RunUntil([&] { return members->ShownRows().size() == 5; }, 5));
}

// The admin leaves the clan after confirming: the own clan closes and the
// player has no clan any more.
TEST_F(MenuShell, AnAdminLeavesTheClanAfterConfirming) {
  ASSERT_TRUE(StartUp(true));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(OpenOwnClanAsAdmin());
  ASSERT_TRUE(Tap(InUi("myclan_menu/leaveButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_confirmation"); }, 2));
  ASSERT_TRUE(Tap(InUi("dialog_confirmation/dialog_confirmation_ok")));
  EXPECT_TRUE(RunUntil([] { return Vexel::GPS->clan() == nullptr; }, 10)) << "the back end let the player go";
  EXPECT_TRUE(RunUntil([] { return !Shown("myclan_menu"); }, 5));
}

// The upgrade button opens the dialog with the next member limit and the
// level's gold price; a player without that gold is sent to the shop.
TEST_F(MenuShell, TheUpgradeDialogShowsItsPriceAndSendsAPoorPlayerToTheShop) {
  ASSERT_TRUE(StartUp(true));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(OpenOwnClanAsAdmin());
  ASSERT_TRUE(RunUntil([] { return Shown("myclan_menu/upgradeButton"); }, 10)) << "an admin upgrades the clan";
  ASSERT_TRUE(Tap(InUi("myclan_menu/upgradeButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_upgradeclan"); }, 2));
  auto* dialog = Plex2UI::Find<UpgradeClanDialog>("dialog_upgradeclan");
  ASSERT_NE(dialog, nullptr);
  const int level = Vexel::GPS->clan()->level;
  ASSERT_EQ(level, 1);
  const int price = Vexel::GPS->clanConfig.clanUpgrades.at(static_cast<size_t>(level));
  EXPECT_EQ(dialog->textLabel->text(), Localize::Format("ui_upgradeclan", 20));
  ASSERT_TRUE(dialog->upgradeButton && dialog->upgradeButton->textLabel());
  EXPECT_EQ(dialog->upgradeButton->textLabel()->text(), std::to_string(price));
  ASSERT_LT(Vexel::GPS->playerMoney3, static_cast<float>(price)) << "a new player's gold";
  ASSERT_TRUE(Tap(InUi("dialog_upgradeclan/upgradeButton")));
  EXPECT_FALSE(Shown("dialog_upgradeclan"));
  EXPECT_TRUE(RunUntil([] { return Shown(EpicShopMenu::kName); }, 5)) << "the shop's currency page";
  EXPECT_EQ(Vexel::GPS->clan()->level, 1);
}

// The squad invitation's code button replaces it with the squad-code dialog.
TEST_F(MenuShell, TheSquadInvitationsCodeButtonOpensTheSquadCodeDialog) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("invite")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_squadZR"); }, 5));
  ASSERT_TRUE(Tap(InUi("dialog_squadZR/squadId")));
  EXPECT_TRUE(RunUntil([] { return Shown("dialog_squad_idZR"); }, 2));
  EXPECT_FALSE(Shown("dialog_squadZR"));
}

// A player of the community asks each new player for friendship: the friends
// page lists the request, its row's pop-up accepts it, and the squad
// invitation then lists the new friend.
TEST_F(MenuShell, ACommunityPlayersFriendRequestIsAcceptedFromItsRowAndTheFriendCanBeInvited) {
  ASSERT_TRUE(StartUp(true));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("BurgerButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("burger_popup"); }, 5));
  ASSERT_TRUE(Tap(InUi("burger_friends")));
  ASSERT_TRUE(RunUntil([] { return Shown("Friends_menuZR"); }, 5));
  ASSERT_TRUE(Tap(InUi("burger_close")));
  ASSERT_TRUE(Tap(InUi("requestsTab")));
  UIFriendsItem* row = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (UIFriendsItem* r : InUi("Friends_menuZR")->GetComponentsInChildren<UIFriendsItem>())
          if (r->gameObject().activeInHierarchy() && r->record.name == "Rook") row = r;
        return row != nullptr;
      },
      10));
  EXPECT_EQ(row->record.friendType, FriendRecord::requester);
  ASSERT_TRUE(Tap(&row->gameObject()));
  ASSERT_TRUE(RunUntil([] { return Shown("friendPopup/apply"); }, 2));
  ASSERT_TRUE(Tap(InUi("friendPopup/apply")));
  const auto befriended = [] {
    for (const FriendRecord& f : *Vexel::OH->friends)
      if (f.name == "Rook" && f.friendType == FriendRecord::friend_) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(befriended, 5));
  PressKey(engine::KeyCode::Escape);
  ASSERT_TRUE(RunUntil([] { return Shown("home"); }, 5));
  ASSERT_TRUE(Tap(InUi("invite")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_squadZR"); }, 5));
  const auto listed = [] {
    for (InviteItem* item : InUi("dialog_squadZR")->GetComponentsInChildren<InviteItem>())
      if (item->gameObject().activeInHierarchy() && item->title &&
          item->title->text().find("Rook") != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(RunUntil(listed, 5));
}

// A player with three friends: the friends page gives each friend's row a
// place of its own, in the list's order (all offline: by name), and a tap on
// each row opens that friend's pop-up.
TEST_F(MenuShell, EachFriendsRowHasItsOwnPlaceAndOpensItsOwnPopup) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  const int me = Vexel::GPS->playerId;
  const std::string myToken = Vexel::SS->secret_token.value_or("");
  const std::vector<std::string> names = {"Cid", "Ann", "Bob"};
  for (size_t i = 0; i < names.size(); ++i) {
    const auto [id, token] = servers::backend::testing::LoginPlayer(*this, "mob@" + std::string(32, 'a' + i), names[i]);
    ASSERT_GT(id, 0);
    ASSERT_EQ(Ask(id, token, "907", {{"oid", std::to_string(me)}}), "1");
    ASSERT_EQ(Ask(me, myToken, "907", {{"oid", std::to_string(id)}, {"type", "1"}}), "1");
  }
  Vexel::OH->UpdateFriendList();  // the start-up's list was asked before the friendships
  const auto befriended = [&] {
    size_t named = 0;
    for (const FriendRecord& f : Vexel::OH->friends.value_or(std::vector<FriendRecord>{}))
      named += f.friendType == FriendRecord::friend_ && !f.name.empty();
    return named == names.size();
  };
  ASSERT_TRUE(RunUntil(befriended, 20));
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("BurgerButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("burger_popup"); }, 5));
  ASSERT_TRUE(Tap(InUi("burger_friends")));
  ASSERT_TRUE(RunUntil([] { return Shown("Friends_menuZR"); }, 5));
  ASSERT_TRUE(Tap(InUi("burger_close")));
  // The shown rows from the top of the screen down.
  const auto rows = [] {
    std::vector<std::pair<engine::Vector2, UIFriendsItem*>> out;
    for (UIFriendsItem* r : InUi("Friends_menuZR")->GetComponentsInChildren<UIFriendsItem>())
      if (const auto at = engine::ui::testing::ScreenPointOf(r->gameObject())) out.emplace_back(*at, r);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first.y > b.first.y; });
    return out;
  };
  // Each answer of the list and of the names makes the rows again: wait until the same rows stay 15 frames.
  std::vector<engine::Ref<engine::SceneObject>> seen;
  int still = 0;
  const auto settled = [&] {
    std::vector<engine::Ref<engine::SceneObject>> now;
    for (const auto& shown : rows()) now.emplace_back(&shown.second->gameObject());
    if (now.size() != names.size() || now != seen) {
      seen = std::move(now);
      still = 0;
      return false;
    }
    return ++still >= 15;
  };
  ASSERT_TRUE(RunUntil(settled, 20));
  // Read before the next frame, while these rows live.
  const auto placed = rows();
  ASSERT_EQ(placed.size(), names.size());
  std::vector<std::string> order;
  std::vector<int> ids;
  for (size_t i = 0; i < placed.size(); ++i) {
    order.push_back(placed[i].second->record.name);
    ids.push_back(placed[i].second->record.id);
    if (i > 0) {
      EXPECT_GT(placed[i - 1].first.y - placed[i].first.y, 1.0f) << order[i] << " stands on " << order[i - 1];
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Ann", "Bob", "Cid"}));
  // Rows are found again before each tap: a late answer rebuilds them.
  for (const int id : ids) {
    UIFriendsItem* row = nullptr;
    for (const auto& shown : rows())
      if (shown.second->record.id == id) row = shown.second;
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(Tap(&row->gameObject())) << id;  // also closes the pop-up of the row before
    ASSERT_TRUE(RunUntil([] { return Shown("friendPopup"); }, 2)) << id;
    auto* popup = InUi("friendPopup")->GetComponent<UIFriendPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_record.id, id);
  }
}

// The menu as a player hears it, recorded as `--sound-to` records: its music
// plays at home once faded in; with the music turned down the menu is quiet,
// and a tap on the header's options button is heard as a click.
TEST_F(MenuShell, TheMenuPlaysItsMusicAndATapOnAButtonClicks) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Vexel::MM);
  MusicManagerScript& music = *Vexel::MM;
  ASSERT_TRUE(
      RunUntil([&] { return music.changed && engine::Time::time() > music.timeToChange + music.halfChangingTime; }, 30))
      << "the menu's track has faded in: changed " << music.changed << ", track " << music.musicToChange
      << ", change at " << music.timeToChange << ", now " << engine::Time::time() << ", playing "
      << (music._aus && music._aus->isPlaying()) << ", track found " << (music.musicClips[0].obj() != nullptr);
  const std::filesystem::path sound = dir / "menu.wav";
  ASSERT_TRUE(engine::AudioOutput::Open(sound.string()));
  const auto recorded = [] { return engine::AudioOutput::active()->recordedSeconds(); };
  Wait(1.5);
  const double musicTo = recorded();
  music.musicVolume = 0;  // as the options screen's slider sets it
  Wait(0.8);
  const double quietFrom = musicTo + 0.3, tapFrom = recorded();
  const bool tapped = Tap(InUi("header_options"));
  const double tapTo = recorded();
  Wait(0.3);
  engine::AudioOutput::Close();
  ASSERT_TRUE(tapped);
  EXPECT_TRUE(Shown("OPTIONS_ZR"));
  std::ifstream in(sound, std::ios::binary);
  const std::optional<engine::PcmData> heard =
      engine::DecodeWav(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
  ASSERT_TRUE(heard);
  EXPECT_GT(testing::LoudestBetween(*heard, 0, musicTo), 0.02f) << "the menu's music";
  EXPECT_LT(testing::LoudestBetween(*heard, quietFrom, tapFrom), 0.002f) << "the music turned down";
  EXPECT_GT(testing::LoudestBetween(*heard, tapFrom, tapTo + 0.1), 0.02f) << "the button's click";
}

// Buttons that the play screens build with their own helpers click as the
// header's do: each tap through the UI camera is heard in the recording, with
// the music silent.
TEST_F(MenuShell, ButtonsOfEveryScreenClick) {
  const std::unique_ptr<servers::room::EnetRunner> rooms = HomeWithRoomServer();
  ASSERT_NE(rooms, nullptr);
  ASSERT_TRUE(Vexel::MM);
  Vexel::MM->musicVolume = 0;
  const std::filesystem::path sound = dir / "clicks.wav";
  ASSERT_TRUE(engine::AudioOutput::Open(sound.string()));
  const auto recorded = [] { return engine::AudioOutput::active()->recordedSeconds(); };
  struct Step {
    const char* button;
    const char* opens;
    double from = 0, to = 0;
  };
  std::vector<Step> steps = {{"play", "PLAY_MENU_ZR"},
                             {"PLAY_MENU_ZR/create", "LOBBY_MENU_ZR"},
                             {"LOBBY_MENU_ZR/create", "PRIVATE_MODE_ZR"},
                             {"gametype_right", "PRIVATE_MODE_ZR"}};
  Wait(1.0);
  const double quietTo = recorded();
  for (Step& step : steps) {
    Wait(0.5);
    step.from = recorded();
    const bool tapped = Tap(InUi(step.button));
    step.to = recorded();
    EXPECT_TRUE(tapped) << step.button;
    EXPECT_TRUE(RunUntil([&] { return Shown(step.opens); }, 5)) << step.button;
  }
  Wait(0.3);
  engine::AudioOutput::Close();
  std::ifstream in(sound, std::ios::binary);
  const std::optional<engine::PcmData> heard =
      engine::DecodeWav(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
  ASSERT_TRUE(heard);
  EXPECT_LT(testing::LoudestBetween(*heard, 0.2, quietTo), 0.002f) << "the menu is silent";
  for (const Step& step : steps)
    EXPECT_GT(testing::LoudestBetween(*heard, step.from, step.to + 0.1), 0.02f) << step.button << " clicks";
}

}  // namespace
}  // namespace vexel
