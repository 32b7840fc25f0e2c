#pragma once
// A steered rocket shared over the network: the client that fires it owns
// it, steers it toward its camera's view centre, streams where it is and
// alone deals the damage; every client plays its own copy's contact (push,
// effect, trails) and the owner removes it soon after.
#include <memory>
#include <optional>

#include "engine/core/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/net/PhotonView.h"

namespace engine {
class Camera;
class Collider;
}  // namespace engine

namespace vexel {

class NetRocketScript : public Photon::NetComponent, public IPunObservable {
 public:
  // What the steering ray sees: layers 0, 8 and 10 to 15.
  static constexpr int kSteerMask = (1 << 0) | (1 << 8) | (0x3F << 10);

  std::optional<DamageMessage> dm;
  float flySpeed = 0;
  std::shared_ptr<engine::Template> explosion;
  float explosionRadius = 10;
  engine::Ref<engine::SceneObject> rocketView;
  engine::Ref<engine::Camera> cameraComp;
  bool isDead = false;
  engine::Vector3 correctPlayerPos{-10000, -10000, 0};
  engine::Quaternion correctPlayerRot = engine::Quaternion::identity;

  template <class F>
  void Fields(F& f) {
    f("flySpeed", flySpeed);
    f("explosion", explosion);
    f("explosionRadius", explosionRadius);
    f("rocketView", rocketView);
    f("cameraComp", cameraComp);
  }

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void SetDamageParam(const DamageMessage& message);
  void DestroyDelay();
  void OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) override;
  // The first contact of this copy; later ones do nothing.
  void Contact();

 private:
  bool owned();

  ENGINE_MESSAGES(NetRocketScript)
};

}  // namespace vexel
