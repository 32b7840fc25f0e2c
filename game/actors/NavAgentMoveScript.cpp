/*
 * Follows a goal by feeding a nav-mesh agent and copying its motion back to the object.
 * WalkingFollowTarget filters incoming goals by distance and time before it sets a destination.
 * Update then places the object from the agent's position and, on arrival, may mark the goal as
 * bad, which IsReachable reports. Awake must run first, since it supplies the agent; a stopped
 * agent idles Update until WalkingFollowTarget releases it.
 */
#include "game/actors/NavAgentMoveScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/CharacterController.h"
#include "game/app/PlayerConfig.h"

namespace vexel {

using engine::Vector3;

namespace {
float Now() { return engine::Time::time(); }
}  // namespace

void NavAgentMoveScript::Awake() {
  engine::NavMeshAgent* agent = gameObject().GetComponent<engine::NavMeshAgent>();
  if (agent == nullptr) {
    agent = &gameObject().AddComponent<engine::NavMeshAgent>();
    agent->set_radius(PlayerConfig::playerConfig().colliderRadius);
  }
  // The agent only simulates. If it wrote the transform too, the height smoothing in Update would
  // be overridden.
  agent->set_updatePosition(false);
  _agent = agent;
  if (auto* controller = gameObject().GetComponent<engine::CharacterController>()) engine::Object::Destroy(controller);
  _lastTargetPos = INVALID;
  _badTarget = INVALID;
}

// Slave disables the agent, and through this test that also silences Update and Stop.
bool NavAgentMoveScript::AgentLive() const { return _agent && _agent->isActiveAndEnabled(); }

Vector3 NavAgentMoveScript::moveDirection() const { return globalVelocity(); }

void NavAgentMoveScript::SetPathFinderParams(float speed, float /*jumpSpeed*/, int height) {
  if (!_agent) return;
  _agent->set_speed(speed);
  _agent->set_height(static_cast<float>(height));
}

void NavAgentMoveScript::WalkingFollowTarget(const Vector3& goal) {
  // Off the mesh (none built, or fallen off it) there is nothing to plan on.
  if (!_agent || !_agent->isOnNavMesh()) return;
  _agent->set_isStopped(false);
  if (_agent->pathPending()) return;
  Vector3 g = goal;
  // A tenth of the distance, held between 1 and 10: a goal 50 away must move 5 to count as new,
  // one 5 away must move 1.
  const float threshold = engine::Mathf::Clamp(0.1f * Vector3::Distance(transform().position(), g), 1.0f, 10.0f);
  const float moved = Vector3::Distance(_lastTargetPos, g);
  if (moved < threshold && _agent->hasPath()) return;
  _lastTargetPos = g;
  const float now = Now();
  // Snapping the goal to the mesh happens at most once in two seconds; in between, the goal is
  // used as given.
  if (moved >= threshold && _nextSampleTime <= now) {
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(g, hit, 3.0f, engine::NavMesh::AllAreas)) g = hit.position;
    _nextSampleTime = now + 2.0f;
  }
  // Until this interval ends the agent is handed its previous destination again, although the new
  // goal is already remembered in _lastTargetPos.
  if (_nextChangePath <= now) {
    _targetPos = g;
    _nextChangePath = now + engine::Random::Range(0.5f, 1.0f);
  }
  CalculateNextWaypointTime(g);
  _agent->SetDestination(_targetPos);
}

void NavAgentMoveScript::Stop() {
  if (!AgentLive()) return;
  _moveDirection = Vector3::zero;
  _agent->set_isStopped(true);
  _agent->set_velocity(Vector3::zero);
}

void NavAgentMoveScript::Slave() {
  if (_agent) _agent->set_enabled(false);
}

void NavAgentMoveScript::SetPosition(const Vector3& point) {
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(point, hit, 10.0f, engine::NavMesh::AllAreas))
    transform().set_position(hit.position);
}

bool NavAgentMoveScript::IsReachable(const Vector3& point) const {
  // 9 is 3 squared and the comparison is strict, so a point exactly 3 units from the bad goal
  // counts as reachable.
  return !(_batTargetTime > Now() && (point - _badTarget).sqrMagnitude() < 9.0f);
}

void NavAgentMoveScript::SetPos(const Vector3& position) {
  if (_agent) _agent->Warp(position);
}

void NavAgentMoveScript::ChangeQuality(engine::ObstacleAvoidanceType filter) {
  if (_agent) _agent->set_obstacleAvoidanceType(filter);
}

void NavAgentMoveScript::ChangePath() {
  // Zero puts both deadlines in the past, so the next goal that gets through WalkingFollowTarget's
  // filter becomes the destination without waiting.
  _nextWayPointTime = 0;
  _nextChangePath = 0;
}

bool NavAgentMoveScript::IsNeededToChangePath() const { return _nextWayPointTime < Now() || IsNearToTarget(); }

bool NavAgentMoveScript::IsNearToTarget() const { return Vector3::Distance(transform().position(), _targetPos) < 1.0f; }

Vector3 NavAgentMoveScript::velocity() const {
  return _agent ? transform().InverseTransformDirection(_agent->velocity()) : Vector3::zero;
}

Vector3 NavAgentMoveScript::globalVelocity() const { return _agent ? _agent->velocity() : Vector3::zero; }

void NavAgentMoveScript::MarkBad(const Vector3& point) {
  _badTarget = point;
  _batTargetTime = Now() + 10.0f;
}

void NavAgentMoveScript::CalculateNextWaypointTime(const Vector3& goal) {
  const float speed = _agent ? _agent->speed() : 0.0f;
  // At speed 5 a goal 50 away takes 10 seconds, which puts the deadline 15 to 22 seconds ahead. A
  // speed of zero skips the division.
  const float travel = speed > 0 ? Vector3::Distance(transform().position(), goal) / speed : 0.0f;
  _nextWayPointTime = Now() + travel + engine::Random::Range(5.0f, 12.0f);
}

void NavAgentMoveScript::Update() {
  if (!AgentLive() || _agent->pathPending() || _agent->isStopped()) return;
  if (_agent->remainingDistanceAtMost(_agent->stoppingDistance())) {
    const float stop = _agent->stoppingDistance();
    // Arrived short of the goal: the goal is out of reach for a while.
    if ((_lastTargetPos - _agent->destination()).sqrMagnitude() >= 2.0f * stop * stop) MarkBad(_lastTargetPos);
    _agent->set_isStopped(true);
  }
  const Vector3 next = _agent->nextPosition();
  const Vector3 here = transform().position();
  const float delta = std::abs(here.y - next.y);
  // The rate grows with the height gap: at the default settings a gap of 0.5 gives 15 + 0.5 * 10 =
  // 20, and a frame of 0.02 seconds then closes 0.4 of it.
  const float k = lerpMoveSpeedMin + engine::Mathf::Clamp(lerpDistantionMax > 0 ? delta / lerpDistantionMax : 1.0f, 0.0f, 1.0f) *
                                         (lerpMoveSpeedMax - lerpMoveSpeedMin);
  const float y = engine::Mathf::Lerp(here.y, next.y, engine::Mathf::Clamp01(k * engine::Time::deltaTime()));
  transform().set_position({next.x, y, next.z});
}

}  // namespace vexel
