// The bot roster of one controller outside any room: avatars and titles from
// a bot's hash, the bot player record, and what other clients may send about
// bots (spawns, removals and the room's "bot@" keys).
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "game/app/AssetHolders.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/battle/BotRules.h"
#include "game/battle/testing/TestPlayers.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/RoomOptions.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/net/NetTesting.h"
#include "game/net/NetworkObject.h"
#include "game/player/PlayerLinks.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::Value;

// The list that the botNames link hands out in these tests. Its order matters: the first unnamed
// spawn is expected to be called "Ash".
const std::vector<std::string> kNames{"Ash", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Gum", "Hazel", "Ivy", "Juniper"};

// A spawn's properties as a client sends them.
Hashtable Props() {
  // The integer widths are part of the format: "r0" is sent as int16, and the same 12 as int32 is
  // refused below. "@c" carries eight fields separated by semicolons, "@a" an avatar and title
  // pair.
  return Hashtable{{Value("r0"), Value(int16_t{12})}, {Value("l"), Value(int16_t{3})},     {Value("@w"), Value(int32_t{0})},
                   {Value("@s"), Value(int32_t{2})},  {Value("@c"), Value(std::string("-1;-1;-1;-1;-1;-1;-1;-1"))},
                   {Value("t"), Value(int32_t{1})},   {Value("@a"), Value(std::string("4;9"))}};
}

// Works on its own copy of the table. A key already there is replaced, as with "r0", and a new one
// such as "x" is added, so one call makes a table that differs from Props() in a single entry.
Hashtable With(Hashtable t, const char* key, Value v) {
  t.Set(Value(key), std::move(v));
  return t;
}

// A controller that has not begun a match, with three remote actors in the peer's list. Tests play
// those actors through Send or hand property changes to the filter, then look at the controller's
// roster.
class Roster : public ::testing::Test {
 protected:
  Roster() {
    DizuvoNetwork::S().isOfflineMode = true;
    InstallPlayerLinks();
    InstallBattleLinks();
    BattleControllerScript::links().botNames = [] { return kNames; };
    world.Spawn("Assets5").AddComponent<AssetBundle5>().playerModel = engine::Templates::Find(PlayerScript::kTemplate);
    bcs = &world.Spawn("BattleController").AddComponent<BattleControllerScript>();
    Vexel::Register(Vexel::BCS, bcs);
    // Made by hand because Send needs it before the controller has run a frame: it supplies both
    // the message indexes and the call that executes them.
    bcs->NO = std::make_unique<NetworkObject>(bcs->hubHost());
    // Each actor's view ids start at its number times 1000, so 3001 belongs to actor 3 and 4001 to
    // actor 4. Actor 9 is left out on purpose, for the case of a sender outside the room.
    for (int32_t actor : {3, 4, 5}) client.peer().mActors[actor] = std::make_shared<PhotonPlayer>(false, actor, "p");
  }
  // The body runs before the members are destroyed, so the controller is unregistered while the
  // client's world still holds it. The links are static and would otherwise carry over into the
  // next test.
  ~Roster() override {
    Vexel::Unregister(Vexel::BCS, bcs);
    BattleControllerScript::links() = {};
  }
  // Delivers a message as if `sender` had sent it. The message travels as a pair, its index and
  // then the array of arguments, so the name is first turned into the index. The sender is a bare
  // number and need not be in the room.
  void Send(int32_t sender, const std::string& name, engine::ValueArray args) {
    const std::optional<int32_t> index = bcs->NO->IndexOf(name);
    // A failed assertion leaves only this helper, not the calling test; it does keep an empty
    // index from being dereferenced.
    ASSERT_TRUE(index.has_value()) << name;
    bcs->NO->ExecuteRpc(engine::ValueArray{Value(*index), Value(std::move(args))}, sender);
  }

  // Must stay above `world`, which is a reference into it and is bound in declaration order.
  testing::Client client;
  engine::testing::World& world = client.world;
  BattleControllerScript* bcs = nullptr;
  engine::LogCapture log;
};

// With two entries in each list, an even hash takes the first and an odd one the second: 3 gives
// position 1, hence avatar 4 and title 3. The expected texts hold catalogue positions, not
// positions within the filtered lists.
TEST_F(Roster, AvatarsAndTitlesComeFromTheBotListsOverTheWholeHashRange) {
  auto& is = world.Spawn("catalogue").AddComponent<InventoryScript>();
  Vexel::Register(Vexel::IS, &is);
  auto hidden = std::make_shared<AvatarObj>();
  hidden->UnavailableForBot = true;
  // Avatars for bots: 0 and 4; titles: 1 and 3.
  is.avatars = {std::make_shared<AvatarObj>(), std::make_shared<TitulObj>(), hidden, std::make_shared<TitulObj>(),
                std::make_shared<AvatarObj>()};
  // Negative hashes must still land inside the lists, so -3 picks like 3. INT32_MIN has its own
  // case because its magnitude does not fit an int32; being even, it picks the first entries.
  const std::pair<int32_t, const char*> cases[] = {{0, "0;1"}, {3, "4;3"}, {-3, "4;3"}, {INT32_MIN, "0;1"}, {INT32_MAX, "4;3"}};
  for (const auto& [hash, expected] : cases) EXPECT_EQ(bcs->GetNewAvatarAndTitul(hash), expected) << hash;
  // The filtered positions stay in the controller after a pick. Position 2 is absent because that
  // avatar is marked unavailable for bots, and 1 and 3 because they are titles.
  EXPECT_EQ(bcs->_avaBotIndexes, (std::vector<int32_t>{0, 4}));
  // A name's hash is one function on every client.
  EXPECT_EQ(BattleControllerScript::BotNameHash("Ash"), BattleControllerScript::BotNameHash("Ash"));
  EXPECT_NE(BattleControllerScript::BotNameHash("Ash"), BattleControllerScript::BotNameHash("Birch"));

  // Without entries for bots: entry 0 of each, said once per pick.
  is.avatars.clear();
  // The remembered positions have to go together with the catalogue, or 0 and 4 would still stand
  // there for a catalogue that is now empty.
  bcs->_avaBotIndexes.clear();
  bcs->_titulBotIndexes.clear();
  EXPECT_EQ(bcs->GetNewAvatarAndTitul(77), "0;0");
  EXPECT_TRUE(log.Contains("No avatar available for bots: entry 0 is used"));
  EXPECT_TRUE(log.Contains("No title available for bots: entry 0 is used"));
  Vexel::Unregister(Vexel::IS, &is);
}

TEST_F(Roster, ABotRecordIsRemoteWithActorZeroAndStaysBareWithoutOwner) {
  const PlayerPtr owner = client.peer().mActors[3];
  // The properties and view id given here are kept as they are, which the checks below compare
  // with the ownerless record built from the same kind of arguments.
  PhotonBotPlayer bot("Ash", owner, "-3001", Props(), 7);
  EXPECT_FALSE(bot.IsLocal);
  EXPECT_EQ(bot.ID(), 0);
  EXPECT_EQ(bot.UserId, "-3001");
  EXPECT_EQ(bot.sceneViewId, 7);
  EXPECT_EQ(bot.CustomProperties.Get(Value("@a")), Value(std::string("4;9")));
  PhotonBotPlayer lost("Birch", nullptr, "-3002", Props(), 7);
  EXPECT_TRUE(log.Contains("Owner lost"));
  // Without an owner the constructor logs and drops its other arguments: "-3002", the table and
  // view 7 were all passed, yet the record shows none of them.
  EXPECT_TRUE(lost.UserId.empty());
  EXPECT_EQ(lost.sceneViewId, 0);
  EXPECT_TRUE(lost.CustomProperties.empty());
}

TEST_F(Roster, SpawnsComeOnlyFromTheSpawnersOwnViewsWithinItsShareAndOnlyTheOwnerRemoves) {
  // Occupies view 3007 beforehand, so the "already in use" row, which is otherwise well formed,
  // can fail for that reason alone.
  client.SpawnView(3007);
  struct Case {
    const char* what;
    int32_t sender, index, viewId;
    Hashtable props;
    bool spawns;
  };
  // Each refused row breaks one rule and uses an id not spawned by an earlier row, so a refusal
  // cannot come from a duplicate. Actor 9 sends view 9001 from its own range, which leaves its
  // absence from the room as the only fault.
  const Case cases[] = {
      {"its own view", 3, -3001, 3001, Props(), true},
      {"another actor's view", 3, -4001, 4001, Props(), false},
      {"an index that is not minus the view", 3, -3002, 3003, Props(), false},
      {"a view already in use", 3, -3007, 3007, Props(), false},
      {"an unknown key", 3, -3004, 3004, With(Props(), "x", Value(int32_t{1})), false},
      {"a rating of another kind", 3, -3005, 3005, With(Props(), "r0", Value(int32_t{12})), false},
      {"a team beyond blue", 3, -3006, 3006, With(Props(), "t", Value(int32_t{2})), false},
      {"a sender not in the room", 9, -9001, 9001, Props(), false},
  };
  size_t expected = 0;
  for (const Case& c : cases) {
    Send(c.sender, "_SpawnBot", {Value(c.index), Value(c.props), Value(c.viewId)});
    // A running total: after the first row it stays at 1, so a wrongly accepted row shows up at
    // once under its own label.
    expected += c.spawns ? 1 : 0;
    EXPECT_EQ(bcs->_bots.size(), expected) << c.what;
  }
  // A bot is looked up by its user id, the text of its negated view id. This message carried no
  // name, so "Ash" was chosen on the receiving side.
  const BotPtr first = bcs->FindBot("-3001");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name(), "Ash");
  EXPECT_EQ(first->realOwner->ID(), 3);
  ASSERT_TRUE(bcs->_bots[0].character);
  EXPECT_EQ(bcs->_bots[0].character->photonView()->viewID(), 3001);

  // A named spawn carries a name of the list, from the view's own actor.
  Send(4, "_SpawnBotName", {Value(-4001), Value(std::string("Mallory")), Value(Props()), Value(4001)});
  // "Birch" is in the list, but view 4002 lies in actor 4's range while actor 3 is sending. The
  // message before it had the right view and a name outside the list.
  Send(3, "_SpawnBotName", {Value(-4002), Value(std::string("Birch")), Value(Props()), Value(4002)});
  EXPECT_EQ(bcs->_bots.size(), 1u);
  // Reuses the index and view of the refused "Mallory" message, which shows that a refusal does
  // not reserve either of them.
  Send(4, "_SpawnBotName", {Value(-4001), Value(std::string("Birch")), Value(Props()), Value(4001)});
  EXPECT_EQ(bcs->_bots.size(), 2u);

  // Twice the bots per player at most for one sender (4 a player by default).
  for (int32_t i = 10; i < 20; ++i) Send(3, "_SpawnBot", {Value(-(3000 + i)), Value(Props()), Value(3000 + i)});
  // Actor 3 already has the bot on view 3001, so of the ten sent here seven are taken, 3010 to
  // 3016, and the last three are refused: 1 + 7 = 2 * 4. Actor 4's bot does not count towards this
  // limit.
  EXPECT_EQ(bcs->BotCountOf(3), 8);

  // Only the bot's real owner removes it.
  Send(4, "_RemoveBot", {Value(std::string("-3001"))});
  EXPECT_TRUE(bcs->FindBot("-3001"));
  Send(3, "_RemoveBot", {Value(std::string("-3001"))});
  EXPECT_FALSE(bcs->FindBot("-3001"));
  world.Step(0.02f);  // the character goes at the frame's end
  EXPECT_EQ(PhotonView::Find(3001), nullptr);
}

TEST_F(Roster, TheRoomsBotKeysAreWrittenByTheBotsOwnerAndDeletedByTheMaster) {
  // Spawned by actor 5, now run by actor 4.
  bcs->_bots.push_back({"bot@-5001", std::make_shared<PhotonBotPlayer>("Ash", client.peer().mActors[4], "-5001", Hashtable{}, 0), {}});
  // Asked of the peer because the fixture appoints no master itself.
  const int32_t master = client.peer().mMasterClientId();
  struct Case {
    const char* what;
    int32_t sender;
    std::string key;
    Value value;
    bool kept;
  };
  // Who may write depends on whether the bot is registered. For an unknown bot the view id
  // decides, so 3001 means actor 3; for a registered one its current real owner does, so actor 4
  // may write -5001 and its spawner, actor 5, may not. An empty value stands for a deletion, and
  // sender 0 for the server's answer to a join.
  const Case cases[] = {
      {"an unregistered bot from its view's actor", 3, "bot@-3001", Value(Props()), true},
      {"an unregistered bot from another actor", 4, "bot@-3001", Value(Props()), false},
      {"an unknown key in the table", 3, "bot@-3001", Value(With(Props(), "x", Value(int32_t{1}))), false},
      {"a clothes text of too many fields", 3, "bot@-3001", Value(With(Props(), "@c", Value(std::string("1;2;3;4;5;6;7;8;9;10")))), false},
      {"an avatar that is no pair", 3, "bot@-3001", Value(With(Props(), "@a", Value(std::string("4")))), false},
      {"a knife-only bot's empty first slot", 3, "bot@-3001", Value(With(Props(), "@w", Value(int32_t{-1}))), true},
      {"a weapon id below the empty slot's", 3, "bot@-3001", Value(With(Props(), "@w", Value(int32_t{-2}))), false},
      {"a table that is no table", 3, "bot@-3001", Value(int32_t{5}), false},
      {"a user id that is no negated view", 3, "bot@3001", Value(Props()), false},
      {"a user id with a leading zero", 3, "bot@-03001", Value(Props()), false},
      {"a registered bot from its real owner", 4, "bot@-5001", Value(Props()), true},
      {"a registered bot from its spawner", 5, "bot@-5001", Value(Props()), false},
      {"a deletion by the master", master, "bot@-5001", Value(), true},
      {"a deletion by another", 3, "bot@-5001", Value(), false},
      {"the join answer", 0, "bot@-3001", Value(Props()), true},
  };
  for (const Case& c : cases) {
    Hashtable changes{{Value(c.key), c.value}};
    // The filter edits the table in place and takes out what it refuses, so every case needs a
    // fresh one.
    PeerMessages::FilterProperties(PropertyTarget::Room, changes, MessageContext{client.peer(), c.sender});
    EXPECT_EQ(changes.Contains(Value(c.key)), c.kept) << c.what;
  }
  // More than 64 bots in one write: none of them is taken.
  Hashtable many;
  // All 65 keys, -3001 to -3065, are valid for actor 3 when taken singly, so only their number can
  // get them refused. The result is an empty table, not one cut down to 64.
  for (int32_t i = 1; i <= 65; ++i) many.Set(Value("bot@-" + std::to_string(3000 + i)), Value(Props()));
  PeerMessages::FilterProperties(PropertyTarget::Room, many, MessageContext{client.peer(), 3});
  EXPECT_TRUE(many.empty());
}

// A bot's table under "bot@" is merged into its player's properties, and its
// character, when it has one, reads them; a key of no registered bot changes nothing.
TEST_F(Roster, ARoomBotTableMergesIntoItsPlayerAndReachesItsCharacterWhenThereIsOne) {
  Send(3, "_SpawnBot", {Value(-3001), Value(Props()), Value(3001)});
  // Entered by hand with an empty character reference, whereas the bot spawned by message above
  // has a character. The merge has to cope with both.
  bcs->_bots.push_back({"bot@-5001", std::make_shared<PhotonBotPlayer>("Ash", client.peer().mActors[4], "-5001", Props(), 0), {}});
  ASSERT_EQ(bcs->_bots.size(), 2u);
  ASSERT_TRUE(bcs->_bots[0].character);
  // These tables are partial: "@f" is new and "t" changes from the 1 of Props() to 0, while "@s"
  // is not mentioned and must therefore survive.
  Hashtable changes{{Value("bot@-3001"), Value(Hashtable{{Value("@f"), Value(int32_t{7})}, {Value("t"), Value(int32_t{0})}})},
                    {Value("bot@-5001"), Value(Hashtable{{Value("@f"), Value(int32_t{2})}})},
                    {Value("bot@-6001"), Value(Hashtable{{Value("@f"), Value(int32_t{9})}})}};
  bcs->BotPropertiesChanged(changes);
  EXPECT_EQ(bcs->_bots[0].bot->CustomProperties.Get(Value("@f")), Value(int32_t{7}));
  EXPECT_EQ(bcs->_bots[0].bot->CustomProperties.Get(Value("@s")), Value(int32_t{2})) << "the rest kept";
  // The character's own team has followed the merged "t", so the change reached more than the
  // player's property table.
  EXPECT_EQ(bcs->_bots[0].character->facts.team, 0);
  EXPECT_EQ(bcs->_bots[1].bot->CustomProperties.Get(Value("@f")), Value(int32_t{2})) << "merged without a character";
  EXPECT_EQ(bcs->_bots.size(), 2u);
  EXPECT_FALSE(bcs->FindBot("-6001"));
}

// A brain that counts the quality changes it is given.
struct QualityBrain : PlayerBotBrain {
  // Counts calls instead of setting a flag, so that telling one brain twice would fail the test as
  // well.
  int changes = 0;
  void ChangeQuality() override { ++changes; }
  void Respawn() override {}
  void SetPos(const engine::Vector3&) override {}
  FastInventory MakeInventory() override { return {}; }
  std::array<int, 8> MakeWeaponSetup(int) override { return {}; }
  void GetNewWeapon(int) override {}
};

TEST_F(Roster, TheGraphicsOptionsReachTheBrainOfEveryBotInThePlayersTable) {
  PlayerScript& withBrain = testing::SpawnCharacter(world, client.peer(), "bot", 3, 0);
  PlayerScript& human = testing::SpawnCharacter(world, client.peer(), "human", 4, 1);
  QualityBrain brain;
  // The brain is a local object that the character merely points to, so the pointer is taken back
  // at the end of the test.
  withBrain.localBot = &brain;
  PlayerInfo botRow, humanRow, leftRow;
  botRow.ps = &withBrain;
  humanRow.ps = &human;
  // Three kinds of row: a character with a brain, a character without one, and a row with no
  // character at all. The last two must be passed over without being dereferenced.
  bcs->playersInfo = {&botRow, &humanRow, &leftRow};
  bcs->ChangeQualityAllBots();
  EXPECT_EQ(brain.changes, 1);
  // The table holds addresses of rows on this function's stack, and the controller outlives the
  // function, so they are removed before returning.
  bcs->playersInfo.clear();
  withBrain.localBot = nullptr;
}

// A mode that would put the local player in `team`.
struct TeamChoice : GameTypeControllerBase {
  // Left writable so that one instance can serve all the cases.
  int32_t team = 1;
  int32_t DetectTeam() override { return team; }
};

TEST_F(Roster, TheBotsOppositeTeamIsTheLocalPlayersOtherOneOrElseTheOtherOfTheModesChoice) {
  auto& mode = world.Spawn("mode").AddComponent<TeamChoice>();
  bcs->gameTypeController_ = &mode;
  PlayerScript& me = testing::SpawnCharacter(world, client.peer(), "me", 3, 0);
  struct Case {
    GameMode gameMode;
    bool entered;
    int32_t myTeam, modeTeam, opposite;
  };
  // In team mode the answer is 1 minus the team that counts. The fourth row tells the sources
  // apart: the player is in 1 and the mode would say 0, and the result 0 shows that the player's
  // team wins. In the fifth the player has not entered, so the mode's 1 gives 0 and the stale team
  // is ignored. Shooter rows give 0.
  const Case cases[] = {
      {GameMode::shooter, true, 1, 1, 0}, {GameMode::shooter, false, 1, 1, 0}, {GameMode::teams, true, 0, 0, 1},
      {GameMode::teams, true, 1, 0, 0},   {GameMode::teams, false, 0, 1, 0},   {GameMode::teams, false, 1, 0, 1},
  };
  for (const Case& c : cases) {
    bcs->gameMode_ = c.gameMode;
    // A null player is how the controller sees that the local player has not entered.
    bcs->ps = c.entered ? &me : nullptr;
    me.facts.team = c.myTeam;
    mode.team = c.modeTeam;
    EXPECT_EQ(bcs->DetectOppositeTeam(), c.opposite) << c.entered << " " << c.myTeam << " " << c.modeTeam;
  }
  bcs->ps = nullptr;
  bcs->gameTypeController_ = nullptr;
}

// An offline bot match of `type` begun on a plain scene; `mode`, when given,
// stands in for the mode controller.
BattleControllerScript& BeginOfflineBotMatch(testing::Client& client, GameParamsScript*& gp, GameType type,
                                             GameTypeControllerBase* mode = nullptr) {
  // Offline mode is switched on before the room is created, so that CreateRoom needs no server
  // connection. The caller gets the profile through `gp` and may change its game type row later.
  DizuvoNetwork::set_offlineMode(true);
  EXPECT_TRUE(DizuvoNetwork::CreateRoom("offline", std::make_shared<RoomOptions>(), nullptr));
  InstallPlayerLinks();
  InstallBattleLinks();
  BattleControllerScript::links().botNames = [] { return kNames; };
  gp = &client.world.Spawn("profile").AddComponent<GameParamsScript>();
  gp->Init();
  GameTypeConfig row;
  row.gametype = type;
  row.playersMax = 10;
  gp->gameTypeConfig = {row};
  client.world.Spawn("Assets5").AddComponent<AssetBundle5>().playerModel = engine::Templates::Find(PlayerScript::kTemplate);
  // One respawn point is all that this scene offers; there is no floor.
  engine::SceneManager::RegisterScene("Arena", [](engine::Scene&) { engine::SceneObject::Create("spawn").set_tag("Respawn"); });
  auto& bcs = client.world.Spawn("BattleController").AddComponent<BattleControllerScript>();
  bcs.roomChoice.mapName = "Arena";
  bcs.roomChoice.GameType = static_cast<int>(type);
  bcs.roomChoice.SubGameType = static_cast<int>(SubGameType::botpve);
  // Waits at most 500 frames of 0.02 s, ten seconds of game time, so a match that does not begin
  // ends in a failed check instead of an endless loop.
  for (int f = 0; f < 500 && !bcs.hasBegun(); ++f) client.world.Step(0.02f);
  // An ASSERT cannot be used in a function that returns a value, which is why the callers assert
  // the same condition again.
  EXPECT_TRUE(bcs.hasBegun());
  if (mode != nullptr) bcs.gameTypeController_ = mode;
  return bcs;
}

std::map<int32_t, int> BotsPerTeam(const BattleControllerScript& bcs) {
  std::map<int32_t, int> perTeam;
  // Reads the team from the bot's properties. A bot without one is counted under -9, so it spoils
  // the comparison instead of passing as a red bot.
  for (const auto& e : bcs._bots) ++perTeam[e.bot->CustomProperties.Get(Value("t")).GetOr<int32_t>(-9)];
  return perTeam;
}

TEST(OfflineBotMatch, FillsBothTeamsAroundTheLocalPlayerOnceAndStopsBalancing) {
  testing::Client client;
  engine::LogCapture log;
  GameParamsScript* gpp = nullptr;
  BattleControllerScript& bcs = BeginOfflineBotMatch(client, gpp, GameType::teams);
  ASSERT_TRUE(bcs.hasBegun());
  GameParamsScript& gp = *gpp;
  // The rival team's own balance steps stay out of this.
  bcs.BlockBotBalanceByTime(1000, true);
  bcs.EnterGame();
  ASSERT_TRUE(bcs.ps);
  // Sets the side explicitly, since the expected 3 and 4 hold only with the local player in red.
  bcs.ps->facts.team = 0;
  client.world.StepSeconds(15);
  // Eight places, the local player in the first red one: 3 red bots and 4 blue.
  std::map<int32_t, int> perTeam;
  for (const auto& e : bcs._bots) {
    ++perTeam[e.bot->CustomProperties.Get(Value("t")).GetOr<int32_t>(-9)];
    EXPECT_TRUE(e.bot->realOwner && e.bot->realOwner->IsLocal) << e.key;
    EXPECT_TRUE(e.character) << e.key;
  }
  EXPECT_EQ(perTeam, (std::map<int32_t, int>{{0, 3}, {1, 4}}));
  // The balancing callback is gone once the places are filled, so the fill does not repeat by
  // itself.
  EXPECT_FALSE(bcs.botBalanceDelegate);

  // However many places a team lacks, one client runs at most onlineBotsPerPlayer of its bots.
  gp.gameTypeConfig[0].playersMax = 20;
  // With 20 players a team has ten places, so red, with the player and 3 bots, lacks 6. The
  // default limit of 4 bots stops it after one more, and blue, already at 4, gains none.
  bcs.roomChoice.SubGameType = static_cast<int>(SubGameType::botbalance);
  for (int step = 0; step < 10; ++step) {
    for (int32_t team : {0, 1}) bcs.BotBalanceTeam(team);
    // Done after each round so that the next one works with a table that includes the bots just
    // added.
    bcs.RebuildPlayersTable(true);
  }
  perTeam.clear();
  for (const auto& e : bcs._bots) ++perTeam[bcs.InternPlayerInfo(e.bot).Team];
  EXPECT_EQ(perTeam, (std::map<int32_t, int>{{0, 4}, {1, 4}}));
  // This test has no fixture to clean up for it, and both the links and the current network are
  // shared by the whole process.
  BattleControllerScript::links() = {};
  DizuvoNetwork::Use(nullptr);
}

// Capture the flag counts as a shooter game, yet its controller plays two
// teams: bots without a side there could not hurt one another.
TEST(OfflineBotMatch, ATeamControllersBotsTakeSidesThoughTheGameModeIsShooter) {
  testing::Client client;
  engine::LogCapture log;
  // Claims to be a team controller, while the game type used below maps to the shooter mode. The
  // two sources therefore disagree about whether bots need sides.
  struct Sides : GameTypeControllerBase {
    bool isTeamController() const override { return true; }
    int32_t DetectTeam() override { return 0; }
  };
  auto& mode = client.world.Spawn("mode").AddComponent<Sides>();
  GameParamsScript* gp = nullptr;
  BattleControllerScript& bcs = BeginOfflineBotMatch(client, gp, GameType::captureTheFlag, &mode);
  ASSERT_TRUE(bcs.hasBegun());
  // Guards the premise: if this type counted as a team mode, the split checked below would prove
  // nothing about the controller.
  ASSERT_EQ(bcs.gameMode_, GameMode::shooter);
  bcs.BlockBotBalanceByTime(1000, true);
  bcs.EnterGame();
  ASSERT_TRUE(bcs.ps);
  bcs.ps->facts.team = 0;
  client.world.StepSeconds(15);
  // The same split as in a real team match: four places a side, one of the red ones taken by the
  // local player.
  EXPECT_EQ(BotsPerTeam(bcs), (std::map<int32_t, int>{{0, 3}, {1, 4}}));
  bcs.gameTypeController_ = nullptr;
  BattleControllerScript::links() = {};
  DizuvoNetwork::Use(nullptr);
}

TEST(BotUserIds, OnlyTheDecimalOfANegatedViewIdNamesABot) {
  // The text must be the one canonical spelling, so that two keys cannot name the same bot: "-01"
  // is refused although it would read as -1. The negated number must itself fit an int32, which
  // admits 2147483647 but not 2147483648, even though -2147483648 is a valid int32.
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"-1001", 1001}, {"-2147483647", 2147483647}, {"-2147483648", std::nullopt}, {"1001", std::nullopt},
      {"-", std::nullopt}, {"-0", std::nullopt}, {"-01", std::nullopt}, {"-1a", std::nullopt}, {"", std::nullopt},
      {"-99999999999", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(BotViewIdOf(text), expected) << text;
}

}  // namespace
}  // namespace vexel
