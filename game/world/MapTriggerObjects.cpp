#include "game/world/MapTriggerObjects.h"

#include <algorithm>
#include <limits>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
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

namespace vexel {

namespace {

engine::SceneObject& RootOf(engine::Collider& other) { return other.transform().root()->gameObject(); }

}  // namespace

void TeleportScript::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& root = RootOf(other);
  auto* ps = root.CompareTag("Player") ? root.GetComponent<MapCharacter>() : nullptr;
  engine::Transform* to = CheckPoint.get();
  if (!ps || !to) return;
  ps->TeleportTo(to->position(), to->localEulerAngles());
}

void JumperScript::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& root = RootOf(other);
  if (root.layer() != MapCharacter::kOwnPlayerLayer) return;
  auto* ps = root.GetComponent<MapCharacter>();
  if (!ps) return;
  ps->JumperPush(ps->transform().TransformVector(engine::Vector3::forward), force);
}

void KillingZone::OnTriggerEnter(engine::Collider& other) {
  auto* ps = other.gameObject().GetComponent<MapCharacter>();
  if (!ps || ps->viewType() != 0) return;
  MapDamage damage;
  // Ten times the full health, kept inside the message's 16-bit field.
  const int64_t amount = 10LL * PlayerConfig::playerConfig().maxHealth;
  damage.damage = static_cast<int16_t>(std::clamp<int64_t>(amount, 0, std::numeric_limits<int16_t>::max()));
  damage.id_killer = ps->onlineId();
  damage.damagePos = ps->transform().position();
  ps->ApplyDamage(damage);
}

// Only the character this client drives takes the weapon here; every other
// client hands it to its own characters.
void WeaponStand::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  auto* ps = RootOf(other).GetComponentInChildren<MapCharacter>();
  if (!ps || !ps->isMine() || ps->currentWeapon() == WeaponId) return;
  int32_t bullets = 0;
  if (InventoryScript* catalogue = Vexel::IS.get();
      catalogue && WeaponId >= 0 && static_cast<size_t>(WeaponId) < catalogue->weaponParams.size()) {
    if (const auto& params = catalogue->weaponParams[static_cast<size_t>(WeaponId)]) bullets = params->initialAmount;
  } else {
    engine::Log::Error(engine::Format("WeaponStand: weapon {0} is not in the catalogue", WeaponId));
    return;
  }
  ps->GetNewWeapon(WeaponId, bullets, -1, true, true, true);
}

void TriggerShake::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || _once) return;
  _once = true;
  StartRoutine(Shake());
}

engine::Routine TriggerShake::Shake() {
  const float step = 1 / Frequency;
  const int n = engine::Mathf::RoundToInt(Duration / step);
  for (int i = 0; i < n; ++i) {
    MapCharacter* player = BattleWorldView::current ? BattleWorldView::current->localPlayer() : nullptr;
    if (engine::Transform* camera = player ? player->CameraTransform() : nullptr)
      camera->gameObject().SendMessage("SetPosition", engine::Value(engine::Random::onUnitSphere() * Amplitude));
    co_await engine::WaitForSeconds(step);
  }
}

void Boom::Start() {
  const engine::Vector3 centre = transform().position();
  for (auto* body : gameObject().GetComponentsInChildren<engine::Rigidbody>())
    if (engine::Vector3::Distance(centre, body->transform().position()) <= explosionRadius)
      body->AddExplosionForce(power, centre, explosionRadius, 0);
}

void BombRespawnScript::SaveMap(VexelStream& bw) {
  for (int32_t v : {x, y, z}) bw.WriteByte(static_cast<uint8_t>(v & 0xFF));
}

void BombRespawnScript::LoadMap(VexelStream& br) {
  x = br.ReadByte();
  y = br.ReadByte();
  z = br.ReadByte();
}

void BombRespawnScript::Start() { col = GetComponent<engine::BoxCollider>(); }

void BombRespawnScript::Update() {
  if (col) col->set_enabled(false);
}

void BulletsRespawnScript::Init() {
  if (initialized) return;
  respawnSumWeight = 0;
  respawnRandomRange.assign(respawnRandomWeight.size() + 1, 0.0f);
  nextRespawnTime = 0;
  for (size_t i = 0; i < respawnRandomWeight.size(); ++i) {
    respawnSumWeight += respawnRandomWeight[i];
    respawnRandomRange[i + 1] = respawnSumWeight;
  }
  initialized = true;
}

}  // namespace vexel
