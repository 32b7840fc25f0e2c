#pragma once
// The drivable car: a vehicle on wheel colliders. The driver's client drives
// it with the input axes and sends its state every 0.25 s ("_NS"); every
// other client eases its copy toward the last state received.
#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "game/actors/vehicles/TransportScript.h"

namespace engine {
class WheelCollider;
}

namespace vexel {

class SimpleCarScript : public TransportScript {
 public:
  std::vector<engine::Ref<engine::SceneObject>> wheelsPhysGO;
  std::vector<engine::Ref<engine::WheelCollider>> wheelsPhys;
  std::vector<engine::Ref<engine::SceneObject>> wheelsModels;
  std::vector<bool> isWheelDriven;
  std::vector<float> wheelMaxRotateAngle;
  std::vector<float> wheelBrakeTorque;
  float motorTorque = 10;
  float maxRPM = 1000;
  float frictionTorque = 10;
  std::vector<float> wheelsRotateAngle;
  std::vector<engine::Vector3> wheelsPhysNullPos;
  engine::Vector3 centerOfMass;
  float ruleRotate = 0;  // steering, -1 (left) to 1 (right)
  engine::Ref<engine::SceneObject> ruleGO;
  float ruleMaxAngle = 30;
  engine::Vector3 ruleGOInitRotate;
  float audioPitchKoeff = 1.5f;
  float meanRPM = 0;
  engine::Vector3 newPosition;
  engine::Quaternion newRotation;
  engine::Vector3 newVelocity;
  engine::Vector3 newAngularVelocity;
  bool flagNewVelocities = false;
  float newMotorTorque = 0, newBrakeTorque = 0, newRuleRotate = 0;

  template <class F>
  void Fields(F& f) {
    TransportScript::Fields(f);
    f("wheelsPhysGO", wheelsPhysGO);
    f("wheelsModels", wheelsModels);
    ReadFlags(f, "isWheelDriven", isWheelDriven);
    f("wheelMaxRotateAngle", wheelMaxRotateAngle);
    f("wheelBrakeTorque", wheelBrakeTorque);
    f("motorTorque", motorTorque);
    f("maxRPM", maxRPM);
    f("frictionTorque", frictionTorque);
    f("centerOfMass", centerOfMass);
    f("ruleGO", ruleGO);
    f("ruleMaxAngle", ruleMaxAngle);
    f("audioPitchKoeff", audioPitchKoeff);
  }

  // The driver's input of one frame.
  struct Controls {
    float horizontal = 0, vertical = 0;
    bool right = false, left = false;  // the keys D and A
  };
  // Reads the input axes and keys, then drives.
  void DriveCar();
  void DriveCar(const Controls& in);

  void _NS(const engine::Vector3& position, const engine::Quaternion& rotation, const engine::Vector3& velocity,
           const engine::Vector3& angularVelocity, float motor, float brake, float rule,
           const PhotonMessageInfo& info);
  const RpcMethodTable& RpcMethods() const override;
  // The seven values of "_NS", in its order.
  void SerializeWrite(PhotonStream& stream) override;
  void SerializeRead(PhotonStream& stream) override;

 protected:
  void TransportInit() override;
  void TransportDrive(int32_t seat) override;
  void TransportUpdate(int32_t seat) override;
  void NetSender(int32_t seat) override;

 private:
  engine::WheelCollider* Wheel(size_t i) const;
  float BrakeOf(size_t i) const { return i < wheelBrakeTorque.size() ? wheelBrakeTorque[i] : 0.0f; }
  // The state "_NS" carries: position, rotation, velocity, spin, wheel 0's motor and brake torques, steering.
  engine::ValueArray State();
  // Keeps a received state within the car's own figures; false (nothing kept) when out of bounds.
  bool TakeState(const engine::Vector3& position, const engine::Quaternion& rotation, const engine::Vector3& velocity,
                 const engine::Vector3& angularVelocity, float motor, float brake, float rule);
  bool Driven(size_t i) const { return i < isWheelDriven.size() && isWheelDriven[i]; }

  // The models' last turns and the figures they came from: a car at rest turns them the same every frame.
  struct WheelTurn {
    engine::Quaternion from;  // the wheel collider's local rotation
    float angle = 0;          // the wheel's roll
    engine::Quaternion turn;
    bool known = false;
  };
  struct RuleTurn {
    engine::Vector3 euler;
    engine::Quaternion turn;
    bool known = false;
  };
  std::vector<WheelTurn> wheelTurns_;
  RuleTurn ruleTurn_;
};

}  // namespace vexel
