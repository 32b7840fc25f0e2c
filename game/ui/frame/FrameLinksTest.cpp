#include <gtest/gtest.h>

#include "game/data/ProfileUi.h"
#include "game/data/TaskBox.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/net/smartfox/SmartfoxPeer.h"
#include "game/platform/PlatformLinks.h"
#include "engine/ui/Input.h"
#include "game/ui/frame/FrameLinks.h"
#include "game/ui/frame/FrameTesting.h"
#include "game/ui/frame/LoadingMenu.h"
#include "game/ui/frame/MessageBox.h"

namespace vexel {
namespace {

class Links : public ::testing::Test {
 protected:
  Links() { InstallUiFrameLinks(); }
  ~Links() override {
    ProfileUi::Reset();
    data::TaskBox::hooks() = {};
    online::OnlineManager::links().pushBox = nullptr;
    photon::NetworkingPeer::showMessageBox = nullptr;
    SmartfoxPeer::showMessageBox = nullptr;
  }
  std::string Text(std::string_view box) { return Plex2UI::FindDialog<MessageBox>(box)->label->text(); }

  testing::FrameWorld f;
};

TEST_F(Links, MessageBoxesOfTheProfileAndThePeersOpenTheMessageDialog) {
  ProfileUi::MessageBox("Not enough gold");
  EXPECT_TRUE(f.Shown("dialog_message"));
  EXPECT_EQ(Text("dialog_message"), "Not enough gold");
  photon::NetworkingPeer::showMessageBox("Wrong password");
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
  EXPECT_EQ(answers, (std::vector<int>{1, 0}));
}

TEST_F(Links, MarksAndLoadingOfTheRootTheProfileAndTheTasks) {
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

TEST_F(Links, TheConnectionErrorMenuRetriesThroughItsButton) {
  int retries = 0;
  StartupUi& screens = StartupScreens();
  screens.EndLoading();
  ASSERT_TRUE(screens.OpenConnectionError([&] { ++retries; }));
  f.world.Step();
  EXPECT_TRUE(f.Shown("ConnectionError"));
  EXPECT_TRUE(f.Click("retry"));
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
  ASSERT_NE(input, nullptr);
  input->set_value("a@b.c");
  EXPECT_TRUE(f.Click("email_ok"));
  EXPECT_FALSE(d.isOpen());
  EXPECT_EQ(d.modalResult(), 1);
  EXPECT_EQ(d.text(), "a@b.c");
  d.open();
  EXPECT_NE(d.modalResult(), 1) << "opened afresh, not yet answered";
  f.world.Step();
  EXPECT_TRUE(f.Click("email_cancel"));
  EXPECT_EQ(d.modalResult(), -1);
}

}  // namespace
}  // namespace vexel
