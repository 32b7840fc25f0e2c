#pragma once
// Moves its object with a nav-mesh agent: the agent plans and steers, this
// component chooses when to give it a new destination, remembers goals that
// proved unreachable, and places the object itself (x and z exactly where the
// agent is, the height smoothed).
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/actors/IMonsterMoveScript.h"

namespace vexel {

class NavAgentMoveScript : public engine::Behaviour, public IMonsterMoveScript {
 public:
  static inline const engine::Vector3 INVALID{0, -32768, 0};

  // Height smoothing (the bot settings give them).
  float lerpMoveSpeedMin = 15, lerpMoveSpeedMax = 25, lerpDistantionMax = 1;

  void Awake() override;
  void Update() override;

  engine::Vector3 moveDirection() const override;
  void set_moveDirection(const engine::Vector3& direction) override { _moveDirection = direction; }
  void Translate(const engine::Vector3&) override {}
  void SetPathFinderParams(float speed, float jumpSpeed, int height) override;
  void WalkingFollowTarget(const engine::Vector3& goal) override;
  void Stop() override;
  void Slave() override;
  void SetPosition(const engine::Vector3& point) override;
  bool IsReachable(const engine::Vector3& point) const override;

  void TranslateTo(const engine::Vector3& goal) { WalkingFollowTarget(goal); }
  void SetPos(const engine::Vector3& position);
  void ChangeQuality(engine::ObstacleAvoidanceType filter);
  void ChangePath();
  bool IsNeededToChangePath() const;
  bool IsNearToTarget() const;
  engine::Vector3 velocity() const;
  engine::Vector3 globalVelocity() const;
  void MarkBad(const engine::Vector3& point);
  void CalculateNextWaypointTime(const engine::Vector3& goal);

  MoveType moveType() const { return _moveType; }
  engine::NavMeshAgent* agent() const { return _agent.get(); }
  const engine::Vector3& targetPos() const { return _targetPos; }
  const engine::Vector3& lastTargetPos() const { return _lastTargetPos; }
  const engine::Vector3& badTarget() const { return _badTarget; }

 private:
  bool AgentLive() const;

  engine::Vector3 _moveDirection;
  float _nextWayPointTime = 0;
  engine::Ref<engine::NavMeshAgent> _agent;
  MoveType _moveType = MoveType::None;
  engine::Vector3 _lastTargetPos = INVALID;
  float _nextSampleTime = 0;
  engine::Vector3 _targetPos;
  float _nextChangePath = 0;
  engine::Vector3 _badTarget = INVALID;
  float _batTargetTime = 0;
};

}  // namespace vexel
