/*
 * Drives a character controller step by step. _CalcRandomMovement picks a level _moveDirection,
 * and ControllerStep adds the vertical speed of a jump, a fall, water or a ladder before moving.
 * gravityVel carries that speed between steps, while _moveType tells standing, rising and falling
 * apart. A PhyDelegate, while set, runs in place of the plain step.
 */
#include "game/actors/monsters/ControllerMoveScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/CharacterController.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/player/PlayerLinks.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

using engine::Vector3;

namespace {

// The battle controller's value comes first, then the battle view's, then -15. It is added to the
// vertical speed, so a negative value pulls down.
float Gravity() {
  if (BattleControllerScript* bcs = Vexel::BCS.get()) return bcs->cachedGravity;
  if (PlayerBattleView* battle = PlayerBattleView::current) return battle->cachedGravity();
  return -15;
}

bool Has(engine::CollisionFlags flags, engine::CollisionFlags bit) { return (flags & bit) != engine::CollisionFlags::None; }

}  // namespace

void ControllerMoveScript::Awake() { _controller = GetComponent<engine::CharacterController>(); }

void ControllerMoveScript::DoPhysics() {
  if (PhyDelegate) {
    PhyDelegate();
    return;
  }
  ControllerStep();
}

void ControllerMoveScript::ControllerStep() {
  engine::CharacterController* controller = _controller.get();
  if (controller == nullptr) return;
  const float now = engine::Time::time();
  const float dt = Step();
  const CubePhys phys =
      Vexel::WHS ? Vexel::WHS->GetCubePhysType(transform().position() + Vector3::up * 0.2f) : CubePhys::air;
  if (Has(controller->collisionFlags(), engine::CollisionFlags::Below)) {
    // A jump needs ground contact, an upward wish above 1 and a full second since the last one.
    if (_moveDirection.y > 1 && _jumpTime < now) {
      gravityVel = jumpSpeed;
      _moveType = MoveType::JumpUp;
      _jumpTime = now + 1;
    } else {
      _moveType = MoveType::None;
    }
  } else if (gravityVel > 0) {
    // A positive speed off the ground is still the rise of a jump. Once it is spent, or when the
    // body walks off a ledge, the fall starts from speed 0 and the reset is not repeated while it
    // lasts.
    _moveType = MoveType::JumpUp;
  } else if (_moveType != MoveType::Fall) {
    _moveType = MoveType::Fall;
    gravityVel = 0;
  }
  float u = 0;
  if (phys == CubePhys::water) {
    gravityVel = 0;
    // The bob has a period of two seconds: full speed up at 0.5 s, zero at 1 s, full speed down at
    // 1.5 s.
    u = waterBoobleSpeed * std::sin(now * engine::Mathf::PI);
    _moveDirection.y = u;
  } else if (phys == CubePhys::ledder) {
    gravityVel = 0;
    // On a ladder the caller's own vertical wish is the climbing speed, with no gravity.
    u = _moveDirection.y;
  } else if (_moveType == MoveType::None || _moveType == MoveType::JumpAcross) {
    gravityVel = 0;
    _moveDirection.y = 0;
  } else {
    gravityVel += Gravity() * dt;
    u = gravityVel;
    _moveDirection.y = u;
  }
  controller->Move(Vector3(_moveDirection.x, u, _moveDirection.z) * dt);
}

void ControllerMoveScript::DropPhyUpdate() {
  // The cap comes before the step, so a falling body still gains one step of gravity on top: with
  // saveFallVelocity at 10, -14 becomes -10 first.
  gravityVel = std::max(gravityVel, -PlayerConfig::playerConfig().saveFallVelocity);
  if (_controller && _controller->isGrounded()) PhyDelegate = nullptr;
  ControllerStep();
}

void ControllerMoveScript::_CalcRandomMovement(const Vector3& goal, bool breakCurrent) {
  // A leftover path is dropped, and the zeroed timer forces a new draw below.
  if (pathLength > 0) {
    pathLength = 0;
    _nextRandom = 0;
  }
  engine::CharacterController* controller = _controller.get();
  if (controller == nullptr) return;
  const float now = engine::Time::time();
  const Vector3 real = controller->velocity();
  // Pressed against a side at under half speed, the body gives up its heading early, unless a new
  // draw is due within 0.2 s anyway.
  if (real.magnitude() < 0.5f * speed && Has(controller->collisionFlags(), engine::CollisionFlags::Sides) &&
      _nextRandom - now > 0.2f && breakCurrent) {
    _nextRandom = 0;
    rnd = Vector3::zero;
  }
  if (_nextRandom < now) {
    Vector3 to = goal - transform().position();
    to.y = 0;
    const float h = to.magnitude();
    // The double remainder keeps the mode in 0 to 3 even for a negative flag: -1 gives 3. With the
    // goal between 1 and 10 away, successive modes pause, head for the goal, wander and pause; at
    // other distances each draw wanders.
    const int mode = ((_rndFlag % 4) + 4) % 4;
    if (h > 1 && h < 10 && mode == 1) {
      rnd = to / h;
    } else if (h > 1 && h < 10 && (mode == 0 || mode == 3)) {
      rnd = Vector3::zero;
    } else {
      rnd = engine::Random::insideUnitSphere();
    }
    _nextRandom = now + randomMoveMinDelta + engine::Random::value() * randomMoveChangeDelta;
    ++_rndFlag;
  }
  const Vector3 flat(rnd.x, 0, rnd.z);
  // Only the heading of rnd counts, as it is scaled to full speed; the guard avoids dividing by
  // zero. The y of 0 means wandering alone sets off no jump.
  const float m = flat.magnitude();
  _moveDirection = m <= 0.00001f ? Vector3::zero : flat / m * speed;
}

}  // namespace vexel
