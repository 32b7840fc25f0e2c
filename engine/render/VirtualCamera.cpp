/*
 * Picks one virtual camera per frame and moves each brain's output towards it. Cameras and brains
 * register with the per-world system while enabled. In LateUpdate the system drops spent impulses,
 * finds the highest camera and passes it to every brain, which reads that camera's pose, shake
 * included, and applies or blends it. Impulses are stored as plain values and evaluated at each
 * listener's position when the pose is read.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
constexpr size_t kMaxImpulses = 64;  // a burst of explosions drops the oldest

// Strength over time: 1 through the sustain, then a squared fall to 0. With sustain 0.2 and decay
// 0.7, t = 0.55 gives k = 0.5 and a strength of 0.25. A decay of 0 ends at once and avoids the
// division.
float Envelope(const VirtualCameraSystem::Impulse& i, float t) {
  if (t < 0) return 0;
  if (t <= i.sustain) return 1;
  if (i.decay <= 0) return 0;
  float k = 1 - (t - i.sustain) / i.decay;
  return k <= 0 ? 0 : k * k;
}
}  // namespace

VirtualCameraSystem& VirtualCameraSystem::Current() { return World::Get().GetSystem<VirtualCameraSystem>(); }

CameraPose VirtualCamera::State() const {
  CameraPose pose{transform().position(), transform().rotation(), fieldOfView, nearClipPlane, farClipPlane};
  // The shake goes into the returned pose only; the camera's transform does not move, so shakes
  // cannot pile up from frame to frame.
  if (auto* listener = GetComponent<CameraImpulseListener>(); listener && listener->isActiveAndEnabled())
    pose.position += listener->Displacement();
  return pose;
}

void VirtualCamera::OnEnable() {
  auto& system = VirtualCameraSystem::Current();
  // A fresh number at each enable, so switching a camera off and on makes it the newest among
  // equal priorities.
  activation_ = system.nextActivation_++;
  system.cameras_.push_back(this);
}

void VirtualCamera::OnDisable() {
  if (World* world = World::current())
    if (auto* system = world->FindSystem<VirtualCameraSystem>()) std::erase(system->cameras_, this);
}

bool VirtualCamera::IsLive() const {
  for (auto* brain : VirtualCameraSystem::Current().brains_)
    if (brain->activeVirtualCamera() == this) return true;
  return false;
}

VirtualCamera* VirtualCameraSystem::Highest() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    if (!best || c->priority > best->priority || (c->priority == best->priority && c->activation_ > best->activation_))
      best = c;
  }
  return best;
}

void VirtualCameraSystem::LateUpdate() {
  float now = Time::time();
  // An impulse that starts later than now is dropped too, which clears leftovers if the clock has
  // gone back.
  std::erase_if(impulses_, [&](const Impulse& i) { return now - i.start > i.sustain + i.decay || now < i.start; });
  VirtualCamera* best = Highest();
  for (auto* brain : brains_) brain->Drive(best, Time::deltaTime());
}

void VirtualCameraSystem::AddImpulse(const Impulse& impulse) {
  if (impulses_.size() >= kMaxImpulses) impulses_.erase(impulses_.begin());
  impulses_.push_back(impulse);
}

Vector3 VirtualCameraSystem::ImpulseAt(const Vector3& position, int channelMask) const {
  float now = Time::time();
  Vector3 sum{};
  for (const Impulse& i : impulses_) {
    // Channels are bits: channel 2 does not reach a listener with mask 5.
    if ((i.channel & channelMask) == 0) continue;
    float distance = Vector3::Distance(position, i.position);
    // Full strength inside the radius, then a linear fade: radius 100 and dissipation 100 give 0.5
    // at distance 150. Without dissipation the edge is sharp.
    float reach = distance <= i.radius ? 1
                  : i.dissipation > 0 ? Mathf::Clamp01(1 - (distance - i.radius) / i.dissipation)
                                      : 0;
    float t = now - i.start;
    // A cosine, so the impulse starts at full displacement; a frequency of 0 gives a steady push.
    // At 10 per second, t = 0.55 gives -1: with strength 0.25 and reach 0.5, velocity (0, -1, 0)
    // adds (0, 0.125, 0).
    float shake = std::cos(2 * Mathf::PI * i.frequency * t);
    sum += i.velocity * (Envelope(i, t) * reach * shake);
  }
  return sum;
}

void CameraImpulseSource::GenerateImpulseWithVelocity(const Vector3& velocity) {
  GenerateImpulseAt(transform().position(), velocity);
}

void CameraImpulseSource::GenerateImpulseAt(const Vector3& position, const Vector3& velocity) {
  // The values are in the order of Impulse's fields and are taken now, so later changes to the
  // source do not alter a running impulse. Negative times and distances become 0.
  VirtualCameraSystem::Current().AddImpulse({position, velocity, Time::time(), std::max(0.0f, sustainTime),
                                             std::max(0.0f, decayTime), std::max(0.0f, frequency),
                                             std::max(0.0f, impactRadius), std::max(0.0f, dissipationDistance),
                                             channel});
}

Vector3 CameraImpulseListener::Displacement() const {
  return VirtualCameraSystem::Current().ImpulseAt(transform().position(), channelMask) * gain;
}

void CameraBrain::OnEnable() { VirtualCameraSystem::Current().brains_.push_back(this); }

void CameraBrain::OnDisable() {
  if (World* world = World::current())
    if (auto* system = world->FindSystem<VirtualCameraSystem>()) std::erase(system->brains_, this);
}

float CameraBrain::blendProgress() const {
  // A cut has duration 0 and counts as done, without dividing by it.
  return blendDuration_ <= 0 ? 1 : Mathf::Clamp01(blendElapsed_ / blendDuration_);
}

CameraPose CameraBrain::Current() const {
  // Without a Camera on the object, the lens values are CameraPose's defaults.
  CameraPose pose{transform().position(), transform().rotation()};
  if (auto* camera = GetComponent<Camera>()) {
    pose.fieldOfView = camera->fieldOfView;
    pose.nearClipPlane = camera->nearClipPlane;
    pose.farClipPlane = camera->farClipPlane;
  }
  return pose;
}

void CameraBrain::Drive(VirtualCamera* best, float dt) {
  if (!best) {
    // Forgetting the camera makes the next one count as the first, so it is cut to rather than
    // blended.
    active_ = {};
    return;  // the output camera keeps its last pose
  }
  if (best != active_.get()) {
    bool first = !active_;
    from_ = Current();  // mid-blend, the blend restarts from where the view is
    active_ = Ref<VirtualCamera>(best);
    blendDuration_ = first ? 0 : std::max(0.0f, defaultBlend);
    blendElapsed_ = 0;
  } else {
    blendElapsed_ += dt;
  }
  // Read anew each frame, so a blend follows a target that is still moving.
  CameraPose to = best->State();
  if (!isBlending()) return Apply(to);
  float t = blendProgress();
  // A quarter of the way through, 0.25 becomes 0.0625 * 2.5 = 0.15625; 0 and 1 stay as they are,
  // so the blend meets both poses exactly.
  t = t * t * (3 - 2 * t);  // ease in and out
  Apply({Vector3::Lerp(from_.position, to.position, t), Quaternion::Slerp(from_.rotation, to.rotation, t),
         Mathf::Lerp(from_.fieldOfView, to.fieldOfView, t), Mathf::Lerp(from_.nearClipPlane, to.nearClipPlane, t),
         Mathf::Lerp(from_.farClipPlane, to.farClipPlane, t)});
}

void CameraBrain::Apply(const CameraPose& pose) {
  transform().set_position(pose.position);
  transform().set_rotation(pose.rotation);
  if (auto* camera = GetComponent<Camera>()) {
    camera->fieldOfView = pose.fieldOfView;
    camera->nearClipPlane = pose.nearClipPlane;
    camera->farClipPlane = pose.farClipPlane;
  }
}

}  // namespace engine
