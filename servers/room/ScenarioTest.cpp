// End-to-end walks of clients through the room server: over ENet on loopback,
// or in process where time has to be advanced.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "engine/base/Log.h"
#include "sdk/realtime/PingMono.h"
#include "sdk/realtime/StatusCode.h"
#include "sdk/realtime/testing/ManualClock.h"
#include "sdk/realtime/wire/Limits.h"
#include "servers/room/TestWorld.h"

namespace servers::room::testing {
namespace {

namespace Status = sdk::realtime::StatusCode;

// One client goes from the name server to the master, to the game server and back to the master,
// and each authentication after the first uses the token from the answer before it. The steps
// can't be reordered: a token exists only once its answer has come, and the client disconnects
// before it connects to the next server.
TEST(RoomScenario, FullWalkThroughTheThreeServers) {
  RoomServerConfig config = TestConfig();
  config.auth = MakeFunctionProvider([](const AuthRequest& r) {
    AuthResult result;
    // The provider finds the token and the user id in the query string and accepts only the token
    // "t". The user id and data it returns must come out again as parameters 225 and 245 of the
    // first answer.
    result.ok = QueryParameter(r.getParameters, "token") == "t";
    result.userId = QueryParameter(r.getParameters, "id");
    result.data = Hashtable{{Value("lua"), Value("x")}, {Value("token"), Value("t")}};
    return result;
  });
  EnetWorld w(config);
  ASSERT_TRUE(w.started());
  auto a = w.Client();

  ASSERT_TRUE(a->peer().Connect(w.name(), "ns"));
  ASSERT_TRUE(a->WaitForStatus(Status::Connect));
  ASSERT_TRUE(a->peer().EstablishEncryption());
  ASSERT_TRUE(a->WaitForStatus(Status::EncryptionEstablished));
  // The whole list is compared, so an extra status between connecting and encrypting fails the
  // test just as a missing one does.
  EXPECT_EQ(a->statuses, (std::vector<int>{Status::Connect, Status::EncryptionEstablished}));
  auto name = a->Call(230, Credentials("alice"), kSealed);
  ASSERT_TRUE(name);
  ASSERT_EQ(name->ReturnCode, 0) << name->DebugMessage;
  EXPECT_EQ(name->Parameters.Get(230), Value(w.master()));
  EXPECT_EQ(name->Parameters.Get(225), Value("alice"));
  EXPECT_EQ(name->Parameters.Get(245),
            Value(Hashtable{{Value("lua"), Value("x")}, {Value("token"), Value("t")}}));
  // The string is dereferenced without a check of its own, so the assertion on the return code has
  // to come first: a refused answer ends the test before this line.
  const std::string token1 = *name->Parameters.Get(221).AsString();
  EXPECT_EQ(token1.size(), 32u);
  Disconnect(*a);

  ASSERT_TRUE(a->ConnectTo(w.master()));
  auto master = a->Call(230, {{221, Value(token1)}}, kSealed);
  ASSERT_TRUE(master);
  ASSERT_EQ(master->ReturnCode, 0) << master->DebugMessage;
  // The provider's data comes only with the answer to the credentials. An authentication by token
  // must not repeat it.
  EXPECT_FALSE(master->Parameters.Contains(245));
  const std::string token2 = *master->Parameters.Get(221).AsString();
  // Each server answers with a token of its own, so the walk goes on with token2 and later token3
  // rather than the first one.
  EXPECT_NE(token2, token1);
  ASSERT_TRUE(a->TakeEvent(226));
  auto lobby = a->Call(229, {});
  ASSERT_TRUE(lobby);
  EXPECT_EQ(lobby->ReturnCode, 0);
  auto list = a->TakeEvent(230);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Parameters.Get(222), Value(Hashtable{}));
  // On the master this operation only gives out the room's name and the game server's address. The
  // room itself is made by the second 227, sent to the game server below.
  auto created = a->Call(227, {{255, Value("R")}});
  ASSERT_TRUE(created);
  ASSERT_EQ(created->ReturnCode, 0);
  EXPECT_EQ(created->Parameters.Get(255), Value("R"));
  EXPECT_EQ(created->Parameters.Get(230), Value(w.game()));
  Disconnect(*a);

  ASSERT_TRUE(a->ConnectTo(w.game()));
  auto game = a->Call(230, {{221, Value(token2)}}, kSealed);
  ASSERT_TRUE(game);
  ASSERT_EQ(game->ReturnCode, 0);
  const std::string token3 = *game->Parameters.Get(221).AsString();
  EXPECT_NE(token3, token2);
  ParameterTable create = Options(8);
  create.Set(255, Value("R"));
  create.Set(249, Value(Hashtable{{B(255), Value("Alice")}}));
  create.Set(250, Value(true));
  auto room = a->Call(227, create, kSealed);
  ASSERT_TRUE(room);
  ASSERT_EQ(room->ReturnCode, 0);
  // The creator is actor 1, and the list of actors holds that number alone, since nobody else has
  // joined.
  EXPECT_EQ(room->Parameters.Get(254), I(1));
  EXPECT_EQ(room->Parameters.Get(252), Value(engine::IntArray{1}));
  auto join = a->TakeEvent(255);
  ASSERT_TRUE(join);
  EXPECT_EQ(join->Sender, 1);
  auto leave = a->Call(254, {});
  ASSERT_TRUE(leave);
  EXPECT_EQ(leave->ReturnCode, 0);
  Disconnect(*a);

  // The way back: the master accepts the token issued by the game server, so a client that leaves
  // a room doesn't have to show its credentials again.
  ASSERT_TRUE(a->ConnectTo(w.master()));
  auto back = a->Call(230, {{221, Value(token3)}}, kSealed);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ReturnCode, 0);
  EXPECT_NE(*back->Parameters.Get(221).AsString(), token3);
}

// Each row changes the configuration if it needs to, runs one short exchange in a world of its own
// and hands back the answer that should carry the refusal. The checks after the table are shared,
// so a row only has to get as far as that last answer.
TEST(RoomScenario, AuthenticationRefusals) {
  struct Row {
    const char* name;
    std::function<void(RoomServerConfig&)> configure;
    std::function<std::optional<OperationResponse>(LocalWorld&, TestClient&)> run;
    int16_t expected;
  };
  const std::vector<Row> rows = {
      {"unknown app id", [](RoomServerConfig& c) { c.appIds = {"app"}; },
       [](LocalWorld& w, TestClient& c) {
         ParameterTable p = Credentials("a");
         // Set after Credentials has filled the table, so only the app id is wrong: the
         // configuration above accepts "app" and nothing else.
         p.Set(224, Value("other"));
         c.ConnectTo(w.name());
         return c.Call(230, p, kSealed);
       },
       32767},
      {"unknown region", nullptr, [](LocalWorld& w, TestClient& c) { return Authenticate(c, w.name(), "a", "xx/*"); },
       32756},
      {"provider refusal",
       [](RoomServerConfig& c) {
         c.auth = MakeFunctionProvider([](const AuthRequest&) { return AuthResult{false, "", "", {}, "banned"}; });
       },
       [](LocalWorld& w, TestClient& c) {
         auto r = Authenticate(c, w.name(), "a");
         // A fatal assertion needs a function returning void, so the lambda only guards the
         // access. An absent answer is passed on and fails at ASSERT_TRUE(r) in the loop below.
         if (r) {
           EXPECT_EQ(r->DebugMessage, "banned");
         }
         return r;
       },
       32755},
      {"unsealed custom authentication", nullptr,
       [](LocalWorld& w, TestClient& c) {
         // Both the connection and the call go without encryption here. The credentials are the
         // usual ones, so the refusal comes from how they were sent and not from what they say.
         c.ConnectTo(w.name(), "", false);
         return c.Call(230, Credentials("a"));
       },
       32755},
      {"expired token", [](RoomServerConfig& c) { c.tokenTtlMs = 1000; },
       [](LocalWorld& w, TestClient& c) {
         auto r = Authenticate(c, w.name(), "a");
         Disconnect(c);
         // The token lives 1000 ms and the clock moves 1500 ms, so it is 500 ms past its end when
         // the master sees it. The clock can be moved like this only in the in-process world.
         w.Advance(1500);
         c.ConnectTo(w.master());
         return c.Call(230, {{221, r->Parameters.Get(221)}}, kSealed);
       },
       32753},
      {"max ccu", [](RoomServerConfig& c) { c.maxCcu = 1; },
       [](LocalWorld& w, TestClient& c) {
         // The first client lives until the lambda returns, which is after the second
         // authentication has been answered. It therefore still holds the only place when "a" asks
         // for one.
         auto other = w.Client();
         EXPECT_EQ(Authenticate(*other, w.master(), "b")->ReturnCode, 0);
         return Authenticate(c, w.master(), "a");
       },
       32757},
      {"room operation before authentication", nullptr,
       [](LocalWorld& w, TestClient& c) {
         // The client connects but doesn't authenticate, so the room operation is the first one
         // the master gets from it.
         c.ConnectTo(w.master());
         return c.Call(226, {{255, Value("R")}});
       },
       -3},
      {"second authentication on the master", nullptr,
       [](LocalWorld& w, TestClient& c) {
         // The answer to the first authentication isn't looked at. What counts is that the second
         // one, on the same connection, is refused with the same code as an operation sent too
         // early.
         Authenticate(c, w.master(), "a");
         return c.Call(230, Credentials("a"), kSealed);
       },
       -3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RoomServerConfig config = LocalWorld::LocalConfig();
    // Rows without a configuration step hold an empty std::function, and calling one would throw
    // std::bad_function_call.
    if (row.configure) row.configure(config);
    LocalWorld w(config);
    auto c = w.Client();
    std::optional<OperationResponse> r = row.run(w, *c);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ReturnCode, row.expected) << r->DebugMessage;
  }

  // A protocol the server does not speak: the connection is refused by logic.
  LocalWorld w;
  auto c = w.Client();
  c->SetInitVersion(2);
  ASSERT_TRUE(c->peer().Connect(w.name(), "ns"));
  ASSERT_TRUE(c->WaitForStatus(Status::Disconnect));
  // There is no Connect status in the list: the client learns of the refusal without ever having
  // been told that it was connected.
  EXPECT_EQ(c->statuses, (std::vector<int>{Status::DisconnectByServerLogic, Status::Disconnect}));
}

TEST(RoomScenario, RegionsInConfigurationOrder) {
  RoomServerConfig config = TestConfig();
  config.regions = {{"eu", "", ""}, {"us", "c1", ""}, {"asia", "", ""}};
  EnetWorld w(config);
  ASSERT_TRUE(w.started());
  auto a = w.Client();
  ASSERT_TRUE(a->ConnectTo(w.name()));
  auto auth = a->Call(230, {{224, Value("app")}, {220, Value("1.0_1.101")}, {210, Value("eu/*")}});
  ASSERT_TRUE(auth);
  EXPECT_EQ(auth->ReturnCode, 0);
  auto regions = a->Call(220, {{224, Value("app")}, {220, Value("1.0_1.101")}});
  ASSERT_TRUE(regions);
  ASSERT_EQ(regions->ReturnCode, 0);
  // The order is that of the configuration, not alphabetical: "asia" stays last. A cluster is
  // joined to its region with a slash, so {"us", "c1"} becomes "us/c1", while a region without one
  // is listed by its bare name.
  EXPECT_EQ(regions->Parameters.Get(210), Value(engine::StringArray{"eu", "us/c1", "asia"}));
  // The addresses run parallel to the names, one for each region, so the master's address is
  // expected three times.
  EXPECT_EQ(regions->Parameters.Get(230), Value(engine::StringArray(3, w.master())));
}

// All three clients use the same game server and differ only in the region they authenticate with.
// A room is found by region and name together, so two rooms called "R" can exist side by side.
TEST(RoomScenario, EachRegionHasItsOwnRooms) {
  LocalWorld w;
  auto a = w.Client(), b = w.Client(), c = w.Client();
  ParameterTable create = Options(4);
  create.Set(255, Value("R"));
  create.Set(250, Value(true));
  ASSERT_EQ(Authenticate(*a, w.game(), "alice", "eu/*")->ReturnCode, 0);
  ASSERT_EQ(Authenticate(*b, w.game(), "bob", "us/*")->ReturnCode, 0);
  ASSERT_EQ(Authenticate(*c, w.game(), "carol", "us/*")->ReturnCode, 0);
  auto ra = a->Call(227, create, kSealed), rb = b->Call(227, create, kSealed);
  ASSERT_TRUE(ra && rb);
  EXPECT_EQ(ra->ReturnCode, 0);
  EXPECT_EQ(rb->ReturnCode, 0);  // the same name in another region
  EXPECT_EQ(rb->Parameters.Get(254), I(1));
  // Carol authenticated for the same region as Bob, so "R" means his room to her and she becomes
  // actor 2 in it. Had she landed in Alice's room, Alice would see a second 255 below.
  auto rc = c->Call(226, {{255, Value("R")}, {250, Value(true)}}, kSealed);
  ASSERT_TRUE(rc);
  EXPECT_EQ(rc->Parameters.Get(254), I(2));
  // Time is given for a stray event to arrive. Without it, a count of one could simply mean that
  // the second event was still on its way.
  a->Settle();
  // Carol joined Bob's room: Alice saw only her own entry.
  EXPECT_EQ(std::count_if(a->events.begin(), a->events.end(), [](const auto& e) { return e.Code == 255; }), 1);
  // Bob gets two of these events, one for his own entry and one for Carol's.
  EXPECT_TRUE(b->TakeEvent(255) && b->TakeEvent(255));
  EXPECT_EQ(w.server.RoomCount(), 2u);
}

// Bob stays in the lobby and watches the list while others create, hide, show and join rooms. The
// events are taken strictly in order, so each change has to be consumed before the next is made,
// or a later check would look at an older event.
TEST(RoomScenario, RoomListFollowsTheRooms) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client();
  ASSERT_EQ(Authenticate(*b, w.master(), "bob")->ReturnCode, 0);
  ASSERT_EQ(b->Call(229, {})->ReturnCode, 0);
  ASSERT_TRUE(b->TakeEvent(230));
  ParameterTable secret = Options(4);
  secret.Set(190, Value("hunter2"));
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", secret)->ReturnCode, 0);
  auto listed = b->TakeEvent(229);
  ASSERT_TRUE(listed);
  const Hashtable* rooms = listed->Parameters.Get(222).TryGet<Hashtable>();
  ASSERT_TRUE(rooms != nullptr);
  const Hashtable* entry = rooms->Get(Value("R")).TryGet<Hashtable>();
  ASSERT_TRUE(entry != nullptr);
  EXPECT_EQ(entry->Get(B(255)), B(4));
  EXPECT_EQ(entry->Get(B(253)), Value(true));
  EXPECT_EQ(entry->Get(B(254)), Value(true));
  EXPECT_EQ(entry->Get(B(252)), B(1));
  EXPECT_EQ(entry->Get(Value("m")), Value("dm"));
  // Only whether the room has a password is listed, never the password.
  EXPECT_EQ(entry->Get(Value("pw")), Value(true));
  // The list carries only part of the room's own properties: "m" and "r" are there and "mcfg" is
  // held back. A player who joins does get "mcfg", as JoinAnswerAndJoinEvents checks.
  EXPECT_TRUE(entry->Contains(Value("r")));
  EXPECT_FALSE(entry->Contains(Value("mcfg")));

  // An invisible room is never listed.
  auto c = w.Client();
  ParameterTable hidden = Options(4);
  // The properties are copied, changed and set again, so the hidden room keeps everything else
  // that Options put there and differs in this one key.
  Hashtable props = *hidden.Get(248).TryGet<Hashtable>();
  props.Set(B(254), Value(false));
  hidden.Set(248, Value(props));
  ASSERT_EQ(Enter(w, *c, "carol", 227, "Hidden", hidden)->ReturnCode, 0);

  // Turning R invisible takes it off the list.
  ASSERT_EQ(a->Call(252, {{251, Value(Hashtable{{B(254), Value(false)}})}, {250, Value(true)}}, kSealed)->ReturnCode, 0);
  auto gone = b->TakeEvent(229);
  ASSERT_TRUE(gone);
  // A room that goes off the list is announced by an entry holding nothing but key 251 set to
  // true. The exact comparison also covers the hidden room: had its creation been listed, that
  // event would have been taken here instead.
  EXPECT_EQ(gone->Parameters.Get(222),
            Value(Hashtable{{Value("R"), Value(Hashtable{{B(251), Value(true)}})}}));
  ASSERT_EQ(a->Call(252, {{251, Value(Hashtable{{B(254), Value(true)}})}, {250, Value(true)}}, kSealed)->ReturnCode, 0);
  // The event for the room's return is consumed here, so that the next 229 taken is the one caused
  // by Dave's entry.
  ASSERT_TRUE(b->TakeEvent(229));
  // A player count change is listed again.
  auto d = w.Client();
  ASSERT_EQ(Enter(w, *d, "dave", 226, "R", {{190, Value("hunter2")}})->ReturnCode, 0);
  auto count = b->TakeEvent(229);
  ASSERT_TRUE(count);
  // Alice and Dave are in the room now, so the count goes from 1 to 2.
  EXPECT_EQ(count->Parameters.Get(222).TryGet<Hashtable>()->Get(Value("R")).TryGet<Hashtable>()->Get(B(252)), B(2));
  EXPECT_FALSE(count->Parameters.Get(222).TryGet<Hashtable>()->Contains(Value("Hidden")));
}

TEST(RoomScenario, CreateAndJoinRefusals) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client(), c = w.Client();
  ASSERT_EQ(Authenticate(*b, w.master(), "bob")->ReturnCode, 0);
  // The name is held from the moment the master answers, although no room exists on the game
  // server yet. That is why the second request for it is already refused.
  ASSERT_EQ(b->Call(227, {{255, Value("Taken")}})->ReturnCode, 0);
  EXPECT_EQ(b->Call(227, {{255, Value("Taken")}})->ReturnCode, 32700);
  EXPECT_EQ(b->Call(226, {{255, Value("Nowhere")}})->ReturnCode, 32758);
  Disconnect(*b);

  ASSERT_EQ(Enter(w, *a, "alice", 227, "Small", Options(2))->ReturnCode, 0);
  // One of the two places is still free here, so the refusal is about the user id and not about a
  // full room. The code differs from the one Carol gets below for that reason.
  EXPECT_EQ(Enter(w, *b, "alice", 226, "Small")->ReturnCode, 32703);  // the same user twice
  Disconnect(*b);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "Small")->ReturnCode, 0);
  // Alice and Bob fill both places, so a third user is turned away.
  EXPECT_EQ(Enter(w, *c, "carol", 226, "Small")->ReturnCode, 32702);
  Disconnect(*c);

  ASSERT_EQ(a->Call(252, {{251, Value(Hashtable{{B(253), Value(false)}})}, {250, Value(true)}}, kSealed)->ReturnCode, 0);
  // Bob leaves so that a place is free again. Otherwise the next refusal could come from the room
  // being full rather than from it being closed.
  b->Call(254, {});
  EXPECT_EQ(Enter(w, *c, "carol", 226, "Small")->ReturnCode, 32701);
  Disconnect(*c);

  auto x = w.Client(), d = w.Client();
  ParameterTable invite = Options(2);
  // The room has two places: Dave takes one and the other is kept for the invited user X. Carol is
  // therefore told that the room is full with only one player in it, while X still gets in.
  invite.Set(238, Value(engine::StringArray{"X"}));
  ASSERT_EQ(Enter(w, *d, "dave", 227, "Private", invite)->ReturnCode, 0);
  EXPECT_EQ(Enter(w, *c, "carol", 226, "Private")->ReturnCode, 32702);
  EXPECT_EQ(Enter(w, *x, "X", 226, "Private")->ReturnCode, 0);

  ParameterTable plugins = Options(2);
  // A request for a plugin by name is refused, and the options are otherwise ordinary, so the code
  // can only come from this parameter.
  plugins.Set(204, Value(engine::StringArray{"p"}));
  Disconnect(*c);
  EXPECT_EQ(Enter(w, *c, "carol", 227, "Plugged", plugins)->ReturnCode, 32752);
}

// A room password is checked here on every join, on the master and on the
// game server; the room shows only that it has one.
TEST(RoomScenario, RoomPasswordIsCheckedOnJoin) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client();
  ParameterTable secret = Options(4);
  secret.Set(190, Value("hunter2"));
  auto created = Enter(w, *a, "alice", 227, "Locked", secret);
  ASSERT_TRUE(created && created->ReturnCode == 0);
  const Hashtable* props = created->Parameters.Get(248).TryGet<Hashtable>();
  ASSERT_TRUE(props != nullptr);
  EXPECT_EQ(props->Get(Value("pw")), Value(true));

  ASSERT_EQ(Authenticate(*b, w.master(), "bob")->ReturnCode, 0);
  // A missing password and a wrong one give the same code, so the answer doesn't tell them apart.
  EXPECT_EQ(b->Call(226, {{255, Value("Locked")}})->ReturnCode, 32711);
  EXPECT_EQ(b->Call(226, {{255, Value("Locked")}, {190, Value("wrong")}})->ReturnCode, 32711);
  EXPECT_EQ(b->Call(226, {{255, Value("Locked")}, {190, Value("hunter2")}})->ReturnCode, 0);
  Disconnect(*b);
  // Straight to the game server, skipping the master's check.
  EXPECT_EQ(Enter(w, *b, "bob", 226, "Locked", {{190, Value("wrong")}})->ReturnCode, 32711);
  Disconnect(*b);
  EXPECT_EQ(Enter(w, *b, "bob", 226, "Locked", {{190, Value("hunter2")}})->ReturnCode, 0);
  // Nobody can change or unset the flag afterwards.
  EXPECT_EQ(b->Call(252, {{251, Value(Hashtable{{Value("pw"), Value(false)}})}, {250, Value(true)}}, kSealed)->ReturnCode,
            32707);
}

// Three clients enter in a known order, so Carol is actor 3. The test compares what her own answer
// says about the others with what the others' events say about her, once with user ids published
// and once without.
TEST(RoomScenario, JoinAnswerAndJoinEvents) {
  for (const bool publish : {true, false}) {
    SCOPED_TRACE(publish ? "publish user id" : "no publish");
    EnetWorld w;
    ASSERT_TRUE(w.started());
    auto a = w.Client(), b = w.Client(), c = w.Client();
    ParameterTable options = Options(4, 60000, publish);
    ASSERT_EQ(Enter(w, *a, "alice", 227, "R", options)->ReturnCode, 0);
    ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
    auto answer = Enter(w, *c, "carol", 226, "R", {{249, Value(Hashtable{{B(255), Value("Carol")}, {Value("team"), I(2)}})}});
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->ReturnCode, 0);
    EXPECT_EQ(answer->Parameters.Get(254), I(3));
    EXPECT_EQ(answer->Parameters.Get(252), Value(engine::IntArray{1, 2, 3}));
    const Hashtable& room = *answer->Parameters.Get(248).TryGet<Hashtable>();
    EXPECT_EQ(room.Get(B(248)), I(1));
    // The 60000 given to Options comes back as a room property, so a joining client learns how
    // long an inactive place is kept.
    EXPECT_EQ(room.Get(B(246)), I(60000));
    EXPECT_EQ(room.Get(Value("m")), Value("dm"));
    EXPECT_EQ(room.Get(Value("mcfg")), Value(engine::IntArray{1, 2}));
    const Hashtable& actors = *answer->Parameters.Get(249).TryGet<Hashtable>();
    const Hashtable& first = *actors.Get(I(1)).TryGet<Hashtable>();
    // Another actor's user id is in the answer only when the room publishes ids. Apart from that
    // key, the two runs expect the same answer and the same events.
    EXPECT_EQ(first.Contains(B(253)), publish);
    EXPECT_EQ(actors.Get(I(3)).TryGet<Hashtable>()->Get(B(253)), Value("carol"));  // its own, always
    for (TestClient* other : {a.get(), b.get()}) {
      std::optional<sdk::realtime::EventMessage> joined;
      // Alice and Bob have older 255 events waiting, for themselves and for each other. These are
      // skipped until the one from actor 3 turns up, and an absent event ends the loop so that the
      // assertion below can fail.
      do {
        joined = other->TakeEvent(255);
      } while (joined && joined->Sender != 3);
      ASSERT_TRUE(joined);
      const Hashtable& props = *joined->Parameters.Get(249).TryGet<Hashtable>();
      EXPECT_EQ(props.Get(B(255)), Value("Carol"));
      EXPECT_EQ(props.Get(Value("team")), I(2));
      EXPECT_EQ(props.Contains(B(253)), publish);
      EXPECT_EQ(joined->Parameters.Get(252), Value(engine::IntArray{1, 2, 3}));
    }
  }
}

TEST(RoomScenario, JoinOrCreateRaceMakesOneCreator) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client();
  ASSERT_EQ(Authenticate(*a, w.game(), "alice")->ReturnCode, 0);
  ASSERT_EQ(Authenticate(*b, w.game(), "bob")->ReturnCode, 0);
  ParameterTable p = Options(4);
  p.Set(255, Value("Race"));
  // With this parameter, a join may create the room if it is missing. Both clients send the very
  // same request, and neither knows whether it will create or join.
  p.Set(215, B(1));
  // Both requests go out before either answer is awaited. With Call, the first would be complete
  // before the second began, and there would be no race.
  ASSERT_TRUE(a->peer().SendOperation(226, p, kSealed));
  ASSERT_TRUE(b->peer().SendOperation(226, p, kSealed));
  auto ra = a->TakeResponse(226), rb = b->TakeResponse(226);
  ASSERT_TRUE(ra && rb);
  ASSERT_EQ(ra->ReturnCode, 0);
  ASSERT_EQ(rb->ReturnCode, 0);
  std::vector<Value> numbers = {ra->Parameters.Get(254), rb->Parameters.Get(254)};
  // Either client may win, so the numbers are sorted before the comparison. Whatever the order,
  // one must be 1 and the other 2; two rooms or two creators would give 1 twice.
  std::sort(numbers.begin(), numbers.end(), [](const Value& x, const Value& y) { return *x.AsInteger() < *y.AsInteger(); });
  EXPECT_EQ(numbers, (std::vector<Value>{I(1), I(2)}));
  auto& creator = *ra->Parameters.Get(254).AsInteger() == 1 ? a : b;
  auto own = creator->TakeEvent(255);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->Sender, 1);
}

TEST(RoomScenario, PropertyBroadcast) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client(), c = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *c, "carol", 226, "R")->ReturnCode, 0);
  // The join events are given time to arrive before the queues are emptied. One that came after
  // the clearing would disturb the checks that follow.
  a->Settle(50);
  a->events.clear(), b->events.clear(), c->events.clear();

  ASSERT_EQ(a->Call(252, {{251, Value(Hashtable{{Value("k"), I(1)}})}, {250, Value(true)}}, kSealed)->ReturnCode, 0);
  ASSERT_TRUE(b->TakeEvent(253) && c->TakeEvent(253));
  a->Settle(50);
  // A change made without expected values isn't sent back to the client that made it, as its
  // answer already told it that the change went through.
  EXPECT_FALSE(a->HasEvent(253));

  // With expected values in 231 the sender gets the event too, so the loop below includes Alice.
  // Parameter 253 of the event is 0 for a change to the room and, further down, the actor's number
  // for a change to an actor.
  ASSERT_EQ(a->Call(252, {{251, Value(Hashtable{{Value("k"), I(2)}})}, {231, Value(Hashtable{{Value("k"), I(1)}})}, {250, Value(true)}}, kSealed)->ReturnCode, 0);
  for (TestClient* t : {a.get(), b.get(), c.get()}) {
    auto e = t->TakeEvent(253);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Sender, 1);
    EXPECT_EQ(e->Parameters.Get(253), I(0));
  }

  // Setting a property to null removes its key instead of storing a null, so a later joiner
  // doesn't find "k" among the room's properties at all.
  ASSERT_EQ(a->Call(252, {{251, Value(Hashtable{{Value("k"), Value()}})}, {250, Value(true)}}, kSealed)->ReturnCode, 0);
  auto d = w.Client();
  auto joined = Enter(w, *d, "dave", 226, "R");
  ASSERT_TRUE(joined);
  EXPECT_FALSE(joined->Parameters.Get(248).TryGet<Hashtable>()->Contains(Value("k")));

  ASSERT_EQ(b->Call(252, {{251, Value(Hashtable{{B(255), Value("Bobby")}})}, {254, I(2)}, {250, Value(true)}}, kSealed)->ReturnCode, 0);
  for (TestClient* t : {a.get(), c.get(), d.get()}) {
    std::optional<sdk::realtime::EventMessage> e;
    // Carol still has the event for the removed "k" waiting. It carries 0 in parameter 253, so the
    // loop passes over it until the change to actor 2 comes.
    do {
      e = t->TakeEvent(253);
    } while (e && e->Parameters.Get(253) != I(2));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Parameters.Get(251), Value(Hashtable{{B(255), Value("Bobby")}}));
  }
}

TEST(RoomScenario, CompareAndSet) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
  auto set = [&](TestClient& t, Hashtable changes, Value expected) {
    ParameterTable p{{251, Value(std::move(changes))}, {250, Value(true)}};
    // A null Value stands for "no condition": parameter 231 is left out and the change is made
    // whatever the present value is. The calls that pass {} use this to set up a known base.
    if (!expected.IsNull()) p.Set(231, std::move(expected));
    return t.Call(252, p, kSealed)->ReturnCode;
  };
  ASSERT_EQ(set(*a, {{Value("k"), I(1)}}, {}), 0);
  // The comparison takes the kind of value into account, so a 16-bit 1 doesn't match the stored
  // 32-bit 1. An expected null means that the key must be absent: it fails for "k", which is 1,
  // and passes for "absent".
  const struct {
    const char* name;
    Hashtable expected;
    int16_t code;
  } rows[] = {
      {"equal", {{Value("k"), I(1)}}, 0},
      {"different", {{Value("k"), I(5)}}, 32708},
      {"other kind", {{Value("k"), Value(int16_t(1))}}, 32708},
      {"null while present", {{Value("k"), Value()}}, 32708},
      {"null while absent", {{Value("absent"), Value()}}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row writes the value "k" already has. A row that succeeds therefore leaves the same
    // base for the next one, and the order of the rows doesn't matter.
    EXPECT_EQ(set(*a, {{Value("k"), I(1)}}, Value(row.expected)), row.code);
  }
  // Two writers on the same base: exactly one wins.
  ASSERT_EQ(set(*a, {{Value("!sqn"), I(7)}}, {}), 0);
  ParameterTable p1{{251, Value(Hashtable{{Value("!sqn"), I(8)}})}, {231, Value(Hashtable{{Value("!sqn"), I(7)}})}, {250, Value(true)}};
  ParameterTable p2{{251, Value(Hashtable{{Value("!sqn"), I(9)}})}, {231, Value(Hashtable{{Value("!sqn"), I(7)}})}, {250, Value(true)}};
  // Both writers expect 7 and send before either has an answer. Whichever the server handles first
  // changes the value to 8 or 9, so the other's condition no longer holds. The checks below don't
  // ask which of them won.
  ASSERT_TRUE(a->peer().SendOperation(252, p1, kSealed));
  ASSERT_TRUE(b->peer().SendOperation(252, p2, kSealed));
  auto r1 = a->TakeResponse(252), r2 = b->TakeResponse(252);
  ASSERT_TRUE(r1 && r2);
  EXPECT_EQ((r1->ReturnCode == 0) + (r2->ReturnCode == 0), 1);
  EXPECT_EQ(std::min(r1->ReturnCode, r2->ReturnCode), 0);
  EXPECT_EQ(std::max(r1->ReturnCode, r2->ReturnCode), 32708);
}

TEST(RoomScenario, PropertyRefusals) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
  // Alice sends all of these, and she is the master and actor 1. The rows show that even so she
  // can't set the reserved keys, give a known key the wrong kind of value, change another actor's
  // properties or send an empty set of changes.
  const struct {
    const char* name;
    ParameterTable params;
    int16_t code;
  } rows[] = {
      {"room key 252", {{251, Value(Hashtable{{B(252), B(1)}})}}, 32707},
      {"room key 246", {{251, Value(Hashtable{{B(246), I(1)}})}}, 32707},
      {"255 as an int", {{251, Value(Hashtable{{B(255), I(4)}})}}, 32707},
      {"actor key 253", {{251, Value(Hashtable{{B(253), Value("x")}})}, {254, I(1)}}, 32707},
      {"another actor's", {{251, Value(Hashtable{{Value("k"), I(1)}})}, {254, I(2)}}, 32706},
      {"no changes", {{251, Value(Hashtable{})}}, -2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto r = a->Call(252, row.params, kSealed);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ReturnCode, row.code);
  }
}

TEST(RoomScenario, EventReceivers) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client(), c = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4, 60000))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *c, "carol", 226, "R")->ReturnCode, 0);
  std::vector<TestClient*> all = {a.get(), b.get(), c.get()};
  // Empties all queues, raises the event and returns the actor numbers that received it. The
  // clients entered in the order of the vector, so index + 1 is the actor number. The wait is what
  // makes the absence of an event mean something.
  auto deliveries = [&](TestClient& from, ParameterTable p) {
    for (TestClient* t : all) t->events.clear();
    EXPECT_TRUE(from.peer().SendOperation(253, p, kSealed));
    a->Settle(80);
    std::vector<int> got;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i]->HasEvent(5)) got.push_back(int(i) + 1);
    }
    return got;
  };
  ParameterTable targeted = Raise(5, I(1));
  // A list in 252 names the receivers by actor number and takes the place of the receiver setting.
  // Only the listed actors get the event, so actor 2 stays out although it is in the room.
  targeted.Set(252, Value(engine::IntArray{3}));
  ParameterTable targeted2 = Raise(5, I(1));
  targeted2.Set(252, Value(engine::IntArray{1, 3}));
  // Without a receiver setting the event goes to everyone but the sender; with 1 the sender gets
  // it as well; with 2 it goes to the master alone, even when the master is the one raising it.
  const struct {
    const char* name;
    TestClient* from;
    ParameterTable params;
    std::vector<int> to;
  } rows[] = {
      {"others", a.get(), Raise(5, I(1)), {2, 3}},
      {"all", a.get(), Raise(5, I(1), 1), {1, 2, 3}},
      {"master from the master", a.get(), Raise(5, I(1), 2), {1}},
      {"master from another", c.get(), Raise(5, I(1), 2), {1}},
      {"targets [3]", a.get(), targeted, {3}},
      {"targets [1, 3]", b.get(), targeted2, {1, 3}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(deliveries(*row.from, row.params), row.to);
  }
  ParameterTable group = Raise(5, I(1));
  group.Set(240, B(5));
  EXPECT_EQ(a->Call(253, group, kSealed)->ReturnCode, 32705);
  EXPECT_EQ(a->Call(253, Raise(230, I(1)), kSealed)->ReturnCode, 32707);

  // Unreliable stays unreliable; an opaque custom value arrives byte for byte.
  const Value custom(std::shared_ptr<const engine::CustomData>(
      std::make_shared<engine::OpaqueCustom>(0x69, std::vector<uint8_t>{2, 4, 6, 1, 3, 5})));
  for (TestClient* t : all) t->events.clear();
  ASSERT_TRUE(a->peer().SendOperation(253, Raise(201, Value(engine::ValueArray{custom})), {false, 0, false}));
  // Unsealed, every other actor gets the one shared packet.
  for (TestClient* to : {b.get(), c.get()}) {
    auto e = to->TakeEvent(201);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Parameters.Get(245), Value(engine::ValueArray{custom}));
  }
  EXPECT_FALSE(a->HasEvent(201));

  // An inactive target is skipped.
  c->peer().Disconnect();
  // Waiting for this event makes sure that the server has noticed the disconnect. The room was
  // made with a TTL of 60000 ms, so actor 3 is now inactive rather than gone, and its number is
  // still known when it is targeted next.
  ASSERT_TRUE(a->TakeEvent(254));
  for (TestClient* t : all) t->events.clear();
  // The targets are 1 and 3 and actor 3 is inactive, which leaves 1. That is Alice herself: a
  // sender who is on the list gets her own event.
  EXPECT_EQ(deliveries(*a, targeted2), (std::vector<int>{1}));
}

// Unsealed events go to a list of receivers the server keeps between raises:
// every change of who is in the room, active or connected shows in the next
// raise, with no tick between (the server driven directly, as a runner does).
TEST(RoomScenario, PlainEventsFollowWhoIsInTheRoom) {
  sdk::realtime::testing::ManualClock clock;
  RoomServerConfig config = LocalWorld::LocalConfig();
  // The messages below are handed over in plain form, so the server has to accept operations
  // without encryption.
  config.requireEncryption = false;
  RoomServer server(config, clock);
  const sdk::realtime::TypeRegistry registry;
  std::map<int, int> got;  // connection: events 5 it was sent
  // The first two bytes are enough to recognise the event: the message type and the event code.
  // Everything else the server sends, such as answers and join events, is passed over.
  auto count = [&](int conn, std::span<const uint8_t> b) {
    if (b.size() > 1 && b[0] == uint8_t(sdk::realtime::MessageType::Event) && b[1] == 5) ++got[conn];
  };
  RoomServer::Outputs out;
  out.send = [&](int conn, std::span<const uint8_t> b, bool, uint8_t) { count(conn, b); };
  out.kick = [](int, uint32_t) {};
  // The server may send to one connection or to many at once. Both outputs feed the same counter,
  // so the checks hold whichever way it chooses.
  out.sendMany = [&](std::span<const int> conns, std::span<const uint8_t> b, bool, uint8_t) {
    for (int conn : conns) count(conn, b);
  };
  server.SetOutputs(out);
  auto send = [&](int conn, const sdk::realtime::Message& m) {
    server.OnMessage(conn, sdk::realtime::EncodeMessage(m, registry), true, 0);
  };
  // The full way in for one connection: connect, introduce the protocol version, authenticate,
  // then create or join. Nothing is awaited between the steps, as each call into the server is
  // expected to finish its work before it returns.
  auto enter = [&](int conn, const std::string& user, uint8_t code, ParameterTable p) {
    server.OnConnect(conn, Role::Game, "127.0.0.1");
    send(conn, sdk::realtime::InitMessage{sdk::realtime::kProtocolVersion, "app", {}});
    send(conn, sdk::realtime::OperationRequest{230, {{224, Value("app")}, {225, Value(user)}}});
    p.Set(255, Value("R"));
    p.Set(249, Value(Hashtable{{B(255), Value(user)}}));
    send(conn, sdk::realtime::OperationRequest{code, std::move(p)});
  };
  auto deliveries = [&](int from, int receivers) {
    got.clear();
    send(from, sdk::realtime::OperationRequest{253, Raise(5, I(1), receivers)});
    std::vector<int> to;
    // A connection is entered once for each copy it got, so a double delivery would show, for
    // example as {2, 2}. The map is ordered by connection, which keeps the result sorted.
    for (const auto& [conn, n] : got) to.insert(to.end(), size_t(n), conn);
    return to;
  };
  auto raise = [&](int from, int receivers) {
    // Twice: the list made for the first serves the second as well.
    std::vector<int> first = deliveries(from, receivers);
    // Nothing changes between the two raises, so a kept list must give the same receivers as a new
    // one. Only the change after them may alter the result.
    EXPECT_EQ(deliveries(from, receivers), first);
    return first;
  };
  using To = std::vector<int>;
  enter(1, "alice", 227, Options(8, 60000));
  enter(2, "bob", 226, {});
  EXPECT_EQ(raise(1, 0), (To{2}));
  enter(3, "carol", 226, {});
  EXPECT_EQ(raise(1, 0), (To{2, 3}));
  EXPECT_EQ(raise(2, 1), (To{1, 2, 3}));
  server.OnDisconnect(2, 0);  // inactive while its TTL runs
  EXPECT_EQ(raise(1, 0), (To{3}));
  // Bob comes back on connection 4 while his place is still held. His old connection 2 must not
  // get anything more, so the next raise expects 4 and not 2.
  enter(4, "bob", 226, {{215, B(3)}});  // back, on a new connection
  EXPECT_EQ(raise(3, 0), (To{1, 4}));
  send(3, sdk::realtime::OperationRequest{254, {}});  // left for good
  EXPECT_EQ(raise(1, 1), (To{1, 4}));
  enter(5, "dave", 226, {});
  EXPECT_EQ(raise(1, 0), (To{4, 5}));
  // Ten messages with a value that can't be read, as many as MalformedInputIsDroppedThenKicked
  // needs for a kick.
  for (int i = 0; i < 10; ++i) server.OnMessage(4, std::vector<uint8_t>{0x10, 253, 0, 1, 245, 0x0F}, true, 0);
  // The kick output does nothing here and OnDisconnect isn't called for connection 4. Its absence
  // from the result must therefore come from the server's own decision to kick it.
  EXPECT_EQ(raise(1, 0), (To{5}));  // kicked: nothing more, before its disconnect comes
}

// The rules for instantiations (202) and destructions (204) read the raised
// content, which the server otherwise only checks and passes on as it came.
TEST(RoomScenario, SenderRulesLookInsideTheContent) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);  // actor 2
  auto views = [](int id, engine::IntArray more) {
    return Value(Hashtable{{B(7), I(id)}, {B(4), Value(std::move(more))}});
  };
  // The thousands of an id tell whose it is: 2001 to 2003 belong to actor 2, who sends all of
  // these, and 1001 and 1003 to actor 1. A single foreign id in the list is enough, so {2002,
  // 1003} under 2001 is refused as a whole.
  const struct {
    const char* name;
    ParameterTable raise;
    bool relayed;
  } rows[] = {
      {"own instantiation", Raise(202, Value(Hashtable{{B(7), I(2001)}})), true},
      {"another's instantiation", Raise(202, Value(Hashtable{{B(7), I(1001)}})), false},
      {"own views", Raise(202, views(2001, {2002, 2003})), true},
      {"another's view among them", Raise(202, views(2001, {2002, 1003})), false},
      {"an instantiation without content", Raise(202, Value()), false},
      {"own destruction", Raise(204, Value(Hashtable{{B(0), I(2001)}})), true},
      {"another's destruction", Raise(204, Value(Hashtable{{B(0), I(1001)}})), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const uint8_t code = uint8_t(*row.raise.Get(244).AsInteger());
    a->events.clear();
    // A relayed event is sent without waiting for an answer, and its arrival at Alice is the
    // proof. A refused one is sent with Call, because there the answer carries the code to check.
    if (row.relayed) {
      ASSERT_TRUE(b->peer().SendOperation(253, row.raise, kSealed));
      auto e = a->TakeEvent(code);
      ASSERT_TRUE(e);
      EXPECT_EQ(e->Parameters.Get(245), row.raise.Get(245));
    } else {
      // The capture has to exist before the operation is sent, or the warning would be written
      // before anyone collects it.
      engine::LogCapture log;
      auto answer = b->Call(253, row.raise, kSealed);
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->ReturnCode, 32706);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "refused event " + std::to_string(code)));
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "from actor 2"));
      a->Settle(20);
      EXPECT_FALSE(a->HasEvent(code));
    }
  }
  // A null content goes on as none, as it always did.
  ParameterTable nullContent = Raise(5, Value());
  // The key is set explicitly, so the request really carries a null content instead of leaving the
  // parameter out. The receiver must not find the key at all.
  nullContent.Set(245, Value());
  ASSERT_TRUE(b->peer().SendOperation(253, nullContent, {false, 0, false}));
  auto e = a->TakeEvent(5);
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->Parameters.Contains(245));
}

TEST(RoomScenario, CacheReachesLateJoiners) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client(), c = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
  // The last argument decides about the cache. Both events below are kept for late joiners, while
  // event 9, raised without it, is sent on and then forgotten.
  ASSERT_TRUE(a->peer().SendOperation(253, Raise(202, Value(Hashtable{{B(0), Value("p")}, {B(7), I(1001)}}), 0, 4), kSealed));
  ASSERT_TRUE(a->peer().SendOperation(253, Raise(202, Value(Hashtable{{B(0), Value("s")}, {B(7), I(5)}}), 0, 5), kSealed));
  ASSERT_TRUE(a->peer().SendOperation(253, Raise(9, I(0)), kSealed));
  // Alice and Bob use separate connections, whose messages have no fixed order between them. The
  // wait makes sure that her entries are in the cache before his, which the expected order relies
  // on.
  a->Settle(60);
  ASSERT_TRUE(b->peer().SendOperation(253, Raise(2, Value(Hashtable{{B(0), I(5)}, {B(2), I(1797)}}), 0, 4), kSealed));
  a->Settle(100);
  ASSERT_EQ(Enter(w, *c, "carol", 226, "R")->ReturnCode, 0);
  c->Settle(100);
  std::vector<std::pair<int, int>> got;
  for (const auto& e : c->events) got.push_back({e.Code, e.Sender});
  // Carol first gets her own entry and then the cached events in the order they were raised, each
  // with its original sender. Event 9 is missing, and so are the entries of Alice and Bob, whom
  // she learns of from her answer.
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{255, 3}, {202, 1}, {202, 1}, {2, 2}}));
}

// A removal takes only the sender's own entries: the master's too, while their
// sender is still in the room, stay; a refused one changes nothing and goes to
// nobody.
TEST(RoomScenario, CacheRemoval) {
  // The two contents share key 0 and differ in key 2. A removal that filters by the first must
  // leave the second in the cache.
  const Hashtable item{{B(0), I(5)}, {B(2), I(1797)}};
  const Hashtable other{{B(0), I(5)}, {B(2), I(5)}};
  const std::vector<std::pair<int, int>> all = {{202, 1}, {202, 1}, {2, 2}, {2, 2}};
  struct Row {
    const char* name;
    int remover;  // 0 alice (the master), 1 bob
    std::function<ParameterTable()> removal;
    int16_t refused;                        // 0: removed silently
    std::vector<std::pair<int, int>> left;  // (code, sender) C gets after its 255
  };
  // Builds a removal for one instantiation: the id in the content picks the entry, and the target
  // names whose entry it is, with 0 for those that belong to the room. Actor 1's entry has the id
  // 1001, the room's has 5.
  auto targeted = [](int code, int id, int target) {
    ParameterTable p = Raise(code, Value(Hashtable{{B(7), I(id)}}), 0, 6);
    p.Set(252, Value(engine::IntArray{target}));
    return p;
  };
  // Before each removal the cache holds two 202 from Alice and two events 2 from Bob. A content
  // works as a filter, so "filtered event 2" takes one of Bob's two, while a removal without
  // content takes both. The refused rows must leave all four.
  const std::vector<Row> rows = {
      {"instantiation of actor 1", 0, [&] { return targeted(202, 1001, 1); }, 0, {{202, 1}, {2, 2}, {2, 2}}},
      {"room entries", 0, [&] { return targeted(202, 5, 0); }, 0, {{202, 1}, {2, 2}, {2, 2}}},
      {"filtered event 2", 1, [&] { return Raise(2, Value(item), 0, 6); }, 0, {{202, 1}, {202, 1}, {2, 2}}},
      {"every event 2", 1, [] { return Raise(2, Value(), 0, 6); }, 0, {{202, 1}, {202, 1}}},
      {"the master takes another's event 2", 0, [&] { return Raise(2, Value(item), 0, 6); }, 32706, all},
      {"the master takes every event 2", 0, [] { return Raise(2, Value(), 0, 6); }, 32706, all},
      {"another takes actor 1's instantiation", 1, [&] { return targeted(202, 1001, 1); }, 32706, all},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new world for each row, because a removal changes the cache for good and the next row
    // needs all four entries again.
    EnetWorld w;
    ASSERT_TRUE(w.started());
    auto a = w.Client(), b = w.Client(), c = w.Client();
    ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4))->ReturnCode, 0);
    ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
    a->peer().SendOperation(253, Raise(202, Value(Hashtable{{B(7), I(1001)}}), 0, 4), kSealed);
    a->peer().SendOperation(253, Raise(202, Value(Hashtable{{B(7), I(5)}}), 0, 5), kSealed);
    a->Settle(60);
    b->peer().SendOperation(253, Raise(2, Value(item), 0, 4), kSealed);
    b->peer().SendOperation(253, Raise(2, Value(other), 0, 4), kSealed);
    a->Settle(80);
    a->events.clear();
    b->events.clear();
    TestClient& remover = row.remover == 0 ? *a : *b;
    TestClient& bystander = row.remover == 0 ? *b : *a;
    // A removal that succeeds gets no answer, so there is nothing to wait for but time. Only a
    // refusal can be awaited with Call.
    if (row.refused != 0) {
      auto answer = remover.Call(253, row.removal(), kSealed);
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->ReturnCode, row.refused);
    } else {
      ASSERT_TRUE(remover.peer().SendOperation(253, row.removal(), kSealed));
      remover.Settle(80);
    }
    bystander.Settle(40);
    EXPECT_FALSE(bystander.HasEvent(202) || bystander.HasEvent(2));  // a removal goes to nobody
    ASSERT_EQ(Enter(w, *c, "carol", 226, "R")->ReturnCode, 0);
    c->Settle(80);
    std::vector<std::pair<int, int>> got;
    for (const auto& e : c->events) {
      // Carol's own entry comes before the cached events and isn't part of what the row expects.
      if (e.Code != 255) got.push_back({e.Code, e.Sender});
    }
    EXPECT_EQ(got, row.left);
  }
}

TEST(RoomScenario, CleanUpOnLeave) {
  const struct {
    const char* name;
    bool cleanup;
    bool inactive;
    std::vector<int> codes;  // cached codes C gets
  } rows[] = {
      {"removed, clean-up on", true, false, {202}},
      {"removed, clean-up off", false, false, {200, 202}},
      {"inactive", true, true, {200, 202}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EnetWorld w;
    ASSERT_TRUE(w.started());
    auto a = w.Client(), b = w.Client(), c = w.Client();
    ParameterTable options = Options(4, row.inactive ? 60000 : 0);
    options.Set(241, Value(row.cleanup));
    ASSERT_EQ(Enter(w, *a, "alice", 227, "R", options)->ReturnCode, 0);
    ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
    // This entry belongs to Alice and goes when she is removed with clean-up on. The next one is
    // kept for the room, with the id 5, and stays in all three rows even though she raised it.
    a->peer().SendOperation(253, Raise(200, Value(Hashtable{{B(0), I(1001)}}), 0, 4), kSealed);
    a->peer().SendOperation(253, Raise(202, Value(Hashtable{{B(7), I(5)}}), 0, 5), kSealed);
    a->Settle(60);
    // Parameter 233 decides between leaving for good and staying as inactive. Going inactive needs
    // a TTL, which is why only that row creates the room with one; as long as the place is held,
    // the cached events are held too.
    ASSERT_EQ(a->Call(254, {{233, Value(row.inactive)}})->ReturnCode, 0);
    ASSERT_TRUE(b->TakeEvent(254));
    ASSERT_EQ(Enter(w, *c, "carol", 226, "R")->ReturnCode, 0);
    c->Settle(80);
    std::vector<int> codes;
    for (const auto& e : c->events) {
      if (e.Code != 255) codes.push_back(e.Code);
    }
    // With clean-up on, only the room's 202 is left after Alice has gone for good. In the other
    // two rows, her 200 is still handed to Carol, and comes first because it was raised first.
    EXPECT_EQ(codes, row.codes);
  }
}

TEST(RoomScenario, MasterSwitch) {
  // The leave event names the new master in 203, or 0 if the master stays the same. When actor 1
  // goes, whether for good or only inactive, actor 2 takes over and not actor 3.
  const struct {
    const char* name;
    int leaver;  // 1 = the master
    bool inactive;
    int announced;
  } rows[] = {{"master leaves", 1, false, 2}, {"master inactive", 1, true, 2}, {"other leaves", 3, false, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EnetWorld w;
    ASSERT_TRUE(w.started());
    std::vector<std::unique_ptr<TestClient>> t;
    for (int i = 0; i < 3; ++i) t.push_back(w.Client());
    ASSERT_EQ(Enter(w, *t[0], "alice", 227, "R", Options(4, 60000))->ReturnCode, 0);
    ASSERT_EQ(Enter(w, *t[1], "bob", 226, "R")->ReturnCode, 0);
    ASSERT_EQ(Enter(w, *t[2], "carol", 226, "R")->ReturnCode, 0);
    ASSERT_EQ(t[row.leaver - 1]->Call(254, {{233, Value(row.inactive)}})->ReturnCode, 0);
    for (int i = 0; i < 3; ++i) {
      if (i == row.leaver - 1) continue;
      auto e = t[i]->TakeEvent(254);
      ASSERT_TRUE(e);
      EXPECT_EQ(e->Parameters.Get(203), I(row.announced));
      // The key is there only when the actor went inactive. For one that left for good it is
      // missing rather than set to false.
      EXPECT_EQ(e->Parameters.Contains(233), row.inactive);
    }
    auto d = w.Client();
    auto answer = Enter(w, *d, "dave", 226, "R");
    ASSERT_TRUE(answer);
    // The room properties given to a late joiner must agree with what the leave event announced,
    // or Dave would take someone else for the master.
    EXPECT_EQ(answer->Parameters.Get(248).TryGet<Hashtable>()->Get(B(248)), I(row.leaver == 1 ? 2 : 1));
    if (row.leaver == 1) {
      t[1]->events.clear();
      // The server must also act on the change: an event addressed to the master now has to reach
      // Bob.
      ASSERT_TRUE(d->peer().SendOperation(253, Raise(5, I(0), 2), kSealed));
      EXPECT_TRUE(t[1]->TakeEvent(5));
    }
  }
}

TEST(RoomScenario, SetMasterClientByProperty) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
  // Builds a hand-over with the condition that the present master is the expected one. If somebody
  // else has become master in the meantime, the request fails instead of overriding that change.
  auto handOver = [](int to, int expected) {
    return ParameterTable{{251, Value(Hashtable{{B(248), I(to)}})},
                          {231, Value(Hashtable{{B(248), I(expected)}})},
                          {250, Value(true)}};
  };
  // The three refusals come first, while actor 1 is still the master. None of them may change
  // that, since the hand-over that succeeds below still expects 1.
  EXPECT_EQ(b->Call(252, handOver(2, 1), kSealed)->ReturnCode, 32706);  // not the master
  EXPECT_EQ(a->Call(252, handOver(9, 1), kSealed)->ReturnCode, 32706);  // unknown actor
  EXPECT_EQ(a->Call(252, handOver(2, 2), kSealed)->ReturnCode, 32708);  // stale expected value
  a->events.clear(), b->events.clear();
  ASSERT_EQ(a->Call(252, handOver(2, 1), kSealed)->ReturnCode, 0);
  for (TestClient* t : {a.get(), b.get()}) {
    auto e = t->TakeEvent(253);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Parameters.Get(251), Value(Hashtable{{B(248), I(2)}}));
  }
  ASSERT_TRUE(a->peer().SendOperation(253, Raise(5, I(0), 2), kSealed));
  EXPECT_TRUE(b->TakeEvent(5));
}

TEST(RoomScenario, InactiveAndRejoin) {
  LocalWorld w;
  auto a = w.Client(), b = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4, 200))->ReturnCode, 0);
  auto first = Authenticate(*b, w.game(), "bob");
  ASSERT_EQ(first->ReturnCode, 0);
  ParameterTable join{{255, Value("R")}, {249, Value(Hashtable{{B(255), Value("Bob")}})}, {250, Value(true)}};
  ASSERT_EQ(b->Call(226, join, kSealed)->ReturnCode, 0);
  b->peer().SendOperation(253, Raise(2, I(7), 0, 4), kSealed);
  b->Settle();
  a->events.clear();

  w.net.Sever(b->Connection());
  // The cut line carries no message, so it takes the timeout for either side to notice. The room's
  // TTL is only 200 ms, yet Bob can still return after these 10000 ms, so it runs from when he is
  // found inactive and not from the cut.
  w.Advance(10000);
  auto inactive = a->TakeEvent(254);
  ASSERT_TRUE(inactive);
  EXPECT_EQ(inactive->Parameters.Get(233), Value(true));
  EXPECT_TRUE(b->WaitForStatus(sdk::realtime::StatusCode::TimeoutDisconnect));
  // ... the TTL is still running: the same actor comes back.
  b->statuses.clear();
  ASSERT_TRUE(b->ConnectTo(w.game()));
  // The token from his first authentication still works on a new connection and brings back the
  // same user, which is how the room can recognise whose place it is.
  ASSERT_EQ(b->Call(230, {{221, first->Parameters.Get(221)}}, kSealed)->ReturnCode, 0);
  join.Set(215, B(3));
  b->events.clear();
  auto back = b->Call(226, join, kSealed);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->ReturnCode, 0);
  // The old number shows that Bob took his own place again. A new actor would have been number 3.
  EXPECT_EQ(back->Parameters.Get(254), I(2));
  b->Settle();
  // He gets exactly two events: his own entry and the cached event 2, which he raised himself
  // before the cut.
  ASSERT_EQ(b->events.size(), 2u);
  EXPECT_EQ(b->events[0].Code, 255);
  EXPECT_EQ(b->events[1].Code, 2);
  auto rejoined = a->TakeEvent(255);
  ASSERT_TRUE(rejoined);
  EXPECT_EQ(rejoined->Sender, 2);

  // Inactive again, past the TTL: removed, and a rejoin is refused.
  ASSERT_EQ(b->Call(254, {{233, Value(true)}})->ReturnCode, 0);
  ASSERT_TRUE(a->TakeEvent(254));
  // 300 ms is past the TTL of 200 ms. The second 254 therefore reports the final removal and,
  // unlike the first, doesn't carry 233.
  w.Advance(300);
  auto removed = a->TakeEvent(254);
  ASSERT_TRUE(removed);
  EXPECT_FALSE(removed->Parameters.Contains(233));
  Disconnect(*b);
  ASSERT_TRUE(b->ConnectTo(w.game()));
  auto token = b->Call(230, Credentials("bob"), kSealed);
  ASSERT_EQ(token->ReturnCode, 0);
  // The request is the same one that succeeded above. It is refused because there is no longer a
  // place for Bob to come back to; it must not turn into an ordinary join.
  EXPECT_EQ(b->Call(226, join, kSealed)->ReturnCode, 32704);
}

TEST(RoomScenario, RoomLife) {
  RoomServerConfig config = LocalWorld::LocalConfig();
  config.reservationMs = 500;
  LocalWorld w(config);
  auto a = w.Client(), b = w.Client(), lobby = w.Client();
  ASSERT_EQ(Authenticate(*lobby, w.master(), "lobby")->ReturnCode, 0);
  ASSERT_EQ(lobby->Call(229, {})->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4, 1000))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
  ASSERT_EQ(b->Call(254, {{233, Value(true)}})->ReturnCode, 0);  // inactive
  ASSERT_EQ(a->Call(254, {})->ReturnCode, 0);                    // gone for good
  // Bob has been inactive for 500 of his 1000 ms, so the room still exists although nobody in it
  // is connected. After the next 600 ms the total is 1100, his place is gone, and the empty room
  // goes with it.
  w.Advance(500);
  auto c = w.Client();
  ASSERT_EQ(Authenticate(*c, w.master(), "carol")->ReturnCode, 0);
  EXPECT_EQ(c->Call(226, {{255, Value("R")}})->ReturnCode, 0);  // still there
  lobby->events.clear();
  w.Advance(600);
  EXPECT_EQ(c->Call(226, {{255, Value("R")}})->ReturnCode, 32758);
  std::optional<sdk::realtime::EventMessage> gone;
  // Other list changes may come first, so events are passed over until the one that takes "R" off
  // the list. If it never comes, the loop ends without an event and the check after it fails.
  do {
    gone = lobby->TakeEvent(229);
  } while (gone && gone->Parameters.Get(222) != Value(Hashtable{{Value("R"), Value(Hashtable{{B(251), Value(true)}})}}));
  EXPECT_TRUE(gone);

  // A reservation nobody takes up is dropped.
  ASSERT_EQ(c->Call(227, {{255, Value("Held")}})->ReturnCode, 0);
  EXPECT_EQ(c->Call(227, {{255, Value("Held")}})->ReturnCode, 32700);
  // A name is held for 500 ms, so after 600 ms it can be asked for again by the same call that was
  // refused a moment ago.
  w.Advance(600);
  EXPECT_EQ(c->Call(227, {{255, Value("Held")}})->ReturnCode, 0);
}

TEST(RoomScenario, Friends) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client(), c = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4))->ReturnCode, 0);
  ASSERT_EQ(Authenticate(*b, w.master(), "bob")->ReturnCode, 0);
  ASSERT_EQ(Authenticate(*c, w.master(), "carol")->ReturnCode, 0);
  auto found = c->Call(222, {{1, Value(engine::StringArray{"alice", "bob", "nobody"})}});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->ReturnCode, 0);
  // The two result arrays follow the order of the names asked for. Alice is online and in "R", Bob
  // is online but in no room, and "nobody" isn't online; the last two both get an empty room name,
  // so only the first array tells them apart.
  EXPECT_EQ(found->Parameters.Get(1), Value(engine::BoolArray{true, true, false}));
  EXPECT_EQ(found->Parameters.Get(2), Value(engine::StringArray{"R", "", ""}));
  // A request without the list of names is answered with two empty arrays.
  auto none = c->Call(222, {});
  ASSERT_TRUE(none);
  EXPECT_EQ(none->Parameters.Get(1), Value(engine::BoolArray{}));
  EXPECT_EQ(none->Parameters.Get(2), Value(engine::StringArray{}));
}

TEST(RoomScenario, ServerTimeAgreesAndWraps) {
  // The second offset starts the server's clock 50 ms or less before the largest 32-bit value. The
  // wait of 100 ms below carries it over the edge, so the comparison is made on wrapped times.
  for (const int32_t offset : {0, INT32_MAX - 50}) {
    SCOPED_TRACE(offset);
    RoomServerConfig config = TestConfig();
    config.timeOffsetMs = offset;
    EnetWorld w(config);
    ASSERT_TRUE(w.started());
    auto a = w.Client(), b = w.Client();
    ASSERT_TRUE(a->ConnectTo(w.game()));
    ASSERT_TRUE(b->ConnectTo(w.game()));
    EXPECT_NE(a->peer().ServerTimeInMilliSeconds(), 0);
    a->Settle(100);
    a->peer().FetchServerTimestamp();
    b->peer().FetchServerTimestamp();
    a->Settle(50);
    const int32_t ta = a->peer().ServerTimeInMilliSeconds(), tb = b->peer().ServerTimeInMilliSeconds();
    // The subtraction is done unsigned, because a signed one could overflow when the two times lie
    // on either side of the wrap. For example, -2147483647 less 2147483646 comes out as 3, the
    // real distance in milliseconds.
    const int32_t apart = int32_t(uint32_t(ta) - uint32_t(tb));
    // The two estimates may each be off by their connection's round trip, so these are added to a
    // fixed allowance of 20 ms.
    EXPECT_LE(std::abs(apart), 20 + a->peer().RoundTripTime() + b->peer().RoundTripTime());
    if (offset != 0) {
      EXPECT_LT(ta, 0);  // wrapped past 2^31
    }
  }
}

TEST(RoomScenario, DisconnectCauses) {
  {
    LocalWorld w;
    auto a = w.Client();
    ASSERT_TRUE(a->ConnectTo(w.master()));
    // The statuses from connecting are dropped, so the list compared below holds only what the
    // kick caused: first the reason, then the disconnect itself.
    a->statuses.clear();
    w.net.Kick(a->Connection(), sdk::realtime::DisconnectReason::Kicked);
    ASSERT_TRUE(a->WaitForStatus(Status::Disconnect));
    EXPECT_EQ(a->statuses, (std::vector<int>{Status::DisconnectByServerLogic, Status::Disconnect}));
    EXPECT_EQ(a->peer().PeerState(), sdk::realtime::PeerStateValue::Disconnected);
  }
  {
    RoomServerConfig config = LocalWorld::LocalConfig();
    config.maxConnections = 1;
    LocalWorld w(config);
    auto a = w.Client(), b = w.Client();
    ASSERT_TRUE(a->ConnectTo(w.master()));
    // This connection is meant to fail, so it is started on the peer directly and the test waits
    // for the disconnect instead of for a successful connect.
    ASSERT_TRUE(b->peer().Connect(w.master(), ""));
    ASSERT_TRUE(b->WaitForStatus(Status::Disconnect));
    EXPECT_EQ(b->statuses, (std::vector<int>{Status::DisconnectByServerUserLimit, Status::Disconnect}));
  }
  {
    LocalWorld w;
    auto a = w.Client();
    ASSERT_TRUE(a->ConnectTo(w.master()));
    a->statuses.clear();
    w.net.Sever(a->Connection());
    // Nothing tells the client that the line was cut. Only the passing of time shows it, so the
    // reason reported is a timeout.
    w.Advance(10000);
    ASSERT_TRUE(a->WaitForStatus(Status::Disconnect));
    EXPECT_EQ(a->statuses, (std::vector<int>{Status::TimeoutDisconnect, Status::Disconnect}));
  }
  {
    EnetWorld w;
    ASSERT_TRUE(w.started());
    auto a = w.Client();
    ASSERT_TRUE(a->ConnectTo(w.master(), "", false));
    a->statuses.clear();
    a->peer().Disconnect();
    ASSERT_TRUE(a->WaitForStatus(Status::Disconnect));
    // A disconnect the client asked for itself has no reason status before it, unlike the three
    // cases above.
    EXPECT_EQ(a->statuses, (std::vector<int>{Status::Disconnect}));
  }
}

// The same bad values as an operation's parameter and as a raised event's
// content (which is checked without being built).
TEST(RoomScenario, MalformedInputIsDroppedThenKicked) {
  for (const std::vector<uint8_t>& head :
       {std::vector<uint8_t>{0x10, 229, 0, 1, 1}, std::vector<uint8_t>{0x10, 253, 0, 1, 245}}) {
    SCOPED_TRACE(int(head[1]));
    EnetWorld w;
    ASSERT_TRUE(w.started());
    auto a = w.Client();
    ASSERT_TRUE(a->ConnectTo(w.master(), "", false));
    a->statuses.clear();
    std::vector<uint8_t> nested;
    // Each round opens one more array with a single element, and the last byte is the value at the
    // centre. The input is well formed apart from its depth, so what is refused is the nesting
    // itself.
    for (int i = 0; i < 17; ++i) nested.insert(nested.end(), {0x0A, 0, 0, 0, 1});
    nested.push_back(0);
    std::vector<std::vector<uint8_t>> bad = {
        {0x04, 0, 0},                          // truncated value
        {0x0A, 0x7F, 0, 0, 0},                 // count larger than the rest
        nested,                                // 17 deep
        {0x0F},                                // unknown tag
        {0x0B, 0, 0, 0, 2, 2, 1, 0, 2, 1, 0},  // duplicate key
        {0x0B, 0, 0, 0, 1, 6, 0, 0, 0, 0, 0},  // float key
    };
    // Each head ends just where a value is due, so putting it in front turns the bare bytes into a
    // full message with one bad parameter.
    for (auto& value : bad) value.insert(value.begin(), head.begin(), head.end());
    for (const auto& bytes : bad) {
      a->SendRaw(bytes);
      a->Settle(20);
      EXPECT_EQ(a->peer().PeerState(), sdk::realtime::PeerStateValue::Connected);
    }
    // Still served.
    auto refused = a->Call(226, {{255, Value("R")}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->ReturnCode, -3);
    // These make nine bad messages in all, 6 + 3, and the connection still stands. The good
    // request in between neither counts as bad nor sets the count back, so the next bad one is the
    // tenth and ends it.
    for (int i = 0; i < 3; ++i) a->SendRaw(bad[size_t(i)]);
    a->Settle(20);
    EXPECT_EQ(a->peer().PeerState(), sdk::realtime::PeerStateValue::Connected);
    a->SendRaw(bad[0]);  // the tenth
    ASSERT_TRUE(a->WaitForStatus(Status::Disconnect));
    EXPECT_EQ(a->statuses, (std::vector<int>{Status::DisconnectByServerLogic, Status::Disconnect}));
  }
}

TEST(RoomScenario, StatisticsAndPings) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4))->ReturnCode, 0);
  ASSERT_EQ(Authenticate(*b, w.master(), "bob")->ReturnCode, 0);
  auto stats = b->TakeEvent(226);
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->Parameters.Get(229), I(1));
  EXPECT_EQ(stats->Parameters.Get(227), I(1));
  EXPECT_EQ(stats->Parameters.Get(228), I(1));

  // The port is static and shared by all pings, so it is set before each start: first to the
  // running master, then to a closed port, and at the end to 5055 for whatever runs later in the
  // same process.
  sdk::realtime::PingMono::Port = w.config().masterPort;
  sdk::realtime::PingMono ping;
  ASSERT_TRUE(ping.StartPing("127.0.0.1"));
  EXPECT_TRUE(b->WaitUntil([&] { return ping.Done(); }));
  EXPECT_TRUE(ping.Successful);
  // A closed port never answers.
  sdk::realtime::PingMono::Port = 1;
  sdk::realtime::PingMono silent;
  ASSERT_TRUE(silent.StartPing("127.0.0.1"));
  b->Settle(100);
  // A ping to a closed port isn't reported as a failure; it just stays unfinished. A caller
  // therefore has to set its own time limit, as the 100 ms wait does here.
  EXPECT_FALSE(silent.Done());
  sdk::realtime::PingMono::Port = 5055;
}

}  // namespace
}  // namespace servers::room::testing
