// What the backend does with what arrives: channel batches with their times
// and ids, the command words of system messages (each through the screens'
// recorders, each forged form dropped with one warning), and the clan
// request check.
#include <algorithm>

#include "engine/base/Log.h"
#include "game/social/chat/ChatTesting.h"

namespace vexel::chat::testing {
namespace {

using engine::StringArray;
using engine::Value;

// One backend with no service behind it; events are handed in directly.
class Handling : public ::testing::Test {
 protected:
  // The fixture's members are built before this runs, so `me` already exists when the settings are
  // replaced.
  void SetUp() override {
    ChatSettings settings;
    settings.address = "127.0.0.1:1";  // nothing listens: logins fail quietly
    ChatSettings::Override(settings);
    shell.Install();
  }
  // Runs while the members are still alive, so the shared links are emptied before `shell` goes
  // away, and the next test does not start with what this one left in them.
  void TearDown() override {
    ChatManager::links() = {};
    ChatManager::Reset();
  }
  ShellRecorder shell;
  ChatClient me{1001, "token"};
};

// The expected times start 5 seconds per message before now, here 4 x 5 = 20, and then step 5
// seconds within one sender and 3 seconds where the sender changes. That gives -20, -15, -12 for
// the skipped integer and -7. The integer also uses up id 2, so the last line has id 3.
TEST_F(Handling, AHistoryBatchEndsNearThePresentWithRunningIds) {
  me.world.StepSeconds(100.0);
  me.chat->JoinChannel(0, std::string("@clan7"));
  me.chat->HandleOwnJoin({"@clan7"});
  me.chat->HandleChannelMessages("@clan7", {"5", "5", "6", "6"},
                                 {Value(StringArray{"n", "a"}), Value(StringArray{"n", "b"}), Value(int32_t(3)), Value()});
  const auto& h = me.heard.lines;
  ASSERT_EQ(h.size(), 3u);  // the integer is skipped, though it counts
  const int now = int(engine::Time::time());
  EXPECT_EQ(h[0].time, now - 20);
  EXPECT_EQ(h[1].time, now - 15);  // after 5 s
  EXPECT_EQ(h[2].time, now - 7);   // 5 + 3 past the skipped one
  EXPECT_EQ(h[0].id, 0);
  EXPECT_EQ(h[2].id, 3);
  EXPECT_TRUE(h[2].message.empty());  // a missing message stays null
  // The last id is kept per slot, and slot 0 is the one the channel was joined in.
  EXPECT_TRUE(me.chat->IsLastMessage(0, 3));
  EXPECT_FALSE(me.chat->IsLastMessage(0, 2));
  me.chat->HandleChannelMessages("@other", {"5"}, {Value(StringArray{"n", "x"})});
  EXPECT_EQ(h.size(), 3u);  // a channel in no slot is not delivered
}

TEST_F(Handling, TheExampleBatchOfThreeAtOneHundredSeconds) {
  me.world.StepSeconds(100.0);
  ASSERT_NEAR(engine::Time::time(), 100.0f, 0.05f);
  // Only the slot is set here, without HandleOwnJoin: having the name in a slot is enough for
  // delivery.
  me.chat->JoinChannel(2, std::string("sqQWERTYU"));
  me.chat->HandleChannelMessages("sqQWERTYU", {"A", "A", "B"},
                                 {Value(StringArray{"a"}), Value(StringArray{"b"}), Value(StringArray{"c"})});
  ASSERT_EQ(me.heard.lines.size(), 3u);
  // The stepped clock may end a little under 100 and then truncate to 99. The base becomes -1, the
  // first line's time 84, and 84 - (-1) is still 85, so the checks hold either way.
  const int base = int(engine::Time::time()) - 100;
  EXPECT_EQ(me.heard.lines[0].time - base, 85);
  EXPECT_EQ(me.heard.lines[1].time - base, 90);
  EXPECT_EQ(me.heard.lines[2].time - base, 93);
}

TEST_F(Handling, ThePlayersOwnPrivateMessagesAndNonTextReachNoListener) {
  me.chat->HandlePrivateMessage("1001", Value(StringArray{"me", "hi"}));
  me.chat->HandlePrivateMessage("2002", Value(int32_t(5)));
  // The third element is the command word. This one comes from another player and is text, yet it
  // must stay out of the private messages the listener hears.
  me.chat->HandlePrivateMessage("2002", Value(StringArray{"n", "text", "messageLog", "1001"}));
  EXPECT_TRUE(me.heard.privates.empty());
  // Shows that the listener does hear an ordinary message; without it the empty list above would
  // prove nothing.
  me.chat->HandlePrivateMessage("2002", Value(StringArray{"n", "hi"}));
  EXPECT_EQ(me.heard.privates.size(), 1u);
}

// One row of the command table. The message holds the sender's name, a payload, the command word
// and an argument, in that order. `calls` lists what the screens must be asked to do, and
// `refused` tells whether a warning is due.
struct Command {
  const char* name;
  StringArray message;  // "S" stands for the sender's id
  std::vector<std::string> calls;
  bool refused;
};

std::string WithSender(std::string text, const std::string& sender) {
  // The search resumes behind the inserted id, so the loop ends even if that id held an "S"
  // itself. Each capital S in the text is replaced, so expected calls must not contain another
  // one.
  for (size_t at = text.find('S'); at != std::string::npos; at = text.find('S', at + sender.size()))
    text.replace(at, 1, sender);
  return text;
}

TEST_F(Handling, EachCommandActsThroughTheScreensAndEachForgedFormIsDropped) {
  // The expected call shows what becomes of such a name: the tags are gone and the 40 letters are
  // cut to 32.
  const std::string longNick = "[b]" + std::string(40, 'x') + "[/b]";
  const Command commands[] = {
      {"friend invite", {longNick, "3;4", "inviteFriend", "S"}, {"ExternalInvite S 3;4 " + std::string(32, 'x')}, false},
      {"friend invite in another's name", {"n", "3;4", "inviteFriend", "3003"}, {}, true},
      {"friend invite, bad curchar", {"n", "3;x", "inviteFriend", "S"}, {}, true},
      {"accept without a request", {"n", "acceptFriend", "acceptFriend", "0"}, {}, true},
      {"delete", {"n", "1;1", "deleteFriend", "0"}, {"DeleteFriendRecord S"}, false},
      {"kick, not the master", {"n", "kick", "kick", "kick"}, {}, true},
      {"play mode, not the master", {"n", "play mode", "play mode", "7"}, {}, true},
      {"squad invite in another's name", {"n", "QWERTYU", "inviteSq", "3003"}, {}, true},
      {"squad invite, bad code", {"n", "QWERTY1", "inviteSq", "S"}, {}, true},
      {"squad invite, short code", {"n", "QWERTY", "inviteSq", "S"}, {}, true},
      {"clan accept, bad id", {"n", "clanReqAccept", "clanReqAccept", "-4"}, {}, true},
      {"an unknown word is the listeners'", {"n", "x", "whatever", "y"}, {}, false},
  };
  int next = 2002;
  for (const Command& c : commands) {
    // A sender of its own per row: refusals are warned once per sender and word.
    const std::string sender = std::to_string(next++);
    StringArray message = c.message;
    // Only the argument is filled in. The command word must stay as it is, since "inviteSq"
    // contains an "S" of its own.
    message[3] = WithSender(message[3], sender);
    std::vector<std::string> calls;
    for (const std::string& call : c.calls) calls.push_back(WithSender(call, sender));
    // The recorder keeps adding to its list, so each row starts with an empty one.
    shell.calls.clear();
    engine::LogCapture log;
    me.chat->HandlePrivateMessage(sender, Value(message));
    EXPECT_EQ(shell.calls, calls) << c.name;
    // Compared in both directions: a forged row must warn, and an accepted or unknown word must
    // not.
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "from " + sender + " dropped"), c.refused) << c.name;
  }
  // Squad invitations and back-end requests go through the environment and not the screens, so the
  // recorder above would miss them. The refused rows must have left no trace here either.
  EXPECT_TRUE(me.squadInvites.empty());
  EXPECT_TRUE(me.requests.empty());
}

// The limit applies to the pair of sender and word: the second message from 2002 is silent, while
// 3003 gets a warning of its own, which makes two. Half a second beyond the ten keeps the last
// check clear of the edge.
TEST_F(Handling, ARefusalIsWarnedOncePerSenderAndWordInTenSeconds) {
  engine::LogCapture log;
  const Value forged(StringArray{"n", "kick", "kick", "kick"});
  me.chat->HandlePrivateMessage("2002", forged);
  me.chat->HandlePrivateMessage("2002", forged);
  me.chat->HandlePrivateMessage("3003", forged);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
  me.world.StepSeconds(10.5);
  me.chat->HandlePrivateMessage("2002", forged);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
}

// A request can be noted in two ways, by sending the invitation or through NoteFriendRequest, and
// both must let the accept through. 3003 was never asked and adds nothing. The second accept from
// 2002 adds nothing either: one request covers one accept.
TEST_F(Handling, AcceptFriendOnlyFromAPlayerAsked) {
  me.chat->SendSystemMessage("2002", "inviteFriend", "1;2", "1001");  // our own invitation
  me.chat->NoteFriendRequest("4004");                                 // the friends tab's request 907
  me.chat->HandlePrivateMessage("3003", Value(StringArray{"n3", "acceptFriend", "acceptFriend", "0"}));
  me.chat->HandlePrivateMessage("2002", Value(StringArray{"n2", "acceptFriend", "acceptFriend", "0"}));
  me.chat->HandlePrivateMessage("4004", Value(StringArray{"n4", "acceptFriend", "acceptFriend", "0"}));
  me.chat->HandlePrivateMessage("2002", Value(StringArray{"n2", "acceptFriend", "acceptFriend", "0"}));
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"InternFriendRecord 2002 n2 1 0", "InternFriendRecord 4004 n4 1 0"}));
}

TEST_F(Handling, ClanAcceptOnlyStartsTheCheckWhoseAnswerDecides) {
  auto pending = std::make_shared<data::ClanInfo>();
  pending->id = 78;
  me.requested.Info = pending;
  me.chat->HandlePrivateMessage("2002", Value(StringArray{"n", "clanReqAccept", "clanReqAccept", "77"}));
  EXPECT_TRUE(me.requests.empty());  // a request for another clan: nothing
  EXPECT_EQ(me.requested.Info, pending);
  // The id now matches the pending clan, so the check goes out. The request is only recorded, and
  // the test hands in the answers itself.
  me.chat->HandlePrivateMessage("2002", Value(StringArray{"n", "clanReqAccept", "clanReqAccept", "78"}));
  ASSERT_EQ(me.requests.size(), 1u);
  EXPECT_EQ(me.requests[0].first, 8331);
  EXPECT_FALSE(me.clan);  // nothing applied before the answer

  // Type 0 leaves the request waiting: the clan stays in `requested`, and the player gets no clan
  // yet.
  me.chat->HandleClanCheckAnswer(R"({"clan":{"id":78,"name":"Wolves","sname":"wlf","players":3,"level":1,"frags":0,"kills":0,"owner":5,"minrank":0},"type":0})");
  ASSERT_TRUE(me.requested.Info);
  EXPECT_EQ(me.requested.Info->id, 78);
  EXPECT_EQ(me.requested.Status, 0);
  EXPECT_FALSE(me.clan);
  me.chat->HandleClanCheckAnswer("not json");
  EXPECT_TRUE(me.requested.Info);  // any other answer changes nothing
  me.chat->HandleClanCheckAnswer("1");
  EXPECT_FALSE(me.requested.Info);  // nothing pending

  // The bare "1" above cleared the pending clan, so it is put back before the accepted case is
  // tried.
  me.requested.Info = pending;
  me.chat->HandlePrivateMessage("2002", Value(StringArray{"n", "clanReqAccept", "clanReqAccept", "78"}));
  // Type 1 is the accepted case and moves several things together: the clan is set, the pending
  // request is cleared with status 1, and the nick and the online clan id follow.
  me.chat->HandleClanCheckAnswer(R"({"clan":{"id":78,"name":"Wolves","sname":"wlf","players":3,"level":1,"frags":0,"kills":0,"owner":5,"minrank":0},"type":1})");
  ASSERT_TRUE(me.clan);
  EXPECT_EQ(me.clan->id, 78);
  EXPECT_FALSE(me.requested.Info);
  EXPECT_EQ(me.requested.Status, 1);
  // The tag in front of the nick is the clan's "sname" in capitals, so "wlf" becomes "[WLF]".
  EXPECT_EQ(me.nicks, (std::vector<std::string>{"[WLF] nick1001"}));
  EXPECT_EQ(me.onlineClanId, 78);
  // The vector comparison also fixes the order: the message first, then ForgetAll, then closing
  // the tab.
  EXPECT_EQ(shell.calls,
            (std::vector<std::string>{"ShowMessage <ui_yourclanrequestaccepted>", "ForgetAll", "CloseAndPopTab"}));
}

TEST_F(Handling, PresenceSetsTheChatStateOfTheFirstFriendAndEveryClanRecord) {
  // Friends and clan members each get two records with the same id on purpose. Only duplicates can
  // show that the friend search stops at the first match while the clan search goes on.
  me.friends.resize(2);
  me.friends[0].id = 5;
  me.friends[1].id = 5;
  me.clan = std::make_shared<data::ClanInfo>();
  me.clan->members = {std::make_shared<data::ClanMember>(), std::make_shared<data::ClanMember>()};
  me.clan->members[0]->id = 5;
  me.clan->members[1]->id = 5;
  me.chat->HandleStatus("5", 2);
  EXPECT_TRUE(me.friends[0].chatOnline);
  EXPECT_FALSE(me.friends[1].chatOnline);  // the first record only
  EXPECT_TRUE(me.clan->members[0]->_online && me.clan->members[1]->_online);
  me.chat->HandleStatus("5", 3);  // away is not online
  EXPECT_FALSE(me.friends[0].online());
  // The listener gets the status as it came, 3, and not merely online or offline.
  EXPECT_EQ(me.heard.statuses.back(), std::make_pair(std::string("5"), 3));
}

}  // namespace
}  // namespace vexel::chat::testing
