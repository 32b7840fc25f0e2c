#pragma once
// The placed objects that do not explode: the shield (one live one per
// client), barbed wire that only melee weapons, grenades and mines cut, the
// heal zone, and the training dummy that shows what it takes. The shield and
// the wire count their health on each hitting client and tell the others
// only when they break.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Template.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/MagicItem.h"
#include "game/combat/PlacedItem.h"
#include "game/net/RpcMethods.h"

namespace engine {
class Animator;
class Collider;
class Mesh;
}  // namespace engine

namespace vexel {

// "_Die" of the shield and the wire: to all in a room, else at once.
void SendDie(PlacedItem& item);
// The refusal of a second placed object of a kind: the red system message.
void ShowPlaceRefused();

class ShieldScript : public PlacedItem, public IMagicThis, public IRpcReceiver {
 public:
  std::shared_ptr<engine::Mesh> blueMesh;
  float health = 100;
  std::shared_ptr<engine::Template> ragdollPrefab;
  int32_t type = 1;
  bool _dead = false;
  static inline int32_t _localRc = 0;

  template <class F>
  void Fields(F& f) {
    f("blueMesh", blueMesh);
    f("health", health);
    f("ragdollPrefab", ragdollPrefab);
  }
  static void ResetRC() { _localRc = 0; }

  bool canUse(CombatCharacter& player) override;
  void Start() override;
  void OnDestroy() override;
  void OnPhotonInstantiate(const engine::Value& info);
  void SetOwner(const engine::Ref<Pawn>& ps);
  void ApplyDamage(const DamageMessage& dm);
  void _Die(const PhotonMessageInfo& info);

 protected:
  void SetOwnerFound(Pawn* found) override { SetOwner(engine::Ref<Pawn>(found)); }

 private:
  bool counted_ = false;
  VEXEL_RPCS(ShieldScript, VEXEL_RPC(ShieldScript, _Die, SenderRule::Member()))
  ENGINE_MESSAGES(ShieldScript)
};

class Barbedwire : public PlacedItem, public IRpcReceiver {
 public:
  std::shared_ptr<engine::Mesh> blueMesh;
  float health = 100;
  float _health = 0;
  bool _dead = false;

  template <class F>
  void Fields(F& f) {
    f("blueMesh", blueMesh);
    f("health", health);
  }
  // Whether a hit of that source cuts the wire: melee weapons, grenades, land mines.
  static bool Cuts(int16_t weaponType);

  void Start() override;
  void OnPhotonInstantiate(const engine::Value& info);
  void SetOwner(const engine::Ref<Pawn>& ps);
  void ApplyDamage(const DamageMessage& dm);
  void _Die(const PhotonMessageInfo& info);

 protected:
  void SetOwnerFound(Pawn* found) override { SetOwner(engine::Ref<Pawn>(found)); }

 private:
  VEXEL_RPCS(Barbedwire, VEXEL_RPC(Barbedwire, _Die, SenderRule::Member()))
  ENGINE_MESSAGES(Barbedwire)
};

class HealZone : public PlacedItem {
 public:
  float dilayHill = 1;
  int32_t hillCount = 10;
  std::map<int32_t, float> nextDamage;  // view id → game time of the next heal
  int32_t timeLive = 30;

  template <class F>
  void Fields(F& f) {
    f("dilayHill", dilayHill);
    f("hillCount", hillCount);
    f("timeLive", timeLive);
  }

  void Start() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnPhotonInstantiate(const engine::Value& info);
  void SetOwner(const engine::Ref<Pawn>& ps) { _owner = ps; }
  void DestroyToTimer();

 protected:
  void SetOwnerFound(Pawn* found) override { SetOwner(engine::Ref<Pawn>(found)); }

  ENGINE_MESSAGES(HealZone)
};

class KillDummy : public Pawn {
 public:
  engine::Ref<engine::Animator> anim;
  bool _gibs = false;
  float fatalAngle = 60;
  int32_t maxHealth = 100;
  int32_t health = 0;
  engine::Ref<engine::SceneObject> head;

  template <class F>
  void Fields(F& f) {
    f("_gibs", _gibs);
    f("fatalAngle", fatalAngle);
    f("maxHealth", maxHealth);
    f("head", head);
  }

  bool isOnGround() override { return dead; }
  void Start() override;
  void ApplyDamage(const DamageMessage& dm);
  void Die(bool isHeadshot);
  void GetUp();
  void AE_Up();
  void DropBonus() {}

  ENGINE_MESSAGES(KillDummy)
};

}  // namespace vexel
