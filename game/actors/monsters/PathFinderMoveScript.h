#pragma once
// Moves a monster along nav-mesh paths at a fixed speed in the physics step:
// plans towards a goal at most once per re-planning delay, keeps the corners
// and walks them one by one.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMeshPath.h"
#include "game/actors/IMonsterMoveScript.h"

namespace engine {
class NavMeshAgent;
}

namespace vexel {

class PathFinderMoveScript : public engine::Behaviour, public IMonsterMoveScript {
 public:
  float _jumpTime = 0;
  float lastRefindPath = 0;
  float refindPathPeriod = 3;
  float jumpSpeed = 5;
  float speed = 4;
  float actorSize = 2;
  std::vector<engine::Vector3> path;  // the next corner last
  int32_t pathLength = 0;
  engine::NavMeshPath npath;
  engine::Vector3 _moveDirection;
  MoveType _moveType = MoveType::None;
  float gravityVel = 0;
  float waterBoobleSpeed = 3;
  bool _grounded = true;
  std::function<void()> PhyDelegate;
  engine::Vector3 _lastTargetPos;
  float _nextRandom = 0;
  engine::Vector3 rnd;
  int32_t _rndFlag = 0;
  float randomMoveChangeDelta = 5, randomMoveMinDelta = 1;
  // Plans the paths; none on the character controller mover, which asks the mesh itself.
  engine::Ref<engine::NavMeshAgent> _agent;

  template <class F>
  void Fields(F& f) {
    f("refindPathPeriod", refindPathPeriod);
    f("jumpSpeed", jumpSpeed);
    f("speed", speed);
    f("actorSize", actorSize);
    f("waterBoobleSpeed", waterBoobleSpeed);
    f("randomMoveChangeDelta", randomMoveChangeDelta);
    f("randomMoveMinDelta", randomMoveMinDelta);
  }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  engine::Vector3 moveDirection() const override { return _moveDirection; }
  void set_moveDirection(const engine::Vector3& direction) override { _moveDirection = direction; }
  void Translate(const engine::Vector3& direction) override;
  void SetPathFinderParams(float speed, float jumpSpeed, int height) override;
  void WalkingFollowTarget(const engine::Vector3& goal) override;
  void Stop() override;
  void Slave() override { slave_ = true; }
  void SetPosition(const engine::Vector3& point) override;
  bool IsReachable(const engine::Vector3&) const override { return true; }
  void TranslateTo(const engine::Vector3& goal) { WalkingFollowTarget(goal); }
  void RandomMovement(const engine::Vector3& goal, bool breakCurrent) { _CalcRandomMovement(goal, breakCurrent); }

  virtual void DropPhyUpdate();
  virtual void DoPhysics();
  virtual void Moving();
  virtual void _CalcRandomMovement(const engine::Vector3& goal, bool breakCurrent);

 protected:
  // A remote copy's mover leaves the object to the stream.
  bool slave_ = false;
  bool setPositionLogged_ = false;
  static float Step();
  // A path from `from` to `target` into npath, through the agent when there is one.
  bool PlanTo(const engine::Vector3& from, const engine::Vector3& target);
};

}  // namespace vexel
