/*
 * Runs one client's copy of the bomb through its states, from Active to Disarmed or Exploded,
 * until Respawn makes it Active again. While the bomb is Active, each update advances the defuse
 * first and then plays the tick sound. A defuse is a hold: ActivateByPlayer keeps renewing a
 * timestamp, and the update either drops the attempt when that timestamp goes stale or disarms the
 * bomb once reloadTime has passed. Bind supplies the controller, configuration and sounds, so it
 * has to come before the rest.
 */
#include "game/battle/modes/BombScript.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/app/AssetBundle4.h"
#include "game/app/AssetHolders.h"
#include "game/app/CachedObject.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/BombController.h"
#include "game/data/BombConfigObj.h"
#include "game/data/GameParamsScript.h"
#include "game/net/NetworkObject.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerScript.h"

namespace vexel {

using engine::Vector3;

namespace {
constexpr int kGroundMask = (1 << 0) | (1 << 8);  // 257
}  // namespace

void BombScript::Bind(BombController& controller) {
  controller_ = &controller;
  // A controller without a configuration gets a default one, so _config is set once Bind has run.
  _config = controller.config ? controller.config : std::make_shared<BombConfigObj>();
  _tickDelay = _config->TickDelay;
  // The model's own sound ticks; looked up before the defuse source joins it.
  for (engine::Transform* child : transform().children())
    if (!_tickSoundSource) _tickSoundSource = child->gameObject().GetComponentInChildren<engine::AudioSource>(true);
  if (_tickSoundSource) {
    // PlayTick starts the clip anew for each tick, so the source must neither loop nor start by
    // itself.
    _tickSoundSource->loop = false;
    _tickSoundSource->playOnAwake = false;
  }
  auto& source = gameObject().AddComponent<engine::AudioSource>();
  source.loop = false;
  source.playOnAwake = false;
  if (Vexel::ASS4) source.clip = Vexel::ASS4->StartDefuseBombClip;
  SoundSource = &source;
}

void BombScript::PlayDefuseStart() {
  if (SoundSource) SoundSource->Play();
}

void BombScript::SetState(BombStates state) {
  if (_currentState != state) _currentState = state;
}

float BombScript::reloadTime() const { return _config ? _config->timeToDifuse : 5.0f; }

int32_t BombScript::TryGetIndex() { return BombController::BOMB_ID; }

// The sign of the dot product tells the side: with an upright bomb, a head above it gives a
// positive value, while one level with it or below gives zero or less and is refused.
bool BombScript::CanActivate(PlayerScript& player) {
  const Vector3 head = player.transform().position() + Vector3::up * player.GetHeadHeight();
  Vector3 dir = head - transform().position();
  dir = dir.magnitude() > 0.00001f ? dir.normalized() : Vector3::zero;
  return Vector3::Dot(transform().up(), dir) > 0;
}

void BombScript::ActivateByPlayer(PlayerScript& player) {
  if (_currentState != BombStates::Active) return;
  const float now = engine::Time::time();
  // Renewed ahead of the early return below, because repeated calls during a running defuse stop
  // there and the attempt would otherwise lapse after half a second.
  rechargingWeaponTick = now;
  if (player.facts.team == 0 || _defusing) return;
  _defusing = true;
  _sapper = &player;
  rechargingWeaponStart = now;
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs != nullptr && bcs->NO) bcs->NO->RPC("StartDefuse", PhotonTargets::All, {});
}

void BombScript::Update() {
  if (_currentState != BombStates::Active) return;
  AlwaysUpdate();
  // The state is tested again because AlwaysUpdate may have disarmed the bomb in this same frame.
  if (_currentState == BombStates::Active && _lastTickTime < engine::Time::time()) PlayTick();
}

void BombScript::AlwaysUpdate() {
  const float now = engine::Time::time();
  if (_sapper && now - rechargingWeaponTick > 1.5f) _sapper = nullptr;
  if (!_defusing) return;
  const BattleControllerScript* bcs = Vexel::BCS.get();
  // A gap of up to half a second between calls of ActivateByPlayer is bridged, so 0.3 seconds
  // costs no progress. The sapper's death or the match leaving the game state ends the attempt at
  // once.
  const bool keeps = _sapper && !_sapper->dead && now - rechargingWeaponTick <= 0.5f && bcs != nullptr &&
                     bcs->process() == GameProcess::game && _currentState == BombStates::Active;
  if (!keeps) {
    // Let go for too long: the next touch starts from zero.
    _sapper = nullptr;
    _defusing = false;
    return;
  }
  // Progress is the time since the start, not a sum over frames: with a reloadTime of 5, a defuse
  // begun at 100 completes on the first update at or after 105.
  if ((now - rechargingWeaponStart) / reloadTime() >= 1) Disarm();
}

void BombScript::Disarm() {
  if (_currentState == BombStates::Disarmed) return;
  // Set before the message goes out, so a BombDisarm handled at once on this client already finds
  // the bomb Disarmed.
  SetState(BombStates::Disarmed);
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs != nullptr && bcs->NO) bcs->NO->RPC("BombDisarm", PhotonTargets::All, {});
  if (bcs != nullptr && _sapper && _sapper->type == 0)
    bcs->BroadcastToRoot("AddValueOtherTask", engine::Value(engine::IntArray{10, 1}));  // a bomb defused
  // _sapper stays set, so GetPossibleSapper still returns the player who disarmed the bomb;
  // Respawn clears it.
  _defusing = false;
}

void BombScript::SpeedUpTick(float factor) {
  // The factor scales the pause between ticks, so smaller means faster, and the configured value
  // is the floor. With a floor of 0.2, a factor of 0.05 becomes 0.2, and a delay of 1 second
  // shrinks to 0.2.
  _tickSpeedMultiplier = std::max(factor, _config ? _config->MaxSoundSpeedDelay : 0.2f);
}

void BombScript::PlayTick() {
  ++ticksPlayed;
  if (_tickSoundSource) _tickSoundSource->Play();
  // Holds the time the next tick is due, not the last one: at 50, with a delay of 1 and a
  // multiplier of 0.5, Update stays silent until past 50.5.
  _lastTickTime = engine::Time::time() + _tickDelay * _tickSpeedMultiplier;
}

void BombScript::SetPossibleSapper(PlayerScript* player) { _possibleSapper = player; }

// A player who is defusing takes precedence over the candidate stored by the sighting scan, and a
// dead candidate counts as none.
PlayerScript* BombScript::GetPossibleSapper() {
  if (_sapper) return _sapper.get();
  if (_possibleSapper && !_possibleSapper->dead) return _possibleSapper.get();
  return nullptr;
}

void BombScript::Respawn() {
  _tickSpeedMultiplier = 1;
  _sapper = nullptr;
  _possibleSapper = nullptr;
  _defusing = false;
  SetState(BombStates::Active);
  engine::RaycastHit hit;
  // The ray reaches 10 units down and meets only layers 0 and 8; without a hit the bomb stays at
  // the height it was placed.
  if (engine::Physics::Raycast(transform().position(), Vector3::down, hit, 10, kGroundMask)) {
    transform().set_position(hit.point);
  } else {
    engine::Log::Info("Bomb Raycast didn't hit!");
  }
  const Vector3 e = transform().eulerAngles();
  transform().set_eulerAngles(Vector3(e.x, static_cast<float>(engine::Random::Range(0, 360)), e.z));
}

void BombScript::DoExplosion() {
  // A call on an exploded bomb does nothing, so one round shows one blast and deals its damage
  // once.
  if (_currentState == BombStates::Exploded) return;
  ++explosions;
  if (Vexel::ASS3 && Vexel::ASS3->BombExplosion)
    game::CachedObject::Instantiate(*Vexel::ASS3->BombExplosion, transform().position(), engine::Quaternion::identity);
  KillNearbyPlayers();
  SetState(BombStates::Exploded);
}

void BombScript::KillNearbyPlayers() {
  BattleControllerScript* bcs = controller_ != nullptr ? Vexel::BCS.get() : nullptr;
  if (bcs == nullptr) return;
  const Vector3 at = transform().position();
  const int radius = _config ? _config->ExplosionRadius : 30;
  const int maxHealth = Vexel::GPS ? Vexel::GPS->playerConfig.maxHealth : 100;
  // Victims are gathered first and hurt in a second pass, so the walk over playersInfo is over
  // before a death can affect that list.
  std::vector<engine::Ref<PlayerScript>> victims;
  for (const PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* c = row->ps.get();
    if (c == nullptr || c->viewType != 0) continue;
    if (Vector3::Distance(c->transform().position(), at) < static_cast<float>(radius)) victims.emplace_back(c);
  }
  for (const engine::Ref<PlayerScript>& victim : victims) {
    PlayerScript* c = victim.get();
    if (c == nullptr) continue;
    DamageMessage dm;
    dm.team = -1;
    dm.damagePos = c->transform().position();
    dm.weaponType = -12;
    dm.id_killer = c->onlineId;
    // The cap keeps the value within int16_t: a maxHealth of 100 gives 1000, while 4000 would give
    // 40000 and is cut to 32767.
    dm.damage = static_cast<int16_t>(std::min(maxHealth * 10, 32767));
    if (c == bcs->ps.get()) {
      // Queued before the damage below, since the death it reacts to may happen inside that call.
      c->OnDieEvent.push_back([bcs] {
        bcs->set_viewer(nullptr);
        bcs->SetCameraToNoViewerTransform();
      });
    }
    Vector3 dir = c->transform().position() - at;
    dir = dir.magnitude() > 0.00001f ? dir.normalized() : Vector3::zero;
    c->ApplyDamageAndForce(dm, 100, dir);
  }
}

// Only the client whose own character is the sapper shows the bar. In all other cases it is
// hidden, so it goes away when a defuse lapses or completes.
void BombScript::UpdateHUD(BattleHud* hud) {
  if (hud == nullptr) return;
  const BattleControllerScript* bcs = Vexel::BCS.get();
  const float elapsed = engine::Time::time() - rechargingWeaponStart;
  if (_defusing && _currentState == BombStates::Active && elapsed / reloadTime() < 1 && _sapper && bcs != nullptr &&
      _sapper.get() == bcs->ps.get()) {
    hud->ShowActivityBar(Localize::T("disarm_msg"), reloadTime(), elapsed, true);
  } else {
    hud->HideActivityBar();
  }
}

}  // namespace vexel
