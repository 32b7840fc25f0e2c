// Rooms made and joined through the online manager, two clients against the
// room server on 127.0.0.1: names, limits, passwords, invites.
#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/data/MissionBox.h"
#include "game/net/online/OnlineTesting.h"
#include "servers/room/TestWorld.h"

namespace vexel::online {
namespace {

using engine::Value;

// Checks how rooms are named, configured, created, joined and listed, and how invites and lost
// connections are handled. The plain tests need no server; the OnlineRooms tests run two clients
// against one room server. The network facade is static, so a test calls MakeCurrent on a client
// before acting for it, then pumps frames until the expected state arrives. Region state and the
// installed links are shared by the clients, which is why some tests set them by hand.
TEST(OnlineRoomNames, HeadCarriesGameAndSubType) {
  std::string name = OnlineManager::encodeRoomName(std::nullopt, 4, static_cast<int32_t>(SubGameType::botbalance));
  ASSERT_EQ(name.size(), 6u);
  EXPECT_EQ(ServerScript::DecodeServerCode(name[0]), 4);
  EXPECT_EQ(ServerScript::DecodeServerCode(name[1]), 4);
  // The given tail follows the six-character head, so cutting six characters leaves just "bob".
  EXPECT_EQ(OnlineManager::encodeRoomName("bob", 1, 0).substr(6), "bob");
}

TEST(OnlineRoomNames, FollowTheEnginesSeed) {
  const auto named = [](int seed) {
    // The random part of a name comes from engine::Random, so seeding with the same number repeats
    // the same pair of names. Each call returns two six-character names joined, which the last
    // check splits at position 6.
    engine::Random::InitState(seed);
    return OnlineManager::encodeRoomName(std::nullopt, 2, 3) + OnlineManager::encodeRoomName(std::nullopt, 2, 3);
  };
  const std::string first = named(7);
  EXPECT_EQ(named(7), first);
  EXPECT_NE(named(8), first);
  EXPECT_NE(first.substr(0, 6), first.substr(6)) << "each name draws anew";
}

TEST(OnlineRoomOptions, LimitsPropertiesAndTimeToLive) {
  OnlineManager::Instance = {};
  // Type 4 with one spectator expects 11 places, where types 1 and 5 with none expect 10; the
  // botpve sub type lowers it to 5. Type 1 alone has the short time to live, and type 4 alone
  // carries the warmup property.
  struct Case {
    int32_t gameType;
    SubGameType sub;
    int32_t spectators;
    int maxPlayers;
    int ttl;
    bool warmup;
  } cases[] = {
      {4, SubGameType::auto_, 1, 11, 60000, true},
      {4, SubGameType::botpve, 1, 5, 60000, true},
      {1, SubGameType::auto_, 0, 10, 10000, false},
      {5, SubGameType::auto_, 0, 10, 60000, false},
  };
  for (const Case& c : cases) {
    RoomCreateOptions rco("r", c.gameType, RoomCreateOptions::kNoMap, false, "", c.sub, c.spectators, std::nullopt, true);
    // With no map chosen, the default id goes into "_m" and not into "m". CreateRoomList skips a
    // room without "m", so the room stays out of the menus while its map is still known.
    rco.defaultMapId = 7;
    auto o = OnlineManager().RoomOptionsFor(rco);
    EXPECT_EQ(o->MaxPlayers, c.maxPlayers) << c.gameType;
    EXPECT_EQ(o->PlayerTtl, c.ttl);
    EXPECT_EQ(o->CustomRoomProperties->Contains(Value("wrmu")), c.warmup);
    EXPECT_FALSE(o->CustomRoomProperties->Contains(Value("m")));  // no map: never listed
    EXPECT_EQ(o->CustomRoomProperties->Get(Value("_m")), Value(int64_t(7)));
    // The lobby is sent just these keys; CreateRoomList reads the map from "m" and the rating from
    // "r".
    EXPECT_EQ(o->CustomRoomPropertiesForLobby, (engine::StringArray{"m", "pw", "r"}));
  }
}

class OnlineRooms : public testing::TwoClients<servers::room::testing::EnetWorld> {
 protected:
  void TearDown() override {
    TwoClients<servers::room::testing::EnetWorld>::TearDown();
    // The mission list and the app root's links are static, so they are emptied here to keep one
    // test's maps and missions out of the next.
    data::MissionBox::init({});
    ObjectsHolderScript::links() = {};
  }
  // An app root for client a with two built-in maps.
  ObjectsHolderScript& Root() {
    a->MakeCurrent();
    auto& root = a->world.Spawn("app root").AddComponent<ObjectsHolderScript>();
    ObjectsHolderScript::links().builtInMaps = [] {
      // Static, because the link hands out a pointer that must outlive the call. With two entries
      // the valid map numbers are 0 and 1.
      static std::vector<BuiltInMap> maps;
      maps.assign(2, BuiltInMap());
      maps[0].sceneName = "dm_castle";
      maps[1].sceneName = "tm_port";
      return &maps;
    };
    return root;
  }
  void ConnectBoth() {
    // Both connects are started before the wait, so the two clients connect side by side. A
    // process that succeeds leaves currentProcess null, which is what the wait looks for.
    for (testing::OnlineClient* c : {a.get(), b.get()}) {
      c->MakeCurrent();
      c->manager->Connect();
    }
    ASSERT_TRUE(PumpUntil([this] {
      return a->manager->currentProcess() == nullptr && b->manager->currentProcess() == nullptr;
    }));
  }
};

TEST_F(OnlineRooms, PrivateRoomRefusesAWrongPassword) {
  ConnectBoth();
  a->MakeCurrent();
  // The returned key is a two-character region code followed by the room name, so the name starts
  // at position 2.
  std::string key = a->manager->createPrivate("alice", 4, 3, "secret", false);
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  EXPECT_EQ(ServerScript::DecodeServerCode(std::string_view(key).substr(0, 2)), 0);  // eu
  EXPECT_FALSE(a->manager->popupShown());
  const std::string room = key.substr(2);

  // GetRoomList reads the current client, so the condition makes b current each time it runs.
  ASSERT_TRUE(PumpUntil([this] {
    b->MakeCurrent();
    return DizuvoNetwork::GetRoomList().size() == 1;
  }));
  b->MakeCurrent();
  b->manager->joinRoom(room, "wrong");
  EXPECT_TRUE(b->manager->popupShown());
  engine::LogCapture log;
  ASSERT_TRUE(PumpUntil([this] { return !b->manager->popupShown(); }));
  EXPECT_FALSE(log.Contains("Room not entered in time"));  // refused by the server, not timed out
  EXPECT_FALSE(b->inRoom());
  // After a refusal the process object is still there but no longer alive, unlike a successful
  // connect, which leaves none.
  EXPECT_FALSE(b->manager->currentProcess()->Alive());

  // The refused attempt must leave the client connected and able to join, so the right password is
  // tried without a new connect.
  b->MakeCurrent();
  b->manager->joinRoom(room, "secret");
  ASSERT_TRUE(PumpUntil([this] { return b->inRoom(); }));
}

TEST_F(OnlineRooms, InviteJoinsTheRoomOnceAnswered) {
  ConnectBoth();
  a->MakeCurrent();
  a->manager->createRoom("", 4, 2, SubGameType::auto_);
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  a->MakeCurrent();
  const std::string name = DizuvoNetwork::room()->Name();

  std::vector<std::string> shown;
  std::function<void(int)> answer;
  // Stands in for the message box: it records each text and keeps the newest callback, so the
  // answer below goes to the box shown last.
  OnlineManager::links().pushBox = [&](const std::string& text, std::function<void(int)> cb) {
    shown.push_back(text);
    answer = std::move(cb);
  };
  b->MakeCurrent();
  // Region 0 is eu; its two-character code before the name makes the same kind of key that
  // createPrivate returns.
  const std::string fullkey = ServerScript::GetServerCode(0, 2) + name;
  b->manager->ExternalInvite(fullkey);
  b->manager->ExternalInvite(fullkey);  // the same key is offered once
  EXPECT_EQ(shown.size(), 1u);
  // Unanswered: shown again by the per-frame repeat.
  EXPECT_TRUE(PumpUntil([&] { return shown.size() >= 2; }));
  b->MakeCurrent();
  // 1 accepts the invite; the squad test below shows that 0 declines.
  answer(1);
  ASSERT_TRUE(PumpUntil([this] { return b->inRoom(); }));
  b->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::room()->Name(), name);
}

}  // namespace
}  // namespace vexel::online

namespace vexel::online {
namespace {

TEST_F(OnlineRooms, LostConnectionEndsTheProcessAndAConnectRecovers) {
  ConnectBoth();
  a->MakeCurrent();
  a->manager->createRoom("", 4, 2, SubGameType::auto_);
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));

  // The link drops while a process owns the popup: everything ends, nothing hangs.
  a->MakeCurrent();
  // For the region already in use, _ConnectRegion skips its disconnect and goes straight to the
  // connect, yet the popup is up meanwhile.
  a->manager->changeRegion(static_cast<int32_t>(CloudRegionCode::eu));  // same region: no grace period
  EXPECT_TRUE(a->manager->popupShown());
  engine::LogCapture log;
  // Cuts the link at the low-level peer, beneath the network facade, so the manager sees a loss it
  // did not ask for.
  dynamic_cast<photon::NetworkingPeer&>(a->peer()).loadBalancingPeer->Disconnect();
  ASSERT_TRUE(PumpUntil([this] { return !a->manager->popupShown(); }));
  EXPECT_TRUE(log.Contains("End all activity"));
  EXPECT_FALSE(a->manager->currentProcess()->Alive());

  a->MakeCurrent();
  a->manager->ConnectSilent();
  // Ready alone is not enough: the process must be gone as well, or the test could end with the
  // recovery still running.
  ASSERT_TRUE(PumpUntil([this] {
    a->MakeCurrent();
    return DizuvoNetwork::connectedAndReady() && a->manager->currentProcess() == nullptr;
  }));
}

}  // namespace
}  // namespace vexel::online

namespace vexel::online {
namespace {

TEST_F(OnlineRooms, RoomListShowsJoinableRoomsAndFriends) {
  ConnectBoth();
  // Without a profile a game type's limit is 0: a room of that limit is
  // listed, a room of another limit and a private room (no map) are not.
  a->MakeCurrent();
  // The lister below has no profile and expects a limit of 0, so the room must be made with 0 for
  // the two to match.
  OnlineManager::Instance->newGamePlayersMax = 0;  // rooms start from the live instance's limit
  a->manager->createRoom("", 4, 2, SubGameType::auto_);
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  b->MakeCurrent();
  b->manager->createPrivate("bob", 4, 3, "", false);
  ASSERT_TRUE(PumpUntil([this] { return b->inRoom(); }));
  a->MakeCurrent();
  const std::string listed = DizuvoNetwork::room()->Name();

  // A third client does the listing, since a and b are both inside rooms by now.
  auto third = std::make_unique<testing::OnlineClient>();
  third->MakeCurrent();
  // The lister's app root knows the map of a's room (number 2) for teams only.
  third->world.Spawn("app root").AddComponent<ObjectsHolderScript>();
  // Static, so that the link's lambda can return its address without a capture and the later
  // changes to it reach the manager.
  static std::vector<BuiltInMap> maps;
  maps.assign(3, BuiltInMap());
  for (int i = 0; i < 3; ++i) maps[static_cast<size_t>(i)].Id = i;
  // The flag's bit position is the game type: 1 << 4 allows type 4, and the later 1 << 2 no longer
  // does.
  maps[2].gameTypesFlags = 1 << 4;
  ObjectsHolderScript::links().builtInMaps = [] { return &maps; };
  third->manager->Connect();
  ASSERT_TRUE(PumpUntil([&] {
    // PumpUntil drives the fixture's clients, so the third one gets its frames from the condition
    // itself.
    third->Frame();
    third->MakeCurrent();
    return DizuvoNetwork::GetRoomList().size() == 2 && third->manager->rooms.has_value();
  }));
  third->MakeCurrent();
  // The friend is placed in a's room by name, but the app root holds no record of id 1001: the row
  // is marked as having friends and its id list stays empty.
  DizuvoNetwork::S().Friends = {FriendInfo{"1001", true, listed}};
  third->manager->CreateRoomList();
  // The count covers both rooms, though just one of them becomes a row.
  EXPECT_EQ(third->manager->wholeNumRooms, 2);
  ASSERT_EQ(third->manager->rooms->size(), 1u);
  const RoomsInfo& row = third->manager->rooms->front();
  EXPECT_EQ(row.name, listed);
  EXPECT_EQ(row.gameType, 4);
  EXPECT_EQ(row.roomMapNumber, 2);
  EXPECT_EQ(row.roomRating, 0);
  EXPECT_EQ(row.players, 1);
  EXPECT_TRUE(row.gameWithFriends);
  EXPECT_TRUE(row.friendsIds.empty());  // no friend record of that id
  // A map not valid for the room's type, or one the root does not know, hides it.
  maps[2].gameTypesFlags = 1 << 2;
  third->manager->CreateRoomList();
  EXPECT_TRUE(third->manager->rooms->empty());
  maps.resize(2);
  third->manager->CreateRoomList();
  EXPECT_TRUE(third->manager->rooms->empty());
  third.reset();
}

}  // namespace
}  // namespace vexel::online

namespace vexel::online {
namespace {

TEST_F(OnlineRooms, MapNumbersAreBuiltInMapsOrMissions) {
  ConnectBoth();
  ObjectsHolderScript& root = Root();
  engine::LogCapture log;
  a->MakeCurrent();
  a->manager->createRoom("", 4, 2, SubGameType::auto_);  // past the end of the list
  EXPECT_TRUE(log.Contains("Map 2 is not a built-in map"));
  // A bad map number ends the process without entering a room, and the connection stays usable for
  // the next createRoom.
  ASSERT_TRUE(PumpUntil([this] { return !a->manager->currentProcess()->Alive(); }));
  EXPECT_FALSE(a->manager->popupShown());
  EXPECT_FALSE(a->inRoom());

  a->MakeCurrent();
  a->manager->createRoom("", 4, 1, SubGameType::auto_);
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  // Creating the room also fills the root's tempMap; number 1 picks the second built-in map.
  ASSERT_TRUE(root.tempMap.has_value());
  EXPECT_EQ(root.tempMap->mapName, "tm_port");
  EXPECT_EQ(root.tempMap->GameType, 4);
  a->MakeCurrent();
  DizuvoNetwork::LeaveRoom(false);
  ASSERT_TRUE(PumpUntil([this] { return !a->inRoom() && DizuvoNetwork::connectedAndReady(); }));

  // The mission has id 12 but sits at index 1 of the list, so finding it through map number -12
  // shows that the lookup goes by id.
  data::MissionDesc mission;
  mission.id = 12;
  mission.mapId = "mission_12";
  mission.type = data::MissionType::killNMonsters;
  mission.config = {3, 20};
  data::MissionBox::init({data::MissionDesc{}, mission});
  a->MakeCurrent();
  // A negative map number names a mission: -12 stands for mission 12, while the room property "m"
  // keeps the -12.
  a->manager->createRoom("", 5, -12, SubGameType::auto_);
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  Room* room = a->room();
  EXPECT_EQ(room->CustomProperties().Get(Value("mcfg")), Value(engine::IntArray{3, 20}));
  EXPECT_EQ(room->CustomProperties().Get(Value("m")), Value(int64_t(-12)));
  // The second character of the name carries the mission's type here, in place of the sub type
  // passed in.
  EXPECT_EQ(ServerScript::DecodeServerCode(room->Name()[1]), int(data::MissionType::killNMonsters));  // its type
  EXPECT_EQ(root.tempMap->missionId, 12);
  EXPECT_EQ(root.tempMap->missionType, int(data::MissionType::killNMonsters));
  EXPECT_EQ(root.tempMap->mapName, "mission_12");
  EXPECT_EQ(root.tempMap->missionConfig, (std::vector<int>{3, 20}));

  // The lowest 32-bit map number (a room row can carry anything) names no
  // mission and overflows nothing.
  a->MakeCurrent();
  DizuvoNetwork::LeaveRoom(false);
  ASSERT_TRUE(PumpUntil([this] { return !a->inRoom() && DizuvoNetwork::connectedAndReady(); }));
  a->MakeCurrent();
  // Negating -2147483648 would give 2147483648, one more than a 32-bit int can hold, so the id
  // must come through unchanged.
  a->manager->createRoom("", 5, INT32_MIN, SubGameType::auto_);
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  EXPECT_EQ(root.tempMap->missionId, INT32_MIN);
  EXPECT_EQ(root.tempMap->mapName, "");  // the list's first mission, which has no map
}

TEST_F(OnlineRooms, AnInviteJoinsTheRegionItNames) {
  ConnectBoth();
  // Client a makes a room in us. The region state belongs to the process, and
  // each client here stands for a process of its own.
  a->MakeCurrent();
  a->manager->changeRegion(static_cast<int32_t>(CloudRegionCode::us));
  // Waits for three things at once: the link ready, the peer really in us, and the change process
  // ended, so that createRoom starts from a settled state.
  ASSERT_TRUE(PumpUntil([this] {
    a->MakeCurrent();
    return DizuvoNetwork::connectedAndReady() && a->peer().CloudRegion == CloudRegionCode::us &&
           !a->manager->currentProcess()->Alive();
  }));
  a->MakeCurrent();
  a->manager->createRoom("", 4, RoomCreateOptions::kNoMap, SubGameType::auto_);
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  const std::string name = a->room()->Name();
  // The change above moved the shared region state to us. Without this reset b would seem to be in
  // us already, and the invite would not have to change its region.
  OnlineManager::CurrentRegion = CloudRegionCode::eu;  // b's process: still in eu
  OnlineManager::_PreferredRegion = CloudRegionCode::none;

  std::vector<std::function<void(int)>> answers;
  OnlineManager::links().pushBox = [&](const std::string&, std::function<void(int)> cb) {
    answers.push_back(std::move(cb));
  };
  b->MakeCurrent();
  b->manager->ExternalInvite(ServerScript::GetServerCode(static_cast<int32_t>(CloudRegionCode::us), 2) + name);
  // Two callbacks mean the first box went unanswered and the repeat showed another; the newest one
  // is then answered.
  ASSERT_TRUE(PumpUntil([&] { return answers.size() >= 2; }));  // shown again by the repeat
  b->MakeCurrent();
  answers.back()(1);  // the repeated box joins the invite's region too
  ASSERT_TRUE(PumpUntil([this] { return b->inRoom(); }));
  EXPECT_EQ(b->room()->Name(), name);
  EXPECT_EQ(b->peer().CloudRegion, CloudRegionCode::us);
  // The two players are a and b, so both ended up in the same room and not in two rooms of one
  // name.
  EXPECT_EQ(b->room()->PlayerCount(), 2);
}

TEST_F(OnlineRooms, TheRoomWaitEndsAfterThirtySecondsOfGameTime) {
  ConnectBoth();
  a->MakeCurrent();
  // With the queue stopped, the create request can neither succeed nor be refused, which leaves
  // the time limit as the way out.
  DizuvoNetwork::set_isMessageQueueRunning(false);  // the server's answers are never read
  a->manager->createRoom("", 4, RoomCreateOptions::kNoMap, SubGameType::auto_);
  engine::LogCapture log;
  // 29.5 seconds in steps of 0.25 are 118 steps, just short of the limit; one more second brings
  // the total to 30.5 and passes it.
  a->world.StepSeconds(29.5, 0.25f);  // game time: no real waiting
  EXPECT_TRUE(a->manager->popupShown());
  EXPECT_TRUE(a->manager->currentProcess()->Alive());
  a->world.StepSeconds(1.0, 0.25f);
  EXPECT_TRUE(log.Contains("Room not entered in time"));
  EXPECT_FALSE(a->manager->popupShown());
  EXPECT_FALSE(a->manager->currentProcess()->Alive());
  EXPECT_FALSE(a->inRoom());
  // Turned on again so that the stopped queue does not outlast the test.
  DizuvoNetwork::set_isMessageQueueRunning(true);
}

TEST(OnlineSquadInvites, OnlyFriendsMayInviteWhenSoSet) {
  testing::OnlineClient client;
  client.MakeCurrent();
  auto& root = client.world.Spawn("app root").AddComponent<ObjectsHolderScript>();
  client.world.Step();
  // Both ids are in the list and differ in the last field alone, 1 against 0. Sender 55 is refused
  // below, so being listed is not enough to count as a friend.
  root.friends = std::vector<FriendRecord>{FriendRecord{77, "", "", "", 1, 1}, FriendRecord{55, "", "", "", 1, 0}};
  std::vector<std::string> shown;
  std::function<void(int)> answer;
  std::vector<std::string> joined;
  OnlineManager::links().pushBox = [&](const std::string& text, std::function<void(int)> cb) {
    shown.push_back(text);
    answer = std::move(cb);
  };
  OnlineManager::links().joinSquad = [&joined](const std::string& key) { joined.push_back(key); };
  // "77x" is refused although it begins with a friend's id, so the whole text has to match. The
  // last case turns the setting off and lets an unknown sender through.
  struct Case {
    bool onlyFriends;
    std::string sender;
    bool shown;
  } cases[] = {{true, "77", true}, {true, "55", false}, {true, "abc", false}, {true, "77x", false},
               {true, "", false},  {false, "abc", true}};
  for (const Case& c : cases) {
    root.onlyFriendsInvite = c.onlyFriends;
    shown.clear();
    engine::LogCapture log;
    client.manager->ExternalSquadInvite("Nick", "squad-" + c.sender, c.sender);
    EXPECT_EQ(shown.size(), c.shown ? 1u : 0u) << c.sender;
    EXPECT_EQ(log.Contains("Not friend invite you in squad"), !c.shown) << c.sender;
  }
  // The loop clears the texts before each case, so this one box, and the callback answered next,
  // belong to the last case.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Nick"), std::string::npos);
  answer(0);
  EXPECT_TRUE(joined.empty());
  // The setting is still off from the last case, so this box is shown; accepting it passes the key
  // on to joinSquad, where declining passed nothing.
  client.manager->ExternalSquadInvite("Nick", "squad-2", "77");
  answer(1);
  EXPECT_EQ(joined, std::vector<std::string>{"squad-2"});
  // A nick carrying markup shows as typed.
  shown.clear();
  client.manager->ExternalSquadInvite("[ff0000]Admin[-]", "squad-3", "77");
  ASSERT_EQ(shown.size(), 1u);
  // Each opening bracket is written as "[[]", so "[-]" turns into "[[]-]" and is no longer read as
  // a colour tag.
  EXPECT_NE(shown[0].find("[[]ff0000]Admin[[]-]"), std::string::npos) << shown[0];

  RoomsInfo asked;
  // The dialog link receives the room row itself, and the copy taken here proves that the right
  // room was asked about.
  OnlineManager::links().showPasswordDialog = [&asked](const RoomsInfo& room) { asked = room; };
  RoomsInfo room;
  room.name = "4qabcd";
  room.IsPasswordProtected = true;
  OnlineManager::ShowPasswordRequest(room);
  EXPECT_EQ(asked.name, "4qabcd");
  // The links hold lambdas that refer to this test's local variables, so they are dropped before
  // those go out of scope.
  OnlineManager::links() = {};
}

}  // namespace
}  // namespace vexel::online
