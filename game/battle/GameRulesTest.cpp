// The mode base's default rules on one client outside a room: spawn choice,
// inventories, kill credit and assists, team changes, ranking, regeneration.
#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/battle/testing/TestPlayers.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetTesting.h"
#include "game/player/PlayerLinks.h"

namespace vexel {
namespace {

// A mode that records the team scores the rules hand it.
class ScoredMode : public GameTypeControllerBase {
 public:
  struct Score {
    int32_t team, score;
  };
  std::vector<Score> scores;
  void TeamKillOther(int32_t team, int32_t score, double) override { scores.push_back({team, score}); }
  using GameTypeControllerBase::GetRespawnIndex;
  using GameTypeControllerBase::RegenerateHealth;
};

class Rules : public ::testing::Test {
 protected:
  Rules() {
    gps = &world.Spawn("profile").AddComponent<GameParamsScript>();
    Vexel::Register(Vexel::GPS, gps);
    gps->playerConfig.regenHp = 10;
    gps->playerConfig.regenDelay = 5;
    gps->playerConfig.regenfrequency = 1;
    bcs = &world.Spawn("BattleController").AddComponent<BattleControllerScript>();
    Vexel::Register(Vexel::BCS, bcs);
    mode = &bcs->gameObject().AddComponent<ScoredMode>();
    bcs->gameTypeController_ = mode;
    // The character's death, as the character's own code will do it.
    CharacterRuleLinks& l = characterRuleLinks();
    l.youKilledPlayerFull = [this](PlayerScript& killer, int32_t, int32_t victim, int32_t, bool) {
      killer.facts.frags += 1;
      credits.push_back(victim);
    };
    l.onDieEvent = [this](PlayerScript&, std::function<void()> action) { onDeath.push_back(std::move(action)); };
    l.dieOnServer = [this](PlayerScript& self, int32_t killer, bool, int32_t weapon, int32_t damage) {
      deaths.push_back({self.onlineId, killer, weapon, damage});
    };
    l.setTeam = [](PlayerScript& self, int32_t team) { self.facts.team = team; };
  }
  ~Rules() override {
    characterRuleLinks() = {};
    Vexel::Unregister(Vexel::BCS, bcs);
    Vexel::Unregister(Vexel::GPS, gps);
  }
  PlayerScript& Character(const std::string& name, int32_t team, bool local = false) {
    PlayerScript& c = testing::SpawnCharacter(world, client.peer(), name,
                                              local ? client.peer().LocalPlayer->ID() : nextActor++, team);
    c.health = c.maxHealth();
    PlayerInfo& row = bcs->InternPlayerInfo(c.owner());
    row.ps = &c;
    row.onlineId = c.onlineId;
    bcs->playersInfo.push_back(&row);
    if (local) bcs->ps = &c;
    return c;
  }
  // A player whose character does not exist (yet).
  PlayerInfo& Bodiless(const std::string& name) {
    PlayerInfo& row = bcs->InternPlayerInfo(std::make_shared<PhotonPlayer>(false, nextActor++, name));
    bcs->playersInfo.push_back(&row);
    return row;
  }
  struct Death {
    int32_t victim, killer, weapon, damage;
  };

  int32_t nextActor = 2;
  testing::Client client;
  engine::testing::World& world = client.world;
  GameParamsScript* gps = nullptr;
  BattleControllerScript* bcs = nullptr;
  ScoredMode* mode = nullptr;
  std::vector<int32_t> credits;
  std::vector<Death> deaths;
  std::vector<std::function<void()>> onDeath;
};

TEST_F(Rules, WhoDiedFirstSpawnsFarthestFromTheLiving) {
  for (float x : {20.0f, 0.0f, 10.0f}) {
    auto& point = world.Spawn("spawn");
    point.set_tag("Respawn");
    point.transform().set_position({x, 0, 0});
  }
  PlayerScript& me = Character("me", 0, true);
  PlayerScript& foe = Character("foe", 1);
  PlayerScript& other = Character("other", 1);
  foe.transform().set_position({1, 0, 0});  // alive, next to the point at 0
  me.dead = other.dead = true;
  struct Case {
    double myDeath, otherDeath;
    bool bodiless;  // a joiner without a character counts as the earliest death
    float x;
  };
  const Case cases[] = {
      {1.0, 2.0, false, 20.0f},
      {2.0, 1.0, false, 10.0f},
      {1.0, 2.0, true, 10.0f},
      {3.0, 2.0, true, 0.0f},
  };
  for (const Case& c : cases) {
    me.deathInfo.DeathTime = c.myDeath;
    other.deathInfo.DeathTime = c.otherDeath;
    if (c.bodiless && bcs->playersInfo.size() == 3) Bodiless("joiner");
    engine::Transform* place = mode->respawnPlace();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->position().x, c.x) << c.myDeath << " " << c.otherDeath << " " << c.bodiless;
  }
}

TEST_F(Rules, RespawnIndexWithEveryoneAliveCountsOnlyTheBodiless) {
  Character("me", 0, true);
  Character("foe", 1);
  EXPECT_EQ(mode->GetRespawnIndex(4, -1), 3);
  Bodiless("a");
  EXPECT_EQ(mode->GetRespawnIndex(4, -1), 2);
  Bodiless("b");
  Bodiless("c");
  Bodiless("d");
  Bodiless("e");
  EXPECT_EQ(mode->GetRespawnIndex(4, -1), 0);  // never below the first point
  EXPECT_EQ(mode->GetRespawnIndex(0, -1), 0);
}

TEST_F(Rules, InventoryCleaningAndSlotDefaults) {
  const FastInventar weapon3(InventarType::weapons, 3), pistol(InventarType::weapons, 0),
      item(InventarType::items, 7), none = FastInventar::NONE;
  gps->fastInventar() = {};
  gps->fastInventar()[0] = item;  // not a weapon: slot 0 takes its default
  gps->fastInventar()[1] = weapon3;  // not available without a catalogue entry
  gps->fastInventar()[3] = item;
  struct Case {
    FastInventar slot0;
    std::array<int32_t, 3> nums;
    FastInventar slot3;
  };
  const Case cases[] = {
      {weapon3, {3, 0, 0}, none},   // a weapon of 1 or more in slot 0: unchanged, no checks
      {pistol, {5, 0, 16}, item},   // weapon 0 in slot 0: the profile's set, then the defaults
      {none, {5, 0, 16}, item},
  };
  for (const Case& c : cases) {
    FastInventory given;
    given.fill(none);
    given[0] = c.slot0;
    const FastInventory made = mode->MakeInventory(given);
    for (size_t slot = 0; slot < 3; ++slot) EXPECT_EQ(made[slot].Num, c.nums[slot]) << slot;
    EXPECT_EQ(made[3], c.slot3);
  }
  // The kind is kept where only the number is replaced.
  FastInventory empty;
  empty.fill(none);
  EXPECT_EQ(mode->MakeInventory(empty)[0].Type, InventarType::items);
}

TEST_F(Rules, AssistAtHalfHealthAndNoneOnePointBelow) {
  gps->bonusParams = {{"kill", 10, BonusVariableType::kills, 1, true}, {"assist", 7, BonusVariableType::killhelp, 1, true}};
  bcs->bonusesInRound.assign(2, 0);
  PlayerScript& me = Character("me", 0, true);
  PlayerScript& mate = Character("mate", 0);
  PlayerScript& killer = Character("killer", 0);
  PlayerScript& victim = Character("victim", 1);
  const int32_t half = victim.maxHealth() / 2;
  struct Case {
    int32_t mine, mates;
    int32_t myAssists, matesAssists;
  };
  // The mate's assists are its own client's to count and publish.
  const Case cases[] = {{half, half - 1, 1, 0}, {half - 1, half, 1, 0}, {0, 100, 1, 0}};
  for (const Case& c : cases) {
    victim.LocalDamage = {{me.onlineId, c.mine}, {mate.onlineId, c.mates}, {killer.onlineId, 100}};
    mode->PlayerKilled(victim, &killer, 7, false, 1.0);
    EXPECT_EQ(me.facts.fragsHelp, c.myAssists);
    EXPECT_EQ(mate.facts.fragsHelp, c.matesAssists);
    EXPECT_TRUE(victim.LocalDamage.empty());
  }
  EXPECT_EQ(killer.facts.fragsHelp, 0);  // the killer's own damage is no assist
  EXPECT_EQ(killer.facts.frags, 3);
  EXPECT_EQ(bcs->bonusCounters.Get(BonusVariableType::killhelp), 1);
  EXPECT_EQ(bcs->bonusesInRound[1], 1);
  EXPECT_EQ(me.CollectedWeaponExp[me.lastWeaponIndex], 7);
  ASSERT_EQ(mode->scores.size(), 3u);
  EXPECT_EQ(mode->scores[0].team, 0);
  EXPECT_EQ(mode->scores[0].score, 1);
}

TEST_F(Rules, SuicideCostsTheTeamAPointAndCreditsNothing) {
  PlayerScript& me = Character("me", 1, true);
  mode->PlayerKilled(me, &me, -3, false, 1.0);
  mode->PlayerKilled(me, nullptr, -1, false, 2.0);  // no killer: nothing at all
  EXPECT_TRUE(credits.empty());
  ASSERT_EQ(mode->scores.size(), 1u);
  EXPECT_EQ(mode->scores[0].team, 1);
  EXPECT_EQ(mode->scores[0].score, -1);
}

TEST_F(Rules, AssistWithoutTheBonusTableEntryGivesNoExperience) {
  gps->bonusParams.clear();
  PlayerScript& me = Character("me", 0, true);
  PlayerScript& killer = Character("killer", 0);
  PlayerScript& victim = Character("victim", 1);
  victim.LocalDamage = {{me.onlineId, 100}};
  mode->PlayerKilled(victim, &killer, 7, false, 1.0);
  EXPECT_EQ(me.facts.fragsHelp, 1);
  EXPECT_EQ(me.CollectedWeaponExp[me.lastWeaponIndex], 0);
}

TEST_F(Rules, TeamChangeWhileAliveCostsADeath) {
  PlayerScript& me = Character("me", 0, true);
  me.respawnTimeStamp = 12;
  mode->ChangePlayerTeam(1);
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0].victim, me.onlineId);
  EXPECT_EQ(deaths[0].killer, me.onlineId);
  EXPECT_EQ(deaths[0].weapon, -1);
  EXPECT_EQ(deaths[0].damage, me.maxHealth());
  EXPECT_EQ(me.respawnTimeStamp, 0);
  EXPECT_EQ(me.facts.team, 0);  // the new team waits for the death
  ASSERT_EQ(onDeath.size(), 1u);
  onDeath[0]();
  EXPECT_EQ(me.facts.team, 1);
  EXPECT_EQ(DizuvoNetwork::player()->CustomProperties.Find(engine::Value("t0"))->AsInteger().value_or(-9), 1);

  me.dead = true;  // a dead character changes at once
  mode->ChangePlayerTeam(0);
  EXPECT_EQ(me.facts.team, 0);
  EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(Rules, RankingByFragsThenDeathsThenAssistsThenId) {
  std::vector<PlayerInfo> rows(4);
  rows[0].Frags = 5, rows[0].Deaths = 2, rows[0].onlineId = 1;
  rows[1].Frags = 5, rows[1].Deaths = 1, rows[1].onlineId = 2;
  rows[2].Frags = 5, rows[2].Deaths = 1, rows[2].Help = 3, rows[2].onlineId = 3;
  rows[3].Frags = 7, rows[3].Deaths = 9, rows[3].onlineId = 4, rows[3].PveKills = -1;
  std::vector<PlayerInfo*> table{&rows[0], &rows[1], &rows[2], &rows[3]};
  mode->SortPlayers(table);
  std::vector<int32_t> order;
  for (const PlayerInfo* r : table) order.push_back(r->onlineId);
  EXPECT_EQ(order, (std::vector<int32_t>{4, 3, 2, 1}));
  bcs->gameMode_ = GameMode::cooperative;  // monster kills instead of frags
  mode->SortPlayers(table);
  EXPECT_EQ(table.back()->onlineId, 4);
  PlayerInfo twin = rows[1];
  twin.onlineId = 9;
  EXPECT_LT(GameTypeControllerBase::PiSortFrags(rows[1], twin), 0);  // equal scores: the higher id ranks first
}

TEST_F(Rules, RegenerationWaitsForTheDelayAndAHitPushesItBack) {
  PlayerScript& me = Character("me", 0, true);
  me.health = 50;
  me.lastDamageTime = 100;
  mode->RegenerateHealth(104.9);
  EXPECT_EQ(me.health, 50);
  mode->RegenerateHealth(105.5);  // past the delay: one step
  EXPECT_EQ(me.health, 60);
  mode->RegenerateHealth(105.6);  // the next one waits for the frequency
  EXPECT_EQ(me.health, 60);
  mode->RegenerateHealth(106.6);
  EXPECT_EQ(me.health, 70);
  me.lastDamageTime = 106.7;  // a hit: the next step waits for the delay again
  mode->RegenerateHealth(111.0);
  EXPECT_EQ(me.health, 70);
  mode->RegenerateHealth(111.8);
  EXPECT_EQ(me.health, 80);
  me.health = me.maxHealth() - 3;
  mode->RegenerateHealth(113.0);
  EXPECT_EQ(me.health, me.maxHealth());  // capped
  me.dead = true;
  me.health = 0;
  mode->RegenerateHealth(120.0);
  EXPECT_EQ(me.health, 0);
}

// The local player's character takes what its life left lying about with it
// when it goes; a copy of another player's going leaves it.
TEST_F(Rules, TheLocalCharactersEndClearsItsPlacedItemsAndTheCorpses) {
  PlayerModeView::current = &mode->playerModeView();
  PlayerScript& me = Character("me", 0, true);
  PlayerScript& other = Character("other", 1);
  auto placed = [&] {
    auto& item = world.Spawn("mine");
    item.set_tag("ThisPlayerItem");
    return engine::Ref<engine::SceneObject>(&item);
  };
  auto& corpse = world.Spawn("ragdoll");
  other._ragdollAutoDestroy = &corpse.AddComponent<AutoDestroyScript>();
  const engine::Ref<engine::SceneObject> first = placed();
  world.Step();
  engine::Object::Destroy(&other.gameObject());
  world.Step();
  EXPECT_TRUE(first) << "a copy's end clears nothing";
  EXPECT_TRUE(corpse.activeSelf());
  me._ragdollAutoDestroy = &corpse.AddComponent<AutoDestroyScript>();
  engine::Object::Destroy(&me.gameObject());
  world.Step();
  world.Step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(corpse.activeSelf());
  PlayerModeView::current = nullptr;
}

// A player who goes inactive leaves no body behind.
TEST_F(Rules, APlayerGoingInactiveLeavesNoCorpse) {
  PlayerScript& other = Character("other", 1);
  auto& corpse = world.Spawn("ragdoll");
  other._ragdollAutoDestroy = &corpse.AddComponent<AutoDestroyScript>();
  world.Step();
  bcs->OnPhotonPlayerActivityChanged(ToValue(other.owner()));
  EXPECT_FALSE(corpse.activeSelf());
  bcs->OnPhotonPlayerActivityChanged(engine::Value(int32_t{99}));  // no such player: nothing
}

}  // namespace
}  // namespace vexel
