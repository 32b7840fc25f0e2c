// What a message from another client may claim of a character, judged on
// this client's own copy: a death only by a killer that hurt it, a hit
// only from within the weapon's reach and sight, a move no faster than a
// character goes. The allowances are wide on purpose: a copy trails its owner
// by the stream's interval and the network's delay, and an honest player
// with a poor connection must never be refused.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "game/combat/HitLayers.h"
#include "game/data/WeaponParamsObj.h"
#include "game/player/PlayerScript.h"

namespace vexel {

using engine::Vector3;

namespace {

// How far the owner may be ahead of what this client saw of it: the stream's
// interval (0.25 s), a slow network's delay and jitter, with room to spare.
constexpr float kLagSeconds = 1.0f;
// A loaded machine or a match's end holds a copy's records back further: a
// moving owner may be that much further on at its last speed, and no more.
constexpr float kMaxRecordAgeSeconds = 3.0f;
// A body's half width and the bits of a position lost on the wire.
constexpr float kBodySlack = 3.0f;
// Falls, jump pads and jet packs move a character up or down faster than it runs.
constexpr float kVerticalSpeed = 60.0f;
// Pushes and jumps on top of the run; a vehicle's passengers go with it.
constexpr float kPushSpeed = 10.0f, kVehicleSpeed = 110.0f, kAfterDriveSeconds = 3.0f;
// Walls and blocks: what a shot cannot pass.
constexpr int kSightMask = (1 << hit::kDefaultLayer) | (1 << hit::kBlockLayer);

float Clock() { return engine::Time::unscaledTime(); }

float Planar(const Vector3& d) { return std::sqrt(d.x * d.x + d.z * d.z); }

}  // namespace

// ------------------------------------------------------------------ damage and deaths

void PlayerScript::NoteDamage(int32_t attackerId, int damage, bool lethal) {
  if (damage > 0) lifeDamage[attackerId] += damage;
  if (lethal && !DealtLethal(attackerId)) lethalFrom.push_back(attackerId);
}

void PlayerScript::ForgetLifeDamage() {
  lifeDamage.clear();
  lethalFrom.clear();
}

bool PlayerScript::DealtLethal(int32_t attackerId) const {
  return std::find(lethalFrom.begin(), lethalFrom.end(), attackerId) != lethalFrom.end();
}

float PlayerScript::TopSpeed() const { return std::max(runSpeed, sprintSpeed) + std::max(0.0f, _weaponWeight); }

std::string PlayerScript::ShotImpossible(PlayerScript& victim, int weaponId, double time) {
  const WeaponParamsObj* p = WeaponParamsOf(weaponId);
  const float range = p != nullptr ? std::max(p->Distance, p->fatalDistance) : 0.0f;
  if (range <= 0) return {};  // no reach to bound
  const bool splash = p->bulletGroup == BulletGroup::rockets;
  // Where each was, as this client knows it: at the message's time, last
  // streamed, and shown now.
  const float t = static_cast<float>(time);
  const Vector3 shooterAt[] = {viewType == 0 ? transform().position() : GetLagBufferPos(t), correctPlayerPos,
                               transform().position()};
  const Vector3 victimAt[] = {victim.viewType == 0 ? victim.transform().position() : victim.GetLagBufferPos(t),
                              victim.transform().position()};
  const float reach = range + (splash ? 10.0f : 0.0f) + kBodySlack + (TopSpeed() + victim.TopSpeed()) * kLagSeconds;
  float nearest = engine::Mathf::Infinity;
  for (const Vector3& s : shooterAt)
    for (const Vector3& v : victimAt) nearest = std::min(nearest, Vector3::Distance(s, v));
  if (nearest > reach)
    return engine::Format("{0} units away, beyond the weapon's reach of {1}", static_cast<int>(nearest),
                          static_cast<int>(range));
  if (splash) return {};  // a blast reaches round cover
  // Any clear line from an eye to the victim's body will do: first from where
  // each was at the message's time, then from anywhere either was in the last
  // second before it, as a copy that trails its owner round a corner sees it.
  const auto clear = [&](const Vector3& s, const Vector3& v) {
    const Vector3 eye = s + Vector3::up * 0.9f * getHeight();
    for (float part : {0.3f, 0.6f, 0.9f})
      if (!engine::Physics::Linecast(eye, v + Vector3::up * part * victim.getHeight(), kSightMask,
                                     engine::QueryTriggerInteraction::Ignore))
        return true;
    return false;
  };
  std::vector<Vector3> shooterWas{shooterAt[0], shooterAt[1]}, victimWas(std::begin(victimAt), std::end(victimAt));
  for (const Vector3& was : PositionsSince(t - kLagSeconds)) shooterWas.push_back(was);
  for (const Vector3& was : victim.PositionsSince(t - kLagSeconds)) victimWas.push_back(was);
  for (const Vector3& s : shooterWas)
    for (const Vector3& v : victimWas)
      if (clear(s, v)) return {};
  return "out of sight of the shooter";
}

std::vector<Vector3> PlayerScript::PositionsSince(float time) const {
  std::vector<Vector3> out;
  for (int k = lagBufferCnt - 1; k >= std::max(0, lagBufferCnt - kLagBufferSize); --k) {
    const LagBufferData& e = lagBuffer[static_cast<size_t>(k & kLagBufferMask)];
    if (e.time < time) break;
    out.push_back(e.pos);
  }
  return out;
}

// ------------------------------------------------------------------ places

float PlayerScript::TrailAllowance() const {
  if (viewType == 0 || !_hasStreamAnchor) return 0;
  // Only a copy last seen moving trails: one that stood still sent nothing new.
  return Planar(moveDir) * std::clamp(Clock() - _streamAnchorTime, 0.0f, kMaxRecordAgeSeconds);
}

bool PlayerScript::WasNear(const Vector3& point, float reach) {
  // Across the ground as the player runs; up and down as things fall (a
  // dropped flag lands at different times on different clients).
  const float allowed = reach + kBodySlack + TopSpeed() * kLagSeconds + TrailAllowance();
  const auto near = [&](const Vector3& at) {
    const Vector3 d = at - point;
    return Planar(d) <= allowed && std::fabs(d.y) <= allowed + kVerticalSpeed * kLagSeconds;
  };
  if (near(transform().position()) || (viewType != 0 && near(correctPlayerPos))) return true;
  // The last two seconds of records.
  const int newest = lagBufferCnt - 1, oldest = std::max({0, lagBufferCnt - kLagBufferSize, lagBufferCnt - 8});
  for (int k = newest; k >= oldest; --k)
    if (near(lagBuffer[static_cast<size_t>(k & kLagBufferMask)].pos)) return true;
  return false;
}

float PlayerScript::NearestSeen(const Vector3& point) {
  float nearest = Planar(transform().position() - point);
  if (viewType != 0) nearest = std::min(nearest, Planar(correctPlayerPos - point));
  const int newest = lagBufferCnt - 1, oldest = std::max({0, lagBufferCnt - kLagBufferSize, lagBufferCnt - 8});
  for (int k = newest; k >= oldest; --k)
    nearest = std::min(nearest, Planar(lagBuffer[static_cast<size_t>(k & kLagBufferMask)].pos - point));
  return nearest;
}

// ------------------------------------------------------------------ the stream and respawns

void PlayerScript::AnchorStream(const Vector3& at) {
  _streamAnchor = at;
  _streamAnchorTime = Clock();
  _hasStreamAnchor = true;
}

std::string PlayerScript::StreamMoveImpossible(const Vector3& to) {
  if (!_hasStreamAnchor || dead) return {};
  if (isDriveTransport) _lastDriveTime = Clock();
  const float elapsed = std::max(0.0f, Clock() - _streamAnchorTime) + kLagSeconds;
  const bool riding = Clock() - _lastDriveTime < kAfterDriveSeconds;
  const float speed = riding ? kVehicleSpeed : 2.0f * TopSpeed() + kPushSpeed;
  const Vector3 d = to - _streamAnchor;
  if (Planar(d) <= speed * elapsed + kBodySlack && std::fabs(d.y) <= kVerticalSpeed * elapsed + kBodySlack) return {};
  return engine::Format("a move of {0} units in {1:F2} s", static_cast<int>(d.magnitude()), elapsed - kLagSeconds);
}

bool PlayerScript::RespawnAllowed(bool betweenRounds) const { return dead || !_spawnedOnce || betweenRounds; }

bool PlayerScript::JustBetweenRounds() const { return engine::Time::time() - _betweenRoundsSeenAt <= kLagSeconds * 3; }

void PlayerScript::NoteRoundStart() {
  const float now = engine::Time::time();
  for (PlayerScript* c : engine::World::Get().FindObjectsOfType<PlayerScript>(true)) c->_betweenRoundsSeenAt = now;
}

}  // namespace vexel
