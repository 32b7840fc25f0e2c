/*
 * Holds an agent's settings and turns its calls into requests on the crowd agent that the
 * navigation system keeps for it. Without a system or crowd agent, the state getters fall back to
 * neutral answers such as zero, false or the transform's position. The crowd works at mesh height
 * and the object sits baseOffset_ above it, so positions gain the offset on the way out and lose
 * it on the way in.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavSystem.h"

namespace engine {

namespace {

// Negative numbers, NaN and infinities all become 0: 3.5 stays 3.5, while -2 gives 0.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

}  // namespace

NavMeshAgent::~NavMeshAgent() {
  if (system_) system_->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() { CurrentNavigation().AddAgent(*this); }

// Settings survive being disabled, but the destination does not. requested_ may keep its old
// value, since destination() reads it only while hasTarget_ is set.
void NavMeshAgent::OnDisable() {
  if (system_) system_->RemoveAgent(*this);
  hasTarget_ = false;
  braking_ = false;
}

void NavMeshAgent::SettingsChanged() {
  if (system_) system_->AgentSettingsChanged(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  if (!isOnNavMesh()) {
    Log::Error("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
    return false;
  }
  // Stored even if the request is then refused; hasTarget_ turns false in that case, and
  // destination() ignores the point.
  requested_ = target;
  hasTarget_ = system_->RequestTarget(*this, target);
  return hasTarget_;
}

Vector3 NavMeshAgent::destination() const {
  const dtCrowdAgent* ag = system_ ? system_->CrowdAgent(*this) : nullptr;
  // The corridor's target lies on the mesh and needs the offset added. requested_ below is
  // returned just as the caller gave it, without an offset.
  if (ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    const float* t = ag->corridor.getTarget();
    return Vector3(t[0], t[1] + baseOffset_, t[2]);
  }
  return hasTarget_ ? requested_ : transform().position();
}

void NavMeshAgent::ResetPath() {
  hasTarget_ = false;
  if (system_) system_->ResetTarget(*this);
}

bool NavMeshAgent::Warp(const Vector3& position) {
  // With a baseOffset_ of 0.5, a position at y = 1.5 is looked up at y = 1. A failed lookup
  // returns before hasTarget_ or the transform is touched.
  if (!system_ || !system_->Relocate(*this, position - Vector3::up * baseOffset_, false)) {
    Log::Warning("NavMeshAgent.Warp: no navigation mesh near the position");
    return false;
  }
  hasTarget_ = false;
  if (updatePosition_) {
    transform().set_position(nextPosition());
    // Read back from the transform, not from nextPosition(), so that it holds exactly what the
    // transform reports after the write.
    lastWritten_ = transform().position();
  }
  return true;
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
  if (!isOnNavMesh()) {
    // A reused path must not keep the corners of an earlier query.
    path.ClearCorners();
    return false;
  }
  Vector3 from = nextPosition() - Vector3::up * baseOffset_;
  return system_->Path(from, target, areaMask_, path);
}

bool NavMeshAgent::isOnOffMeshLink() const {
  const dtCrowdAgent* ag = CurrentNavigation().CrowdAgent(*this);
  return ag && ag->state == DT_CROWDAGENT_STATE_OFFMESH;
}

// Having a crowd agent is not enough: the crowd marks one that has no valid place on the mesh as
// invalid.
bool NavMeshAgent::isOnNavMesh() const {
  const dtCrowdAgent* ag = system_ ? system_->CrowdAgent(*this) : nullptr;
  return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::pathPending() const {
  const dtCrowdAgent* ag = system_ ? system_->CrowdAgent(*this) : nullptr;
  if (!ag) return false;
  unsigned char s = ag->targetState;
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Never true together with pathPending(), because a valid target is none of the three states
// tested there.
bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* ag = system_ ? system_->CrowdAgent(*this) : nullptr;
  return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

// Without a failed request the partial flag alone decides, so an agent with no target and the flag
// clear reports PathComplete.
NavMeshPathStatus NavMeshAgent::pathStatus() const {
  const dtCrowdAgent* ag = system_ ? system_->CrowdAgent(*this) : nullptr;
  if (!ag || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::PathInvalid;
  return ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

float NavMeshAgent::remainingDistance() const { return system_ ? system_->RemainingDistance(*this) : 0.0f; }

bool NavMeshAgent::remainingDistanceAtMost(float distance) const {
  // Without a system the remaining distance counts as 0, so the answer is true for a limit of 0 or
  // more and false for a negative one.
  return system_ ? system_->RemainingAtMost(*this, distance) : 0.0f <= distance;
}

NavMeshPath NavMeshAgent::path() const {
  NavMeshPath p;
  if (system_) system_->AgentPath(*this, p);
  return p;
}

Vector3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = system_ ? system_->CrowdAgent(*this) : nullptr;
  return ag ? Vector3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vector3::zero;
}

void NavMeshAgent::set_velocity(const Vector3& v) {
  dtCrowdAgent* ag = system_ ? system_->EditableCrowdAgent(*this) : nullptr;
  if (!ag) return;
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
    Log::Error("NavMeshAgent.velocity must be finite");
    return;
  }
  // Setting all three makes velocity() and desiredVelocity() agree at once, and leaves no older
  // velocity in the crowd agent for the next step to steer from.
  for (float* dst : {ag->vel, ag->nvel, ag->dvel}) {
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
  }
}

Vector3 NavMeshAgent::desiredVelocity() const {
  const dtCrowdAgent* ag = system_ ? system_->CrowdAgent(*this) : nullptr;
  return ag ? Vector3(ag->nvel[0], ag->nvel[1], ag->nvel[2]) : Vector3::zero;
}

Vector3 NavMeshAgent::nextPosition() const {
  const dtCrowdAgent* ag = system_ ? system_->CrowdAgent(*this) : nullptr;
  if (!ag) return transform().position();
  return Vector3(ag->npos[0], ag->npos[1] + baseOffset_, ag->npos[2]);
}

// Unlike Warp, this leaves hasTarget_ and the transform alone and does not report a failed move.
void NavMeshAgent::set_nextPosition(const Vector3& p) {
  if (system_) system_->Relocate(*this, p - Vector3::up * baseOffset_, true);
}

void NavMeshAgent::set_speed(float s) { speed_ = NonNegative(s); }
void NavMeshAgent::set_acceleration(float a) { acceleration_ = NonNegative(a); }
void NavMeshAgent::set_angularSpeed(float d) { angularSpeed_ = NonNegative(d); }
void NavMeshAgent::set_stoppingDistance(float d) { stoppingDistance_ = NonNegative(d); }
// The floor of 0.01 also catches rejected input: 0, -1 and NaN all end up as 0.01.
void NavMeshAgent::set_height(float h) { height_ = std::max(NonNegative(h), 0.01f); }
void NavMeshAgent::set_baseOffset(float o) { baseOffset_ = std::isfinite(o) ? o : 0.0f; }

void NavMeshAgent::set_radius(float r) {
  radius_ = std::max(NonNegative(r), 0.01f);
  // The system is handed the agent itself, so the new radius has to be stored before this call.
  SettingsChanged();
}

void NavMeshAgent::set_obstacleAvoidanceType(ObstacleAvoidanceType t) {
  // A cast can put any integer into the enum, so the range is checked on the number; a bad one
  // leaves the earlier setting in place.
  int v = static_cast<int>(t);
  if (v < 0 || v > 4) {
    Log::Error("NavMeshAgent.obstacleAvoidanceType must be 0 to 4, not " + std::to_string(v));
    return;
  }
  avoidance_ = t;
}

void NavMeshAgent::set_areaMask(int mask) { areaMask_ = mask; }

void NavMeshAgent::set_updatePosition(bool on) {
  // Only the change from off to on moves the object; setting it on again leaves the transform as
  // it is.
  if (on && !updatePosition_) {
    // Turned back on, the object jumps to where the agent is.
    transform().set_position(nextPosition());
    lastWritten_ = transform().position();
  }
  updatePosition_ = on;
}

}  // namespace engine
