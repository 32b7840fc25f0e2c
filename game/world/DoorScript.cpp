/*
 * Turns a character's activation or a monster's blow into a state request to the battle hub, and
 * turns the leaves when the hub's answer arrives. RequestFrom picks the state and changes nothing
 * itself; ChangeItemState stores the new one, has the subclass set the yaw and then plays a sound.
 * Both paths read the same props->state, so a request depends on the last state delivered.
 */
#include "game/world/DoorScript.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "game/app/Vexel.h"
#include "game/world/BattleWorldView.h"
#include "game/world/MapBattleHub.h"
#include "game/world/MapCharacter.h"
#include "game/world/MapItemProps.h"
#include "game/world/WorldHolderScript.h"

ENGINE_MESSAGES_TABLE(vexel::DoorScriptBase, ChangeItemState)

namespace vexel {

namespace {

constexpr float kSilentAfterLoad = 5;

void SetYaw(engine::SceneObject& leaf, float yaw) {
  leaf.transform().set_localRotation(engine::Quaternion::Euler(0, yaw, 0));
}

}  // namespace

void DoorScriptBase::Init() {
  if (initialized) return;
  initialized = true;
  IPS = GetComponent<MapItemProps>();
}

void DoorScriptBase::Activate(MapCharacter& ps) { RequestFrom(ps.transform().position()); }

void DoorScriptBase::MonsterHit(const engine::Vector3& monsterPos) {
  Init();
  // The roll excludes doorStrength itself, so at strength 1 it can only be 0 and the door ignores
  // blows.
  if (doorStrength < 1 || engine::Random::Range(0, doorStrength) != 1) return;
  RequestFrom(monsterPos);
}

// An open door closes; a closed one opens away from whoever stands at it.
void DoorScriptBase::RequestFrom(const engine::Vector3& where) {
  Init();
  MapItemProps* props = IPS.get();
  MapBattleHub* hub = BattleWorldView::current ? BattleWorldView::current->hub() : nullptr;
  if (!props || !hub) return;
  if (props->state != 0) {
    hub->ChangeItemState(props->id, 0);
    return;
  }
  // Unrotated door at x 10, character at x 12: side.x is 2, so state 1. Exactly in the door's
  // plane, side.x 0 gives state 2.
  const engine::Vector3 side = transform().InverseTransformDirection(where - transform().position());
  hub->ChangeItemState(props->id, side.x > 0 ? 1 : 2);
}

void DoorScriptBase::ChangeItemState(int32_t newState) {
  Init();
  if (MapItemProps* props = IPS.get()) props->state = newState;
  // The range check must come before TurnLeaves, since the double door indexes its yaw tables with
  // the state.
  if (newState < 0 || newState > 2 || !TurnLeaves(newState)) return;
  const WorldHolderScript* holder = Vexel::WHS.get();
  const float loadedAt = holder ? holder->loadedAt : 0;
  if (engine::Time::time() - loadedAt <= kSilentAfterLoad) return;
  const auto& sound = newState == 0 ? soundClose : soundOpen;
  if (sound) engine::Instantiate(*sound, transform().position());
}

bool DoorScript::TurnLeaves(int32_t state) {
  engine::SceneObject* leaf = door.get();
  if (!leaf) return false;
  SetYaw(*leaf, state == 0 ? 0.0f : state == 1 ? -90.0f : 90.0f);
  return true;
}

bool DoorDoubleScript::TurnLeaves(int32_t state) {
  engine::SceneObject* left = doorLeft.get();
  engine::SceneObject* right = doorRight.get();
  if (!left || !right) return false;
  // The right leaf rests at 180, facing the left one; 270 equals -90, so open leaves stand
  // parallel.
  static constexpr float kLeft[] = {0, -90, 90}, kRight[] = {180, 270, 90};
  SetYaw(*left, kLeft[state]);
  SetYaw(*right, kRight[state]);
  return true;
}

}  // namespace vexel
