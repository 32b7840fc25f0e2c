#pragma once
// Damage that is not a single bullet or blast: gas clouds and the flames on a
// burning actor (GasDamageScript), contact damage (DamageIfCollision) and the
// freeze bullet.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/value/CustomData.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/world/GameMapItem.h"

namespace vexel {

class AutoDestroyScript;
class Pawn;
class CombatCharacter;

// Hits every character or monster inside it once per `delay`.
class GasDamageScript : public GameMapItem {
 public:
  float delay = 1;
  int32_t damage = 0;
  float timeAction = -1;  // -1: the timed removal's own lifetime
  int32_t team = 0;
  engine::Ref<AutoDestroyScript> autoDestroyScript;
  int32_t killer_ID = 0;  // view ids of actor 33 and up do not fit 16 bits
  int16_t weaponType = DamageMessage::Code(WeaponType::Grenade);

  template <class F>
  void Fields(F& f) {
    f("delay", delay);
    f("damage", damage);
    f("timeAction", timeAction);
  }

  void Awake() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnApplicationFocus(bool focused) override;
  void SetOwner(const engine::Ref<Pawn>& owner);
  // A lifetime given after the area woke (an item's fire): the running timed removal takes it too.
  void SetTimeAction(float seconds);

 private:
  void RemoveNow();
  std::vector<std::pair<engine::Ref<Pawn>, float>> nextDamage;

  ENGINE_MESSAGES(GasDamageScript)
};

// Hurts the player characters standing in it; one interval shared by all.
class DamageIfCollision : public engine::Behaviour {
 public:
  float damagePerSec = 50;
  float damageDeltaTime = 0.25f;
  float lastDamageTime = 0;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  bool hitOnce_ = false;
};

struct FreezeStruct {
  static constexpr uint8_t kCustomCode = 0xF3;  // never on the wire: only delivered by name
  int32_t team = 0;
  float freezeTime = 0;
  void Serialize(std::vector<uint8_t>&) const {}
  static std::optional<FreezeStruct> Deserialize(std::span<const uint8_t>) { return std::nullopt; }
  friend bool operator==(const FreezeStruct&, const FreezeStruct&) = default;
};

// Damages the one thing it strikes and freezes it.
class FreezeBullet : public engine::Behaviour {
 public:
  DamageMessage dm;
  std::shared_ptr<engine::Template> sparkles;
  float distance = 1000;
  std::shared_ptr<engine::Template> sound;
  std::shared_ptr<engine::Template> bulletTrace;
  bool traceFollowWeapon = false;
  float accuarcy = 0;
  float fatalDistance = 1000;
  engine::Vector3 hitPos;
  engine::Vector3 hitDir;
  float freezeTime = 1;

  template <class F>
  void Fields(F& f) {
    f("sparkles", sparkles);
    f("distance", distance);
    f("sound", sound);
    f("bulletTrace", bulletTrace);
    f("traceFollowWeapon", traceFollowWeapon);
    f("accuarcy", accuarcy);
    f("fatalDistance", fatalDistance);
    f("freezeTime", freezeTime);
  }

  void Start() override;
  void SetDamageParam(const DamageMessage& message);
  // Damage d at distance x beyond fatalDistance f: d / (x - f), never above d.
  int Falloff(int d, float x) const;

  ENGINE_MESSAGES(FreezeBullet)
};

}  // namespace vexel
