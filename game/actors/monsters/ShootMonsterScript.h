#pragma once
// A monster that stops and throws projectiles while it has a free line to its
// target within range; nearer still, it strikes like the others.
#include <memory>
#include <vector>

#include "game/actors/monsters/MonsterScript.h"

namespace vexel {

class ShootMonsterScript : public MonsterScript {
 public:
  static constexpr int kLineMask = 257;  // layers 0 and 8: the world

  float shootDeltaTime = 0.5f;
  float shootDist = 20;
  std::shared_ptr<engine::Template> bulletPrefab;
  float shootDamage = 12;
  std::vector<engine::Ref<engine::Transform>> shootPointTransform;
  engine::Vector3 _realShotPoint;

  template <class F>
  void Fields(F& f) {
    MonsterScript::Fields(f);
    f("shootDeltaTime", shootDeltaTime);
    f("shootDist", shootDist);
    f("bulletPrefab", bulletPrefab);
    f("shootDamage", shootDamage);
    f("shootPointTransform", shootPointTransform);
  }

  void MonsterStart() override;
  void UpdateMonsterAttack() override;
  void Think() override;
  virtual engine::Routine CreateBullet(std::shared_ptr<engine::Template> prefab, engine::Vector3 from,
                                       engine::Vector3 aim, DamageMessage dm);

  void CreateShot(const engine::Vector3& aim);
  void _CreateShot(const engine::Vector3& aim, const PhotonMessageInfo& info);
  // The throw animation's event, with the throw point's index.
  void AE_Throw(int32_t index);
  const RpcMethodTable& RpcMethods() const override;

  ENGINE_MESSAGES(ShootMonsterScript)
};

}  // namespace vexel
