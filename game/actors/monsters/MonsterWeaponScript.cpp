/*
 * Swaps clips on the audio source of its own object: an attack replaces the idle loop and
 * schedules IdleWeapon for when the attack clip's length has passed; a missing source or clip
 * changes nothing.
 */
#include "game/actors/monsters/MonsterWeaponScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"

ENGINE_MESSAGES_TABLE(vexel::MonsterWeaponScript, IdleWeapon, AttackWeapon)

namespace vexel {

void MonsterWeaponScript::IdleWeapon() {
  auto* audio = GetComponent<engine::AudioSource>();
  if (audio == nullptr || !idle) return;
  audio->clip = idle;
  audio->loop = true;
  audio->Play();
}

void MonsterWeaponScript::AttackWeapon() {
  auto* audio = GetComponent<engine::AudioSource>();
  if (audio == nullptr || !attack) return;
  audio->clip = attack;
  audio->Play();
  Invoke("IdleWeapon", attack->length());
}

}  // namespace vexel
