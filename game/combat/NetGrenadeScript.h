#pragma once
// A thrown grenade: a networked physics object that the thrower's client owns
// and decides about (fuse, contact trigger, explosion, area damage); the other
// clients follow its stream and play the explosion on the owner's word. The
// flash-bang blinds the characters in sight instead of damaging them.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/value/Value.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/combat/ActiveGrenades.h"
#include "game/net/PhotonView.h"
#include "game/net/RpcMethods.h"

namespace engine {
class AudioSource;
class Collider;
class Rigidbody;
}  // namespace engine

namespace vexel {

class Pawn;
class PhotonCachedObjectBehaviour;
class NetworkingPeerBase;

class NetGrenadeScript : public Photon::NetComponent,
                         public IPunObservable,
                         public IRpcReceiver,
                         public ActiveGrenadeView {
 public:
  // Layers the owner's blast pushes and damages, and those that shield a target.
  static constexpr int kDamageMask = (1 << 0) | (1 << 9) | (1 << 10) | (1 << 12) | (1 << 13) | (1 << 15) | (1 << 23);
  static constexpr int kObstacleMask = (1 << 0) | (1 << 8) | (1 << 10) | (1 << 12) | (1 << 13) | (1 << 15) | (1 << 23);
  // An "_Explode" point farther than this from the copy and its last record, plus
  // the grenade's flight in kExplodeLagSeconds, is not believed.
  static constexpr float kExplodeReach = 5.0f, kExplodeLagSeconds = 1.0f;

  int32_t detonateTime = 0;  // whole seconds, on the owner
  std::shared_ptr<engine::Template> explosion;
  bool isCollisionActivate = false;
  float explosionRadius = 10;
  float _wallPassDamageMul = 10;
  bool _inAirTorque = true;
  float _collisionActivateTimeout = 0.5f;
  std::optional<DamageMessage> dm;
  int32_t ItemIdField = -1;  // the thrown item; -1 for a weapon's grenade
  engine::Ref<engine::AudioSource> _audioSource;
  engine::Vector3 correctPlayerPos{-10000, -10000, 0};
  engine::Quaternion correctPlayerRot = engine::Quaternion::identity;
  engine::Vector3 correctPlayerVel;
  engine::Ref<engine::Rigidbody> _rigidbody;
  double _instantiationTimestamp = 0;
  bool detonated = false;

  template <class F>
  void Fields(F& f) {
    f("detonateTime", detonateTime);
    f("explosion", explosion);
    f("isCollisionActivate", isCollisionActivate);
    f("explosionRadius", explosionRadius);
    f("_wallPassDamageMul", _wallPassDamageMul);
    f("_inAirTorque", _inAirTorque);
    f("_collisionActivateTimeout", _collisionActivateTimeout);
    f("_audioSource", _audioSource);
  }

  // ActiveGrenadeView
  int32_t ItemId() const override { return ItemIdField; }
  engine::Vector3 Position() const override;
  float ExplosionRadius() const override { return explosionRadius; }
  void SetExplosionRadius(float radius) override { explosionRadius = radius; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnApplicationFocus(bool focused) override;

  // Sends the impulse to the other clients and applies it here.
  void Throw(const engine::Vector3& force);
  void _Throw(const engine::Vector3& force, const PhotonMessageInfo& info);
  void SetDamageParam(const DamageMessage& message);
  // The throwing character, or null.
  Pawn* FindOwner();
  virtual void Detonate();
  void _Explode(const engine::Vector3& pos, const PhotonMessageInfo& info);
  void DoOnlyForce();
  void OnPhotonInstantiate(const engine::Value& info);
  void OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) override;

  // The damage a target gets from a blast of `damage` at `pos` whose closest
  // bounds point is `c`: full within 1 unit, falling with distance, and
  // around an obstacle by the walking path.
  // `target`'s own colliders never shield it.
  float DamageAt(const engine::Vector3& pos, const engine::Collider* target, const engine::Vector3& c,
                 float damage) const;

  // Instantiation data: nothing, the thrower's online id, or that and a
  // grenade item of the catalogue (none when the data is malformed).
  struct Data {
    int32_t thrower = 0;  // 0: the view owner's character
    int16_t item = -1;
  };
  static std::optional<Data> ParseData(const engine::ValueArray& data);
  // Whether instantiation data from `sender` may make a grenade: well formed,
  // and a thrower the sender drives.
  static bool ValidData(const engine::ValueArray& data, int32_t sender, NetworkingPeerBase* peer);

 protected:
  // Runs when the object starts, and again when the pool hands it out anew.
  virtual void StartStep();
  bool owned();
  void RaiseExplode();

 private:
  void AreaDamage(const engine::Vector3& pos);
  void ContactDetonate();
  static ArgRule ThrowImpulse();
  static ArgRule NearTheCopy();

  bool started_ = false;

  VEXEL_RPCS(NetGrenadeScript,
             VEXEL_RPC(NetGrenadeScript, _Throw, SenderRule::ViewOwner(), {ThrowImpulse()}),
             VEXEL_RPC(NetGrenadeScript, _Explode, SenderRule::ViewOwner(), {NearTheCopy()}))
  ENGINE_MESSAGES(NetGrenadeScript)
};

// The flash-bang: goes off 2 s after it starts on every client; its owner
// blinds the "Player"-tagged objects within the radius that it can see.
class NetFlashScript : public NetGrenadeScript {
 public:
  void Detonate() override;
  // A live flash-bang owned by `sender` within its radius of `pos`, in this world.
  static bool LiveNear(const engine::Vector3& pos, int32_t sender, NetworkingPeerBase& peer);

 protected:
  void StartStep() override;

  ENGINE_MESSAGES(NetFlashScript)
};

}  // namespace vexel
