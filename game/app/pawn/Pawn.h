#pragma once
// The base of everything in a battle that can be hit, aimed at and killed:
// identity, the queries aiming and area damage use, and the shared effects of
// a hit (blood, hit sound, fire, the last hit force that pushes the ragdoll).
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/net/NetComponent.h"
#include "game/net/PhotonMessageInfo.h"
#include "game/net/RpcMethods.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace vexel {

class Pawn;

// What a burning actor's fire effect is armed with (the gas damage component).
struct FireDamage {
  int32_t killer_ID = 0;  // view ids of actor 33 and up do not fit 16 bits
  int damage = 0;
  float delay = 0;
  float timeAction = 0;
  int team = 0;
};

// What Pawn needs of the battle and weapons subsystems, installed by them when
// they start; a missing entry makes the effect do nothing (logged once).
struct PawnLinks {
  // The battle controller's player character of that online id, or null.
  std::function<Pawn*(int onlineId)> findPlayer;
  // Arms the fire effect's gas damage component.
  std::function<void(engine::SceneObject& fire, const FireDamage&)> armFire;
  // The weapons' body push: an impulse to the one body nearest `pos`.
  std::function<void(const std::vector<engine::Rigidbody*>& bodies, const engine::Vector3& force,
                     const engine::Vector3& pos)> forceBackRigidbodies;
};

class Pawn : public Photon::NetComponent, public IRpcReceiver {
 public:
  struct DamageForce {
    engine::Vector3 force;
    engine::Vector3 pos;
    float time = 0;  // 0: no hit recorded
  };

  static PawnLinks& links();

  int type = -1;
  int onlineId = 0;
  bool dead = false;
  int bloodType = 0;
  engine::Ref<engine::SceneObject> fireObj;

  virtual int getTeam() { return 99; }
  virtual bool isOnGround() { return false; }
  virtual float getAimHeight() { return 1.3f; }
  virtual float GetHeadHeight() { return 1.3f; }
  virtual engine::Collider* getCollider();
  virtual engine::Vector3 ClosestPoint(const engine::Vector3& point);
  virtual void DamageOther(Pawn&) {}

  bool isBurning() const { return static_cast<bool>(fireObj); }
  void SetFire(int idKiller);
  void _SetFire(int32_t id, const PhotonMessageInfo& info);
  // Sends `dm` to every "ApplyDamage" handler of the object, then records the
  // hit force along `direction` at the hit's position.
  void ApplyDamageAndForce(const DamageMessage& dm, float force, const engine::Vector3& direction);
  void ApplyForce(const engine::Vector3& force, const engine::Vector3& position);
  void PlayerBlood(const engine::Vector3& position, const engine::Vector3& normal, int weaponType);
  void PopRigidDamageForce(engine::SceneObject& ragdoll, const engine::Vector3& velocity,
                           const engine::Vector3& hipsPosition);
  static void CopyTransformsRecursively(engine::Transform& source, engine::Transform& destination);
  static void CopyGOState(engine::SceneObject& other, engine::SceneObject& object);
  void DestroyPhotonView();

  const DamageForce& damageForce() const { return _damageForce; }

 private:
  engine::Ref<engine::Collider> _col;
  DamageForce _damageForce;

  // Only the actor's owner sets it on fire; the killer is who its owner says
  // hit it, and must be a player of the battle (a 32-bit view id).
  static ArgRule KillerOfTheBattle();
  VEXEL_RPCS(Pawn, VEXEL_RPC(Pawn, _SetFire, SenderRule::ViewOwner(), {KillerOfTheBattle()}))
};

}  // namespace vexel
