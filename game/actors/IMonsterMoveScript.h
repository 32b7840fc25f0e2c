#pragma once
// What a monster (or a bot's brain) asks of the component that moves its object.
#include "engine/math/Vector3.h"

namespace vexel {

// The phase of a mover: only the path-finder mover leaves None.
enum class MoveType : int { None = 0, Fall = 1, JumpUp = 2, JumpAcross = 3 };

class IMonsterMoveScript {
 public:
  virtual ~IMonsterMoveScript() = default;
  virtual engine::Vector3 moveDirection() const = 0;
  virtual void set_moveDirection(const engine::Vector3& direction) = 0;
  virtual void Translate(const engine::Vector3& direction) = 0;
  virtual void SetPathFinderParams(float speed, float jumpSpeed, int height) = 0;
  // May be called every frame: the mover decides when to plan again.
  virtual void WalkingFollowTarget(const engine::Vector3& goal) = 0;
  virtual void Stop() = 0;
  // A remote copy: the mover must not move the object by itself.
  virtual void Slave() = 0;
  virtual void SetPosition(const engine::Vector3& point) = 0;
  virtual bool IsReachable(const engine::Vector3& point) const = 0;
};

}  // namespace vexel
