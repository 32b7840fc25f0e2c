#pragma once
// What the input step hands the motor controller once per frame.
#include "engine/math/Quaternion.h"

namespace vexel {

struct PlayerCharacterInputs {
  float MoveAxisForward = 0;
  float MoveAxisRight = 0;
  engine::Quaternion CameraRotation = engine::Quaternion::identity;
  bool CrouchDown = false;
  bool SprintDown = false;
  bool AimDown = false;
};

}  // namespace vexel
