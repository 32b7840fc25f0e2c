/*
 * Checks the links from the side of the layers that call them: the tests call the installed
 * functions, then look at the dialogs, marks and values in a test world and press its buttons. The
 * two fixtures cover both orders of setting up. Links has its world before the links are
 * installed, and EmailPrompt installs the links before its world exists.
 */
#include <gtest/gtest.h>

#include "game/battle/BattleControllerScript.h"
#include "game/data/ProfileUi.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonPlayer.h"
#include "game/net/RoomInfo.h"
#include "game/data/TaskBox.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/net/smartfox/SmartfoxPeer.h"
#include "game/platform/PlatformLinks.h"
#include "engine/ui/Input.h"
#include "game/ui/frame/FrameLinks.h"
#include "game/ui/frame/FrameTesting.h"
#include "game/ui/frame/LoadingMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MessageBox.h"

namespace vexel {
namespace {

class Links : public ::testing::Test {
 protected:
  Links() { InstallUiFrameLinks(); }
  // The tables are static and outlive the test, so they are emptied here. This body runs before
  // the member `f` is destroyed, so the cleared entries cannot be called while the world is torn
  // down.
  ~Links() override {
    ProfileUi::Reset();
    data::TaskBox::hooks() = {};
    online::OnlineManager::links().pushBox = nullptr;
    photon::NetworkingPeer::showMessageBox = nullptr;
    SmartfoxPeer::showMessageBox = nullptr;
    BattleControllerScript::links().presetedTeam = nullptr;
    BattleControllerScript::links().resetPresetedTeam = nullptr;
  }
  // The box must exist, because the result of the search is used without a test.
  std::string Text(std::string_view box) { return Plex2UI::FindDialog<MessageBox>(box)->label->text(); }

  // Members are constructed before the constructor's body, so the world already stands when the
  // links are installed.
  testing::FrameWorld f;
};

TEST_F(Links, MessageBoxesOfTheProfileAndThePeersOpenTheMessageDialog) {
  ProfileUi::MessageBox("Not enough gold");
  EXPECT_TRUE(f.Shown("dialog_message"));
  EXPECT_EQ(Text("dialog_message"), "Not enough gold");
  photon::NetworkingPeer::showMessageBox("Wrong password");
  // The dialog is still open from the first message, so this also shows that a new text replaces
  // the old one.
  EXPECT_EQ(Text("dialog_message"), "Wrong password");
  SmartfoxPeer::showMessageBox("Wrong password!");
  EXPECT_EQ(Text("dialog_message"), "Wrong password!");
  f.world.Step();
  EXPECT_TRUE(f.Click("dialog_message_ok"));
  EXPECT_FALSE(f.Shown("dialog_message"));
}

TEST_F(Links, AnInvitationIsAnsweredByTheButtonPressed) {
  std::vector<int> answers;
  for (const char* button : {"push_invite_accept", "push_invite_decline"}) {
    online::OnlineManager::links().pushBox("Nick invites you", [&](int r) { answers.push_back(r); });
    f.world.Step();
    EXPECT_EQ(Text("push_invite"), "Nick invites you");
    EXPECT_TRUE(f.Click(button));
  }
  // Comparing the whole list checks the number of answers too: a handler that ran twice for one
  // press would add an entry.
  EXPECT_EQ(answers, (std::vector<int>{1, 0}));
}

TEST_F(Links, MarksAndLoadingOfTheRootTheProfileAndTheTasks) {
  // Three separate tables are used, one mark each, and the loop below finds the three marks in the
  // one store of HotMarker.
  ObjectsHolderScript::links().toggleMark("friends_menu", true);
  data::TaskBox::hooks().toggleMark("daily");
  ProfileUi::ToggleMark("BattlePass_marker", true);
  for (auto mark : {"friends_menu", "daily", "BattlePass_marker"}) EXPECT_TRUE(HotMarker::IsNeedWarnByMarker(mark));

  f.oh->BeginLoading("Saving");
  EXPECT_TRUE(f.Shown("Loading"));
  EXPECT_EQ(f.ui->loading->loadingLabel->text(), "Saving");
  f.oh->EndLoading();
  EXPECT_FALSE(f.Shown("Loading"));
  ProfileUi::hooks().beginLightLoading();
  EXPECT_TRUE(f.Shown("waitingForAnswer"));
}

// The battle reads the menus' team preset only for its room and the local
// player's squad, and only a team of 0 or more; the reset clears it.
TEST_F(Links, TheBattleTakesTheMenusTeamPresetForItsRoomAndSquad) {
  // Room 4qabc and squad QWERTYU, set up here, are what the presets in the table are compared
  // with.
  DizuvoNetwork::set_offlineMode(true);
  ASSERT_TRUE(DizuvoNetwork::CreateRoom("4qabc", std::make_shared<RoomOptions>(), nullptr));
  engine::Hashtable sq;
  sq.Set(engine::Value(std::string("sq")), engine::Value(std::string("QWERTYU")));
  DizuvoNetwork::player()->SetCustomProperties(&sq);
  BattleLinks& battle = BattleControllerScript::links();
  // The two optional parts behave differently when left out: a preset without a squad still fits a
  // player who has one, but a preset without a room fits nowhere. Team 0 counts as a team, and -1
  // does not even in the right room.
  const struct {
    const char* what;
    MainMenu::ExpectedTeamInRoom preset;
    std::optional<int32_t> team;
  } cases[] = {
      {"this room", {1, "4qabc", std::nullopt}, 1},
      {"this room and squad", {0, "4qabc", "QWERTYU"}, 0},
      {"another room", {1, "4qabd", std::nullopt}, std::nullopt},
      {"no room named", {1, std::nullopt, std::nullopt}, std::nullopt},
      {"another squad", {1, "4qabc", "ASDFGHJ"}, std::nullopt},
      {"no team", {-1, "4qabc", std::nullopt}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    *MainMenu::ExpectedTeamInRoomAndSquad = c.preset;
    EXPECT_EQ(battle.presetedTeam(), c.team);
    // Runs for the refused rows as well, so that every row ends with the team back at -1 and
    // leaves nothing for the next.
    battle.resetPresetedTeam();
    EXPECT_EQ(battle.presetedTeam(), std::nullopt);
    EXPECT_EQ(MainMenu::ExpectedTeamInRoomAndSquad->ExpectedTeam, -1);
  }
  // The network state is static too; leaving the room and the offline mode keeps it from reaching
  // later tests.
  DizuvoNetwork::LeaveRoom(false);
  DizuvoNetwork::set_offlineMode(false);
}

TEST_F(Links, TheConnectionErrorMenuRetriesThroughItsButton) {
  int retries = 0;
  StartupUi& screens = StartupScreens();
  screens.EndLoading();
  // Asserted, since the presses below mean nothing if the menu was not found.
  ASSERT_TRUE(screens.OpenConnectionError([&] { ++retries; }));
  f.world.Step();
  EXPECT_TRUE(f.Shown("ConnectionError"));
  EXPECT_TRUE(f.Click("retry"));
  // Opening must not run the handler by itself; only the press counts.
  EXPECT_EQ(retries, 1);
  screens.HideConnectionError();
  EXPECT_FALSE(f.Shown("ConnectionError"));
  // Hidden, its button cannot be pressed.
  EXPECT_FALSE(f.Click("retry"));
  EXPECT_EQ(retries, 1);
}

// The links installed before the root is built, so that the dialogs are filled.
struct Installed {
  Installed() { InstallUiFrameLinks(); }
};

class EmailPrompt : public ::testing::Test {
 protected:
  // Declared before `f` on purpose: members are constructed in this order, so swapping the two
  // would build the world before the links are there.
  Installed installed;
  testing::FrameWorld f;
  ~EmailPrompt() override { ProfileUi::Reset(); }
};

TEST_F(EmailPrompt, TheDialogGivesTheTypedAddressOnOkAndCancelsOnCancel) {
  EmailDialogLinks& d = EmailDialog();
  ASSERT_TRUE(d.exists());
  EXPECT_FALSE(d.isOpen());
  d.open();
  EXPECT_TRUE(d.isOpen());
  f.world.Step();
  auto* input = Plex2UI::Find<engine::ui::Input>("email_input");
  // Stops the test here, since the pointer is used on the next line.
  ASSERT_NE(input, nullptr);
  input->set_value("a@b.c");
  EXPECT_TRUE(f.Click("email_ok"));
  EXPECT_FALSE(d.isOpen());
  // Result and text are read after OK has closed the dialog, as a caller that waits for it to
  // close would do.
  EXPECT_EQ(d.modalResult(), 1);
  EXPECT_EQ(d.text(), "a@b.c");
  // The 1 left by the first OK must be gone after this, or a waiting caller would take it for the
  // new answer.
  d.open();
  EXPECT_NE(d.modalResult(), 1) << "opened afresh, not yet answered";
  f.world.Step();
  EXPECT_TRUE(f.Click("email_cancel"));
  EXPECT_EQ(d.modalResult(), -1);
}

}  // namespace
}  // namespace vexel
