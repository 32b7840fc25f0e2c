#pragma once
// Placed explosives: the land mine (and the laser mine, whose trigger is a
// beam), the trap and the TNT charge. Each is a networked object owned by the
// placing client, armed after a delay, set off, announced to every client and
// computing its damage on exactly one client, one hit per struck actor.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Template.h"
#include "engine/math/Vector3.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/combat/PlacedItem.h"
#include "game/net/PhotonView.h"
#include "game/net/RpcMethods.h"

namespace engine {
class Collider;
class LineRenderer;
class Material;
class Mesh;
}  // namespace engine

namespace vexel {

// Layers that placed explosives never damage: the block world, and (for all
// but the trap) the colliders blasts skip.
bool PlacedBlastSkips(int layer, bool skipLayer17);
// The pawn on the root object of what entered a trigger; null for none.
Pawn* EnteringPawn(engine::Collider& other);
// Whether a pawn entering an owner's trap or mine may set it off in this
// mode: co-operative only monsters, teams only the other team; `ownerToo`
// lets the owner's own character do it in the other modes.
bool MaySetOff(Pawn& pawn, Pawn* owner, bool ownerToo);

class MinaScript : public PlacedItem, public IRpcReceiver, public IPunObservable {
 public:
  std::shared_ptr<engine::Mesh> blueMesh;
  float activationTime = 5;
  float activeStartTime = 0;
  float explosionRadius = 4;
  float damage = 60;
  std::optional<DamageMessage> dm;
  int32_t playerId = 0;
  std::shared_ptr<engine::Template> explosion;
  bool startExp = false;

  template <class F>
  void Fields(F& f) {
    f("blueMesh", blueMesh);
    f("activationTime", activationTime);
    f("explosionRadius", explosionRadius);
    f("damage", damage);
    f("explosion", explosion);
  }

  // The share of the damage at distance d of radius r: full up to 0.8, then 1 - d/r.
  static float Falloff(float d, float r);

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnPhotonInstantiate(const engine::Value& info);
  void SetOwner(const engine::Ref<Pawn>& ps);
  // Any hit sets it off.
  void ApplyDamage(const DamageMessage& hit);
  void StartExplosion();
  void _StartExplosion(const PhotonMessageInfo& info);
  void OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) override;

 protected:
  virtual void DisplayOnwner();
  virtual void Init() {}
  void SetOwnerFound(Pawn* found) override { SetOwner(engine::Ref<Pawn>(found)); }
  void Explode(bool local);

 private:
  bool started_ = false;
  VEXEL_RPCS(MinaScript, VEXEL_RPC(MinaScript, _StartExplosion, SenderRule::Member()))
  ENGINE_MESSAGES(MinaScript)
};

class LaserMine : public MinaScript {
 public:
  engine::Ref<engine::LineRenderer> line;
  engine::Ref<engine::Collider> collider;
  std::shared_ptr<engine::Material> _overrideMaterial;

  void OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) override;

 protected:
  void DisplayOnwner() override;
  void Init() override;
};

class TrapScript : public PlacedItem, public IRpcReceiver {
 public:
  float activationTime = 5;
  float activeStartTime = 0;
  float pickpickTime = 1.5f;
  float damage = 60;
  float damageRadius = 2;
  bool animateOnStart = false;
  DamageMessage dm;
  int32_t playerId = 0;
  bool startExp = false;

  template <class F>
  void Fields(F& f) {
    f("activationTime", activationTime);
    f("pickpickTime", pickpickTime);
    f("damage", damage);
    f("damageRadius", damageRadius);
    f("animateOnStart", animateOnStart);
  }

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnPhotonInstantiate(const engine::Value& info);
  void SetOwner(const engine::Ref<Pawn>& ps);
  void StartExplosion();
  void DoExplosion();
  void DestroyAfterDamage();
  void _StartExplosion(const PhotonMessageInfo& info);
  void _DoExplosion(const PhotonMessageInfo& info);

 protected:
  void SetOwnerFound(Pawn* found) override { SetOwner(engine::Ref<Pawn>(found)); }

 private:
  VEXEL_RPCS(TrapScript, VEXEL_RPC(TrapScript, _StartExplosion, SenderRule::ViewOwner()),
             VEXEL_RPC(TrapScript, _DoExplosion, SenderRule::ViewOwner()))
  ENGINE_MESSAGES(TrapScript)
};

class TNTScript : public PlacedItem, public IRpcReceiver {
 public:
  float explosionTime = 5;
  float explosionRadius = 4;
  float damage = 60;
  float timeToExplosion = 0;
  DamageMessage dm;
  int32_t playerId = 0;
  std::shared_ptr<engine::Template> explosion;

  template <class F>
  void Fields(F& f) {
    f("explosionTime", explosionTime);
    f("explosionRadius", explosionRadius);
    f("damage", damage);
    f("explosion", explosion);
  }

  void Start() override;
  void Update() override;
  void OnPhotonInstantiate(const engine::Value& info);
  void SetOwner(const engine::Ref<Pawn>& ps);
  void DoExplosion();
  void _DoExplosion(const PhotonMessageInfo& info);

 protected:
  void SetOwnerFound(Pawn* found) override { SetOwner(engine::Ref<Pawn>(found)); }

 private:
  bool sent_ = false;   // "_DoExplosion" is on its way back to us
  bool done_ = false;
  VEXEL_RPCS(TNTScript, VEXEL_RPC(TNTScript, _DoExplosion, SenderRule::ViewOwner()))
  ENGINE_MESSAGES(TNTScript)
};

}  // namespace vexel
