/*
 * Drives the friends tab and the widgets around it through a scripted back end and a world stepped
 * frame by frame. The fixture gives the app root a friend list and builds the tab on it; a test
 * then fills that list, shows it and reads the rows back by object name and grid position. The
 * back end's answer is set before the call that sends a request, and Settle() lets it arrive
 * before the outcome is checked. Menu hooks and localized strings are shared between tests, so
 * whatever changes them puts them back.
 */
#include "game/social/friends/FriendsMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/ProfileTesting.h"
#include "game/social/friends/FindDialog.h"
#include "game/social/friends/OnlineCounter.h"
#include "game/social/friends/UIFriendPopup.h"
#include "game/social/friends/UIFriendsItem.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "engine/input/Input.h"
#include "engine/ui/Input.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITesting.h"

namespace vexel::testing {
namespace {

// `online` sets only the chat flag. The battle flag and curchar keep their defaults, so a test
// that needs them sets them on the returned record.
FriendRecord Friend(int id, std::string name, int kind, bool online = false) {
  FriendRecord f;
  f.id = id;
  f.name = std::move(name);
  f.friendType = kind;
  f.chatOnline = online;
  return f;
}

// Each test starts with its own app root, an empty friend list and a filled tab. Localize is reset
// on both ends, so a caption changed by one test does not reach the next.
class FriendsTab : public ProfileFixture {
 protected:
  ObjectsHolderScript* root = nullptr;
  FriendsMenu* menu = nullptr;
  FriendsTab() {
    root = &world.Spawn("app root").AddComponent<ObjectsHolderScript>();
    Vexel::OH = root;
    Frame();  // the root makes its list when it starts
    // Comes after the frame so that the root's own start cannot overwrite it, and before Fill so
    // that the tab is built with a list present. friends() dereferences it unchecked.
    root->friends.emplace();
    menu = &FriendsMenu::Fill(world.Spawn("Friends_menuZR"));
    Localize::Reset();
  }
  ~FriendsTab() override { Localize::Reset(); }
  std::vector<FriendRecord>& friends() { return *root->friends; }
  // Shows a list without asking the back end for the friend list.
  void List(int list) {
    menu->_current = list;
    menu->Invalidate();
  }
  // Finds a row by its object name, "friend" plus the id. It throws instead of returning null, so
  // a missing row ends the test with the id in the message.
  UIFriendsItem& Row(int id) {
    for (const auto& row : menu->rows())
      if (row && row->name() == "friend" + std::to_string(id)) return *row->GetComponent<UIFriendsItem>();
    throw std::runtime_error("no row " + std::to_string(id));
  }
  // The rows from the top of the list down, as the grid placed them; each row has a place of its own.
  std::vector<std::string> Shown() {
    std::vector<std::pair<float, std::string>> placed;
    // Rows lower in the list have a smaller y, so y is negated to make an ascending sort run from
    // the top down: 0 and -44 become 0 and 44.
    for (const auto& row : menu->rows())
      if (row) placed.emplace_back(-row->transform().localPosition().y, row->name());
    std::sort(placed.begin(), placed.end());
    std::vector<std::string> out;
    for (size_t i = 0; i < placed.size(); ++i) {
      // Sorting puts equal positions side by side, so comparing each row with the one before it
      // finds every overlap. The failure is recorded and the listing goes on.
      if (i > 0 && placed[i].first == placed[i - 1].first)
        ADD_FAILURE() << placed[i].second << " stands on " << placed[i - 1].second;
      out.push_back(placed[i].second);
    }
    return out;
  }
};

TEST(FriendsMenu, FriendCodesAreHexadecimalIdsInTheIdRange) {
  struct Case {
    const char* text;
    std::optional<int32_t> id;
  } cases[] = {{"1A", 26},        {"1a", 26},          {"7FFFFFFF", 2147483647}, {"80000000", std::nullopt},
               {"FFFFFFFFF", std::nullopt}, {"G1", std::nullopt}, {"0", std::nullopt}, {"", std::nullopt},
               {"1A ", std::nullopt}, {"-1", std::nullopt}};
  // "1A" is 1*16 + 10 = 26, in either letter case. 7FFFFFFF is the largest int32_t and 80000000 is
  // one past it. Zero, a sign and a trailing space are refused, so the whole text has to be a
  // positive id.
  for (const Case& c : cases) EXPECT_EQ(FriendsMenu::ParseFriendCode(c.text), c.id) << c.text;
  EXPECT_EQ(FriendsMenu::FriendCode(26), "1A");
  // 1001 is 3*256 + 14*16 + 9, written with capital digits.
  EXPECT_EQ(FriendsMenu::FriendCode(1001), "3E9");
}

TEST_F(FriendsTab, ListsCountsAndTheRequestsCaption) {
  Localize::ui_friendsinvite = "Invites";
  friends() = {Friend(1, "[ff0000]Zed", 1), Friend(2, "Amy", 1, true), Friend(3, "r1", 0), Friend(4, "r2", 0),
               Friend(5, "", 0), Friend(6, "r3", 0), Friend(7, "gone", 2)};
  menu->SelectList(0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"friend2", "friend1"}));  // online first
  EXPECT_EQ(menu->_requestsLabel->text(), "Invites");  // only the shown list is counted
  menu->SelectList(1);
  // Entry 5 is a request too, but it has no name: it gets no row and the caption counts 3, not 4.
  // Entry 7 is of kind 2 and appears in neither list.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"friend3", "friend4", "friend6"}));
  EXPECT_EQ(menu->_requestsLabel->text(), "Invites (3)");
  EXPECT_FALSE(menu->emtyRequesListTextObj->activeSelf());
  // The 301st entry is never walked.
  friends().clear();
  // Ids 100 to 400, all online friends, so the limit alone explains why both the rows and the
  // online count stop at 300.
  for (int i = 0; i < 301; ++i) friends().push_back(Friend(100 + i, "f", 1, true));
  menu->SelectList(0);
  EXPECT_EQ(menu->rows().size(), 300u);
  EXPECT_EQ(FriendsMenu::CountOnline(friends()), 300);
}

TEST_F(FriendsTab, TheCopyButtonCopiesTheOwnCodeAndTheSendButtonOpensTheTypedPlayer) {
  std::vector<int> opened;
  // The replacement hook captures the local `opened` by reference, so the former hook must be back
  // before the test returns.
  const auto installed = MenuHooks::hooks().openProfile;
  MenuHooks::hooks().openProfile = [&](int id) { opened.push_back(id); };
  menu->myLabel->set_text("3E9");
  engine::ui::testing::FindByName(menu->gameObject(), "copyCode")->SendMessage("OnClick");
  EXPECT_EQ(engine::Application::systemCopyBuffer, "3E9");
  menu->otherLabel->set_value("1A");
  // The typed code is parsed to 26 before it reaches the profile hook, and the field is emptied
  // afterwards.
  engine::ui::testing::FindByName(menu->gameObject(), "sendReq")->SendMessage("OnClick");
  EXPECT_EQ(opened, std::vector<int>{26});
  EXPECT_EQ(menu->otherLabel->value(), "");
  MenuHooks::hooks().openProfile = installed;
}

TEST_F(FriendsTab, ChatCommandsWithoutANumericIdChangeNothing) {
  engine::LogCapture log;
  // Leading digits are not enough: "12x" is dropped whole, not read as 12.
  menu->InternFriendRecord("12x", "Eve", 1, "1;2");
  menu->InternFriendRecord("", "Eve", 1, "1;2");
  EXPECT_TRUE(friends().empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped"));
  menu->InternFriendRecord("42", "Eve", 0, "1;2");
  ASSERT_EQ(friends().size(), 1u);
  EXPECT_EQ(friends()[0].id, 42);
  // A second command for a known id updates the entry in place, both its kind and its curchar.
  menu->InternFriendRecord("42", "Eve", 1, "3;4");
  EXPECT_EQ(friends()[0].friendType, 1);
  EXPECT_EQ(friends()[0].curchar, "3;4");
  menu->DeleteFriendRecord("42");
  // Deleting keeps the entry and only turns its kind to 2, so index 0 is still valid here.
  EXPECT_EQ(friends()[0].friendType, 2);
}

TEST_F(FriendsTab, AKindChangeIsPutBackWhenTheRequestFails) {
  friends() = {Friend(42, "Eve", 0)};
  backend.AnswerWith("1");
  menu->SetType(friends()[0], 1);
  Settle();
  EXPECT_EQ(LastForm().at("oid"), "42");
  EXPECT_EQ(LastForm().at("type"), "1");
  EXPECT_EQ(friends()[0].friendType, 1);
  backend.AnswerWith("missing", 404);
  menu->SetType(friends()[0], 2);
  EXPECT_EQ(friends()[0].friendType, 2);  // shown at once
  Settle();
  // The kind goes back to 1, the value held just before the failed call, not to the 0 the record
  // began with.
  EXPECT_EQ(friends()[0].friendType, 1);
  // The answer 3 adds an entry that no list shows.
  backend.AnswerWith("3");
  menu->SetType(friends()[0], 2);
  Settle();
  ASSERT_EQ(friends().size(), 2u);
  EXPECT_EQ(friends()[1].friendType, 3);
}

TEST_F(FriendsTab, FriendsOrderByStateThenByNameAsTheLanguageDoesAndTabsSelectLists) {
  friends() = {Friend(1, "Zoe", 1), Friend(2, "\xC3\xA9mile", 1), Friend(3, "adam", 1), Friend(4, "Yann", 1, true),
               Friend(5, "ask", 0)};
  List(0);
  // The online friend leads although "Yann" sorts late. The others show that names are not
  // compared by bytes: that would give Zoe, adam, émile, because capitals come before small
  // letters and the UTF-8 bytes of é come after both.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"friend4", "friend3", "friend2", "friend1"}));
  Frame();
  ASSERT_EQ(menu->tabs.size(), 2u);
  // Switching the toggle on goes through onToggle, which selects the list of the toggle's own
  // index.
  menu->tabs[1]->set_value(true);
  EXPECT_EQ(menu->_current, 1);
  EXPECT_EQ(Shown(), std::vector<std::string>{"friend5"});
  engine::LogCapture log;
  menu->OpenTab(0);  // no toggle carries index 2
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "no tab toggle of index 2"));
  EXPECT_EQ(menu->_current, 1);
  // Going inactive and active again runs OnEnable once more, and the invitation must still be
  // hidden after it.
  menu->gameObject().SetActive(false);
  menu->gameObject().SetActive(true);
  EXPECT_FALSE(menu->inviteSN->activeSelf()) << "no platform to invite through";
}

TEST_F(FriendsTab, RowsShowNameTitleAndTheLiveState) {
  FriendRecord playing = Friend(7, "[ff0000]Zed[-]", 1);
  // The chat flag stays false: being in a battle is enough for the InBattle state.
  playing.play = true;
  // The part before the semicolon names the avatar sprite and the part after it is the title id.
  // "x" is no number and gives title 0, while the "5" below has no semicolon at all and gives the
  // default title.
  playing.curchar = "3;x";
  FriendRecord away = Friend(8, "Amy", 1);
  away.curchar = "5";
  friends() = {playing, away};
  List(0);
  UIFriendsItem& zed = Row(7);
  EXPECT_EQ(zed._nameLabel->text(), "Zed");
  EXPECT_EQ(zed._avatarSprite->spriteName(), "3");
  EXPECT_EQ(zed.status(), chat::ChatMemberItem::Status::InBattle);
  EXPECT_EQ(zed._onlineLabel->text(), "ui_inbattle");
  EXPECT_EQ(zed.titulLabel->text(), gps->GetTitul(0, 1));  // "x" is no title id
  EXPECT_EQ(Row(8).titulLabel->text(), gps->GetTitul(is->DefaultTitulId, 1));
  // Chat status 2 means online at once; any other asks the list, where the room still shows.
  zed.OnUserChangeStatus("7", 2);
  EXPECT_EQ(zed.status(), chat::ChatMemberItem::Status::Online);
  zed.OnUserChangeStatus("7", 0);
  EXPECT_EQ(zed.status(), chat::ChatMemberItem::Status::InBattle);
  // Ids are compared whole, so an event for "70" leaves the row of player 7 alone.
  zed.OnUserChangeStatus("70", 2);
  EXPECT_EQ(zed.status(), chat::ChatMemberItem::Status::InBattle);
  // The fallback 24 is used only when there is no semicolon. With one, an empty or partly numeric
  // title gives 0, so "1;9x" is not read as 9, while a negative number is kept.
  const std::pair<const char*, int> titles[] = {{"1;12", 12}, {"1;", 0}, {"1", 24}, {"1;-3", -3}, {"1;9x", 0}};
  for (const auto& [curchar, id] : titles) EXPECT_EQ(UIFriendsItem::TitulId(curchar, 24), id) << curchar;
}

TEST_F(FriendsTab, ThePopupAcceptsAndDeletes) {
  // The confirmation is later clicked under Plex2UI::instance, so a screen size and the UI root
  // are set up first.
  engine::Input::System().SetScreenSize(1000, 600);
  UIRootBuilder::Build();
  Frame();
  std::vector<std::string> chat;
  MenuHooks::hooks().chatSendSystemMessage = [&](const std::string& to, const std::string& command,
                                                 const std::string& text, const std::string& data) {
    // Joins the arguments as "to command text data", so each expected string below checks all four
    // at once.
    chat.push_back(to + " " + command + " " + text + " " + data);
  };
  FriendRecord request = Friend(42, "Eve", 0);
  request.curchar = "2;7";
  FriendRecord mate = Friend(43, "Bob", 1);
  mate.curchar = "4;1";
  friends() = {request, mate};
  UIFriendPopup& popup = *menu->_friendPopup;
  List(1);
  menu->OnFriendClick(Row(42));
  EXPECT_TRUE(popup.gameObject().activeSelf());
  EXPECT_TRUE(popup._applyButton->activeSelf());
  EXPECT_TRUE(popup._deleteButton->activeSelf());
  backend.AnswerWith("1");
  popup.OnApplyClick();
  Settle();
  EXPECT_FALSE(popup.gameObject().activeSelf());
  EXPECT_EQ(LastForm().at("oid"), "42");
  EXPECT_EQ(LastForm().at("type"), "1");
  EXPECT_EQ(friends()[0].friendType, 1);
  // The text sent along is the record's curchar.
  EXPECT_EQ(chat, std::vector<std::string>{"42 acceptFriend 2;7 0"});

  // A friend is deleted only after the confirmation, and leaves the chat's friends.
  List(0);
  menu->OnFriendClick(Row(43));
  EXPECT_FALSE(popup._applyButton->activeSelf());
  popup.OnDeleteClick();
  EXPECT_FALSE(popup.gameObject().activeSelf());
  Frame();
  // The popup has closed, but the record keeps its kind until the confirmation is clicked.
  EXPECT_EQ(friends()[1].friendType, 1);
  ASSERT_TRUE(engine::ui::testing::Click(world, Plex2UI::instance->gameObject(), "dialog_confirmation_ok"));
  Settle();
  EXPECT_EQ(friends()[1].friendType, 2);
  EXPECT_EQ(LastForm().at("type"), "2");
  EXPECT_EQ(chat.back(), "43 deleteFriend 4;1 0");

  // A request goes at once.
  friends().push_back(Friend(44, "Kim", 0));
  List(1);
  menu->OnFriendClick(Row(44));
  popup.OnDeleteClick();
  Settle();
  EXPECT_EQ(friends()[2].friendType, 2);
  // Kim's record has an empty curchar, hence the two spaces in a row.
  EXPECT_EQ(chat.back(), "44 deleteFriend  0");
  // The chat hook holds a reference to the local `chat`, so it is removed before that goes away.
  MenuHooks::Reset();
}

TEST_F(FriendsTab, TheOnlineCounterCountsOnlineFriendsAndRefreshes) {
  auto& counter = OnlineCounter::Create(world.Spawn("home"));
  Frame();
  EXPECT_EQ(counter._counterLabel->text(), "zr_nofriendsonline");
  // Entries 1 and 4 count. Entry 2 is online but only a request, and entry 3 is a friend who is
  // offline.
  friends() = {Friend(1, "a", 1, true), Friend(2, "b", 0, true), Friend(3, "c", 1, false), Friend(4, "d", 1, true)};
  world.StepSeconds(14.0f);
  EXPECT_EQ(counter._counterLabel->text(), "zr_nofriendsonline");  // not yet
  // The steps add up to 15.5 seconds, so the refresh has to fall after 14 and no later than that.
  world.StepSeconds(1.5f);
  EXPECT_EQ(counter._counterLabel->text(), "[32CD32]zr_onlinecount 2[-]");
  friends()[0].chatOnline = false;
  // The message recounts at once, with no time stepped in between.
  Vexel::SendMonoMessage("FrindProfilesUpdate");
  EXPECT_EQ(counter._counterLabel->text(), "[32CD32]zr_onlinecount 1[-]");
}

TEST_F(FriendsTab, TheFindDialogHandsItsTextToTheCallback) {
  FindDialog& dialog = FindDialog::Create(world.Spawn("dialogs"));
  std::string found;
  // The last argument selects the field's validation, here 1 for integers. The callback reads the
  // text through the dialog's instance, so the text must still be there when OnClick runs it.
  dialog.Open("Find", [&] { found = FindDialog::instance->text(); }, 1);
  EXPECT_TRUE(dialog.gameObject().activeSelf());
  EXPECT_EQ(dialog.title->text(), "Find");
  EXPECT_EQ(dialog.input->validation, engine::ui::Input::Validation::Integer);
  dialog.input->set_value("1234");
  dialog.OnClick();
  EXPECT_EQ(found, "1234");
  EXPECT_FALSE(dialog.gameObject().activeSelf());
  dialog.Open("Again", nullptr, 0);
  EXPECT_EQ(dialog.input->value(), "");  // each opening starts empty
  dialog.OnClick();  // no callback: only hides
  EXPECT_FALSE(dialog.gameObject().activeSelf());
}

}  // namespace
}  // namespace vexel::testing
