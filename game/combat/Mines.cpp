/*
 * Carries placed explosives from arming to removal: a trigger, a hit or a timer leads to an RPC to
 * all clients, and the received call plays the blast. The mine deals its damage on the client that
 * sent the call. The trap and the TNT deal theirs on the owning client, because Start gives their
 * other copies a damage of 0. Start also builds the damage record, so it has to run before a blast
 * can hurt. Outside a room, or without a view, the same handlers are called directly.
 */
#include "game/combat/Mines.h"

#include <cmath>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/app/GameUtils.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/Explosion.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonStream.h"

// SendMessage and Invoke reach these methods by name. The trap lists DoExplosion and
// DestroyAfterDamage because it schedules both through Invoke.
ENGINE_MESSAGES_TABLE(vexel::MinaScript, SetOwner, ApplyDamage, OnPhotonInstantiate)
ENGINE_MESSAGES_TABLE(vexel::TrapScript, SetOwner, OnPhotonInstantiate, DoExplosion, DestroyAfterDamage)
ENGINE_MESSAGES_TABLE(vexel::TNTScript, SetOwner, OnPhotonInstantiate)

namespace vexel {

using engine::Collider;
using engine::Value;
using engine::Vector3;

namespace {

float Now() { return engine::Time::time(); }

// Cuts toward zero, so 11.4 points become 11. The value must fit int16_t, since converting a
// larger float is undefined.
int16_t Trunc16(float v) { return static_cast<int16_t>(std::trunc(v)); }

// The call came from this client: our own direct call, or our own RPC back.
bool FromHere(const PhotonMessageInfo& info) {
  // A direct call is settled by its flag, before the sender is compared with a local player that
  // may be null.
  if (info.local) return true;
  PlayerPtr me = DizuvoNetwork::player();
  return me != nullptr && info.senderActor == me->ID();
}

// Without a battle the mode counts as shooter, which sends MaySetOff to its default branch.
GameMode Mode() {
  CombatBattleView* battle = CombatBattleView::current;
  return battle != nullptr ? battle->gameMode() : GameMode::shooter;
}

engine::SceneObject& RootOf(Collider& c) { return c.transform().root()->gameObject(); }

void Push(const Vector3& at, float radius, float damage) {
  // The impulse has no fall-off: 60 damage gives 0.6 anywhere in the radius. A body is pushed once
  // for each of its colliders found.
  for (Collider* c : engine::Physics::OverlapSphere(at, radius)) {
    engine::Rigidbody* body = c->attachedRigidbody();
    if (body == nullptr) continue;
    const Vector3 away = c->transform().position() - at;
    // A collider sitting on the centre has no direction, so it gets a zero impulse instead of a
    // division by almost zero.
    const Vector3 dir = away.magnitude() < 0.00001f ? Vector3::zero : away.normalized();
    body->AddForceAtPosition(dir * (damage * 0.01f), at, engine::ForceMode::Impulse);
  }
}

// Sends each struck actor its one hit.
void Deliver(const BlastHits& hits, const DamageMessage& base, const Vector3& at) {
  for (const BlastHits::Hit& h : hits.hits()) {
    DamageMessage one;
    one.damage = static_cast<int16_t>(h.damage);
    one.id_killer = base.id_killer;
    one.weaponType = base.weaponType;
    one.team = base.team;
    one.damagePos = at;
    RootOf(*h.collider).SendMessage("ApplyDamage", Value::Custom(one), engine::SendMessageOptions::DontRequireReceiver);
  }
}

// The land mine's and the TNT's damage: the fall-off and the obstacle rule.
BlastHits MineHits(const Vector3& at, float radius, int16_t damage) {
  BlastHits hits;
  // This is how a TNT copy on a client that does not own it hurts nobody: its record holds 0.
  if (damage == 0) return hits;
  for (Collider* c : engine::Physics::OverlapSphere(at, radius)) {
    if (PlacedBlastSkips(c->gameObject().layer(), true)) continue;
    // The fall-off uses the nearest point of the bounds, while the obstacle ray below aims at
    // their centre. With radius 4 and damage 60, a distance of 3.24 gives a share of 0.19, so
    // 11.4, cut to 11.
    const float d = Vector3::Distance(at, c->ClosestPointOnBounds(at));
    float k = MinaScript::Falloff(d, radius);
    k = game::GameUtils::ExplosionRaycast(at, c->bounds().center, k);
    hits.Add(*c, Trunc16(k * damage));
  }
  return hits;
}

void PlaySound(engine::Component& self) {
  if (auto* audio = self.GetComponent<engine::AudioSource>()) audio->Play();
}

void Effect(const std::shared_ptr<engine::Template>& explosion, engine::Transform& at) {
  if (explosion) engine::Instantiate(*explosion, at.position(), at.rotation());
}

}  // namespace

// Layer 8 is skipped for every caller. Layer 17 is skipped for the mine and the TNT but not for
// the trap, which passes false.
bool PlacedBlastSkips(int layer, bool skipLayer17) { return layer == 8 || (skipLayer17 && layer == 17); }

Pawn* EnteringPawn(Collider& other) { return RootOf(other).GetComponent<Pawn>(); }

// With no owner, teams mode refuses everyone, and the default branch lets a pawn through only when
// ownerToo is set.
bool MaySetOff(Pawn& pawn, Pawn* owner, bool ownerToo) {
  switch (Mode()) {
    case GameMode::cooperative:
      return dynamic_cast<CombatCharacter*>(&pawn) == nullptr;
    case GameMode::teams:
      return owner != nullptr && pawn.getTeam() != owner->getTeam();
    default:
      return ownerToo || (owner != nullptr && &pawn != owner);
  }
}

// ------------------------------------------------------------------ land mine

float MinaScript::Falloff(float d, float r) {
  // A radius of 0 gives f = 1 and so a share of 0. The share jumps rather than slides: 1.0 at f =
  // 0.8, but 0.19 at f = 0.81.
  const float f = r > 0 ? d / r : 1.0f;
  return f <= 0.8f ? 1.0f : 1.0f - f;
}

void MinaScript::OnPhotonInstantiate(const Value&) { AcceptInstantiation(); }

void MinaScript::Start() {
  if (started_) return;
  started_ = true;
  // The owner may already be known here or may arrive later. A known one is copied into the record
  // now; a later one is written into dm by SetOwner.
  DamageMessage record;
  record.damage = Trunc16(damage);
  record.weaponType = DamageMessage::Code(WeaponType::LandMine);
  if (_owner) {
    record.id_killer = _owner->onlineId;
    record.team = _owner->getTeam();
  }
  dm = record;
  StartRoutine(LookupDataFirst());
  activeStartTime = Now() + activationTime;
  Init();
}

void MinaScript::SetOwner(const engine::Ref<Pawn>& ps) {
  // A null owner is ignored, so an owner once found is never cleared by this call.
  if (!ps) return;
  _owner = ps;
  playerId = ps->onlineId;
  if (dm) {
    dm->id_killer = ps->onlineId;
    dm->team = ps->getTeam();
  }
  DisplayOnwner();
}

void MinaScript::DisplayOnwner() { ShowOwnerMesh(gameObject(), _owner.get(), blueMesh); }

void MinaScript::OnTriggerEnter(Collider& other) {
  if (Now() < activeStartTime || startExp) return;
  Pawn* pawn = EnteringPawn(other);
  // The trigger is judged on the client for which DrivenHere holds, not on the mine's owner, so
  // the RPC accepts any room member as sender.
  if (pawn == nullptr || !DrivenHere(*pawn)) return;
  // An owner still unknown here could be the one stepping on it: wait for it.
  if (!_owner && Mode() != GameMode::cooperative) return;
  if (!MaySetOff(*pawn, _owner.get(), false)) return;
  StartExplosion();
}

void MinaScript::ApplyDamage(const DamageMessage&) { StartExplosion(); }

void MinaScript::StartExplosion() {
  if (startExp) return;
  PhotonView* view = photonView();
  if (DizuvoNetwork::inRoom() && view != nullptr)
    view->RPC("_StartExplosion", PhotonTargets::All);
  else
    _StartExplosion(PhotonMessageInfo::Local(view));
}

void MinaScript::_StartExplosion(const PhotonMessageInfo& info) {
  if (startExp) return;
  // The owner is refreshed before the blast, so that the killer id and team in dm are set when
  // Explode copies them into the hits.
  if (CombatCharacter* c = ViewOwnerCharacter()) SetOwner(engine::Ref<Pawn>(&c->pawn()));
  startExp = true;
  Explode(FromHere(info));
}

void MinaScript::Explode(bool local) {
  startExp = true;
  const Vector3 at = transform().position();
  // Only the client that sent the call delivers damage; the push, sound and effect below run on
  // each client that handles it.
  if (local && dm) Deliver(MineHits(at, explosionRadius, dm->damage), *dm, at);
  Push(at, explosionRadius, dm ? dm->damage : 0);
  PlaySound(*this);
  Effect(explosion, transform());
  // The view's owner removes the object over the network. Other clients just hide their copy until
  // then.
  if (photonView() != nullptr && photonView()->isMine())
    DizuvoNetwork::Destroy(photonView());
  else
    gameObject().SetActive(false);
}

void MinaScript::OnPhotonSerializeView(PhotonStream&, const PhotonMessageInfo&) {}

// ------------------------------------------------------------------ laser mine

void LaserMine::Init() {
  // Does nothing once the line is found, so both Start and DisplayOnwner may call it in either
  // order.
  if (!line) line = engine::Ref<engine::LineRenderer>(gameObject().GetComponentInChildren<engine::LineRenderer>(true));
}

void LaserMine::DisplayOnwner() {
  MinaScript::DisplayOnwner();
  Init();
  if (!_owner || !line) return;
  // Outside teams mode the owner's type picks the colour: type 0 gives index 0, another type gives
  // 1. A negative team falls back to 0.
  int team = Mode() == GameMode::teams ? _owner->getTeam() : (_owner->type != 0 ? 1 : 0);
  if (team < 0) team = 0;
  CombatBattleView* battle = CombatBattleView::current;
  std::shared_ptr<engine::Material> shared = line->sharedMaterial();
  // The tint goes on a copy, because colouring the shared material would recolour every beam that
  // uses it.
  auto copy = shared ? std::make_shared<engine::Material>(*shared) : std::make_shared<engine::Material>();
  copy->SetColor("_TintColor", battle != nullptr ? battle->teamColor(team) : engine::Color::white);
  _overrideMaterial = copy;
  line->set_sharedMaterial(copy);
}

void LaserMine::OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) {
  if (stream.isWriting()) {
    stream.SendNext(Value(transform().eulerAngles()));
    return;
  }
  const Value v = stream.ReceiveNext();
  const Vector3* euler = v.TryGet<Vector3>();
  // A value of the wrong type or with a non-finite angle is dropped, and the beam keeps its last
  // rotation.
  if (euler == nullptr || !Vector3::IsFinite(*euler)) {
    engine::Log::Error("LaserMine: dropped a beam rotation from actor " + std::to_string(info.senderActor));
    return;
  }
  transform().set_eulerAngles(*euler);
}

// ------------------------------------------------------------------ trap

void TrapScript::Awake() {
  auto* anim = GetComponent<engine::Animation>();
  if (anim == nullptr) return;
  if (animateOnStart) {
    anim->Play();
  } else {
    // Without animateOnStart the clip is held still until _DoExplosion plays it.
    anim->playAutomatically = false;
    anim->Stop();
    anim->Sample();
  }
}

void TrapScript::OnPhotonInstantiate(const Value&) { AcceptInstantiation(); }

void TrapScript::Start() {
  dm = DamageMessage();
  // Copies on other clients get 0, which makes _DoExplosion skip its damage block. The killer id
  // is read once here, so SetOwner has to come first.
  dm.damage = owned() ? Trunc16(damage) : 0;
  dm.id_killer = playerId;
  dm.weaponType = 0;
  dm.team = -1;
  activeStartTime = Now() + activationTime;
}

void TrapScript::SetOwner(const engine::Ref<Pawn>& ps) {
  _owner = ps;
  playerId = ps ? ps->onlineId : 0;
}

void TrapScript::OnTriggerEnter(Collider& other) {
  // Unlike the mine, the trap is judged only by its owning client, and its owner's character may
  // set it off in the default modes.
  if (!owned() || startExp || Now() < activeStartTime) return;
  Pawn* pawn = EnteringPawn(other);
  if (pawn == nullptr || !MaySetOff(*pawn, _owner.get(), true)) return;
  StartExplosion();
}

void TrapScript::StartExplosion() {
  PhotonView* view = photonView();
  if (DizuvoNetwork::inRoom() && view != nullptr)
    view->RPC("_StartExplosion", PhotonTargets::All);
  else
    _StartExplosion(PhotonMessageInfo::Local(view));
}

void TrapScript::_StartExplosion(const PhotonMessageInfo&) {
  if (startExp) return;
  startExp = true;
  PlaySound(*this);
  // Each client plays the warning sound, but only the owner starts the countdown, so one client
  // announces the blast after pickpickTime.
  if (owned()) Invoke("DoExplosion", pickpickTime);
}

void TrapScript::DoExplosion() {
  PhotonView* view = photonView();
  if (DizuvoNetwork::inRoom() && view != nullptr)
    view->RPC("_DoExplosion", PhotonTargets::All);
  else
    _DoExplosion(PhotonMessageInfo::Local(view));
}

void TrapScript::_DoExplosion(const PhotonMessageInfo&) {
  if (auto* anim = GetComponent<engine::Animation>()) anim->Play();
  startExp = true;
  const Vector3 at = transform().position();
  if (dm.damage != 0) {
    BlastHits hits;
    for (Collider* c : engine::Physics::OverlapSphere(at, damageRadius)) {
      if (PlacedBlastSkips(c->gameObject().layer(), false)) continue;
      const float d = Vector3::Distance(at, c->ClosestPointOnBounds(at));
      // A plain linear fall-off with no obstacle check: at 1 of radius 2, 60 damage becomes 30.
      // The bounds enclose the collider, so their nearest point is no farther away than the
      // collider's own.
      hits.Add(*c, Trunc16((1.0f - d / damageRadius) * dm.damage));
    }
    Deliver(hits, dm, at);
  }
  // The five seconds leave the animation time to show before the owner removes the trap.
  Invoke("DestroyAfterDamage", 5);
}

void TrapScript::DestroyAfterDamage() {
  if (owned()) DizuvoNetwork::Destroy(photonView());
}

// ------------------------------------------------------------------ TNT

void TNTScript::OnPhotonInstantiate(const Value&) { AcceptInstantiation(); }

void TNTScript::Start() {
  timeToExplosion = Now() + explosionTime;
  dm = DamageMessage();
  dm.damage = owned() ? Trunc16(damage) : 0;
  dm.id_killer = playerId;
  dm.weaponType = 0;
  dm.team = -1;
  transform().set_rotation(engine::Quaternion::Euler(-90, 0, 0));
}

void TNTScript::SetOwner(const engine::Ref<Pawn>& ps) {
  _owner = ps;
  playerId = ps ? ps->onlineId : 0;
}

void TNTScript::Update() {
  // sent_ stops the timer from sending again on each frame until the RPC comes back.
  if (owned() && !sent_ && Now() > timeToExplosion) DoExplosion();
}

void TNTScript::DoExplosion() {
  sent_ = true;
  PhotonView* view = photonView();
  if (DizuvoNetwork::inRoom() && view != nullptr)
    view->RPC("_DoExplosion", PhotonTargets::All);
  else
    _DoExplosion(PhotonMessageInfo::Local(view));
}

void TNTScript::_DoExplosion(const PhotonMessageInfo&) {
  // A second call finds done_ set and neither damages nor pushes again.
  if (done_) return;
  done_ = true;
  const Vector3 at = transform().position();
  Deliver(MineHits(at, explosionRadius, dm.damage), dm, at);
  Push(at, explosionRadius, dm.damage);
  Effect(explosion, transform());
  if (owned())
    DizuvoNetwork::Destroy(photonView());
  else
    gameObject().SetActive(false);
}

}  // namespace vexel
