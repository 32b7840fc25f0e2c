#pragma once
// A monster that blows itself up when its target comes near. The blast hurts
// only on the client that owns the kamikaze; the others show it.
#include <memory>

#include "game/actors/monsters/MonsterScript.h"

namespace vexel {

class KamikazeScript : public MonsterScript {
 public:
  float distToExplode = 4;
  int32_t damageExplode = 300;
  float explosionRadius = 5;
  std::shared_ptr<engine::Template> explosion;

  template <class F>
  void Fields(F& f) {
    MonsterScript::Fields(f);
    f("distToExplode", distToExplode);
    f("damageExplode", damageExplode);
    f("explosionRadius", explosionRadius);
    f("explosion", explosion);
  }

  void Think() override;
  void Explode();
  void _Explode(const PhotonMessageInfo& info);
  const RpcMethodTable& RpcMethods() const override;

 private:
  void Blast(bool hurts);
};

}  // namespace vexel
