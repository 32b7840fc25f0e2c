#pragma once
// A shooting-range target: folds down when its health runs out and stands up
// again after a delay. Only the shooter's client counts the damage; the fall
// travels to every client as "_Die".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/app/pawn/Pawn.h"
#include "game/net/PhotonView.h"

namespace engine {
class Animation;
class AudioSource;
class Mesh;
class SceneObject;
}

namespace vexel {

// The packs' meshes reach the world's code-made objects through the app, which holds the packs.
struct TargetLinks {
  std::function<std::shared_ptr<engine::Mesh>(const std::string& path)> packMesh;
};

class Target : public Pawn, public IPunObservable {
 public:
  static TargetLinks& links();
  // Gives a target made in code its looks before its script is added: a "Model" child drawing the
  // range's target and the clips "target_down" and "target_up" that fold it back and raise it.
  static void AddLooks(engine::SceneObject& target);

  float health = 100;
  float respawnTime = 3;
  int32_t hits = 0;  // damage messages taken while standing, for the range's score
  std::shared_ptr<engine::AudioClip> applyDmg, GoDown, GoUp;

  float GetHeadHeight() override { return 0.8f; }
  void Awake() override;
  void Start() override;
  // Also reached by the call by name "ApplyDamage".
  virtual void ApplyDamage(const DamageMessage& dm);
  virtual void _Die(const PhotonMessageInfo& info);
  void Respawn();
  void OnPhotonSerializeView(PhotonStream&, const PhotonMessageInfo&) override {}
  // The actor's calls plus "_Die".
  const RpcMethodTable& RpcMethods() const override;

 protected:
  engine::Ref<engine::Animation> _animation;
  engine::Ref<engine::AudioSource> _audiosource;
  float _startHealh = 100;

  ENGINE_MESSAGES(Target)
};

}  // namespace vexel
