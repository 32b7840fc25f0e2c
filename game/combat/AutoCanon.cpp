/*
 * Runs a placed turret whose owning client makes the decisions while the others replay them. On
 * the owner, Aim picks a target once a second, and Update turns the head towards it and fires when
 * the two line up. Each shot goes to the other clients as an RPC, and ammunition and head rotation
 * follow in the view's stream. Hits travel the other way: any client may report one, the owner
 * subtracts it from the health, and the death is then announced to everyone else.
 */
#include "game/combat/AutoCanon.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/combat/BulletScript.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/NetObjectBounds.h"
#include "game/combat/PlacedItem.h"
#include "game/combat/PlacedObjects.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonStream.h"

ENGINE_MESSAGES_TABLE(vexel::AutoCanon, SetOwner, Renew, OwnerIsDead, ApplyDamage, Aim, Remove, DestroyWreck,
                      OnPhotonInstantiate)

namespace vexel {

using engine::Log;
using engine::Quaternion;
using engine::Value;
using engine::Vector3;

namespace {

GameMode Mode() {
  CombatBattleView* battle = CombatBattleView::current;
  // Without a battle this is neither cooperative nor teams, so none of the mode rules below apply.
  return battle != nullptr ? battle->gameMode() : GameMode::shooter;
}

ArgRule AimPointRule() {
  return ArgRule::Of(engine::ValueType::Vector3).And("a point of the map", [](const Value& v, const MessageContext&) {
    const Vector3* p = v.TryGet<Vector3>();
    return p != nullptr && InsideMapBox(*p);
  });
}

}  // namespace

// Built on the first call and shared by every turret, so the entries must not depend on one
// turret's state. It starts from Pawn's table, which keeps the inherited RPCs callable.
const RpcMethodTable& AutoCanon::RpcMethods() const {
  static const RpcMethodTable table = [this] {
    RpcMethodTable t = Pawn::RpcMethods();
    t.push_back(VEXEL_RPC(AutoCanon, _FireGun, SenderRule::ViewOwner(), {AimPointRule()}));
    // Any hitter reports to the owner; only the owner counts it.
    t.push_back(VEXEL_RPC(AutoCanon, _ApplyDamage, SenderRule::Member(), {ArgRule::Short(1, 32767)}));
    t.push_back(VEXEL_RPC(AutoCanon, _Die, SenderRule::ViewOwner()));
    return t;
  }();
  return table;
}

// A turret without a network view counts as owned, so it aims, fires and takes damage locally.
bool AutoCanon::owned() {
  PhotonView* view = photonView();
  return view == nullptr || view->isMine();
}

// 99 is the team of a turret whose owner is not known or is gone; _FireGun starts its damage
// message with the same number.
int AutoCanon::getTeam() { return _owner ? _owner->getTeam() : 99; }

// A target nearer than 10 units is aimed at level: an offset of (6, 2, 0) becomes (6, 0, 0).
// Farther away the height is limited to 2 either way: (30, 8, 0) becomes (30, 2, 0).
Vector3 AutoCanon::AimDirection(const Vector3& from, const Vector3& aimPoint) {
  Vector3 d = aimPoint - from;
  if (d.magnitude() < 10)
    d.y = 0;
  else
    d.y = std::clamp(d.y, -2.0f, 2.0f);
  return d;
}

// _localRc counts the turrets placed by this client's player, so a second is refused until the
// first is destroyed.
bool AutoCanon::canUse(CombatCharacter&) {
  if (_localRc < 1) return true;
  ShowPlaceRefused();
  return false;
}

void AutoCanon::DisplayOwner() {
  if (!_owner || !blueMaterial || !head || !PlacedItem::MarkedOwner(*_owner)) return;
  if (auto* r = head->GetComponent<engine::Renderer>()) r->set_sharedMaterial(blueMaterial);
}

// Turrets created by other actors have their creation data checked before they may act. One that
// fails is only switched off on this client. A turret of this client, or one without a view, skips
// the check.
void AutoCanon::OnPhotonInstantiate(const Value&) {
  PlacedItem::KeepOutOfPool(gameObject());
  PhotonView* view = photonView();
  if (view == nullptr || view->isMine()) return;
  const engine::ValueArray* data = view->instantiationData();
  if (data != nullptr && PlacedItem::ValidData(*data, view->CreatorActorNr(), DizuvoNetwork::networkingPeer())) return;
  Log::Error("AutoCanon: refused the placed " + gameObject().name() + " of actor " +
             std::to_string(view->CreatorActorNr()));
  gameObject().SetActive(false);
}

void AutoCanon::Start() {
  if (owned()) {
    type = 0;
    // counted_ records that this turret raised the shared count, so OnDestroy lowers it only for a
    // turret that did, whatever its tag or ownership is by then.
    if (!counted_ && gameObject().CompareTag("ThisPlayerItem")) {
      counted_ = true;
      _localRc += 1;
    }
    Invoke("Aim", 1);
  } else {
    StartRoutine(FindOwner());
    type = 1;
  }
  // A bullet without a BulletScript, or no bullet at all, makes calcAimPoint use the target's own
  // position; otherwise it aims 0.6 above it.
  aimAtFloor = !bulletGO || bulletGO->Prototype().GetComponent<BulletScript>() == nullptr;
  if (GetComponent<engine::AudioSource>() == nullptr) gameObject().AddComponent<engine::AudioSource>().playOnAwake = false;
  _ammo = maxAmmo;
  _health = maxHealth;
}

// Tries again every frame, because the turret can exist here before its owner's character does.
// SetOwner may fill _owner in the meantime, which also ends the loop.
engine::Routine AutoCanon::FindOwner() {
  // The placing client writes one element: the view owner's character.
  while (!_owner) {
    CombatBattleView* battle = CombatBattleView::current;
    PhotonView* view = photonView();
    CombatCharacter* c = battle != nullptr && view != nullptr ? battle->FindCharacterByPP(view->OwnerActorNr()) : nullptr;
    if (c != nullptr) {
      _owner = engine::Ref<Pawn>(&c->pawn());
      DisplayOwner();
      co_return;
    }
    co_await engine::NextFrame();
  }
}

void AutoCanon::OnDestroy() {
  if (counted_) _localRc -= 1;
  counted_ = false;
}

void AutoCanon::SetOwner(const engine::Ref<Pawn>& ps) {
  _owner = ps;
  DisplayOwner();
}

void AutoCanon::Renew() {
  _ammo = maxAmmo;
  _health = maxHealth;
}

// ------------------------------------------------------------------ targets and aim

void AutoCanon::Aim() {
  CombatBattleView* battle = CombatBattleView::current;
  Pawn* best = nullptr;
  // Despite its name, minShotDist is the greatest distance at which a target is taken. The range
  // then shrinks with each find: after a visible pawn at 12, only one nearer than 12 can replace
  // it, so the nearest visible one is left at the end.
  float range = minShotDist;
  const Vector3 at = transform().position();
  const Vector3 from = shotPoint ? shotPoint->transform().position() : at;
  const GameMode mode = Mode();
  std::vector<Pawn*> candidates = battle != nullptr ? battle->ListPawns() : std::vector<Pawn*>{};
  for (Pawn* p : candidates) {
    if (p == nullptr || p == this || p == _owner.get()) continue;
    const bool character = dynamic_cast<CombatCharacter*>(p) != nullptr;
    // In cooperative play no player character is a target, whatever its team.
    if (mode == GameMode::cooperative && (character || p->getTeam() == getTeam())) continue;
    if (mode == GameMode::teams) {
      if (p->getTeam() == getTeam()) continue;
      if (character && _owner && p->getTeam() == _owner->getTeam()) continue;
    }
    if (p->gameObject().CompareTag("ThisPlayerItem")) continue;
    const float d = Vector3::Distance(at, p->transform().position());
    // Written as a negation so that a distance that is not a number is skipped too.
    if (!(d < range) || p->dead) continue;
    // A pawn at the turret's own position has no direction, and dividing by its distance would
    // give invalid numbers.
    const Vector3 dir = d > 0.00001f ? (p->transform().position() - at) / d : Vector3::zero;
    if (!engine::Physics::Raycast(from, dir, d, kSightMask)) {
      best = p;
      range = d;
    } else if (p == _ps.get()) {
      // A wall now hides the current target, so it is let go; a visible pawn found in the same
      // pass takes its place below.
      _ps = nullptr;
    }
  }
  if (best != nullptr) _ps = engine::Ref<Pawn>(best);
  // Each pass schedules the next one, so the search goes on until the turret dies.
  if (!dead) Invoke("Aim", 1);
}

Vector3 AutoCanon::calcAimPoint() {
  Pawn* target = _ps.get();
  if (target == nullptr) return Vector3::zero;
  return target->transform().position() + (aimAtFloor ? Vector3::zero : Vector3(0, 0.6f, 0));
}

void AutoCanon::Update() {
  if (dead) return;
  const float dt = engine::Time::deltaTime();
  if (_muzzleFlashTime <= 0) {
    if (muzzleFlash) muzzleFlash->emissionEnabled = false;
  } else {
    _muzzleFlashTime -= dt;
  }
  if (_lightTime <= 0) {
    if (lightObj) lightObj->set_enabled(false);
  } else {
    _lightTime -= dt;
  }
  // The flash and light timers above run on every client, since each one shows the shots; turning
  // and firing are left to the owner.
  if (!owned()) return;
  Vector3 aimPoint;
  bool aimed = false;
  if (Pawn* target = _ps.get()) {
    aimPoint = calcAimPoint();
    const Vector3 dir = AimDirection(transform().position(), aimPoint);
    engine::Transform& turning = head ? head->transform() : transform();
    const Quaternion wanted = Quaternion::LookRotation(dir);
    // Covers half of the remaining angle each frame, so a shot waits for the head to settle: from
    // 40 degrees off a still target it takes nine frames to get below 0.1 (40 / 512 is about
    // 0.08).
    turning.set_rotation(Quaternion::Lerp(turning.rotation(), wanted, 0.5f));
    aimed = Quaternion::Angle(wanted, turning.rotation()) < 0.1f;
    // Clearing the dead target here also blocks the shot below, which needs _ps to be set.
    if (target->dead) _ps = nullptr;
  }
  if (aimed && _ammo >= 1 && nextShoot < engine::Time::time() && _ps) {
    FireGun(aimPoint);
  } else if (_ammo < 1 && !removing_) {
    // Without this flag every frame with no ammunition would schedule another removal.
    removing_ = true;
    Invoke("Remove", 1);
  }
}

// ------------------------------------------------------------------ shots

void AutoCanon::FireGun(const Vector3& aimPoint) {
  _ammo -= 1;
  nextShoot = engine::Time::time() + shootDelay;
  PhotonView* view = photonView();
  // The owner fires directly and the RPC goes to Others only, so the shot is not played twice
  // here.
  _FireGun(aimPoint, PhotonMessageInfo::Local(view));
  if (DizuvoNetwork::inRoom() && view != nullptr) view->RPC("_FireGun", PhotonTargets::Others, {Value(aimPoint)});
}

void AutoCanon::_FireGun(const Vector3& aimPoint, const PhotonMessageInfo&) {
  _dm.damage = static_cast<int16_t>(shootDamage);
  // Resets the message before each shot, because _dm is reused; WeaponShot puts the owner's id and
  // team over these values while the owner still exists.
  _dm.id_killer = 0;
  _dm.team = 99;
  _dm.weaponType = DamageMessage::Code(WeaponType::AutoCanon);
  WeaponShot(aimPoint);
}

void AutoCanon::WeaponShot(const Vector3& aimPoint) {
  if (shot)
    if (auto* audio = GetComponent<engine::AudioSource>()) audio->PlayOneShot(shot);
  if (bulletGO) {
    const Vector3 from = shotPoint ? shotPoint->transform().position() : transform().position();
    const Vector3 look = aimPoint - from;
    // When the aim point lies on the muzzle there is no direction to look in, so the bullet takes
    // the turret's rotation.
    const Quaternion rotation = look.magnitude() > 0.00001f ? Quaternion::LookRotation(look) : transform().rotation();
    if (engine::SceneObject* bullet = engine::Instantiate(*bulletGO, from, rotation)) {
      auto* script = bullet->GetComponent<BulletScript>();
      if (script != nullptr) {
        script->accuarcy = accuarcy;
        script->fatalDistance = fatalDistance;
        script->owner = _owner;
        script->shotPoint = aimPoint;
      }
      if (_owner) {
        _dm.id_killer = _owner->onlineId;
        _dm.team = _owner->getTeam();
        _dm.attacker = engine::Ref<Pawn>(this);
      }
      // The order matters: the spread, distances and aim point are set first, then the damage, and
      // the trace comes last because it uses what was set before it.
      bullet->SendMessage("SetDamageParam", Value::Custom(_dm), engine::SendMessageOptions::DontRequireReceiver);
      // A hit-scan bullet finds its hit only when told to, on the client that drives the turret.
      if (script != nullptr && owned())
        bullet->SendMessage("DoTraceDamage", Value(), engine::SendMessageOptions::DontRequireReceiver);
    }
  }
  if (muzzleFlash) {
    muzzleFlash->emissionEnabled = true;
    _muzzleFlashTime = 0.2;
    muzzleFlash->Emit(1);
  }
  if (lightObj) {
    lightObj->set_enabled(true);
    _lightTime = 0.05f;
  }
}

// ------------------------------------------------------------------ damage and death

void AutoCanon::ApplyDamage(const DamageMessage& dm) {
  CombatBattleView* battle = CombatBattleView::current;
  if (Mode() == GameMode::cooperative && battle != nullptr && battle->FindPlayerById(dm.id_killer) != nullptr) return;
  // Dropped before sending, since the RPC's argument rule takes only 1 to 32767.
  if (dm.damage < 1) return;
  PhotonView* view = photonView();
  if (DizuvoNetwork::inRoom() && view != nullptr && !view->isMine())
    view->RPC("_ApplyDamage", view->owner(), {Value(dm.damage)});
  else
    _ApplyDamage(dm.damage, PhotonMessageInfo::Local(view));
}

void AutoCanon::_ApplyDamage(int16_t damage, const PhotonMessageInfo& info) {
  // Checked again on arrival, because the RPC rule lets any member send this and only the owner's
  // health count decides.
  if (!owned()) {
    Log::Warning("AutoCanon: a hit meant for the turret's owner from actor " + std::to_string(info.senderActor) +
                 " is dropped");
    return;
  }
  _health -= damage;
  if (_health > 0) return;
  PhotonView* view = photonView();
  // With 20 health left, a hit of 25 gives -5 and the turret dies here first, then on the other
  // clients. A later hit gets this far again, but _Die returns at once when dead is set.
  _Die(PhotonMessageInfo::Local(view));
  if (DizuvoNetwork::inRoom() && view != nullptr) view->RPC("_Die", PhotonTargets::Others);
}

void AutoCanon::_Die(const PhotonMessageInfo&) {
  if (dead) return;
  // Stops the pending Aim and Remove calls. It has to come before the Invoke at the end, or it
  // would cancel the wreck's removal as well.
  CancelInvoke();
  dead = true;
  // The turret is hidden rather than destroyed, so its network view lives on for the two seconds
  // until DestroyWreck.
  for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(true)) r->enabled = false;
  gameObject().set_layer(2);
  if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->set_enabled(false);
  if (ragdoll)
    if (engine::SceneObject* wreck = engine::Instantiate(*ragdoll, transform().position(), transform().rotation()))
      CopyTransformsRecursively(transform(), wreck->transform());
  Invoke("DestroyWreck", 2);
}

void AutoCanon::DestroyWreck() {
  // Every client schedules this call, but only the owner takes the networked object away.
  if (owned()) DestroyPhotonView();
}

void AutoCanon::Remove() {
  if (owned()) DizuvoNetwork::Destroy(photonView());
}

// ------------------------------------------------------------------ stream

void AutoCanon::OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) {
  if (!DizuvoNetwork::connected()) return;
  engine::Transform& turning = head ? head->transform() : transform();
  if (stream.isWriting()) {
    // The reading side takes ammunition first and rotation second, so both halves must change
    // together.
    stream.SendNext(Value(_ammo));
    stream.SendNext(Value(turning.rotation()));
    return;
  }
  const Value ammo = stream.ReceiveNext();
  const Value rot = stream.ReceiveNext();
  const int32_t* a = ammo.TryGet<int32_t>();
  const Quaternion* q = rot.TryGet<Quaternion>();
  const float norm = q != nullptr ? q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w : 0;
  // Both values have been read by now, so a refusal does not leave the stream half consumed. A
  // rotation must have a squared length within 0.01 of 1: (0, 0, 0, 1) passes and all zeros fails.
  // The negated comparison also refuses components that are not numbers.
  if (a == nullptr || q == nullptr || *a < 0 || *a > maxAmmo || !(std::fabs(norm - 1.0f) <= 0.01f)) {
    Log::Error("AutoCanon: dropped a turret stream from actor " + std::to_string(info.senderActor));
    return;
  }
  _ammo = *a;
  turning.set_rotation(*q);
}

}  // namespace vexel
