/*
 * Turns the driver's input into wheel torques and steering, and moves the copies on other clients
 * toward the state they receive. DriveCar sets the torques; TransportUpdate averages the wheels'
 * rpm into meanRPM, which the next DriveCar uses to weaken the motor or to choose braking. State
 * goes out by "_NS" or the view stream, and both ways in end in TakeState, which only stores
 * targets. TransportUpdate then eases the car toward them and turns the visible wheels and the
 * steering part.
 */
#include "game/actors/vehicles/SimpleCarScript.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/app/Vexel.h"
#include "game/app/VexelInput.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/NetObjectBounds.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonStream.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Value;
using engine::Vector3;

// Equal to the bit, as a kept answer needs: -0 differs from 0 and a NaN matches itself.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Radians per second no car turns faster than.
constexpr float kMostSpin = 50;

}  // namespace

const RpcMethodTable& SimpleCarScript::RpcMethods() const {
  static const RpcMethodTable table = [](const RpcMethodTable& base) {
    RpcMethodTable t = base;
    // Checked again by the handler against the car's own figures.
    const ArgRule torque = ArgRule::Float(-1e7, 1e7);
    // The rules follow the order of _NS's parameters, which is also the order of State() and
    // SerializeRead; a change to one needs the same change in the others. Any member passes here,
    // and the handler then accepts only the car's controller.
    t.push_back(VEXEL_RPC(SimpleCarScript, _NS, SenderRule::Member(),
                          {ArgRule::Of(engine::ValueType::Vector3), ArgRule::Of(engine::ValueType::Quaternion),
                           ArgRule::Of(engine::ValueType::Vector3), ArgRule::Of(engine::ValueType::Vector3), torque,
                           torque, ArgRule::Float(-1, 1)}));
    return t;
  }(TransportScript::RpcMethods());
  return table;
}

// Null both for an index past the end and for an entry without a collider, so callers need a
// single check.
engine::WheelCollider* SimpleCarScript::Wheel(size_t i) const { return i < wheelsPhys.size() ? wheelsPhys[i].get() : nullptr; }

void SimpleCarScript::TransportInit() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->set_centerOfMass(centerOfMass);
  wheelsPhys.clear();
  wheelsPhysNullPos.clear();
  for (const auto& go : wheelsPhysGO) {
    engine::WheelCollider* wheel = go ? go->GetComponent<engine::WheelCollider>() : nullptr;
    // A missing object or collider still takes a place, so that index i means the same wheel in
    // all the per-wheel lists.
    wheelsPhys.emplace_back(wheel);
    wheelsPhysNullPos.push_back(go ? go->transform().localPosition() : Vector3::zero);
  }
  wheelsRotateAngle.assign(wheelsPhys.size(), 0.0f);
  if (ruleGO) {
    // eulerAngles are already in [0, 360).
    ruleGOInitRotate = ruleGO->transform().localEulerAngles();
  }
  // Until a first state arrives a follower holds where it stands.
  newPosition = transform().position();
  newRotation = transform().rotation();
}

void SimpleCarScript::TransportDrive(int32_t seat) {
  if (seat == 0) DriveCar();
}

void SimpleCarScript::DriveCar() {
  Controls in;
  in.horizontal = VexelInput::GetAxis("Horizontal");
  in.vertical = VexelInput::GetAxis("Vertical");
  in.right = engine::Input::GetKey(engine::KeyCode::D);
  in.left = engine::Input::GetKey(engine::KeyCode::A);
  DriveCar(in);
}

void SimpleCarScript::DriveCar(const Controls& in) {
  // At a meanRPM of 250 with maxRPM 1000 the factor is 0.75, so a motorTorque of 10 drives with
  // 7.5. From maxRPM upward it is 0 and the motor adds nothing.
  const float factor = std::max(0.0f, 1.0f - std::fabs(meanRPM) / maxRPM);
  const float v = in.vertical;
  // Released on all wheels first, because drive() leaves undriven wheels alone unless it brakes;
  // they would otherwise keep the brake of an earlier call.
  for (size_t i = 0; i < wheelsPhys.size(); ++i)
    if (auto* w = Wheel(i)) w->set_brakeTorque(0);
  // Pushing against the roll brakes; otherwise the motor drives, weaker as the wheels spin up.
  auto drive = [&](bool against, float torque) {
    for (size_t i = 0; i < wheelsPhys.size(); ++i) {
      engine::WheelCollider* w = Wheel(i);
      if (w == nullptr) continue;
      if (against) {
        w->set_motorTorque(0);
        w->set_brakeTorque(BrakeOf(i));
      } else if (Driven(i)) {
        w->set_motorTorque(torque);
        w->set_brakeTorque(0);
      }
    }
  };
  if (v > 0.1f) {
    // Rolling back at up to 10 rpm still counts as standing, so the motor pulls away at once
    // instead of braking first.
    drive(meanRPM < -10, motorTorque * factor);
  } else if (v < -0.1f) {
    drive(meanRPM > 10, -(motorTorque * factor));
  } else {
    for (size_t i = 0; i < wheelsPhys.size(); ++i)
      if (auto* w = Wheel(i)) {
        w->set_motorTorque(0);
        w->set_brakeTorque(frictionTorque);
      }
  }

  // With a fixed step of 0.02 s this is 0.3, so the steering goes from the middle to full lock in
  // four calls: 0.3, 0.6, 0.9, 1.
  const float step = 15 * engine::Time::fixedDeltaTime();
  if (in.right || in.horizontal > 0.2f) {
    ruleRotate = std::min(ruleRotate + step, 1.0f);
  } else if (in.left || in.horizontal < -0.2f) {
    ruleRotate = std::max(ruleRotate - step, -1.0f);
  } else if (std::fabs(ruleRotate) > 0.05f) {
    // Stops at the middle: a step past it would swing from side to side for ever.
    ruleRotate = ruleRotate > 0 ? std::max(ruleRotate - step, 0.0f) : std::min(ruleRotate + step, 0.0f);
  } else {
    ruleRotate = 0;
  }
  for (size_t i = 0; i < wheelsPhys.size(); ++i) {
    engine::WheelCollider* w = Wheel(i);
    if (w == nullptr) continue;
    // The steering share scales each wheel's own limit: 30 degrees at 0.5 gives 15. A wheel
    // without an entry stays straight.
    const float angle = (i < wheelMaxRotateAngle.size() ? wheelMaxRotateAngle[i] : 0.0f) * ruleRotate;
    w->set_steerAngle(angle);
    w->transform().set_localRotation(Quaternion::Euler(0, angle, 0));
  }

  if (BattleControllerScript* bcs = Vexel::BCS.get(); bcs != nullptr && bcs->ps)
    bcs->ps->rotationYmouseX = Mathf::Clamp(bcs->ps->rotationYmouseX, -60.0f, 60.0f);
}

void SimpleCarScript::TransportUpdate(int32_t seat) {
  // An id of 0 in the first place means that nobody drives, and each wheel is then held by its own
  // brake torque.
  const bool seatZeroFree = driversId.empty() || driversId[0] == 0;
  if (seatZeroFree)
    for (size_t i = 0; i < wheelsPhys.size(); ++i)
      if (auto* w = Wheel(i)) w->set_brakeTorque(BrakeOf(i));

  const float dt = engine::Time::deltaTime();
  if (Follows(seat)) {
    // The share of the remaining way covered in this frame: at 10 sends a second and a frame of
    // 0.02 s it is 0.2. The clamp keeps a long frame from overshooting the target.
    const float t = Mathf::Clamp(dt * static_cast<float>(DizuvoNetwork::sendRateOnSerialize()), 0.0f, 1.0f);
    transform().set_position(Vector3::Lerp(transform().position(), newPosition, t));
    transform().set_rotation(Quaternion::Slerp(transform().rotation(), newRotation, t));
    for (size_t i = 0; i < wheelsPhys.size(); ++i)
      if (auto* w = Wheel(i)) {
        w->set_motorTorque(Mathf::Lerp(w->motorTorque(), newMotorTorque, t));
        w->set_brakeTorque(Mathf::Lerp(w->brakeTorque(), newBrakeTorque, t));
      }
    ruleRotate = Mathf::Lerp(ruleRotate, newRuleRotate, t);
    // Velocities are applied once for each state taken, and physics carries the body on from
    // there. Setting them on every frame would hold the body at an old speed.
    if (flagNewVelocities) {
      if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->set_velocity(newVelocity);
        body->set_angularVelocity(newAngularVelocity);
      }
      flagNewVelocities = false;
    }
  } else {
    // The targets track the car while this client does not follow, so if it starts to follow, the
    // car is not pulled back to an old state.
    newPosition = transform().position();
    newRotation = transform().rotation();
  }

  float sum = 0;
  for (size_t i = 0; i < wheelsPhys.size(); ++i)
    if (auto* w = Wheel(i)) sum += w->rpm();
  meanRPM = wheelsPhys.empty() ? 0.0f : sum / static_cast<float>(wheelsPhys.size());

  for (size_t i = 0; i < wheelsPhys.size(); ++i) {
    engine::WheelCollider* w = Wheel(i);
    if (w == nullptr || i >= wheelsRotateAngle.size()) continue;
    float& angle = wheelsRotateAngle[i];
    angle += w->rpm() * dt * 6;  // rpm to degrees per second
    // A NaN or infinity would otherwise stay in the running sum for good.
    if (!std::isfinite(angle)) angle = 0;
    // Leaves less than one full turn, so the loops below run at most once: 190 becomes -170.
    angle = std::fmod(angle, 360.0f);
    while (angle > 180) angle -= 360;
    while (angle < -180) angle += 360;
    engine::SceneObject* model = i < wheelsModels.size() ? wheelsModels[i].get() : nullptr;
    if (model == nullptr) continue;
    engine::Transform& m = model->transform();
    const engine::Transform& c = w->transform();
    Vector3 p = m.localPosition();
    p.y += c.localPosition().y - (i < wheelsPhysNullPos.size() ? wheelsPhysNullPos[i].y : 0.0f);
    m.set_localPosition(p);
    const Quaternion from = c.localRotation();
    if (wheelTurns_.size() <= i) wheelTurns_.resize(i + 1);
    // Taken after the resize, which may move the elements and would leave an earlier reference
    // dangling.
    WheelTurn& kept = wheelTurns_[i];
    if (!kept.known || !SameBits(kept.from, from) || !SameBits(kept.angle, angle))
      kept = {from, angle, Quaternion::Euler(0, from.eulerAngles().y, angle), true};
    m.set_localRotation(kept.turn);
  }

  if (ruleGO) {
    const Vector3 euler = ruleGOInitRotate + Vector3(0, 1, 0) * (ruleMaxAngle * ruleRotate);
    if (!ruleTurn_.known || !SameBits(ruleTurn_.euler, euler)) ruleTurn_ = {euler, Quaternion::Euler(euler), true};
    ruleGO->transform().set_localRotation(ruleTurn_.turn);
  }
  // The pitch is 1 at rest and rises with wheel speed in either direction: at 500 of 1000 rpm and
  // a factor of 1.5 it is 1.75.
  if (auto* sound = GetComponent<engine::AudioSource>())
    sound->pitch = audioPitchKoeff * std::fabs(meanRPM) / maxRPM + 1;
}

void SimpleCarScript::NetSender(int32_t seat) {
  if (seat != 0 || !InRoom()) return;
  SendToOthers("_NS", State());
}

engine::ValueArray SimpleCarScript::State() {
  auto* body = GetComponent<engine::Rigidbody>();
  // Wheel 0 speaks for all the wheels: a receiver eases every wheel toward its two torques.
  engine::WheelCollider* w0 = Wheel(0);
  return {Value(transform().position()), Value(transform().rotation()),
          Value(body != nullptr ? body->velocity() : Vector3::zero),
          Value(body != nullptr ? body->angularVelocity() : Vector3::zero),
          Value(w0 != nullptr ? w0->motorTorque() : 0.0f), Value(w0 != nullptr ? w0->brakeTorque() : 0.0f),
          Value(ruleRotate)};
}

void SimpleCarScript::SerializeWrite(PhotonStream& stream) {
  for (Value& v : State()) stream.SendNext(std::move(v));
}

void SimpleCarScript::SerializeRead(PhotonStream& stream) {
  Init();
  // Read into locals, so that a short or mistyped record leaves the car's targets as they were.
  Vector3 position, velocity, spin;
  Quaternion rotation;
  float motor = 0, brake = 0, rule = 0;
  stream.Serialize(position);
  stream.Serialize(rotation);
  stream.Serialize(velocity);
  stream.Serialize(spin);
  stream.Serialize(motor);
  stream.Serialize(brake);
  stream.Serialize(rule);
  if (stream.bad()) {
    engine::Log::Error("SimpleCarScript: a car state in the view stream is short or of the wrong types");
    return;
  }
  if (!TakeState(position, rotation, velocity, spin, motor, brake, rule))
    engine::Log::Error("SimpleCarScript: a car state in the view stream is out of bounds");
}

void SimpleCarScript::_NS(const Vector3& position, const Quaternion& rotation, const Vector3& velocity,
                          const Vector3& angularVelocity, float motor, float brake, float rule,
                          const PhotonMessageInfo& info) {
  Init();
  if (!FromController(info)) return Refuse("_NS", info, "not the client that drives the car");
  if (!TakeState(position, rotation, velocity, angularVelocity, motor, brake, rule))
    Refuse("_NS", info, "a state out of bounds");
}

bool SimpleCarScript::TakeState(const Vector3& position, const Quaternion& rotation, const Vector3& velocity,
                                const Vector3& angularVelocity, float motor, float brake, float rule) {
  // Every check comes before the first assignment, so a refused state changes nothing. The spin is
  // tested for being finite first, since a NaN magnitude would pass the comparison with kMostSpin.
  if (!ValidMotion(position, rotation, velocity) || !Vector3::IsFinite(angularVelocity) ||
      angularVelocity.magnitude() > kMostSpin || !std::isfinite(motor) || !std::isfinite(brake) || !std::isfinite(rule))
    return false;
  // Wheel 0 may carry either the coasting friction or a wheel's brake, so the limit is the largest
  // of them: friction 10 with brakes of 50 and 80 allows 80.
  float mostBrake = frictionTorque;
  for (float b : wheelBrakeTorque) mostBrake = std::max(mostBrake, b);
  newPosition = position;
  newRotation = rotation.normalized();
  newVelocity = velocity;
  newAngularVelocity = angularVelocity;
  // Negative torque is reverse drive. The absolute value keeps the lower bound below the upper one
  // even if motorTorque is set negative.
  newMotorTorque = Mathf::Clamp(motor, -std::fabs(motorTorque), std::fabs(motorTorque));
  newBrakeTorque = Mathf::Clamp(brake, 0.0f, mostBrake);
  newRuleRotate = Mathf::Clamp(rule, -1.0f, 1.0f);
  flagNewVelocities = true;
  return true;
}

}  // namespace vexel
