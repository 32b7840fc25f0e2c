#pragma once
// The supply car of the survival maps: a damageable scene object the players
// defend, with supply slots that hand out health, ammunition, grenades and
// mines. Its health is kept by its view's owner (the master for the map's
// car), who streams it and announces the car's end.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/ItemProxy.h"
#include "game/net/PhotonView.h"

namespace engine {
class AudioSource;
class SceneObject;
class Template;
}  // namespace engine

namespace vexel {

class PlayerScript;

class AmmoCar : public Pawn, public SupplyCar, public IPunObservable {
 public:
  static constexpr int kHitLayer = 17;       // parts that pass their hits on to the car
  static constexpr float kSlotReach = 5;     // a slot user's character is this near the car
  static constexpr float kTouch = 1.5f;      // a living local character this near a slot uses it
  static constexpr int32_t kMaxDamage = 32767;

  std::shared_ptr<engine::Template> carRagdollPrefab;  // the wreck; none: no wreck
  engine::Ref<engine::AudioSource> sirenSource;
  int32_t maxHealth = 1000;
  std::vector<float> _activateTime;
  std::vector<engine::Ref<engine::SceneObject>> respItems;

  int32_t health() const { return _health; }
  // Makes `object` the map's car on scene view `viewId`: the body parts on
  // the hit layer, the four slots (health, ammunition, grenade, mines), the
  // siren and the wreck.
  static AmmoCar& Build(engine::SceneObject& object, uint16_t viewId);

  void Awake() override;
  void Update() override;

  void ActivateSlot(ItemProxy& itemProxy, CombatCharacter& ps) override;
  // Also reached by the call by name "ApplyDamage".
  void ApplyDamage(const DamageMessage& dm);
  void Die();
  // Brings back every mine slot that is gone.
  void RestoreMine();
  void PlaySiren();
  // The seconds until a taken slot comes back (the survival settings').
  static float RespItemsTime();

  void _ActivateSlot(int32_t slot, const PhotonMessageInfo& info);
  void _ApplyDamage(int32_t damage, const PhotonMessageInfo& info);
  void _Die(const PhotonMessageInfo& info);
  void OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) override;
  const RpcMethodTable& RpcMethods() const override;

  // The wreck made at destruction, for the tests.
  engine::SceneObject* wreck() const { return _wreck.get(); }

 private:
  bool InRoom() const;
  // Runs the handler here outside a room, else sends it on the view.
  void Send(const std::string& name, PhotonTargets target, const engine::ValueArray& args);
  void Give(ItemProxy::RespItemType type, PlayerScript& ps) const;
  void TouchSlots();
  // One delay per slot, the slots being set after creation.
  void EnsureTimes();

  int32_t _health = 100;
  engine::Ref<engine::SceneObject> _wreck;

  ENGINE_MESSAGES(AmmoCar)
};

}  // namespace vexel
