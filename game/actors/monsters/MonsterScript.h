#pragma once
// A networked monster of the co-operative modes. The client that made it owns
// it: only that copy thinks, picks targets, moves, decides hits and death;
// every other client shows a copy that eases towards the owner's stream.
// Damage reaches every copy alike, the owner alone subtracts it and tells the
// others of the death.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/actors/IMonsterMoveScript.h"
#include "game/actors/MonsterKind.h"
#include "game/app/pawn/Pawn.h"
#include "game/net/PhotonView.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace vexel {

class PhotonStream;
class RagdollHelper;
struct FreezeStruct;

class MonsterScript : public Pawn, public MonsterKind, public IPunObservable {
 public:
  static inline const engine::Vector3 kGhettoPos{0, -32768, 0};
  // The longest freeze a hit may ask for, in seconds.
  static constexpr float kMaxFreezeTime = 60;

  int32_t monsterBhv = 0;  // 0 idle, 1 chase, 2 melee, 4 ranged
  engine::Ref<engine::SceneObject> head, leftHand, rightHand;
  int32_t monsterNum = 0;
  float runSpeed = 5, jumpSpeed = 10;
  int32_t height = 2;
  float viewAngle = 60, angryDist = 50;
  float searchTargetDeltaTime = 0.5f;
  float distToHit = 1.5f, hitDeltaTime = 1, lastHitTime = 0, hitDamage = 10;
  float nextSearchTargetTime = 0, nextMoveTime = 0;
  std::vector<engine::Ref<Pawn>> targetsGO;
  engine::Ref<Pawn> targetPlayer;
  int32_t health = 20, maxHealth = 0;
  int32_t pointsForKillMe = 10;
  std::shared_ptr<engine::Template> ragdoll;
  float nextRoarTime = 0;
  engine::Vector2 roarDeltaTime{5, 10};
  std::vector<std::shared_ptr<engine::AudioClip>> roarSound;
  std::shared_ptr<engine::AudioClip> attackSound;
  std::vector<std::shared_ptr<engine::AudioClip>> deadSound;
  IMonsterMoveScript* _PFMS = nullptr;
  int32_t createdFromRespawnNum = -1;
  engine::Ref<engine::SceneObject> weaponGO;
  float nextThink = 0;
  engine::Ref<engine::Animator> _anim;
  engine::Ref<engine::AudioSource> _audio;
  bool initialized = false;
  int32_t isHitting = 0;  // 0 none, 1 melee, 99 ranged
  bool isAngry = false;
  bool canWalkAttack = false;
  float headshotMul = 4, bodyMul = 0.2f;
  engine::Ref<Pawn> _attacker;
  float hitStopTimeDelta = 0.5f, slowSpeed = 2;
  engine::Ref<engine::Transform> bones;
  engine::Ref<RagdollHelper> _rh;
  engine::Vector3 correctPlayerPos{-10000, -10000, 0};
  engine::Quaternion correctPlayerRot = engine::Quaternion::identity;
  float lastUpdateTime = 0;
  bool freezed = false;

  // The template's settings, as a pack gives them.
  template <class F>
  void Fields(F& f) {
    f("head", head);
    f("leftHand", leftHand);
    f("rightHand", rightHand);
    f("monsterNum", monsterNum);
    f("runSpeed", runSpeed);
    f("jumpSpeed", jumpSpeed);
    f("height", height);
    f("viewAngle", viewAngle);
    f("angryDist", angryDist);
    f("searchTargetDeltaTime", searchTargetDeltaTime);
    f("distToHit", distToHit);
    f("hitDeltaTime", hitDeltaTime);
    f("hitDamage", hitDamage);
    f("maxHealth", maxHealth);
    f("pointsForKillMe", pointsForKillMe);
    f("ragdoll", ragdoll);
    f("roarDeltaTime", roarDeltaTime);
    f("roarSound", roarSound);
    f("attackSound", attackSound);
    f("deadSound", deadSound);
    f("weaponGO", weaponGO);
    f("canWalkAttack", canWalkAttack);
    f("headshotMul", headshotMul);
    f("bodyMul", bodyMul);
    f("hitStopTimeDelta", hitStopTimeDelta);
    f("slowSpeed", slowSpeed);
    f("bones", bones);
    f("bloodType", bloodType);
  }

  int32_t id() const { return -onlineId; }
  virtual bool isBoss() const { return false; }
  bool isOnGround() override;
  bool isDead() const { return dead; }
  void set_isDead(bool value) { dead = value; }
  int kindNumber() const override { return monsterNum; }

  void Awake() override;
  void Start() override;
  void Update() override;

  void Init();
  virtual void MonsterStart();
  virtual void UpdateMonsterAttack();
  virtual void RealHit();
  virtual void Think() {}

  // By name.
  void SetAngry(bool angry) { isAngry = angry; }
  void SetRespawnNum(int32_t num) { createdFromRespawnNum = num; }
  void SetHealthMultiplier(int32_t) {}
  void SetDamageMultiplier(int32_t) {}
  void Block() { freezed = true; }
  void AE_Attack();
  void AE_StandUp() {}
  void ApplyDamage(const DamageMessage& dm);
  void Freeze(const FreezeStruct& fs);

  void CreateHit();
  void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, bool loop);
  engine::Transform* GetBoneTransform(int humanBoneId) const;
  void NotifyPerk(const std::string& methodName);
  void DropBonus();
  void Ghetto();
  void SendMyParams();
  void Die(int32_t idKiller, int32_t points, int32_t weaponType);
  void Ragdoll();
  void GetUp();
  void GetUpEnd();
  void UnFreeze();
  void DropBodypart(engine::SceneObject& part, engine::Transform* bone);
  // The side of the monster a hit at `point` lands on: 0 centre, 1 head, 2 left, 3 right.
  int32_t HitArea(const engine::Vector3& point, const engine::Transform* hitTransform) const;
  // The damage one received hit takes away, before health.
  int16_t ScaledDamage(int16_t damage, int16_t weaponType, int32_t area) const;

  // Handlers of the view's remote calls.
  void _SendMyParams(const PhotonMessageInfo& info);
  void _HereAreMyParams(int32_t respawnNum, int32_t healthValue, int32_t maxHealthValue, int32_t, int32_t, int32_t,
                        const PhotonMessageInfo& info);
  void _CreateHit(const PhotonMessageInfo& info);
  void _ApplyDamage(int16_t damage, int32_t idKiller, int32_t team, int16_t weaponType, int32_t area,
                    const PhotonMessageInfo& info);
  void _Die(int32_t idKiller, int32_t points, int32_t weaponType, const PhotonMessageInfo& info);
  void _Freeze(float freezeTime, const PhotonMessageInfo& info);
  void _UnFreeze(const PhotonMessageInfo& info);
  const RpcMethodTable& RpcMethods() const override;

  void OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) override;
  // Reads one stream record into the copy; false, with nothing changed, for a
  // short record, a value of another kind or one out of bounds.
  bool ReadView(PhotonStream& stream);

  static bool InRoom();
  // This copy thinks: offline, without a view, or the view is ours.
  bool IsMine();

 protected:
  // Runs the handler here outside a room, else sends it on the view.
  void Send(const std::string& name, PhotonTargets targets, const engine::ValueArray& args);
  void SendToOthers(const std::string& name, const engine::ValueArray& args);
  void Refuse(const std::string& name, const PhotonMessageInfo& info, const std::string& why) const;
  bool FromOwner(const PhotonMessageInfo& info);
  bool Alive(const Pawn* p) const { return p != nullptr && !p->dead; }
  // The pawn's closest point and the distance to it.
  float DistanceToTarget(Pawn& target, engine::Vector3* point = nullptr);
  // The common table plus the kind's own calls.
  RpcMethodTable BaseRpcs() const;
  static float Now();

 private:
  void SearchTarget();
  void Facing();
  void RemoteDisplay();
  void Death(int32_t idKiller, int32_t weaponType);
  bool Gibs(int32_t weaponType) const;
  engine::Routine DestroyLater();
  // When each sender was last answered the start-up handshake.
  std::map<int32_t, float> answered_;
  int droppedRecords_ = 0;  // a bad stream is logged at its first record, not at every one

  ENGINE_MESSAGES(MonsterScript)
};

// The plain melee kinds: the template sets their values.
class DogScript : public MonsterScript {};
class ZombieScript : public MonsterScript {};

}  // namespace vexel
