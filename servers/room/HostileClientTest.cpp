// What one player or one socket must not be able to do to the room server:
// make answers too large to send, fill its memory, take another's id, or take
// all of its connections.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/base/Log.h"
#include "sdk/realtime/StatusCode.h"
#include "sdk/realtime/Transport.h"
#include "sdk/realtime/wire/Limits.h"
#include "servers/room/TestWorld.h"

namespace servers::room::testing {
namespace {

namespace Status = sdk::realtime::StatusCode;

ParameterTable SetRoom(Hashtable changes) { return ParameterTable{{251, Value(std::move(changes))}, {250, Value(true)}}; }

// Raises an event to cache and gives the server's refusal code, 0 once it took
// it. A taken event has no answer, so a properties call after it (on the same
// ordered channel) marks the point by which a refusal would have come.
int16_t RaiseToCache(TestClient& c, const Value& content) {
  EXPECT_TRUE(c.peer().SendOperation(253, Raise(1, content, 0, 4), kSealed));
  EXPECT_TRUE(c.peer().SendOperation(251, {}, kSealed));
  EXPECT_TRUE(c.TakeResponse(251, 30000)) << "no answer from the server";
  auto refusal = c.TakeResponse(253, 0);
  return refusal ? refusal->ReturnCode : int16_t{0};
}

TEST(HostileClient, OversizedWritesAreRefusedAndEveryAnswerStillGoes) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), lobby = w.Client(), c = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(8))->ReturnCode, 0);
  {
    // A create whose listed "m" could not go into a room list.
    auto other = w.Client();
    ParameterTable options = Options(8);
    Hashtable props = *options.Find(248)->TryGet<Hashtable>();
    props.Set(Value("m"), Value(std::string(600000, 'm')));
    options.Set(248, Value(props));
    EXPECT_EQ(Enter(w, *other, "olga", 227, "Big", options)->ReturnCode, 32709);
  }
  const struct {
    const char* name;
    bool forActor;
    Hashtable changes;
  } refused[] = {
      {"one room property", false, Hashtable{{Value("big"), Value(std::string(20000, 'x'))}}},
      {"a listed room property", false, Hashtable{{Value("m"), Value(std::string(2000, 'x'))}}},
      {"one actor property", true, Hashtable{{Value("big"), Value(std::string(1100000 / 2, 'x'))}}},
  };
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    ParameterTable p = SetRoom(row.changes);
    if (row.forActor) p.Set(254, I(1));
    auto answer = a->Call(252, p, kSealed);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ReturnCode, 32709);
  }
  // Many properties each within its bound: the room's sum stops them.
  int16_t last = 0;
  int applied = 0;
  for (int i = 0; i < 20 && last == 0; ++i) {
    auto answer = a->Call(252, SetRoom({{Value("p" + std::to_string(i)), Value(std::string(15000, 'p'))}}), kSealed);
    ASSERT_TRUE(answer);
    last = answer->ReturnCode;
    if (last == 0) ++applied;
  }
  EXPECT_EQ(last, 32709);
  EXPECT_GE(applied, 7);

  ASSERT_TRUE(lobby->ConnectTo(w.master()));
  ASSERT_EQ(lobby->Call(230, Credentials("lena"), kSealed)->ReturnCode, 0);
  ASSERT_EQ(lobby->Call(229, {})->ReturnCode, 0);
  auto list = lobby->TakeEvent(230);
  ASSERT_TRUE(list);
  const Hashtable* rooms = list->Parameters.Get(222).TryGet<Hashtable>();
  ASSERT_TRUE(rooms != nullptr);
  EXPECT_TRUE(rooms->Contains(Value("R")));
  EXPECT_FALSE(rooms->Contains(Value("Big")));

  auto joined = Enter(w, *c, "carol", 226, "R");
  ASSERT_TRUE(joined);
  ASSERT_EQ(joined->ReturnCode, 0);
  const Hashtable& props = *joined->Parameters.Get(248).TryGet<Hashtable>();
  EXPECT_EQ(props.Get(Value("p0")), Value(std::string(15000, 'p')));
  EXPECT_FALSE(props.Contains(Value("big")));
}

TEST(HostileClient, TheRoomCacheHasAByteBudget) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), c = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(8))->ReturnCode, 0);
  const Value big(std::string(500000, 'e'));
  int cached = 0;
  int16_t refusal = 0;
  for (int i = 0; i < 12 && refusal == 0; ++i) {
    refusal = RaiseToCache(*a, big);
    if (refusal == 0) ++cached;
  }
  EXPECT_EQ(refusal, 32709);
  EXPECT_EQ(cached, 8);  // 8 × 500 kB within 4 MiB, the 9th not
  ASSERT_EQ(Enter(w, *c, "carol", 226, "R")->ReturnCode, 0);
  ASSERT_TRUE(c->WaitUntil([&] {
    return std::count_if(c->events.begin(), c->events.end(), [](const auto& e) { return e.Code == 1; }) >= cached;
  }, 5000));
}

TEST(HostileClient, AnArrayOverTheElementBudgetIsNotRelayed) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(8))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
  b->Settle(60);
  b->events.clear();
  a->peer().SendOperation(253, Raise(1, Value(engine::ValueArray(70000))), kSealed);
  a->peer().SendOperation(253, Raise(3, Value(engine::ValueArray(60000))), kSealed);
  ASSERT_TRUE(b->TakeEvent(3));
  EXPECT_FALSE(b->HasEvent(1));
}

TEST(HostileClient, UnusedTicketsAreCappedAndShortLived) {
  RoomServerConfig config = LocalWorld::LocalConfig();
  config.maxUnusedTicketsPerAddress = 4;
  config.unusedTicketMs = 2000;
  LocalWorld w(config);
  auto a = w.Client();
  ASSERT_TRUE(a->ConnectTo(w.name()));
  std::string token;
  for (int i = 0; i < 4; ++i) {
    auto answer = a->Call(230, Credentials("alice"), kSealed);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->ReturnCode, 0);
    token = *answer->Parameters.Get(221).AsString();
  }
  auto over = a->Call(230, Credentials("alice"), kSealed);
  ASSERT_TRUE(over);
  EXPECT_EQ(over->ReturnCode, 32709);
  EXPECT_EQ(w.server.TicketCount(), 4u);

  // The last ticket outlives its connection for a short while: the master takes it.
  Disconnect(*a);
  w.Advance(1000);
  ASSERT_TRUE(a->ConnectTo(w.master()));
  auto master = a->Call(230, {{221, Value(token)}}, kSealed);
  ASSERT_TRUE(master);
  EXPECT_EQ(master->ReturnCode, 0);
  // The others, never used, go after their life; the used one and the new one stay.
  w.Advance(2100);
  EXPECT_EQ(w.server.TicketCount(), 2u);

  auto late = w.Client();
  ASSERT_TRUE(late->ConnectTo(w.name()));
  auto first = late->Call(230, Credentials("bob"), kSealed);
  ASSERT_TRUE(first);
  Disconnect(*late);
  w.Advance(2100);
  ASSERT_TRUE(late->ConnectTo(w.master()));
  auto expired = late->Call(230, {{221, first->Parameters.Get(221)}}, kSealed);
  ASSERT_TRUE(expired);
  EXPECT_EQ(expired->ReturnCode, 32767);
}

// A raw ENet client whose own limit lets it send 32 MiB: the server's ENet
// takes none of it, so the server never sees the message (which it would log
// as malformed); 512 KiB reaches it.
TEST(HostileClient, EnetRefusesPacketsOverTheMessageLimit) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  ASSERT_TRUE(sdk::realtime::InitializeEnet());
  auto reaches = [&](size_t bytes) {
    engine::LogCapture log;
    ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
    host->checksum = enet_crc32;
    host->maximumPacketSize = 64u << 20;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = w.config().gamePort;
    ENetPeer* peer = enet_host_connect(host, &address, 2, 0);
    ENetEvent e;
    bool connected = false;
    for (int i = 0; i < 200 && !connected; ++i) {
      connected = enet_host_service(host, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_CONNECT;
    }
    EXPECT_TRUE(connected);
    std::vector<uint8_t> payload(bytes, 0x10);
    enet_peer_send(peer, 0, enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
    bool seen = false;
    for (int i = 0; i < 150 && !seen; ++i) {
      while (enet_host_service(host, &e, 10) > 0) {
      }
      seen = log.Contains("malformed message");
    }
    enet_host_destroy(host);
    return seen;
  };
  EXPECT_FALSE(reaches(32u << 20));
  EXPECT_TRUE(reaches(512u << 10));
}

// A burst of connects at once all get in, up to the slots the server has and
// no further (the server uses its slots as it needs them).
TEST(HostileClient, ABurstOfConnectsGetsInUpToTheSlots) {
  RoomServerConfig config = TestConfig();
  config.maxCcu = 100;  // 117 slots per role
  EnetWorld w(config);
  ASSERT_TRUE(w.started());
  ASSERT_TRUE(sdk::realtime::InitializeEnet());
  constexpr int kTries = 125, kSlots = 117;
  ENetHost* host = enet_host_create(nullptr, kTries, 2, 0, 0);
  ASSERT_NE(host, nullptr);
  host->checksum = enet_crc32;
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = w.config().masterPort;
  for (int i = 0; i < kTries; ++i) enet_peer_timeout(enet_host_connect(host, &address, 2, 0), 0, 1500, 1500);
  int connected = 0, refused = 0;
  ENetEvent e;
  for (int i = 0; i < 400 && connected + refused < kTries; ++i) {
    while (enet_host_service(host, &e, 10) > 0) {
      connected += e.type == ENET_EVENT_TYPE_CONNECT;
      refused += e.type == ENET_EVENT_TYPE_DISCONNECT;
    }
  }
  enet_host_destroy(host);
  EXPECT_EQ(connected, kSlots);
  EXPECT_EQ(refused, kTries - kSlots);
}

// With a provider the id is the provider's: a client that sends another's id
// gets its own, an anonymous login is refused, and only the owner takes its
// inactive actor back.
TEST(HostileClient, WithAProviderNoLoginTakesAnotherId) {
  RoomServerConfig config = TestConfig();
  config.auth = MakeFunctionProvider([](const AuthRequest& r) {
    AuthResult result;
    const std::string token = QueryParameter(r.getParameters, "token");
    result.ok = !token.empty();
    result.userId = "user-" + token;  // the id this token belongs to
    return result;
  });
  EnetWorld w(config);
  ASSERT_TRUE(w.started());
  auto login = [&](TestClient& c, const std::string& address, const std::string& claimed, const std::string& token) {
    ParameterTable p = Credentials(claimed);
    p.Set(216, Value("id=" + claimed + "&token=" + token));
    EXPECT_TRUE(c.ConnectTo(address));
    return c.Call(230, p, kSealed);
  };
  auto anonymous = w.Client();
  ASSERT_TRUE(anonymous->ConnectTo(w.master()));
  auto refused = anonymous->Call(230, {{224, Value("app")}, {220, Value("1.0")}, {225, Value("user-a")}}, kSealed);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->ReturnCode, 32755);

  auto a = w.Client(), m = w.Client();
  auto first = login(*a, w.game(), "user-a", "a");
  ASSERT_EQ(first->ReturnCode, 0);
  EXPECT_EQ(first->Parameters.Get(225), Value("user-a"));
  ParameterTable create = Options(8, 60000);
  create.Set(255, Value("R"));
  create.Set(250, Value(true));
  ASSERT_EQ(a->Call(227, create, kSealed)->ReturnCode, 0);
  a->peer().Disconnect();  // inactive
  a->WaitForStatus(Status::Disconnect);

  auto forged = login(*m, w.game(), "user-a", "m");
  ASSERT_EQ(forged->ReturnCode, 0);
  EXPECT_EQ(forged->Parameters.Get(225), Value("user-m"));
  auto rejoin = m->Call(226, {{255, Value("R")}, {215, B(3)}}, kSealed);
  ASSERT_TRUE(rejoin);
  EXPECT_EQ(rejoin->ReturnCode, 32704);

  auto again = w.Client();
  ASSERT_EQ(login(*again, w.game(), "user-a", "a")->ReturnCode, 0);
  auto back = again->Call(226, {{255, Value("R")}, {215, B(3)}}, kSealed);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->ReturnCode, 0);
  EXPECT_EQ(back->Parameters.Get(254), I(1));
}

TEST(HostileClient, OneAddressCannotFillTheServer) {
  RoomServerConfig config = TestConfig();
  config.maxConnectionsPerAddress = 3;
  config.authTimeoutMs = 300;
  EnetWorld w(config);
  ASSERT_TRUE(w.started());
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(w.Client());
    ASSERT_TRUE(clients.back()->ConnectTo(w.master()));
  }
  ASSERT_EQ(clients[0]->Call(230, Credentials("alice"), kSealed)->ReturnCode, 0);
  auto fourth = w.Client();
  ASSERT_TRUE(fourth->peer().Connect(w.master(), ""));
  EXPECT_TRUE(fourth->WaitForStatus(Status::DisconnectByServerUserLimit));
  // The two that never authenticated are dropped after the time-out, which
  // frees their places.
  EXPECT_TRUE(clients[1]->WaitForStatus(Status::DisconnectByServerLogic, 3000));
  EXPECT_TRUE(clients[2]->WaitForStatus(Status::DisconnectByServerLogic, 3000));
  auto later = w.Client();
  ASSERT_TRUE(later->ConnectTo(w.master()));
  EXPECT_EQ(later->Call(230, Credentials("bob"), kSealed)->ReturnCode, 0);
  EXPECT_EQ(std::count(clients[0]->statuses.begin(), clients[0]->statuses.end(), Status::Disconnect), 0);
}

// An empty room lives at most --max-empty-room-ttl-ms, whatever its creator asked.
TEST(HostileClient, AnEmptyRoomLivesAtMostTheCappedTime) {
  RoomServerConfig config = LocalWorld::LocalConfig();
  config.maxEmptyRoomTtlMs = 1000;
  LocalWorld w(config);
  auto a = w.Client();
  ParameterTable options = Options(4);
  options.Set(236, I(3600000));
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", options)->ReturnCode, 0);
  ASSERT_EQ(a->Call(254, {}, kSealed)->ReturnCode, 0);
  w.Advance(900);
  EXPECT_EQ(w.server.RoomCount(), 1u);
  w.Advance(200);
  EXPECT_EQ(w.server.RoomCount(), 0u);
}

// Cached events count against their sender over every room and against all
// rooms together: one user's rooms cannot fill the server's memory.
TEST(HostileClient, TheCacheHasABudgetPerUserAndInAll) {
  RoomServerConfig config = TestConfig();
  config.maxCacheBytesPerUser = 1100000;
  config.maxCacheBytesTotal = 1600000;
  EnetWorld w(config);
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R1", Options(8))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "R1")->ReturnCode, 0);
  const Value big(std::string(500000, 'e'));
  engine::LogCapture log;
  const struct {
    const char* what;
    TestClient* client;
    int16_t code;
  } cases[] = {
      {"alice's first", a.get(), 0},
      {"alice's second", a.get(), 0},
      {"alice's third: her budget", a.get(), 32709},
      {"bob's first, beside her", b.get(), 0},
      {"bob's second: every room's budget", b.get(), 32709},
  };
  for (const auto& c : cases) EXPECT_EQ(RaiseToCache(*c.client, big), c.code) << c.what;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cache budget of user alice full"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cache budget of every room full"));
  // Alice's events go with her, and give their bytes back.
  ASSERT_EQ(a->Call(254, {}, kSealed)->ReturnCode, 0);
  EXPECT_EQ(RaiseToCache(*b, big), 0);
}

// A logged-in connection that sends nothing gives its place back; one that
// keeps talking stays.
TEST(HostileClient, IdleLoginsAreDropped) {
  RoomServerConfig config = LocalWorld::LocalConfig();
  config.idleLoginMs = 5000;
  LocalWorld w(config);
  auto idle = w.Client(), busy = w.Client();
  ASSERT_TRUE(Authenticate(*idle, w.master(), "idle"));
  ASSERT_TRUE(Authenticate(*busy, w.master(), "busy"));
  for (int i = 0; i < 4; ++i) {
    w.Advance(2000);
    busy->peer().FetchServerTimestamp();
    busy->Settle();
  }
  idle->Settle();
  EXPECT_TRUE(std::count(idle->statuses.begin(), idle->statuses.end(), Status::DisconnectByServerLogic) == 1);
  EXPECT_TRUE(std::count(busy->statuses.begin(), busy->statuses.end(), Status::DisconnectByServerLogic) == 0);
}

// A member that takes in nothing (acknowledges nothing) while the room sends
// it megabytes is dropped once its queue passes the bound, long before ENet's
// time-out; the members that keep up get every event.
TEST(HostileClient, AMemberThatTakesNothingInIsDroppedAtItsQueuesBound) {
  engine::LogCapture log;
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), slow = w.Client(), c = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(8))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *slow, "bob", 226, "R")->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *c, "carol", 226, "R")->ReturnCode, 0);
  slow->frozen = true;
  const Value big(std::string(500000, 'e'));
  constexpr int kSent = 24;  // 12 MB to each other member
  for (int i = 0; i < kSent; ++i) {
    ASSERT_TRUE(a->peer().SendOperation(253, Raise(1, big), SendFlags{}));
    a->Settle(10);
    c->Settle(10);
  }
  const auto got = [&] {
    return std::count_if(c->events.begin(), c->events.end(), [](const auto& e) { return e.Code == 1; });
  };
  EXPECT_TRUE(c->WaitUntil(
      [&] {
        a->Frame();
        return got() >= kSent && log.Contains("is dropped: it takes what is sent to it too slowly");
      },
      8000))
      << got() << " of " << kSent << " events came";
  EXPECT_TRUE(c->WaitUntil([&] { return c->HasEvent(254); })) << "the room did not hear the slow member leave";
}

// At the cap of unused tickets, the network holding most of them gives one up
// for a login from another: a group of addresses cannot refuse everyone else.
TEST(HostileClient, UnusedTicketsAtTheirCapComeFromTheLargestHolder) {
  RoomServerConfig config = LocalWorld::LocalConfig();
  config.requireEncryption = false;
  config.maxUnusedTickets = 6;
  sdk::realtime::testing::ManualClock clock;
  RoomServer server(config, clock);
  std::map<int, int16_t> answers;  // the last login answer per connection
  server.SetOutputs({[&](int conn, std::span<const uint8_t> bytes, bool, uint8_t) {
                       auto m = sdk::realtime::DecodeMessage(bytes, sdk::realtime::TypeRegistry::Global());
                       if (const auto* r = m ? std::get_if<sdk::realtime::OperationResponse>(&*m) : nullptr)
                         answers[conn] = r->ReturnCode;
                     },
                     [](int, uint32_t) {},
                     {}});
  const auto login = [&](int conn, const std::string& address) {
    server.OnConnect(conn, Role::Name, address);
    const auto send = [&](const sdk::realtime::Message& m) {
      server.OnMessage(conn, sdk::realtime::EncodeMessage(m, sdk::realtime::TypeRegistry::Global()), true, 0);
    };
    send(sdk::realtime::InitMessage{sdk::realtime::kProtocolVersion, "app", {}});
    send(sdk::realtime::OperationRequest{230, Credentials("u" + std::to_string(conn))});
    server.Tick();  // the provider's answer
    return answers.count(conn) ? answers[conn] : int16_t{-1};
  };
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(login(i, "127.0.1." + std::to_string(i)), 0) << i;
  EXPECT_EQ(login(7, "127.0.1.7"), 32709) << "the full group's own next login";
  EXPECT_EQ(login(8, "127.0.2.1"), 0) << "another network's login";
  EXPECT_EQ(login(9, "127.0.2.2"), 0);
  EXPECT_EQ(server.TicketCount(), 6u);
}

}  // namespace
}  // namespace servers::room::testing
