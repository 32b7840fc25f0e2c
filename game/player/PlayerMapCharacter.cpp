/*
 * Answers the map's objects by passing each query and action to the PlayerScript on the same game
 * object. Every method reaches it through character(), so no player state is cached here and
 * answers reflect its current values. Most calls pass straight through; the jump push, weapon
 * grant and respawn adapt their arguments first.
 */
#include "game/player/PlayerMapCharacter.h"

#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"
#include "game/player/PlayerScript.h"

namespace vexel {

// Looked up again on each call and dereferenced directly, so PlayerScript must already be on the
// object.
PlayerScript& PlayerMapCharacter::character() const {
  // The template puts both on one object.
  return *gameObject().GetComponent<PlayerScript>();
}

bool PlayerMapCharacter::dead() const { return character().dead; }
int32_t PlayerMapCharacter::viewType() const { return character().viewType; }
bool PlayerMapCharacter::isMine() const { return character().viewType == 0; }
int32_t PlayerMapCharacter::onlineId() const { return character().onlineId; }
// The character's answer, so key-locked triggers open for it.
bool PlayerMapCharacter::HaveKeys(bool red, bool green, bool blue, bool gold) {
  return character().HaveKeys(red, green, blue, gold);
}
int32_t PlayerMapCharacter::currentWeapon() const { return character().heldWeaponId(); }
// A live reference: writing through it changes the character's own movement.
engine::Vector3& PlayerMapCharacter::moveDir() { return character().moveDir; }

void PlayerMapCharacter::TeleportTo(const engine::Vector3& position, const engine::Vector3& euler) {
  character().Teleport(position, euler);
}

void PlayerMapCharacter::JumperPush(const engine::Vector3& direction, float force) {
  // Adds to the present motion instead of replacing it: y of -2 pushed by (0, 1, 0) at force 10
  // becomes 8.
  character().moveDir += direction * force;
}

void PlayerMapCharacter::ApplyDamage(const DamageMessage& damage) { character().ApplyDamage(damage); }

void PlayerMapCharacter::GetNewWeapon(int32_t weaponId, int32_t bulletsAmount, int32_t clips, bool dropCurrentWeapon,
                                      bool isWeaponLocal, bool switchToNewWeapon) {
  character().GetNewWeapon(weaponId, bulletsAmount, clips, std::nullopt, dropCurrentWeapon, isWeaponLocal,
                           switchToNewWeapon);
}

void PlayerMapCharacter::GiveHealth(int32_t group, int32_t amount) { character().GiveHealth(group, amount); }

void PlayerMapCharacter::RestoreBullets(const std::array<int32_t, 4>& amounts) { character().RestoreBullets(amounts); }

void PlayerMapCharacter::SurvivalRespawn(engine::Transform& place) {
  // Only the yaw is taken; the place's pitch and roll are dropped.
  character().SurvivalRespawn(place.position(), place.eulerAngles().y);
}

}  // namespace vexel
