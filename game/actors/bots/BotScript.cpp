/*
 * Drives computer-controlled characters by choosing a brain for the match, then steering, aiming,
 * shooting and taking damage on the character's behalf. Attach picks the component, Awake pairs
 * the character with a nav-mesh mover, and Start gives it a team, a loadout and skill numbers.
 * Update then runs per frame: it handles death and respawn, looks for a target, follows and fires
 * at it or wanders, and publishes position, rotation and movement keys. Kills and deaths feed back
 * into aim quality through RecalcAccuracy. The tuning values and the shuffled name list are shared
 * between bots, and InstallBots hooks the whole into the player and battle code.
 */
#include "game/actors/bots/BotScript.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/Animator.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "game/actors/NavAgentMoveScript.h"
#include "game/actors/bots/BotBrainConfig.h"
#include "game/actors/bots/BattleroyaleBotScript.h"
#include "game/actors/bots/BombBotBrain.h"
#include "game/actors/bots/GunGameBotScript.h"
#include "game/actors/bots/RandomBotScript.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/RandomExtensions.h"
#include "game/app/Vexel.h"
#include "game/app/VexelQuality.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleTypes.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/combat/WeaponScript.h"
#include "game/combat/WeaponVariants.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerScript.h"
#include "game/world/WorldHolderScript.h"
#include "game/data/GameParamsScript.h"

namespace vexel {

using engine::Mathf;
using engine::Random;
using engine::Vector3;

namespace {

constexpr int kSightMask = 257;  // layers 0 and 8
// A hit of this type is dropped by RealApplyDamage before any other check.
constexpr int16_t kNeverHurts = -10;
// A hit of this type counts only while the bot is still burning, so a late tick after the fire is
// out does nothing.
constexpr int16_t kBurning = -8;
// World height below which Update treats the bot as fallen off the map and damages it.
constexpr float kFallHeight = -100;

float Now() { return engine::Time::time(); }
const BotBrainConfig& Config() { return BotBrainConfig::current(); }

bool Alive(Pawn* p) { return p != nullptr && !p->dead; }

// Gives zero instead of dividing by a length near zero, which happens when a bot stands exactly on
// the point it is compared with. Callers that add the result as an offset then simply add nothing.
Vector3 Unit(const Vector3& v) {
  const float m = v.magnitude();
  return m < 0.00001f ? Vector3::zero : v / m;
}

// The shortest turn from `current` towards `target`, in degrees.
float ShortestDelta(float current, float target) {
  // Repeat wraps the difference into 0 to 360, and anything over 180 is shorter the other way
  // round. From 350 to 10 gives 20, and from 10 to 350 gives 340, which becomes -20.
  float d = Mathf::Repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}

const WeaponParamsObj* ParamsOf(int weaponId) { return PlayerScript::WeaponParamsOf(weaponId); }

bool InGroup(const WeaponParamsObj& p, std::initializer_list<int> groups) {
  const int g = static_cast<int>(p.weaponGroup);
  return std::find(groups.begin(), groups.end(), g) != groups.end();
}

PlayerModeView* Mode() { return PlayerModeView::current; }
PlayerBattleView* Battle() { return PlayerBattleView::current; }

// False means that everyone else is an enemy, and this is also the answer while there is no battle
// view. Team choice, target search and friendly fire all ask here, so they must keep using the
// same test.
bool TeamGame() {
  const PlayerBattleView* battle = Battle();
  if (battle == nullptr) return false;
  if (battle->gameMode() == GameMode::teams) return true;
  // Capture the flag counts as a shooter game, yet its controller plays two teams.
  const BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr && bcs->gameTypeController_ != nullptr && bcs->gameTypeController_->isTeamController();
}

}  // namespace

BotBrainConfig& BotBrainConfig::current() {
  // One instance serves all bots. Code that reads it through Config() sees a newly loaded record
  // at once, while values copied out in Start or Awake stay as they were.
  static BotBrainConfig config;
  return config;
}

void BotBrainConfig::Load(const BotConfig& record) {
  // The list and distance are saved first because the assignment below overwrites the whole
  // BotConfig part. A record without names or without a positive distance then keeps the previous
  // values instead of leaving bots nameless or unable to fire at range.
  const std::vector<std::string> names = botNames;
  const float distance = shootDist;
  static_cast<BotConfig&>(*this) = record;
  if (botNames.empty()) botNames = names;
  // Written as a negated comparison so that a NaN distance is replaced as well as zero and
  // negative ones.
  if (!(shootDist > 0)) shootDist = distance;
}

BotScript::BotScript() = default;

BotScript* BotScript::Attach(PlayerScript& ps) {
  const PlayerBattleView* battle = Battle();
  const GameType type = battle != nullptr ? battle->gameType() : GameType::shooter;
  engine::SceneObject& o = ps.gameObject();
  const bool bomb = type == GameType::bomb || type == GameType::clanwarBomb;
  // The casts give the branches one common type, which the conditional operator needs. A game type
  // not listed here gets the plain BotScript.
  BotScript& brain = bomb                       ? static_cast<BotScript&>(o.AddComponent<BombBotBrain>())
                     : type == GameType::gungame ? static_cast<BotScript&>(o.AddComponent<GunGameBotScript>())
                     : type == GameType::random ? static_cast<BotScript&>(o.AddComponent<RandomBotScript>())
                     : type == GameType::battleroyale
                         ? static_cast<BotScript&>(o.AddComponent<BattleroyaleBotScript>())
                                                : o.AddComponent<BotScript>();
  ps.localBot = &brain;
  return &brain;
}

void BotScript::Awake() {
  _ps = gameObject().GetComponent<PlayerScript>();
  if (_ps) _ps->lastUpdateTime = Now();
  NavAgentMoveScript& mover = gameObject().AddComponent<NavAgentMoveScript>();
  const BotBrainConfig& c = Config();
  // These limits are copied once, so a configuration loaded later does not reach a mover that
  // already exists.
  mover.lerpMoveSpeedMin = c.lerpMoveSpeedMin;
  mover.lerpMoveSpeedMax = c.lerpMoveSpeedMax;
  mover.lerpDistantionMax = c.lerpDistantionMax;
  _PFMS = &mover;
  // Runs last so that the hook finds both _ps and _PFMS already set.
  InternalAwake();
}

void BotScript::Start() {
  PlayerScript* ps = _ps.get();
  if (ps == nullptr) {
    engine::Log::Error("BotScript: no character on its object");
    return;
  }
  const float now = Now();
  ps->lastUpdateTime = now;
  if (TeamGame()) {
    // Side 0 is the fallback when the view carries no data or its first value is not 0 or 1.
    int32_t team = 0;
    if (PhotonView* view = ps->photonView()) {
      const engine::ValueArray* data = view->instantiationData();
      if (data != nullptr && !data->empty()) {
        if (const int32_t* t = (*data)[0].TryGet<int32_t>(); t != nullptr && (*t == 0 || *t == 1)) team = *t;
        else engine::Log::Warning("BotScript: the bot's team is no side; it plays red");
      }
    }
    ps->SetTeam(team);
    // A bot's properties are its own record's; the room's bot table carries them (below).
    if (PlayerPtr owner = ps->owner()) owner->CustomProperties.Set(engine::Value("t"), engine::Value(team));
  }
  const BotConfig::RankConfig rank = Config().getRankConfig();
  // RecalcAccuracy sets accuracy, aim force and turn rate again below and after kills and deaths,
  // but it leaves _shootDist and _seeTime as they are set here.
  accuracy = rank.accuracy;
  autoAimForce = stupidBot ? rank.autoAimForceStupid : rank.autoAimForce;
  _shootDist = rank.shootDist;
  // A rank with a reaction time of zero means "not set" and takes the general one, so a rank
  // cannot ask for an instant reaction.
  _seeTime = rank.seeTime == 0 ? Config().seeTime : rank.seeTime;
  rotationXTime = rank.rotationXTime;
  RecalcAccuracy();
  // The order matters: the inventory must be in place before its first slot is published as "@w"
  // and before a weapon is chosen from it, and SyncBot comes after team and weapon are settled.
  ps->SetFastInventar(MakeInventory());
  if (PlayerPtr owner = ps->owner()) owner->CustomProperties.Set(engine::Value("@w"), engine::Value(ps->fastInventar()[0].Num));
  ps->ChoseFirstAvailWeapon();
  if (PlayerBattleView* battle = Battle()) battle->SyncBot(*ps);
  ps->health = PlayerConfig::playerConfig().maxHealth;
  // Random first delays keep bots that start in the same frame from moving and firing in step.
  // Update does not search for targets or steer until nextMoveTime has passed.
  nextShootTime = now + Random::Range(1.0f, 3.0f);
  nextMoveTime = now + Random::Range(0.3f, 3.0f);
  ChangeQuality();
}

Vector3 BotScript::globalVelocity() const { return _PFMS ? _PFMS->globalVelocity() : Vector3::zero; }

void BotScript::SetPos(const Vector3& pos) {
  if (_PFMS) _PFMS->SetPos(pos);
}

void BotScript::ChangeQuality() {
  if (!_PFMS) return;
  const auto& levels = Config().navMeshQuery;
  // A quality level outside the record's list falls back to high quality, and a stored number is
  // clamped to 0 to 4 so that the cast yields a real enum value.
  const int level = VexelQuality::cachedLevel;
  // The record's quality numbers are the engine's.
  _PFMS->ChangeQuality(level >= 0 && static_cast<size_t>(level) < levels.size()
                           ? static_cast<engine::ObstacleAvoidanceType>(
                                 std::clamp(static_cast<int>(levels[static_cast<size_t>(level)]), 0, 4))
                           : engine::ObstacleAvoidanceType::HighQualityObstacleAvoidance);
}

void BotScript::InternalRespawn() {
  if (_PFMS) _PFMS->ChangePath();
}

void BotScript::InternalDie() {
  if (_ps) _ps->DropWeapon(_ps->heldWeaponId());
}

void BotScript::Respawn() {
  if (_ps) _ps->dead = false;
  if (_PFMS) _PFMS->Stop();
  _dropSpeed = 0;
  InternalRespawn();
}

// Must be called while the character is not yet marked dead, because the guard would otherwise
// skip the weapon drop, the death count and the respawn time. It does not set the flag itself.
void BotScript::Die() {
  if (!_ps || _ps->dead) return;
  InternalDie();
  ++_deaths;
  StopMovement();
  RecalcAccuracy();
  // The extra random second spreads out bots that died together: with a respawnTime of 5 the bot
  // may return 5 to 6 seconds from now.
  nextRespawnTime = Now() + PlayerConfig::playerConfig().respawnTime + Random::Range(0.0f, 1.0f);
}

void BotScript::YouKilledPlayerFull(PlayerScript*, int, bool) {
  ++_kills;
  RecalcAccuracy();
}

// Chooses between two sets of aim numbers by how well the bot is doing, so that a bot ahead on
// kills gets the "stupid" set. With stupidKd at 3, 5 kills and 2 deaths give 3, which is not below
// 3, so the bot is weakened; one more death gives 2 and restores the normal set.
void BotScript::RecalcAccuracy() {
  const BotConfig::RankConfig rank = Config().getRankConfig();
  int threshold = rank.stupidKd;
  const ObjectsHolderScript* oh = Vexel::OH.get();
  const bool botpve = oh != nullptr && oh->tempMap && oh->tempMap->SubGameType == static_cast<int>(SubGameType::botpve);
  if (DizuvoNetwork::offlineMode() && botpve && _ps) {
    // In an offline botpve match a bot that is not on the local player's side uses -2 instead. It
    // starts weakened, since 0 is not below -2, and gets the normal set once it is 3 deaths
    // behind.
    PlayerScript* local = PlayerScript::local.get();
    if (local == nullptr || local->getTeam() != _ps->getTeam()) threshold = -2;
  }
  rotationXTime = rank.rotationXTime;
  if (_kills - _deaths < threshold) {
    stupidBot = false;
    accuracy = rank.accuracy;
    autoAimForce = rank.autoAimForce;
  } else {
    stupidBot = true;
    accuracy = rank.accuracyStupid;
    autoAimForce = rank.autoAimForceStupid;
  }
}

void BotScript::StopMovement() {
  if (auto* body = gameObject().GetComponentInChildren<engine::Animator>(true)) {
    body->SetFloat("Z", 0);
    body->SetFloat("X", 0);
  }
  if (_PFMS) _PFMS->Stop();
  if (_ps) _ps->moveDir = Vector3::zero;
}

void BotScript::SetBotSpeed(float weaponWeight) {
  if (!_PFMS || !_ps) return;
  // The weight is added to the speed, not subtracted, so a negative Weight is what slows a bot
  // down. A sprintSpeed of 6 with a multiplier of 0.8 and a weight of -0.5 gives 4.3.
  _PFMS->SetPathFinderParams(_ps->sprintSpeed * _sprintSpeedMultiplier + weaponWeight, _ps->jumpSpeed,
                             static_cast<int>(PlayerConfig::playerConfig().height));
}

// Packs the local movement into key bits, as if a person held the keys: forward 1, back 2, left 4,
// right 8, jump 16. Moving forward and left gives 1 + 4 = 5. Upward motion counts as a jump only
// in the mover's JumpUp state, so walking up a slope does not set that bit.
int BotScript::InputCode(const Vector3& v) {
  int code = 0;
  if (v.z > 0) code |= 1;
  if (v.z < 0) code |= 2;
  if (v.x < 0) code |= 4;
  if (v.x > 0) code |= 8;
  if (v.y > 0 && _PFMS && _PFMS->moveType() == MoveType::JumpUp) code |= 16;
  // Others are told only when the code changes, which keeps steady movement from sending a message
  // per frame.
  if (code != _lastInputCode) {
    if (PhotonView* view = _ps ? _ps->photonView() : nullptr;
        view != nullptr && view->viewID() > 0 && DizuvoNetwork::room() != nullptr)
      view->RPC("_RcvInput", PhotonTargets::Others, {engine::Value(int32_t{code})});
    _lastInputCode = code;
  }
  return code;
}

bool BotScript::IsMeleeHeld() const {
  const WeaponParamsObj* p = _ps ? ParamsOf(_ps->heldWeaponId()) : nullptr;
  return p != nullptr && p->weaponGroup == WeaponGroup::melee;
}

// A bot dropped from the sky falls as the drop physics of its mode lets a
// person fall (speed held at the safe landing speed) until it stands on the
// ground, where its nav-mesh agent finds the mesh; the agent cannot carry it
// down from a height the mesh is far below.
void BotScript::DropFall() {
  PlayerScript& ps = *_ps.get();
  const float dt = engine::Time::deltaTime();
  const float g = PlayerBattleView::current != nullptr ? PlayerBattleView::current->cachedGravity() : -20.0f;
  // Speed is negative while falling, so max() limits how fast it may get. With gravity -20 and a
  // frame of 0.05 seconds the first step has speed -1 and moves 0.05 down.
  _dropSpeed = std::max(_dropSpeed + g * dt, -ps.saveFallVelocity);
  const Vector3 here = ps.transform().position();
  const float step = -_dropSpeed * dt;
  engine::RaycastHit hit;
  // The ray starts 0.1 above the feet, so ground the bot already touches is still hit, and it is
  // 0.1 longer to cover the full step. Without a ray as long as the step, a fast fall could pass
  // through a thin floor.
  if (engine::Physics::Raycast(here + Vector3::up * 0.1f, Vector3(0, -1, 0), hit, step + 0.1f, kSightMask,
                               engine::QueryTriggerInteraction::Ignore)) {
    ps.transform().set_position(hit.point);
    // Ends the fall: Update calls DropFall only while the delegate is DropPhyUpdate.
    ps.PhyDelegate = &PlayerScript::PhyUpdate;
    _dropSpeed = 0;
    return;
  }
  ps.transform().set_position(here + Vector3(0, -step, 0));
}

void BotScript::Update() {
  PlayerScript* ps = _ps.get();
  if (ps == nullptr || !_PFMS) return;
  const float now = Now();
  Room* room = DizuvoNetwork::room();
  if (DizuvoNetwork::offlineMode() || room == nullptr || DizuvoNetwork::playerList().size() <= 1)
    ps->lastUpdateTime = now;
  PlayerModeView* mode = Mode();
  // This comes before the respawn code, so a dead bot also stays dead while movement is blocked or
  // after the match has ended.
  if ((mode != nullptr && !mode->CanMove()) || (Vexel::BCS && Vexel::BCS->process() == GameProcess::end)) {
    StopMovement();
    return;
  }
  InternalUpdate();
  if (!ps->dead && ps->transform().position().y < kFallHeight) {
    DamageMessage fall;
    fall.damage = 1000;
    fall.team = 10;
    fall.weaponType = -1;
    // The bot is named as its own killer. RealApplyDamage needs a player as killer and lets
    // self-inflicted hits past the team check.
    fall.id_killer = ps->onlineId;
    fall.damagePos = ps->transform().position();
    ps->ApplyDamage(fall);
  }
  if (ps->dead) {
    if (now > nextRespawnTime && (mode == nullptr || mode->canRespawn())) {
      ps->Respawn();
      nextShootTime = now + 1.0f;
    }
    // Tested again because the respawn above may not have happened yet; nothing below may steer or
    // aim a dead character.
    if (ps->dead) return;
  }
  if (ps->PhyDelegate == &PlayerScript::DropPhyUpdate) DropFall();
  if (now >= nextMoveTime) {
    const int turns = Battle() != nullptr ? Battle()->generalTurnIndex() : 0;
    // Spreads the costly target search over frames. With 4 turns, frame 10 gives 10 % 4 = 2, so
    // the bot whose _myIndex is 2 searches and the others keep their current _target. With fewer
    // than 2 turns a bot searches each frame.
    const bool myTurn = turns < 2 || engine::Time::frameCount() % turns == ps->_myIndex;
    if (myTurn) _target = FindTarget();
    Pawn* target = _target.get();
    if (!Alive(target)) {
      NonTargetMovement();
    } else {
      const bool melee = IsMeleeHeld();
      const bool unarmed = ps->heldWeaponId() < 0 || ps->weaponGOScript.get() == nullptr;
      const float fireDistance = melee || unarmed ? 4.0f : _shootDist;
      const Vector3 here = ps->transform().position();
      const Vector3 there = target->transform().position();
      const float d = Vector3::Distance(here, there);
      // The result tells whether the target is in sight, not whether a shot left the gun.
      const bool fired = d < fireDistance ? FireToTarget(target) : false;
      // For guns, d >= |optimalDistance - d| holds from half the optimal distance outwards. With
      // an optimum of 10, a target at 6 gives a band of 4 and the bot walks closer, while at 4 the
      // band is 6 and it goes on to the close-range cases.
      const float band = melee ? 1.0f : std::abs(Config().optimalDistance - d);
      if (d >= band) {
        _PFMS->WalkingFollowTarget(there);
      } else if (melee) {
        // Aims for a spot one unit from the target on the bot's own side, with a little jitter, so
        // that the bot does not try to stand inside its target.
        Vector3 p = there + 0.2f * Random::insideUnitSphere() + Unit(here - there);
        _PFMS->TranslateTo({p.x, 0, p.z});
        if (_nextMeleeTime < now) {
          _nextMeleeTime = now + 1.0f;
          if (ps->weaponGOScript) ps->MeleeAttack();
        }
      } else if (d > 1 && fired && stupidBot) {
        _PFMS->TranslateTo(here);
      } else {
        // With a clear shot the bot heads for a ring around the target: at distance 4 with an
        // optimum of 10 the band is 6, so it backs off to between 5.1 and 6. Without one it closes
        // in to between 1.7 and 2.
        const float r = _canShoot ? band : 2.0f;
        _PFMS->WalkingFollowTarget(there + Unit(here - there) * Random::Range(0.85f, 1.0f) * r);
      }
      Aim(there, true);
    }
  }
  // The character's network state; the turn is made again only when the yaw moved.
  ps->correctPlayerPos = ps->transform().position();
  // Compares the raw bytes, so a NaN yaw counts as unchanged, where an ordinary != would rebuild
  // the rotation each frame.
  if (!_yawTurn || std::memcmp(&_turnYaw, &ps->rotationYmouseX, sizeof _turnYaw) != 0) {
    _turnYaw = ps->rotationYmouseX;
    _yawTurn = engine::Quaternion::Euler(0, _turnYaw, 0);
  }
  ps->correctPlayerRot = *_yawTurn;
  const Vector3 local = _PFMS->velocity();
  ps->moveDir = local;
  // Any forward component gives full speed; pure sideways movement, backing up and standing still
  // all take the backwards multiplier. It is set before SetBotSpeed, which uses it.
  _sprintSpeedMultiplier = Unit(local).z > 0 ? 1.0f : Config().BackwardsSpeedMultiplier;
  const WeaponParamsObj* held = ParamsOf(ps->heldWeaponId());
  SetBotSpeed(held != nullptr ? held->Weight : 0.0f);
  InputCode(local);
}

void BotScript::Aim(const Vector3& targetPos, bool lookAtTarget) {
  PlayerScript& ps = *_ps;
  const float dt = engine::Time::deltaTime();
  const Vector3 delta = targetPos - ps.transform().position();
  const float horizontal = Vector3(delta.x, 0, delta.z).magnitude();
  const float pitch = Mathf::Atan2(delta.y, horizontal) * Mathf::Rad2Deg;
  // The yaw follows either the target or the direction of travel, while the pitch always follows
  // the target.
  const Vector3 source = lookAtTarget ? delta : _PFMS->globalVelocity();
  const float yaw = Mathf::Atan2(source.x, source.z) * Mathf::Rad2Deg;
  const float clamped = Mathf::Clamp(pitch, ps.minimumY, ps.maximumY);
  ps.rotationXmouseY = Mathf::Lerp(clamped, pitch, Mathf::Clamp01(100.0f * dt));
  // Turns by a share of the remaining angle, so the turn slows as it nears the goal. With dt 0.02
  // and rotationXTime 5 the share is 0.1, and a 90 degree gap closes by 9 degrees this frame. The
  // clamp to 1 prevents overshoot on a long frame.
  ps.rotationYmouseX += ShortestDelta(ps.rotationYmouseX, yaw) * Mathf::Clamp01(dt * rotationXTime);
}

// Returns the nearest enemy within the search radius, or null. The controller's targets are tried
// first and the players after them, with the radius shrinking to each pick, so a later candidate
// must be at least as near to replace an earlier one.
Pawn* BotScript::FindTarget() {
  PlayerScript& ps = *_ps;
  const float now = Now();
  PlayerBattleView* battle = Battle();
  BattleControllerScript* bcs = Vexel::BCS.get();
  const bool badPing = DizuvoNetwork::playerList().size() > 1 && bcs != nullptr && bcs->IsBadPing;
  // A living target is kept for 1 to 3 seconds after a search, which stops the bot from flickering
  // between two enemies at similar distances. A dead or missing target skips the wait.
  if (now < _nextTarget && Alive(_target.get())) return _target.get();
  const WeaponScript* held = ps.weaponGOScript.get();
  float radius = held != nullptr && held->sniper ? Config().distToFindForSniper : Config().distToFind;
  const bool teams = TeamGame();
  const int myTeam = ps.getTeam();
  const Vector3 here = ps.transform().position();
  Pawn* candidate = nullptr;
  if (bcs != nullptr) {
    for (Pawn* p : bcs->getTargets()) {
      if (!Alive(p) || (teams && p->getTeam() == myTeam)) continue;
      float d = Vector3::Distance(here, p->transform().position());
      // Distance is capped at 16 for this type, so one at 60 competes as if it were at 16 and is
      // found whenever the radius is at least 16.
      if (p->type == 0 && d > 16) d = 16;
      if (d <= radius) {
        candidate = p;
        radius = d;
      }
    }
  }
  // At least 1, because the number divides the bot count below.
  const size_t players = std::max<size_t>(DizuvoNetwork::playerList().size(), 1);
  const int bots = bcs != nullptr ? bcs->currentNumBots : 0;
  const engine::SceneObject* muzzleObject = held != nullptr ? held->thirdPersonGO.get() : nullptr;
  if (battle != nullptr) {
    for (const PlayerBattleView::TableRow& row : battle->playersTable()) {
      PlayerScript* c = row.character;
      if (c == nullptr || c == &ps || c->dead) continue;
      // On a bad connection people on other machines are passed over, but bots and views of type 0
      // remain valid targets.
      if (badPing && c->viewType != 0 && !c->bot) continue;
      if (teams && c->getTeam() == myTeam) continue;
      float d = Vector3::Distance(here, c->transform().position());
      // The cap applies with more than one player and fewer than five bots per player in whole
      // division: 9 bots and 2 players give 4 and pass, 10 bots give 5 and do not.
      if (c->type == 0 && bots / static_cast<int>(players) < 5 && players > 1) d = std::min(d, 16.0f);
      if (d > radius) continue;
      const Vector3 eye = c->transform().position() + Vector3::up * c->getAimHeight();
      const Vector3 to = muzzleObject != nullptr ? muzzleObject->transform().position()
                                                 : here + Vector3::up * ps.getAimHeight();
      const Vector3 line = to - eye;
      // A player behind a wall is skipped. The controller's targets above get no such test here;
      // FireToTarget checks the line again before a shot at either kind.
      if (engine::Physics::Raycast(eye, Unit(line), line.magnitude(), kSightMask)) {
        _lastTarget = nullptr;
        _canSee = false;
      } else {
        _canSee = true;
        candidate = c;
        radius = d;
      }
    }
  }
  if (candidate != _target.get()) _PFMS->ChangePath();
  _nextTarget = now + Random::Range(1.0f, 3.0f);
  return candidate;
}

// Tries one shot, reload or delay and returns whether the target is in sight. During the cooldown
// it returns the last known sight without casting a ray, so the answer can be slightly old.
bool BotScript::FireToTarget(Pawn* other) {
  PlayerScript& ps = *_ps;
  WeaponScript* weapon = ps.weaponGOScript.get();
  if (other == nullptr || weapon == nullptr || !weapon->thirdPersonGO) return false;
  const float now = Now();
  if (ps.dead || now <= nextShootTime) return _canSee;
  const WeaponParamsObj* params = ParamsOf(weapon->weaponId);
  if (params == nullptr) {
    // A weapon without parameters cannot be fired, so the lookup is put off for 3 seconds.
    nextShootTime = now + 3.0f;
    return _canSee;
  }
  const Vector3 muzzle = weapon->thirdPersonGO->transform().position();
  const Vector3 aim = other->transform().position() + other->transform().up() * other->getAimHeight();
  const Vector3 flat(aim.x - muzzle.x, 0, aim.z - muzzle.z);
  const Vector3 forward = ps.transform().forward();
  // A target straight above or below the muzzle has no flat direction, and the angle is taken as
  // 0, which counts as facing it.
  const float a = flat.magnitude() * forward.magnitude() < 1e-15f ? 0.0f : Vector3::Angle(flat, forward);
  // Melee weapons ignore the facing angle; others must have the target within autoaimAngle. A wall
  // in between clears this again below.
  bool inCone = engine::ComponentCast<MeleeWeapon>(weapon) != nullptr || a < PlayerConfig::playerConfig().autoaimAngle;
  const Vector3 line = muzzle - aim;
  if (!engine::Physics::Raycast(aim, Unit(line), line.magnitude(), kSightMask)) {
    _canShoot = inCone;
    _canSee = true;
    // The reaction clock starts when the bot meets a different target, or one that FindTarget
    // cleared after losing sight of it. While the target stays the same the clock keeps running
    // towards _seeTime.
    if (!_lastTarget || _lastTarget.get() != other) _lastMeetTime = now;
  } else {
    _canShoot = _canSee = inCone = false;
    if (_lastTarget.get() != other) _lastMeetTime = now;
  }
  // A shot needs four things: the target in the cone and in sight, _seeTime passed since meeting
  // it, the target within the weapon's fatalDistance, and enough rounds in the clip for one shot.
  const bool shot = inCone && now - _lastMeetTime >= _seeTime &&
                    Vector3::Distance(muzzle, aim) <= weapon->fatalDistance && weapon->clips >= params->UsingBullets;
  if (shot) {
    engine::Transform* point = weapon->shotPointTr.get();
    const Vector3 pointForward = point != nullptr ? weapon->ShotForward() : forward;
    // The origin is moved one forward vector ahead, so the shot starts in front of the gun.
    const Vector3 origin = (point != nullptr ? weapon->ShotOrigin() : muzzle) + pointForward;
    Vector3 direction = aim - origin;
    // A higher accuracy value means a wider spread: each axis is turned by up to that many
    // degrees. Tactical weapons skip the spread about half the time.
    if (!(params->weaponGroup == WeaponGroup::tactical && Random::value() < 0.5f))
      direction = engine::Quaternion::Euler(Random::insideUnitSphere() * accuracy) * direction;
    // The correction builds up from shot to shot while the bot faces its target and drops to 0
    // once it does not. With a frame of 0.02 seconds and a force of 5 a shot adds 0.1.
    if (a < Config().difAngle) autoaimCoef += engine::Time::deltaTime() * autoAimForce;
    else autoaimCoef = 0;
    // At coefficient 0 the shot goes where the gun points, and at 1 or more it follows the spread
    // aim line.
    direction = Vector3::Lerp(pointForward, direction, Mathf::Clamp01(autoaimCoef));
    ps.CreateShot(origin, direction, weapon->weaponId);
    weapon->clips -= params->UsingBullets;
    nextShootTime = now + weapon->DeltaShot;
  } else if (weapon->clips < 1) {
    // Takes what the clip lacks, but no more than the reserve holds: an empty clip of 30 with 20
    // rounds left ends with 20 in the clip and 0 in reserve.
    const int n = std::min(weapon->clipSize - weapon->clips, weapon->bullets);
    weapon->clips += n;
    weapon->bullets -= n;
    ps.CreateRechargeSound(weapon->weaponId);
    nextShootTime += params->reloadTime.empty() ? 0.0f : params->reloadTime[0];
  } else if (a > Config().lostFocusAngle) {
    nextShootTime += Random::Range(0.1f, 1.0f);
  }
  _lastTarget = other;
  return _canSee;
}

void BotScript::NonTargetMovement() {
  WorldHolderScript* holder = Vexel::WHS.get();
  // The waypoint list is copied once per bot; until a world holder exists the copy is tried again
  // on later calls.
  if (!waypointsTaken && holder != nullptr) {
    waypointsObjs = holder->waypointsObjs;
    waypointsTaken = true;
  }
  if (waypointsObjs.empty()) {
    // Over the map's own extent, where the block world lies.
    const float sizeX = holder != nullptr ? static_cast<float>(holder->sizeX) : 0.0f;
    const float sizeZ = holder != nullptr ? static_cast<float>(holder->sizeZ) : 0.0f;
    _rPos.x = Random::value() * sizeX;
    _rPos.z = Random::value() * sizeZ;
    engine::NavMeshHit hit;
    // A random point with no mesh within 2 units is dropped, and the next call draws another.
    if (engine::NavMesh::SamplePosition(_rPos, hit, 2.0f, engine::NavMesh::AllAreas))
      _PFMS->WalkingFollowTarget(hit.position);
  } else if (_PFMS->IsNeededToChangePath()) {
    // The index stays in range because the integer Random::Range leaves out its upper bound.
    _index = Random::Range(0, static_cast<int>(waypointsObjs.size()));
    if (engine::SceneObject* w = waypointsObjs[static_cast<size_t>(_index)].get())
      GoToPointWithOffset(w->transform().position(), Config().offsetDistanceFromWaypoint);
  }
  RotationByPFMSVelocity();
}

void BotScript::GoToPointWithOffset(const Vector3& pos, float offset) {
  const Vector3 r = Random::insideUnitSphere();
  Vector3 p(pos.x + r.x * offset, pos.y, pos.z + r.z * offset);
  // The current waypoint's height; without one, the bot's own.
  engine::SceneObject* w = _index >= 0 && static_cast<size_t>(_index) < waypointsObjs.size()
                               ? waypointsObjs[static_cast<size_t>(_index)].get()
                               : nullptr;
  p.y = w != nullptr ? w->transform().position().y : transform().position().y;
  engine::NavMeshHit hit;
  // Snaps the point to the mesh when there is some within 2 units; otherwise the unsnapped point
  // is still handed to the mover.
  if (engine::NavMesh::SamplePosition(p, hit, 2.0f, engine::NavMesh::AllAreas)) p = hit.position;
  _PFMS->WalkingFollowTarget(p);
}

void BotScript::RotationByPFMSVelocity() {
  const Vector3 v = _PFMS->globalVelocity();
  // Below a speed of 1 the direction of travel is too unsteady to face, so the bot keeps its
  // current view.
  if (v.magnitude() < 1) return;
  PlayerScript& ps = *_ps;
  const float dt = engine::Time::deltaTime();
  // A new random pitch is drawn on each call, but only a dt-sized share of the way is turned, so
  // the head drifts gently instead of jumping.
  const float pitch = Random::Range(ps.minimumY, ps.maximumY);
  ps.rotationXmouseY = Mathf::Clamp(ps.rotationXmouseY + ShortestDelta(ps.rotationXmouseY, pitch) * Mathf::Clamp01(dt),
                                    ps.minimumY, ps.maximumY);
  const float yaw = Mathf::Atan2(v.x, v.z) * Mathf::Rad2Deg;
  ps.rotationYmouseX += ShortestDelta(ps.rotationYmouseX, yaw) * Mathf::Clamp01(dt * rotationXTime);
}

// ------------------------------------------------------------------ damage

bool BotScript::RealApplyDamage(Pawn* killer, int16_t weaponType, int16_t damage, const Vector3& fromPos,
                                const Vector3& damagePos, const PhotonMessageInfo& info) {
  PlayerScript* ps = _ps.get();
  // The return value is true on all paths, so it does not tell the caller whether any health was
  // lost.
  if (ps == nullptr || ps->dead || weaponType == kNeverHurts) return true;
  if (PlayerModeView* mode = Mode();
      mode != nullptr && !mode->ValidateDamage(killer, weaponType, damage, fromPos, damagePos, info.timestamp()))
    return true;
  if (weaponType == kBurning && !ps->isBurning()) return true;
  // Damage from a killer that is not a player, or from none, ends here without effect.
  PlayerScript* attacker = dynamic_cast<PlayerScript*>(killer);
  if (attacker == nullptr) return true;
  // A team mate's hit hurts no bot, as it hurts no player.
  if (attacker != ps && TeamGame() && attacker->getTeam() == ps->getTeam()) return true;
  // Being hit turns the bot on its attacker at once and adds a short delay to its next shot.
  // FindTarget then keeps the attacker until the current search interval ends.
  if (attacker != ps && attacker != _target.get()) {
    nextShootTime += Random::Range(0.1f, 0.3f);
    _target = attacker;
  }
  // Negative weapon types never count as head hits, and a rocket blast is excluded below, however
  // high it lands.
  bool headHit = weaponType >= 0 && damagePos.y - ps->transform().position().y > ps->GetHeadHeight();
  if (headHit && attacker->heldWeaponId() >= 1)
    if (const WeaponParamsObj* p = ParamsOf(attacker->heldWeaponId()); p != nullptr && p->bulletGroup == BulletGroup::rockets)
      headHit = false;
  // Noted as a copy notes it: an announcement of this death from the attacker's client is checked against it.
  ps->NoteDamage(attacker->onlineId, damage, ps->health - damage < 1);
  // Less than 1 point left is death: a bot with 10 health survives 9 damage with 1 left and dies
  // from 10.
  if (ps->health - damage < 1) ps->DieOnServer(attacker->onlineId, headHit, weaponType, damage);
  else ps->health -= damage;
  return true;
}

// ------------------------------------------------------------------ loadout

FastInventory BotScript::MakeInventory() {
  // Made once, so the bot keeps the same starting weapons for the life of this component.
  if (cachedInventory) return *cachedInventory;
  std::vector<int> melee, main;
  if (const InventoryScript* is = Vexel::IS.get()) {
    for (size_t i = 0; i < is->weaponParams.size(); ++i) {
      const WeaponParamsObj* p = is->weaponParams[i].get();
      if (p == nullptr) continue;
      // The position in weaponParams serves as the weapon id, so the lists hold indexes.
      if (p->weaponGroup == WeaponGroup::melee) melee.push_back(static_cast<int>(i));
      else if (InGroup(*p, {2, 3, 4, 7})) main.push_back(static_cast<int>(i));
    }
  }
  FastInventory inv;
  // Slots that get no weapon must read NONE; only slot 0 for the main weapon and slot 2 for melee
  // are filled here.
  inv.fill(FastInventar::NONE);
  float weight = 0;
  if (!main.empty()) {
    const int id = main[static_cast<size_t>(Random::Range(0, static_cast<int>(main.size())))];
    inv[0] = FastInventar(InventarType::weapons, id);
    if (const WeaponParamsObj* p = ParamsOf(id)) weight = p->Weight;
  }
  if (!melee.empty())
    inv[2] = FastInventar(InventarType::weapons, melee[static_cast<size_t>(Random::Range(0, static_cast<int>(melee.size())))]);
  if (main.empty() || melee.empty()) engine::Log::Warning("BotScript: the catalogue lacks a main or a melee weapon");
  SetBotSpeed(weight);
  // The game type has the last word and may change the set, and its result is what gets cached.
  if (Vexel::BCS && Vexel::BCS->gameTypeController_) inv = Vexel::BCS->gameTypeController_->MakeInventory(inv);
  cachedInventory = inv;
  return inv;
}

std::array<int, 8> BotScript::MakeWeaponSetup(int weaponId) {
  if (_cachedWeaponSetup) return *_cachedWeaponSetup;
  std::array<int, 8> setup = WeaponScript::emptySetup;
  std::array<std::vector<int>, 5> groups;
  if (const WeaponParamsObj* p = ParamsOf(weaponId))
    for (const WSkinDesc& u : p->upgrades) {
      const WSkinDescObj* o = u.obj.get();
      const int group = o != nullptr ? static_cast<int>(o->group) : -1;
      // Keeps upgrades of groups 0 to 4 with a rareType of at most 2. The group check must come
      // first, since it also guards a missing object, whose group reads -1, and the array index.
      if (group >= 0 && group <= 4 && static_cast<int>(o->rareType) <= 2) groups[static_cast<size_t>(group)].push_back(o->id);
    }
  // Each group with candidates has about an even chance of getting one; the rest keep the value
  // from emptySetup.
  for (size_t g = 0; g < groups.size(); ++g)
    if (Random::value() > 0.5f && !groups[g].empty())
      setup[g] = groups[g][static_cast<size_t>(Random::Range(0, static_cast<int>(groups[g].size())))];
  _cachedWeaponSetup = setup;
  return setup;
}

void BotScript::GetNewWeapon(int weaponId) {
  if (!_ps) return;
  FastInventory inv = _ps->fastInventar();
  const int slot = PlayerScript::invSlotOfWeapon(weaponId);
  // Replaces whatever held that slot; a weapon without a valid slot leaves the set as it was. The
  // cached starting set is not changed.
  if (slot >= 0 && static_cast<size_t>(slot) < inv.size()) inv[static_cast<size_t>(slot)] = FastInventar(InventarType::weapons, weaponId);
  _ps->SetFastInventar(inv);
  _ps->ChoseFirstAvailWeapon();
}

// ------------------------------------------------------------------ names

void BotScript::BeginGame() { _botNames.reset(); }
void BotScript::ResetBotNames() { _botNames.reset(); }

void BotScript::ShuffleBotNames() {
  const std::vector<std::string>& names = Config().botNames;
  _botNames = names;
  const ObjectsHolderScript* oh = Vexel::OH.get();
  const std::string roomName = oh != nullptr && oh->tempMap ? oh->tempMap->roomName : std::string();
  // The seed comes from the room name, so machines with the same name list and room name arrive at
  // the same order without exchanging it.
  const int32_t seed = RoomSeed(roomName);
  RandomExtensions::ShuffleCode(*_botNames, static_cast<uint32_t>(seed));
  const size_t n = std::min<size_t>(20, _botNames->size());
  // The low 16 bits keep the number between 0 and 65535 even for a negative seed: 70000 gives 4464
  // and -1 gives 65535. Names after the first 20 are left unformatted.
  for (size_t i = 0; i < n; ++i) (*_botNames)[i] = engine::Format((*_botNames)[i], seed & 0xFFFF);
}

const std::optional<std::vector<std::string>>& BotScript::GetBotNames() {
  // The list is built on first use and again after BeginGame or ResetBotNames has dropped it.
  if (!_botNames) ShuffleBotNames();
  return _botNames;
}

// Draws at random without removing the name, so two bots can get the same one.
std::string BotScript::GetBotName() {
  const auto& names = GetBotNames();
  if (!names || names->empty()) {
    engine::Log::Warning("BotScript: the bot name list is empty");
    return {};
  }
  return (*names)[static_cast<size_t>(Random::Range(0, static_cast<int>(names->size())))];
}

std::string BotScript::GenerateClothes(int, int) { return "-1;-1;-1;-1;-1;-1;-1;-1"; }

void InstallBots() {
  playerLinks().attachBot = [](PlayerScript& ps) -> PlayerBotBrain* { return BotScript::Attach(ps); };
  // The match's brains follow the profile's bot settings.
  BattleControllerScript::links().botsBeginGame = [] {
    // Without a profile the earlier settings stay in force. Dropping the shuffled list afterwards
    // makes the next request shuffle the names just loaded.
    if (GameParamsScript* gps = Vexel::GPS.get()) BotBrainConfig::current().Load(gps->botConfig());
    BotScript::BeginGame();
  };
  BattleControllerScript::links().generateBotClothes = [](int32_t level, int32_t skin) {
    return BotScript::GenerateClothes(level, skin);
  };
  BattleControllerScript::links().resetBotNames = [] { BotScript::ResetBotNames(); };
  BattleControllerScript::links().botNames = [] {
    const auto& names = BotScript::GetBotNames();
    return names ? *names : std::vector<std::string>{};
  };
}

}  // namespace vexel
