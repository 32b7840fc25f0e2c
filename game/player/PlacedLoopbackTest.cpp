// Placed objects between two clients through the room server on 127.0.0.1:
// the other client finds the owner of barbed wire (by the view's owner), of a
// shield (by the placing data) and of a heal zone (each frame); a broken
// shield goes everywhere; a turret's hits reach only its owner, which alone
// decides its death, and a forged "_Die" is dropped.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/AutoCanon.h"
#include "game/combat/PlacedObjects.h"
#include "game/player/testing/PlayerTesting.h"

namespace vexel {
namespace {

using namespace player_testing;
using engine::Quaternion;
using engine::ValueArray;

template <class T>
void BuildPlaced(engine::SceneObject& root) {
  auto& view = root.AddComponent<PhotonView>();
  root.AddComponent<engine::BoxCollider>();
  auto& placed = root.AddComponent<T>();
  if constexpr (std::is_base_of_v<IPunObservable, T>) view.ObservedComponents.emplace_back(&placed);
}

class Placed : public ArmedCharacters {
 protected:
  void SetUp() override {
    ArmedCharacters::SetUp();
    ShieldScript::ResetRC();
    AutoCanon::ResetRC();
    for (Player* p : {a.get(), b.get()}) {
      p->MakeCurrent();
      engine::Templates::Register("Wire", BuildPlaced<Barbedwire>);
      engine::Templates::Register("Shield", BuildPlaced<ShieldScript>);
      engine::Templates::Register("HealZone", BuildPlaced<HealZone>);
      engine::Templates::Register("Turret", BuildPlaced<AutoCanon>);
      for (const char* n : {"Wire", "Shield", "HealZone", "Turret"}) DizuvoNetwork::S().networkedTemplates.insert(n);
    }
  }
  // Placed by Alice's client, as a battle item places it.
  int32_t PlaceByAlice(const char* templ) {
    a->MakeCurrent();
    const ValueArray data{Value(aliceId)};
    engine::SceneObject* o = DizuvoNetwork::Instantiate(templ, {10, 1, 10}, Quaternion::identity, 0, &data);
    if (o == nullptr) return 0;
    o->set_tag("ThisPlayerItem");
    o->SendMessage("SetOwner", Value(alice->handle()));
    return PhotonView::Get(*o)->viewID();
  }
  template <class T>
  static T* On(Player& p, int32_t viewId) {
    p.MakeCurrent();
    PhotonView* v = PhotonView::Find(viewId);
    return v != nullptr ? v->gameObject().GetComponent<T>() : nullptr;
  }
  static bool Gone(Player& p, int32_t viewId) {
    p.MakeCurrent();
    PhotonView* v = PhotonView::Find(viewId);
    return v == nullptr || !v->gameObject().activeInHierarchy();
  }
};

TEST_F(Placed, TheOtherClientFindsEachOwnerByItsOwnLookup) {
  const int32_t wire = PlaceByAlice("Wire"), shield = PlaceByAlice("Shield"), zone = PlaceByAlice("HealZone");
  ASSERT_TRUE(wire && shield && zone);
  PlayerScript* aliceThere = b->Copy(aliceId);
  EXPECT_TRUE(PumpUntil([&] {
    Barbedwire* w = On<Barbedwire>(*b, wire);
    ShieldScript* s = On<ShieldScript>(*b, shield);
    HealZone* z = On<HealZone>(*b, zone);
    return w && s && z && w->owner() == aliceThere && s->owner() == aliceThere && z->owner() == aliceThere;
  }));
  EXPECT_EQ(On<ShieldScript>(*a, shield)->type, 0);
  EXPECT_EQ(On<ShieldScript>(*b, shield)->type, 1);
  EXPECT_EQ(ShieldScript::_localRc, 1) << "Alice's client counts its one shield";

  // Bob's client breaks the shield by its own count; it goes on both.
  b->MakeCurrent();
  DamageMessage hit;
  hit.damage = 150;
  On<ShieldScript>(*b, shield)->ApplyDamage(hit);
  EXPECT_TRUE(PumpUntil([&] { return Gone(*a, shield) && Gone(*b, shield); }));
}

TEST_F(Placed, ATurretsHitsReachOnlyItsOwnerWhichAloneDecidesItsDeath) {
  const int32_t turret = PlaceByAlice("Turret");
  ASSERT_NE(turret, 0);
  ASSERT_TRUE(PumpUntil([&] { return On<AutoCanon>(*b, turret) != nullptr; }));
  AutoCanon* copy = On<AutoCanon>(*b, turret);
  AutoCanon* mine = On<AutoCanon>(*a, turret);
  ASSERT_TRUE(copy && mine);

  // A forged death from the client that does not own it.
  log.Clear();
  b->MakeCurrent();
  copy->photonView()->RPC("_Die", PhotonTargets::Others);
  EXPECT_TRUE(PumpUntil([&] { return log.Contains("Refused RPC _Die"); }));
  EXPECT_FALSE(mine->dead);

  // Handles taken while both copies stand: the third hit may remove either
  // object before this test reads it again.
  const engine::Ref<AutoCanon> mineRef(mine), copyRef(copy);

  // Bob's hits: two leave it standing, the third destroys it on both clients.
  DamageMessage hit;
  hit.damage = 10;
  for (int i = 0; i < 3; ++i) {
    b->MakeCurrent();
    copy->ApplyDamage(hit);
    PumpFor(150);
    if (i < 2) {
      EXPECT_FALSE(mine->dead) << i;
      EXPECT_EQ(mine->_health, 30 - 10 * (i + 1));
      EXPECT_EQ(copy->_health, 30) << "the copy counts nothing";
    }
  }
  // Both die; a client may already have removed its object by the time the other's dies.
  const auto deadOrGone = [](const engine::Ref<AutoCanon>& t) { return !t || t->dead; };
  EXPECT_TRUE(PumpUntil([&] { return deadOrGone(mineRef) && deadOrGone(copyRef); }));
  EXPECT_TRUE(PumpUntil([&] { return Gone(*a, turret) && Gone(*b, turret); }));
}

}  // namespace
}  // namespace vexel
