// The gun game and knives on clients of the in-process room: one ladder from
// the room seed, climbing by kills, the winner's game-end event (cached for
// later joiners) and the checks it must pass, and the damage rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/modes/GunGameController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Outline.h"
#include "game/app/AssetBundle4.h"
#include "game/battle/modes/KnivesController.h"
#include "game/battle/modes/ModeSteps.h"
#include "game/battle/modes/testing/ModeClients.h"
#include "game/data/GunGameConfigObj.h"

namespace vexel {
namespace {

using engine::Value;
using testing::ModeClient;

// The warm-up switched by the test.
template <class Mode>
class Probe : public Mode {
 public:
  using Mode::_warmup;
  using Mode::Update;
};

// The columns are weapon id, group, order within the group and, where given, hidden. Pistol orders
// differ from their ids so that sorting by the wrong field shows, weapon 5 is hidden to test the
// filter, and two melee weapons show that the knife id replaces the drawn one.
const std::vector<testing::Weapon> kCatalogue = {
    {1, WeaponGroup::pistol, 3}, {2, WeaponGroup::pistol, 1}, {3, WeaponGroup::pistol, 2},
    {4, WeaponGroup::shotgun, 0}, {5, WeaponGroup::shotgun, 0, true}, {6, WeaponGroup::assault, 0},
    {19, WeaponGroup::melee, 0},  {20, WeaponGroup::melee, 0}};

// Two kills a level is fixed here, and the kill counts in the tests below rest on it: a ladder of
// n weapons takes 2 * (n - 1) + 1 kills.
std::shared_ptr<GunGameConfigObj> Ladder(std::vector<GunGameConfigObj::Weapons> entries) {
  auto cfg = std::make_shared<GunGameConfigObj>();
  cfg->weapon = std::move(entries);
  cfg->killsInRow = 2;
  return cfg;
}

// Holds one room server and the clients connected to it. A test adds a client, enters it into the
// room and pumps all clients so that events sent by one arrive at the others.
class GameEnd : public ::testing::Test {
 protected:
  ModeClient& Add(GameType type, std::shared_ptr<GameTypeConfigObj> config) {
    clients.push_back(std::make_unique<ModeClient>(&server));
    ModeClient& c = *clients.back();
    PumpAll();
    c.Catalogue(kCatalogue);
    GameTypeConfig row;
    row.gametype = type;
    row.config = std::move(config);
    // Replaces the whole configuration list, so the client knows just the mode under test.
    c.gps->gameTypeConfig = {row};
    c.bcs->roomChoice.roomName = kRoom;
    BattleControllerScript* bcs = c.bcs;
    // Routes room events to this client's own battle controller. The handler keeps a raw pointer,
    // so it must not run once the client is destroyed.
    subscriptions.push_back(DizuvoNetwork::SubscribeEvent(
        [bcs](uint8_t code, const Value& content, int32_t sender) { bcs->OnEvent(code, content, sender); }));
    return c;
  }
  // Returns void because the fatal ASSERT macros can only be used in functions that return
  // nothing.
  void Enter(ModeClient& c) {
    c.MakeCurrent();
    // The number of clients decides who creates the room, so the first client has to enter before
    // a second one is added.
    if (clients.size() == 1) {
      ASSERT_TRUE(DizuvoNetwork::CreateRoom(kRoom, std::make_shared<RoomOptions>(), nullptr));
    } else {
      ASSERT_TRUE(DizuvoNetwork::JoinRoom(kRoom));
    }
    PumpAll();
  }
  void PumpAll() {
    // Several rounds let a reply produced while one client is pumped reach clients that were
    // pumped earlier in the round.
    for (int round = 0; round < 4; ++round)
      for (auto& c : clients) c->Pump();
  }
  void TearDown() override {
    // Clients go first, while the server they point to still exists. The configuration is static
    // and would otherwise carry over into the next test.
    clients.clear();
    DizuvoNetwork::Use(nullptr);
    GunGameController::config.reset();
  }
  static constexpr const char* kRoom = "gunrAAmatch";
  // Declared before the clients, which hold its address, so it is destroyed after them.
  testing::realtime::InProcessRoomServer server;
  std::vector<std::unique_ptr<ModeClient>> clients;
  std::vector<std::shared_ptr<EventCallback>> subscriptions;
  engine::LogCapture log;
};

TEST(GunGameLadder, EntriesDrawnByTheSeedSortedByOrderKnifeForMeleeShortGroupsTakeWhatThereIs) {
  // No room server is needed, as BuildLadder is static and takes the catalogue and the seed as
  // arguments.
  ModeClient c(nullptr);
  c.Catalogue(kCatalogue);
  const auto cfg = Ladder({{WeaponGroup::pistol, 2}, {WeaponGroup::shotgun, 3}, {WeaponGroup::melee, 1}});
  cfg->KnifeId = 19;
  for (uint32_t seed : {0u, 7u, 4095u}) {
    const std::vector<FastInventar> ladder = GunGameController::BuildLadder(*cfg, c.is->weaponParams, seed);
    // Two pistols by order, the one unhidden shotgun though three were asked, the knife.
    ASSERT_EQ(ladder.size(), 4u) << seed;
    EXPECT_TRUE(ladder[0].Num == 2 || ladder[0].Num == 3 || ladder[0].Num == 1);
    // Indexed by weapon id, with place 0 unused. Drawing pistols 3 and 1 must give 3 before 1, as
    // order 2 is below order 3.
    const int order[] = {0, 3, 1, 2};  // order of pistols 1, 2, 3 is 3, 1, 2
    EXPECT_LT(order[ladder[0].Num], order[ladder[1].Num]) << seed;
    EXPECT_EQ(ladder[2], FastInventar(InventarType::weapons, 4));
    // The drawn melee weapon may be 19 or 20, but the ladder must hold the configured KnifeId.
    EXPECT_EQ(ladder[3], FastInventar(InventarType::weapons, 19));
    // A second draw with the same seed must match, which is what lets clients agree on a ladder
    // without sending it.
    EXPECT_EQ(GunGameController::BuildLadder(*cfg, c.is->weaponParams, seed), ladder);
  }
  EXPECT_TRUE(c.world.world().objectCount() > 0);
}

TEST_F(GameEnd, EveryClientHasOneLadderTheFifthKillWinsAndEndsEveryMatchALaterJoinerToo) {
  // One pistol out of three makes the comparison of the two ladders below depend on the shared
  // seed.
  const auto cfg = Ladder({{WeaponGroup::pistol, 1}, {WeaponGroup::shotgun, 1}, {WeaponGroup::melee, 1}});
  ModeClient& winner = Add(GameType::gungame, cfg);
  Enter(winner);
  auto& climbing = winner.Mode<Probe<GunGameController>>(GameType::gungame);
  ModeClient& other = Add(GameType::gungame, cfg);
  Enter(other);
  auto& second = other.Mode<Probe<GunGameController>>(GameType::gungame);
  EXPECT_EQ(climbing._wlist, second._wlist);
  EXPECT_EQ(climbing.finalLevel(), 3.0f);
  // Off-ladder weapons do no damage; the ladder's, melee and special sources do.
  for (auto [weapon, hurts] : std::vector<std::pair<int16_t, bool>>{
           {6, false}, {20, true}, {-1, true}, {static_cast<int16_t>(climbing._wlist[0].Num), true}, {99, false}})
    EXPECT_EQ(climbing.ValidateDamage(nullptr, weapon, 10, {}, {}, 0), hurts) << weapon;

  other.Character("me", -1, true);
  PlayerScript& me = winner.Character("me", -1, true);
  winner.bcs->set_gameProcess(GameProcess::game);
  other.bcs->set_gameProcess(GameProcess::game);

  // Kills during the warm-up count for nothing.
  winner.MakeCurrent();
  // The warm-up check comes before the count, so this kill must not shorten the first level.
  climbing._warmup = true;
  climbing.PlayerDeadByMe(me);
  EXPECT_EQ(climbing._killcnt, 0);
  climbing._warmup = false;
  // Levels after each kill: the second and fourth complete a pair, and the fifth wins alone
  // because the last level needs a single kill.
  const int levels[] = {0, 1, 1, 2, 3};
  for (int kill = 0; kill < 5; ++kill) {
    // The network calls are static and act for the current client, so the winner has to be current
    // when its end event goes out.
    winner.MakeCurrent();
    climbing.PlayerDeadByMe(me);
    EXPECT_EQ(climbing._level, levels[kill]) << kill;
    if (kill < 4) {
      EXPECT_FALSE(winner.bcs->endedAs) << kill;
    }
    if (kill == 3) {
      // The last level keeps the ladder's weapon alone, without the melee slot.
      EXPECT_EQ(me.fastInventar()[0], climbing._wlist[2]);
      EXPECT_EQ(me.fastInventar()[2], FastInventar::NONE);
    }
  }
  // Set by the winner's own EndGame call, before any event is pumped.
  EXPECT_EQ(winner.bcs->endedAs, EndGameType::win);
  PumpAll();
  // The other's result is by its place (the free-for-all's rule).
  other.MakeCurrent();
  // Places count from 0, so a place of 2 or less is among the first three.
  EXPECT_EQ(other.bcs->endedAs, second.RatingPlace() <= 2 ? EndGameType::win : EndGameType::lose);

  // A client joining later gets the cached end at once.
  ModeClient& late = Add(GameType::gungame, cfg);
  // The mode, the character and the game phase are prepared before joining, because the cached
  // event arrives on entry and is refused outside the game.
  late.Mode<GunGameController>(GameType::gungame);
  late.Character("me", -1, true);
  late.bcs->set_gameProcess(GameProcess::game);
  Enter(late);
  EXPECT_EQ(late.bcs->endedAs, EndGameType::win);  // alone in its table: first
}

// The leader carries the leader outline until another leads, unless he holds the knife.
TEST_F(GameEnd, TheLeaderAndTheKnifeHolderAreOutlined) {
  ModeClient& c = Add(GameType::gungame, Ladder({{WeaponGroup::pistol, 1}, {WeaponGroup::melee, 1}}));
  Enter(c);
  auto& mode = c.Mode<Probe<GunGameController>>(GameType::gungame);
  PlayerScript& me = c.Character("me", -1, true);
  PlayerScript& bob = c.Character("bob", -1);
  PlayerScript& carl = c.Character("carl", -1);
  int32_t id = 10;
  // The knife map is keyed by onlineId, so each character needs its own, and its table row must
  // carry the same one.
  for (PlayerInfo* row : c.bcs->playersInfo) row->onlineId = row->ps->onlineId = id++;
  const engine::Color leaderColour(1, 0.85f, 0, 1);
  // The third profile is the one expected for the leader; the other two have different colours so
  // that a wrong choice would show.
  c.gps->PlayerHighlighting = {{engine::Color(1, 0, 0, 1)}, {engine::Color(0, 0, 1, 1)}, {leaderColour, 3}};
  // The flag, and the outline it switches on with the leader's profile.
  const auto outlined = [](const PlayerScript& p) {
    // Checks that the flag and the visible outline agree before returning the flag, so each use
    // tests both.
    const bool flagged = (p.HighlightingFlags() & PlayerScript::leader) != 0;
    EXPECT_EQ(flagged, p._highlighting && p._highlighting->enabled()) << p.gameObject().name();
    return flagged;
  };
  mode.LeaderSwitched(bob);
  EXPECT_TRUE(outlined(bob));
  ASSERT_TRUE(bob._highlighting);
  EXPECT_EQ(bob._highlighting->OutlineColor, leaderColour);
  EXPECT_EQ(bob._highlighting->OutlineWidth, 3);
  mode.LeaderSwitched(carl);
  EXPECT_TRUE(outlined(carl));
  EXPECT_FALSE(outlined(bob)) << "no longer leads";
  EXPECT_TRUE(log.Contains("=============> Last leader : bob"));
  // Marked by hand, so that carl counts as a knife holder without reaching that level in the
  // table.
  mode.knifeTake[carl.onlineId] = true;
  mode.LeaderSwitched(me);
  EXPECT_TRUE(outlined(carl)) << "he holds the knife";
  EXPECT_FALSE(outlined(me)) << "never the own character";
  // Reaching the knife level outlines the row's character; the calls play on the own hit sound's source.
  auto& sounds = c.world.Spawn("sounds").AddComponent<AssetBundle4>();
  sounds.playergetknife = std::make_shared<engine::AudioClip>("playergetknife", 1.0f);
  sounds.gunleaderswich = std::make_shared<engine::AudioClip>("gunleaderswich", 1.0f);
  c.bcs->set_gameProcess(GameProcess::game);
  c.bcs->ps = &me;
  // Two frags are enough for the knife here: the ladder has two weapons, so the knife level is 1,
  // and 2 / 2 reaches it. The row feeds the knife check and the character's facts feed the leader
  // check, so both are set.
  for (PlayerInfo* row : c.bcs->playersInfo)
    if (row->ps.get() == &bob) row->Frags = bob.facts.frags = 2;
  // Bob leads the table.
  std::stable_partition(c.bcs->playersInfo.begin(), c.bcs->playersInfo.end(),
                        [&](const PlayerInfo* row) { return row->ps.get() == &bob; });
  // One update does both jobs: bob reaches the knife level and also replaces me as leader.
  mode.Update();
  EXPECT_TRUE(outlined(bob));
  ASSERT_TRUE(mode.soundgungame);
  EXPECT_EQ(mode.soundgungame.get(), &me.damageSource());
  std::vector<std::string> played;
  for (const auto& shot : me.damageSource().oneShots()) played.push_back(shot.clip->name());
  // The order matters: knife holders are handled in the loop over the rows, and the change of
  // leader comes after it.
  EXPECT_EQ(played, (std::vector<std::string>{"playergetknife", "gunleaderswich"}));
  engine::Object::Destroy(&sounds.gameObject());
}

TEST_F(GameEnd, AnEndEventIsRefusedInWarmupOutsideTheGameMalformedOrForKnivesWithoutTheKills) {
  ModeClient& sender = Add(GameType::knives, nullptr);
  Enter(sender);
  ModeClient& receiver = Add(GameType::knives, nullptr);
  Enter(receiver);
  auto& knives = receiver.Mode<Probe<KnivesController>>(GameType::knives);
  receiver.bcs->_gameMaxScore = 3;
  receiver.Character("me", -1, true);
  sender.MakeCurrent();
  const int32_t senderActor = sender.peer().LocalPlayer->ID();
  // Gives the receiver a character under the sender's actor number, whose frags the cases below
  // set.
  PlayerScript& senderOnReceiver = receiver.Character("sender", -1, false, senderActor);

  auto send = [&](engine::Hashtable content) {
    sender.MakeCurrent();
    RaiseEventOptions options;
    DizuvoNetwork::RaiseEvent(kGameEndEvent, Value(std::move(content)), true, options);
    PumpAll();
    // The result is never cleared between sends, so once one event has ended the match, every
    // later call would return true.
    return receiver.bcs->endedAs.has_value();
  };
  const engine::Hashtable marker{{Value(uint8_t{2}), Value(int32_t{7})}};
  // Five entries, against the single one in the accepted marker, so size sets this table apart.
  engine::Hashtable big;
  for (uint8_t k = 0; k < 5; ++k) big.Set(Value(k), Value(int32_t{0}));

  struct Case {
    const char* what;
    GameProcess phase;
    bool warmup;
    int32_t senderFrags;
    engine::Hashtable content;
    bool ends;
  };
  // Each refused case differs from the accepted one in a single condition, so a failure points at
  // one check. The accepted case must stay last because it ends the match.
  const Case cases[] = {
      {"before the score limit", GameProcess::game, false, 2, marker, false},
      {"in the warm-up", GameProcess::game, true, 3, marker, false},
      {"before the game", GameProcess::start, false, 3, marker, false},
      {"a larger table", GameProcess::game, false, 3, big, false},
      {"the winner's end", GameProcess::game, false, 3, marker, true},
  };
  for (const Case& k : cases) {
    receiver.bcs->set_gameProcess(k.phase);
    knives._warmup = k.warmup;
    senderOnReceiver.facts.frags = k.senderFrags;
    EXPECT_EQ(send(k.content), k.ends) << k.what;
  }
  EXPECT_TRUE(log.Contains("game end event"));
}

TEST_F(GameEnd, KnivesEndAtTheScoreLimitKeepOnlyTheMeleeWeapon) {
  ModeClient& c = Add(GameType::knives, nullptr);
  Enter(c);
  auto& knives = c.Mode<Probe<KnivesController>>(GameType::knives);
  c.bcs->_gameMaxScore = 3;
  PlayerScript& me = c.Character("me", -1, true);
  c.bcs->set_gameProcess(GameProcess::game);
  FastInventory given;
  // Each slot gets the same weapon, so whatever remains shows which slots the mode keeps: slot 2
  // alone.
  given.fill(FastInventar(InventarType::weapons, 4));
  const FastInventory made = knives.MakeInventory(given);
  for (size_t slot = 0; slot < made.size(); ++slot)
    EXPECT_EQ(made[slot], slot == 2 ? given[2] : FastInventar(-1, -1)) << slot;
  EXPECT_TRUE(knives.CanDropWeapon(4));
  // Of the four kills in this test the first falls in the warm-up and is not counted, so the limit
  // of 3 is reached by the last call and not by the one before it.
  knives._warmup = true;
  knives.PlayerDeadByMe(me);
  knives._warmup = false;
  knives.PlayerDeadByMe(me);
  knives.PlayerDeadByMe(me);
  EXPECT_FALSE(c.bcs->endedAs);
  knives.PlayerDeadByMe(me);
  EXPECT_EQ(c.bcs->endedAs, EndGameType::win);  // first of a table of one
  ASSERT_FALSE(server.cache().empty());
  // The end event must be the newest entry in the room's cache, from which a later joiner receives
  // it.
  EXPECT_EQ(server.cache().back().code, kGameEndEvent);
}

}  // namespace
}  // namespace vexel
