/*
 * Runs thrown grenades and flash-bangs across the network. The owner's copy moves by physics and
 * streams its motion, and the other copies ease towards the last record. A fuse or a contact makes
 * the owner detonate: it tells all clients to show the blast, then computes damage itself and
 * sends one hit to each struck actor. Grenade objects can be reused, so StartStep rather than
 * Start holds the setup that each throw needs. Live grenades sit in a shared registry from
 * instantiation until they explode or are disabled. Values arriving by RPC or as instantiation
 * data are checked against the sender and the local copy.
 */
#include "game/combat/NetGrenadeScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/CachedObject.h"
#include "game/app/GameUtils.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/app/PlayerConfig.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/app/AssetBundle4.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/Explosion.h"
#include "game/combat/HitLayers.h"
#include "game/combat/NetObjectBounds.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/NetTypes.h"
#include "game/net/PhotonStream.h"

ENGINE_MESSAGES_TABLE(vexel::NetGrenadeScript, Detonate, SetDamageParam, OnPhotonInstantiate)
ENGINE_MESSAGES_TABLE(vexel::NetFlashScript, Detonate)

namespace vexel {

using engine::Log;
using engine::Quaternion;
using engine::Value;
using engine::ValueArray;
using engine::Vector3;

namespace {

// Fixed fuse for the flash-bang, which does not use detonateTime.
constexpr float kFlashDelay = 2.0f;
// Shared by the owner's AreaDamage and the force-only path, so bodies get the same push from
// either.
constexpr float kPushForce = 1000.0f;

NetGrenadeScript* GrenadeOfView(const MessageContext& c) {
  // The rules below run on the view a call is addressed to. A missing view or one without a
  // grenade gives null, which they refuse.
  PhotonView* view = PhotonView::Find(c.viewId);
  return view != nullptr ? view->gameObject().GetComponent<NetGrenadeScript>() : nullptr;
}

// The character that `id` names, when it is one.
Pawn* CharacterPawn(int32_t id) {
  CombatBattleView* battle = CombatBattleView::current;
  if (battle == nullptr) return nullptr;
  Pawn* pawn = battle->FindPawnById(id);
  // A pawn that is not a player character gives null, as does an unknown id, because dynamic_cast
  // of null is null.
  return dynamic_cast<CombatCharacter*>(pawn) != nullptr ? pawn : nullptr;
}

engine::SceneObject& RootOf(engine::Collider& c) { return c.transform().root()->gameObject(); }

}  // namespace

// ------------------------------------------------------------------ rules

ArgRule NetGrenadeScript::ThrowImpulse() {
  return ArgRule::Where("an impulse a throw can give", [](const Value& v, const MessageContext& c) {
    const Vector3* force = v.TryGet<Vector3>();
    NetGrenadeScript* g = GrenadeOfView(c);
    if (force == nullptr || g == nullptr || !Vector3::IsFinite(*force)) return false;
    // An impulse is mass times change of speed, so the limit grows with mass; without a body, mass
    // counts as 1. With mass 1 and a ThrowAngle of 0.5 the limit is 15 * 1.5 * 1.1 = 24.75.
    auto* body = g->GetComponent<engine::Rigidbody>();
    const float mass = body != nullptr ? body->mass() : 1.0f;
    const float most = mass * 15.0f * (1.0f + PlayerConfig::playerConfig().ThrowAngle) * 1.1f;
    return force->magnitude() <= most;
  });
}

ArgRule NetGrenadeScript::NearTheCopy() {
  return ArgRule::Where("a point of the map near the grenade", [](const Value& v, const MessageContext& c) {
    const Vector3* pos = v.TryGet<Vector3>();
    NetGrenadeScript* g = GrenadeOfView(c);
    // The point must lie inside the map box as well as near the copy, so closeness alone is not
    // enough.
    if (pos == nullptr || g == nullptr || !InsideMapBox(*pos)) return false;
    // The copy trails the owner's grenade: its shown place eases towards the last
    // record, which is a network delay old, by which a flying grenade went on.
    const float reach = kExplodeReach + g->correctPlayerVel.magnitude() * kExplodeLagSeconds;
    // Being near either place is enough: the copy as shown, or the last streamed record it is
    // still moving towards.
    return Vector3::Distance(*pos, g->transform().position()) <= reach ||
           Vector3::Distance(*pos, g->correctPlayerPos) <= reach;
  });
}

// Accepts no elements, a thrower id, or a thrower id with an item index. A bad element refuses the
// whole array with nullopt, while an empty one gives a default Data.
std::optional<NetGrenadeScript::Data> NetGrenadeScript::ParseData(const ValueArray& data) {
  Data out;
  if (data.empty()) return out;
  if (data.size() > 2) return std::nullopt;
  const int32_t* id = data[0].TryGet<int32_t>();
  // INT32_MIN is tested before std::abs, whose result for it is undefined. The sign is dropped, so
  // -1050 names thrower 1050, while 999 is refused.
  if (id == nullptr || *id == INT32_MIN || std::abs(*id) < 1000) return std::nullopt;
  out.thrower = std::abs(*id);
  if (data.size() == 1) return out;
  const int16_t* item = data[1].TryGet<int16_t>();
  InventoryScript* catalogue = Vexel::IS.get();
  // The index must be within the catalogue and point at a grenade, so the later lookup by item
  // cannot land on another kind of item.
  if (item == nullptr || catalogue == nullptr || *item < 0 || *item >= static_cast<int>(catalogue->itemDesc.size()) ||
      dynamic_cast<const GrenadeItemDesc*>(catalogue->itemDesc[*item].get()) == nullptr)
    return std::nullopt;
  out.item = *item;
  return out;
}

bool NetGrenadeScript::ValidData(const ValueArray& data, int32_t sender, NetworkingPeerBase* peer) {
  const std::optional<Data> parsed = ParseData(data);
  if (!parsed) return false;
  // Data that names no thrower passes here, and FindOwner then falls back to the view's owner.
  if (parsed->thrower == 0) return true;
  // The named character must exist and be controlled by the sender, so one client cannot throw in
  // another's name.
  return CharacterPawn(parsed->thrower) != nullptr && peer != nullptr && sender != 0 &&
         peer->ViewController(parsed->thrower) == sender;
}

// ------------------------------------------------------------------ lifecycle

Vector3 NetGrenadeScript::Position() const { return const_cast<NetGrenadeScript*>(this)->transform().position(); }

bool NetGrenadeScript::owned() {
  PhotonView* view = photonView();
  return view != nullptr && view->isMine();
}

// Decides whether the new grenade may live. Data from another client is validated, then the
// thrower must be found. Failing either, the grenade is destroyed if it is ours or hidden if it is
// not, and it never enters the registry.
void NetGrenadeScript::OnPhotonInstantiate(const Value& value) {
  const PhotonMessageInfo* info = value.TryGetCustom<PhotonMessageInfo>();
  PhotonView* view = photonView();
  const ValueArray* data = view != nullptr ? view->instantiationData() : nullptr;
  // An item id that is already set is kept; the data fills it only while it is negative.
  if (ItemIdField < 0 && data != nullptr && data->size() > 1) ItemIdField = data::TryConvert::ToInt32((*data)[1]);
  Pawn* owner = nullptr;
  if (data != nullptr && view != nullptr && !owned() &&
      !ValidData(*data, view->CreatorActorNr(), DizuvoNetwork::networkingPeer())) {
    Log::Error("NetGrenadeScript: refused instantiation data from actor " + std::to_string(view->CreatorActorNr()) +
               ": " + Value(*data).ToString());
  } else {
    owner = FindOwner();
  }
  if (owner == nullptr) {
    if (owned())
      DizuvoNetwork::Destroy(view);
    else
      gameObject().SetActive(false);
    return;
  }
  // ContactDetonate measures its delay from this time.
  if (info != nullptr) _instantiationTimestamp = info->timestamp();
  auto* cached = GetComponent<PhotonCachedObjectBehaviour>();
  // A reused object has already run Start, and started_ blocks a second run, so its setup is
  // repeated from here.
  if (cached != nullptr && cached->Reused) StartStep();
  ActiveGrenades::Add(*this);
}

void NetGrenadeScript::Start() {
  if (started_) return;
  started_ = true;
  StartStep();
}

// Resets the state of the previous throw. The targets start at the current place, so a copy does
// not ease towards an old position before its first stream record.
void NetGrenadeScript::StartStep() {
  correctPlayerPos = transform().position();
  correctPlayerRot = transform().rotation();
  detonated = false;
  // Only the owner runs the fuse; the other copies wait for _Explode.
  if (owned()) Invoke("Detonate", static_cast<float>(detonateTime));
}

void NetGrenadeScript::Update() {
  // _Throw fills _rigidbody, so nothing is eased or spun before the throw.
  engine::Rigidbody* body = _rigidbody.get();
  if (body == nullptr) return;
  const float dt = engine::Time::deltaTime();
  if (!owned()) {
    // Covers a share of the remaining distance each frame: at dt = 0.02 it is 0.07. The clamp
    // stops a long frame from overshooting the target.
    transform().set_position(Vector3::Lerp(transform().position(), correctPlayerPos, std::clamp(dt * 3.5f, 0.0f, 1.0f)));
    transform().set_rotation(Quaternion::Slerp(transform().rotation(), correctPlayerRot, dt * 3.5f));
    // Set each frame, so that local physics does not pull the copy away from the streamed motion.
    body->set_velocity(correctPlayerVel);
  }
  if (_inAirTorque) {
    const Vector3 spin(static_cast<float>(engine::Random::Range(-1, 1)), static_cast<float>(engine::Random::Range(-1, 1)),
                       static_cast<float>(engine::Random::Range(-1, 1)));
    // Scaled by the frame time, so the spin does not grow with the frame rate.
    body->AddTorque(spin * (dt * 100.0f), engine::ForceMode::Force);
  }
}

void NetGrenadeScript::OnDisable() {
  // Covers the ways a grenade can vanish without exploding, so no entry or waiting handler is left
  // behind.
  ActiveGrenades::Remove(this);
  RaiseExplode();
}

void NetGrenadeScript::RaiseExplode() {
  // The list is moved out before the calls, so each handler runs once even though both _Explode
  // and OnDisable come here, and a handler may add new ones without disturbing the loop.
  auto handlers = std::move(OnExplode);
  OnExplode.clear();
  for (auto& handler : handlers)
    if (handler) handler();
}

void NetGrenadeScript::OnApplicationFocus(bool focused) {
  // Only the owner acts, and only when focus is lost: its grenade is removed without a blast, with
  // the fuse cancelled first.
  if (focused || !owned()) return;
  CancelInvoke("Detonate");
  DizuvoNetwork::Destroy(photonView());
  detonated = true;
  // Sends the removal at once instead of leaving it to the next regular send.
  DizuvoNetwork::SendOutgoingCommands();
}

// ------------------------------------------------------------------ throw and contact

void NetGrenadeScript::Throw(const Vector3& force) {
  PhotonView* view = photonView();
  // The RPC goes to the others only, since the thrower applies the same impulse directly on the
  // next line.
  if (DizuvoNetwork::inRoom() && view != nullptr) view->RPC("_Throw", PhotonTargets::Others, {Value(force)});
  _Throw(force, PhotonMessageInfo::Local(view));
}

void NetGrenadeScript::_Throw(const Vector3& force, const PhotonMessageInfo&) {
  _rigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
  engine::Rigidbody* body = _rigidbody.get();
  if (body == nullptr) {
    Log::Error("NetGrenadeScript: " + gameObject().name() + " has no rigid body to throw");
    return;
  }
  // A reused body may still carry its old speed, so it is zeroed before the impulse sets the new
  // one.
  body->set_velocity(Vector3::zero);
  body->ResetInertiaTensor();
  body->AddForce(force, engine::ForceMode::Impulse);
}

void NetGrenadeScript::SetDamageParam(const DamageMessage& message) {
  // The record decides the owner's damage. Until one is set, AreaDamage only pushes bodies.
  dm = Explosion::KeptRecord(message);
}

void NetGrenadeScript::OnCollisionEnter(const engine::Collision& collision) {
  // The sound depends on impact speed alone and plays on each copy, before the contact check that
  // may remove the grenade.
  if (_audioSource && collision.relativeVelocity().magnitude() >= PlayerConfig::playerConfig().collisionSpeedForImpactSound) {
    AssetBundle4* assets = Vexel::ASS4.get();
    if (assets != nullptr && !assets->GrenadeCollisionSounds.empty()) {
      const int pick = engine::Random::Range(0, static_cast<int>(assets->GrenadeCollisionSounds.size()));
      _audioSource->PlayOneShot(assets->GrenadeCollisionSounds[pick]);
    }
  }
  ContactDetonate();
}

void NetGrenadeScript::OnCollisionStay(const engine::Collision&) {
  // With no timeout, OnCollisionEnter has already done the work. With one, a grenade lying still
  // gets no new enter event, so the check has to be repeated while it touches.
  if (_collisionActivateTimeout != 0) ContactDetonate();
}

void NetGrenadeScript::ContactDetonate() {
  if (!isCollisionActivate || !owned()) return;
  // Server time is compared through a helper rather than by plain subtraction. With a timeout of
  // 0.5, a grenade made at 100.0 goes off on contact after 100.5.
  if (SafeServerTimeDiff(DizuvoNetwork::time(), _instantiationTimestamp + _collisionActivateTimeout) > 0) Detonate();
}

Pawn* NetGrenadeScript::FindOwner() {
  PhotonView* view = photonView();
  if (view == nullptr) return nullptr;
  const ValueArray* data = view->instantiationData();
  // Without data the thrower is the character of the view's owner.
  if (data == nullptr || data->empty()) {
    CombatBattleView* battle = CombatBattleView::current;
    CombatCharacter* c = battle != nullptr ? battle->FindCharacterByPP(view->OwnerActorNr()) : nullptr;
    return c != nullptr ? &c->pawn() : nullptr;
  }
  const int32_t* id = (*data)[0].TryGet<int32_t>();
  if (id == nullptr || *id == INT32_MIN) return nullptr;
  return CharacterPawn(std::abs(*id));
}

// ------------------------------------------------------------------ explosion

void NetGrenadeScript::Detonate() {
  // A contact can come before the fuse runs out, so the pending call is dropped to keep it from
  // firing later.
  CancelInvoke("Detonate");
  // A copy owned elsewhere only shakes loose bodies nearby; damage and the announcement stay with
  // the owner.
  if (!owned()) {
    DoOnlyForce();
    return;
  }
  // Repeated contacts can call this again while the network is still removing the grenade.
  // StartStep clears the flag for the next throw.
  if (detonated) return;
  detonated = true;
  const Vector3 pos = transform().position();
  PhotonView* view = photonView();
  // Fallen off the map: nothing out there to hit, and no peer takes a blast there.
  if (!InsideMapBox(pos)) {
    ActiveGrenades::Remove(this);
    RaiseExplode();
    DizuvoNetwork::Destroy(view);
    return;
  }
  if (DizuvoNetwork::inRoom() && view != nullptr)
    view->RPC("_Explode", PhotonTargets::All, {Value(pos)});
  else
    _Explode(pos, PhotonMessageInfo::Local(view));
  // Damage is worked out by the owner alone, from the same point it announced to the others.
  AreaDamage(pos);
}

void NetGrenadeScript::_Explode(const Vector3& pos, const PhotonMessageInfo&) {
  // A copy that was refused at instantiation or already switched off shows no blast.
  if (!gameObject().activeInHierarchy()) return;
  if (explosion) {
    engine::SceneObject* effect = game::CachedObject::Instantiate(*explosion, pos, Quaternion::identity);
    Pawn* owner = FindOwner();
    InventoryScript* catalogue = Vexel::IS.get();
    // A molotov's burning area takes its delay, damage and duration from the item's catalogue
    // entry, and its team and killer from the thrower. Without a thrower or a valid item the
    // effect keeps its own settings.
    if (effect != nullptr && owner != nullptr && catalogue != nullptr && ItemIdField >= 0 &&
        ItemIdField < static_cast<int>(catalogue->itemDesc.size())) {
      if (auto* molotov = dynamic_cast<const MolotovItemDesc*>(catalogue->itemDesc[ItemIdField].get())) {
        if (auto* gas = effect->GetComponentInChildren<GasDamageScript>(true)) {
          gas->delay = molotov->fireDelay;
          gas->damage = molotov->fireDamage;
          gas->SetTimeAction(molotov->fireDurationRoot);
          gas->team = owner->getTeam();
          gas->killer_ID = owner->onlineId;
        }
      }
    }
    if (effect != nullptr)
      effect->SendMessage("SetOwner", owner != nullptr ? Value(owner->handle()) : Value(),
                          engine::SendMessageOptions::DontRequireReceiver);
    ActiveGrenades::Remove(this);
  }
  // The handlers run while the grenade still exists. The OnDisable that follows its removal finds
  // the list empty.
  RaiseExplode();
  if (owned()) DizuvoNetwork::Destroy(photonView());
}

void NetGrenadeScript::DoOnlyForce() {
  const Vector3 at = transform().position();
  for (engine::Collider* c : engine::Physics::OverlapSphere(at, explosionRadius))
    if (engine::Rigidbody* body = c->attachedRigidbody())
      body->AddExplosionForce(kPushForce, at, explosionRadius, 0);
}

// Damage falls with distance, then with the detour around a wall. Up to distance 1 it is full;
// beyond that it is divided by the distance, so 60 at 3 gives 20. If a wall blocks the way, the
// walking path over the nav mesh decides how much gets through.
float NetGrenadeScript::DamageAt(const Vector3& pos, const engine::Collider* target, const Vector3& c,
                                 float damage) const {
  const float d = Vector3::Distance(pos, c);
  const float base = damage / std::max(d, 1.0f);
  // A target at the blast point has no direction. It gets a zero vector, and the ray below is
  // skipped.
  const Vector3 dir = d > 0.00001f ? (c - pos) / d : Vector3::zero;
  engine::RaycastHit hit;
  // Hitting a collider under the target's own root does not count as a wall.
  const bool blocked = d > 0.00001f && engine::Physics::Raycast(pos, dir, hit, d, kObstacleMask) &&
                       (target == nullptr || hit.collider == nullptr ||
                        hit.collider->transform().root() != const_cast<engine::Collider*>(target)->transform().root());
  if (!blocked) return base;
  engine::NavMeshHit from;
  // With no walkable ground near the blast there is no path to measure, so the plain obstacle rule
  // is used.
  if (!engine::NavMesh::SamplePosition(pos, from, explosionRadius, engine::NavMesh::AllAreas))
    return game::GameUtils::ExplosionRaycast(pos, c, base);
  engine::NavMeshHit to;
  engine::NavMesh::SamplePosition(c, to, explosionRadius, engine::NavMesh::AllAreas);
  engine::NavMeshPath path;
  float length = 0;
  if (to.hit && engine::NavMesh::CalculatePath(from.position, to.position, engine::NavMesh::AllAreas, path)) {
    const auto& corners = path.corners();
    // The path length is the sum of its straight pieces. It stays 0 when no path is found, and 0
    // leaves the damage unreduced.
    for (size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
  }
  if (length >= explosionRadius) return 0;
  if (length <= 0) return base;
  // The longer the detour compared with the straight line, the less gets through. With a
  // multiplier of 1, distance 3 and a path of 6, base 20 becomes 10. The clamp keeps a multiplier
  // below 1 from raising the damage.
  return base * std::clamp(d / (length * _wallPassDamageMul), 0.0f, 1.0f);
}

void NetGrenadeScript::AreaDamage(const Vector3& pos) {
  BlastHits hits;
  for (engine::Collider* c : engine::Physics::OverlapSphere(pos, explosionRadius, kDamageMask)) {
    // The push comes before the dm check, so a grenade without a damage record still moves bodies.
    if (engine::Rigidbody* body = c->attachedRigidbody()) body->AddExplosionForce(kPushForce, pos, explosionRadius, 0);
    if (!dm) continue;
    const Vector3 closest = c->ClosestPointOnBounds(pos);
    hits.Add(*c, static_cast<int>(DamageAt(pos, c, closest, static_cast<float>(dm->damage))));
  }
  // hits is filled only when dm is set, so reading dm in this loop is valid.
  for (const BlastHits::Hit& h : hits.hits()) {
    const Vector3 closest = h.collider->ClosestPointOnBounds(pos);
    const float d = Vector3::Distance(pos, closest);
    DamageMessage one;
    one.damage = static_cast<int16_t>(h.damage);
    one.id_killer = dm->id_killer;
    one.weaponType = dm->weaponType;
    one.team = dm->team;
    one.damagePos = closest;
    // Points from the victim back towards the blast. A victim at the very centre gets zero instead
    // of a division by zero.
    one.damageDir = d > 0.00001f ? (pos - closest) / d : Vector3::zero;
    one.tr = engine::Ref<engine::Transform>(&h.collider->transform());
    one.dist = d;
    RootOf(*h.collider).SendMessage("ApplyDamage", Value::Custom(one), engine::SendMessageOptions::DontRequireReceiver);
  }
}

// ------------------------------------------------------------------ stream

void NetGrenadeScript::OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) {
  if (!DizuvoNetwork::connected()) return;
  if (stream.isWriting()) {
    // Position, rotation, velocity: this order must match what ReadMotion takes out. A missing
    // body is sent as zero velocity, so the number of values stays the same.
    stream.SendNext(Value(transform().position()));
    stream.SendNext(Value(transform().rotation()));
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    stream.SendNext(Value(body != nullptr ? body->velocity() : Vector3::zero));
    return;
  }
  if (!ReadMotion(stream, correctPlayerPos, correctPlayerRot, &correctPlayerVel))
    Log::Error("NetGrenadeScript: dropped a grenade stream from actor " + std::to_string(info.senderActor));
}

// ------------------------------------------------------------------ flash-bang

void NetFlashScript::StartStep() {
  correctPlayerPos = transform().position();
  correctPlayerRot = transform().rotation();
  // Clears a fuse left from earlier, so a reused flash-bang does not go off early.
  CancelInvoke("Detonate");
  // Each copy runs this fuse, not just the owner's, so the flash is shown without an RPC.
  Invoke("Detonate", kFlashDelay);
}

void NetFlashScript::Detonate() {
  CancelInvoke("Detonate");
  const Vector3 at = transform().position();
  if (explosion) game::CachedObject::Instantiate(*explosion, at, transform().rotation());
  ActiveGrenades::Remove(this);
  // The effect above appears on each client, but only the owner goes on to blind players and
  // remove the grenade.
  if (!owned() || detonated) return;
  detonated = true;
  std::vector<engine::SceneObject*> seen;
  for (engine::Collider* c : engine::Physics::OverlapSphere(at, explosionRadius)) {
    engine::SceneObject& o = c->gameObject();
    // A player object with several colliders turns up several times in the search; seen makes sure
    // it is flashed once.
    if (!o.CompareTag("Player") || std::find(seen.begin(), seen.end(), &o) != seen.end()) continue;
    seen.push_back(&o);
  }
  for (engine::SceneObject* o : seen) {
    // Only the block layer shields. The ray ends one unit above the object's origin, so ground at
    // its feet does not block the flash.
    if (engine::Physics::Linecast(at, o->transform().position() + Vector3::up, 1 << hit::kBlockLayer)) continue;
    o->transform().root()->gameObject().SendMessage("ApplyFlash", Value(at),
                                                    engine::SendMessageOptions::DontRequireReceiver);
  }
  DizuvoNetwork::Destroy(photonView());
}

// Tells whether the sender controls a flash-bang close enough to pos to have caused a flash there.
// Without a world or with sender 0 the answer is no.
bool NetFlashScript::LiveNear(const Vector3& pos, int32_t sender, NetworkingPeerBase& peer) {
  engine::World* world = engine::World::current();
  if (world == nullptr || sender == 0) return false;
  for (NetFlashScript* flash : world->FindObjectsOfType<NetFlashScript>()) {
    PhotonView* view = flash->photonView();
    if (view == nullptr || peer.ViewController(view->viewID()) != sender) continue;
    // A copy's shown place trails the stream's last one, which trails the owner's grenade.
    const float lag = flash->owned() ? 0.0f : flash->correctPlayerVel.magnitude() * kExplodeLagSeconds;
    if (Vector3::Distance(flash->transform().position(), pos) <= flash->explosionRadius + lag ||
        Vector3::Distance(flash->correctPlayerPos, pos) <= flash->explosionRadius + lag)
      return true;
  }
  return false;
}

// ------------------------------------------------------------------ registry

void ActiveGrenades::Add(NetGrenadeScript& grenade) {
  Pawn* owner = grenade.FindOwner();
  // The team and type are stored at this moment, so later changes to the thrower do not alter the
  // entry. Without a thrower they are -1 and 1.
  Grenades.push_back({&grenade, engine::Time::time(), owner != nullptr ? owner->getTeam() : -1,
                      owner != nullptr ? owner->type : 1});
}

void ActiveGrenades::Remove(const ActiveGrenadeView* grenade) {
  // An entry that is already gone is no error, which lets Detonate, _Explode and OnDisable each
  // call this for the same grenade.
  auto it = std::find_if(Grenades.begin(), Grenades.end(), [grenade](const ActiveGrenade& a) { return a.Grenade == grenade; });
  if (it != Grenades.end()) Grenades.erase(it);
}

void ActiveGrenades::RemovePlayerGrenades(const PhotonPlayer& player) {
  engine::World* world = engine::World::current();
  const PlayerPtr local = DizuvoNetwork::player();
  const bool isLocal = local != nullptr && local->ID() == player.ID();
  // Each removal takes its own entry out, so collect first.
  std::vector<engine::Ref<NetGrenadeScript>> theirs;
  for (const ActiveGrenade& a : Grenades) {
    auto* g = dynamic_cast<NetGrenadeScript*>(a.Grenade);
    // The registry is shared, so grenades of another world are passed over.
    if (g == nullptr || &g->gameObject().world() != world) continue;
    PhotonView* view = g->photonView();
    if (view != nullptr && view->OwnerActorNr() == player.ID()) theirs.emplace_back(g);
  }
  for (auto& ref : theirs) {
    NetGrenadeScript* g = ref.get();
    // Removing one grenade runs its handlers, which may take away another on the list, so each
    // reference is checked again.
    if (g == nullptr) continue;
    // Our own grenades are removed over the network. Another player's are only hidden here, and
    // OnDisable then takes them out of the registry.
    if (isLocal)
      DizuvoNetwork::Destroy(g->photonView());
    else
      g->gameObject().SetActive(false);
  }
}

}  // namespace vexel
