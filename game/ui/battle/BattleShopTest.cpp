// The in-battle shop on the battle UI the builder makes, through clicks on its
// named cells: the pages and slots each game type opens, purchases and their
// price and locks in the bomb modes, what closing hands to the own character,
// and the home screen's loadout tab with what it sends to the back end.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/TestShapes.h"
#include "engine/render/Material.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "game/app/PlayerConfig.h"
#include "game/backend/BackendTesting.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/ServerScript.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/DuelController.h"
#include "game/battle/modes/KnivesController.h"
#include "game/data/BombConfigObj.h"
#include "game/data/ItemDescObj.h"
#include "game/ui/battle/BattleShop.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/battle/HudTesting.h"
#include "game/ui/battle/ShopProducts.h"
#include "game/ui/battle/UiBattleLinks.h"

namespace vexel {
namespace {

// A mode controller whose window and warm-up the test sets.
class ShopMode : public GameTypeControllerBase {
 public:
  // Writes the two inherited fields directly, so a test can shorten the window or start a warm-up
  // in the middle of a battle without going through the mode's own rules.
  void Set(float shopping, bool warmup) {
    _shoppingTime = shopping;
    _warmup = warmup;
  }
};

// The catalogue's rows, all named though some go unused.
enum Weapon : int { kRifle, kPistol, kLockedKnife, kSniper, kStreak, kKnife, kHidden };
// The values of both enumerations are positions in the catalogue the fixture fills, because ids
// are handed out by index there. A row moved in the constructor must move here too. Cell names
// follow the same numbers: kSniper is 3 and its cell is "w3", kMedkit is 2 and its cell is "i2".
enum Item : int { kGrenade, kFlash, kMedkit, kCase };

// Puts a small known catalogue, a player of known level and a settable mode controller behind the
// battle UI, then offers helpers that click cells by name and read back what the shop shows. A
// test usually goes through Spawned, Open and Click in that order, since the window belongs to a
// spawned character and the sets are read after the screen has opened.
class BattleShop : public ::testing::Test, public testing::HudWorld {
 protected:
  // The recorder for dropped weapons goes in after InstallUiBattleLinks, so that the install
  // cannot put its own handler over it. The catalogue is cleared before it is filled, which makes
  // the ids start at 0.
  BattleShop() {
    InstallUiBattleLinks();
    BattleUiHooks::links().dropWeaponAndClearSlot = [this](PlayerScript&, int slot, bool) { dropped.push_back(slot); };
    mode = &bcs->gameObject().AddComponent<ShopMode>();
    bcs->gameTypeController_ = mode;
    world.Step();
    mode->Set(10, false);
    is->weaponParams.clear();
    struct W {
      WeaponGroup group;
      int needLevel;
      bool hidden;
    };
    // The row order gives the ids. Row 3 needs level 12, which the player does not have, rows 2
    // and 5 are both melee so that one page holds two products, and row 6 is hidden and is
    // expected in none of the product lists below.
    for (const W& w : {W{WeaponGroup::assault, 0, false}, W{WeaponGroup::pistol, 0, false},
                       W{WeaponGroup::melee, 0, false}, W{WeaponGroup::tactical, 12, false},
                       W{WeaponGroup::special, 0, false}, W{WeaponGroup::melee, 0, false},
                       W{WeaponGroup::shotgun, 0, true}}) {
      auto p = std::make_shared<WeaponParamsObj>();
      // The size is read before the push, so the first row gets id 0 and an id equals its index.
      p->id = static_cast<int>(is->weaponParams.size());
      p->weaponGroup = w.group;
      p->_needLevel = w.needLevel;
      p->hidden = w.hidden;
      p->maxAmount = 30;
      is->weaponParams.push_back(p);
    }
    is->itemDesc.clear();
    auto grenade = std::make_shared<GrenadeItemDesc>();
    // The two grenades differ in damage, 100 against 0. The tests find the first behind loadout
    // slot 3 and the second behind slot 4, together with the medkit.
    grenade->damage = 100;
    auto flash = std::make_shared<GrenadeItemDesc>();
    flash->damage = 0;
    is->itemDesc = {grenade, flash, std::make_shared<ItemDescObj>(), std::make_shared<CaseDescObj>()};
    for (size_t i = 0; i < is->itemDesc.size(); ++i) is->itemDesc[i]->id = static_cast<int>(i);
    // Copies owned, indexed by item id: two of the flash and none of the others. The zero for the
    // medkit is what the "x0" label check reads.
    gps->inventarItems = {0, 2, 0, 0};
    // The index counts from zero, so 4 stands for level 5, enough for the rows that need level 0
    // and too low for the sniper's 12.
    gps->playerLevelIndex = 4;
  }

  // Reads the HUD's reference at each call, so it follows a screen that a test has destroyed and
  // built again.
  BattleShopMenu& shop() { return *hud->BattleShop; }
  // The own character at its spawn, with the window open.
  PlayerScript& Spawned(GameType type) {
    // The type is set before the character is made and before the step, so the spawn and the first
    // frame already run under the tested mode.
    bcs->gameType = type;
    PlayerScript& ps = Own();
    world.Step();
    return ps;
  }
  // A true result means that the click was made, not that it changed something: clicks on locked
  // products return true as well, which is why the tests check the slot or the money afterwards.
  bool Click(std::string_view name) { return engine::ui::testing::Click(world, ui->gameObject(), name); }
  // Goes through the HUD's shop button as a player would. It is false when the button cannot be
  // clicked, and also when the click leaves the screen inactive after one step.
  bool Open() {
    if (!Click("weaponShopBtn")) return false;
    world.Step();
    return shop().gameObject().activeSelf();
  }
  // Pages come in the order of the map's keys and cells in the order of their page, so the
  // expected lists depend on the sorting too. Activity is asked through the whole hierarchy, so a
  // closed shop yields an empty list.
  std::vector<std::string> ShownProducts() {
    std::vector<std::string> out;
    for (auto& [page, cells] : shop().Products)
      for (auto& c : cells)
        if (c && c->gameObject().activeInHierarchy()) out.push_back(c->gameObject().name());
    return out;
  }
  // Product cells such as "w3" and loadout cells such as "loadout0" both carry a ShopItem, so one
  // lookup serves both.
  ShopItem& Cell(std::string_view name) {
    ShopItem* cell = Object(name).GetComponent<ShopItem>();
    EXPECT_NE(cell, nullptr) << name;
    return *cell;
  }
  // Returns a copy of the entry. The current set is null until the sets are filled, so this is for
  // use after Open.
  FastInventar Slot(size_t i) { return (*shop().currentSet())[i]; }
  // The respawn runs what was registered for it, as the character's own respawn does.
  static void Respawn(PlayerScript& ps) {
    ps.dead = false;
    // The handlers are moved out and the list is cleared before they run. A handler that registers
    // itself for the following respawn then adds to an empty list and not to the one being walked.
    auto handlers = std::move(ps.OnRespawnEvent);
    ps.OnRespawnEvent.clear();
    for (auto& h : handlers) h();
  }
  // Both tables are indexed by id. With weapons {400, 300, 0, 500} the rifle costs 400, the pistol
  // 300, the locked knife nothing and the sniper 500; ids past the end have no entry.
  void Bomb(std::vector<int> weapons, std::vector<int> items, int money) {
    auto config = std::make_shared<BombConfigObj>();
    config->weaponsPrices = std::move(weapons);
    config->itemsPrices = std::move(items);
    config->shoppingTime = 20;
    config->maxBalance = 16000;
    bcs->cachedConfig = config;
    bcs->set_ShopMoney(money);
  }

  // Not owned here: the component belongs to the battle controller's object.
  ShopMode* mode = nullptr;
  // The slots passed to the drop link, in the order of the calls.
  std::vector<int> dropped;
};

// Builds the screen anew for three game types and compares the slot chosen on opening, its page,
// the listed products and the lock marks.
TEST_F(BattleShop, EachGameTypeOpensItsSlotsAndPage) {
  struct Case {
    GameType type;
    int slot;
    ProductPage page;
    std::vector<std::string> products;
    std::vector<bool> locks;  // the lock marks of slots 0 to 5
  };
  // In knives slot 2 alone is open, so the shop starts there on the melee page. Snipers open slots
  // 0 and 2 and start at the first, where the rifle is left out. The shooter row lists "w3"
  // although its level locks it: a level lock does not hide a product.
  const Case cases[] = {
      {GameType::knives, 2, ProductPage::melee, {"w2", "w5"}, {true, true, false, true, true, true}},
      {GameType::snipers, 0, ProductPage::main, {"w3"}, {false, true, false, true, true, true}},
      {GameType::shooter, 0, ProductPage::main, {"w0", "w3"}, {false, false, false, false, false, false}},
  };
  // One character serves the three rounds. The shopping window is kept in the screen and not in
  // the character, so it has to be started again on each new screen below.
  PlayerScript& ps = Spawned(GameType::shooter);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // A fresh screen for each game type.
    engine::Object::Destroy(&shop().gameObject());
    // The step lets the old screen go while the former game type is still set, before a new one is
    // built under the same name.
    world.Step();
    bcs->gameType = c.type;
    hud->BattleShop = &BattleShopMenu::Build(engine::ui::Tools::AddChild(ui->gameObject(), "BattleShop"));
    shop().StartShoppingWindow(ps);
    ASSERT_TRUE(Open());
    EXPECT_EQ(shop().LoadoutItemIndex, c.slot);
    EXPECT_EQ(shop().CurrentProductPage, c.page);
    EXPECT_EQ(ShownProducts(), c.products);
    for (size_t i = 0; i < c.locks.size(); ++i) EXPECT_EQ(shop().LoadoutLockSprites[i]->activeSelf(), c.locks[i]) << i;
  }
}

// Follows a purchase from the click through the set and the loadout row to the character's
// inventory, with a level-locked product and an item without copies on the way.
TEST_F(BattleShop, TheClassicShopPutsTheClickedProductInTheSlotAndGivesItOnClose) {
  PlayerScript& ps = Spawned(GameType::shooter);
  ps._inventory = {};
  ASSERT_TRUE(Open());
  // The catalogue asks for level 12 and the player is at 5; the cell shows the level needed, not
  // the one reached.
  EXPECT_TRUE(Cell("w3").Locked()) << "level 12 needed";
  EXPECT_EQ(Cell("w3")._lockLvlLabel->text(), "12 LVL");
  ASSERT_TRUE(Click("w0"));
  EXPECT_EQ(Slot(0), FastInventar(InventarType::weapons, kRifle));
  EXPECT_TRUE(Cell("w0").Setted());
  EXPECT_EQ(Cell("loadout0").itemId, kRifle) << "the loadout cell is drawn anew";
  ASSERT_TRUE(Click("w3"));  // locked: nothing
  EXPECT_EQ(Slot(0), FastInventar(InventarType::weapons, kRifle));

  // Selecting a loadout slot also turns the product page, so the list checked next holds the
  // products for slot 5.
  ASSERT_TRUE(Click("loadout5"));
  EXPECT_EQ(ShownProducts(), std::vector<std::string>{"w4"});
  ASSERT_TRUE(Click("w4"));
  ASSERT_TRUE(Click("loadout1"));
  ASSERT_TRUE(Click("w1"));
  ASSERT_TRUE(Click("loadout4"));
  // The flash has no damage and the medkit is no grenade; these two share the page, while the
  // damaging grenade and the case are absent.
  EXPECT_EQ(ShownProducts(), (std::vector<std::string>{"i1", "i2"}));
  EXPECT_EQ(Cell("i2")._countLabel->text(), "x0");
  EXPECT_EQ(Cell("i2")._countLabel->color(), engine::Color(1, 0.27f, 0.27f, 1));
  ASSERT_TRUE(Click("i2"));  // an item without copies is still clickable
  EXPECT_EQ(Slot(4), FastInventar(InventarType::items, kMedkit));

  ASSERT_TRUE(Click("shopClose"));
  world.Step();
  EXPECT_FALSE(shop().gameObject().activeSelf());
  EXPECT_TRUE(ps.IsInInventory({InventarType::weapons, kRifle}));
  EXPECT_TRUE(ps.IsInInventory({InventarType::weapons, kPistol}));
  // The streak weapon is looked up by its slot in the character's bar, since it is handed over
  // without being taken in hand.
  EXPECT_EQ(ps.fastInventar()[5], FastInventar(InventarType::weapons, kStreak)) << "kill-streak slot, not in hand";
  EXPECT_EQ(ps.fastInventar()[4], FastInventar(InventarType::items, kMedkit));
  EXPECT_EQ(ps.ChosenFastInventar(), 0) << "the new main weapon is taken";
  EXPECT_EQ(gps->FastInventarABC[0][0], FastInventar(InventarType::weapons, kRifle)) << "the sets are saved";
}

// The tutorial's shop offers its one weapon to a player below the weapon's level: the click
// puts it in the open slot and the finger on the close button; the other cells keep their locks.
TEST_F(BattleShop, TheTutorialsWeaponIsBoughtBelowItsLevel) {
  // Three links stand in for the tutorial: whether it runs, which weapon it offers and where its
  // finger points. The last is recorded by object name.
  BattleControllerScript::links().tutorialUiActive = [] { return std::optional<bool>(true); };
  std::vector<std::string> pointed;
  BattleUiHooks::links().tutorialWeaponNumShop = [] { return static_cast<int>(kSniper); };
  BattleUiHooks::links().tutorialSetFinger = [&](engine::SceneObject& o) { pointed.push_back(o.name()); };
  BattleUiHooks::links().tutorialShowPreviewFireZone = [] {};
  PlayerScript& ps = Spawned(GameType::shooter);
  ps._inventory = {};
  ASSERT_TRUE(Open());
  ASSERT_EQ(ShownProducts(), std::vector<std::string>{"w3"});
  EXPECT_FALSE(Cell("w3").Locked()) << "level 12 in the catalogue, level 5 here";
  EXPECT_FALSE(Cell("w3")._lockSprite->activeSelf());
  ASSERT_TRUE(Click("w3"));
  EXPECT_EQ(Slot(0), FastInventar(InventarType::weapons, kSniper));
  // The finger may have been moved several times by now, so the last target is the one compared.
  ASSERT_FALSE(pointed.empty());
  EXPECT_EQ(pointed.back(), "shopClose") << "the finger moves on to the close button";
  // With the rifle offered instead, showing the same product again works out its lock anew: the
  // exemption goes with the offered weapon, and the sniper is back at level 12.
  BattleUiHooks::links().tutorialWeaponNumShop = [] { return static_cast<int>(kRifle); };
  Cell("w3").Product()->Show(false);
  EXPECT_TRUE(Cell("w3").Locked()) << "a weapon the tutorial does not offer keeps its level";
  // The links are reached through static functions, and one of the lambdas refers to the local
  // `pointed`, so they are emptied before that vector goes out of scope.
  BattleControllerScript::links().tutorialUiActive = nullptr;
  BattleUiHooks::links().tutorialWeaponNumShop = nullptr;
  BattleUiHooks::links().tutorialSetFinger = nullptr;
  BattleUiHooks::links().tutorialShowPreviewFireZone = nullptr;
}

TEST_F(BattleShop, AClosedWindowHandsTheLoadoutOverOnceAtTheNextRespawn) {
  PlayerScript& ps = Spawned(GameType::shooter);
  ps._inventory = {};
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Click("w0"));
  // Fifty units from the spawn point end the window although its ten seconds are not over.
  ps.transform().set_position(ps.transform().position() + engine::Vector3(50, 0, 0));  // away from the spawn
  // Closing three times outside the window must leave one registered hand-over; without that guard
  // the respawn would give the loadout three times.
  for (int i = 0; i < 3; ++i) {
    shop().gameObject().SetActive(true);
    BattleShopMenu::Instance()->Close();
  }
  EXPECT_FALSE(ps.IsInInventory({InventarType::weapons, kRifle}));
  EXPECT_EQ(hud->_shopTimerExpiredLabel->alpha(), 1);
  EXPECT_EQ(ps.OnRespawnEvent.size(), 1u);
  // The world runs one step with the character dead before it comes back, as it would between a
  // death and a respawn.
  ps.dead = true;
  world.Step();
  Respawn(ps);
  EXPECT_TRUE(ps.IsInInventory({InventarType::weapons, kRifle}));
  // The notice starts at full alpha when the shop closes late and has faded out after 4.5 seconds.
  world.StepSeconds(4.5f);
  EXPECT_NEAR(hud->_shopTimerExpiredLabel->alpha(), 0, 1e-4);
}

TEST_F(BattleShop, TheOwnCharactersDeathClosesAnOpenShopAtOnce) {
  PlayerScript& ps = Spawned(GameType::shooter);
  ASSERT_TRUE(Open());
  // No step follows the death before the check, so the screen must have been closed within this
  // call.
  ps._Die(ps.onlineId, false, -1, PhotonMessageInfo::Local(ps.photonView()));
  ASSERT_TRUE(ps.dead);
  EXPECT_FALSE(shop().gameObject().activeSelf()) << "closed by the death itself, before the HUD's next frame";
}

TEST_F(BattleShop, TheButtonShowsTheWindowLeftAndGoesWithIt) {
  // The floor's top lies at height 0 under the character. Without it the character would fall
  // during the steps, and leaving the spawn point also closes the window.
  auto floor = std::make_shared<engine::CollisionMesh>();
  engine::testing::AddBox(*floor, {-20, -1, -20}, {20, 0, 20});
  engine::testing::SpawnMesh(world, "blocks", floor, 8);
  // Set before the spawn, since the window is opened there with the length valid at that moment.
  mode->Set(3, false);
  Spawned(GameType::shooter);
  EXPECT_TRUE(Shown("weaponShopBtn"));
  EXPECT_NEAR(hud->_timerFillSprite->fillAmount(), 1, 0.01f);
  world.StepSeconds(1.5f);
  // 1.5 of 3 seconds are gone, so half of the ring is left. The tolerance of 0.01 is 0.03 seconds,
  // room for a frame.
  EXPECT_NEAR(hud->_timerFillSprite->fillAmount(), 0.5f, 0.01f);
  // 3.1 seconds in total, just past the window.
  world.StepSeconds(1.6f);
  EXPECT_FALSE(Shown("weaponShopBtn"));
  hud->OpenShop();
  EXPECT_FALSE(shop().gameObject().activeSelf()) << "the key asks whether the shop may open";
  // The manual call skips the question and opens the shop even with the window over.
  hud->OpenShopManual();
  EXPECT_TRUE(shop().gameObject().activeSelf());
}

// Walks the balance through a series of purchases; each change of money is followed by a redraw or
// a change of slot before the locks are relied on.
TEST_F(BattleShop, BombPurchasesArePaidLockTheItemPageAndDropTheReplacedWeapon) {
  Bomb({400, 300, 0, 500}, {200, 100, 0}, 1000);
  PlayerScript& ps = Spawned(GameType::bomb);
  ps._inventory = {};
  // The rifle is already in hand, so its cell starts as marked and it is the weapon that the
  // closing shop has to replace.
  ps._inventory[0] = FastInventar(InventarType::weapons, kRifle);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Slot(0), FastInventar(InventarType::weapons, kRifle)) << "filled from the inventory when enabled";
  EXPECT_EQ(ShownProducts(), (std::vector<std::string>{"w0", "w3"})) << "by price";
  EXPECT_FALSE(Cell("w0")._countLabel->gameObject().activeSelf()) << "marked: no price";
  EXPECT_EQ(Cell("w3")._countLabel->text(), "500$");

  // Two weapons for the main slot: both paid, the first not refunded.
  ASSERT_TRUE(Click("w3"));
  // 1000 less the sniper's 500 leaves 500; going back to the rifle then costs 400 more and leaves
  // 100.
  EXPECT_EQ(bcs->ShopMoney(), 500);
  ASSERT_TRUE(Click("w0"));
  EXPECT_EQ(bcs->ShopMoney(), 100);
  bcs->set_ShopMoney(500);
  // At a balance of 100 the sniper was locked, and raising the money does not unlock the cell by
  // itself. After the redraw its price of 500 takes the balance to 0.
  BattleShopMenu::Instance()->RedrawItems();  // locks follow the money at a redraw
  ASSERT_TRUE(Click("w3"));
  EXPECT_EQ(bcs->ShopMoney(), 0);
  EXPECT_EQ(Slot(0), FastInventar(InventarType::weapons, kSniper));
  // Money below the price: locked, in the unaffordable colour, not clickable.
  bcs->set_ShopMoney(299);
  // The balance is 299, one below the pistol's price of 300. Changing the slot draws the page with
  // that balance.
  ASSERT_TRUE(Click("loadout1"));
  EXPECT_TRUE(Cell("w1").Locked());
  EXPECT_EQ(Cell("w1")._countLabel->color(), Cell("w1").priceColors[1]);
  ASSERT_TRUE(Click("w1"));
  EXPECT_EQ(bcs->ShopMoney(), 299);
  // Melee costs nothing and shows no price; the locked knife follows IsWeaponAvailable.
  ASSERT_TRUE(Click("loadout2"));
  EXPECT_EQ(ShownProducts(), (std::vector<std::string>{"w2", "w5"}));
  EXPECT_FALSE(Cell("w5")._countLabel->gameObject().activeSelf());
  EXPECT_FALSE(Cell("w5").Locked());
  EXPECT_TRUE(Cell("w2").Locked());

  // Money equal to the price is enough. Outside the warm-up an item locks its page.
  bcs->set_ShopMoney(200);
  ASSERT_TRUE(Click("loadout3"));
  EXPECT_EQ(Cell("i0")._countLabel->color(), Cell("i0").priceColors[0]);
  ASSERT_TRUE(Click("i0"));
  EXPECT_EQ(bcs->ShopMoney(), 0);
  // There is money enough for the grenade again, so the lock found after leaving the page and
  // coming back comes from the earlier purchase and not from the balance.
  bcs->set_ShopMoney(500);
  ASSERT_TRUE(Click("loadout4"));
  ASSERT_TRUE(Click("loadout3"));
  EXPECT_TRUE(Cell("i0").Product()->LockBuy());
  ResetBombBuyingLock();
  // Leaving the slot and returning draws the page again, which is where the lifted lock shows.
  ASSERT_TRUE(Click("loadout4"));
  ASSERT_TRUE(Click("loadout3"));
  EXPECT_FALSE(Cell("i0").Locked());
  // During the warm-up nothing is locked.
  mode->Set(20, true);
  ASSERT_TRUE(Click("loadout4"));
  ASSERT_TRUE(Click("i1"));
  // The flash costs 100 of the 500, and buying it in the warm-up leaves its page open.
  EXPECT_EQ(bcs->ShopMoney(), 400);
  EXPECT_FALSE(Cell("i1").Product()->LockBuy());

  ASSERT_TRUE(Click("shopClose"));
  // The main slot changed three times while shopping, yet the drop happens once, on closing, when
  // the final set is compared with what the character holds.
  EXPECT_EQ(dropped, std::vector<int>{0}) << "the rifle the sniper replaces";
  EXPECT_EQ(ps.fastInventar()[0], FastInventar(InventarType::weapons, kSniper));
}

// The modes build the own loadout from the shop's working set A: the knife
// and the rifle chosen there, a fresh set A when it held none, and the bomb
// mode's round loadout written into it and drawn.
TEST_F(BattleShop, TheModesLoadoutsGoThroughTheShopsSetA) {
  Spawned(GameType::knives);
  ASSERT_TRUE(Open());
  // The real controller takes the place of ShopMode, because the loadout rules under test are in
  // its MakeInventory.
  auto& knives = bcs->gameObject().AddComponent<KnivesController>();
  bcs->gameTypeController_ = &knives;
  ASSERT_TRUE(Click("w5"));
  EXPECT_EQ(knives.MakeInventory()[2], FastInventar(InventarType::weapons, kKnife)) << "the knife bought";
  // Set A's melee entry is emptied below while the player's own set holds the locked knife. The
  // controller then has to fall back on the player's set and clean it.
  gps->FastInventarABC[0][2] = FastInventar(InventarType::weapons, kLockedKnife);
  (*shop().TemporaryABCInventory[0])[2] = FastInventar::NONE;
  const FastInventory made = knives.MakeInventory();
  EXPECT_EQ(made[2], FastInventar(InventarType::weapons, 16)) << "the player's own, its locked knife cleaned to the default";
  ASSERT_TRUE(shop().TemporaryABCInventory[0]);
  const auto& renewed = *shop().TemporaryABCInventory[0];
  ASSERT_EQ(renewed.size(), static_cast<size_t>(GameParamsScript::FI_SLOTS));
  EXPECT_EQ(renewed[0], made[0]);
  EXPECT_EQ(renewed[2], made[2]);
  // Entries the mode does not fill are default-constructed in the renewed set.
  EXPECT_EQ(renewed[1], FastInventar());

  auto& snipers = bcs->gameObject().AddComponent<TeamSniperController>();
  bcs->gameTypeController_ = &snipers;
  // A reference into the optional's vector: the later checks through it see what the bomb mode
  // writes into the same set.
  auto& setA = *shop().TemporaryABCInventory[0];
  setA[0] = FastInventar(InventarType::weapons, kSniper);
  setA[2] = FastInventar(InventarType::weapons, kKnife);
  const FastInventory sniper = snipers.MakeInventory();
  EXPECT_EQ(sniper[0], FastInventar(InventarType::weapons, kSniper));
  EXPECT_EQ(sniper[2], FastInventar(InventarType::weapons, kKnife)) << "the melee entry of set A";
  EXPECT_EQ(sniper[1], FastInventar::NONE);

  Bomb({0, 300}, {}, 1000);
  auto& bomb = bcs->gameObject().AddComponent<BombController>();
  bcs->gameTypeController_ = &bomb;
  // Three entries are fewer than a full loadout has. If the set were replaced instead of
  // overwritten entry by entry, its length would change and the size check would fail.
  setA.assign(3, FastInventar(InventarType::weapons, kSniper));
  // Both cells are first bound to the sniper, so the values read afterwards can come from nothing
  // but a redraw.
  for (const char* cell : {"loadout0", "loadout1"}) Cell(cell).Bind(kSniper, InventarType::weapons);
  const FastInventory round = bomb.ResetInventory(std::nullopt);
  ASSERT_EQ(setA.size(), 3u) << "overwritten entry by entry";
  EXPECT_EQ(setA[0], FastInventar::NONE);
  EXPECT_EQ(setA[1], FastInventar(InventarType::weapons, 0));
  EXPECT_EQ(setA[2], round[2]);
  EXPECT_EQ(static_cast<int>(Cell("loadout0").GetInventarType()), -1) << "the loadout row drawn anew";
  EXPECT_EQ(Cell("loadout1").itemId, 0);
}

TEST_F(BattleShop, PriceTablesAreReadWithinTheirLengths) {
  // The table ends after id 1, so the sniper with id 3 has no entry, however large the balance is.
  Bomb({0, 300}, {}, 100000);
  PlayerScript& ps = Spawned(GameType::bomb);
  ps._inventory = {};
  ASSERT_TRUE(Open());
  // Weapons beyond the table are not listed, and an entry beyond it costs the most.
  EXPECT_EQ(shop().Products[ProductPage::main].size(), 0u);
  EXPECT_EQ(Cell("loadout0").Product()->Price(), 0) << "an empty slot";
  Cell("loadout0").Bind(kSniper, InventarType::weapons);
  // A missing price counts as the largest int, which keeps the weapon locked instead of free.
  EXPECT_EQ(Cell("loadout0").Product()->Price(), INT_MAX);
  EXPECT_TRUE(Cell("loadout0").Locked());
}

TEST_F(BattleShop, AClickWithNoSelectedSlotChangesNothing) {
  Spawned(GameType::knives);
  ASSERT_TRUE(Open());
  // With the six slots locked, changing the set finds no slot to select and the index stays at -1.
  for (auto& lock : shop().LoadoutLockSprites) lock->SetActive(true);
  shop().LoadoutItemIndex = -1;
  shop().ChangeSet(0);
  EXPECT_EQ(shop().LoadoutItemIndex, -1);
  // A copy, so that a change made by the click would show in the comparison.
  const auto before = *shop().currentSet();
  ASSERT_TRUE(Click("w5"));
  EXPECT_EQ(*shop().currentSet(), before);
}

TEST_F(BattleShop, TheShootingRangeGivesAtOnceWithAFullTimer) {
  PlayerScript& ps = Spawned(GameType::shootingRange);
  ps._inventory = {};
  // Twelve seconds are more than the window of ten; in another mode the button would be gone by
  // then.
  mode->Set(10, false);
  world.StepSeconds(12);  // past the window: the range keeps it open
  ASSERT_TRUE(Open());
  EXPECT_EQ(hud->_timerFillSprite->fillAmount(), 1);
  ASSERT_TRUE(Click("w0"));
  ASSERT_TRUE(Click("shopClose"));
  // No respawn was run: on the range, closing gives the weapon directly.
  EXPECT_TRUE(ps.IsInInventory({InventarType::weapons, kRifle}));
}

TEST_F(BattleShop, AWeaponWithASkinShowsTheSkinsIconAndAnEmptySlotABlankOne) {
  Spawned(GameType::shooter);
  ASSERT_TRUE(Open());
  // The textures are told apart by name, and their width of 8 sets them apart from the blank one,
  // which is 1 wide.
  Vexel::RM->inventarWeaponsTex.hash[kRifle] = std::make_shared<engine::Texture>("rifle", 8, 8);
  Vexel::RM->inventarWeaponsSkinTex.hash[77] = std::make_shared<engine::Texture>("rifle skin", 8, 8);
  ShopItem& cell = Cell("w0");
  struct Case {
    int skin;
    const char* icon;
  };
  for (const Case& c : {Case{-1, "rifle"}, Case{77, "rifle skin"}}) {
    // Here -1 means no skin and leaves the weapon's own icon; 77 is the key put into the skin
    // table above.
    gps->weaponsCurrentSkin[kRifle][0] = c.skin;
    cell.Bind(kRifle, InventarType::weapons);
    EXPECT_EQ(cell.itemTexture->mainTexture()->name(), c.icon);
    EXPECT_EQ(cell.GetInventarType(), InventarType::weapons);
  }
  cell.Bind(-1, InventarType::none);
  EXPECT_EQ(cell.GetInventarType(), InventarType::none);
  EXPECT_EQ(cell.itemTexture->mainTexture()->width(), 1);
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// What the battle's screen sends when it goes with the battle: the chosen set
// (669) and the sets (668), never from the shooting range.
TEST_F(BattleShop, TheSetsGoToTheBackEndWhenTheBattlesScreenGoesExceptFromTheRange) {
  InstallBackendLinks();
  testing::Backend backend;
  auto& ss = world.Spawn("backend").AddComponent<ServerScript>();
  ss.phpServer = backend.Url("/game/");
  ss.playerIdSource = [] { return 1001; };
  engine::Http& http = world.world().GetSystem<engine::Http>();
  // Starting from set 0 with the cached sets equal to the current ones, choosing set B and buying
  // a rifle are both real changes to send.
  gps->SelectedInventorySetIndex = 0;
  gps->CachedFastInventarABC = gps->FastInventarABC;
  PlayerScript& ps = Spawned(GameType::shooter);
  // The range comes first on purpose: its screen is destroyed at the start of the second round,
  // while the type is still the range, so the zero posts counted later cover its going as well.
  for (GameType type : {GameType::shootingRange, GameType::shooter}) {
    SCOPED_TRACE(static_cast<int>(type));
    engine::Object::Destroy(&shop().gameObject());
    world.Step();
    bcs->gameType = type;
    hud->BattleShop = &BattleShopMenu::Build(engine::ui::Tools::AddChild(ui->gameObject(), "BattleShop"));
    shop().StartShoppingWindow(ps);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Click("setB"));
    EXPECT_EQ(shop().CurrentSetIndex, 1);
    ASSERT_TRUE(Click("w0"));
    ASSERT_TRUE(Click("shopClose"));
  }
  EXPECT_EQ(backend.Count("POST"), 0u) << "nothing while the battle runs";
  engine::Object::Destroy(&shop().gameObject());
  // Requests may follow one another, so each turn waits for the running ones and then steps the
  // world to let the next start. A hundred turns bound the wait if one stays away.
  for (int i = 0; i < 100 && backend.Count("POST") < 2; ++i) {
    engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; });
    world.Step();
  }
  std::vector<std::string> codes;
  // Other posts are skipped; the two codes are kept in the order in which the server got them, the
  // chosen set before the sets.
  for (const auto& hit : backend.Hits("POST"))
    for (const char* code : {"requestCode=669", "requestCode=668"})
      if (hit.body.find(code) != std::string::npos) codes.push_back(code);
  EXPECT_EQ(codes, (std::vector<std::string>{"requestCode=669", "requestCode=668"}));
  EXPECT_EQ(gps->SelectedInventorySetIndex, 1);
}

}  // namespace
}  // namespace vexel
