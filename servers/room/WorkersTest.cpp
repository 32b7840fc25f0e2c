// Game servers on worker threads of one process: the master places each new
// room on the least loaded, sends all of its players there, and rooms on
// different workers play side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "servers/room/AuthProvider.h"
#include "servers/room/TestWorld.h"

namespace servers::room::testing {
namespace {

constexpr int16_t kNotAllowed = -3;

// Asks the master for room `room` (227 create, 226 join in `mode`) and answers the game address it names.
std::string PlaceAt(World& w, TestClient& c, const std::string& user, uint8_t code, const std::string& room,
                    int mode = 0) {
  auto auth = Authenticate(c, w.master(), user);
  if (!auth || auth->ReturnCode != 0) return "";
  ParameterTable p{{255, Value(room)}};
  if (mode != 0) p.Set(215, B(mode));
  auto answer = c.Call(code, p);
  Disconnect(c);
  if (!answer || answer->ReturnCode != 0) return "";
  const std::string* game = answer->Parameters.Get(230).AsString();
  return game != nullptr ? *game : "";
}

// Enters `room` at game address `game` (227 create, 226 join).
std::optional<OperationResponse> EnterAt(TestClient& c, const std::string& game, const std::string& user, uint8_t code,
                                         const std::string& room) {
  auto auth = Authenticate(c, game, user);
  if (!auth || auth->ReturnCode != 0) return auth;
  ParameterTable p = code == 227 ? Options(4) : ParameterTable{};
  p.Set(255, Value(room));
  p.Set(249, Value(Hashtable{{B(255), Value("nick-" + user)}}));
  return c.Call(code, p, kSealed);
}

TEST(GameWorkers, RoomsOnTwoWorkersPlaySideBySide) {
  EnetWorld w(TestConfig(), 2);
  ASSERT_TRUE(w.started());
  ASSERT_EQ(w.config().GameServers(), 2u);
  ASSERT_NE(w.config().GameAddress(0), w.config().GameAddress(1));
  std::map<std::string, std::unique_ptr<TestClient>> c;
  for (const char* user : {"a1", "a2", "b1", "b2"}) c[user] = w.Client();

  // Each room's creator and joiner are both sent to the room's worker.
  const std::string roomA = PlaceAt(w, *c["a1"], "a1", 227, "A");
  const std::string roomB = PlaceAt(w, *c["b1"], "b1", 227, "B");
  ASSERT_FALSE(roomA.empty());
  ASSERT_FALSE(roomB.empty());
  EXPECT_NE(roomA, roomB);
  EXPECT_EQ(PlaceAt(w, *c["a2"], "a2", 226, "A"), roomA);  // reserved, not made yet
  ASSERT_EQ(EnterAt(*c["a1"], roomA, "a1", 227, "A")->ReturnCode, 0);
  ASSERT_EQ(EnterAt(*c["b1"], roomB, "b1", 227, "B")->ReturnCode, 0);
  EXPECT_EQ(PlaceAt(w, *c["b2"], "b2", 226, "B"), roomB);  // made
  ASSERT_EQ(EnterAt(*c["a2"], roomA, "a2", 226, "A")->ReturnCode, 0);

  // A join at the other worker is refused, and the room's own worker still takes the player.
  auto wrong = EnterAt(*c["b2"], roomA, "b2", 226, "B");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->ReturnCode, kNotAllowed);
  EXPECT_EQ(wrong->DebugMessage, "room is on another game server");
  Disconnect(*c["b2"]);
  ASSERT_EQ(EnterAt(*c["b2"], roomB, "b2", 226, "B")->ReturnCode, 0);

  auto joined = [&](const char* user) {
    return c[user]->WaitUntil([&] {
      const auto& events = c[user]->events;
      return std::any_of(events.begin(), events.end(), [](const auto& e) { return e.Code == 255 && e.Sender == 2; });
    });
  };
  ASSERT_TRUE(joined("a1"));
  ASSERT_TRUE(joined("b1"));
  w.Advance(100);
  for (auto& [user, client] : c) client->events.clear();

  // Both rooms raise at once; each event reaches its own room's other player only.
  for (int round = 0; round < 20; ++round) {
    c["a1"]->peer().SendOperation(253, Raise(5, Value("from A")));
    c["b1"]->peer().SendOperation(253, Raise(6, Value("from B")));
    c["a1"]->peer().SendOutgoingCommands();
    c["b1"]->peer().SendOutgoingCommands();
  }
  auto count = [&](const char* user, uint8_t code) {
    const auto& events = c[user]->events;
    return std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.Code == code; });
  };
  ASSERT_TRUE(c["a2"]->WaitUntil([&] { return count("a2", 5) == 20; }));
  ASSERT_TRUE(c["b2"]->WaitUntil([&] { return count("b2", 6) == 20; }));
  w.Advance(100);
  for (const char* user : {"a1", "a2", "b1"}) EXPECT_EQ(count(user, 6), 0) << user;
  for (const char* user : {"a1", "b1", "b2"}) EXPECT_EQ(count(user, 5), 0) << user;
  const auto& got = c["b2"]->events;
  const auto six = std::find_if(got.begin(), got.end(), [](const auto& e) { return e.Code == 6; });
  ASSERT_NE(six, got.end());
  EXPECT_EQ(six->Parameters.Get(245), Value("from B"));
  EXPECT_EQ(six->Sender, 1);
}

TEST(GameWorkers, NewRoomsGoToTheLeastLoadedWorker) {
  EnetWorld w(TestConfig(), 3);
  ASSERT_TRUE(w.started());
  // Two logged-in players on game server 0, one on game server 1, none on 2.
  std::vector<std::unique_ptr<TestClient>> players;
  for (const auto& [game, user] : std::vector<std::pair<size_t, std::string>>{{0, "p0"}, {0, "p1"}, {1, "p2"}}) {
    players.push_back(w.Client());
    ASSERT_EQ(Authenticate(*players.back(), w.config().GameAddress(game), user)->ReturnCode, 0);
  }
  auto maker = w.Client();
  // Loads 2, 1, 0; then the room placed on 2 counts: 2, 1, 1; then 2, 2, 1.
  EXPECT_EQ(PlaceAt(w, *maker, "m", 227, "X"), w.config().GameAddress(2));
  EXPECT_EQ(PlaceAt(w, *maker, "m", 227, "Y"), w.config().GameAddress(1));
  EXPECT_EQ(PlaceAt(w, *maker, "m", 226, "Z", 1), w.config().GameAddress(2));  // join or create
  // A player leaving a worker frees its share.
  Disconnect(*players[0]);
  Disconnect(*players[1]);
  w.Advance(100);
  EXPECT_EQ(PlaceAt(w, *maker, "m", 227, "W"), w.config().GameAddress(0));
}

// A failure in the core on one connection's message drops that connection,
// logged; the worker goes on serving the others.
TEST(GameWorkers, AFailureOnOneConnectionDropsItAlone) {
  RoomServerConfig config = TestConfig();
  config.auth = MakeFunctionProvider([](const AuthRequest& r) -> AuthResult {
    if (r.userId == "boom") throw std::runtime_error("provider fault");
    AuthResult ok;
    ok.ok = true;
    ok.userId = r.userId;
    return ok;
  });
  EnetWorld w(config, 2);
  ASSERT_TRUE(w.started());
  std::mutex lock;  // the listener runs on the worker's thread
  std::vector<std::string> errors;
  const int listener = engine::Log::AddListener([&](engine::LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> hold(lock);
    if (level == engine::LogLevel::Error) errors.emplace_back(text);
  });
  auto bad = w.Client();
  ASSERT_TRUE(bad->ConnectTo(w.game()));
  bad->peer().SendOperation(230, Credentials("boom"), kSealed);
  EXPECT_TRUE(bad->WaitForStatus(sdk::realtime::StatusCode::DisconnectByServerLogic));
  engine::Log::RemoveListener(listener);
  {
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("provider fault"), std::string::npos) << errors[0];
  }
  for (size_t game : {0, 1}) {
    auto good = w.Client();
    auto auth = Authenticate(*good, w.config().GameAddress(game), "fine" + std::to_string(game));
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->ReturnCode, 0);
  }
}

}  // namespace
}  // namespace servers::room::testing
