// Dropped weapons, placed mines and gifts between clients through the room
// server on 127.0.0.1: one drop touched by two players goes to the first
// relayed picker only, with the dropper's setup and rounds; the drop limit,
// drops older than the character and a departed dropper's drops; a mine's
// owner and look on the other client, a shot mine exploding everywhere with
// its damage found on the shooter's client, a forged placement; gift lists
// and the co-operative revive, forged ones dropped; rounds back per slot.
#include <gtest/gtest.h>

#include <array>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "game/combat/MagicItem.h"
#include "game/combat/Mines.h"
#include "game/combat/WeaponWorld.h"
#include "game/data/ItemDescObj.h"
#include "game/player/PlayerGifts.h"
#include "game/player/testing/PlayerTesting.h"

namespace vexel {
namespace {

using namespace player_testing;
using engine::Quaternion;
using engine::ValueArray;

constexpr const char* kMine = "LandMine";

// Builds the networked body of a dropped weapon on each client. "Holder" is the first child and
// has to exist before the weapon's model is attached: the pickup test counts two children, this
// one and the model. With gravity off the drop does not fall while a test waits for the relay.
// WeaponWorld joins the observed components so that the view serialises it.
void BuildDrop(engine::SceneObject& root) {
  auto& view = root.AddComponent<PhotonView>();
  root.AddComponent<engine::Rigidbody>().set_useGravity(false);
  root.AddComponent<engine::BoxCollider>().set_size({0.5f, 0.2f, 1});
  engine::SceneObject::Create("Holder", &root.transform());
  auto& drop = root.AddComponent<WeaponWorld>();
  view.ObservedComponents.emplace_back(&drop);
}

// Builds a mine with a MeshFilter on a child called "Model". The mine test looks that child up by
// name to read which mesh the mine shows, so the name and the component must both stay. No
// blueMesh is set here, so a test that checks the look has to supply one.
void BuildMine(engine::SceneObject& root) {
  auto& view = root.AddComponent<PhotonView>();
  root.set_layer(17);
  auto& trigger = root.AddComponent<engine::SphereCollider>();
  trigger.set_isTrigger(true);
  trigger.set_radius(0.3f);
  engine::SceneObject::Create("Model", &root.transform()).AddComponent<engine::MeshFilter>();
  auto& mine = root.AddComponent<MinaScript>();
  mine.activationTime = 0;
  view.ObservedComponents.emplace_back(&mine);
}

// Something a blast reaches that is no character.
class Crate : public engine::Behaviour {
 public:
  // Messages are kept whole rather than summed, so a test can check how many blasts arrived as
  // well as the killer id and weaponType in each.
  std::vector<DamageMessage> hits;
  void ApplyDamage(const DamageMessage& dm) { hits.push_back(dm); }
  ENGINE_MESSAGES_INLINE(Crate, ApplyDamage)
};

// Adds drop and mine templates, and an optional third client, to the two armed clients a and b.
// Network and template calls act on whichever client was last made current, so each step for a
// client starts with MakeCurrent. On and Gone switch the current client too: after asking about
// Bob's copy, a test must switch back before it acts for Alice.
class Drops : public ArmedCharacters {
 protected:
  // The base set-up creates a and b, so it comes first. The catalogue then gets item 0 with a use
  // limit of 3, which admits the gift of 2 in the gifts test, and a plain item 1, which the forged
  // item lists name and which must never show up in an inventory.
  void SetUp() override {
    ArmedCharacters::SetUp();
    for (Player* p : {a.get(), b.get()}) Templates(*p);
    for (Player* p : {a.get(), b.get()}) p->mode.canDrop = true;
    auto medkit = std::make_shared<ItemDescObj>();
    medkit->maxUseCnt = {3, 3};
    catalogue->itemDesc = {medkit, std::make_shared<ItemDescObj>()};
  }
  // Carol's client goes before the base fixture is taken down. In the tests that never call
  // ThirdClient, c is empty and the reset does nothing.
  void TearDown() override {
    c.reset();
    ArmedCharacters::TearDown();
  }
  // Registers both templates for one client and lists them as networked. It runs for each client,
  // because each builds its own copy of an object that another one instantiates.
  static void Templates(Player& p) {
    p.MakeCurrent();
    engine::Templates::Register(WeaponWorld::kTemplate, BuildDrop);
    engine::Templates::Register(kMine, BuildMine);
    for (const char* name : {WeaponWorld::kTemplate, kMine}) DizuvoNetwork::S().networkedTemplates.insert(name);
  }
  // Carol joins with a character of her own.
  void ThirdClient() {
    // The order matters: c must exist before Pump3Until can run its frames, it must reach the
    // lobby before it joins the room, and it must be joined before Spawn. The templates go in
    // before the connection, so they are ready for whatever the room sends.
    c = std::make_unique<Player>("carol");
    Templates(*c);
    c->mode.canDrop = true;
    auto pump = [this](const std::function<bool()>& done) { return Pump3Until(done); };
    ASSERT_TRUE(testing::ConnectToLobby(*c, pump));
    c->MakeCurrent();
    ASSERT_TRUE(DizuvoNetwork::JoinRoom("player-room"));
    ASSERT_TRUE(Pump3Until([&] { return c->state() == ClientStateValue::Joined; }));
    carol = c->Spawn({8, 1, 8});
    ASSERT_NE(carol, nullptr);
    // With the motor off she stays where she was spawned instead of being moved by it.
    carol->_characterMotor->set_enabled(false);
    carolId = carol->photonView()->viewID();
    // Waits until a and b hold Carol's copy and c holds Alice's, so a test does not act on a
    // character that has not arrived yet.
    ASSERT_TRUE(Pump3Until([&] { return a->Copy(carolId) && b->Copy(carolId) && c->Copy(aliceId); }));
  }
  // Runs one frame of each existing client between checks of the condition, and gives false once
  // ms milliseconds have passed. A condition that is never true turns it into a plain wait, as the
  // first test does for 300 ms.
  bool Pump3Until(const std::function<bool()>& done, int ms = 5000) {
    return testing::FrameUntil(
        [&] {
          a->Frame();
          b->Frame();
          if (c) c->Frame();
        },
        done, ms);
  }
  void Arm(Player& p, PlayerScript& who) {
    // The 60 and 25 are what the pickup test later reads back as the winner's bullets and clips,
    // and the list becomes the setup string it compares.
    p.MakeCurrent();
    who.GetNewWeapon(kRifle, 60, 25, std::vector<int>{4, -1, -1, -1, -1, -1, -1}, false, true, true);
  }
  template <class T>
  static T* On(Player& p, int32_t viewId) {
    // Leaves p as the current client. The result is null both when the view is unknown there and
    // when its object lacks a T, so it can be polled while an object is still on its way.
    p.MakeCurrent();
    PhotonView* v = PhotonView::Find(viewId);
    return v != nullptr ? v->gameObject().GetComponent<T>() : nullptr;
  }
  // An object that exists but is inactive counts as gone, which covers a refused one left switched
  // off. The answer is also true for an object that has not arrived, so a test that wants to see a
  // removal first waits until the object is there.
  static bool Gone(Player& p, int32_t viewId) {
    p.MakeCurrent();
    PhotonView* v = PhotonView::Find(viewId);
    return v == nullptr || !v->gameObject().activeInHierarchy();
  }
  // Gives 0 when nothing was dropped or when the newest entry's object no longer exists. It reads
  // the character's own list and does not change the current client.
  int32_t LastDrop(PlayerScript& who) {
    return who._droppedWeapons.empty() || !who._droppedWeapons.back() ? 0 : who._droppedWeapons.back()->viewID();
  }

  std::unique_ptr<Player> c;
  PlayerScript* carol = nullptr;
  int32_t carolId = 0;
};

TEST_F(Drops, TwoPlayersTouchOneDropAndOnlyTheFirstRelayedPickerGetsItWithTheDroppersSetupAndRounds) {
  ThirdClient();
  Arm(*a, *alice);
  // Read before the drop, while the rifle is still in hand, to compare with what the winner holds
  // at the end.
  const std::string setup = alice->currentWeaponSetup();
  a->MakeCurrent();
  alice->DropWeapon(kRifle);
  const int32_t id = LastDrop(*alice);
  ASSERT_NE(id, 0);
  // Checking the weapon id, not just the object, makes the wait last until the drop's data has
  // been applied on that client.
  auto lying = [&](Player& p) {
    WeaponWorld* w = On<WeaponWorld>(p, id);
    return w != nullptr && w->weaponId == kRifle;
  };
  ASSERT_TRUE(Pump3Until([&] { return lying(*b) && lying(*c); }));
  WeaponWorld* onBob = On<WeaponWorld>(*b, id);
  EXPECT_EQ(onBob->weaponId, kRifle);
  EXPECT_EQ(onBob->transform().childCount(), 2) << "the kept first child and the model";
  // Bob and Carol both touch the drop with no frame run in between, so neither client has heard of
  // the other's pickup. The order in which the room relays the two requests then decides, and the
  // test accepts either winner.
  b->MakeCurrent();
  onBob->Pickup(*bobs);
  c->MakeCurrent();
  On<WeaponWorld>(*c, id)->Pickup(*carol);
  ASSERT_TRUE(Pump3Until([&] { return Gone(*a, id) && Gone(*b, id) && Gone(*c, id); }));
  // The drop is already gone everywhere. This extra 300 ms gives a wrongly granted second weapon
  // time to arrive before the inventories are read.
  Pump3Until([] { return false; }, 300);
  b->MakeCurrent();
  const bool bobHas = bobs->fastInventar()[0].Num == kRifle && bobs->fastInventar()[0].Type == InventarType::weapons;
  c->MakeCurrent();
  const bool carolHas = carol->fastInventar()[0].Num == kRifle && carol->fastInventar()[0].Type == InventarType::weapons;
  // Comparing the two flags for inequality fails when both have the rifle and also when neither
  // has.
  EXPECT_NE(bobHas, carolHas) << "exactly one picker";
  PlayerScript* winner = bobHas ? bobs : carol;
  (bobHas ? *b : *c).MakeCurrent();
  ASSERT_NE(winner->currentWeapon(), nullptr);
  EXPECT_EQ(winner->currentWeapon()->bullets, 60);
  EXPECT_EQ(winner->currentWeapon()->clips, 25);
  EXPECT_EQ(winner->currentWeaponSetup(), setup);
  EXPECT_EQ(winner->_weaponPickup.count(0), 1u) << "not the picker's own weapon";
  a->MakeCurrent();
  EXPECT_TRUE(alice->_droppedWeapons.empty()) << "a picked-up drop leaves the list";
}

TEST_F(Drops, DroppingTheHeldWeaponEmptiesItsSlotAndTakesTheNextOnlyWhereTheModeAllows) {
  Arm(*a, *alice);
  a->MakeCurrent();
  // The last argument is false here and true in Arm: the pistol goes into slot 1 while the rifle
  // in slot 0 stays chosen, which the next line checks.
  alice->GetNewWeapon(kPistol, 30, 10, std::nullopt, false, true, false);
  ASSERT_EQ(alice->ChosenFastInventar(), 0);
  // No weapon is named: -1 stands for the one in hand, here the rifle, so slot 0 is the one
  // emptied.
  alice->DropWeaponAndClearSlot(-1, true);
  EXPECT_NE(LastDrop(*alice), 0);
  EXPECT_EQ(alice->fastInventar()[0].Type, InventarType::none);
  EXPECT_EQ(alice->ChosenFastInventar(), 1) << "the pistol, next on the wheel";
  // With dropping forbidden the call must change nothing: the pistol keeps slot 1 and the list
  // still holds just the rifle's drop.
  a->mode.canDrop = false;
  alice->DropWeaponAndClearSlot(kPistol, false);
  EXPECT_EQ(alice->fastInventar()[1], (FastInventar{InventarType::weapons, kPistol}));
  EXPECT_EQ(alice->_droppedWeapons.size(), 1u);
}

TEST_F(Drops, TheLimitTheCharactersAgeAndADepartedDropperEndDrops) {
  // With a limit of 3, the fourth drop pushes out the oldest: ids[0] disappears on both clients
  // while ids[1] to ids[3] remain.
  a->mode.dropLimit = 3;
  Arm(*a, *alice);
  PumpFor(1000);  // the characters' own instantiations leave the room's rate window
  std::vector<int32_t> ids;
  for (int i = 0; i < 4; ++i) {
    a->MakeCurrent();
    alice->DropWeapon(kRifle);
    ids.push_back(LastDrop(*alice));
    PumpFor(250);  // within the room's rate of instantiations
  }
  // Also waits for the fourth drop to reach Bob, since the checks below would take one still on
  // its way for a removed one.
  ASSERT_TRUE(PumpUntil([&] { return Gone(*a, ids[0]) && Gone(*b, ids[0]) && On<WeaponWorld>(*b, ids[3]); }));
  for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(Gone(*b, ids[i])) << i;
  EXPECT_EQ(alice->_droppedWeapons.size(), 3u);

  // A drop made before the owner's current character does not survive it.
  PumpFor(1000);
  a->MakeCurrent();
  // Puts the character's start 1000 ahead of the network clock, so the drop made on the next line
  // counts as older than its owner.
  alice->InstantiationTimestamp = DizuvoNetwork::time() + 1000;
  alice->DropWeapon(kRifle);
  const int32_t stale = LastDrop(*alice);
  EXPECT_TRUE(PumpUntil([&] { return Gone(*a, stale) && Gone(*b, stale); }));

  // Bob's drop goes when he leaves.
  Arm(*b, *bobs);
  b->MakeCurrent();
  bobs->DropWeapon(kRifle);
  const int32_t his = LastDrop(*bobs);
  // Alice must have the drop before Bob leaves; otherwise Gone would be true simply because it
  // never came.
  ASSERT_TRUE(PumpUntil([&] { return On<WeaponWorld>(*a, his) != nullptr; }));
  b->MakeCurrent();
  DizuvoNetwork::LeaveRoom(false);
  EXPECT_TRUE(PumpUntil([&] { return Gone(*a, his); }));
}

TEST_F(Drops, RoundsComeBackPerSlotUpToThePickupAmountAndTheMost) {
  Arm(*a, *alice);
  // A reference into the catalogue, so the two limits set here apply to the rifle Alice already
  // holds.
  WeaponParamsObj& rifle = *catalogue->weaponParams[kRifle];
  rifle.puckupAmount = 30;
  rifle.maxAmount = 100;
  size_t slot = 0;
  // Searches for the rifle's slot instead of assuming it, passing over empty slots. If the rifle
  // is nowhere, slot ends at the size of the list and the assertion below stops the test.
  while (slot < alice->_weaponSlots.size() &&
         !(alice->_weaponSlots[slot] && alice->_weaponSlots[slot]->weaponId == kRifle))
    ++slot;
  ASSERT_LT(slot, alice->_weaponSlots.size());
  WeaponScript& held = *alice->_weaponSlots[slot];
  struct Case {
    int before, amount, after;
  } cases[] = {
      {10, 20, 30},   // all of it
      {10, 50, 40},   // at most the pick-up amount
      {90, 30, 100},  // at most the most
      {10, -5, 10},   // nothing taken away
  };
  // The gain is cut to 30 first and the total to 100 after that: 10 with 50 offered gains 30 and
  // gives 40, while 90 with 30 offered would be 120 and stops at 100. A negative amount leaves the
  // rounds as they were.
  for (const Case& k : cases) {
    held.bullets = k.before;
    std::array<int32_t, 4> amounts{};
    amounts[slot] = k.amount;
    alice->RestoreBullets(amounts);
    EXPECT_EQ(held.bullets, k.after) << k.amount;
  }

  // The bullets item's form: two server-code letters a slot, from the object
  // that starts on its player's client.
  held.bullets = 10;
  auto& item = a->world.Spawn("bullets").AddComponent<MagicBullets>();
  item.playerId = alice->onlineId;
  item.bulletsToRestore = {0, 0, 0, 0};
  item.bulletsToRestore[slot] = 25;
  // One frame is enough for the new object to start and hand out its rounds: 10 + 25 = 35, below
  // both limits.
  a->Frame();
  EXPECT_EQ(held.bullets, 35);
}

TEST_F(Drops, AForgedDropIsRefused) {
  // Each entry spoils one value of the drop's data. The throw of (0, 0, 2), for example, has
  // length 2, where the other cases pass a direction of length 1.
  struct Case {
    const char* what;
    ValueArray data;
  } cases[] = {
      {"no catalogue weapon", WeaponWorld::MakeData(40, "-", 0, 0, Vector3::forward)},
      {"more rounds than the weapon holds", WeaponWorld::MakeData(kRifle, "-", 500, 0, Vector3::forward)},
      {"an overfull magazine", WeaponWorld::MakeData(kRifle, "-", 10, 31, Vector3::forward)},
      {"a long throw", WeaponWorld::MakeData(kRifle, "-", 10, 10, Vector3(0, 0, 2))},
      {"a bad setup", WeaponWorld::MakeData(kRifle, std::string(70, 'a'), 10, 10, Vector3::forward)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Cleared for each case, so the refusal logged for an earlier one cannot satisfy this one's
    // wait.
    log.Clear();
    b->MakeCurrent();
    // The sender still gets its own object, so the view id can be read from it. The refusal
    // happens on Alice's client, which is where Gone is checked.
    engine::SceneObject* o = DizuvoNetwork::Instantiate(WeaponWorld::kTemplate, {4, 1, 4}, Quaternion::identity, 0, &k.data);
    ASSERT_NE(o, nullptr);
    const int32_t id = PhotonView::Get(*o)->viewID();
    EXPECT_TRUE(PumpUntil([&] { return log.Contains("refused a dropped weapon"); }));
    EXPECT_TRUE(Gone(*a, id));
    PumpFor(250);  // within the room's rate of instantiations
  }
}

TEST_F(Drops, AMinesOwnerIsFoundByTheOtherClientAndAShotMineExplodesEverywhereHurtingOnTheShootersClient) {
  a->MakeCurrent();
  // The instantiation data names the placer by view id. Bob's client uses it to find the owner
  // among its own copies, and the forged placement below reuses the same data from the wrong
  // sender.
  const ValueArray data{Value(aliceId)};
  engine::SceneObject* placed = DizuvoNetwork::Instantiate(kMine, {12, 1, 12}, Quaternion::identity, 0, &data);
  ASSERT_NE(placed, nullptr);
  auto blue = std::make_shared<engine::Mesh>();
  placed->GetComponent<MinaScript>()->blueMesh = blue;
  placed->SendMessage("SetOwner", Value(alice->handle()));
  const int32_t id = PhotonView::Get(*placed)->viewID();
  ASSERT_TRUE(PumpUntil([&] { return On<MinaScript>(*b, id) != nullptr; }));
  MinaScript* copy = On<MinaScript>(*b, id);
  copy->blueMesh = blue;
  ASSERT_TRUE(PumpUntil([&] { return copy->owner() != nullptr; }));
  EXPECT_EQ(copy->owner(), b->Copy(aliceId));
  // Alice's mine is another player's on Bob's client.
  b->MakeCurrent();
  // The copy received blueMesh only after it had arrived, so the owner is set once more for the
  // look to be chosen with the mesh in place.
  copy->SetOwner(engine::Ref<Pawn>(b->Copy(aliceId)));
  EXPECT_EQ(copy->transform().Find("Model")->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh, blue);
  a->MakeCurrent();
  EXPECT_NE(placed->transform().Find("Model")->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh, blue);

  // One crate per world, each one unit from the mine at (12, 1, 12). They are separate objects, so
  // the hits show which client worked out the blast.
  Crate* crates[2];
  for (int i = 0; i < 2; ++i) {
    Player& p = i == 0 ? *a : *b;
    p.MakeCurrent();
    auto& crate = p.world.Spawn("crate");
    crate.transform().set_position({13, 1, 12});
    crate.AddComponent<engine::BoxCollider>();
    crates[i] = &crate.AddComponent<Crate>();
  }
  PumpFor(100);
  b->MakeCurrent();
  DamageMessage shot;
  shot.damage = 20;
  // Bob's client shoots its copy, yet the crate's message must name Alice as the killer: the
  // damage is credited to the mine's owner, not to the shooter.
  copy->ApplyDamage(shot);
  ASSERT_TRUE(PumpUntil([&] { return Gone(*a, id) && Gone(*b, id); }));
  EXPECT_TRUE(crates[0]->hits.empty()) << "the owner's client computes nothing";
  ASSERT_EQ(crates[1]->hits.size(), 1u);
  EXPECT_EQ(crates[1]->hits[0].id_killer, aliceId);
  EXPECT_EQ(crates[1]->hits[0].weaponType, -5);

  // A mine said to be placed by a character the sender does not drive.
  log.Clear();
  b->MakeCurrent();
  // Bob sends data that names Alice's character. His own client makes the object, and Alice's must
  // log the refusal and not have it live.
  engine::SceneObject* forged = DizuvoNetwork::Instantiate(kMine, {4, 1, 8}, Quaternion::identity, 0, &data);
  ASSERT_NE(forged, nullptr);
  const int32_t forgedId = PhotonView::Get(*forged)->viewID();
  EXPECT_TRUE(PumpUntil([&] { return log.Contains("refused the placed"); }));
  EXPECT_TRUE(Gone(*a, forgedId));
}

TEST_F(Drops, GiftsComeFromTheMasterOnlyAndAReviveFromALivingRescuerNearWhereTheCharacterDied) {
  // Alice created the room: her client is the master.
  a->MakeCurrent();
  // The master gives through its own copy of Bob; the items must then appear on the character that
  // Bob's client drives.
  PlayerScript* bobThere = a->Copy(bobId);
  bobThere->GiveLotOfDrop(std::vector<FastInventarCnt>{{InventarType::items, 0, 2}});
  b->MakeCurrent();
  ASSERT_TRUE(PumpUntil([&] { return bobs->inventarItems.count(0) == 1; }));
  EXPECT_EQ(bobs->inventarItems[0], 2);
  EXPECT_EQ(bobs->fastInventar()[3], (FastInventar{InventarType::items, 0}));

  // The raw lists start with a count: {1, 99} is one weapon with id 99, and {4, 1} promises four
  // entries but carries one. Both item lists name item 1, so any trace of that item means a forged
  // list was accepted.
  struct Forged {
    const char* what;
    bool fromMaster;
    ValueArray list;
  } forged[] = {
      {"from a client that is not the master", false, GiftList::PackItems({{InventarType::items, 1, 1}})},
      {"more than the use limit", true, GiftList::PackItems({{InventarType::items, 1, 9}})},
      {"a weapon out of the catalogue", true, {Value(int32_t{1}), Value(int32_t{99})}},
      {"a count beyond the list", true, {Value(int32_t{4}), Value(int32_t{1})}},
  };
  for (const Forged& f : forged) {
    SCOPED_TRACE(f.what);
    Player& sender = f.fromMaster ? *a : *b;
    // Bob's client sends to Alice's character, whose owner is the master.
    PlayerScript* target = f.fromMaster ? a->Copy(bobId) : b->Copy(aliceId);
    sender.MakeCurrent();
    // Calls the remote method directly and skips GiveLotOfDrop, so the receiving client has to do
    // the refusing.
    target->photonView()->RPC("_GiveLotOfDrop", target->photonView()->owner(), {Value(f.list)});
    PumpFor(200);
    EXPECT_EQ(bobs->inventarItems.count(1), 0u);
    EXPECT_EQ(alice->inventarItems.count(1), 0u);
  }
  // An empty list reads as no weapons.
  const std::optional<GiftList> empty = GiftList::Read({Value(int32_t{0})});
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->items);
  EXPECT_TRUE(empty->weapons.empty());

  // The revive: Bob lies dead at (6, 1, 6); Alice's living character rescues him.
  b->MakeCurrent();
  // No real death takes place. The dead flag is set by hand on Bob's client and on Alice's copy of
  // him, and the place of death is known only to Bob's client.
  bobs->dead = true;
  bobs->_deathPos = {6, 1, 6};
  a->MakeCurrent();
  a->Copy(bobId)->dead = true;
  struct Revive {
    const char* what;
    GameMode mode;
    Vector3 at;
    bool revived;
  } revives[] = {
      {"outside the co-operative mode", GameMode::shooter, {7, 1, 6}, false},
      {"far from where he died", GameMode::cooperative, {30, 1, 30}, false},
      {"beside his body", GameMode::cooperative, {7, 1, 6}, true},
  };
  // The two refusals come first, because the third case brings Bob back to life. The accepted
  // place is 1 unit from where he died, the far one about 34.
  for (const Revive& r : revives) {
    SCOPED_TRACE(r.what);
    // The mode is changed on Bob's client alone. Since the first and third cases use the same
    // place, it is his client's mode that decides between them.
    b->battle.mode = r.mode;
    a->MakeCurrent();
    a->Copy(bobId)->SurvivalRespawn(r.at, 90);
    PumpFor(300);
    b->MakeCurrent();
    EXPECT_EQ(!bobs->dead, r.revived);
  }
  EXPECT_NEAR(Vector3::Distance(bobs->transform().position(), {7, 1, 6}), 0, 0.5f);
  EXPECT_FALSE(bobs->canRestoreInventory);
  // Nothing for a living character.
  bobs->canRestoreInventory = true;
  bobs->_SurvivalRespawn({7, 1, 6}, 0, PhotonMessageInfo());
  EXPECT_TRUE(bobs->canRestoreInventory);
}

}  // namespace
}  // namespace vexel
