// Damage intake: a hit found on this client becomes one compact message sent
// from the victim's view to everyone through the server; every client, the
// sender included, applies the messages in the server's order to its copy of
// the victim. Hit-scan hits of the characters a client drives travel as the
// shooter's eye point and aim and are rebuilt against the victim's history.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/app/AssetBundle4.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/app/VexelQuality.h"
#include "game/combat/NetGrenadeScript.h"
#include "game/combat/WeaponScript.h"
#include "game/data/DressDescObj.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

using engine::Log;
using engine::Mathf;
using engine::Quaternion;
using engine::Value;
using engine::ValueArray;
using engine::Vector2;
using engine::Vector3;

namespace {

// Sources that are not weapons use negative numbers, so a test for 0 or more separates catalogue
// weapons from them throughout the damage code.
constexpr int16_t kGeneric = -1, kMelee = -2, kGrenade = -3, kMolotov = -6, kFire = -8, kIgnition = -9,
                  kGravity = -10, kAutoCanon = -11, kBomb = -12;

// A vector too short to have a usable direction gives zero instead of a division by almost
// nothing.
Vector3 Unit(const Vector3& v) {
  const float length = v.magnitude();
  return length > 0.00001f ? v / length : Vector3::zero;
}

// The codes are listed one by one because the range has a gap: -7 is not among them. -4 and -5 are
// accepted although they have no constant above.
bool IsSpecialCode(int w) {
  switch (w) {
    case -1: case -2: case -3: case -4: case -5: case -6: case -8: case -9: case -10: case -11: case -12:
      return true;
    default:
      return false;
  }
}

// A weapon id of the catalogue or a special source code.
bool IsWid(int w) { return IsSpecialCode(w) || PlayerScript::WeaponParamsOf(w) != nullptr; }

// Sources only the victim's own client reports: leaving the map, falls, the bomb.
bool OwnReportOnly(int w) { return w == kGeneric || w == kGravity || w == kBomb; }

// Judged on our own echoes too: a message this client sent is checked as the
// others check it, so a forged one changes nothing anywhere.
bool OwnsVictim(const MessageContext& c) { return c.sender != 0 && c.peer.ViewController(c.viewId) == c.sender; }

// The sender controls the pawn that `id` names: a character (its online id is
// its view id) or a monster (its view id negated).
bool Drives(int32_t id, const MessageContext& c) {
  // The smallest 32-bit integer is refused because negating it on the next line would overflow.
  if (id == 0 || id == std::numeric_limits<int32_t>::min() || (id > 0 && id < 1000)) return false;
  const int32_t viewId = id < 0 ? -id : id;
  PhotonView* view = PhotonView::Find(viewId);
  if (view == nullptr) return false;
  const bool character = view->gameObject().GetComponent<PlayerScript>() != nullptr;
  // The sign must agree with the kind of object found: 1001 has to be a character and -1001
  // something without a PlayerScript. Otherwise one pawn could be named under two ids.
  if (character != (id > 0)) return false;
  return c.sender != 0 && c.peer.ViewController(viewId) == c.sender;
}

ArgRule DrivenOrOwnReport() {
  // Int() has to stay in front, as the lambda dereferences the result of TryGet without testing
  // it.
  return ArgRule::Int().And("a pawn the sender drives, or the victim's own report",
                            [](const Value& v, const MessageContext& c) {
                              return OwnsVictim(c) || Drives(*v.TryGet<int32_t>(), c);
                            });
}
ArgRule DrivenBySender() {
  return ArgRule::Int().And("a pawn the sender drives",
                            [](const Value& v, const MessageContext& c) { return Drives(*v.TryGet<int32_t>(), c); });
}
ArgRule WeaponOrCode() {
  return ArgRule::Where("a weapon or source the sender may report", [](const Value& v, const MessageContext& c) {
    // The weapon may come as a 16-bit integer or a byte. A byte cannot be negative, so the special
    // codes need the 16-bit form.
    if (!v.Is<int16_t>() && !v.Is<uint8_t>()) return false;
    const int w = v.Is<int16_t>() ? *v.TryGet<int16_t>() : *v.TryGet<uint8_t>();
    return IsWid(w) && (!OwnReportOnly(w) || OwnsVictim(c));
  });
}
// A weapon the sender's character can deal now: held, cached in its weapon
// slots, or in the fast inventory its player published; special sources as
// WeaponOrCode allows them.
bool CanDeal(int32_t sender, int w) {
  // Negative codes pass because WeaponOrCode, which runs as the first part of the same rule, has
  // already judged them.
  if (w < 0) return true;
  const PlayerBattleView* battle = PlayerBattleView::current;
  const PlayerScript* c = battle != nullptr ? battle->FindPlayerByPP(sender) : nullptr;
  // A sender without a character on this client has no weapons to compare with, so the weapon is
  // refused.
  if (c == nullptr) return false;
  if (c->heldWeaponId() == w) return true;
  for (const engine::Ref<WeaponScript>& slot : c->_weaponSlots)
    if (slot && slot->weaponId == w) return true;
  // The last resort covers a weapon this client has not yet seen in the character's hands or
  // slots, if the player lists it in its "fi" property.
  const PlayerPtr player = PhotonPlayer::Find(sender);
  const Value* published = player ? player->CustomProperties.Find(Value("fi")) : nullptr;
  const auto* fi = published != nullptr ? published->TryGet<engine::ShortArray>() : nullptr;
  return fi != nullptr && std::find(fi->begin(), fi->end(), static_cast<int16_t>(w)) != fi->end();
}
ArgRule DealtBySender() {
  return WeaponOrCode().And("a weapon the sender's character can deal", [](const Value& v, const MessageContext& c) {
    const int w = v.Is<int16_t>() ? *v.TryGet<int16_t>() : *v.TryGet<uint8_t>();
    return CanDeal(c.sender, w);
  });
}
ArgRule HitScanWeapon() {
  // The lower bound of 0 shuts out the special codes; of the catalogue weapons, all but the
  // rockets group count as hit-scan.
  return ArgRule::Short(0).And("a hit-scan weapon", [](const Value& v, const MessageContext&) {
    const WeaponParamsObj* p = PlayerScript::WeaponParamsOf(*v.TryGet<int16_t>());
    return p != nullptr && p->bulletGroup != BulletGroup::rockets;
  });
}
// Negative damage heals: only the victim's own client may send it.
ArgRule Damage() {
  return ArgRule::Where("a damage of 0 or more (less only from the victim's own client)",
                        [](const Value& v, const MessageContext& c) {
                          // A value of another type is refused even when its number would fit. As
                          // an example, -20 is accepted from the client that controls the victim
                          // and refused from others.
                          const int16_t* d = v.TryGet<int16_t>();
                          return d != nullptr && (*d >= 0 || OwnsVictim(c));
                        });
}
// Counted in hundredths of a unit from the victim's position, so 400 means 4 units above it.
ArgRule HitHeight() { return ArgRule::Short(-400, 400); }
ArgRule CompactPos() {
  return ArgRule::Where("a compact position", [](const Value& v, const MessageContext&) {
    const auto* p = v.TryGetCustom<Vector3i>();
    return p != nullptr;
  });
}
ArgRule InMap() {
  return ArgRule::Where("a point of the map", [](const Value& v, const MessageContext&) {
    const Vector3* p = v.TryGet<Vector3>();
    if (p == nullptr) {
      const auto* c = v.TryGetCustom<Vector3i>();
      if (c == nullptr) return false;
      return true;
    }
    // This comes before the map is looked up, because without a known map size any finite point is
    // accepted.
    if (!Vector3::IsFinite(*p)) return false;
    const WorldHolderScript* world = Vexel::WHS.get();
    if (world == nullptr || world->sizeX <= 0) return true;
    // Points may lie up to 8 units outside the map on every side, so x = -5 is still accepted.
    constexpr float widen = 8.0f;
    return p->x >= -widen && p->y >= -widen && p->z >= -widen && p->x <= world->sizeX + widen &&
           p->y <= world->sizeY + widen && p->z <= world->sizeZ + widen;
  });
}
// The thrower of a flash-bang speaks for it: one of its live flash-bangs
// must be within reach of the point.
ArgRule FlashOfTheSender() {
  return InMap().And("near a live flash-bang of the sender", [](const Value& v, const MessageContext& c) {
    const Vector3* p = v.TryGet<Vector3>();
    // InMap also lets the compact form through, but here only a full Vector3 will do. A call made
    // on this client skips the search for the grenade.
    return p != nullptr && (c.local || NetFlashScript::LiveNear(*p, c.sender, c.peer));
  });
}
ArgRule ReliableTraceArg() {
  return ArgRule::Where("none, or a position and two finite angles", [](const Value& v, const MessageContext&) {
    // None is a normal value: TraceDamage sends it when the receivers' stored position and angles
    // are still close enough to build on.
    if (v.IsNull()) return true;
    const ValueArray* a = v.TryGet<ValueArray>();
    if (a == nullptr || a->size() != 2) return false;
    const Vector3* pos = (*a)[0].TryGet<Vector3>();
    const Vector2* rot = (*a)[1].TryGet<Vector2>();
    return pos != nullptr && rot != nullptr && Vector3::IsFinite(*pos) && std::isfinite(rot->x) &&
           std::isfinite(rot->y);
  });
}
ArgRule DeltaArg() {
  return ArgRule::Where("a trace delta", [](const Value& v, const MessageContext&) {
    return v.TryGetCustom<Vector5b>() != nullptr;
  });
}
// The compact forms name no attacker: the sender's own character is it.
PlayerScript* VictimOf(const MessageContext& c) {
  // Damage messages travel on the victim's view, so the view id in the context names the victim
  // and not the shooter.
  PhotonView* view = c.peer.GetPhotonView(c.viewId);
  return view != nullptr ? view->gameObject().GetComponent<PlayerScript>() : nullptr;
}
// The killer of an announced death. From the client that drives it: one
// that hurt the victim in this life on this client; its word on the last hit
// holds, as each client's count of the health may trail by a refused or
// regenerated hit, and a death taken on one client and refused on another
// would split their tables. From the victim's own client: itself, no one, or
// a pawn that hurt it in this life.
ArgRule KillerOfTheDeath() {
  return ArgRule::Int().And("a killer whose hits brought the victim down", [](const Value& v, const MessageContext& c) {
    const int32_t k = *v.TryGet<int32_t>();
    const PlayerScript* victim = VictimOf(c);
    if (victim == nullptr) return false;
    if (victim->dead) return true;  // a second word on one death changes nothing
    // The client that drives the killer is judged first and needs a recorded hit. If this fails,
    // the checks below still give the victim's own client its say.
    if (Drives(k, c) && (victim->DealtDamage(k) || victim->DealtLethal(k))) return true;
    if (!OwnsVictim(c)) return false;
    if (k == -1 || k == c.viewId) return true;
    if (k == 0 || k == std::numeric_limits<int32_t>::min()) return false;
    // A negative id names a monster, whose view id is the positive number. The pawn has to exist
    // here as well as have hurt the victim.
    return PhotonView::Find(k < 0 ? -k : k) != nullptr && victim->DealtDamage(k);
  });
}
ArgRule DeathDamage() {
  return ArgRule::Short(0).And("at most ten times the health", [](const Value& v, const MessageContext&) {
    // With a maximum health of 100, for example, up to 1000 is accepted. It is the same bound
    // DamageCap uses for sources without a catalogue entry.
    return *v.TryGet<int16_t>() <= 10 * PlayerConfig::playerConfig().maxHealth;
  });
}
// The compact messages identify the attacker through the sender, so a sender without a character
// would leave them with nobody to credit.
SenderRule MemberWithCharacter() {
  return SenderRule("a member with a character", [](const MessageContext& c) {
    const PlayerBattleView* battle = PlayerBattleView::current;
    return c.peer.IsActiveMember(c.sender) && battle != nullptr && battle->FindPlayerByPP(c.sender) != nullptr;
  });
}

PlayerScript* CharacterOf(CombatCharacter* c) { return dynamic_cast<PlayerScript*>(c); }

int16_t ShortAt(const ValueArray& args, size_t i) { return args[i].GetOr<int16_t>(0); }

// A hit with a catalogue weapon comes from within its reach and sight of
// where this client last saw the shooter; `shooter` and `weapon` read the
// call's own terms.
RpcMethod::Check ShotFromWhereSeen(std::function<PlayerScript*(const ValueArray&, const PhotonMessageInfo&)> shooter,
                                   std::function<int(const ValueArray&, const PlayerScript&)> weapon) {
  // An empty string accepts the call; any other text is the reason for refusing it.
  return [shooter = std::move(shooter), weapon = std::move(weapon)](engine::Component& self, const ValueArray& args,
                                                                   const PhotonMessageInfo& info) -> std::string {
    // This client's own call is its own raycast, not a peer's claim.
    if (info.local) return {};
    auto& victim = static_cast<PlayerScript&>(self);
    PlayerScript* s = shooter(args, info);
    // Without a shooter, for a hit on oneself or on a dead victim there is no line of fire to
    // judge, so the handler is left to decide.
    if (s == nullptr || s == &victim || victim.dead) return {};
    const int w = weapon(args, *s);
    // Negative sources such as fire or a fall have no weapon reach, so only catalogue ids are
    // measured.
    return w >= 0 ? s->ShotImpossible(victim, w, info.timestamp()) : std::string();
  };
}

// Null for an unknown id and also for a pawn that is not a PlayerScript, since the cast then
// fails.
PlayerScript* FindPlayer(int32_t id) {
  PlayerBattleView* battle = PlayerBattleView::current;
  return battle != nullptr ? CharacterOf(battle->FindPlayerById(id)) : nullptr;
}

PlayerScript* SenderCharacter(const PhotonMessageInfo& info) {
  PlayerBattleView* battle = PlayerBattleView::current;
  return battle != nullptr ? battle->FindPlayerByPP(info.senderActor) : nullptr;
}


// The hit-scan trace's reach: the weapon's lethal distance.
float FatalDistance(int w) {
  const WeaponParamsObj* p = PlayerScript::WeaponParamsOf(w);
  // With 0 for an unknown weapon, the trace in _TraceDamage shrinks to the shooter's eye point.
  return p != nullptr ? p->fatalDistance : 0.0f;
}

bool IsMeleeWeapon(int w) {
  const WeaponParamsObj* p = PlayerScript::WeaponParamsOf(w);
  return p != nullptr && p->weaponGroup == WeaponGroup::melee;
}

// Reads either form in which a point may travel. Any other value gives the zero vector, so callers
// that must tell a missing point from the origin test the type first.
Vector3 ToVector(const Value& v) {
  if (const Vector3* p = v.TryGet<Vector3>()) return *p;
  if (const auto* c = v.TryGetCustom<Vector3i>()) return static_cast<Vector3>(*c);
  return Vector3::zero;
}

// Rounds to the nearest tenth-unit step and keeps the low 8 bits.
int8_t DeltaByte(float tenths) { return static_cast<int8_t>(static_cast<uint8_t>(Mathf::RoundToInt(tenths) & 0xFF)); }

float WrapAngle(float difference) {
  // Brings an angle difference into the range above -180 up to 180 by the shorter way round: 340
  // becomes -20 and -350 becomes 10.
  float d = difference - 360.0f * std::floor(difference / 360.0f);
  // Rounding in the line above can land a hair outside the turn, and this pulls it back.
  d = std::clamp(d, 0.0f, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}

}  // namespace

// ------------------------------------------------------------------ rules

void PlayerScript::AddDamageRpcs(RpcMethodTable& t) {
  const SenderRule mem = SenderRule::Member();
  // The compact forms: the sender's character shot; the others name the shooter.
  const auto senders = [](const ValueArray&, const PhotonMessageInfo& info) { return SenderCharacter(info); };
  // These small readers depend on the argument order of the handlers. Reordering a signature means
  // choosing another reader: the weapon is the second argument of _ApplyDamage0 and
  // AccurateApplyDamage, but the fourth of _TraceDamage.
  const auto named = [](const ValueArray& a, const PhotonMessageInfo&) { return FindPlayer(a[0].GetOr<int32_t>(0)); };
  const auto held = [](const ValueArray&, const PlayerScript& s) { return s.heldWeaponId(); };
  const auto first = [](const ValueArray& a, const PlayerScript&) -> int {
    return a[0].Is<uint8_t>() ? *a[0].TryGet<uint8_t>() : ShortAt(a, 0);
  };
  const auto second = [](const ValueArray& a, const PlayerScript&) -> int { return ShortAt(a, 1); };
  const auto fourth = [](const ValueArray& a, const PlayerScript&) -> int { return ShortAt(a, 3); };
  t.push_back(Checked(VEXEL_RPC(PlayerScript, _ApplyDamage0, mem,
                                {DrivenOrOwnReport(), WeaponOrCode(), Damage(), CompactPos(), CompactPos()}),
                      ShotFromWhereSeen(named, second)));
  // The held weapon's form: with nothing in hand it would deal the own-report-only source.
  const auto inHand = [check = ShotFromWhereSeen(senders, held)](
                          engine::Component& self, const ValueArray& a, const PhotonMessageInfo& info) -> std::string {
    const PlayerScript* s = SenderCharacter(info);
    if (s != nullptr && s != &self && s->heldWeaponId() < 0) return "a hit with no weapon in hand";
    return check(self, a, info);
  };
  t.push_back(Checked(VEXEL_RPC(PlayerScript, _ApplyDamage, MemberWithCharacter(),
                                {Damage(), ArgRule::Short(), ArgRule::Short(), HitHeight()}),
                      inHand));
  t.push_back(Checked(VEXEL_RPC(PlayerScript, _ApplyDamage2, MemberWithCharacter(),
                                {DealtBySender(), Damage(), ArgRule::Short(), ArgRule::Short(), HitHeight()}),
                      ShotFromWhereSeen(senders, first)));
  t.push_back(Checked(VEXEL_RPC(PlayerScript, _ApplyDamageX, MemberWithCharacter(),
                                {WeaponOrCode(), Damage(), InMap(), InMap()}),
                      ShotFromWhereSeen(senders, first)));
  // Registered so that no sender may call it: the compact forms reach it by a direct call after
  // their own arguments have been checked.
  t.push_back(VEXEL_RPC(PlayerScript, _ApplyDamage3, SenderRule::Never()));
  t.push_back(Checked(VEXEL_RPC(PlayerScript, AccurateApplyDamage, mem,
                                {DrivenBySender(), HitScanWeapon(), Damage(), InMap(), InMap()}),
                      ShotFromWhereSeen(named, second)));
  t.push_back(Checked(VEXEL_RPC(PlayerScript, _TraceDamage, mem,
                                {DrivenBySender(), Damage(), DeltaArg(), HitScanWeapon(), ReliableTraceArg()}),
                      ShotFromWhereSeen(named, fourth)));
  t.push_back(VEXEL_RPC(PlayerScript, _SendReliablePosRot, SenderRule::Never()));
  t.push_back(VEXEL_RPC(PlayerScript, _ApplyFlash, mem, {FlashOfTheSender()}));
  t.push_back(VEXEL_RPC(PlayerScript, SendDieViaServer, mem,
                        {DeathDamage(), ArgRule::Bool(), WeaponOrCode(), KillerOfTheDeath()}));
}

bool PlayerScript::OwnsViewHere(const PhotonMessageInfo& info) const {
  const PhotonView* view = const_cast<PlayerScript*>(this)->photonView();
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  if (view == nullptr) return false;
  // Without a networking peer there is no controller to compare with, so only a local call counts
  // as the owner's.
  if (peer == nullptr) return info.local;
  return peer->ViewController(view->viewID()) == info.senderActor;
}

// The sender does not apply the damage here. It waits for its own message to come back from the
// server, which keeps its order equal to everyone else's. Without a view nothing is sent.
void PlayerScript::SendDamage(const std::string& method, const ValueArray& args) {
  if (PhotonView* view = photonView()) view->RPC(method, PhotonTargets::AllViaServer, args);
}

// ------------------------------------------------------------------ compact positions

int16_t PlayerScript::encodePosXZ(const Vector3& pos) {
  // Packs whole x into the low byte and whole z into the high byte: x = 10 and z = 3 give 10 + 3 *
  // 256 = 778. Only values from 0 to 255 survive the trip, and y is lost, so heights are sent or
  // rebuilt separately.
  const int x = Mathf::RoundToInt(pos.x), z = Mathf::RoundToInt(pos.z);
  return static_cast<int16_t>(static_cast<uint16_t>((x | (z << 8)) & 0xFFFF));
}

Vector3 PlayerScript::decodePosXZ(int16_t value) {
  // The detour through an unsigned type undoes the sign: z = 200 makes the packed short negative,
  // and reading it unsigned gives 200 back.
  const int v = static_cast<uint16_t>(value);
  return {static_cast<float>(v & 255), 0.0f, static_cast<float>((v >> 8) & 255)};
}

// ------------------------------------------------------------------ the body's twitch

namespace {

// A hit on the head turns the neck; one on the chest, an arm or a hand the spine.
void DeflectByHit(PlayerScript& victim, engine::Animator* body, const DamageMessage& m) {
  engine::Transform* struck = m.tr.get();
  if (body == nullptr || struck == nullptr) return;
  using B = engine::HumanBodyBones;
  // LastBone stands for "no bone to move". The map holds at most the spine and the neck, so the
  // lookup below finds nothing and a leg hit causes no twitch.
  B moved = B::LastBone;
  if (struck == body->GetBoneTransform(B::Head)) {
    moved = B::Neck;
  } else {
    for (B b : {B::Chest, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand, B::RightUpperArm, B::RightLowerArm, B::RightHand})
      if (struck == body->GetBoneTransform(b)) {
        moved = B::Spine;
        break;
      }
  }
  auto& bones = victim.deflectedBones();
  if (auto it = bones.find(static_cast<int>(moved)); it != bones.end()) it->second.DeflectBoneByDamage(m.damageDir);
}

}  // namespace

void PlayerScript::DeflectedBone::DeflectBoneByDamage(const Vector3& direction) {
  engine::Transform* bone = _bone.get();
  if (bone == nullptr) return;
  // The resting angles are kept from the first hit, because a later hit may arrive while the bone
  // is still bent.
  if (_initialAngles.sqrMagnitude() < 1e-10f) _initialAngles = bone->localEulerAngles();
  const float length = direction.magnitude();
  const Vector3 d = length > 0.00001f ? direction / length : Vector3::zero;
  // Back to rest before the new twitch starts, so quick hits do not add up to an ever larger bend.
  bone->set_localEulerAngles(_initialAngles);
  _isDeflecting = true;
  _currentAngle = 0;
  // The hit direction is compared with the bone's own axes. At 0.775 or more along one of them,
  // the bone turns about a single axis: straight along forward (f = 1) gives -right. A diagonal
  // with f = r = 0.707 misses both limits and gets half of forward minus right.
  const float f = Vector3::Dot(d, bone->forward()), r = Vector3::Dot(d, bone->right());
  if (std::abs(f) >= 0.775f)
    _rotationAxis = f > 0 ? -Vector3::right : Vector3::right;
  else if (std::abs(r) >= 0.775f)
    _rotationAxis = r < 0 ? -Vector3::forward : Vector3::forward;
  else
    _rotationAxis = ((r < 0 ? -Vector3::forward : Vector3::forward) + (f <= 0 ? Vector3::right : -Vector3::right)) * 0.5f;
}

void PlayerScript::DeflectedBone::AnimateDeflect(float strength, float speed) {
  engine::Transform* bone = _bone.get();
  // A zero axis marks a bone at rest, which is how it looks before the first hit and after the
  // swing back has finished.
  if (bone == nullptr || _rotationAxis.sqrMagnitude() < 1e-10f) return;
  const float step = engine::Time::deltaTime() * speed;
  if (_isDeflecting) {
    // The step climbs to 1 and then falls back to 0. With a speed of 4 each way takes about a
    // quarter of a second, and the strength is the angle in degrees at the peak.
    _deflectingStep += step;
    if (_deflectingStep >= 1) _isDeflecting = false;
  } else if (_deflectingStep > 0) {
    _deflectingStep -= step;
    if (_deflectingStep <= 0) {
      _rotationAxis = Vector3::zero;
      bone->set_localEulerAngles(_initialAngles);
      return;
    }
  }
  _currentAngle = std::clamp(_deflectingStep, 0.0f, 1.0f) * strength;
  bone->set_localRotation(bone->localRotation() * engine::Quaternion::AngleAxis(_currentAngle, _rotationAxis));
}

std::map<int, PlayerScript::DeflectedBone>& PlayerScript::deflectedBones() {
  // Filled on first use. If no animator or bone is found the map stays empty, and the next call
  // searches again.
  if (!_deflectedBones.empty()) return _deflectedBones;
  if (engine::Animator* body = gameObject().GetComponentInChildren<engine::Animator>(true))
    for (engine::HumanBodyBones b : {engine::HumanBodyBones::Spine, engine::HumanBodyBones::Neck})
      if (engine::Transform* bone = body->GetBoneTransform(b)) _deflectedBones.emplace(static_cast<int>(b), *bone);
  return _deflectedBones;
}

void PlayerScript::ThirdPersonAnimUpdate() {
  const auto& params = PlayerConfig::playerConfig().boneDeflectionParams;
  for (auto& [id, bone] : deflectedBones()) {
    // The strength and speed come from the configuration entry for the same bone id; a bone
    // without an entry is not animated.
    const auto entry = std::find_if(params.begin(), params.end(), [id = id](const auto& p) { return p.bone == id; });
    if (entry != params.end()) bone.AnimateDeflect(entry->Strength, entry->Speed);
  }
}

// ------------------------------------------------------------------ the hit, on the client that found it

void PlayerScript::ApplyDamage(const DamageMessage& m) {
  PlayerBattleView* battle = PlayerBattleView::current;
  if (!TakesHitNow(battle, m)) return;
  PlayerScript* attacker = FindPlayer(m.id_killer);
  auto* body = gameObject().GetComponentInChildren<engine::Animator>(true);
  const FoundHit hit = PlaceHit(m, body);
  // The twitch comes before the team rules, so a hit that HitRuledOut rejects still moves the
  // body.
  if (_view3face) DeflectByHit(*this, body, m);
  if (HitRuledOut(battle, m)) return;
  FeelHit(attacker, m);
  // At a high ping the feedback above has already played, but for a victim with this view type the
  // hit ends here and no message is sent.
  if (viewType == 1 && Vexel::OH && Vexel::OH->CurrentPing() > PlayerConfig::playerConfig().damagePing) return;
  if (TracedByAttacker(attacker, m, hit)) return;
  SendFoundHit(battle, attacker, m, hit);
}

bool PlayerScript::TakesHitNow(PlayerBattleView* battle, const DamageMessage& m) {
  if (battle != nullptr && battle->tutorial()) {
    Log::Info("Tutorial saves");
    return false;
  }
  if (dead) {
    // A dead character still takes hits for one second after its death, if its current weapon
    // belongs to the special group.
    const WeaponParamsObj* held = WeaponParamsOf(currentWeapon_);
    if (held == nullptr || held->weaponGroup != WeaponGroup::special || engine::Time::time() > deadTime + 1)
      return false;
  }
  const float protection = battle != nullptr ? battle->damegeDelay() : 0.0f;
  // Spawn protection runs on network time: with a spawn at 100 and a delay of 3, hits before 103
  // only strike sparks.
  if (SafeTimeDiff(_spawnTime + protection, DizuvoNetwork::time()) > 0) {
    if (WorldHolderScript* world = Vexel::WHS.get())
      world->PlayWorldSparks(m.damagePos, m.damageDir, SoundMaterialType::metal);
    return false;
  }
  return true;
}

PlayerScript::FoundHit PlayerScript::PlaceHit(const DamageMessage& m, engine::Animator* body) {
  FoundHit hit;
  const Vector3 position = transform().position();
  // A zero damagePos means the hit has no point of its own, so the head height above the victim's
  // position is used.
  hit.hitPoint = m.damagePos == Vector3::zero ? position + Vector3::up * GetHeadHeight() : m.damagePos;
  hit.edmgPos = encodePosXZ(m.damagePos);
  // damageDir points from the victim back to the source, so going m.dist along it finds where the
  // hit came from.
  hit.fromPos = m.damagePos + m.damageDir * m.dist;
  hit.efromPos = encodePosXZ(hit.fromPos);
  engine::Transform* head = body != nullptr ? body->GetBoneTransform(engine::HumanBodyBones::Head) : nullptr;
  const bool headHit = hit.hitPoint.y - position.y > GetHeadHeight() || (head != nullptr && m.tr.get() == head);
  int damage = m.damage;
  if (m.weaponType >= 0) {
    const bool behind = Vector3::Dot(transform().forward(), hit.hitPoint - position) < 0;
    // The doubling happens once: a knife blow of 40 from behind that also meets the head deals 80,
    // not 160. Special sources are not doubled.
    if (headHit || (IsMeleeWeapon(m.weaponType) && behind)) damage *= 2;
  }
  // Doubling can leave the 16-bit range in which damage travels: 20000 would become 40000, and is
  // held to 32767.
  hit.damage = static_cast<int16_t>(std::clamp(damage, -32768, 32767));
  const float hHeight = (hit.hitPoint.y - position.y) * 100.0f;
  // Converting a value that is not a number to an integer is undefined, so it is caught before the
  // cast.
  hit.height = std::isfinite(hHeight) ? static_cast<int16_t>(std::clamp(hHeight, -32768.0f, 32767.0f)) : int16_t{0};
  return hit;
}

bool PlayerScript::HitRuledOut(PlayerBattleView* battle, const DamageMessage& m) const {
  const GameMode mode = battle != nullptr ? battle->gameMode() : GameMode::shooter;
  if (mode == GameMode::cooperative && m.weaponType == kAutoCanon) return true;
  const int32_t attackerId = m.id_killer;
  const bool sameTeam = m.team == facts.team;
  const GameType gameType = battle != nullptr ? battle->gameType() : GameType::dynamic;
  const bool objectiveType =
      gameType == GameType::mission || gameType == GameType::captureTheFlag || gameType == GameType::dominating;
  // Team mates are spared in these modes, but damage to oneself still counts.
  if (sameTeam && (objectiveType || mode == GameMode::teams)) return attackerId != onlineId;
  // Players never hurt players in cooperative, themselves included; leaving the
  // map still kills, or a character that fell out would fall for good.
  return mode == GameMode::cooperative && attackerId >= 1 && !(attackerId == onlineId && m.weaponType == -1);
}

void PlayerScript::FeelHit(PlayerScript* attacker, const DamageMessage& m) {
  if (isLocalPlayer())
    if (const AssetBundle4* sounds = Vexel::ASS4.get(); sounds != nullptr && !sounds->painSounds.empty())
      Vexel::PlayClipAtPointOnce(sounds->painSounds.front(), transform().position(), 1, 1);
  // Burning is left out because _RealApplyDamage gives the attacker this signal when the fire
  // damage is applied; otherwise it would come twice.
  if (m.weaponType != kIgnition && m.weaponType != kFire && attacker != nullptr && attacker->isLocalPlayer())
    attacker->DamageOther(*this);
}

// An attacker this client owns traces the shot itself, rockets excepted; true when it did.
bool PlayerScript::TracedByAttacker(PlayerScript* attacker, const DamageMessage& m, const FoundHit& hit) {
  if (attacker == nullptr || attacker->viewType != 0 || m.weaponType < 0) return false;
  const WeaponParamsObj* p = WeaponParamsOf(m.weaponType);
  if (p == nullptr || p->bulletGroup == BulletGroup::rockets) return false;
  // Shotguns, special weapons and those with a shot interval of up to 0.3 use the small delta
  // message. Slower ones, say with an interval of 1.2, can afford to send both exact points.
  if (p->weaponGroup == WeaponGroup::shotgun || p->weaponGroup == WeaponGroup::special || p->DeltaShot <= 0.3f) {
    const int16_t distance =
        std::isfinite(m.dist) ? static_cast<int16_t>(std::clamp(m.dist, -32768.0f, 32767.0f)) : int16_t{0};
    attacker->TraceDamage(*this, hit.damage, distance, m.weaponType);
  } else {
    attacker->AccurateTraceDamage(*this, hit.damage, m.weaponType, hit.fromPos, hit.hitPoint);
  }
  return true;
}

void PlayerScript::SendFoundHit(PlayerBattleView* battle, PlayerScript* attacker, const DamageMessage& m,
                                const FoundHit& hit) {
  if (!InRoom()) {
    // Offline the doubled damage counts as it would in a room.
    _ApplyDamage2(m.weaponType, hit.damage, hit.efromPos, hit.edmgPos, hit.height, LocalInfo());
    return;
  }
  const int32_t attackerId = m.id_killer;
  const GameType gameType = battle != nullptr ? battle->gameType() : GameType::dynamic;
  const PlayerPtr me = DizuvoNetwork::player();
  // True when the receivers could not work out the attacker from the sender, or when there is
  // none. The test for a null attacker also protects the branches below, which dereference it.
  const bool namesAttacker = (isLocalPlayer() && attacker != this) ||
                             (attacker != nullptr && attacker->viewType == 0 && !attacker->isLocalPlayer()) ||
                             attackerId < 0 || attacker == nullptr || attacker->owner() != me;
  const Value dmg(hit.damage);
  if (namesAttacker) {
    SendDamage("_ApplyDamage0", {Value(attackerId), Value(m.weaponType), dmg, Value::Custom(Vector3i(hit.fromPos)),
                                 Value::Custom(Vector3i(hit.hitPoint))});
  } else if (gameType == GameType::battleroyale) {
    SendDamage("_ApplyDamageX",
               {Value(m.weaponType), dmg, Value::Custom(Vector3i(hit.fromPos)), Value::Custom(Vector3i(hit.hitPoint))});
  } else if (attacker->currentWeapon_ == m.weaponType) {
    // The shortest form leaves the weapon out: the receivers read it from the sender's character,
    // so it may be used only while that weapon is the current one.
    SendDamage("_ApplyDamage", {dmg, Value(hit.efromPos), Value(hit.edmgPos), Value(hit.height)});
  } else {
    SendDamage("_ApplyDamage2", {Value(m.weaponType), dmg, Value(hit.efromPos), Value(hit.edmgPos), Value(hit.height)});
  }
}

// ------------------------------------------------------------------ decoding on every client

void PlayerScript::_ApplyDamage0(int32_t killerId, int16_t weaponType, int16_t damage, const Value& fromPos,
                                 const Value& damagePos, const PhotonMessageInfo& info) {
  Pawn* attacker = nullptr;
  if (killerId < 0) {
    if (PlayerBattleView* battle = PlayerBattleView::current) attacker = battle->FindPawnById(-killerId);
  } else {
    attacker = FindPlayer(killerId);
  }
  // The attacker may still be null here. _RealApplyDamage decides whether a hit without one
  // counts.
  _RealApplyDamage(attacker, killerId, weaponType, damage, ToVector(fromPos), ToVector(damagePos), info);
}

void PlayerScript::_ApplyDamage(int16_t damage, int16_t efromPos, int16_t edmgPos, int16_t h,
                                const PhotonMessageInfo& info) {
  // The weapon is the one this client sees in the sender's hands when the message arrives, not one
  // named by the message.
  const PlayerScript* sender = SenderCharacter(info);
  const int16_t w = sender != nullptr ? static_cast<int16_t>(sender->currentWeapon_) : kMelee;
  _ApplyDamage2(w, damage, efromPos, edmgPos, h, info);
}

void PlayerScript::_ApplyDamage2(int16_t weaponType, int16_t damage, int16_t efromPos, int16_t edmgPos, int16_t h,
                                 const PhotonMessageInfo& info) {
  PlayerScript* sender = SenderCharacter(info);
  Vector3 from = decodePosXZ(efromPos);
  // The packed form has no height, so the origin is set at 70 percent of the sender's height above
  // its present position.
  from.y = sender != nullptr ? sender->transform().position().y + 0.7f * sender->getHeight() : 0.0f;
  Vector3 to = decodePosXZ(edmgPos);
  // The height was sent relative to the victim, so it is added to the position of this client's
  // copy: 150 is 1.5 units above it.
  to.y = h / 100.0f + transform().position().y;
  _ApplyDamage3(weaponType, damage, from, to, info);
}

void PlayerScript::_ApplyDamageX(const Value& weaponType, const Value& damage, const Value& fromPos,
                                 const Value& damagePos, const PhotonMessageInfo& info) {
  PlayerScript* sender = SenderCharacter(info);
  int16_t w = kMelee;
  if (const int16_t* s = weaponType.TryGet<int16_t>()) w = *s;
  else if (const uint8_t* b = weaponType.TryGet<uint8_t>()) w = *b;
  else if (sender != nullptr) w = static_cast<int16_t>(sender->currentWeapon_);
  const int16_t* d = damage.TryGet<int16_t>();
  if (d == nullptr) {
    Log::Warning("_ApplyDamageX on view " + std::to_string(onlineId) + " dropped: the damage is no 16-bit integer");
    return;
  }
  // A point of an unknown type is replaced by an estimate below, because ToVector alone would turn
  // it into the map's origin.
  const bool hasFrom = fromPos.Is<Vector3>() || fromPos.TryGetCustom<Vector3i>() != nullptr;
  const bool hasTo = damagePos.Is<Vector3>() || damagePos.TryGetCustom<Vector3i>() != nullptr;
  const Vector3 from = hasFrom ? ToVector(fromPos)
                       : sender != nullptr ? sender->transform().position() + Vector3::up * 0.7f * getHeight()
                                           : Vector3::zero;
  const Vector3 to = hasTo ? ToVector(damagePos) : transform().position() + Vector3::up * 0.7f * getHeight();
  _ApplyDamage3(w, *d, from, to, info);
}

void PlayerScript::_ApplyDamage3(int16_t weaponType, int16_t damage, const Vector3& fromPos, const Vector3& damagePos,
                                 const PhotonMessageInfo& info) {
  PlayerScript* sender = SenderCharacter(info);
  // A compact form names no attacker: it is the sender's character.
  if (sender == nullptr && !info.local) return;
  // The cap is twice the weapon's best damage, which leaves room for the doubling in PlaceHit and
  // nothing more.
  if (damage > DamageCap(weaponType)) {
    Log::Warning("Damage on view " + std::to_string(onlineId) + " from actor " + std::to_string(info.senderActor) +
                 " dropped: above the source's cap");
    return;
  }
  _RealApplyDamage(sender, sender != nullptr ? sender->onlineId : -1, weaponType, damage, fromPos, damagePos, info);
}

void PlayerScript::AccurateApplyDamage(int32_t killerId, int16_t weaponType, int16_t damage, const Vector3& fromPos,
                                       const Vector3& damagePos, const PhotonMessageInfo& info) {
  PlayerScript* attacker = FindPlayer(killerId);
  if (attacker == nullptr) return;
  {
    // The shooter is looked up where this client had it at the time of the message. The claimed
    // origin may differ from that by 2 units, and the hit point must lie within the weapon's
    // distance from the origin. An unknown weapon has a reach of 0.
    const Vector3 lagged = attacker->GetLagBufferPos(static_cast<float>(info.timestamp()));
    const WeaponParamsObj* p = WeaponParamsOf(weaponType);
    const float reach = p != nullptr ? p->Distance : 0.0f;
    if (Vector3::Distance(fromPos, lagged) > 2.0f || Vector3::Distance(fromPos, damagePos) > reach ||
        damage > DamageCap(weaponType)) {
      Log::Warning("AccurateApplyDamage on view " + std::to_string(onlineId) + " from actor " +
                   std::to_string(info.senderActor) + " dropped: points or damage out of the shooter's reach");
      return;
    }
  }
  _RealApplyDamage(attacker, killerId, weaponType, damage, fromPos, damagePos, info);
}

// ------------------------------------------------------------------ the common application

void PlayerScript::_RealApplyDamage(Pawn* attacker, int32_t attackerId, int16_t weaponType, int16_t damage,
                                    const Vector3& fromPos, const Vector3& damagePos, const PhotonMessageInfo& info) {
  // Several lethal hits can be on their way at once; those that arrive after the death must change
  // nothing.
  if (dead) return;
  // A death now would reach only the tables not yet read.
  if (PlayerBattleView* view = PlayerBattleView::current; view != nullptr && view->missionDecided()) return;
  // An own bot's brain keeps its health: its count decides the death.
  if (isOwnBot() && localBot != nullptr) NoteDamage(attackerId, damage, health - damage < 1);
  // When the bot's brain reports that it dealt with the hit, everything below is skipped,
  // including the count of damage taken.
  if (isOwnBot() && localBot != nullptr && localBot->RealApplyDamage(attacker, weaponType, damage, fromPos, damagePos, info))
    return;
  const double time = info.timestamp();
  PlayerScript* character = dynamic_cast<PlayerScript*>(attacker);
  bool headHit = false;
  if (weaponType >= 0) {
    // The attacker's prepared damage on this client: an upgraded weapon's body hit is no head hit.
    float base = 0;
    const WeaponScript* held = character != nullptr ? character->weaponGOScript.get() : nullptr;
    if (held != nullptr && held->weaponId == weaponType && held->Damage > 0) {
      base = held->Damage;
    } else if (const WeaponParamsObj* p = WeaponParamsOf(weaponType); p != nullptr && !p->Damage.empty()) {
      base = p->Damage[0];
    }
    // The messages carry no head flag, so it is inferred from the amount: with a base of 40, a
    // doubled 80 is a head hit and 40 is not.
    headHit = damage > base;
    const WeaponParamsObj* p = WeaponParamsOf(weaponType);
    // Rocket damage says nothing about the place of the hit, so it is not read as a head hit
    // however large it is.
    if (weaponType >= 1 && p != nullptr && p->bulletGroup == BulletGroup::rockets) headHit = false;
  }
  if (weaponType == kBomb || weaponType == kIgnition || weaponType == kMolotov || weaponType == kGrenade) headHit = false;
  const Vector3 normal = damagePos - fromPos;

  PlayerBattleView* battle = PlayerBattleView::current;
  const GameMode mode = battle != nullptr ? battle->gameMode() : GameMode::shooter;
  if (mode == GameMode::cooperative) {
    // In cooperative mode an attacker that cannot be found here is booked as -1 and the damage
    // still counts, while the other modes run the checks below.
    attackerId = character != nullptr ? character->onlineId : attacker != nullptr ? attackerId : -1;
  } else {
    // Without an attacker a hit counts only as the victim's own report of a fall, the bomb or
    // leaving the map.
    if (attacker == nullptr && !(OwnsViewHere(info) && OwnReportOnly(weaponType))) return;
    // Fire ticks that arrive after the flames are out on this client are ignored.
    if (weaponType == kFire && !isBurning()) return;
    if (weaponType == kGravity && !OwnsViewHere(info)) return;
    if (PlayerModeView* m = PlayerModeView::current;
        m != nullptr && !m->ValidateDamage(attacker, weaponType, damage, fromPos, damagePos, time))
      return;
    if (!info.local && !OwnsViewHere(info) && damage < 0) return;
  }
  const bool byLocal = character != nullptr && character->isLocalPlayer();
  // A player sees blood from its own hits at any quality; blood from others' hits needs quality
  // level 2 or more.
  const bool blood = byLocal || VexelQuality::cachedLevel >= 2;
  if (blood) PlayerBlood(damagePos, normal, weaponType);
  if ((weaponType == kIgnition || weaponType == kFire) && byLocal) character->DamageOther(*this);
  if (!(isLocalPlayer() && byLocal)) LocalDamage[attackerId] += damage;
  // The push runs from the source towards the hit point at unit length, so the distance of the
  // shot does not make it stronger. Melee weapons do not push.
  if (!IsMeleeWeapon(weaponType)) ApplyForce(Unit(normal), damagePos);
  if (!info.local && blood) PlayerBlood(damagePos, normal, weaponType);

  const PlayerConfig& config = PlayerConfig::playerConfig();
  // Regeneration is worked out only when the next hit arrives. With a delay of 5, a tick of 1, 10
  // health per tick and 60 damage taken, a hit after 7.5 seconds gives 2.5 past the delay, rounded
  // up to 3 ticks: 30 is healed and 30 is left before the new damage is added.
  const float delta = static_cast<float>(SafeTimeDiff(time, lastDamageTime)) - config.regenDelay;
  int steps = config.regenfrequency > 0 ? static_cast<int>(std::ceil(delta / config.regenfrequency)) : 0;
  // Exactly at the end of the delay the rounded quotient is 0, yet the first tick is due.
  if (delta == 0) steps += 1;
  // Healing stops at zero damage taken, so a long rest cannot lift the health above its maximum.
  if (steps >= 1) damageTaken -= std::min(damageTaken, steps * static_cast<int>(config.regenHp));
  damageTaken += damage;
  // Only the client that drives the victim starts the fire, so the burning is not started once per
  // client.
  if (weaponType == kIgnition && viewType == 0) SetFire(attackerId);
  // Must follow the regeneration above, which still needs the time of the previous hit.
  lastDamageTime = time;
  if (isLocalPlayer() && weaponType != kGravity)
    if (PlayerHud* hud = PlayerHud::current) hud->ShowDamageSprite(engine::Time::time(), fromPos);

  const int remaining = maxHealth() - damageTaken;
  NoteDamage(attackerId, damage, remaining < 1);
  if (remaining >= 1) {
    health = remaining;
    return;
  }
  // Exactly one client announces: the one that drives the attacker, or the
  // victim's own when no client drives one (it left, a monster, none).
  const bool announce = character != nullptr ? character->viewType == 0 : viewType == 0;
  // On the other clients a lethal hit changes no health and kills nobody yet; they wait for the
  // announced death.
  if (announce) DieOnServer(attackerId, headHit, weaponType, damage);
}

void PlayerScript::ApplyDamageAndCheckHealth(int16_t damage, bool headHit, int16_t weaponType, int32_t killerId,
                                             const PhotonMessageInfo& info) {
  health -= damage;
  const bool mine = info.local;
  // The victim survives only with a health between 1 and the maximum. Even then, a message that
  // came from another client which controls the victim's view kills it, since that client has the
  // final word on its own character.
  if (health >= 1 && health <= maxHealth() && (mine || !OwnsViewHere(info))) return;
  RealDie(killerId, headHit, weaponType, info);
}

// ------------------------------------------------------------------ flash-bang

void PlayerScript::ApplyFlash(const Vector3& pos) {
  if (InRoom()) {
    if (PhotonView* view = photonView()) view->RPC("_ApplyFlash", PhotonTargets::All, {Value(pos)});
  } else {
    _ApplyFlash(pos, LocalInfo());
  }
}

void PlayerScript::_ApplyFlash(const Vector3& pos, const PhotonMessageInfo&) {
  // The message reaches every client on the flashed character's view, but only the one playing
  // that character is blinded.
  if (!isLocalPlayer()) return;
  if (PlayerHud* hud = PlayerHud::current) hud->ApplyFlash(transform(), pos);
}

// ------------------------------------------------------------------ lag compensation

Vector3 PlayerScript::GetLagBufferPos(float time) const {
  const int newest = lagBufferCnt - 1;
  // The counter keeps growing while the slots are reused, so entries older than one buffer length
  // have been overwritten and must not be read.
  const int oldest = std::max(0, lagBufferCnt - kLagBufferSize);
  for (int k = newest; k >= oldest; --k) {
    const LagBufferData& e = lagBuffer[static_cast<size_t>(k & kLagBufferMask)];
    if (e.time > time) continue;
    // A time after the newest entry gives that entry's position; nothing is extrapolated.
    if (k == newest) return e.pos;
    const LagBufferData& n = lagBuffer[static_cast<size_t>((k + 1) & kLagBufferMask)];
    const float span = n.time - e.time;
    // Finds the place between two entries: for stamps of 10.0 and 10.1, a time of 10.05 gives the
    // midpoint. Two equal stamps would divide by zero, so the later entry is taken.
    const float f = span > 0 ? Mathf::Clamp01((time - e.time) / span) : 1.0f;
    return Vector3::Lerp(e.pos, n.pos, f);
  }
  // Reached when the buffer is empty or the time is older than everything in it; the present
  // position is then the best guess.
  return const_cast<PlayerScript*>(this)->transform().position();
}

std::optional<ValueArray> PlayerScript::GetReliablePosRot(float distance) {
  const Vector3 position = transform().position();
  const float yaw = rotationYmouseX, pitch = rotationXmouseY;
  bool refresh = lagBufferCnt < 1;
  if (!refresh) {
    const PlayerConfig& config = PlayerConfig::playerConfig();
    const ReliableTrace& l = _localReliableTrace;
    // At close range the same error in angle moves the end of the shot less, so twice the
    // deviation is tolerated below 5 units.
    const float angleScale = distance < 5 ? 2.0f : 1.0f;
    refresh = std::fabs(position.x - l.pos.x) > config.rPosposDelta ||
              std::fabs(position.y - l.pos.y) > config.rPosposDelta ||
              std::fabs(position.z - l.pos.z) > config.rPosposDelta ||
              std::fabs(WrapAngle(yaw - l.rot.x)) > config.rPosrotDeltaX * angleScale ||
              std::fabs(WrapAngle(pitch - l.rot.y)) > config.rPosrotDeltaY * angleScale;
    // The delta travels in signed tenths: a component beyond them would wrap,
    // so the trace is sent again instead (a whole turn of yaw, say).
    for (float d : {position.x - l.pos.x, position.y - l.pos.y, position.z - l.pos.z, yaw - l.rot.x, pitch - l.rot.y}) {
      // One signed byte of tenths reaches from -12.8 to 12.7. The angles are deliberately not
      // wrapped here, as deltaVector does not wrap them either: going from 359 to 1 gives -358 and
      // forces a new trace.
      const int tenths = Mathf::RoundToInt(d * 10.0f);
      if (tenths < -128 || tenths > 127) refresh = true;
    }
  }
  if (!refresh) return std::nullopt;
  // Keeps exactly the values that are sent, because later deltas are measured from here and the
  // receivers add them to the same numbers.
  _localReliableTrace = {position, {yaw, pitch}, static_cast<float>(DizuvoNetwork::time())};
  return ValueArray{Value(position), Value(Vector2{yaw, pitch})};
}

Vector5b PlayerScript::deltaVector() {
  const Vector3 d = transform().position() - _localReliableTrace.pos;
  Vector5b v;
  v.Set(0, DeltaByte(d.x * 10.0f));
  v.Set(1, DeltaByte(d.y * 10.0f));
  v.Set(2, DeltaByte(d.z * 10.0f));
  v.Set(3, DeltaByte((rotationYmouseX - _localReliableTrace.rot.x) * 10.0f));
  v.Set(4, DeltaByte((rotationXmouseY - _localReliableTrace.rot.y) * 10.0f));
  _deltaVector = v;
  return v;
}

void PlayerScript::TraceDamage(PlayerScript& victim, int16_t damage, int16_t distance, int16_t weaponType) {
  // Has to run before deltaVector: it may replace the stored position and angles, and the delta
  // must be measured from the new ones. After a replacement the delta is zero.
  const std::optional<ValueArray> reliable = GetReliablePosRot(distance);
  const Vector5b delta = deltaVector();
  const Value reliableValue = reliable ? Value(*reliable) : Value();
  if (victim.InRoom()) {
    // Sent on the victim's view although the attacker fills it in, so the server puts it in one
    // order with the victim's other damage.
    victim.SendDamage("_TraceDamage", {Value(onlineId), Value(damage), Value::Custom(delta), Value(weaponType),
                                       reliableValue});
  } else {
    victim._TraceDamage(onlineId, damage, Value::Custom(delta), weaponType, reliableValue, LocalInfo());
  }
}

void PlayerScript::AccurateTraceDamage(PlayerScript& victim, int16_t damage, int16_t weaponType, const Vector3& fromPos,
                                       const Vector3& damagePos) {
  if (victim.InRoom()) {
    victim.SendDamage("AccurateApplyDamage",
                      {Value(onlineId), Value(weaponType), Value(damage), Value(fromPos), Value(damagePos)});
  } else {
    victim.AccurateApplyDamage(onlineId, weaponType, damage, fromPos, damagePos, LocalInfo());
  }
}

void PlayerScript::_TraceDamage(int32_t attackerId, int16_t damage, const Value& vec, int16_t weaponType,
                                const Value& reliablePosRot, const PhotonMessageInfo& info) {
  PlayerScript* attacker = FindPlayer(attackerId);
  const Vector5b* delta = vec.TryGetCustom<Vector5b>();
  if (attacker == nullptr || delta == nullptr) return;
  if (damage > DamageCap(weaponType)) return;
  if (const ValueArray* reliable = reliablePosRot.TryGet<ValueArray>(); reliable != nullptr && reliable->size() == 2) {
    const Vector3 pos = (*reliable)[0].GetOr<Vector3>(Vector3::zero);
    const Vector2 rot = (*reliable)[1].GetOr<Vector2>(Vector2{});
    // Kept for the following shots as well: a message without this part adds its delta to the last
    // values stored here.
    attacker->_reliableTrace = {pos, rot, static_cast<float>(info.timestamp())};
    // Only other clients move their copy to the reported place; on the shooter's own client the
    // live character is already further on.
    if (!info.local) {
      attacker->correctPlayerPos = pos;
      attacker->rotationXmouseY = rot.y;
      attacker->rotationYmouseX = rot.x;
      attacker->correctPlayerRot = Quaternion::Euler(0, rot.x, 0);
    }
  }
  const ReliableTrace& r = attacker->_reliableTrace;
  // Delta bytes count tenths: a stored yaw of 90 and a byte of -15 give 88.5.
  const float yaw = r.rot.x + (*delta)[3] * 0.1f;
  const float pitch = r.rot.y + (*delta)[4] * 0.1f;
  engine::Transform* pivot = attacker->_cameraParentCached.get();
  if (pivot == nullptr) pivot = attacker->transform().Find("CameraPivot");
  Vector3 offset = pivot != nullptr ? pivot->localPosition() : Vector3::zero;
  offset = Vector3::Scale(offset, attacker->transform().localScale());
  // The eye offset turns with the yaw alone, while the pitch enters only the direction of the shot
  // below.
  const Vector3 eye = r.pos + Vector3{(*delta)[0] * 0.1f, (*delta)[1] * 0.1f, (*delta)[2] * 0.1f} +
                      Quaternion::Euler(0, yaw, 0) * offset;
  const Vector3 direction = Quaternion::Euler(-pitch, yaw, 0) * Vector3::forward;
  // The victim is taken where this client had it at the time of the message, and the middle of its
  // body serves as the target.
  const Vector3 centre = GetLagBufferPos(static_cast<float>(info.timestamp())) + Vector3::up * 0.5f * getHeight();
  const Vector3 end = eye + direction * FatalDistance(weaponType);
  const Vector3 seg = end - eye;
  const float lengthSq = seg.sqrMagnitude();
  // Finds the point of the shot's line closest to the victim's middle, as a share of its length: s
  // = 0.3 on a line of 100 is 30 units from the eye. Shares outside 0 to 1 fall back to the ends,
  // and a line without length stays at the eye.
  const float s = lengthSq > 0 ? Vector3::Dot(centre - eye, seg) / lengthSq : 0.0f;
  const Vector3 hit = s < 0 ? eye : s > 1 ? end : eye + seg * s;
  _RealApplyDamage(attacker, attackerId, weaponType, damage, eye, hit, info);
}

void PlayerScript::_SendReliablePosRot(const Vector3& pos, const Vector2& rot, const PhotonMessageInfo& info) {
  _reliableTrace = {pos, rot, static_cast<float>(info.timestamp())};
  if (info.local) return;
  correctPlayerPos = pos;
  rotationXmouseY = rot.y;
  rotationYmouseX = rot.x;
  correctPlayerRot = Quaternion::Euler(0, rot.x, 0);
}

int PlayerScript::DamageCap(int weaponId) {
  if (const WeaponParamsObj* p = WeaponParamsOf(weaponId)) {
    float best = 0;
    // The best of the listed damage values counts: 30, 35 and 42 give a cap of 84.
    for (float d : p->Damage) best = std::max(best, d);
    return static_cast<int>(2.0f * best);
  }
  return 10 * PlayerConfig::playerConfig().maxHealth;
}

// Truncated toward zero and held to 16 bits, so a catalogue's odd armour value cannot overflow.
static int16_t Truncate16(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0f, 32767.0f));
}

int16_t PlayerScript::CalcArmorDamage(int16_t damage, const ArmorDescObj& armor, int32_t weaponId) {
  // Armour is a percentage taken off: 50 damage against 30 armour leaves 35.
  const int16_t result = Truncate16(static_cast<float>(damage) * 0.01f * (100.0f - armor.armor));
  const auto* dress = gameObject().GetComponentInChildren<DressScript>(true);
  const SetKind set = dress != nullptr ? dress->setKind : SetKind::None;
  // The extra protection needs a dress of the same set as this armour and a catalogue weapon;
  // special sources get the plain armour value.
  if (set == SetKind::None || weaponId < 0 || armor.setKind != set) return result;
  const WeaponParamsObj* weapon = WeaponParamsOf(weaponId);
  // The perk and the weapon group are separate enumerations compared by number, so their values
  // must be kept in step.
  if (weapon == nullptr || static_cast<int32_t>(armor.setPerk) != static_cast<int32_t>(weapon->weaponGroup))
    return result;
  // The perk reduces what the armour let through, not the original damage: 35 with a perk of 10 is
  // 31.5, cut to 31.
  return Truncate16(static_cast<float>(result) * 0.01f * (100.0f - armor.perkAmmount));
}

}  // namespace vexel
