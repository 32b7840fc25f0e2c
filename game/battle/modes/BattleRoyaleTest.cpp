// Battle royale on three clients of the in-process room: one loot layout and
// one zone path from the room seed, the zone's drift, its damage, the first
// pickup of a loot winning it, and the last character alive winning.
#include <gtest/gtest.h>

#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/app/ResourceManager.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/data/InventoryScript.h"
#include "game/data/BattleRoyaleHelper.h"
#include "game/data/ItemDescObj.h"
#include "game/battle/modes/BattleroyaleController.h"
#include "game/battle/modes/FastWorldPickup.h"
#include "game/battle/modes/testing/ModeClients.h"

namespace vexel {
namespace {

using engine::Value;
using testing::ModeClient;

// The zone's hits on a character.
class Hits : public engine::Behaviour {
 public:
  std::vector<int16_t> damage;
  void ApplyDamage(const DamageMessage& dm) {
    if (dm.weaponType == -1) damage.push_back(dm.damage);
  }
  ENGINE_MESSAGES_INLINE(Hits, ApplyDamage)
};

const std::vector<testing::Weapon> kCatalogue = {{1, WeaponGroup::pistol}, {2, WeaponGroup::pistol},
                                                 {3, WeaponGroup::assault}, {4, WeaponGroup::pistol},
                                                 {5, WeaponGroup::melee}};

std::shared_ptr<BattleRoyaleConfigObj> Settings() {
  auto cfg = std::make_shared<BattleRoyaleConfigObj>();
  cfg->descentTime = 1;
  cfg->zoneDamage = 3;
  // Four loot points: one pistol record for half of them, then one assault record.
  cfg->resps = {{"", WeaponGroup::pistol, 0.5f}, {"", WeaponGroup::assault, 0.25f}, {"", WeaponGroup::shotgun, 0.25f}};
  cfg->zoneMovement = {{2, 1, 40}, {1, 0, 20}};
  return cfg;
}

std::string OddSeedRoom() {
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::string name = std::string("brrmA") + c + "x";
    if (RoomSeed(name) % 2 == 1) return name;
  }
  return "brrmAB";
}

class Royale : public ::testing::Test {
 protected:
  void SetUp() override {
    room = OddSeedRoom();
    for (int i = 0; i < 3; ++i) {
      clients.push_back(std::make_unique<ModeClient>(&server));
      ModeClient& c = *clients.back();
      PumpAll();
      c.MakeCurrent();
      if (i == 0) {
        ASSERT_TRUE(DizuvoNetwork::CreateRoom(room, std::make_shared<RoomOptions>(), nullptr));
      } else {
        ASSERT_TRUE(DizuvoNetwork::JoinRoom(room));
      }
      PumpAll();
      c.Catalogue(kCatalogue);
      GameTypeConfig row;
      row.gametype = GameType::battleroyale;
      row.config = Settings();
      c.gps->gameTypeConfig = {row};
      // The map: four loot points, a disc of radius 200 and two centres 100 apart.
      for (float x : {10.0f, 20.0f, 300.0f, 310.0f}) {
        auto& point = c.world.Spawn("loot point");
        point.set_tag("Loot");
        point.transform().set_position({x, 0, 0});
      }
      // A floor, so nobody falls out of the world.
      auto& floor = c.world.Spawn("floor");
      floor.transform().set_position({0, -0.5f, 0});
      floor.AddComponent<engine::BoxCollider>().set_size({4000, 1, 4000});
      auto& map = c.world.Spawn("map");
      auto& helper = map.AddComponent<BattleRoyaleHelper>();
      auto& zone = c.world.Spawn("zone");
      zone.transform().set_localScale({400, 1, 400});
      helper.zone = &zone;
      helper.zoneCenter = {{0, 0, 0}, {100, 0, 0}};
    }
  }
  void TearDown() override {
    clients.clear();
    BattleroyaleController::LootNode::nodes.clear();
    DizuvoNetwork::Use(nullptr);
  }
  void PumpAll() {
    for (int round = 0; round < 4; ++round)
      for (auto& c : clients) c->Pump();
  }
  // Every client begins the match with its own character and copies of the others'.
  void Begin() {
    for (auto& c : clients) {
      auto& mode = c->Mode<BattleroyaleController>(GameType::battleroyale);
      modes.push_back(&mode);
      c->Hub();
    }
    for (size_t i = 0; i < clients.size(); ++i) {
      for (size_t j = 0; j < clients.size(); ++j) {
        clients[j]->MakeCurrent();
        const int32_t actor = clients[j]->peer().LocalPlayer->ID();
        clients[i]->MakeCurrent();
        PlayerScript& c = clients[i]->Character("p" + std::to_string(j), -1, i == j, actor);
        c.gameObject().AddComponent<Hits>();
        characters[i][j] = &c;
        c.transform().set_position({0, 0, 0});
      }
    }
    for (size_t i = 0; i < clients.size(); ++i) {
      clients[i]->MakeCurrent();
      clients[i]->world.Step();
      clients[i]->bcs->gameStartTime = engine::Time::realtimeSinceStartup();
      clients[i]->bcs->gameEndTime() = static_cast<int32_t>(clients[i]->bcs->gameStartTime) + 600;
      modes[i]->BeginGame();
      clients[i]->bcs->set_gameProcess(GameProcess::game);
    }
  }
  void StepAll(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      for (size_t i = 0; i < clients.size(); ++i) {
        clients[i]->MakeCurrent();
        clients[i]->world.Step(0.1f);
        modes[i]->BattleUpdate();
      }
      PumpAll();
    }
  }
  PlayerScript* Character(size_t client, size_t owner) { return characters[client][owner]; }
  PlayerScript* characters[3][3] = {};

  std::string room;
  testing::realtime::InProcessRoomServer server;
  std::vector<std::unique_ptr<ModeClient>> clients;
  std::vector<BattleroyaleController*> modes;
  engine::LogCapture log;
};

TEST(BattleRoyaleLoot, PeekWeaponScansOnFromTheCurrentAndWrapsOnce) {
  std::vector<WeaponParamsObj> w(4);
  const WeaponGroup groups[] = {WeaponGroup::pistol, WeaponGroup::assault, WeaponGroup::pistol, WeaponGroup::shotgun};
  std::vector<const WeaponParamsObj*> list;
  for (size_t i = 0; i < w.size(); ++i) {
    w[i].weaponGroup = groups[i];
    list.push_back(&w[i]);
  }
  const int32_t pistol = static_cast<int32_t>(WeaponGroup::pistol), melee = static_cast<int32_t>(WeaponGroup::melee);
  struct Case {
    int32_t current, group, found;
  };
  const Case cases[] = {{0, pistol, 2}, {2, pistol, 0}, {3, pistol, 0}, {-1, pistol, 0}, {-1, melee, -1}, {1, melee, -1}};
  for (const Case& k : cases)
    EXPECT_EQ(BattleroyaleController::PeekWeapon(list, k.current, k.group), k.found) << k.current << " " << k.group;
}

TEST(BattleRoyaleCamera, NearLayersShortTheRestAtTheOldFarPlane) {
  engine::testing::World world;
  auto& camera = world.Spawn("camera").AddComponent<engine::Camera>();
  camera.farClipPlane = 300;
  BattleroyaleController::SetupCamera(camera);
  EXPECT_EQ(camera.farClipPlane, 4096.0f);
  const std::pair<int, float> layers[] = {{0, 200}, {1, 300}, {17, 300}, {18, 50}, {24, 4096}, {25, 10}, {26, 70}, {31, 300}};
  for (auto [layer, distance] : layers) EXPECT_EQ(camera.layerCullDistances[static_cast<size_t>(layer)], distance) << layer;
}

TEST(BattleRoyaleBots, TheFillerAddsTheFreePlacesPerPlayerAtMostFour) {
  const struct {
    int32_t max, players, bots;
  } cases[] = {{16, 4, 3}, {16, 2, 4}, {16, 1, 4}, {16, 16, 0}, {8, 10, 0}, {16, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(BattleroyaleController::BotsToSpawn(c.max, c.players), c.bots) << c.max << " " << c.players;
}

TEST_F(Royale, OneLootLayoutAndOneZonePathOnEveryClientTheDriftCappedAtATenthOfTheRadius) {
  Begin();
  std::vector<std::vector<FastInventar>> layouts;
  for (size_t i = 0; i < clients.size(); ++i) {
    std::vector<FastInventar> layout;
    clients[i]->MakeCurrent();
    clients[i]->world.StepSeconds(0.1);  // the drop routines set the contents
    for (const auto& loot : modes[i]->_lootAll) layout.push_back(loot->GetComponent<FastWorldPickup>()->fi);
    layouts.push_back(layout);
  }
  // Half of four points are pistols (2), then ceil(0.25 x 4) = 1 assault rifle, then the shotgun record finds no weapon.
  ASSERT_EQ(layouts[0].size(), 4u);
  int pistols = 0, rifles = 0, empty = 0;
  for (const FastInventar& fi : layouts[0]) {
    pistols += fi.Num == 1 || fi.Num == 2 || fi.Num == 4 ? 1 : 0;
    rifles += fi.Num == 3 ? 1 : 0;
    empty += fi.Type == InventarType::none ? 1 : 0;
  }
  EXPECT_EQ(pistols, 2);
  EXPECT_EQ(rifles, 1);
  EXPECT_EQ(empty, 1);  // a point for which no weapon is found stays empty
  EXPECT_TRUE(log.Contains("Battle royale: no weapon of group 2"));
  for (const auto& layout : layouts) EXPECT_EQ(layout, layouts[0]);

  // The odd seed starts at the centre at 100; step 0 heads for index 0, 100
  // away, and drifts only 20 (a tenth of the radius 200).
  for (BattleroyaleController* m : modes) {
    EXPECT_EQ(m->_centerFinal.x, 100.0f);
    EXPECT_EQ(m->zoneRadiusX, FLT_MAX);  // nobody is outside before the first move
  }
  StepAll(2.05);
  for (BattleroyaleController* m : modes) {
    EXPECT_NEAR(m->_centerStep.x, 80.0f, 1e-3f);
    EXPECT_LT(m->zoneRadiusX, 200.0f);  // shrinking from 200 towards 20
    EXPECT_GT(m->zoneRadiusX, 20.0f);
  }
  // After the move the radius is 20; the second step has no move time and completes at once.
  StepAll(1.1);
  StepAll(1.1);
  for (size_t i = 0; i < modes.size(); ++i) {
    EXPECT_NEAR(modes[i]->zoneRadiusX, 10.0f, 0.01f) << i;
    EXPECT_EQ(modes[i]->_zoneDamage, 5.0f) << i;
    EXPECT_NEAR(modes[i]->_centerStep.x, modes[0]->_centerStep.x, 1e-3f);
  }
}

TEST_F(Royale, ThePrecacheLoadsEveryCatalogueWeaponsWorldModel) {
  ModeClient& c = *clients[0];
  c.MakeCurrent();
  PrefabLoader<engine::Template>& models = Vexel::RM->charWeaponsGO;
  const PrefabLoader<engine::Template> saved = models;
  std::vector<int> asked;
  models = PrefabLoader<engine::Template>([&asked](int id) {
    asked.push_back(id);
    return std::make_shared<engine::Template>("weapon", [](engine::SceneObject&) {});
  });
  auto& mode = c.Mode<BattleroyaleController>(GameType::battleroyale);
  mode.Precache();
  std::vector<int> catalogue;
  for (int id = 0; id < Vexel::IS->WeaponCount(); ++id)
    if (Vexel::IS->weaponParams[static_cast<size_t>(id)]) catalogue.push_back(id);
  ASSERT_FALSE(catalogue.empty());
  EXPECT_EQ(asked, catalogue);
  models = saved;
}

// A record naming an item the catalogue lacks leaves its points empty instead
// of filling them with weapons of its group.
TEST_F(Royale, ARecordOfAnUnknownItemLeavesItsPointsEmpty) {
  for (auto& c : clients)
    std::static_pointer_cast<BattleRoyaleConfigObj>(c->gps->gameTypeConfig[0].config)->resps[0].item = "NoSuchItem";
  Begin();
  clients[0]->MakeCurrent();
  clients[0]->world.StepSeconds(0.1);
  int empty = 0;
  for (const auto& loot : modes[0]->_lootAll) empty += loot->GetComponent<FastWorldPickup>()->fi.Type == InventarType::none;
  EXPECT_EQ(empty, 3);  // the item record's two and the shotgun record's one
  EXPECT_TRUE(log.Contains("Battle royale: no item named \"NoSuchItem\""));
}

// A shown weapon falls under physics onto the floor and stays there.
TEST_F(Royale, AShownWeaponLootLandsOnTheFloor) {
  Begin();
  StepAll(21);  // the loot 10 and 20 from the characters shows within 20 s
  clients[0]->MakeCurrent();
  int fallen = 0;
  for (const auto& loot : modes[0]->_lootAll) {
    if (loot->GetComponent<engine::Rigidbody>() == nullptr) continue;
    ++fallen;
    EXPECT_GT(loot->transform().position().y, -0.5f) << loot->name();
  }
  EXPECT_GE(fallen, 1);
}

TEST_F(Royale, ZoneHurtsOnlyDrivenCharactersTwoGrabbersOneGetsItTheLastAliveWins) {
  Begin();
  // Clients 0 and 1 keep their characters at the zone's end point, client 2 far outside.
  for (size_t i = 0; i < clients.size(); ++i) {
    for (size_t owner = 0; owner < clients.size(); ++owner) {
      PlayerScript* c = Character(i, owner);
      const engine::Vector3 at = owner == 2 ? engine::Vector3(900, 0, 900) : engine::Vector3(80, 0, 0);
      // The local character moves by its motor; a copy follows its owner's state.
      if (c->_characterMotor) c->_characterMotor->SetPosition(at);
      c->transform().set_position(at);
      c->correctPlayerPos = at;
    }
  }
  StepAll(0.6);  // the loot shows
  // Clients 0 and 1 grab loot 0 in the same frame; the room hears client 1 first.
  auto lootOn = [&](size_t i) { return modes[i]->_lootAll[0]->GetComponent<FastWorldPickup>(); };
  clients[1]->MakeCurrent();
  lootOn(1)->Pickup(*clients[1]->bcs->ps);
  clients[0]->MakeCurrent();
  lootOn(0)->Pickup(*clients[0]->bcs->ps);
  PumpAll();
  const int32_t weapon = lootOn(1)->fi.Num;
  ASSERT_GE(weapon, 0);
  auto holds = [&](size_t i) {
    clients[i]->MakeCurrent();
    return clients[i]->bcs->ps->fastInventar()[static_cast<size_t>(PlayerScript::invSlotOfWeapon(weapon))] ==
           FastInventar(InventarType::weapons, weapon);
  };
  EXPECT_TRUE(holds(1));
  EXPECT_FALSE(holds(0));
  for (size_t i = 0; i < clients.size(); ++i) EXPECT_FALSE(modes[i]->_lootAll[0]->activeSelf()) << i;
  // A second request for the same loot changes nothing.
  lootOn(0)->Pickup(*clients[0]->bcs->ps);
  PumpAll();
  EXPECT_FALSE(holds(0));
  // A bot's grab goes to the bot that asked, not to its client's player.
  clients[0]->MakeCurrent();
  PlayerScript& bot = clients[0]->Character("bot", -1);
  auto* botLoot = modes[0]->_lootAll[1]->GetComponent<FastWorldPickup>();
  botLoot->Pickup(bot);
  PumpAll();
  const int32_t botWeapon = botLoot->fi.Num;
  ASSERT_GE(botWeapon, 0);
  const size_t slot = static_cast<size_t>(PlayerScript::invSlotOfWeapon(botWeapon));
  EXPECT_EQ(bot.fastInventar()[slot], FastInventar(InventarType::weapons, botWeapon));
  EXPECT_NE(clients[0]->bcs->ps->fastInventar()[slot], FastInventar(InventarType::weapons, botWeapon));

  StepAll(3.5);
  for (size_t i = 0; i < clients.size(); ++i) {
    for (size_t owner = 0; owner < clients.size(); ++owner) {
      const auto& hits = Character(i, owner)->gameObject().GetComponent<Hits>()->damage;
      // Only client 2 hurts its own character, first with the damage before any step completed.
      if (i == 2 && owner == 2) {
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front(), 3);
      } else {
        EXPECT_TRUE(hits.empty()) << i << " " << owner;
      }
      // The out-of-zone mark is the driving client's: set for its own outside, never on copies.
      EXPECT_EQ(Character(i, owner)->isDamageZone, i == 2 && owner == 2) << i << " " << owner;
    }
  }
  // The zone's hit reaches the character's own damage intake: every client sees the damage.
  for (size_t i = 0; i < clients.size(); ++i) {
    EXPECT_GT(Character(i, 2)->damageTaken, 0) << i;
    EXPECT_EQ(Character(i, 0)->damageTaken, 0) << i;
  }
  // Two of three die; after descentTime + 30 s the last character alive wins.
  for (size_t i = 0; i < clients.size(); ++i) {
    Character(i, 0)->dead = true;
    Character(i, 2)->dead = true;
  }
  StepAll(20);
  for (auto& c : clients) EXPECT_FALSE(c->bcs->endedAs);
  StepAll(12);
  EXPECT_EQ(clients[1]->bcs->endedAs, EndGameType::win);
  EXPECT_EQ(clients[0]->bcs->endedAs, EndGameType::lose);
  EXPECT_EQ(clients[2]->bcs->endedAs, EndGameType::lose);
}

// The death screen's panel is up for the match; the own character's death
// fills it with its kills and its place among the starters, a copy's does not.
// Without an own character yet the mode begins the player's game, its controls shown.
TEST_F(Royale, TheRealBeginningShowsThePlayersControls) {
  clients[0]->MakeCurrent();
  auto& mode = clients[0]->Mode<BattleroyaleController>(GameType::battleroyale);
  clients[0]->Hub();
  clients[0]->world.Step();
  ASSERT_FALSE(clients[0]->bcs->ps);
  mode.RealBeginGame();
  EXPECT_EQ(clients[0]->hud.drawnAs, (std::vector<std::pair<bool, bool>>{{false, true}}));
  EXPECT_EQ(clients[0]->bcs->process(), GameProcess::game);
}

TEST_F(Royale, TheOwnDeathShowsItsKillsAndPlace) {
  Begin();
  clients[0]->MakeCurrent();
  EXPECT_TRUE(clients[0]->hud.royaleDeadTab);
  modes[0]->initialAliveCount = 3;
  PlayerScript& mine = *Character(0, 0);
  mine.facts.frags = 2;
  modes[0]->PlayerBecomeDead(*Character(0, 1));
  EXPECT_TRUE(clients[0]->hud.royaleDeaths.empty());
  modes[0]->PlayerBecomeDead(mine);
  EXPECT_EQ(clients[0]->hud.royaleDeaths, (std::vector<std::pair<int32_t, std::string>>{{2, "2/3"}}));
  EXPECT_EQ(Character(0, 1)->score, 3);  // the first to die takes the last place
}

// An item loot goes where the mode puts it and counts up to the mode's limit,
// past which it can no longer be taken; a weapon can always be taken.
TEST_F(Royale, ItemLootFillsTheModesSlotUpToItsLimit) {
  for (auto& c : clients) {
    c->MakeCurrent();
    for (int32_t num : {12, 40}) {
      if (c->is->itemDesc.size() <= static_cast<size_t>(num)) c->is->itemDesc.resize(static_cast<size_t>(num) + 1);
      auto item = std::make_shared<ItemDescObj>();
      item->id = num;
      item->maxUseCnt = {9, 2};  // two in battle royale
      c->is->itemDesc[static_cast<size_t>(num)] = item;
    }
  }
  Begin();
  clients[0]->MakeCurrent();
  // The battle's views, as its start makes them current.
  PlayerBattleView::current = clients[0]->bcs->combatView_.get();
  PlayerModeView::current = &modes[0]->playerModeView();
  PlayerScript& me = *clients[0]->bcs->ps;
  auto& loot = clients[0]->world.Spawn("loot").AddComponent<FastWorldPickup>();
  const struct {
    int32_t num;
    size_t slot;
  } cases[] = {{12, 5}, {40, 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.num);
    loot.fi = FastInventar(InventarType::items, k.num);
    for (int taken = 1; taken <= 3; ++taken) {
      EXPECT_EQ(loot.canPickup(me), taken <= 2) << taken;
      loot.Take(me);
      EXPECT_EQ(me.itemCnt(k.num), std::min(taken, 2));
    }
    EXPECT_EQ(me.fastInventar()[k.slot], loot.fi);
  }
  loot.fi = FastInventar(InventarType::weapons, 3);
  EXPECT_TRUE(loot.canPickup(me));
  PlayerBattleView::current = nullptr;
  PlayerModeView::current = nullptr;
}

}  // namespace
}  // namespace vexel
