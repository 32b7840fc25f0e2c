/*
 * Runs a monster on each client of the room: the owner's copy thinks, moves, loses health and
 * decides its death, and the other copies follow. Start sets `type` to 0 for the owner and 1 for a
 * copy, and later steps branch on it. The owner's state and place travel in the view's stream,
 * while hits, strikes, freezes and death go through Send, which outside a room calls the same
 * methods locally. Die is the way into death; _Die then runs on each client, and `dead` keeps it
 * from running twice.
 */
#include "game/actors/monsters/MonsterScript.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/app/AssetHolders.h"
#include "game/app/GameUtils.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/combat/NetObjectBounds.h"
#include "game/combat/RagdollHelper.h"
#include "game/data/GameParamsScript.h"
#include "game/data/SurvivalConfigObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkObject.h"
#include "game/net/PhotonStream.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerScript.h"
#include "game/world/WorldHolderScript.h"

// These methods are reached by name: GetUp, GetUpEnd and UnFreeze through Invoke, ApplyDamage and
// others as messages. A renamed method has to change here and in the strings that call it.
ENGINE_MESSAGES_TABLE(vexel::MonsterScript, SetAngry, SetRespawnNum, SetHealthMultiplier, SetDamageMultiplier, Block,
                      AE_Attack, AE_StandUp, ApplyDamage, Freeze, GetUp, GetUpEnd, UnFreeze)

namespace vexel {

namespace {

using engine::Mathf;
using engine::Random;
using engine::Value;
using engine::ValueArray;
using engine::Vector3;

// RealHit strikes with kMelee, which can knock another monster down; kBlast can leave gibs; kFire
// sets the victim alight.
constexpr int16_t kMelee = -2, kBlast = -3, kFire = -9;

PlayerBattleView* Battle() { return PlayerBattleView::current; }

// Null without a battle, for an unknown id, and for a character that is not a Pawn.
Pawn* PlayerById(int32_t id) {
  PlayerBattleView* battle = Battle();
  return battle != nullptr ? dynamic_cast<Pawn*>(battle->FindPlayerById(id)) : nullptr;
}

Vector3 Horizontal(const Vector3& v) { return {v.x, 0, v.z}; }

// A vector too short to have a direction gives zero instead of a division by almost nothing; a hit
// without a killer relies on this to push nowhere.
Vector3 Unit(const Vector3& v) {
  const float m = v.magnitude();
  return m <= 0.00001f ? Vector3::zero : v / m;
}

// What a record from another client may name as its weapon: a catalogue
// entry or one of the special sources.
bool KnownWeapon(int64_t w) {
  if (w >= 0) return PlayerScript::WeaponParamsOf(static_cast<int>(w)) != nullptr;
  // -7 is not in this list, so a record that names it is refused.
  for (int code : {-1, -2, -3, -4, -5, -6, -8, -9, -10, -11, -12})
    if (w == code) return true;
  return false;
}
ArgRule WeaponRule(ArgRule kind) {
  return kind.And("a known weapon", [](const Value& v, const MessageContext&) {
    // AsInteger lets one rule serve both the short weapon of _ApplyDamage and the int weapon of
    // _Die.
    const std::optional<int64_t> w = v.AsInteger();
    return w && KnownWeapon(*w);
  });
}

// The melee factor of the profile's survival settings; 1 without them.
float MeleeDamageMul() {
  // The first survival row decides; later ones are not looked at.
  if (!Vexel::GPS) return 1;
  for (const GameTypeConfig& row : Vexel::GPS->gameTypeConfig)
    if (auto survival = std::dynamic_pointer_cast<SurvivalConfigObj>(row.config)) return survival->meleeDamageMul;
  return 1;
}

// Cuts toward zero, 7.9 to 7 and -7.9 to -7, and turns NaN and infinities into 0. The bounds are
// the largest floats an int32_t can hold, which keeps the cast defined.
int16_t ToShort(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int16_t>(static_cast<int32_t>(std::trunc(std::clamp(v, -2147483520.0f, 2147483520.0f))));
}

}  // namespace

float MonsterScript::Now() { return engine::Time::time(); }

bool MonsterScript::InRoom() { return DizuvoNetwork::room() != nullptr; }

// Outside a room, or without a view, there is nobody else to run the monster, so it counts as this
// client's own.
bool MonsterScript::IsMine() {
  PhotonView* view = photonView();
  return !InRoom() || view == nullptr || view->isMine();
}

// ------------------------------------------------------------------ remote calls

RpcMethodTable MonsterScript::BaseRpcs() const {
  // The sender rules follow who knows what: the owner alone tells of state, strikes, death and
  // thawing, while any member may ask for the parameters, report a hit or freeze. _ApplyDamage
  // checks its sender further, since a member may speak only for its own character.
  RpcMethodTable t = Pawn::RpcMethods();
  const SenderRule owner = SenderRule::ViewOwner();
  // -1 stands for a monster that came from no spawn point. The lower bound of -1 is tested before
  // the added check, so the cast to size_t never sees another negative number.
  const ArgRule spawnNumber = ArgRule::Int(-1).And("a spawn point of the map", [](const Value& v, const MessageContext&) {
    const int32_t n = *v.TryGet<int32_t>();
    return n == -1 || (Vexel::WHS && static_cast<size_t>(n) < Vexel::WHS->monsterRespawnS.size());
  });
  t.push_back(VEXEL_RPC(MonsterScript, _SendMyParams, SenderRule::Member()));
  t.push_back(VEXEL_RPC(MonsterScript, _HereAreMyParams, owner,
                        {spawnNumber, ArgRule::Int(1, 100000), ArgRule::Int(1, 100000), ArgRule::Int(), ArgRule::Int(),
                         ArgRule::Int()}));
  t.push_back(VEXEL_RPC(MonsterScript, _CreateHit, owner));
  t.push_back(VEXEL_RPC(MonsterScript, _ApplyDamage, SenderRule::Member(),
                        {ArgRule::Short(0), ArgRule::Int(), ArgRule::Int(), WeaponRule(ArgRule::Short()),
                         ArgRule::Int(0, 3)}));
  t.push_back(VEXEL_RPC(MonsterScript, _Die, owner,
                        {ArgRule::Int(), ArgRule::Int(0, 10000), WeaponRule(ArgRule::Int())}));
  t.push_back(VEXEL_RPC(MonsterScript, _Freeze, SenderRule::Member(), {ArgRule::Float(0, kMaxFreezeTime)}));
  t.push_back(VEXEL_RPC(MonsterScript, _UnFreeze, owner));
  return t;
}

const RpcMethodTable& MonsterScript::RpcMethods() const {
  // Built at the first call and then shared, so the rules must not depend on one monster's state.
  static const RpcMethodTable table = BaseRpcs();
  return table;
}

// In a room the view carries the call. Outside one the method is looked up by name and argument
// count and called directly, marked local so that the sender checks are skipped; `targets` plays
// no part then.
void MonsterScript::Send(const std::string& name, PhotonTargets targets, const ValueArray& args) {
  PhotonView* view = photonView();
  if (InRoom() && view != nullptr) {
    view->RPC(name, targets, args);
    return;
  }
  PhotonMessageInfo local;
  local.local = true;
  for (const RpcMethod& m : RpcMethods())
    if (m.name == name && m.parameters.size() == args.size()) m.invoke(*this, args, local);
}

// Does nothing outside a room, where there are no others, so it must not be used for a step this
// client needs itself.
void MonsterScript::SendToOthers(const std::string& name, const ValueArray& args) {
  PhotonView* view = photonView();
  if (InRoom() && view != nullptr) view->RPC(name, PhotonTargets::Others, args);
}

void MonsterScript::Refuse(const std::string& name, const PhotonMessageInfo& info, const std::string& why) const {
  engine::Log::Warning("Refused monster " + name + " from actor " + std::to_string(info.senderActor) + ": " + why);
}

// When the owner is 0 or has left the room, the master client speaks for the monster; without a
// master nobody does.
bool MonsterScript::FromOwner(const PhotonMessageInfo& info) {
  if (info.local) return true;
  PhotonView* view = photonView();
  if (view == nullptr) return false;
  const int32_t owner = view->OwnerActorNr();
  if (owner == 0 || !PhotonPlayer::Find(owner)) {
    const PlayerPtr master = DizuvoNetwork::masterClient();
    return master && master->ID() == info.senderActor;
  }
  return owner == info.senderActor;
}

// ------------------------------------------------------------------ start

void MonsterScript::Init() {
  // Awake, Start and _Die all call this, and whichever comes first does the work.
  if (initialized) return;
  _audio = GetComponent<engine::AudioSource>();
  _anim = gameObject().GetComponentInChildren<engine::Animator>();
  // The ragdoll's bones stay still while the monster lives.
  for (engine::Rigidbody* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
    body->set_isKinematic(true);
  initialized = true;
}

void MonsterScript::Awake() { Init(); }

// Takes the first component that is a mover and starts at full health. On a copy this health
// stands until the owner's answer to SendMyParams replaces it.
void MonsterScript::MonsterStart() {
  PhotonView* view = photonView();
  onlineId = view != nullptr ? view->viewID() : 0;
  for (engine::Component* c : gameObject().GetComponents<engine::Component>())
    if (auto* mover = dynamic_cast<IMonsterMoveScript*>(c)) {
      _PFMS = mover;
      break;
    }
  health = maxHealth;
}

// Ownership is settled here once: `type` and the mover's role are set from IsMine and not
// revisited in Update.
void MonsterScript::Start() {
  Init();
  MonsterStart();
  if (_PFMS == nullptr) engine::Log::Error("Monster " + gameObject().name() + " has no mover: it stands still");
  if (IsMine()) {
    type = 0;
    if (_PFMS != nullptr) _PFMS->SetPathFinderParams(runSpeed, jumpSpeed, height);
    BattleControllerScript* bcs = Vexel::BCS.get();
    // In mission types 1 and 4 the monster starts calm: SearchTarget then makes it see a player
    // only within angryDist and viewAngle.
    const bool calmMission = bcs != nullptr && bcs->gameType == GameType::mission &&
                             (bcs->missionType == 1 || bcs->missionType == 4);
    isAngry = !calmMission;
  } else {
    type = 1;
    if (_PFMS != nullptr) _PFMS->Slave();
    // Maximum health and spawn number may differ from the template's, so the copy asks the owner
    // for the current ones.
    SendMyParams();
  }
  nextRoarTime = Now() + 0.5f;
}

void MonsterScript::SendMyParams() {
  PhotonView* view = photonView();
  if (dead || !InRoom() || view == nullptr) return;
  if (PlayerPtr owner = view->owner()) view->RPC("_SendMyParams", owner, {});
}

// Only the owner answers, and the answer goes to all the others, not just to the one that asked.
// Repeats are counted per actor, so one client's questions do not silence another's.
void MonsterScript::_SendMyParams(const PhotonMessageInfo& info) {
  if (dead || type != 0 || !IsMine()) return;
  // A copy asks once at its start: more than one question a second is noise.
  const float now = Now();
  if (auto it = answered_.find(info.senderActor); it != answered_.end() && now - it->second < 1) return;
  answered_[info.senderActor] = now;
  SendToOthers("_HereAreMyParams", {Value(createdFromRespawnNum), Value(health), Value(maxHealth), Value(int32_t{1}),
                                    Value(int32_t{1}), Value(id())});
}

void MonsterScript::_HereAreMyParams(int32_t respawnNum, int32_t healthValue, int32_t maxHealthValue, int32_t,
                                     int32_t, int32_t, const PhotonMessageInfo& info) {
  if (dead || type != 1) return;
  // The table's rules test each argument alone; this compares two of them. The last three
  // arguments are received but not used.
  if (healthValue > maxHealthValue) return Refuse("_HereAreMyParams", info, "health above its maximum");
  createdFromRespawnNum = respawnNum;
  health = healthValue;
  maxHealth = maxHealthValue;
}

// ------------------------------------------------------------------ frame

bool MonsterScript::isOnGround() {
  const RagdollHelper* rh = GetComponent<RagdollHelper>();
  return rh != nullptr && rh->state == RagdollHelper::RagdollState::ragdolled;
}

// The order matters: death ends everything, freezing stops thinking and also the copy's following,
// and roars are made on each client. Only then do copies and the owner part ways.
void MonsterScript::Update() {
  if (dead) return;
  if (freezed) {
    if (_PFMS != nullptr) _PFMS->Stop();
    if (_anim) _anim->SetFloat("Speed", 0);
    return;
  }
  const float now = Now();
  if (now > nextRoarTime) {
    if (!roarSound.empty()) PlaySound(roarSound[static_cast<size_t>(Random::Range(0, static_cast<int>(roarSound.size())))], false);
    nextRoarTime = now + Random::Range(roarDeltaTime.x, roarDeltaTime.y);
  }
  if (type == 1) return RemoteDisplay();
  if (type != 0 || _PFMS == nullptr) return;
  // One that fell out of the map would fall for ever, its wave never ending.
  if (!InsideMapBox(transform().position())) {
    engine::Log::Info("Monster " + gameObject().name() + " fell out of the map");
    // It names itself as killer with 0 points, and _Die gives no credit for a monster's own id.
    return Die(id(), 0, -1);
  }
  // Cleared first, so that a frame in which nothing asks the mover to walk reads as standing still
  // for Speed and Facing below.
  _PFMS->set_moveDirection(Vector3::zero);
  if (now > nextThink) {
    // The wait is drawn anew each time, so monsters spawned together do not go on thinking in the
    // same frame.
    nextThink = now + Random::Range(0.3f, 0.7f);
    Think();
  }
  UpdateMonsterAttack();
  if (dead) return;
  if (_anim) _anim->SetFloat("Speed", _PFMS->moveDirection().magnitude());
  Facing();
}

// Turns toward the target when it is more than 2 units away, otherwise along the walking
// direction. Height is left out, so the monster stays upright.
void MonsterScript::Facing() {
  Vector3 direction = Horizontal(_PFMS->moveDirection());
  if (Pawn* target = targetPlayer.get()) {
    const Vector3 toTarget = Horizontal(target->transform().position() - transform().position());
    if (toTarget.magnitude() > 2) direction = toTarget;
  }
  float yaw = transform().eulerAngles().y;
  if (direction.magnitude() > 0.1f) {
    const float heading = std::atan2(direction.x, direction.z) * Mathf::Rad2Deg;
    // Takes the shorter way round: from yaw 10 to heading 350 Repeat gives 340, which becomes -20.
    float d = Mathf::Repeat(heading - yaw, 360.0f);
    if (d > 180) d -= 360;
    // Closes a share of the gap per frame: at 0.02 s a tenth, so a gap of 20 degrees turns by 2.
    // The clamp keeps a long frame from overshooting.
    yaw += d * Mathf::Clamp01(5 * engine::Time::deltaTime());
  }
  transform().set_rotation(engine::Quaternion::Euler(0, yaw, 0));
}

// Picks the nearest living, reachable pawn that is no monster and that this one sees; an angry one
// sees at any distance and angle. An attacker may take precedence. When nobody qualifies, the old
// target and state stay as they are.
void MonsterScript::SearchTarget() {
  const float now = Now();
  targetsGO.clear();
  if (PlayerBattleView* battle = Battle())
    for (Pawn* p : battle->ListPawns()) targetsGO.emplace_back(p);
  const Vector3 pos = transform().position();
  const Vector3 forward = transform().forward();
  float best = 1e9f;
  Pawn* chosen = nullptr;
  for (const engine::Ref<Pawn>& entry : targetsGO) {
    Pawn* p = entry.get();
    if (p == nullptr || p->dead || dynamic_cast<MonsterScript*>(p) != nullptr) continue;
    const Vector3 at = p->transform().position();
    if (!_PFMS->IsReachable(at)) continue;
    const Vector3 to = at - pos;
    const float d = to.magnitude();
    // Only a pawn that is seen lowers `best`, so a nearer one out of sight does not hide a farther
    // one in view.
    if (d >= best) continue;
    bool sees = isAngry;
    if (!sees && d < angryDist) {
      const float lengths = forward.magnitude() * d;
      // Guards the division when the target stands on the monster, and the clamp keeps rounding
      // from pushing acos out of its range. The angle is measured from straight ahead, so the
      // field of view is twice viewAngle wide.
      const float angle =
          lengths < 1e-15f ? 0 : std::acos(std::clamp(Vector3::Dot(forward, to) / lengths, -1.0f, 1.0f)) * Mathf::Rad2Deg;
      sees = angle < viewAngle;
    }
    if (sees) {
      best = d;
      chosen = p;
    }
  }
  bool attackerTaken = false;
  // The last attacker wins if it is less than twice as far as the nearest choice: with that one at
  // 5 units, an attacker at 9 is taken and one at 10 is not. A dead or unreachable attacker is
  // forgotten.
  if (Pawn* attacker = _attacker.get()) {
    const Vector3 at = attacker->transform().position();
    if (attacker->dead || !_PFMS->IsReachable(at)) {
      _attacker = nullptr;
    } else if ((at - pos).magnitude() < (chosen != nullptr ? 2 * best : 2e9f)) {
      targetPlayer = attacker;
      monsterBhv = 1;
      attackerTaken = true;
    }
  }
  if (!attackerTaken && chosen != nullptr) {
    targetPlayer = chosen;
    monsterBhv = 1;
  }
  nextSearchTargetTime = now + searchTargetDeltaTime;
}

float MonsterScript::DistanceToTarget(Pawn& target, Vector3* point) {
  const Vector3 p = target.ClosestPoint(transform().position());
  if (point != nullptr) *point = p;
  return (p - transform().position()).magnitude();
}

// State 0 looks for a target, 1 chases it and 2 strikes. A change of state takes effect in the
// next frame, as one branch runs per call.
void MonsterScript::UpdateMonsterAttack() {
  if (dead || _PFMS == nullptr) return;
  const float now = Now();
  // A striking monster does not look for another target until it falls back to state 0 or 1.
  if ((monsterBhv == 0 || monsterBhv == 1) && now > nextSearchTargetTime) SearchTarget();
  Pawn* target = targetPlayer.get();
  if (monsterBhv == 1) {
    isHitting = 0;
    // nextMoveTime lies ahead after a hit taken, and after a strike unless canWalkAttack is set,
    // so the monster chases at slowSpeed until then.
    _PFMS->SetPathFinderParams(now < nextMoveTime ? slowSpeed : runSpeed, jumpSpeed, height);
    if (target == nullptr) return;
    if (target->dead) {
      monsterBhv = 0;
      return;
    }
    Vector3 p;
    if (DistanceToTarget(*target, &p) > distToHit) {
      _PFMS->WalkingFollowTarget(p);
    } else {
      monsterBhv = 2;
    }
  } else if (monsterBhv == 2) {
    if (target == nullptr) {
      monsterBhv = 1;
      return;
    }
    if (target->dead) {
      monsterBhv = 0;
      return;
    }
    if (DistanceToTarget(*target) <= distToHit) {
      isHitting = 1;
      // Striking starts at once if the last strike is long past, and otherwise waits out
      // hitDeltaTime.
      if (now - lastHitTime > hitDeltaTime) {
        CreateHit();
        lastHitTime = now;
      }
    } else if (now - lastHitTime > hitDeltaTime) {
      // A target that steps out of reach is followed only after hitDeltaTime has passed since the
      // last strike, so a strike is not broken off halfway.
      monsterBhv = 1;
    }
  }
}

void MonsterScript::CreateHit() {
  if (dead) return;
  Send("_CreateHit", PhotonTargets::All, {});
}

// Shows the strike on each client; the damage comes separately, through AE_Attack.
void MonsterScript::_CreateHit(const PhotonMessageInfo&) {
  const float now = Now();
  // A strike proves that the owner is alive as well as a stream record does, and so puts off
  // RemoteDisplay's timeout.
  lastUpdateTime = now;
  if (dead) return;
  if (attackSound) {
    PlaySound(attackSound, false);
    // Holds the next roar back until the attack sound has ended, since both use the same audio
    // source.
    nextRoarTime = now + attackSound->length() + 0.5f;
  } else {
    nextRoarTime = now + Random::Range(0.5f, 0.7f);
  }
  if (_anim) _anim->SetTrigger("IsAttack");
  if (weaponGO) weaponGO->SendMessage("AttackWeapon", engine::SendMessageOptions::DontRequireReceiver);
  if (!canWalkAttack) nextMoveTime = now + hitDeltaTime;
  isHitting = 1;
}

void MonsterScript::AE_Attack() {
  // The owner's copy alone deals the blow; if the others did too, one strike would hurt several
  // times.
  if (type == 0) RealHit();
}

void MonsterScript::RealHit() {
  Pawn* target = targetPlayer.get();
  if (dead || target == nullptr) return;
  // A decided mission's monsters strike no more: the other tables may be read.
  if (const BattleControllerScript* bcs = Vexel::BCS.get(); bcs != nullptr && bcs->missionDecided()) return;
  // Measured again, because the target may have moved away between the start of the strike and the
  // blow.
  if (DistanceToTarget(*target) > distToHit) return;
  DamageMessage dm;
  dm.team = 99;
  dm.weaponType = kMelee;
  dm.id_killer = id();
  dm.damage = ToShort(hitDamage);
  dm.damagePos = target->transform().position() + Vector3::up * 1.3f;
  target->gameObject().SendMessage("ApplyDamage", Value::Custom(dm), engine::SendMessageOptions::DontRequireReceiver);
}

void MonsterScript::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
  engine::AudioSource* audio = _audio.get();
  if (audio == nullptr || !clip) return;
  audio->clip = clip;
  audio->loop = loop;
  audio->Play();
}

// A model without a human skeleton gives `bones` for whichever bone is asked, so a hit on `bones`
// then counts as a head hit.
engine::Transform* MonsterScript::GetBoneTransform(int humanBoneId) const {
  engine::Animator* anim = _anim.get();
  if (anim != nullptr && anim->isHuman()) return anim->GetBoneTransform(static_cast<engine::HumanBodyBones>(humanBoneId));
  return bones.get();
}

void MonsterScript::NotifyPerk(const std::string& methodName) {
  // Broadcast rather than sent, because perks may sit on the monster's children.
  gameObject().BroadcastMessage(methodName, engine::SendMessageOptions::DontRequireReceiver);
}

void MonsterScript::DropBonus() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr || bcs->gameTypeController_ == nullptr) return;
  engine::Transform* spine = GetBoneTransform(static_cast<int>(engine::HumanBodyBones::Spine));
  bcs->gameTypeController_->gameObject().SendMessage(
      "DropBonus", Value(spine != nullptr ? spine->position() : transform().position()),
      engine::SendMessageOptions::DontRequireReceiver);
}

void MonsterScript::Ghetto() {
  // Both positions are set; otherwise RemoteDisplay would pull the copy back toward the last
  // received place.
  transform().set_position(kGhettoPos);
  correctPlayerPos = kGhettoPos;
}

// Eases toward the last received place. A copy that has heard nothing for the battle's timeout, or
// 4 s without a battle, is moved away by Ghetto until the next record arrives.
void MonsterScript::RemoteDisplay() {
  const float now = Now();
  PlayerBattleView* battle = Battle();
  const float timeout = battle != nullptr ? battle->updatePlayerTimeout() : 4;
  if (lastUpdateTime + timeout < now) Ghetto();
  const float dt = engine::Time::deltaTime();
  const float rate = static_cast<float>(DizuvoNetwork::sendRateOnSerialize());
  // With 0.02 s frames and 10 records a second, a fifth of the remaining way is covered per frame.
  const Vector3 pos = Vector3::Lerp(transform().position(), correctPlayerPos, Mathf::Clamp01(dt * rate));
  transform().set_position(pos);
  transform().set_rotation(engine::Quaternion::Slerp(transform().rotation(), correctPlayerRot, dt * rate));
  // The distance still to go drives the walking animation, which falls to 0 as the copy arrives.
  if (_anim) _anim->SetFloat("Speed", (pos - correctPlayerPos).magnitude());
}

// ------------------------------------------------------------------ stream

void MonsterScript::OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) {
  if (!DizuvoNetwork::connected()) return;
  if (stream.isWriting()) {
    lastUpdateTime = Now();
    // The order and types of these four values must match what ReadView takes out.
    stream.SendNext(Value(monsterBhv));
    stream.SendNext(Value(transform().position()));
    stream.SendNext(Value(transform().rotation()));
    stream.SendNext(Value(isHitting));
    return;
  }
  // The counter grows only when a record is refused, so the first refusal is logged and the rest
  // are not.
  if (!ReadView(stream) && droppedRecords_++ == 0)
    engine::Log::Error("Monster " + gameObject().name() + ": dropped a stream record from actor " +
                       std::to_string(info.senderActor) + "; later ones are dropped quietly");
}

// Takes out the four values before judging them, and stores them all or none, so a bad record
// leaves the copy as it was.
bool MonsterScript::ReadView(PhotonStream& stream) {
  const Value bhv = stream.ReceiveNext();
  const Value pos = stream.ReceiveNext();
  const Value rot = stream.ReceiveNext();
  const Value hitting = stream.ReceiveNext();
  const int32_t* b = bhv.TryGet<int32_t>();
  const Vector3* p = pos.TryGet<Vector3>();
  const engine::Quaternion* q = rot.TryGet<engine::Quaternion>();
  const int32_t* h = hitting.TryGet<int32_t>();
  if (b == nullptr || p == nullptr || q == nullptr || h == nullptr) return false;
  const float norm = q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w;
  const bool state = *b == 0 || *b == 1 || *b == 2 || *b == 4;
  const bool hit = *h == 0 || *h == 1 || *h == 99;
  // Written as a negated `<=`, so that a NaN norm is refused as well.
  if (!state || !hit || !InsideMapBox(*p) || !(std::fabs(norm - 1.0f) <= 0.01f)) return false;
  monsterBhv = *b;
  correctPlayerPos = *p;
  correctPlayerRot = *q;
  isHitting = *h;
  lastUpdateTime = Now();
  return true;
}

// ------------------------------------------------------------------ damage

int32_t MonsterScript::HitArea(const Vector3& point, const engine::Transform* hitTransform) const {
  // The head is tested before the sides, so a head hit off centre still counts as one.
  if (hitTransform != nullptr && hitTransform == GetBoneTransform(static_cast<int>(engine::HumanBodyBones::Head)))
    return 1;
  // The sign of the cross product's y tells the side: facing (0, 0, 1), a point at (-1, 1, 0)
  // gives y = -1, the left. Only a point exactly ahead, behind or above gives 0.
  const Vector3 c = Unit(Vector3::Cross(transform().forward(), point - transform().position()));
  if (c.y < 0) return 2;
  if (c.y > 0) return 3;
  return 0;
}

// The area factor comes first and is cut to a whole number; the melee factor then rounds up: 35 at
// 0.2 is 7, times 1.5 is 10.5, hence 11.
int16_t MonsterScript::ScaledDamage(int16_t damage, int16_t weaponType, int32_t area) const {
  int16_t d = ToShort(static_cast<float>(damage) * (area == 1 ? headshotMul : bodyMul));
  const WeaponParamsObj* p = weaponType >= 0 ? PlayerScript::WeaponParamsOf(weaponType) : nullptr;
  if (p != nullptr && p->weaponGroup == WeaponGroup::melee) d = ToShort(std::ceil(static_cast<float>(d) * MeleeDamageMul()));
  return d;
}

// Runs on the client that found the hit. Blood or sparks show before the check for death, so a
// dead monster still reacts to being shot.
void MonsterScript::ApplyDamage(const DamageMessage& dm) {
  if (bloodType != 0) {
    if (Vexel::WHS) Vexel::WHS->PlayWorldSparks(dm.damagePos, dm.damageDir, SoundHitType::bullet, nullptr);
  } else {
    PlayerBlood(dm.damagePos, dm.damageDir, dm.weaponType);
  }
  if (dead) return;
  // The area is worked out here, where the bone that was hit is known. The damage goes out
  // unscaled, and receivers scale it themselves.
  const int32_t area = HitArea(dm.damagePos, dm.tr.get());
  Send("_ApplyDamage", PhotonTargets::All,
       {Value::Short(dm.damage), Value(dm.id_killer), Value(dm.team), Value::Short(dm.weaponType), Value(area)});
}

// Runs on each client. All of them show the force and the knock-down, but only the owner gets as
// far as subtracting health.
void MonsterScript::_ApplyDamage(int16_t damage, int32_t idKiller, int32_t, int16_t weaponType, int32_t area,
                                 const PhotonMessageInfo& info) {
  Pawn* killer = PlayerById(idKiller);
  if (!info.local) {
    // The hitting client speaks for the character it drives; a hit naming
    // none comes from the owner of this monster (its own blasts and fire).
    PhotonView* killerView = killer != nullptr ? killer->photonView() : nullptr;
    const bool allowed = killer != nullptr ? killerView != nullptr && killerView->OwnerActorNr() == info.senderActor
                                           : FromOwner(info);
    if (!allowed) return Refuse("_ApplyDamage", info, "the sender does not speak for the attacker");
    // The cap applies to the unscaled damage, before the head factor raises it.
    if (damage > PlayerScript::DamageCap(weaponType)) return Refuse("_ApplyDamage", info, "damage above the source's cap");
  }
  if (dead) return;
  const float now = Now();
  nextMoveTime = now + hitStopTimeDelta;
  Vector3 forceDir = Vector3::zero;
  if (killer != nullptr) {
    forceDir = transform().position() - killer->transform().position();
    monsterBhv = 1;
    _attacker = killer;
    // Reported only where the killer's copy has type 0, so that one hit is not counted again on
    // the other clients.
    if (killer->type == 0) killer->DamageOther(*this);
  }
  if (weaponType == kFire && type == 0) SetFire(idKiller);
  const int16_t d = ScaledDamage(damage, weaponType, area);
  // Pushes away from the killer in proportion to the scaled damage; without a killer the direction
  // is zero and nothing moves.
  ApplyForce(Unit(forceDir) * static_cast<float>(d),
             transform().position() + Vector3::up * (area == 1 ? 1.6f : 1.3f));
  RagdollHelper* rh = GetComponent<RagdollHelper>();
  if (type != 0) {
    // Knock-downs are not sent on their own, so a copy has to start its own from the same hit.
    if (weaponType == kMelee && rh != nullptr) Ragdoll();
    return;
  }
  // Its death now would reach only the tables not yet read.
  if (const BattleControllerScript* bcs = Vexel::BCS.get(); bcs != nullptr && bcs->missionDecided()) return;
  // Health may go well below zero, and Death uses how far it went to choose between gibs and a
  // corpse.
  health -= d;
  if (health < 1) {
    // The upper bound is excluded, so the draw is 0 or 1 and a hand drops in about half of the
    // killing side hits.
    const int r = Random::Range(0, 2);
    if (area == 1 && head) {
      head->SetActive(false);
      engine::Transform* bone = GetBoneTransform(static_cast<int>(engine::HumanBodyBones::Head));
      if (Vexel::ASS3 && Vexel::ASS3->bloodSplash)
        engine::Instantiate(*Vexel::ASS3->bloodSplash, bone != nullptr ? bone->position() : transform().position(),
                            engine::Quaternion::identity);
    }
    // Either hand drops on the same draw.
    if (r == 1 && (area == 2 || area == 3)) {
      engine::SceneObject* hand = area == 2 ? leftHand.get() : rightHand.get();
      if (hand != nullptr) {
        DropBodypart(*hand, GetBoneTransform(static_cast<int>(area == 2 ? engine::HumanBodyBones::LeftHand
                                                                         : engine::HumanBodyBones::RightHand)));
        // Head and hands are hidden before Die, because Death passes them to CopyGOState when it
        // makes the corpse.
        hand->SetActive(false);
      }
    }
    Die(idKiller, pointsForKillMe, weaponType);
    return;
  }
  if (weaponType == kMelee && rh != nullptr) {
    Ragdoll();
    return;
  }
  // A survivor flinches only when one hit takes more than half its full health: with 100, from 51
  // on.
  if (d > maxHealth / 2 && _anim) _anim->SetTrigger("Hit");
}

// Leaves the monster frozen and without its collider until GetUpEnd, which follows GetUp by timer.
// No message is sent, since _ApplyDamage calls this on each client.
void MonsterScript::Ragdoll() {
  RagdollHelper* rh = GetComponent<RagdollHelper>();
  if (rh == nullptr) return;
  if (_anim) {
    _anim->ResetTrigger("IsAttack");
    _anim->ResetTrigger("IsFireShoot");
    _anim->SetFloat("Speed", 0);
  }
  rh->set_ragdolled(true);
  if (engine::Collider* c = getCollider()) c->set_enabled(false);
  freezed = true;
  Invoke("GetUp", 2);
}

void MonsterScript::GetUp() {
  RagdollHelper* rh = GetComponent<RagdollHelper>();
  _rh = rh;
  if (rh == nullptr) return;
  rh->set_ragdolled(false);
  // The monster lies for 2 s, then stays frozen while the pose blends back and for 3.5 s of
  // getting up.
  Invoke("GetUpEnd", rh->ragdollToMecanimBlendTime + 3.5f);
}

void MonsterScript::GetUpEnd() {
  freezed = false;
  if (engine::Collider* c = getCollider()) c->set_enabled(true);
}

// Makes a separate falling object with the part's mesh and materials, on this client only. The
// part itself is untouched, and the caller hides it.
void MonsterScript::DropBodypart(engine::SceneObject& part, engine::Transform* bone) {
  engine::SceneObject& loose = engine::SceneObject::Create(part.name());
  auto* skinned = part.GetComponent<engine::SkinnedMeshRenderer>();
  auto& renderer = loose.AddComponent<engine::MeshRenderer>();
  auto& filter = loose.AddComponent<engine::MeshFilter>();
  if (skinned != nullptr) {
    renderer.set_sharedMaterials(skinned->sharedMaterials());
    filter.sharedMesh = skinned->sharedMesh;
  }
  loose.AddComponent<engine::Rigidbody>();
  loose.AddComponent<engine::BoxCollider>();
  loose.AddComponent<AutoDestroyScript>();
  // Without a bone the loose part starts at the place of the part it copies.
  const engine::Transform& at = bone != nullptr ? *bone : part.transform();
  loose.transform().set_position(at.position());
  loose.transform().set_rotation(at.rotation());
  if (Vexel::ASS3 && Vexel::ASS3->bloodSplash)
    engine::Instantiate(*Vexel::ASS3->bloodSplash, at.position(), engine::Quaternion::identity);
}

// ------------------------------------------------------------------ death

void MonsterScript::Die(int32_t idKiller, int32_t points, int32_t weaponType) {
  if (dead) return;
  BattleControllerScript* bcs = Vexel::BCS.get();
  // Tells the spawn point's side of the battle before the death is announced; a monster from no
  // spawn point, number -1, skips this.
  if (createdFromRespawnNum != -1 && bcs != nullptr && bcs->NO) bcs->NO->MonsterDead(createdFromRespawnNum);
  Send("_Die", PhotonTargets::All, {Value(idKiller), Value(points), Value(weaponType)});
}

void MonsterScript::_Die(int32_t idKiller, int32_t points, int32_t weaponType, const PhotonMessageInfo& info) {
  // The message may come before this copy has started.
  Init();
  if (dead) return;
  // An unknown killer costs only the credit; the monster still dies here, or this client would
  // keep it alive alone.
  if (!info.local && idKiller > 0 && PlayerById(idKiller) == nullptr)
    engine::Log::Warning("Monster " + gameObject().name() + " killed by " + std::to_string(idKiller) +
                         ", who is no player here: no credit");
  // Set before the steps below, so that anything they set off, such as a perk's blast hitting this
  // monster, finds it dead and stops.
  dead = true;
  PlayerBattleView* battle = Battle();
  if (battle != nullptr && idKiller != id()) {
    // Each client credits the killer in its own table, so the score needs no message of its own.
    for (const PlayerBattleView::TableRow& row : battle->playersTable())
      if (row.character != nullptr && row.character->onlineId == idKiller) {
        row.character->YouKilledMonster(Value(handle()), points);
        break;
      }
  }
  BattleControllerScript* bcs = Vexel::BCS.get();
  CombatCharacter* local = battle != nullptr ? battle->localPlayer() : nullptr;
  auto* me = dynamic_cast<Pawn*>(local);
  // Without a match controller the local pawn's id is used, and -1 if there is none.
  const int32_t myId = bcs != nullptr ? bcs->playerOnlineId() : me != nullptr ? me->onlineId : -1;
  if (idKiller == myId && bcs != nullptr) {
    bcs->bonusCounters.Add(BonusVariableType::zombieKill);
    // Such a monster counts in both counters.
    if (monsterNum == 4) bcs->bonusCounters.Add(BonusVariableType::demonKilled);
  }
  if (!deadSound.empty())
    Vexel::PlayClipAtPoint(deadSound[static_cast<size_t>(Random::Range(0, static_cast<int>(deadSound.size())))],
                           transform().position(), 1, 1, 20);
  if (battle != nullptr && battle->gameMode() == GameMode::cooperative)
    if (engine::SceneObject* controller = battle->controllerObject())
      controller->SendMessage("MonsterDead", engine::SendMessageOptions::DontRequireReceiver);
  // Comes before Death, which switches off the children that may carry perks.
  NotifyPerk("DiePerk");
  // The removal and the bonus are for the whole room, so only the owner starts them.
  if (type == 0) {
    StartRoutine(DestroyLater());
    DropBonus();
  }
  Death(idKiller, weaponType);
}

bool MonsterScript::Gibs(int32_t weaponType) const {
  if (weaponType == kBlast) return true;
  const WeaponParamsObj* p = weaponType >= 0 ? PlayerScript::WeaponParamsOf(weaponType) : nullptr;
  return p != nullptr && p->gibs;
}

void MonsterScript::Death(int32_t, int32_t weaponType) {
  if (engine::SceneObject* weapon = weaponGO.get()) {
    // Taken off the monster first, or it would be switched off with the other children and removed
    // with the object.
    weapon->transform().SetParent(nullptr);
    if (weapon->GetComponent<engine::Rigidbody>() == nullptr) weapon->AddComponent<engine::Rigidbody>();
    weapon->AddComponent<AutoDestroyScript>();
    game::GameUtils::SetChildLayersRecursively(weapon->transform(), "Default");
  }
  auto deactivateChildren = [this] {
    for (engine::Transform* child : transform().children()) child->gameObject().SetActive(false);
  };
  // -10 itself still leaves a corpse: from 100, a loss of 110 gives the corpse and 111 the gibs. A
  // copy does not subtract health, so it may show a corpse where the owner shows gibs.
  if (health < -10 && Gibs(weaponType)) {
    if (Vexel::ASS3 && Vexel::ASS3->bloodGibs)
      engine::Instantiate(*Vexel::ASS3->bloodGibs, transform().position(), engine::Quaternion::identity);
    deactivateChildren();
    if (engine::Collider* c = getCollider()) engine::Object::Destroy(c);
    return;
  }
  if (ragdoll) {
    if (engine::SceneObject* corpse = engine::Instantiate(*ragdoll, Vector3::zero, engine::Quaternion::identity)) {
      corpse->SetActive(true);
      // Puts the corpse into the monster's last pose, so that it falls from where the monster
      // stood.
      Pawn::CopyTransformsRecursively(transform(), corpse->transform());
      PopRigidDamageForce(*corpse, Vector3::zero, Vector3::zero);
      for (engine::SceneObject* part : {head.get(), leftHand.get(), rightHand.get()})
        if (part != nullptr) Pawn::CopyGOState(*corpse, *part);
    }
  }
  deactivateChildren();
  // The object stays for another 2 s until DestroyLater removes it, and must not block anything
  // meanwhile.
  if (engine::Collider* c = getCollider()) engine::Object::Destroy(c);
}

engine::Routine MonsterScript::DestroyLater() {
  // The wait keeps the object and its view in the room while the other clients receive and show
  // the death.
  co_await engine::WaitForSeconds(2);
  DestroyPhotonView();
}

// ------------------------------------------------------------------ freezing

void MonsterScript::Freeze(const FreezeStruct& fs) { Send("_Freeze", PhotonTargets::All, {Value(fs.freezeTime)}); }

void MonsterScript::_Freeze(float freezeTime, const PhotonMessageInfo& info) {
  // Written as a negation, so that NaN is refused along with zero.
  if (!(freezeTime > 0)) return Refuse("_Freeze", info, "no freeze time");
  // Only the owner times the end; the copies stay frozen until its _UnFreeze arrives, so all of
  // them thaw together.
  if (type == 0) Invoke("UnFreeze", freezeTime);
  freezed = true;
}

// Outside a room the flag is cleared directly; in a room the message clears it, and only the
// owner's is accepted.
void MonsterScript::UnFreeze() {
  if (!InRoom()) {
    freezed = false;
    return;
  }
  Send("_UnFreeze", PhotonTargets::All, {});
}

void MonsterScript::_UnFreeze(const PhotonMessageInfo&) { freezed = false; }

}  // namespace vexel
