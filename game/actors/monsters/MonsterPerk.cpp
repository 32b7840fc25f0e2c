/*
 * Makes a blast or a template appear where the perk stands when its monster dies. Awake finds the
 * monster, and DiePerk, called by name from MonsterScript::_Die on each client, then uses it. What
 * may happen only once for the room, the damage and a networked template, is left to the client
 * that owns the monster.
 */
#include "game/actors/monsters/MonsterPerk.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/actors/monsters/MonsterScript.h"
#include "game/app/AssetHolders.h"
#include "game/app/Vexel.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/net/DizuvoNetwork.h"

ENGINE_MESSAGES_TABLE(vexel::DeadTriggerPerk, DiePerk)

namespace vexel {

// Looks on the same object, then up the parents, and takes the nearest monster. Without one the
// perk still acts, but deals no damage and makes no networked template.
void MonsterPerk::Awake() {
  _owner = gameObject().GetComponent<MonsterScript>();
  if (!_owner) {
    for (engine::Transform* t = transform().parent(); t != nullptr && !_owner; t = t->parent())
      _owner = t->gameObject().GetComponent<MonsterScript>();
  }
}

namespace {

// A template the network makes: the one copy comes from the monster's owner.
bool Networked(const std::shared_ptr<engine::Template>& t) {
  return DizuvoNetwork::S().networkedTemplates.count(t->name()) != 0;
}

}  // namespace

void DeadTriggerPerk::DiePerk() {
  MonsterScript* monster = owner();
  const engine::Vector3 at = transform().position();
  const bool mine = monster != nullptr && monster->IsMine();
  if (effect == 0) {
    if (!Vexel::ASS3 || !Vexel::ASS3->explosion) return;
    engine::SceneObject* blast = engine::Instantiate(*Vexel::ASS3->explosion, at, engine::Quaternion::identity);
    if (blast == nullptr) return;
    DamageMessage dm;
    dm.id_killer = monster != nullptr ? monster->id() : 0;
    // The blast source, which lets a monster it kills burst into gibs.
    dm.weaponType = -3;
    // The owner's client alone deals the damage; the others show the blast.
    dm.damage = mine ? static_cast<int16_t>(damage) : int16_t{0};
    dm.attacker = monster;
    blast->SendMessage("SetDamageParam", engine::Value::Custom(dm), engine::SendMessageOptions::DontRequireReceiver);
    return;
  }
  if (!prefab) return;
  if (!Networked(prefab)) {
    engine::Instantiate(*prefab, at, engine::Quaternion::identity);
  } else if (mine) {
    DizuvoNetwork::Instantiate(prefab->name(), at, engine::Quaternion::identity, 0);
  }
}

}  // namespace vexel
