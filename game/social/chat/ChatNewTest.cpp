/*
 * Drives a real chat window, built with probe pages in a test UI world, by clicks, touches and
 * keyboard input, and checks what the window shows and asks of its pages. The fixture builds the
 * window closed with two pages, adds a box outside it to tap, then empties the page logs so that a
 * test sees just its own calls. Two further tests need no window: one is a table of typed texts
 * and their normalised form, the other binds a single member row to several players' records.
 */
#include "game/social/chat/ChatNew.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Table.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatWindowTesting.h"

namespace vexel::chat {
namespace {

using engine::ui::testing::FindByName;

// A page that records what the window asks of it.
struct ProbeTab : MenuChatTab {
  // Calls in the order the window made them, so a test can check both which hooks ran and their
  // sequence.
  std::vector<std::string> log;
  std::string GetChatLockText() override { return "locked here"; }
  void SendToChat(const std::string& text) override { log.push_back("send " + text); }
  void InvalidateMembers() override {}
  void OnSendingSquadInvite(const std::string& id, const std::string& squad) override {
    log.push_back("invite " + id + " " + squad);
  }
  void OnActivate() override { log.push_back("on"); }
  void OnDeactivate() override { log.push_back("off"); }
};

struct Window : ::testing::Test {
  engine::ui::testing::UIWorld ui;
  testing::PlayerRecords me;
  ChatNew* window = nullptr;
  // Not owned: the components belong to the window's scene objects, and the page builders in SetUp
  // fill these in while BuildChatWindow runs.
  ProbeTab* pages[2] = {};

  void SetUp() override {
    me.id = 5;
    ChatWindowSpec spec;
    spec.characterLimit = 12;
    // The builders run after this loop has ended, so i is captured by value; each one then writes
    // its own slot of pages.
    for (int i = 0; i < 2; ++i)
      spec.pages.emplace_back(i == 0 ? "squadToggle" : "friendsToggle", [this, i](engine::SceneObject& table) -> MenuChatTab& {
        pages[i] = &table.AddComponent<ProbeTab>();
        pages[i]->SendingDelay = 2.0f;
        return *pages[i];
      });
    window = &BuildChatWindow(ui.rootObject(), me.Links(), spec);
    ui.Box(ui.rootObject(), "menu", 460, -280, 60, 30);
    ui.world.Step();
    for (ProbeTab* p : pages) p->log.clear();
  }
  // The button toggles, so this is for a closed window: on an open one the click would close it
  // and the result would be false.
  bool Open() { return ui.ClickObject("open") && window->IsOpened(); }
  engine::SceneObject& Named(std::string_view name) { return *FindByName(ui.rootObject(), name); }
};

TEST_F(Window, OpensAndClosesOnlyByATouchOutside) {
  ASSERT_TRUE(Open());
  EXPECT_TRUE(window->_animator->GetBool("Open"));
  EXPECT_EQ(pages[0]->log, (std::vector<std::string>{"on"}));
  EXPECT_TRUE(ui.ClickObject("background"));  // inside
  EXPECT_TRUE(window->IsOpened());

  // The left mouse button closes on its click, not on the press.
  ASSERT_TRUE(ui.PressObject("menu"));
  // Pressing with the mouse must leave the window open; the release below completes the click that
  // closes it.
  EXPECT_TRUE(window->IsOpened());
  engine::ui::testing::Release(ui.world);
  EXPECT_FALSE(window->IsOpened());
  EXPECT_FALSE(window->_animator->GetBool("Open"));
  EXPECT_FALSE(window->HasGlobalHandlers());
  EXPECT_EQ(pages[0]->log.back(), "off");

  // A finger closes already on touch-down.
  ASSERT_TRUE(Open());
  const auto at = engine::ui::testing::ScreenPointOf(Named("menu"));
  ASSERT_TRUE(at);
  ui.input().BeginTouch(0, *at);
  // The touch-down is handled in this step, while the finger is still held, so the check that
  // follows proves no release was needed.
  ui.world.Step();
  EXPECT_FALSE(window->IsOpened());
  // Lift the finger before going on, so the clicks below do not run with a touch still down.
  ui.input().EndTouch(0);
  ui.world.Step();

  // The handle toggles; closing by it leaves the global handlers registered.
  ASSERT_TRUE(Open());
  EXPECT_TRUE(ui.ClickObject("open"));
  EXPECT_FALSE(window->IsOpened());
  // Reopening therefore has to work with the handlers already registered, which the next Open
  // checks.
  EXPECT_TRUE(window->HasGlobalHandlers());
  ASSERT_TRUE(Open());
  window->gameObject().SetActive(false);  // leaving the menu closes it
  EXPECT_FALSE(window->IsOpened());
}

TEST_F(Window, AClosedWindowCoversNothingButItsHandleAndAnOpenOneSlidesOverTheScreen) {
  ui.Box(ui.rootObject(), "under", 0, 0, 100, 100);
  // Where a wide screen's edge meets the slid-away window's area, and its send button's.
  ui.Box(ui.rootObject(), "edge", -600, 0, 60, 60);
  ui.Box(ui.rootObject(), "edgeLow", -620, -220, 60, 60);
  ui.world.Step();
  EXPECT_TRUE(ui.ClickObject("under"));  // the screen under a closed window takes taps
  EXPECT_TRUE(ui.ClickObject("edge"));
  EXPECT_TRUE(ui.ClickObject("edgeLow"));
  ASSERT_TRUE(Open());
  ui.world.Step();
  // ClickObject reports whether the named object itself got the tap, so false here means something
  // lies over it.
  EXPECT_FALSE(ui.ClickObject("under"));  // the tap lands on the open window
  EXPECT_TRUE(window->IsOpened());
  EXPECT_TRUE(ui.ClickObject("open"));
  ui.world.Step();
  EXPECT_TRUE(ui.ClickObject("under"));
}

TEST_F(Window, TogglesSwitchPagesAndRunTheirSteps) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ui.ClickObject("friendsToggle"));
  EXPECT_TRUE(window->IsOpened());
  EXPECT_EQ(window->currentTabIndex(), 1);
  EXPECT_EQ(window->currentTab(), pages[1]);
  EXPECT_FALSE(window->_chatsTables[0]->gameObject().activeSelf());
  EXPECT_TRUE(window->_chatsTables[1]->gameObject().activeSelf());
  EXPECT_EQ(pages[0]->log, (std::vector<std::string>{"on", "off"}));
  EXPECT_EQ(pages[1]->log, (std::vector<std::string>{"on"}));
  // Choosing the page already shown must not run OnActivate again: its log keeps the single "on".
  ASSERT_TRUE(ui.ClickObject("friendsToggle"));  // already shown
  EXPECT_EQ(pages[1]->log.size(), 1u);

  // The lock text comes from the current page, here the probe's fixed string; loading then hides
  // that label in favour of the sprite.
  window->ActivateChat(false);
  EXPECT_FALSE(window->_sendButton->gameObject().activeSelf());
  EXPECT_EQ(window->_chatLockedLabel->text(), "locked here");
  window->SwitchLoadingVisibility(true);
  EXPECT_FALSE(window->_chatLockedLabel->gameObject().activeSelf());
  EXPECT_TRUE(window->_loadingSprite->activeSelf());

  window->OnSendSquadInvite("9", "QWERTYU");  // every page, shown or not
  EXPECT_EQ(pages[0]->log.back(), "invite 9 QWERTYU");
  EXPECT_EQ(pages[1]->log.back(), "invite 9 QWERTYU");
}

TEST_F(Window, BadgesFollowThePagesByTheirChange) {
  engine::SceneObject& badge = Named("ChatNew").transform().Find("badge")->gameObject();
  pages[0]->set_UnreadedMessagesCount(3);
  pages[1]->set_UnreadedMessagesCount(2);
  // The window adds each page's change to its total: 0 + 3 + 2 = 5, and page 0 going from 3 to 0
  // takes 3 off, leaving 2.
  EXPECT_EQ(window->UnreadedMessages(), 5);
  EXPECT_TRUE(badge.activeSelf());
  EXPECT_EQ(window->_unreadedMessagesLabel->text(), "5");
  EXPECT_TRUE(pages[0]->_messageCountLabel->transform().parent()->gameObject().activeSelf());
  pages[0]->set_UnreadedMessagesCount(0);
  EXPECT_EQ(window->UnreadedMessages(), 2);
  EXPECT_FALSE(pages[0]->_messageCountLabel->transform().parent()->gameObject().activeSelf());
  // A negative total is clamped to 0, which also hides the badge.
  window->set_UnreadedMessages(-3);
  EXPECT_EQ(window->UnreadedMessages(), 0);
  EXPECT_FALSE(badge.activeSelf());
}

TEST_F(Window, TheSendDelayOpensTheKeyboardOnce) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ui.ClickObject("send"));
  auto first = ui.input().keyboard();
  ASSERT_TRUE(first);
  ASSERT_TRUE(ui.ClickObject("send"));  // within the page's 2 s
  // The same keyboard object shows that the second press opened nothing new.
  EXPECT_EQ(ui.input().keyboard(), first);
  ui.input().TypeOnKeyboard("  hi \n\n there  ");
  ui.input().SubmitKeyboard();
  // The submitted text is picked up by a routine that runs with the frames, so it reaches the page
  // only after stepping. It normalises to "hi there", 8 characters, within the window's limit of
  // 12.
  ui.world.StepFrames(2);
  EXPECT_EQ(pages[0]->log.back(), "send hi there");

  // Just past the page's delay of 2 s, so the button works again.
  ui.world.StepSeconds(2.1);
  ASSERT_TRUE(ui.ClickObject("send"));
  auto second = ui.input().keyboard();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  ui.input().CancelKeyboard();  // a cancelled keyboard sends nothing
  ui.world.StepFrames(2);
  EXPECT_EQ(pages[0]->log.back(), "send hi there");
}

TEST(ChatWindowText, NormalisesATypedLine) {
  struct Case {
    const char* in;
    int limit;
    const char* out;
  };
  // Ends are trimmed of Unicode white space, and inner runs of spaces or line breaks become one
  // space, but an inner em space stays. The limit counts UTF-16 units: each emoji takes 2, so with
  // a limit of 3 the second would reach 4 and is dropped whole. A limit of 0 means no limit.
  const Case cases[] = {
      {" \n \n  ", 50, ""},
      {"one\n\ntwo", 50, "one two"},
      {"  a   b    c  ", 50, "a b c"},
      {"\ttab\t", 50, "tab"},
      {"\xE3\x80\x80" "a\xE3\x80\x80", 50, "a"},            // ideographic space
      {"\xC2\xA0 x\xE2\x80\x83y \xC2\xA0", 50, "x\xE2\x80\x83y"},  // no-break and em spaces; inner kept
      {"\xE3\x80\x80\xE2\x80\xA8", 50, ""},                    // white space only
      {"abcdefghij", 4, "abcd"},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 3, "\xF0\x9F\x98\x80"},  // a pair is not split
      {"abc", 0, "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChatNew::Normalise(c.in, c.limit), c.out) << c.in;
}

TEST(ChatMemberItemStatus, FriendRecordFirstThenClanMembers) {
  engine::ui::testing::UIWorld ui;
  testing::PlayerRecords me;
  ChatWindowLinks links = me.Links();
  FriendRecord& both = me.AddFriend(7, "both");
  both.play = true;
  me.AddFriend(8, "online").chatOnline = true;
  me.clan = std::make_shared<data::ClanInfo>();
  // Player 7 is both a friend in battle and an online clan member, so the expected InBattle proves
  // the friend record wins. Player 9 is known through the clan alone, 8 through the friends alone,
  // and 10 through neither.
  for (int id : {7, 9}) {
    me.clan->members.push_back(std::make_shared<data::ClanMember>());
    me.clan->members.back()->id = id;
    me.clan->members.back()->set_online(true);
  }
  engine::SceneObject* o = engine::Instantiate(*MakeChatMemberTemplate("member"), engine::Vector3::zero,
                                               engine::Quaternion::identity, &ui.rootObject().transform());
  auto& item = *o->GetComponent<ChatMemberItem>();
  item.env = &links.env;
  struct Case {
    const char* id;
    ChatMemberItem::Status status;
    const char* text;
    float green;
  };
  const Case cases[] = {{"7", ChatMemberItem::Status::InBattle, "<ui_inbattle>", 0.92156863f},
                        {"8", ChatMemberItem::Status::Online, "<ui_online>", 1},
                        {"9", ChatMemberItem::Status::Online, "<ui_online>", 1},
                        {"10", ChatMemberItem::Status::Offline, "<ui_offline>", 0}};
  // One item is rebound for every case, so each Bind must replace what the previous one left. It
  // ends up bound to "10", which the status changes below rely on.
  for (const Case& c : cases) {
    item.Bind(c.id, "n", "avatar3;x", true);
    EXPECT_EQ(item.status(), c.status) << c.id;
    EXPECT_EQ(item._onlineLabel->text(), c.text) << c.id;
    EXPECT_FLOAT_EQ(item._onlineLabel->color().g, c.green) << c.id;
  }
  // Only the part of the avatar string before the semicolon names the sprite.
  EXPECT_EQ(item._avatarSprite->spriteName(), "avatar3");
  // Status 2 counts as online and 0 as offline; a change is applied only when its id matches the
  // bound player.
  item.OnUserChangeStatus("10", 2);
  EXPECT_EQ(item.status(), ChatMemberItem::Status::Online);
  item.OnUserChangeStatus("11", 0);  // another user's
  EXPECT_EQ(item.status(), ChatMemberItem::Status::Online);
  item.OnUserChangeStatus("10", 0);
  EXPECT_EQ(item.status(), ChatMemberItem::Status::Offline);
  item.set_MessagesCount(4);
  // The count's badge is the label's parent object, so hiding it at 0 takes the label along.
  EXPECT_TRUE(item._messagesCountLabel->transform().parent()->gameObject().activeSelf());
  EXPECT_EQ(item._messagesCountLabel->text(), "4");
  item.set_MessagesCount(0);
  EXPECT_FALSE(item._messagesCountLabel->transform().parent()->gameObject().activeSelf());
}

}  // namespace
}  // namespace vexel::chat
