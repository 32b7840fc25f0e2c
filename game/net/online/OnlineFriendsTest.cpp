// Friends and clan members: whom the manager asks about, what the answers
// write into the records, and, against the room server on 127.0.0.1, a friend
// seen online, then in a listed room.
#include <gtest/gtest.h>

#include "game/backend/BackendLinks.h"
#include "game/data/DataLinks.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/data/Clans.h"
#include "game/data/GameParamsScript.h"
#include "game/net/online/OnlineTesting.h"
#include "servers/room/TestWorld.h"

namespace vexel::online {
namespace {

// The app root's friend list without the rest of the root: its object stays
// inactive, so nothing of the root starts.
ObjectsHolderScript& FriendList(engine::testing::World& world, std::vector<FriendRecord> records) {
  auto& o = world.Spawn("app root");
  o.SetActive(false);
  auto& oh = o.AddComponent<ObjectsHolderScript>();
  oh.friends = std::move(records);
  Vexel::OH = engine::Ref<ObjectsHolderScript>(&oh);
  return oh;
}

FriendRecord Friend(int id, int type = 1) {
  FriendRecord r;
  r.id = id;
  r.friendType = type;
  return r;
}

class OnlineFriends : public ::testing::Test {
 protected:
  void SetUp() override {
    client.MakeCurrent();
    auto& profile = client.world.Spawn("profile");
    InstallDataLinks();
    InstallBackendLinks();
    ss = &profile.AddComponent<ServerScript>();
    gps = &profile.AddComponent<GameParamsScript>();
    client.world.Step(0.02f);
    gps->playerId = 7;  // the back-end client reads it from the profile
    oh = &FriendList(client.world, {Friend(7), Friend(8), Friend(9, 0), Friend(11)});
    auto clan = std::make_shared<data::ClanInfo>();
    clan->id = 3;
    for (int id : {7, 10, 11}) {
      clan->members.push_back(std::make_shared<data::ClanMember>());
      clan->members.back()->id = id;
    }
    gps->set_clan(clan);
    OnlineManager::links().chatFindFriends = [this](const std::vector<std::string>& ids) { asked.push_back(ids); };
  }
  void TearDown() override {
    OnlineManager::links() = {};
    Vexel::OH = {};
  }
  const data::ClanMember& Member(int i) { return *gps->clan()->members[i]; }

  vexel::testing::Client client;
  ServerScript* ss = nullptr;
  GameParamsScript* gps = nullptr;
  ObjectsHolderScript* oh = nullptr;
  std::vector<std::vector<std::string>> asked;
};

TEST_F(OnlineFriends, AsksAboutFriendsAndClanMembersButNeverThePlayer) {
  ASSERT_EQ(ss->serverId(), 7);
  OnlineManager::FindFriends();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (std::vector<std::string>{"10", "11", "8"}));  // a pending request (9) is no friend

  // Nobody else: nothing is asked.
  oh->friends = std::vector<FriendRecord>{Friend(7)};
  gps->set_clan(nullptr);
  OnlineManager::FindFriends();
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(OnlineFriends, RebuildWritesTheLastMatchingEntryAndTellsTheScreens) {
  (*oh->friends)[1]._online = true;  // 8: no entry any more, so offline
  DizuvoNetwork::S().Friends = {{"11", true, "room"}, {"11", true, ""}, {"10", true, "room"}, {"5", true, ""}};
  int told = 0, removed = 0;
  auto handle = OnlineManager::OnFriendRebuildEvent.Add([&] { ++told; });
  auto gone = OnlineManager::OnFriendRebuildEvent.Add([&] { ++removed; });
  OnlineManager::OnFriendRebuildEvent.Remove(gone);
  OnlineManager::OnlineFriendRebuild();
  OnlineManager::OnFriendRebuildEvent.Remove(handle);

  EXPECT_FALSE((*oh->friends)[1].online());
  EXPECT_TRUE((*oh->friends)[3].online());  // 11: the last entry, online and in no room
  EXPECT_FALSE((*oh->friends)[3].play);
  EXPECT_FALSE(Member(0).online());
  EXPECT_TRUE(Member(1).online());  // 10
  EXPECT_TRUE(Member(1).play);
  EXPECT_TRUE(Member(2).online());
  EXPECT_EQ(told, 1);
  EXPECT_EQ(removed, 0);
  EXPECT_TRUE(OnlineManager::OnFriendRebuildEvent.empty());
}

TEST(OnlineHandlerList, AHandlerMayRemoveItselfOrAnother) {
  HandlerList list;
  std::vector<int> ran;
  HandlerList::Handle second = 0;
  HandlerList::Handle first = list.Add([&] {
    ran.push_back(1);
    list.Remove(first);
    list.Remove(second);
    list.Add([&] { ran.push_back(3); });
  });
  second = list.Add([&] { ran.push_back(2); });
  list.Invoke();
  EXPECT_EQ(ran, (std::vector<int>{1}));  // the one added meanwhile waits
  list.Invoke();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST(OnlineConsole, PlobbyPrintsTheServiceCounts) {
  vexel::testing::Client client;
  auto& manager = client.world.Spawn("online").AddComponent<OnlineManager>();
  engine::LogCapture log;
  manager.gameObject().SendMessage("CMD_plobby", engine::Value(engine::StringArray{"plobby"}));
  EXPECT_TRUE(log.Contains("0 = in room 0 + lobby: 0 "));
}

// Two players of ids 1001 and 1002 on the room server; 1001 has 1002 as a friend.
class OnlineFriendsLive : public testing::TwoClients<servers::room::testing::EnetWorld> {
 protected:
  std::unique_ptr<testing::OnlineClient> MakeClient(int id) override {
    // The back end is never asked: it only names the player to the room server.
    return std::make_unique<testing::OnlineClient>("http://127.0.0.1:9/", id);
  }
  void TearDown() override {
    Vexel::OH = {};
    TwoClients::TearDown();
  }
};

TEST_F(OnlineFriendsLive, AFriendOnlineThenPlayingInAListedRoom) {
  a->MakeCurrent();
  ObjectsHolderScript& oh = FriendList(a->world, {Friend(1002)});
  static std::vector<BuiltInMap> maps(3);  // b's room is on map 2, a teams map
  maps[2].Id = 2;
  maps[2].gameTypesFlags = 1 << 4;
  ObjectsHolderScript::links().builtInMaps = [] { return &maps; };
  int rebuilt = 0;
  auto handle = OnlineManager::OnFriendRebuildEvent.Add([&] { ++rebuilt; });
  std::vector<std::string> chatAsked;
  OnlineManager::links().chatFindFriends = [&](const std::vector<std::string>& ids) { chatAsked = ids; };
  for (testing::OnlineClient* c : {a.get(), b.get()}) {
    c->MakeCurrent();
    c->manager->newGamePlayersMax = 0;  // without a profile every game type's limit is 0
    c->manager->Connect();
  }
  // The per-frame work asks as soon as the player is in the lobby.
  ASSERT_TRUE(PumpUntil([&] { return (*oh.friends)[0].online(); }));
  EXPECT_FALSE((*oh.friends)[0].play);
  EXPECT_GE(rebuilt, 1);
  EXPECT_EQ(chatAsked, (std::vector<std::string>{"1002"}));

  b->MakeCurrent();
  b->manager->createRoom("", 4, 2, SubGameType::auto_);
  ASSERT_TRUE(PumpUntil([this] { return b->inRoom(); }));
  b->MakeCurrent();
  const std::string room = DizuvoNetwork::room()->Name();
  ASSERT_TRUE(PumpUntil([this] {
    a->MakeCurrent();
    return DizuvoNetwork::GetRoomList().size() == 1;
  }));
  a->MakeCurrent();
  OnlineManager::FindFriends();
  ASSERT_TRUE(PumpUntil([&] { return (*oh.friends)[0].play; }));
  // The friend list's answer rebuilt the rows: the friend's room is marked.
  ASSERT_TRUE(a->manager->rooms.has_value());
  ASSERT_EQ(a->manager->rooms->size(), 1u);
  const RoomsInfo& row = a->manager->rooms->front();
  EXPECT_EQ(row.name, room);
  EXPECT_TRUE(row.gameWithFriends);
  EXPECT_EQ(row.friendsIds, (std::vector<int32_t>{1002}));
  OnlineManager::OnFriendRebuildEvent.Remove(handle);
}

TEST_F(OnlineFriendsLive, ARefusedLookupIsNotRepeatedEveryFrame) {
  a->MakeCurrent();
  std::vector<FriendRecord> many;
  for (int id = 1; id <= 1001; ++id) many.push_back(Friend(5000 + id));  // more than the server answers for
  FriendList(a->world, std::move(many));
  int chatAsked = 0;
  OnlineManager::links().chatFindFriends = [&](const std::vector<std::string>&) { ++chatAsked; };
  engine::LogCapture log;
  a->manager->Connect();
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("FindFriends failed to apply the result"); }));
  const int asked = chatAsked;
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(chatAsked, asked);
}

}  // namespace
}  // namespace vexel::online
