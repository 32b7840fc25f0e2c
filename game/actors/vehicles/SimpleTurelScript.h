#pragma once
// A mounted gun players sit in; seat 0 is the gunner's. The gunner's client
// turns the platform, heats the gun and sends both every 0.25 s ("_NS"); a
// shot is a ray every client follows with a volley of bullets from the
// muzzles in turn, which only the gunner's own client gives damage.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "game/actors/vehicles/TransportScript.h"

namespace engine {
class Template;
}

namespace vexel {

class SimpleTurelScript : public TransportScript {
 public:
  // What the ray of a shot hits; other clients also see layer 9.
  static constexpr int kShotMask = 177409;
  static constexpr int kShotMaskOfOthers = 177921;
  // How far from the turret a shot may start.
  static constexpr float kShotReach = 3;

  engine::Ref<engine::SceneObject> platform;
  std::vector<engine::Ref<engine::SceneObject>> turrelGun;
  std::vector<engine::Ref<engine::SceneObject>> turrelShoot;  // muzzles, fired in this order
  float damage = 20;
  float distance = 1000;
  float shootDeltaTime = 0.5f;
  float lastShootTime = 0;
  std::shared_ptr<engine::Template> bulletPrefab;
  float overHeat = 0;  // fires only below 1
  engine::Quaternion newRotation;
  float newOverHeat = 0;
  bool flagNewData = false;

  template <class F>
  void Fields(F& f) {
    TransportScript::Fields(f);
    f("platform", platform);
    f("turrelGun", turrelGun);
    f("turrelShoot", turrelShoot);
    f("damage", damage);
    f("distance", distance);
    f("shootDeltaTime", shootDeltaTime);
    f("bulletPrefab", bulletPrefab);
  }

  // The gunner's input of one frame.
  struct Controls {
    float fire = 0;            // the axis "Fire1"
    float lookX = 0, lookY = 0;  // the axes "Mouse X" and "Mouse Y"
  };
  void DriveCar();
  void DriveCar(const Controls& in);

  void CreateShot(const engine::Vector3& rayOrigin, const engine::Vector3& rayDirection);
  void _CreateShot(const engine::Vector3& rayOrigin, const engine::Vector3& rayDirection, const PhotonMessageInfo& info);
  void _NS(const engine::Quaternion& rotation, float heat, const PhotonMessageInfo& info);
  const RpcMethodTable& RpcMethods() const override;

 protected:
  void TransportDrive(int32_t seat) override;
  void TransportUpdate(int32_t seat) override;
  void NetSender(int32_t seat) override;

 private:
  engine::Routine CreateBullet(engine::Vector3 shotPoint, DamageMessage dm);
  engine::Transform& Platform();
};

}  // namespace vexel
