#pragma once
// Two clients on the room server (alice's client a is the master, bob's is
// b) and monsters that client a makes over the network from test templates:
// a networked view, the kind, the path-finder mover, a box collider, an audio
// source, a head, two hands and a corpse template.
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "game/actors/monsters/MonsterLinks.h"
#include "game/actors/monsters/MonsterScript.h"
#include "game/actors/monsters/PathFinderMoveScript.h"
#include "game/player/testing/PlayerTesting.h"

namespace vexel::monster_testing {

using engine::Value;
using engine::Vector3;

// Records the hits its object is handed by name.
struct HitProbe : engine::Behaviour {
  std::vector<DamageMessage> hits;
  void ApplyDamage(const DamageMessage& dm) { hits.push_back(dm); }
  ENGINE_MESSAGES_INLINE(HitProbe, ApplyDamage)
};

// A pawn that stands still (a target, a victim).
struct Dummy : Pawn {};

inline const char* const kCorpse = "tests/MonsterCorpse";

// Builds a monster of kind M with its parts; `setup` sets the kind's values.
template <class M>
void BuildMonster(engine::SceneObject& root, const std::function<void(M&)>& setup) {
  root.set_tag("Monster");
  auto& view = root.AddComponent<PhotonView>();
  view.synchronization = ViewSynchronization::UnreliableOnChange;
  auto& audio = root.AddComponent<engine::AudioSource>();
  audio.playOnAwake = false;
  root.AddComponent<engine::BoxCollider>().set_size({1, 2, 1});
  root.AddComponent<PathFinderMoveScript>();
  M& m = root.AddComponent<M>();
  view.ObservedComponents.emplace_back(&m);
  for (const char* part : {"head", "leftHand", "rightHand"}) engine::SceneObject::Create(part, &root.transform());
  m.head = &root.transform().Find("head")->gameObject();
  m.leftHand = &root.transform().Find("leftHand")->gameObject();
  m.rightHand = &root.transform().Find("rightHand")->gameObject();
  m.bones = root.transform().Find("head");  // no humanoid skeleton: every bone is the head
  m.maxHealth = 100;
  m.attackSound = std::make_shared<engine::AudioClip>("attack", 0.1f);
  m.ragdoll = engine::Templates::Find(kCorpse);
  if (setup) setup(m);
}

class MonsterRoom : public player_testing::ArmedCharacters {
 protected:
  void SetUp() override {
    ArmedCharacters::SetUp();
    for (auto* p : {a.get(), b.get()}) {
      p->MakeCurrent();
      engine::Templates::Register(kCorpse, [](engine::SceneObject& root) {
        root.set_tag("Corpse");
        for (const char* part : {"head", "leftHand", "rightHand"}) engine::SceneObject::Create(part, &root.transform());
      });
    }
    InstallMonsters();
    for (auto& w : catalogue->weaponParams) w->Damage = {50};
    a->battle.table = b->battle.table = {};
    a->battle.table = {{alice, 0}, {a->Copy(bobId), 0}};
    b->battle.table = {{b->Copy(aliceId), 0}, {bobs, 0}};
  }
  // A template of kind M that both clients make over the network.
  template <class M>
  void Register(const std::string& name, std::function<void(M&)> setup = {}) {
    for (auto* p : {a.get(), b.get()}) {
      p->MakeCurrent();
      engine::Templates::Register(name, [setup](engine::SceneObject& root) { BuildMonster<M>(root, setup); });
      DizuvoNetwork::S().networkedTemplates.insert(name);
    }
  }
  // Client a makes the monster at `at` facing +z; both copies have started.
  template <class M>
  M& Spawn(const std::string& name, const Vector3& at) {
    a->MakeCurrent();
    engine::SceneObject* o = DizuvoNetwork::Instantiate(name, at, engine::Quaternion::identity, 0);
    EXPECT_NE(o, nullptr);
    viewId = o->GetComponent<PhotonView>()->viewID();
    EXPECT_TRUE(PumpUntil([&] { return Copy<M>(*b) != nullptr; }));
    Frames(2);
    return *Copy<M>(*a);
  }
  template <class M = MonsterScript>
  M* Copy(player_testing::Player& p) {
    p.MakeCurrent();
    PhotonView* v = PhotonView::Find(viewId);
    return v != nullptr ? v->gameObject().GetComponent<M>() : nullptr;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      a->Frame();
      b->Frame();
    }
  }
  int32_t viewId = 0;
};

}  // namespace vexel::monster_testing
