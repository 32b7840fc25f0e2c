#pragma once
// The auto-turret: a placed gun that its placing client alone drives. That
// client picks the nearest visible target every second, turns the head, fires
// and counts ammunition and health; the others show the head from the stream,
// draw the shots they are told of and show the wreck.
#include <cstdint>
#include <memory>

#include "engine/core/Template.h"
#include "engine/math/Vector3.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/MagicItem.h"
#include "game/net/PhotonView.h"

namespace engine {
class AudioClip;
class AudioSource;
class Light;
class Material;
class ParticleSystem;
}  // namespace engine

namespace vexel {

class AutoCanon : public Pawn, public IMagicThis, public IPunObservable {
 public:
  static constexpr int kSightMask = (1 << 0) | (1 << 8);

  engine::Ref<engine::SceneObject> head;
  std::shared_ptr<engine::Material> blueMaterial;
  engine::Ref<engine::ParticleSystem> muzzleFlash;
  double _muzzleFlashTime = 0;
  engine::Ref<engine::Light> lightObj;
  float _lightTime = 0;
  engine::Ref<engine::SceneObject> shotPoint;
  engine::Ref<Pawn> _ps;  // the current target
  int32_t shootDamage = 10;
  int32_t maxAmmo = 100;
  int32_t _ammo = 0;
  int32_t _health = 0;
  std::shared_ptr<engine::AudioClip> shot;
  bool aimAtFloor = false;
  static inline int32_t _localRc = 0;
  engine::Ref<Pawn> _owner;
  DamageMessage _dm;
  float shootDelay = 1;
  std::shared_ptr<engine::Template> bulletGO;
  float nextShoot = 0;
  float accuarcy = 1;
  float fatalDistance = 10;
  float minShotDist = 30;
  int32_t maxHealth = 30;
  std::shared_ptr<engine::Template> ragdoll;

  template <class F>
  void Fields(F& f) {
    f("head", head);
    f("blueMaterial", blueMaterial);
    f("muzzleFlash", muzzleFlash);
    f("lightObj", lightObj);
    f("shotPoint", shotPoint);
    f("shootDamage", shootDamage);
    f("maxAmmo", maxAmmo);
    f("shot", shot);
    f("shootDelay", shootDelay);
    f("bulletGO", bulletGO);
    f("accuarcy", accuarcy);
    f("fatalDistance", fatalDistance);
    f("minShotDist", minShotDist);
    f("maxHealth", maxHealth);
    f("ragdoll", ragdoll);
  }

  static void ResetRC() { _localRc = 0; }
  // The direction the head takes to an aim point: level under 10 units, else
  // its height kept within 2 either way.
  static engine::Vector3 AimDirection(const engine::Vector3& from, const engine::Vector3& aimPoint);

  int getTeam() override;
  float getAimHeight() override { return 1; }
  bool canUse(CombatCharacter& player) override;
  void DisplayOwner();

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnPhotonInstantiate(const engine::Value& info);
  void OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) override;

  void SetOwner(const engine::Ref<Pawn>& ps);
  void Renew();
  void OwnerIsDead() {}
  void ApplyDamage(const DamageMessage& dm);
  void Aim();
  void FireGun(const engine::Vector3& aimPoint);
  void _FireGun(const engine::Vector3& aimPoint, const PhotonMessageInfo& info);
  void _ApplyDamage(int16_t damage, const PhotonMessageInfo& info);
  void _Die(const PhotonMessageInfo& info);
  void Remove();
  void DestroyWreck();
  engine::Vector3 calcAimPoint();

  const RpcMethodTable& RpcMethods() const override;

 private:
  bool owned();
  void WeaponShot(const engine::Vector3& aimPoint);
  engine::Routine FindOwner();

  bool counted_ = false;
  bool removing_ = false;
  ENGINE_MESSAGES(AutoCanon)
};

}  // namespace vexel
