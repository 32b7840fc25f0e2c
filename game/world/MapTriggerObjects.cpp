/*
 * Reactions of map objects to what touches them, plus one-time work done at start. Each trigger
 * handler goes from the collider to a character, filters by tag, layer, ownership or life, and
 * then asks that character to act, so movement, damage and arming happen in MapCharacter. The
 * rescue zone needs its player set before it does anything per frame, and the camera shake reaches
 * the local player through the current battle. The bomb point and the respawn table only prepare
 * their own data.
 */
#include "game/world/MapTriggerObjects.h"

#include <algorithm>
#include <limits>

#include "engine/audio/AudioReverbZone.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/value/Value.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/world/BattleWorldView.h"
#include "game/world/MapCharacter.h"
#include "game/world/VexelStream.h"

// Lets SetPlayer be reached by name through SendMessage, which is how the rescue zone is told
// whose zone it is.
ENGINE_MESSAGES_TABLE(vexel::SurvivalRespawnScript, SetPlayer)

namespace vexel {

namespace {

// The touching collider may sit on a child of the character, so tags and components are looked up
// on the topmost object.
engine::SceneObject& RootOf(engine::Collider& other) { return other.transform().root()->gameObject(); }

}  // namespace

void TeleportScript::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& root = RootOf(other);
  auto* ps = root.CompareTag("Player") ? root.GetComponent<MapCharacter>() : nullptr;
  engine::Transform* to = CheckPoint.get();
  if (!ps || !to) return;
  // The angles handed over are the checkpoint's local ones, so a rotated parent of the checkpoint
  // does not turn the character.
  ps->TeleportTo(to->position(), to->localEulerAngles());
}

void JumperScript::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& root = RootOf(other);
  if (root.layer() != MapCharacter::kOwnPlayerLayer) return;
  auto* ps = root.GetComponent<MapCharacter>();
  if (!ps) return;
  // The push follows the character's own forward axis in world space: one turned 90 degrees about
  // y is pushed along +x, however the pad lies.
  ps->JumperPush(ps->transform().TransformVector(engine::Vector3::forward), force);
}

void KillingZone::OnTriggerEnter(engine::Collider& other) {
  auto* ps = other.gameObject().GetComponent<MapCharacter>();
  if (!ps || ps->viewType() != 0) return;
  DamageMessage damage;
  damage.weaponType = static_cast<int16_t>(WeaponType::GENERIC);
  // Ten times the full health, kept inside the message's 16-bit field.
  const int64_t amount = 10LL * PlayerConfig::playerConfig().maxHealth;
  // With 5000 health the amount is 50000, which a plain cast would wrap to -15536; the clamp gives
  // 32767.
  damage.damage = static_cast<int16_t>(std::clamp<int64_t>(amount, 0, std::numeric_limits<int16_t>::max()));
  damage.id_killer = ps->onlineId();
  damage.damagePos = ps->transform().position();
  ps->ApplyDamage(damage);
}

// One set of hooks is shared by all stands. As a function-local static it exists from the first
// call, so the installer does not depend on initialisation order.
WeaponStandLinks& WeaponStand::links() {
  static WeaponStandLinks links;
  return links;
}

void WeaponStand::Start() {
  if (links().showWeapon)
    links().showWeapon(transform(), WeaponId);
  else
    engine::Log::MissingHook("WeaponStand", "showWeapon");
}

// Only the character this client drives takes the weapon here; every other
// client hands it to its own characters.
void WeaponStand::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  auto* ps = RootOf(other).GetComponentInChildren<MapCharacter>();
  // A character already holding this weapon gets nothing, so walking over the stand again does not
  // refill it.
  if (!ps || !ps->isMine() || ps->currentWeapon() == WeaponId) return;
  int32_t bullets = 0;
  if (InventoryScript* catalogue = Vexel::IS.get();
      catalogue && WeaponId >= 0 && static_cast<size_t>(WeaponId) < catalogue->weaponParams.size()) {
    // An empty catalogue slot still hands out the weapon, with 0 bullets; a missing catalogue or
    // an index outside it ends in the error below.
    if (const auto& params = catalogue->weaponParams[static_cast<size_t>(WeaponId)]) bullets = params->initialAmount;
  } else {
    engine::Log::Error(engine::Format("WeaponStand: weapon {0} is not in the catalogue", WeaponId));
    return;
  }
  ps->GetNewWeapon(WeaponId, bullets, -1, true, true, true);
}

void ReverbScript::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().layer() == MapCharacter::kOtherPlayerLayer && reverb) reverb->set_enabled(true);
}

void ReverbScript::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().layer() == MapCharacter::kOtherPlayerLayer && reverb) reverb->set_enabled(false);
}

void TriggerShake::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || _once) return;
  // Set before the routine starts, so a second collider entering during the shake cannot start
  // another.
  _once = true;
  StartRoutine(Shake());
}

engine::Routine TriggerShake::Shake() {
  const float step = 1 / Frequency;
  // With the defaults the step is 1/15 s and 5 / (1/15) gives 75 offsets.
  const int n = engine::Mathf::RoundToInt(Duration / step);
  for (int i = 0; i < n; ++i) {
    // Looked up anew on each pass because the battle or its player can go away during a wait; a
    // pass without a camera still waits its step.
    MapCharacter* player = BattleWorldView::current ? BattleWorldView::current->localPlayer() : nullptr;
    if (engine::Transform* camera = player ? player->CameraTransform() : nullptr)
      camera->gameObject().SendMessage("SetPosition", engine::Value(engine::Random::onUnitSphere() * Amplitude));
    co_await engine::WaitForSeconds(step);
  }
}

void SurvivalRespawnScript::SetPlayer(const engine::Value& player) {
  _playerScript = engine::Ref<MapCharacter>::FromHandle(player.AsObject());
  // The handle may name the character itself or its scene object, so the second reading is tried
  // when the first finds nothing.
  if (!_playerScript)
    if (auto* object = engine::Ref<engine::SceneObject>::FromHandle(player.AsObject()).get())
      _playerScript = object->GetComponent<MapCharacter>();
  // Set even when no character was found; the next Update then destroys the zone.
  initialized = true;
}

void SurvivalRespawnScript::Start() {
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(transform().position(), hit, kNavSearch, engine::NavMesh::AllAreas))
    transform().set_position(hit.position);
  _startTime = engine::Time::time();
}

void SurvivalRespawnScript::Update() {
  if (!initialized) return;
  MapCharacter* dead = _playerScript.get();
  if (!dead || !dead->dead()) engine::Object::Destroy(&gameObject());
}

void SurvivalRespawnScript::OnTriggerEnter(engine::Collider& other) {
  // A touch refused here is not remembered.
  if (engine::Time::time() - _startTime < kUntouchable || !RootOf(other).CompareTag("Player")) return;
  auto* rescuer = other.gameObject().GetComponentInParent<MapCharacter>();
  MapCharacter* dead = _playerScript.get();
  if (!rescuer || !rescuer->isMine() || rescuer->dead() || !dead) return;
  dead->SurvivalRespawn(transform());
  BattleWorldView* battle = BattleWorldView::current;
  MapCharacter* local = battle ? battle->localPlayer() : nullptr;
  // A save counts only when the local player rescues somebody else. A non-null local also implies
  // a non-null battle, which the call relies on.
  if (local && dead->onlineId() != local->onlineId() && rescuer->onlineId() == local->onlineId()) battle->addSave();
  engine::Object::Destroy(&gameObject());
}

void Boom::Start() {
  const engine::Vector3 centre = transform().position();
  for (auto* body : gameObject().GetComponentsInChildren<engine::Rigidbody>())
    if (engine::Vector3::Distance(centre, body->transform().position()) <= explosionRadius)
      body->AddExplosionForce(power, centre, explosionRadius, 0);
}

void BombRespawnScript::SaveMap(VexelStream& bw) {
  // Only the low byte of each coordinate is kept, so 260 is stored as 4; the order must match
  // LoadMap.
  for (int32_t v : {x, y, z}) bw.WriteByte(static_cast<uint8_t>(v & 0xFF));
}

void BombRespawnScript::LoadMap(VexelStream& br) {
  x = br.ReadByte();
  y = br.ReadByte();
  z = br.ReadByte();
}

void BombRespawnScript::Start() { col = GetComponent<engine::BoxCollider>(); }

void BombRespawnScript::Update() {
  // Repeated every frame, so a collider enabled elsewhere is switched off again.
  if (col) col->set_enabled(false);
}

void BulletsRespawnScript::Init() {
  // Weights changed after the first call have no effect on the sums.
  if (initialized) return;
  IPS = transform().root()->gameObject().GetComponent<MapItemProps>();
  if (!NO && BattleWorldView::current) NO = BattleWorldView::current->hub();
  respawnSumWeight = 0;
  // One more entry than there are weights, so item i owns the span from entry i to entry i + 1:
  // weights 2, 1, 1 give 0, 2, 3, 4.
  respawnRandomRange.assign(respawnRandomWeight.size() + 1, 0.0f);
  nextRespawnTime = 0;
  for (size_t i = 0; i < respawnRandomWeight.size(); ++i) {
    respawnSumWeight += respawnRandomWeight[i];
    respawnRandomRange[i + 1] = respawnSumWeight;
  }
  initialized = true;
}

}  // namespace vexel
