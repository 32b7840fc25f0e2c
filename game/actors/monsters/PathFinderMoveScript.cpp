/*
 * Turns goals into stored nav-mesh corners and moves the transform along them in the fixed step.
 * WalkingFollowTarget decides whether a plan is due and PlanTo fills npath; pathLength then counts
 * the corners still ahead. Unless the mover is a slave, FixedUpdate runs DoPhysics, which steers
 * to the corner at pathLength - 1 and calls Moving. Stop, Translate and _CalcRandomMovement drop a
 * path by zeroing pathLength.
 */
#include "game/actors/monsters/PathFinderMoveScript.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/app/PlayerConfig.h"

namespace vexel {

using engine::Vector3;

namespace {

// Gives a vector of length speed: (3, 0, 4) at speed 4 becomes (2.4, 0, 3.2). A near-zero input
// yields zero instead of a division by nothing.
Vector3 Scaled(const Vector3& v, float speed) {
  const float m = v.magnitude();
  return m <= 0.00001f ? Vector3::zero : v / m * speed;
}

}  // namespace

float PathFinderMoveScript::Step() { return std::clamp(engine::Time::fixedDeltaTime(), 0.0f, 1.0f); }

void PathFinderMoveScript::Awake() {
  engine::NavMeshAgent* agent = GetComponent<engine::NavMeshAgent>();
  if (agent == nullptr) {
    agent = &gameObject().AddComponent<engine::NavMeshAgent>();
    agent->set_radius(0.23f);
    agent->set_height(1.64f);
  }
  // The agent only plans: this mover walks the corners itself.
  agent->set_updatePosition(false);
  agent->set_updateRotation(false);
  _agent = agent;
  // This mover walks by itself: a character controller would fight it.
  if (auto* controller = GetComponent<engine::CharacterController>()) engine::Object::Destroy(controller);
}

bool PathFinderMoveScript::PlanTo(const Vector3& from, const Vector3& target) {
  engine::NavMeshAgent* agent = _agent.get();
  if (agent == nullptr || !agent->isActiveAndEnabled())
    return engine::NavMesh::CalculatePath(from, target, engine::NavMesh::AllAreas, npath);
  // The agent stands where this mover has walked it; off the mesh it cannot plan.
  engine::NavMeshHit near;
  if (!engine::NavMesh::SamplePosition(from, near, 2, engine::NavMesh::AllAreas) || !agent->Warp(from)) {
    npath.ClearCorners();
    return false;
  }
  return agent->CalculatePath(target, npath);
}

void PathFinderMoveScript::Start() {
  for (engine::Collider* c : gameObject().GetComponents<engine::Collider>()) {
    if (dynamic_cast<engine::CharacterController*>(c) != nullptr) continue;
    const engine::Bounds b = c->bounds();
    // Half the collider's wider horizontal side becomes the reach radius DoPhysics uses; with no
    // such collider the field's value stays.
    actorSize = std::max(b.extents.x, b.extents.z);
    break;
  }
}

void PathFinderMoveScript::FixedUpdate() {
  if (!slave_) DoPhysics();
}

void PathFinderMoveScript::Translate(const Vector3& direction) {
  pathLength = 0;
  lastRefindPath = 0;
  _moveDirection = Scaled(direction, speed);
}

void PathFinderMoveScript::SetPathFinderParams(float newSpeed, float newJumpSpeed, int) {
  speed = newSpeed;
  jumpSpeed = newJumpSpeed;
}

void PathFinderMoveScript::Stop() {
  _moveDirection = Vector3::zero;
  pathLength = 0;
  lastRefindPath = 0;
}

void PathFinderMoveScript::SetPosition(const Vector3&) {
  if (setPositionLogged_) return;
  setPositionLogged_ = true;
  engine::Log::Error("PathFinderMoveScript.SetPosition is not implemented: " + gameObject().name() + " stays");
}

void PathFinderMoveScript::WalkingFollowTarget(const Vector3& goal) {
  const float now = engine::Time::time();
  if (!(now - lastRefindPath > refindPathPeriod) || _moveType != MoveType::None) return;
  const Vector3 pos = transform().position();
  // A goal that shifted by less than 2 keeps the current path, as long as the mover is still 2 or
  // more away from it. This return leaves lastRefindPath alone, so the next call checks again.
  if (pathLength > 0 && (goal - _lastTargetPos).magnitude() < 2 && (pos - goal).magnitude() >= 2) return;
  _lastTargetPos = goal;
  Vector3 target = goal;
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(goal, hit, 3, engine::NavMesh::AllAreas)) target = hit.position;
  if (!PlanTo(pos, target) ||
      npath.status() == engine::NavMeshPathStatus::PathInvalid) {
    // A failed plan puts the monster on the nearest mesh point within 2 units, so that a later
    // plan can start there. Any older path is kept.
    if (engine::NavMesh::SamplePosition(pos, hit, 2, engine::NavMesh::AllAreas)) transform().set_position(hit.position);
  } else {
    const auto& corners = npath.corners();
    // Stored in reverse, so the next corner is last and reaching it only takes a decrement of
    // pathLength.
    path.assign(corners.rbegin(), corners.rend());
    pathLength = static_cast<int32_t>(path.size());
  }
  if (pathLength == 0) Stop();
  _moveType = MoveType::None;
  // Set after Stop, which zeroes it. The stamp lies 1 to 3 s ahead, which lengthens the wait:
  // planned at 10 with a draw of 2 it is 12, and with a period of 3 the next plan comes after 15.
  lastRefindPath = now + engine::Random::Range(1.0f, 3.0f);
}

void PathFinderMoveScript::DoPhysics() {
  if (pathLength <= 0 || static_cast<size_t>(pathLength) > path.size()) {
    _moveDirection = Vector3::zero;
    return;
  }
  const Vector3 v = path[static_cast<size_t>(pathLength - 1)] - transform().position();
  const float d = v.magnitude();
  _moveDirection = d > 0.00001f ? v / d * speed : Vector3::zero;
  // The height test keeps a corner overhead from counting: with actorSize 2, one 1.5 straight up
  // is near enough but not reached. The distance is the one before this step's move.
  if (std::abs(v.y) < 1 && d < actorSize) --pathLength;
  Moving();
}

void PathFinderMoveScript::Moving() { transform().set_position(transform().position() + _moveDirection * Step()); }

void PathFinderMoveScript::DropPhyUpdate() {
  gravityVel = std::max(gravityVel, -PlayerConfig::playerConfig().saveFallVelocity);
  if (_grounded) PhyDelegate = nullptr;
  DoPhysics();
}

void PathFinderMoveScript::_CalcRandomMovement(const Vector3&, bool) {
  if (pathLength > 0) _nextRandom = 0;
  pathLength = 0;
}

}  // namespace vexel
