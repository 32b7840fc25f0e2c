// Consumables and special items of the local character in a room: the shared
// and per-item timers, counts by mode, the emptied slot, the "_UseItemMagic"
// call, the grenade throw, and special items once and only on the ground.
#include <gtest/gtest.h>

#include "engine/core/MessagesTable.h"
#include "game/app/AssetHolders.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/MagicItem.h"
#include "game/data/GameParamsScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/ProfileUi.h"
#include "game/player/testing/PlayerTesting.h"

namespace vexel {
namespace {

using namespace player_testing;

// An item that counts its uses.
class Counted : public MagicItem {
 public:
  int uses = 0;
  bool allowed = true;
  bool canUse(CombatCharacter&) override { return allowed; }
  // Returns null because nothing is placed, so DoUseSpec stores an empty reference for it.
  engine::SceneObject* Use(CombatCharacter&) override {
    ++uses;
    return nullptr;
  }
};

// What a special item placed: it hears the co-operative restore's "Renew".
class Placed : public engine::Behaviour {
 public:
  int renews = 0;
  void Renew() { ++renews; }
  ENGINE_MESSAGES_INLINE(Placed, Renew)
};

// Gives alice two counted consumables, in slots 3 and 4, on top of the armed characters of the
// base fixture. The tests drive them through ChoseFastInventar and then read the use counters, the
// copies left and the slots.
class Items : public ArmedCharacters {
 protected:
  static constexpr int kMedkit = 0, kArmour = 1;
  void SetUp() override {
    ArmedCharacters::SetUp();
    a->MakeCurrent();
    catalogue->itemDesc = {std::make_shared<ItemDescObj>(), std::make_shared<ItemDescObj>()};
    profile = &a->world.Spawn("profile").AddComponent<GameParamsScript>();
    Vexel::GPS = engine::Ref<GameParamsScript>(profile);
    // Ten profile copies are more than the two carried, so the carried count is what limits
    // itemCnt in these tests.
    profile->inventarItems.assign(8, 10);
    for (int k : {kMedkit, kArmour}) {
      auto t = std::make_shared<engine::Template>("item" + std::to_string(k), [](engine::SceneObject& o) {
        o.AddComponent<ItemPropsScript>().magicItem = true;
        o.AddComponent<Counted>();
      });
      Vexel::RM->gameItemsGO.Preset(k, t);
      // DoUseMagic calls Use on the prototype itself, so this pointer sees every use without
      // anything being spawned.
      items[k] = t->Prototype().GetComponent<Counted>();
    }
    auto inventory = alice->fastInventar();
    inventory[3] = FastInventar(InventarType::items, kMedkit);
    inventory[4] = FastInventar(InventarType::items, kArmour);
    alice->SetFastInventar(inventory);
    a->mode.inventory = inventory;
    // With two copies each, one use leaves 1, which tells a spent copy apart from an emptied
    // entry.
    alice->inventarItems = {{kMedkit, 2}, {kArmour, 2}};
    // A mode that spends no profile copies: the character's own counts decide.
    ProfileUi::hooks().canSpendItems = [] { return false; };
  }
  // The templates and the spending hook are reached through globals, so they are reset here or the
  // next test would inherit them.
  void TearDown() override {
    Vexel::RM->gameItemsGO.Clear();
    ProfileUi::hooks().canSpendItems = nullptr;
    ArmedCharacters::TearDown();
  }
  void Wait(float seconds) { PumpSeconds(seconds); }

  GameParamsScript* profile = nullptr;
  Counted* items[2] = {};
};

// The first use takes the medkit from 2 to 1 and starts the shared timer. The armour, chosen at
// the same moment, is turned away by that timer before its copies are touched, so it stays at 2.
TEST_F(Items, TwoConsumablesWithinTheSharedGapTheSecondIsRefused) {
  a->MakeCurrent();
  alice->ChoseFastInventar(3);
  alice->ChoseFastInventar(4);
  EXPECT_EQ(items[kMedkit]->uses, 1);
  EXPECT_EQ(items[kArmour]->uses, 0) << "within 0.8 s of the last use";
  EXPECT_EQ(alice->inventarItems[kMedkit], 1);
  EXPECT_EQ(alice->inventarItems[kArmour], 2) << "a refused use spends nothing";
  EXPECT_FALSE(alice->canUse(FastInventar(InventarType::items, kMedkit)));
  // Just longer than the 0.8 s gap, so both the shared timer and the item's own have run out.
  Wait(0.9f);
  a->MakeCurrent();
  alice->ChoseFastInventar(4);
  EXPECT_EQ(items[kArmour]->uses, 1);
  // The timers are waited out again below, so only the item's own check can refuse. It runs before
  // UseItemMagic, which is why the medkit still has its 1 copy.
  items[kMedkit]->allowed = false;
  Wait(0.9f);
  a->MakeCurrent();
  alice->ChoseFastInventar(3);
  EXPECT_EQ(items[kMedkit]->uses, 1) << "the item's own check refuses";
  EXPECT_EQ(alice->inventarItems[kMedkit], 1);
}

// Each row starts with a single medkit. In the shooter rows it drops to 0, and only clearSlot
// decides whether the slot becomes none. In the shooting range the copy stays at 1, so the slot is
// kept although clearSlot is set, and itemCnt reports 99.
TEST_F(Items, TheLastCopyEmptiesItsSlotAndTheShootingRangeNeverCounts) {
  struct Case {
    const char* what;
    GameType type;
    bool clears;
    int count, slotAfter;  // copies left; the slot's kind afterwards
    int reported;
  } cases[] = {
      {"a mode that clears emptied slots", GameType::shooter, true, 0, static_cast<int>(InventarType::none), 0},
      {"a mode that keeps them", GameType::shooter, false, 0, static_cast<int>(InventarType::items), 0},
      {"the shooting range", GameType::shootingRange, true, 1, static_cast<int>(InventarType::items), 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a->MakeCurrent();
    a->battle.type = c.type;
    a->mode.clearSlot = c.clears;
    // An earlier row may have emptied slot 3 and left timers running, so the slot, the count and
    // both timers are set afresh for each row.
    auto inventory = alice->fastInventar();
    inventory[3] = FastInventar(InventarType::items, kMedkit);
    alice->SetFastInventar(inventory);
    alice->inventarItems[kMedkit] = 1;
    alice->inventarItemsNextUse.clear();
    alice->_nextItemUse = 0;
    items[kMedkit]->uses = 0;
    alice->ChoseFastInventar(3);
    EXPECT_EQ(items[kMedkit]->uses, 1);
    EXPECT_EQ(alice->inventarItems[kMedkit], c.count);
    EXPECT_EQ(static_cast<int>(alice->fastInventar()[3].Type), c.slotAfter);
    EXPECT_EQ(alice->itemCnt(kMedkit), c.reported);
    Wait(0.9f);
    a->MakeCurrent();
    // The second press fails for a different reason in each shooter row: in the first the slot is
    // already empty, in the second the medkit is still there but its entry holds 0. The range row
    // has a copy left and reaches 2 uses.
    alice->ChoseFastInventar(3);
    EXPECT_EQ(items[kMedkit]->uses, c.count > 0 ? 2 : 1) << "an empty entry keeps refusing";
  }
}

// The refused try in the air must not mark the item as used, or the first call on the ground would
// fail too. Of the two ground calls, the second stops at the usedSpec check.
TEST_F(Items, ASpecialItemIsPlacedOncePerLifeAndOnlyOnTheGround) {
  a->MakeCurrent();
  auto& holder = a->world.Spawn("assets3").AddComponent<AssetsScript3>();
  Vexel::ASS3 = engine::Ref<AssetsScript3>(&holder);
  auto t = std::make_shared<engine::Template>("turret", [](engine::SceneObject& o) {
    o.AddComponent<ItemPropsScript>().magicItem = true;
    o.AddComponent<Counted>();
  });
  holder.specItemsGO = {t};
  Counted* turret = t->Prototype().GetComponent<Counted>();
  // One owned copy of item 0; with an empty list DoUseSpec would refuse for want of a copy and the
  // ground check would not be what is tested.
  profile->inventarSpecItems = {1};
  alice->grounded = false;
  alice->DoUseSpec(0);
  EXPECT_EQ(turret->uses, 0) << "in the air";
  alice->grounded = true;
  alice->DoUseSpec(0);
  alice->DoUseSpec(0);
  EXPECT_EQ(turret->uses, 1);
  EXPECT_FALSE(alice->canUse(FastInventar(InventarType::spec, 0)));
  Vexel::ASS3 = nullptr;
}

// A restore frees the special items again, but in the co-operative mode one
// whose placed object still stands stays spent and that object is renewed.
TEST_F(Items, TheCooperativeRestoreRenewsWhatStandsAndKeepsItsItemSpent) {
  a->MakeCurrent();
  const FastInventar spec(InventarType::spec, 1);
  Placed& placed = a->world.Spawn("turret").AddComponent<Placed>();
  // Both modes start from the same state: items 0 and 1 spent, with a standing object only for
  // item 1. Item 0 therefore comes back in both, while item 1 comes back only outside the
  // co-operative mode.
  for (GameMode mode : {GameMode::shooter, GameMode::cooperative}) {
    a->battle.mode = mode;
    alice->usedSpec = {0, 1};
    alice->ownedSpec = {engine::Ref<engine::SceneObject>(), engine::Ref<engine::SceneObject>(&placed.gameObject())};
    placed.renews = 0;
    alice->_RestoreInventory(PhotonMessageInfo::Local(alice->photonView()));
    const bool coop = mode == GameMode::cooperative;
    EXPECT_EQ(alice->canUse(spec), !coop);
    EXPECT_TRUE(alice->canUse(FastInventar(InventarType::spec, 0))) << "nothing of item 0 stands";
    EXPECT_EQ(placed.renews, coop ? 1 : 0);
  }
  a->battle.mode = GameMode::shooter;
}

}  // namespace
}  // namespace vexel
