// Thrown grenades between two clients through the room server on 127.0.0.1:
// the owner's word explodes them everywhere, its blast reaches the other
// client's character through the damage messages, flash-bangs blind by sight,
// a lost focus or a departed thrower removes them, a molotov arms its fire,
// and forged calls, streams and instantiations are dropped.
#include <gtest/gtest.h>

#include <optional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/combat/ExplosionScript.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/MagicItem.h"
#include "game/data/ProfileUi.h"
#include "game/combat/NetGrenadeScript.h"
#include "game/data/ItemDescObj.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/app/PlayerConfig.h"
#include "game/app/ResourceManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/player/testing/PlayerTesting.h"
#include "game/world/WorldHolderScript.h"
#include "game/app/Vexel.h"

namespace vexel {
namespace {

using namespace player_testing;
using engine::Quaternion;
using engine::ValueArray;

constexpr const char* kFrag = "FragGrenade";
constexpr const char* kFlash = "FlashGrenade";
// Registered on each client but not listed as networked: every client makes its own blast effect
// when its copy of the grenade explodes.
constexpr const char* kBoom = "GrenadeBoom";

// One builder for both grenade kinds; T is the script. The blast is looked up while the builder
// runs, so kBoom must be registered for the current client by then. Without gravity a thrown
// grenade flies straight and one thrown with zero force hangs in place, which lets the tests rely
// on its position.
template <class T>
void BuildGrenade(engine::SceneObject& root) {
  auto& view = root.AddComponent<PhotonView>();
  view.synchronization = ViewSynchronization::Unreliable;
  root.set_layer(17);
  root.AddComponent<engine::Rigidbody>().set_useGravity(false);
  root.AddComponent<engine::SphereCollider>().set_radius(0.1f);
  auto& g = root.AddComponent<T>();
  g.detonateTime = 100;
  g._inAirTorque = false;
  g.explosion = engine::Templates::Find(kBoom);
  view.ObservedComponents.emplace_back(&g);
}

// The blast's effect: a fire that a molotov arms.
void BuildBoom(engine::SceneObject& root) {
  root.AddComponent<engine::BoxCollider>().set_isTrigger(true);
  // Booms counts blasts by this component, so each blast must carry exactly one.
  root.AddComponent<GasDamageScript>();
}

// Throws grenades from one client and watches the other's copy. Objects live in a world per
// client, but ActiveGrenades is a single static list for both, so Registered sorts its entries by
// world. As with all network calls here, the client that acts must be made current first, and most
// helpers leave their client current.
class Grenades : public ArmedCharacters {
 protected:
  // The values are positions in catalogue->itemDesc and must match the order in which SetUp fills
  // it.
  enum Item : int16_t { kGrenadeItem = 0, kMolotovItem = 1, kFlashItem = 2, kAmmoItem = 3 };
  // One grenade item in fast-inventory slot 4 of `p`, thrown by the G key.
  static void CarryGrenadeItem(PlayerScript& p);
  void SetUp() override {
    ArmedCharacters::SetUp();
    for (Player* p : {a.get(), b.get()}) {
      p->MakeCurrent();
      engine::Templates::Register(kBoom, BuildBoom);
      engine::Templates::Register(kFrag, BuildGrenade<NetGrenadeScript>);
      engine::Templates::Register(kFlash, BuildGrenade<NetFlashScript>);
      for (const char* name : {kFrag, kFlash}) DizuvoNetwork::S().networkedTemplates.insert(name);
    }
    auto molotov = std::make_shared<MolotovItemDesc>();
    // These three numbers differ from what a blast without a molotov shows (0, 1 and -1), so the
    // molotov test can tell an armed fire from an unarmed one.
    molotov->fireDamage = 7;
    molotov->fireDelay = 0.3f;
    molotov->fireDurationRoot = 9;
    catalogue->itemDesc = {std::make_shared<GrenadeItemDesc>(), molotov, std::make_shared<FlashItemDesc>(),
                           std::make_shared<ItemDescObj>()};
    // The remote copies' hit boxes, which the pack's character carries.
    for (auto [p, id] : {std::pair{a.get(), bobId}, {b.get(), aliceId}, {b.get(), botId}}) {
      // Each box is 1.8 high and centred at 0.9, so it reaches from the character's origin to 1.8
      // above it.
      auto& box = p->Copy(id)->gameObject().AddComponent<engine::BoxCollider>();
      box.set_size({0.6f, 1.8f, 0.6f});
      box.set_center({0, 0.9f, 0});
    }
    a->Frame();
    b->Frame();
    // The list is static and outlives a test, so leftovers would spoil the counts in Registered.
    // TearDown clears it again before the worlds go, since its entries point at grenades in them.
    ActiveGrenades::Clear();
  }
  void TearDown() override {
    ActiveGrenades::Clear();
    ArmedCharacters::TearDown();
  }
  // Thrown by `thrower` from `p`'s client with the given item (none: a weapon's grenade).
  NetGrenadeScript* Throw(Player& p, PlayerScript& thrower, const Vector3& at, std::optional<int16_t> item,
                          const char* templ = kFrag, const Vector3& force = Vector3::zero) {
    p.MakeCurrent();
    // The data holds the thrower's id and, for an item grenade, the item's id as a second value.
    // Leaving the second out is what marks a weapon's grenade, whose ItemId then reads -1.
    ValueArray data{Value(thrower.onlineId)};
    if (item) data.push_back(Value(*item));
    engine::SceneObject* o = DizuvoNetwork::Instantiate(templ, at, Quaternion::identity, 0, &data);
    if (o == nullptr) return nullptr;
    auto* g = o->GetComponent<NetGrenadeScript>();
    g->Throw(force);
    DamageMessage dm;
    dm.damage = 260;
    dm.id_killer = thrower.onlineId;
    dm.weaponType = -3;
    // The damage is told to the owner's grenade only, after the throw; the tests then check what
    // it does to characters on either client.
    g->SendMessage("SetDamageParam", Value::Custom(dm));
    return g;
  }
  // `p`'s copy of the grenade with that view id, once it is there.
  NetGrenadeScript* CopyOn(Player& p, int32_t viewId) {
    // Runs frames until the view turns up on p's client. After a timeout the result is null, so
    // callers assert on it before use.
    NetGrenadeScript* found = nullptr;
    PumpUntil([&] {
      p.MakeCurrent();
      PhotonView* v = PhotonView::Find(viewId);
      found = v != nullptr ? v->gameObject().GetComponent<NetGrenadeScript>() : nullptr;
      return found != nullptr;
    });
    return found;
  }
  // Only a destroyed view counts: a grenade that has merely been switched off is still present.
  // The departed-player test needs this difference.
  static bool Gone(Player& p, int32_t viewId) {
    p.MakeCurrent();
    return PhotonView::Find(viewId) == nullptr;
  }
  // The blast effects made on that client.
  static std::vector<GasDamageScript*> Booms(Player& p) {
    p.MakeCurrent();
    return p.world.world().FindObjectsOfType<GasDamageScript>();
  }
  // Counts entries whose grenade lives in p's world. It does not switch the current client, so it
  // can be called between steps.
  static size_t Registered(Player& p) {
    size_t n = 0;
    for (const ActiveGrenade& e : ActiveGrenades::Grenades)
      if (auto* g = dynamic_cast<NetGrenadeScript*>(e.Grenade); g != nullptr && &g->gameObject().world() == &p.world.world())
        ++n;
    return n;
  }
};

TEST_F(Grenades, OneThrownByAClientExplodesOnBothAtItsOwnersWordAndHurtsTheOtherCharacter) {
  NetGrenadeScript* g = Throw(*a, *alice, {6, 1.5f, 11.5f}, kGrenadeItem, kFrag, {2, 0, 0});
  ASSERT_NE(g, nullptr);
  const int32_t id = g->photonView()->viewID();
  NetGrenadeScript* copy = CopyOn(*b, id);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ItemId(), kGrenadeItem);
  EXPECT_EQ(Registered(*a), 1u);
  EXPECT_EQ(Registered(*b), 1u);
  ASSERT_TRUE(PumpUntil([&] { return copy->transform().position().x > 6.2f; })) << "the throw and the stream reach the copy";
  // It flew on for as long as the stream took: it stops at a known place, and
  // the copy gets there, before the owner's word.
  const Vector3 stop(7, 1.5f, 11.5f);
  // The owner's grenade is put in place by hand and stopped. Once the copy is within 0.5 of that
  // point, the explosion is near it and the distance to Bob is known for the damage check.
  a->MakeCurrent();
  g->transform().set_position(stop);
  g->GetComponent<engine::Rigidbody>()->set_velocity(Vector3::zero);
  ASSERT_TRUE(PumpUntil([&] { return Vector3::Distance(copy->transform().position(), stop) < 0.5f; }));
  // The blasts, counted as they are made: each lasts a second.
  size_t boomsA = 0, boomsB = 0;
  // Each hook runs on its own client's grenade, and looking for blasts at that moment avoids
  // missing one that ends before the test looks.
  g->OnExplode.push_back([&] { boomsA = Booms(*a).size(); });
  copy->OnExplode.push_back([&] { boomsB = Booms(*b).size(); });
  a->MakeCurrent();
  g->Detonate();
  ASSERT_TRUE(PumpUntil([&] { return Gone(*a, id) && Gone(*b, id); }));
  EXPECT_EQ(boomsA, 1u);
  EXPECT_EQ(boomsB, 1u);
  EXPECT_EQ(Registered(*b), 0u);
  ASSERT_TRUE(PumpUntil([&] { return b->Copy(bobId)->damageTaken > 0 && a->Copy(bobId)->damageTaken > 0; }));
  // Leaves time for a second helping of damage to show before the two totals are compared.
  PumpFor(200);
  EXPECT_EQ(a->Copy(bobId)->damageTaken, b->Copy(bobId)->damageTaken);
  // 52 is a fifth of the 260 given to the grenade; the margin of 15 allows for Bob's exact
  // distance.
  EXPECT_NEAR(b->Copy(bobId)->damageTaken, 52, 15) << "about five units away";
  EXPECT_EQ(b->Copy(aliceId)->damageTaken, 0) << "out of reach";
}

// The grenade of the built-in pack, as the running client throws it: made over
// the network from the pack's template, its blast hurts on both clients, and
// the pack's blast effect goes by itself.
TEST_F(Grenades, ThePacksFragGrenadeExplodesOnBothAndItsBlastEffectGoes) {
  std::shared_ptr<engine::AssetPack> effects = testing::BuiltInPack("Assets3");
  ASSERT_TRUE(effects);
  std::shared_ptr<engine::AssetPack> weapons = pack;
  // Replaces the pack lookup with one that also offers the effects pack. The lambda holds shared
  // pointers to both packs, so they stay loaded as long as it is in use.
  Vexel::RM->packs.loadedPacks = [effects, weapons] {
    return std::vector<std::shared_ptr<engine::AssetPack>>{weapons, effects};
  };
  for (Player* p : {a.get(), b.get()}) {
    p->MakeCurrent();
    // The grenade comes from the pack, not from SetUp's templates, so its name still has to be put
    // on each client's networked list.
    DizuvoNetwork::S().networkedTemplates.insert("GrenadeFrag");
  }
  NetGrenadeScript* g = Throw(*a, *alice, {6, 1.5f, 11.5f}, kGrenadeItem, "GrenadeFrag");
  ASSERT_NE(g, nullptr);
  const int32_t id = g->photonView()->viewID();
  NetGrenadeScript* copy = CopyOn(*b, id);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ItemId(), kGrenadeItem);
  a->MakeCurrent();
  g->Detonate();
  ASSERT_TRUE(PumpUntil([&] { return Gone(*a, id) && Gone(*b, id); }));
  auto blasts = [](Player& p) {
    p.MakeCurrent();
    size_t n = 0;
    // Filters by activity and by name, since the pack may have other objects with an
    // ExplosionScript.
    for (ExplosionScript* d : p.world.world().FindObjectsOfType<ExplosionScript>())
      if (d->gameObject().activeInHierarchy() && d->gameObject().name().starts_with("Explosion")) ++n;
    return n;
  };
  EXPECT_EQ(blasts(*a), 1u) << "the owner's blast";
  ASSERT_TRUE(PumpUntil([&] { return b->Copy(bobId)->damageTaken > 0 && a->Copy(bobId)->damageTaken > 0; }));
  PumpSeconds(5.5f);
  EXPECT_EQ(blasts(*a), 0u) << "gone after its time";
  EXPECT_EQ(blasts(*b), 0u);
}

// A flying grenade's copy trails the owner's: by its easing and the network's
// delay. The owner's word where it really is still explodes the copy.
TEST_F(Grenades, TheOwnersExplosionAheadOfATrailingCopyIsBelieved) {
  NetGrenadeScript* g = Throw(*a, *alice, {10, 1.5f, 10}, kGrenadeItem, kFrag, {0, 0, 4});
  ASSERT_NE(g, nullptr);
  const int32_t id = g->photonView()->viewID();
  NetGrenadeScript* copy = CopyOn(*b, id);
  ASSERT_NE(copy, nullptr);
  // Waits until the copy knows the flight speed from the stream, 4 along z in the throw, because
  // the distance it accepts below is tested on a moving grenade.
  ASSERT_TRUE(PumpUntil([&] { return copy->correctPlayerVel.z > 3; })) << "the stream tells the flight";
  b->MakeCurrent();
  // Seven units beyond the copy's shown place, in the direction of flight. The forged case in the
  // next test is 20 units from a copy that hangs still, and that one must be refused.
  const Vector3 ahead = copy->transform().position() + Vector3(0, 0, 7);
  a->MakeCurrent();
  g->transform().set_position(ahead);
  log.Clear();
  g->Detonate();
  EXPECT_TRUE(PumpUntil([&] { return Gone(*b, id); }));
  EXPECT_EQ(Booms(*b).size(), 1u);
  EXPECT_FALSE(log.Contains("Refused RPC _Explode"));
}

TEST_F(Grenades, ForgedCallsAndInstantiationsAreDroppedWithALogLine) {
  NetGrenadeScript* g = Throw(*a, *alice, {10, 1.5f, 10}, kGrenadeItem);
  ASSERT_NE(g, nullptr);
  const int32_t id = g->photonView()->viewID();
  NetGrenadeScript* copy = CopyOn(*b, id);
  ASSERT_NE(copy, nullptr);
  // The first and third cases are sent by a client that does not own the grenade; the second and
  // fourth come from its owner but carry a value out of range, an explosion 20 units away and a
  // throw of 40.
  struct Case {
    const char* what;
    bool fromOwner;
    const char* method;
    Vector3 arg;
  } cases[] = {
      {"an explosion said by another client", false, "_Explode", {10, 1.5f, 10}},
      {"the owner's explosion far from the copy", true, "_Explode", {10, 1.5f, 30}},
      {"a throw by another client", false, "_Throw", {1, 0, 0}},
      {"a throw stronger than any arm", true, "_Throw", {0, 0, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    Player& sender = c.fromOwner ? *a : *b;
    sender.MakeCurrent();
    // To the others: what the forger's own copy does is its own affair.
    PhotonView::Find(id)->RPC(c.method, PhotonTargets::Others, {Value(c.arg)});
    // The receiver is the other client: Alice's refuses what Bob sends, and Bob's refuses what
    // Alice sends. The method name in the log line ties the refusal to this case.
    EXPECT_TRUE(PumpUntil([&] { return log.Contains(std::string("Refused RPC ") + c.method); })) << c.method;
    EXPECT_FALSE(Gone(*a, id));
    EXPECT_FALSE(Gone(*b, id));
    EXPECT_TRUE(Booms(*a).empty() && Booms(*b).empty());
  }
  b->MakeCurrent();
  EXPECT_LT(copy->GetComponent<engine::Rigidbody>()->velocity().magnitude(), 1.0f) << "no forged impulse";

  // Each entry has one thing wrong. The first names Alice's character with a valid item; the other
  // two name Bob's own character, so only the item can be the reason. Item 40 lies past the four
  // catalogue entries.
  struct Made {
    const char* what;
    int32_t thrower;
    std::optional<int16_t> item;
  } made[] = {
      {"naming a character the sender does not drive", aliceId, kGrenadeItem},
      {"an item that is no grenade", bobId, kAmmoItem},
      {"an item out of the catalogue", bobId, 40},
  };
  for (const Made& m : made) {
    SCOPED_TRACE(m.what);
    log.Clear();
    b->MakeCurrent();
    ValueArray data{Value(m.thrower)};
    if (m.item) data.push_back(Value(*m.item));
    engine::SceneObject* o = DizuvoNetwork::Instantiate(kFrag, {4, 1.5f, 8}, Quaternion::identity, 0, &data);
    ASSERT_NE(o, nullptr);
    const int32_t forged = PhotonView::Get(*o)->viewID();
    PumpUntil([&] { return log.Contains("refused instantiation data"); });
    EXPECT_TRUE(log.Contains("refused instantiation data"));
    a->MakeCurrent();
    PhotonView* there = PhotonView::Find(forged);
    EXPECT_TRUE(there == nullptr || !there->gameObject().activeSelf()) << "not live on the other client";
    // Just the real grenade thrown at the start is listed; the refused ones were not added.
    EXPECT_EQ(Registered(*a), 1u);
  }
}

TEST_F(Grenades, AForgedStreamIsDroppedAndAGoodOneKept) {
  NetGrenadeScript* g = Throw(*a, *alice, {10, 1.5f, 10}, kGrenadeItem);
  ASSERT_NE(g, nullptr);
  NetGrenadeScript* copy = CopyOn(*b, g->photonView()->viewID());
  ASSERT_NE(copy, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A record is position, rotation and velocity, in that order. Most of the bad ones carry a
  // perfectly good position, so they show that the whole record is checked before any of it is
  // stored. The rotation (0, 0, 0, 3) has length 3 instead of 1.
  struct Case {
    const char* what;
    ValueArray record;
    bool kept;
  } cases[] = {
      {"a good record", {Value(Vector3{11, 2, 10}), Value(Quaternion::identity), Value(Vector3{0, 0, 5})}, true},
      {"not a number", {Value(Vector3{nan, 2, 10}), Value(Quaternion::identity), Value(Vector3::zero)}, false},
      {"no unit rotation", {Value(Vector3{11, 2, 10}), Value(Quaternion(0, 0, 0, 3)), Value(Vector3::zero)}, false},
      {"too fast", {Value(Vector3{11, 2, 10}), Value(Quaternion::identity), Value(Vector3{0, 250, 0})}, false},
      {"the wrong kind", {Value(Vector3{11, 2, 10}), Value(Vector3::zero), Value(Vector3::zero)}, false},
      {"cut short", {Value(Vector3{11, 2, 10})}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b->MakeCurrent();
    // Reset to a place that no record contains, so a value left by an earlier case cannot pass for
    // this one's.
    copy->correctPlayerPos = Vector3(1, 1, 1);
    // The false makes a reading stream over the record, and calling the script directly skips the
    // network, so only its own checks are tested.
    PhotonStream stream(false, c.record);
    PhotonMessageInfo info;
    copy->OnPhotonSerializeView(stream, info);
    EXPECT_EQ(copy->correctPlayerPos == Vector3(11, 2, 10), c.kept);
  }
}

TEST_F(Grenades, AFlashBangBlindsEveryoneInSightAndNoOneBehindABlock) {
  struct Case {
    const char* what;
    bool wall;
    int aliceFlashes, bobFlashes;
  } cases[] = {
      {"in the open, the thrower too", false, 1, 1},
      {"behind a block", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both counters start from zero in each case, because the expected numbers are per flash-bang.
    a->hud.flashes = b->hud.flashes = 0;
    a->MakeCurrent();
    engine::SceneObject* wall = nullptr;
    if (c.wall) {
      // The block stands in Alice's world only, yet Bob must stay unblinded too: sight is judged
      // on the thrower's client. It is 0.5 thick around z = 1, between the grenade at z = 0 and
      // the side where the open case throws it, z = 4.
      wall = &a->world.Spawn("wall");
      wall->transform().set_position({4, 2, 1});
      wall->set_layer(8);
      wall->AddComponent<engine::BoxCollider>().set_size({40, 6, 0.5f});
    }
    a->Frame();
    NetGrenadeScript* flash = Throw(*a, *alice, {4, 1.5f, c.wall ? 0.0f : 4.0f}, kFlashItem, kFlash);
    ASSERT_NE(flash, nullptr);
    const int32_t id = flash->photonView()->viewID();
    NetGrenadeScript* copy = CopyOn(*b, id);
    ASSERT_NE(copy, nullptr);
    int exploded = 0;
    for (NetGrenadeScript* g : {flash, copy}) g->OnExplode.push_back([&] { ++exploded; });
    ASSERT_TRUE(PumpUntil([&] { return Gone(*a, id) && Gone(*b, id); }));
    // When no flash is expected this is true at once, and it is the 300 ms wait after it that
    // would reveal one. The result is left unchecked because the comparisons below report the
    // actual counts.
    PumpUntil([&] { return a->hud.flashes == c.aliceFlashes && b->hud.flashes == c.bobFlashes; });
    PumpFor(300);  // and no second flash
    EXPECT_EQ(a->hud.flashes, c.aliceFlashes);
    EXPECT_EQ(b->hud.flashes, c.bobFlashes);
    EXPECT_EQ(exploded, 2) << "on both clients";
    if (wall != nullptr) {
      a->MakeCurrent();
      engine::Object::Destroy(wall);
    }
  }
  // No flash-bang of Bob's anywhere near: his word blinds no one.
  log.Clear();
  // Sent as a bare call with no flash-bang behind it. The counter was left at 0 by the walled
  // case, so any flash would show.
  b->SendOn(aliceId, "_ApplyFlash", {Value(Vector3{2, 1, 2})});
  EXPECT_TRUE(PumpUntil([&] { return log.Contains("Refused RPC _ApplyFlash"); }));
  EXPECT_EQ(a->hud.flashes, 0);
}

// The receiver's copy eases slowly towards the stream's last place: a blast at the
// owner's grenade counts as near the copy by that place too.
TEST_F(Grenades, AFlashBangsCopyThatTrailsStillVouchesForItsBlast) {
  NetGrenadeScript* flash = Throw(*a, *alice, {4, 1.5f, 4}, kFlashItem, kFlash);
  ASSERT_NE(flash, nullptr);
  const Vector3 at = flash->transform().position();
  NetGrenadeScript* copy = CopyOn(*b, flash->photonView()->viewID());
  ASSERT_NE(copy, nullptr);
  b->MakeCurrent();
  copy->correctPlayerPos = at;
  copy->transform().set_position(at + Vector3{0, 0, 30});  // the shown place still far behind
  NetworkingPeerBase& peer = *DizuvoNetwork::networkingPeer();
  // Dividing a view id by 1000 gives the number of the player who owns it: 1001 belongs to player
  // 1. The copy is shown 30 units away, so only correctPlayerPos can make this true.
  EXPECT_TRUE(NetFlashScript::LiveNear(at, aliceId / 1000, peer));
  // This point is 40 units from the streamed place and 70 from the shown one.
  EXPECT_FALSE(NetFlashScript::LiveNear(at + Vector3{0, 0, -40}, aliceId / 1000, peer)) << "far from both";
  EXPECT_FALSE(NetFlashScript::LiveNear(at, bobId / 1000, peer)) << "not Bob's flash-bang";
}

TEST_F(Grenades, LosingFocusRemovesTheGrenadeUnexplodedEverywhere) {
  NetGrenadeScript* g = Throw(*a, *alice, {10, 1.5f, 10}, kGrenadeItem);
  ASSERT_NE(g, nullptr);
  const int32_t id = g->photonView()->viewID();
  ASSERT_NE(CopyOn(*b, id), nullptr);
  a->MakeCurrent();
  // Sent to the owner's grenade, whose client must then remove it from the other one as well.
  g->OnApplicationFocus(false);
  ASSERT_TRUE(PumpUntil([&] { return Gone(*a, id) && Gone(*b, id); }));
  EXPECT_TRUE(Booms(*a).empty());
  EXPECT_TRUE(Booms(*b).empty());
  EXPECT_EQ(Registered(*a) + Registered(*b), 0u);
}

// One that rolled off the map's edge goes when its time is up, with no blast
// that every peer, its owner's own client too, would refuse out there.
TEST_F(Grenades, OneFallenOffTheMapIsRemovedEverywhereWithoutABlast) {
  a->MakeCurrent();
  auto& map = a->world.Spawn("map").AddComponent<WorldHolderScript>();
  // The holder only supplies the map's size here; disabled, its own frame work does not run.
  map.set_enabled(false);
  map.sizeX = map.sizeY = map.sizeZ = 32;
  // A global pointer into Alice's world, cleared again below so that it does not outlast the map
  // it points at.
  Vexel::WHS = &map;
  engine::LogCapture log;
  // At y = -30 the grenade is far below a map of 32 units a side.
  NetGrenadeScript* g = Throw(*a, *alice, {10, -30, 10}, kGrenadeItem);
  ASSERT_NE(g, nullptr);
  const int32_t id = g->photonView()->viewID();
  ASSERT_NE(CopyOn(*b, id), nullptr);
  a->MakeCurrent();
  g->Detonate();
  EXPECT_TRUE(PumpUntil([&] { return Gone(*a, id) && Gone(*b, id); }));
  Vexel::WHS = nullptr;
  EXPECT_TRUE(Booms(*a).empty());
  EXPECT_TRUE(Booms(*b).empty());
  EXPECT_EQ(Registered(*a) + Registered(*b), 0u);
  EXPECT_FALSE(log.Contains("Refused RPC _Explode"));
}

TEST_F(Grenades, ADepartedPlayersGrenadesAreAllDeactivatedAndExplodeNoMoreThere) {
  NetGrenadeScript* first = Throw(*a, *alice, {10, 1.5f, 10}, kGrenadeItem);
  // The bot is driven by Alice's client, so both grenades belong to the same player although their
  // throwers differ. Removal goes by player, so both must go.
  NetGrenadeScript* second = Throw(*a, *bot, {12, 1.5f, 10}, kGrenadeItem);
  ASSERT_TRUE(first && second);
  const int32_t one = first->photonView()->viewID(), two = second->photonView()->viewID();
  NetGrenadeScript* copyOne = CopyOn(*b, one);
  NetGrenadeScript* copyTwo = CopyOn(*b, two);
  ASSERT_TRUE(copyOne && copyTwo);
  ASSERT_EQ(Registered(*b), 2u);
  b->MakeCurrent();
  PlayerPtr departed;
  for (const PlayerPtr& p : DizuvoNetwork::playerList())
    if (p->ID() == aliceId / 1000) departed = p;
  ASSERT_NE(departed, nullptr);
  // Called on Bob's client for someone else's grenades, this only switches off the local copies
  // and takes them off the list; Alice's originals are untouched.
  ActiveGrenades::RemovePlayerGrenades(*departed);
  EXPECT_FALSE(copyOne->gameObject().activeSelf());
  EXPECT_FALSE(copyTwo->gameObject().activeSelf());
  EXPECT_EQ(Registered(*b), 0u);
  EXPECT_EQ(Registered(*a), 2u) << "the other client's own list is its own";
  a->MakeCurrent();
  first->Detonate();
  // The inactive copy is still there until the owner's grenade goes, so this waits for the real
  // destruction before checking that no blast was made.
  ASSERT_TRUE(PumpUntil([&] { return Gone(*b, one); }));
  EXPECT_EQ(Booms(*a).size(), 1u);
  EXPECT_TRUE(Booms(*b).empty()) << "an inactive copy does not explode";
  // The owner's own call destroys them over the network.
  a->MakeCurrent();
  // The first grenade has already exploded, so the second is the one left to destroy.
  ActiveGrenades::RemovePlayerGrenades(*DizuvoNetwork::player());
  EXPECT_TRUE(PumpUntil([&] { return Gone(*a, two) && Gone(*b, two); }));
}

TEST_F(Grenades, AMolotovArmsItsFireFromTheItemAndAWeaponsGrenadeDoesNot) {
  struct Case {
    const char* what;
    std::optional<int16_t> item;
    int damage;
    float delay, time;
  } cases[] = {
      {"a molotov item", kMolotovItem, 7, 0.3f, 9},
      {"a weapon's grenade", std::nullopt, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetGrenadeScript* g = Throw(*a, *alice, {14, 1.5f, 14}, c.item);
    ASSERT_NE(g, nullptr);
    const int32_t id = g->photonView()->viewID();
    NetGrenadeScript* copy = CopyOn(*b, id);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ItemId(), c.item ? *c.item : -1);
    a->MakeCurrent();
    g->Detonate();
    ASSERT_TRUE(PumpUntil([&] { return Booms(*b).size() == 1; }));
    for (Player* p : {a.get(), b.get()}) {
      GasDamageScript* gas = Booms(*p)[0];
      EXPECT_EQ(gas->damage, c.damage);
      EXPECT_FLOAT_EQ(gas->delay, c.delay);
      EXPECT_FLOAT_EQ(gas->timeAction, c.time);
      ASSERT_TRUE(gas->autoDestroyScript);
      // A time of -1 means the fire was not armed, and the effect then keeps its own life of 1
      // second; an armed one lives the item's 9.
      EXPECT_FLOAT_EQ(gas->autoDestroyScript->timeToDestroy, c.time == -1 ? 1 : c.time) << "the fire lasts the item's time";
      EXPECT_EQ(gas->killer_ID, aliceId) << "told its owner";
      // Removed by hand, as a 9-second fire would still be there when the next case waits for
      // exactly one blast. The frames run at the end of the loop let the destruction take effect.
      engine::Object::Destroy(&gas->gameObject());
    }
    PumpUntil([&] { return Gone(*b, id); });
    a->Frame();
    b->Frame();
  }
}

// Sets up a held item whose MagicGrenade throws the frag template under the molotov's id. The item
// preset and the spending hook are shared state that outlives the character, so each test that
// calls this clears both at its end.
void Grenades::CarryGrenadeItem(PlayerScript& p) {
  auto item = std::make_shared<engine::Template>("grenade item", [](engine::SceneObject& o) {
    o.AddComponent<ItemPropsScript>().magicItem = true;
    o.AddComponent<MagicGrenade>().grenadeGO = engine::Templates::Find(kFrag);
  });
  Vexel::RM->gameItemsGO.Preset(kMolotovItem, item);
  ProfileUi::hooks().canSpendItems = [] { return false; };
  // A copy is changed and handed back, so SetFastInventar sees the whole new list. Slot 4 is the
  // one the G key throws from, and the count of 1 lets the test see it used up.
  auto inventory = p.fastInventar();
  inventory[4] = FastInventar(InventarType::items, kMolotovItem);
  p.SetFastInventar(inventory);
  p.inventarItems = {{kMolotovItem, 1}};
}

TEST_F(Grenades, TheGrenadeKeyThrowsTheCarriedGrenadeItemForEveryoneToSee) {
  a->MakeCurrent();
  CarryGrenadeItem(*alice);
  engine::Input::System().PressKey(engine::KeyCode::G);
  // The key must be down during one frame to be seen, and is released before the next so it does
  // not count as a second press.
  a->Frame();
  engine::Input::System().ReleaseKey(engine::KeyCode::G);
  EXPECT_TRUE(alice->throwingGrenade());
  // The item is spent as soon as the throw begins, before any grenade exists.
  EXPECT_EQ(alice->inventarItems[kMolotovItem], 0);
  NetGrenadeScript* thrown = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    a->MakeCurrent();
    // The throw is made by the game itself, so the test has no view id to look for and searches
    // Alice's world until a grenade appears.
    auto all = a->world.world().FindObjectsOfType<NetGrenadeScript>();
    thrown = all.empty() ? nullptr : all[0];
    return thrown != nullptr;
  }));
  EXPECT_EQ(thrown->ItemId(), kMolotovItem);
  // Nobody calls SetDamageParam here, unlike in Throw, so a present message shows that the
  // throwing item filled it in.
  ASSERT_TRUE(thrown->dm.has_value());
  EXPECT_EQ(thrown->dm->id_killer, aliceId);
  EXPECT_EQ(thrown->dm->damage, 260) << "the catalogue entry's damage";
  NetGrenadeScript* copy = CopyOn(*b, thrown->photonView()->viewID());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ItemId(), kMolotovItem);
  EXPECT_TRUE(PumpUntil([&] { return !alice->throwingGrenade(); })) << "the throw ends a second after it left";
  Vexel::RM->gameItemsGO.Clear();
  ProfileUi::hooks().canSpendItems = nullptr;
}

// A respawn in the middle of a throw ends it: nothing leaves the hand in the new life.
TEST_F(Grenades, ARespawnDuringAThrowStopsIt) {
  a->MakeCurrent();
  const float delay = PlayerConfig::playerConfig().throwDelay;
  // Half a second between key and release leaves room for the respawn to fall inside the throw.
  // The old value is kept and put back at the end, since the configuration is shared by the tests.
  PlayerConfig::playerConfig().throwDelay = 0.5f;
  CarryGrenadeItem(*alice);
  engine::Input::System().PressKey(engine::KeyCode::G);
  a->Frame();
  engine::Input::System().ReleaseKey(engine::KeyCode::G);
  ASSERT_TRUE(alice->throwingGrenade());
  alice->Respawn();
  EXPECT_FALSE(alice->throwingGrenade());
  // Twice the throw delay, so a throw that had survived the respawn would have released its
  // grenade by now.
  PumpFor(1000);
  a->MakeCurrent();
  EXPECT_TRUE(a->world.world().FindObjectsOfType<NetGrenadeScript>().empty()) << "no grenade left the hand";
  PlayerConfig::playerConfig().throwDelay = delay;
  Vexel::RM->gameItemsGO.Clear();
  ProfileUi::hooks().canSpendItems = nullptr;
}

}  // namespace
}  // namespace vexel
