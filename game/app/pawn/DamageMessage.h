#pragma once
// One hit, from its source to what it hits through the call by name
// "ApplyDamage" (the argument is Value::Custom(DamageMessage)); each receiver
// decides alone what the hit does to it. A record is never sent over the
// network whole: receivers send compact messages of their own.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/data/ItemEnums.h"

namespace engine {
class Transform;
}

namespace vexel {

class Pawn;

struct DamageMessage {
  static constexpr uint8_t kCustomCode = 0xF2;  // never on the wire: only delivered by name

  engine::Ref<Pawn> attacker;  // none for environmental damage
  int16_t damage = 0;
  int32_t id_killer = 0;      // the attacker's online id; -1: no attacker
  int16_t weaponType = 0;     // a weapon id, or a WeaponType; 0 is a real weapon
  int32_t team = -1;          // -1: no team
  engine::Vector3 damagePos;  // world point of the hit; zero when the source has none
  engine::Vector3 damageDir;  // from the hit point back towards the source
  engine::Ref<engine::Transform> tr;  // the collider's transform that was hit
  float dist = 0;                     // from the hit point back to the source

  DamageMessage() = default;
  // A monster's hit: its id is its online id negated; no team.
  static DamageMessage FromMonster(Pawn& monster, int16_t explosionDamage, int16_t weaponType);
  // A player character's hit: its online id and team.
  static DamageMessage FromCharacter(Pawn& character, int16_t explosionDamage, int16_t weaponType);

  // Attacker, damage, killer, weapon and team; no hit point, direction,
  // transform or distance (one record per target of a fan-out).
  DamageMessage Clone() const;

  // The record's 16-bit code of a special source.
  static constexpr int16_t Code(WeaponType type) { return static_cast<int16_t>(type); }

  void Serialize(std::vector<uint8_t>&) const {}
  static std::optional<DamageMessage> Deserialize(std::span<const uint8_t>) { return std::nullopt; }
  friend bool operator==(const DamageMessage&, const DamageMessage&) = default;
};

}  // namespace vexel
