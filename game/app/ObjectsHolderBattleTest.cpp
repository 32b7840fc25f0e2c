// The root's way from a joined room to the battle scene: one load per room
// and map, the map a joiner waits for, missions, unknown maps, the player
// models made ahead, room properties seen before the join, and the next map.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "game/app/AssetHolders.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PhotonPrefabPool.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::Value;

// Ends as soon as it is told to: EndGameLost() also turns statsSent() true and there is never a
// local player, so NextMap() does not hang in its loops. The lost flag tells a forced end from
// SetProcessEnd(), which sets only end.
class FakeBattle : public RootBattleView {
 public:
  int gameEndTime() const override { return 0; }
  bool ended() const override { return end; }
  void EndGameLost() override {
    lost = true;
    end = true;
  }
  bool statsSent() const override { return end; }
  void SetProcessEnd() override { end = true; }
  bool hasLocalPlayer() const override { return false; }
  bool end = false, lost = false;
};

// Gives the root a room made of plain fields: room, props and master are what the hooks report,
// while sent, leaves, queueRunning and the two load counters record what the root did. A test sets
// the fields, fires a room event and steps the world.
class BattleEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    hudLoads = menuLoads = 0;
    engine::SceneManager::RegisterScene("HUDMob", [](engine::Scene&) { ++hudLoads; });
    engine::SceneManager::RegisterScene("MainMenu", [](engine::Scene&) { ++menuLoads; });
    maps.resize(3);
    maps[0].sceneName = "tm_port";
    maps[1].sceneName = "tm_yard";
    maps[2].sceneName = "tm_dock";
    for (BuiltInMap& m : maps) {
      // Bit 4 makes each map valid for game type 4, which a room name starting with e decodes to.
      // The -1 below has all level bits set.
      m.gameTypesFlags = 1 << 4;
      m.AvailableLevelFlags = -1;
    }
    ObjectsHolderLinks& r = ObjectsHolderScript::links();
    r.builtInMaps = [this] { return &maps; };
    r.playerLevelIndex = [] { return 3; };
    BattleEntryLinks& l = ObjectsHolderScript::battleLinks();
    l.roomName = [this] { return room; };
    l.roomProperties = [this]() -> Hashtable* { return room ? &props : nullptr; };
    // Applies the properties at once, so the master's start task already finds the "m" that was
    // set during the same join.
    l.setRoomProperties = [this](const Hashtable& p) {
      sent.push_back(p);
      for (const auto& [k, v] : p) props.Set(k, v);
    };
    l.offlineMode = [] { return false; };
    l.insideLobby = [] { return false; };
    l.isMasterClient = [this] { return master; };
    l.sendOutgoingCommands = [] {};
    l.setMessageQueueRunning = [this](bool on) { queueRunning = on; };
    l.roomMaxPlayers = [this] { return maxPlayers; };
    l.leaveRoom = [this] { ++leaves; };
    // Null unless a test makes a pool; with maxPlayers at 0, PrecachePlayers() returns before it
    // would miss one.
    l.networkedPool = [this] { return pool; };
    l.mission = [](int id) -> std::optional<std::pair<std::string, int>> {
      if (id == 12) return std::pair<std::string, int>{"m_caves", 3};
      return std::nullopt;
    };
    l.downloadGameData = [] {};
    l.packsPending = [] { return false; };
    l.playersMax = [](int) { return 10; };
    l.secondsToStartNewRound = [] { return 0.0f; };
    // Letter a is 0, e teams (4), f mission (5).
    l.decodeServerCode = [](char c) { return c - 'a'; };
    l.joinedRoom = [](const std::string&) {};
    l.leftRoom = [](const std::string&) {};
    l.clearPlayersObjects = [] {};
    l.clearLocalPlayerObjects = [] {};
    l.reopenRoom = [](int) {};
    l.battle = [this]() -> RootBattleView* { return battleOn ? &battle : nullptr; };
    root = &world.Spawn("root").AddComponent<ObjectsHolderScript>();
    world.Step();
  }
  void TearDown() override {
    // The link tables are static and their lambdas hold this fixture, so they are emptied before
    // it is destroyed.
    ObjectsHolderScript::links() = {};
    ObjectsHolderScript::battleLinks() = {};
  }
  // A frame is 0.1 seconds: the default 10 make one second, and the 40 used for a next map make
  // four, enough for the fixed 2-second wait in NextMap().
  void Frames(int n = 10) {
    for (int i = 0; i < n; ++i) world.Step(0.1f);
  }

  engine::testing::World world;
  engine::LogCapture log;
  ObjectsHolderScript* root = nullptr;
  std::vector<BuiltInMap> maps;
  std::optional<std::string> room = "eaxxroom";
  Hashtable props;
  std::vector<Hashtable> sent;
  bool master = true, queueRunning = true, battleOn = false;
  int maxPlayers = 0, leaves = 0;
  // Scene builders outlive the test, so they count in statics.
  static inline int hudLoads = 0, menuLoads = 0;
  std::shared_ptr<PhotonPrefabPool> pool;
  FakeBattle battle;
};

// Two separate guards are at work: the second join stops at _realRoom, while the later
// StartGameLevel() does run a task, which ends at startedMap.
TEST_F(BattleEntry, ARepeatedJoinLoadsTheRoomsMapOnce) {
  props.Set(Value("m"), Value(int64_t{1}));
  root->OnJoinedRoom();
  root->OnJoinedRoom();
  Frames();
  root->StartGameLevel();  // the same room and map again
  Frames();
  EXPECT_EQ(hudLoads, 1);
  ASSERT_TRUE(root->tempMap);
  EXPECT_EQ(root->tempMap->Id, 1);
  EXPECT_EQ(root->tempMap->mapName, "tm_yard");
  EXPECT_EQ(root->tempMap->GameType, 4);
  EXPECT_EQ(root->tempMap->roomName, "eaxxroom");
  EXPECT_FALSE(queueRunning);  // the battle resumes it once its level is in
  EXPECT_TRUE(log.Contains("Start game at MAP:1"));
}

TEST_F(BattleEntry, TheMasterGivesARoomWithoutAMapARandomOne) {
  // With no "_m" in the room either, ChosenMap() returns nothing and randomMap() picks among the
  // three indexes.
  root->OnJoinedRoom();
  Frames();
  ASSERT_EQ(sent.size(), 1u);
  const int64_t* m = sent[0].Get(Value("m")).TryGet<int64_t>();
  ASSERT_NE(m, nullptr);
  EXPECT_GE(*m, 0);
  EXPECT_LT(*m, 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Map id is not setted!"));
  EXPECT_EQ(hudLoads, 1);
  EXPECT_EQ(root->tempMap->mapName, maps[static_cast<size_t>(*m)].sceneName);
}

// A private room carries the map its creator chose as a map id in "_m": the
// master plays that map; an id of no map of the game type gets a random one.
TEST_F(BattleEntry, TheMasterGivesAPrivateRoomTheMapItsCreatorChose) {
  maps.resize(8, maps[0]);  // so that a random pick is seldom the chosen map
  for (size_t i = 0; i < maps.size(); ++i) maps[i].Id = static_cast<int32_t>(10 + i);
  maps[1].gameTypesFlags = 1 << 2;  // not a teams map
  struct Case {
    int64_t chosen;
    std::optional<int64_t> played;  // none: a random map of the game type
  };
  // Ids run from 10 to 17, so 15 is index 5 and 10 is index 0. Id 11 exists, but its map at index
  // 1 is not for game type 4, and 99 is in no entry; both fall back to a random map.
  for (const Case& c : {Case{15, 5}, Case{10, 0}, Case{11, std::nullopt}, Case{99, std::nullopt}}) {
    SCOPED_TRACE(c.chosen);
    sent.clear();
    props = Hashtable{{Value("_m"), Value(c.chosen)}};
    root->OnLeftRoom();
    room = "eaxxroom" + std::to_string(c.chosen);
    root->OnJoinedRoom();
    // No frame has to pass: the master sends the map inside OnJoinedRoom(), before the start task
    // matters.
    ASSERT_EQ(sent.size(), 1u);
    const int64_t* m = sent[0].Get(Value("m")).TryGet<int64_t>();
    ASSERT_NE(m, nullptr);
    if (c.played) {
      EXPECT_EQ(*m, *c.played);
    } else {
      // Index 1 is left out because its flags exclude game type 4.
      EXPECT_TRUE(*m >= 0 && *m < 8 && *m != 1) << *m;
    }
  }
}

TEST_F(BattleEntry, AJoinerWithoutAMapWaitsForTheMasters) {
  master = false;
  root->OnJoinedRoom();
  Frames();
  EXPECT_TRUE(sent.empty());  // only the master may write "m"
  EXPECT_EQ(hudLoads, 0);
  // The map goes into the room as well as into the event: the handler looks for "m" in the event,
  // but the start task reads it from the room.
  props.Set(Value("m"), Value(int64_t{2}));
  root->OnPhotonCustomRoomPropertiesChanged(Value(Hashtable{{Value("m"), Value(int64_t{2})}}));
  Frames();
  EXPECT_EQ(hudLoads, 1);
  EXPECT_EQ(root->tempMap->mapName, "tm_dock");
}

TEST_F(BattleEntry, AMissionRoomLoadsTheMissionsMap) {
  room = "faxxmission";
  // A negative id stands for a mission; 12 is the only one the mission hook knows, and it answers
  // with "m_caves" and type 3.
  props.Set(Value("m"), Value(int64_t{-12}));
  props.Set(Value("mcfg"), Value(engine::IntArray{3, 4}));
  root->OnJoinedRoom();
  Frames();
  EXPECT_EQ(hudLoads, 1);
  EXPECT_EQ(root->tempMap->missionId, 12);
  EXPECT_EQ(root->tempMap->missionType, 3);
  EXPECT_EQ(root->tempMap->mapName, "m_caves");
  EXPECT_EQ(root->tempMap->missionConfig, (std::vector<int>{3, 4}));
}

TEST_F(BattleEntry, AnUnknownMapOrMissionGoesBackToTheMainMenu) {
  // 7 lies past the three maps, and -1 asks for mission 1, which the hook does not know. Both are
  // refused before _LoadGameLevel() starts, so the battle scene is never loaded.
  for (int64_t id : {int64_t{7}, int64_t{-1}}) {
    SCOPED_TRACE(id);
    root->startedMap.reset();
    root->_realRoom.reset();
    room = "eaxx" + std::to_string(id);
    props.Set(Value("m"), Value(id));
    const int menusBefore = menuLoads;
    root->OnJoinedRoom();
    Frames();
    EXPECT_EQ(menuLoads, menusBefore + 1);
  }
  EXPECT_EQ(hudLoads, 0);
  EXPECT_EQ(leaves, 2);
  // The queue was stopped before the id was checked, so this shows that BackToMainMenu() turned it
  // on again.
  EXPECT_TRUE(queueRunning);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No built-in map 7: back to the main menu"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No mission 1 for map id -1: back to the main menu"));
}

TEST_F(BattleEntry, PlayerModelsAreMadeUpToTheRoomSizeAndAPoolThatCannotEndsTheWait) {
  auto model = engine::Templates::Register("Player", [](engine::SceneObject&) {});
  world.world().RegisterResource("Player", model);
  auto& holder = world.Spawn("Assets5").AddComponent<AssetBundle5>();
  holder.playerModel = model;
  pool = PhotonPrefabPool::CreateInstance();
  maxPlayers = 3;
  props.Set(Value("m"), Value(int64_t{0}));
  root->OnJoinedRoom();
  Frames();
  // The pool started empty, so the room size of 3 means three copies.
  EXPECT_EQ(pool->GetCacheCount("Player"), 3);
  EXPECT_EQ(hudLoads, 1);

  // A model nothing can be made of: the load still goes on.
  holder.playerModel = std::make_shared<engine::Template>("Ghost", [](engine::SceneObject&) {});
  room = "eaxxother";
  root->OnJoinedRoom();
  Frames();
  // Unlike Player, Ghost was never registered. The count does not rise after the first try, and
  // PrecachePlayers() gives up instead of looping.
  EXPECT_EQ(pool->GetCacheCount("Ghost"), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no copy of Ghost could be made"));
  EXPECT_EQ(hudLoads, 2);
}

TEST_F(BattleEntry, PropertiesSeenBeforeTheJoinAreTakenIntoTheRoom) {
  props = Hashtable{{Value("m"), Value(int64_t{0})}, {Value("old"), Value(1)}, {Value("x"), Value(1)}};
  // The join was not handled yet, so the room follows this table: m goes from 0 to 2, x is equal
  // and stays, and old is removed. The null "gone" is not in the room, so the loop never meets it.
  root->OnPhotonCustomRoomPropertiesChanged(
      Value(Hashtable{{Value("m"), Value(int64_t{2})}, {Value("x"), Value(1)}, {Value("gone"), Value()}}));
  Frames();
  EXPECT_FALSE(props.Contains(Value("old")));
  EXPECT_EQ(props.Get(Value("m")), Value(int64_t{2}));
  EXPECT_TRUE(log.Contains("Room does not contain props old"));
  EXPECT_TRUE(log.Contains("Props differs. key m"));
  // ...and the room counts as joined with the map it now names.
  EXPECT_EQ(root->_realRoom, room);
  EXPECT_EQ(hudLoads, 1);
  EXPECT_EQ(root->tempMap->mapName, "tm_dock");
}

TEST_F(BattleEntry, TheNextMapEndsTheMatchAndLoadsTheNewMap) {
  props.Set(Value("m"), Value(int64_t{0}));
  root->OnJoinedRoom();
  Frames();
  ASSERT_EQ(hudLoads, 1);
  battleOn = true;
  // Another client's next map arrives as a property change.
  props.Set(Value("m"), Value(int64_t{1}));
  // tempMap still has id 0 and a battle is on, so the id 1 in the event starts NextMap().
  root->OnPhotonCustomRoomPropertiesChanged(Value(Hashtable{{Value("m"), Value(int64_t{1})}}));
  Frames(40);
  EXPECT_TRUE(battle.lost);
  EXPECT_EQ(hudLoads, 2);
  EXPECT_EQ(root->tempMap->mapName, "tm_yard");

  // The master's own next map too, although it wrote the id ahead.
  battle = FakeBattle{};
  root->AutoNextMap();
  Frames(40);
  EXPECT_TRUE(log.Contains("AutoNextMap"));
  const int64_t next = props.Get(Value("m")).GetOr<int64_t>(-1);
  EXPECT_EQ(root->tempMap->Id, next);
  // AutoNextMap() may keep map 1; startedMap then stops a second load and the count stays at 2.
  // Any other id makes it 3.
  EXPECT_EQ(hudLoads, next == 1 ? 2 : 3);
}

TEST_F(BattleEntry, RoomEventsOutsideTheBattle) {
  int cleared = 0;
  ObjectsHolderScript::battleLinks().clearLobbyTeam = [&cleared] { ++cleared; };
  root->OnJoinedLobby();
  EXPECT_EQ(cleared, 1);
  root->OnConnectionFail(Value("DisconnectByServerLogic"));
  EXPECT_TRUE(log.Contains("Disconnected From DozDisconnectByServerLogic"));
  root->_realRoom = "r";
  root->OnLeftRoom();
  EXPECT_FALSE(root->_realRoom);
  EXPECT_TRUE(log.Contains("On left room"));
  // SetUp() leaves gameTypePrefixes unset, so no prefix is tried and the mission type 5 is
  // returned.
  EXPECT_EQ(root->gameTypeFromScane("any"), 5);
}

}  // namespace
}  // namespace vexel
