#pragma once
// A damped three-dimensional spring, integrated by velocity Verlet in
// sub-steps of at most 1/61 s so that slow frames stay stable.
#include "engine/math/Vector3.h"

namespace vexel {

struct SpringSettings {
  float damping = 16;
  float stiffness = 169;
  float mass = 1;
  float speed = 1;  // time scale, 1 = real time
  template <class F>
  void Fields(F& f) {
    f("damping", damping);
    f("stiffness", stiffness);
    f("mass", mass);
    f("speed", speed);
  }
};

class Spring {
 public:
  SpringSettings settings;
  engine::Vector3 initialVelocity, start, end;
  engine::Vector3 currentValue, currentVelocity, currentAcceleration;
  bool isFirstEvaluate = true;
  float stepSize = 1.0f / 61.0f;

  // Advances by the frame time and returns the value.
  engine::Vector3 Evaluate();
  engine::Vector3 Evaluate(const SpringSettings& newSettings) {
    settings = newSettings;
    return Evaluate();
  }
  // Advances by dt seconds of the spring's time before the speed scale.
  engine::Vector3 Advance(float frameTime);
  // The sub-steps a frame of dt (after the speed scale) is cut into.
  int SubSteps(float dt) const;
  void Adjust(const SpringSettings& newSettings) { settings = newSettings; }
  void UpdateEndValue(const engine::Vector3& value) { end = value; }
  void UpdateEndValue(const engine::Vector3& value, const engine::Vector3& velocity) {
    currentVelocity = velocity;
    end = value;
  }

 private:
  void Reset();
};

}  // namespace vexel
