#pragma once
// A shooting-range target: folds down when its health runs out and stands up
// again after a delay. Only the shooter's client counts the damage; the fall
// travels to every client as "_Die".
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "game/net/NetComponent.h"
#include "game/net/PhotonView.h"
#include "game/net/RpcMethods.h"
#include "game/world/MapCharacter.h"

namespace engine {
class Animation;
class AudioSource;
}

namespace vexel {

class Target;

// What a target needs of the battle; the battle controller installs it.
struct TargetLinks {
  // Gives this client's own player character the hit feedback when
  // `id_killer` names it (a bot or another player gets none).
  std::function<void(int32_t id_killer, Target& target)> DamageOther;
};

class Target : public Photon::NetComponent, public IRpcReceiver, public IPunObservable {
 public:
  static TargetLinks& links();

  float health = 100;
  float respawnTime = 3;
  std::shared_ptr<engine::AudioClip> applyDmg, GoDown, GoUp;
  bool dead = false;

  virtual float GetHeadHeight() const { return 0.8f; }
  void Awake() override;
  void Start() override;
  virtual void ApplyDamage(const MapDamage& dm);
  virtual void _Die(const PhotonMessageInfo& info);
  void Respawn();
  void OnPhotonSerializeView(PhotonStream&, const PhotonMessageInfo&) override {}

 protected:
  engine::Ref<engine::Animation> _animation;
  engine::Ref<engine::AudioSource> _audiosource;
  float _startHealh = 100;

  ENGINE_MESSAGES(Target)
  // Any member may report the fall: each client counts its own hits, and a
  // second report finds the target down already.
  VEXEL_RPCS(Target, VEXEL_RPC(Target, _Die, SenderRule::Member(), {}))
};

}  // namespace vexel
