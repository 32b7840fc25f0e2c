#include "servers/smartfox/SmartFoxServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/Log.h"
#include "sdk/smartfox/SmartFox.h"

namespace servers::smartfox {
namespace {

using engine::Hashtable;
using engine::Value;
using namespace sdk::smartfox;

// One client with every event it saw, by type.
struct Client {
  SmartFox sfs;
  std::vector<Event> events;

  Client() {
    for (const char* type :
         {SFSEvent::CONNECTION, SFSEvent::CONNECTION_LOST, SFSEvent::LOGIN, SFSEvent::LOGIN_ERROR,
          SFSEvent::ROOM_ADD, SFSEvent::ROOM_REMOVE, SFSEvent::ROOM_JOIN, SFSEvent::ROOM_JOIN_ERROR,
          SFSEvent::ROOM_CREATION_ERROR, SFSEvent::USER_ENTER_ROOM, SFSEvent::USER_EXIT_ROOM,
          SFSEvent::ROOM_VARIABLES_UPDATE, SFSEvent::USER_VARIABLES_UPDATE, SFSEvent::ROOM_PASSWORD_STATE_CHANGE,
          SFSEvent::EXTENSION_RESPONSE, SFSEvent::PUBLIC_MESSAGE, SFSEvent::PRIVATE_MESSAGE, SFSEvent::PING_PONG,
          SFSEvent::USER_COUNT_CHANGE, SFSBuddyEvent::BUDDY_LIST_INIT, SFSBuddyEvent::BUDDY_ADD})
      sfs.AddEventListener(type, [this](const Event& e) { events.push_back(e); });
  }
  const Event* Last(std::string_view type) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->type == type) return &*it;
    }
    return nullptr;
  }
  int Count(std::string_view type) const {
    return int(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.type == type; }));
  }
};

class SmartFoxServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start(0)); }

  // Pumps both clients until `done` holds; false after two seconds.
  template <class F>
  bool Until(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
      a.sfs.ProcessEvents();
      b.sfs.ProcessEvents();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  void LogIn(Client& c, const std::string& name) {
    ConfigData config;
    config.port = server.Port();
    config.zone = "DOZ1";
    c.sfs.Connect(config);
    // `c` may be a third client: pumped here too.
    ASSERT_TRUE(Until([&] {
      c.sfs.ProcessEvents();
      return c.Last(SFSEvent::CONNECTION) != nullptr;
    }));
    ASSERT_TRUE(c.Last(SFSEvent::CONNECTION)->params.Get(Value("success")).GetOr(false));
    c.sfs.Login(name, "", "DOZ1", Hashtable{{"t", Value::Byte(1)}, {"get", "token=abc"}});
    ASSERT_TRUE(Until([&] {
      c.sfs.ProcessEvents();
      return c.Last(SFSEvent::LOGIN) != nullptr;
    }));
  }

  RoomSettings GameRoom(const std::string& name) {
    RoomSettings s;
    s.name = name;
    s.groupId = "games";
    s.isGame = true;
    s.maxUsers = 4;
    s.extension = {"sfspun", "my.test.MyExtension"};
    s.maxVariables = 32;
    s.allowPasswordStateChange = true;
    s.variables = {{"pw", true, true}};
    return s;
  }

  SmartFoxServer server;
  Client a, b;
};

TEST_F(SmartFoxServerTest, LoginRoomsVariablesAndMessages) {
  std::string seenToken;
  server.Stop();
  server.SetLoginCheck([&](const std::string&, const std::string& user, const Hashtable& p) {
    seenToken = p.Get(Value("get")).GetOr(std::string_view(""));
    return user == "banned" ? std::string("refused") : std::string();
  });
  ASSERT_TRUE(server.Start(0));
  LogIn(a, "alice");
  EXPECT_EQ(seenToken, "token=abc");
  EXPECT_EQ(a.sfs.CurrentZone(), "DOZ1");

  a.sfs.CreateRoom(GameRoom("r1"), true);
  ASSERT_TRUE(Until([&] { return a.Last(SFSEvent::ROOM_JOIN) != nullptr; }));
  RoomPtr ra = a.sfs.LastJoinedRoom();
  ASSERT_NE(ra, nullptr);
  EXPECT_EQ(a.sfs.MySelf()->GetPlayerId(ra->id), 1);

  LogIn(b, "bob");
  ASSERT_EQ(b.sfs.RoomList().size(), 1u);
  EXPECT_EQ(b.sfs.RoomList()[0]->name, "r1");
  EXPECT_EQ(b.sfs.RoomList()[0]->userCount, 1);
  b.sfs.JoinRoom("r1");
  ASSERT_TRUE(Until([&] { return b.Last(SFSEvent::ROOM_JOIN) && a.Last(SFSEvent::USER_ENTER_ROOM); }));
  RoomPtr rb = b.sfs.LastJoinedRoom();
  EXPECT_EQ(b.sfs.MySelf()->GetPlayerId(rb->id), 2);
  ASSERT_EQ(rb->users.size(), 2u);
  EXPECT_EQ(a.Last(SFSEvent::USER_ENTER_ROOM)->user->name, "bob");

  // Room and user variables reach the other client with their kinds.
  a.sfs.SetRoomVariables({{"map", 7, true}, {"blob", engine::ValueArray{engine::ByteArray{3, 0, 0, 0, 7}}, true}}, ra);
  b.sfs.SetUserVariables({{"\n\n", "Bobby"}});
  ASSERT_TRUE(Until([&] { return b.Last(SFSEvent::ROOM_VARIABLES_UPDATE) && a.Last(SFSEvent::USER_VARIABLES_UPDATE); }));
  EXPECT_EQ(rb->GetVariable("map")->value, Value(7));
  EXPECT_EQ(rb->GetVariable("blob")->type(), VariableType::Array);
  EXPECT_EQ(b.Last(SFSEvent::ROOM_VARIABLES_UPDATE)->changedVars, (std::vector<std::string>{"map", "blob"}));
  EXPECT_EQ(a.Last(SFSEvent::USER_VARIABLES_UPDATE)->user->GetVariable("\n\n")->value, Value("Bobby"));
  EXPECT_EQ(ra->GetUserById(b.sfs.MySelf()->id)->GetVariable("\n\n")->value, Value("Bobby"));

  // Public and private messages carry their typed objects.
  a.sfs.SendPublicMessage("hi", Hashtable{{"k", Value::Short(5)}}, ra);
  b.sfs.SendPrivateMessage("psst", a.sfs.MySelf()->id, Hashtable{});
  ASSERT_TRUE(Until([&] { return b.Last(SFSEvent::PUBLIC_MESSAGE) && a.Last(SFSEvent::PRIVATE_MESSAGE); }));
  EXPECT_EQ(b.Last(SFSEvent::PUBLIC_MESSAGE)->params.Get(Value("message")), Value("hi"));
  EXPECT_TRUE(b.Last(SFSEvent::PUBLIC_MESSAGE)->object.Get(Value("k")).Is<int16_t>());
  EXPECT_EQ(a.Last(SFSEvent::PRIVATE_MESSAGE)->user->name, "bob");

  // Closing by password: the others see the state change; a wrong password is code 21.
  a.sfs.ChangeRoomPassword(ra, "4711");
  ASSERT_TRUE(Until([&] { return b.Last(SFSEvent::ROOM_PASSWORD_STATE_CHANGE) != nullptr; }));
  EXPECT_TRUE(rb->isPasswordProtected);
  b.sfs.LeaveRoom(rb);
  ASSERT_TRUE(Until([&] { return a.Last(SFSEvent::USER_EXIT_ROOM) && b.Last(SFSEvent::USER_EXIT_ROOM); }));
  b.sfs.JoinRoom("r1", "0");
  ASSERT_TRUE(Until([&] { return b.Last(SFSEvent::ROOM_JOIN_ERROR) != nullptr; }));
  EXPECT_EQ(b.Last(SFSEvent::ROOM_JOIN_ERROR)->params.Get(Value("errorCode")), Value::Short(21));

  // A taken name is a creation error; a refused login is a login error.
  b.sfs.CreateRoom(GameRoom("r1"), false);
  ASSERT_TRUE(Until([&] { return b.Last(SFSEvent::ROOM_CREATION_ERROR) != nullptr; }));
  Client c;
  ConfigData config;
  config.port = server.Port();
  c.sfs.Connect(config);
  ASSERT_TRUE(Until([&] {
    c.sfs.ProcessEvents();
    return c.Last(SFSEvent::CONNECTION) != nullptr;
  }));
  c.sfs.Login("banned", "", "DOZ1", {});
  ASSERT_TRUE(Until([&] {
    c.sfs.ProcessEvents();
    return c.Last(SFSEvent::LOGIN_ERROR) != nullptr;
  }));
  EXPECT_EQ(c.Last(SFSEvent::LOGIN_ERROR)->params.Get(Value("errorMessage")), Value("refused"));
}

TEST_F(SmartFoxServerTest, ExtensionRelaysEventsStoresThemAndTellsTheClock) {
  LogIn(a, "alice");
  LogIn(b, "bob");
  RoomSettings settings = GameRoom("r2");
  a.sfs.SendExtension("joc", SmartFox::QuickJoinOrCreateParams({{"isGame", "==", true}, {"name", "==", "r2"}},
                                                               {"games", "hidden"}, settings, nullptr));
  ASSERT_TRUE(Until([&] { return a.Last(SFSEvent::ROOM_JOIN) != nullptr; }));
  RoomPtr ra = a.sfs.LastJoinedRoom();

  // A stored event (caching 4) and a plain one to all.
  a.sfs.SendExtension("rpc", Hashtable{{"e", Value::Byte(202)}, {"o", engine::ByteArray{0}}, {"p", Value::Byte(0)},
                                       {"i", 1001}, {"c", Value::Byte(4)}}, ra);
  a.sfs.SendExtension("rpc", Hashtable{{"e", Value::Byte(5)}, {"o", engine::ByteArray{1}}, {"p", Value::Byte(1)}}, ra);
  ASSERT_TRUE(Until([&] { return a.Count(SFSEvent::EXTENSION_RESPONSE) == 1; }));
  EXPECT_EQ(a.Last(SFSEvent::EXTENSION_RESPONSE)->object.Get(Value("e")), Value::Byte(5));

  b.sfs.SendExtension("joc", SmartFox::QuickJoinOrCreateParams({{"isGame", "==", true}, {"name", "==", "r2"}},
                                                               {"games", "hidden"}, settings, nullptr));
  ASSERT_TRUE(Until([&] { return b.Last(SFSEvent::EXTENSION_RESPONSE) != nullptr; }));
  const Event& stored = *b.Last(SFSEvent::EXTENSION_RESPONSE);
  EXPECT_EQ(stored.params.Get(Value("cmd")), Value("rpcs"));
  ASSERT_NE(stored.room, nullptr);
  const auto* list = GetArray(stored.object, "a");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->at(0).TryGet<Hashtable>()->Get(Value("u")), Value(a.sfs.MySelf()->id));
  EXPECT_TRUE(stored.object.Get(Value("t")).Is<int64_t>());
  EXPECT_EQ(b.sfs.MySelf()->GetPlayerId(b.sfs.LastJoinedRoom()->id), 2);

  // "p" 2 goes to the master (player 1) only; "p" 0 leaves the sender out.
  b.sfs.SendExtension("rpc", Hashtable{{"e", Value::Byte(7)}, {"o", engine::ByteArray{}}, {"p", Value::Byte(2)}},
                      b.sfs.LastJoinedRoom());
  ASSERT_TRUE(Until([&] { return a.Count(SFSEvent::EXTENSION_RESPONSE) == 2; }));
  EXPECT_EQ(a.Last(SFSEvent::EXTENSION_RESPONSE)->object.Get(Value("e")), Value::Byte(7));

  // "tck" answers with the server time; "cas" sets only on a match.
  a.sfs.SendExtension("cas", Hashtable{{"p", VariablesToArray({{"!sqn", 2, true}})},
                                       {"e", VariablesToArray({{"!sqn", 9, true}})}}, ra);
  a.sfs.SendExtension("cas", Hashtable{{"p", VariablesToArray({{"!sqn", 1, true}})},
                                       {"e", VariablesToArray({{"!sqn", Value(), true}})}}, ra);
  a.sfs.SendExtension("tck", Hashtable{{"lag", 1.5f}}, ra);
  ASSERT_TRUE(Until([&] {
    const Event* e = a.Last(SFSEvent::EXTENSION_RESPONSE);
    return e && e->params.Get(Value("cmd")) == Value("tck") && b.Last(SFSEvent::ROOM_VARIABLES_UPDATE);
  }));
  EXPECT_EQ(b.sfs.LastJoinedRoom()->GetVariable("!sqn")->value, Value(1));
  EXPECT_EQ(b.Count(SFSEvent::ROOM_VARIABLES_UPDATE), 1);
  EXPECT_GT(*a.Last(SFSEvent::EXTENSION_RESPONSE)->object.Get(Value("t")).TryGet<int64_t>(), 0);
}

TEST_F(SmartFoxServerTest, BuddiesPingAndMalformedFrames) {
  {
    // The trace stays off unless debug is asked for.
    engine::LogCapture log;
    LogIn(a, "alice");
    EXPECT_FALSE(log.Contains("[SFS]"));
    a.sfs.SetDebug(true);
    a.sfs.InitBuddyList();
    EXPECT_TRUE(log.Contains("[SFS] send"));
    a.sfs.SetDebug(false);
  }
  LogIn(b, "bob");
  b.sfs.SendExtension("buds", Hashtable{{"buds", engine::StringArray{"alice", "carol"}}});
  ASSERT_TRUE(Until([&] { return b.sfs.BuddyListInited(); }));
  ASSERT_EQ(b.sfs.BuddyList().size(), 2u);
  EXPECT_TRUE(b.sfs.BuddyList()[0].isOnline);
  EXPECT_FALSE(b.sfs.BuddyList()[1].isOnline);
  b.sfs.AddBuddy("dave");
  ASSERT_TRUE(Until([&] { return b.Last(SFSBuddyEvent::BUDDY_ADD) != nullptr; }));
  EXPECT_TRUE(b.sfs.ContainsBuddy("dave"));

  a.sfs.EnableLagMonitor(true, 1.0f);
  ASSERT_TRUE(Until([&] { return a.Last(SFSEvent::PING_PONG) != nullptr; }));
  EXPECT_TRUE(a.Last(SFSEvent::PING_PONG)->params.Get(Value("lagValue")).Is<int32_t>());

  // A frame that does not decode is dropped with a log line; the next one arrives.
  std::vector<std::string> errors;
  const int id = engine::Log::AddListener([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) errors.emplace_back(text);
  });
  server.SendRawToAll(std::vector<uint8_t>{0, 0, 0, 4, 0, 113, 0xff, 0xff});
  b.sfs.SendPrivateMessage("after", a.sfs.MySelf()->id, Hashtable{});
  const bool arrived = Until([&] { return a.Last(SFSEvent::PRIVATE_MESSAGE) != nullptr; });
  engine::Log::RemoveListener(id);
  EXPECT_TRUE(arrived);
  EXPECT_TRUE(a.sfs.IsConnected());
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("Malformed SmartFox frame dropped"), std::string::npos);

  // An impossible length cannot be resynchronised: the connection is lost.
  server.SendRawToAll(std::vector<uint8_t>{0xff, 0xff, 0xff, 0xff});
  EXPECT_TRUE(Until([&] { return a.Last(SFSEvent::CONNECTION_LOST) != nullptr; }));
}

// The writer column of the game's room keys, and stored events that only
// their sender removes: the refused writes reach nobody.
TEST_F(SmartFoxServerTest, RoomWritesFollowTheWriterRules) {
  LogIn(a, "alice");
  a.sfs.CreateRoom(GameRoom("r3"), true);
  ASSERT_TRUE(Until([&] { return a.Last(SFSEvent::ROOM_JOIN) != nullptr; }));
  LogIn(b, "bob");
  b.sfs.JoinRoom("r3");
  ASSERT_TRUE(Until([&] { return b.Last(SFSEvent::ROOM_JOIN) && a.Last(SFSEvent::USER_ENTER_ROOM); }));
  RoomPtr ra = a.sfs.LastJoinedRoom(), rb = b.sfs.LastJoinedRoom();
  const int bob = b.sfs.MySelf()->id;

  const struct {
    const char* name;
    Variable variable;
    bool applied;
  } rows[] = {
      {"creation-only map", {"m", "dm", true}, false},
      {"creation-only max players", {"\n0", 9, true}, false},
      {"the service's player count", {"\n3", 9, true}, false},
      {"the master's state", {"state", 2, true}, false},
      {"any member's open flag", {"\n2", false, true}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    a.events.clear();
    b.sfs.SetRoomVariables({row.variable}, rb);
    // A marker bob writes next: his session's requests are handled in order.
    b.sfs.SetRoomVariables({{"marker", row.name, true}}, rb);
    ASSERT_TRUE(Until([&] {
      const Event* e = a.Last(SFSEvent::ROOM_VARIABLES_UPDATE);
      return e != nullptr && e->changedVars == std::vector<std::string>{"marker"};
    }));
    EXPECT_EQ(a.Count(SFSEvent::ROOM_VARIABLES_UPDATE), row.applied ? 2 : 1);
    EXPECT_EQ(ra->GetVariable(row.variable.name) != nullptr, row.applied);
    if (row.applied) {
      ASSERT_NE(a.events.front().user, nullptr);
      EXPECT_EQ(a.events.front().user->id, bob);  // the writer comes with the update
    }
  }
  // The creator may write its creation-only keys.
  a.events.clear();
  a.sfs.SetRoomVariables({{"m", "ctf", true}}, ra);
  ASSERT_TRUE(Until([&] { return b.sfs.LastJoinedRoom()->GetVariable("m") != nullptr; }));

  // Bob's removal of alice's stored event takes nothing; alice's own does.
  a.sfs.SendExtension("rpc", Hashtable{{"e", Value::Byte(2)}, {"o", engine::ByteArray{1}}, {"p", Value::Byte(0)},
                                       {"i", 7}, {"c", Value::Byte(4)}}, ra);
  ASSERT_TRUE(Until([&] { return b.Last(SFSEvent::EXTENSION_RESPONSE) != nullptr; }));
  b.events.clear();
  b.sfs.SendExtension("rpc", Hashtable{{"e", Value::Byte(2)}, {"o", engine::ByteArray{}}, {"p", Value::Byte(0)},
                                       {"i", 7}, {"c", Value::Byte(6)}}, rb);
  Client c;
  LogIn(c, "carol");
  c.sfs.JoinRoom("r3");
  ASSERT_TRUE(Until([&] {
    c.sfs.ProcessEvents();
    return c.Last(SFSEvent::EXTENSION_RESPONSE) != nullptr;
  }));
  EXPECT_EQ(GetArray(c.Last(SFSEvent::EXTENSION_RESPONSE)->object, "a")->size(), 1u);
  EXPECT_EQ(a.Count(SFSEvent::EXTENSION_RESPONSE), 0);
}

TEST_F(SmartFoxServerTest, SessionsWithoutALoginAndFromOneAddressAreBounded) {
  server.Stop();
  server.SetLimits(2, 300);
  ASSERT_TRUE(server.Start(0));
  ConfigData config;
  config.port = server.Port();
  auto connect = [&](Client& c) {
    c.sfs.Connect(config);
    EXPECT_TRUE(Until([&] {
      c.sfs.ProcessEvents();
      return c.Last(SFSEvent::CONNECTION) != nullptr;
    }));
  };
  LogIn(a, "alice");
  Client idle, third;
  connect(idle);
  connect(third);  // accepted by TCP, closed by the server at once
  EXPECT_TRUE(Until([&] {
    third.sfs.ProcessEvents();
    idle.sfs.ProcessEvents();
    return third.Last(SFSEvent::CONNECTION_LOST) != nullptr;
  }));
  // The idle one is closed after the login time-out; alice stays.
  EXPECT_TRUE(Until([&] {
    idle.sfs.ProcessEvents();
    return idle.Last(SFSEvent::CONNECTION_LOST) != nullptr;
  }));
  EXPECT_EQ(a.Last(SFSEvent::CONNECTION_LOST), nullptr);
  LogIn(b, "bob");
  EXPECT_NE(b.Last(SFSEvent::LOGIN), nullptr);
}

TEST_F(SmartFoxServerTest, AChatRoomKeepsItsNewestMessagesWithIdsForJoiners) {
  LogIn(a, "alice");
  RoomSettings chat;
  chat.name = "@clan7";
  chat.groupId = "chats";
  chat.maxUsers = 32;
  chat.extension = {"sfspun", "my.test.MyChat"};
  a.sfs.CreateRoom(chat, true);
  ASSERT_TRUE(Until([&] { return a.Last(SFSEvent::ROOM_JOIN) != nullptr; }));
  RoomPtr room = a.sfs.LastJoinedRoom();
  // 105 small messages and one too large to keep: ids 1-106, the newest 100 small ones kept.
  for (int i = 1; i <= 106; ++i) {
    const std::string text = i == 50 ? std::string(9000, 'x') : "m" + std::to_string(i);
    a.sfs.SendPublicMessage(text, Hashtable{{"s0", engine::StringArray{"n", text}}}, room);
  }
  ASSERT_TRUE(Until([&] { return a.Count(SFSEvent::PUBLIC_MESSAGE) == 106; }));
  LogIn(b, "bob");
  b.sfs.JoinRoom("@clan7");
  ASSERT_TRUE(Until([&] { return b.Last(SFSEvent::EXTENSION_RESPONSE) != nullptr; }));
  const Event& plog = *b.Last(SFSEvent::EXTENSION_RESPONSE);
  EXPECT_EQ(plog.params.Get(Value("cmd")), Value("plog"));
  const auto* lines = GetArray(plog.object, "o");
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->size(), 100u);
  const auto& first = *lines->front().TryGet<engine::ValueArray>();
  const auto& last = *lines->back().TryGet<engine::ValueArray>();
  EXPECT_EQ(first[0], Value(a.sfs.MySelf()->id));
  EXPECT_EQ(first[1], Value("alice"));
  EXPECT_EQ(first[3], Value(6));  // 1-5 gone, 50 never kept
  EXPECT_EQ(last[3], Value(106));
  EXPECT_EQ(*last[2].TryGet<Hashtable>(), (Hashtable{{"s0", engine::StringArray{"n", "m106"}}}));
}

}  // namespace
}  // namespace servers::smartfox
