/*
 * Carries a body through three states: animated, limp under physics, and blending back.
 * set_ragdolled makes the first two changes and, on getting up, records the fallen pose;
 * LateUpdate then lines the object up with that pose for a short window and fades the parts
 * towards the animation until the state is animated again. Start has to run first, since it fills
 * the part list and the animator that the other methods read.
 */
#include "game/combat/RagdollHelper.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace vexel {

using engine::HumanBodyBones;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Flattened to the ground and of length 1 (zero when too short).
Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v.magnitude() > 0.00001f ? v.normalized() : Vector3::zero;
}

// The walk starts at the transform itself, so the root counts as below itself.
bool Below(const engine::Transform& t, const engine::Transform& root) {
  for (const engine::Transform* p = &t; p != nullptr; p = p->parent())
    if (p == &root) return true;
  return false;
}

}  // namespace

void RagdollHelper::Start() {
  SetKinematic(true);
  // Cleared first so that a second Start can't list the parts twice.
  bodyParts.clear();
  for (engine::Transform* t : gameObject().GetComponentsInChildren<engine::Transform>(true))
    bodyParts.push_back({engine::Ref<engine::Transform>(t), Vector3::zero, Quaternion::identity});
  anim = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
}

void RagdollHelper::SetKinematic(bool on) {
  for (engine::Rigidbody* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) body->set_isKinematic(on);
}

engine::Transform* RagdollHelper::Bone(HumanBodyBones bone) const {
  return anim ? anim->GetBoneTransform(bone) : nullptr;
}

Vector3 RagdollHelper::FeetMiddle() const {
  engine::Transform* left = Bone(HumanBodyBones::LeftFoot);
  engine::Transform* right = Bone(HumanBodyBones::RightFoot);
  if (left != nullptr && right != nullptr) return (left->position() + right->position()) * 0.5f;
  engine::Transform* hips = Bone(HumanBodyBones::Hips);
  return hips != nullptr ? hips->position() : transform().position();
}

void RagdollHelper::set_ragdolled(bool on) {
  if (on) {
    if (state != RagdollState::animated) return;
    SetKinematic(false);
    // A running animator would write its own pose over the one physics gives the bones.
    if (anim) anim->set_enabled(false);
    state = RagdollState::ragdolled;
    return;
  }
  if (state != RagdollState::ragdolled) return;
  SetKinematic(true);
  ragdollingEndTime = engine::Time::time();
  if (anim) anim->set_enabled(true);
  state = RagdollState::blendToAnim;
  engine::Transform* hips = Bone(HumanBodyBones::Hips);
  if (hips != nullptr && anim && !anim->applyRootMotion) {
    // Read before the object moves, because moving it carries the hips along; zeroing their local
    // position then puts them on the object's new place.
    const Vector3 at = hips->position();
    transform().set_position(at);
    hips->set_localPosition(Vector3::zero);
  }
  for (BodyPart& part : bodyParts) {
    if (!part.transform) continue;
    // Kept in world space, so the stored pose stays put while LateUpdate moves and turns the
    // object above it.
    part.storedPosition = part.transform->position();
    part.storedRotation = part.transform->rotation();
  }
  // Toe bones are not part of the skeleton here: the feet stand in for them.
  ragdolledFeetPosition = FeetMiddle();
  engine::Transform* head = Bone(HumanBodyBones::Head);
  ragdolledHeadPosition = head != nullptr ? head->position() : transform().position();
  ragdolledHipPosition = hips != nullptr ? hips->position() : transform().position();
  if (anim) {
    // Hips facing upwards mean the body lies on its back. Without hips the belly get-up is chosen.
    const bool onBack = hips != nullptr && hips->forward().y > 0;
    anim->SetBool(onBack ? "GetUpFromBack" : "GetUpFromBelly", true);
  }
}

void RagdollHelper::LateUpdate() {
  if (state != RagdollState::blendToAnim) return;
  const float now = engine::Time::time();
  engine::Transform* hips = Bone(HumanBodyBones::Hips);
  if (now <= ragdollingEndTime + mecanimToGetUpTransitionTime) {
    const Vector3 hipsNow = hips != nullptr ? hips->position() : ragdolledHipPosition;
    // Shifts the object by the gap between the fallen and the animated hips; without hips the gap
    // is zero and it stays.
    Vector3 root = transform().position() + (ragdolledHipPosition - hipsNow);
    float ground = 0;  // no ground under the body: height 0
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(root, Vector3::down)) {
      if (hit.collider == nullptr || Below(hit.collider->transform(), transform())) continue;
      // The highest hit wins, and as the search starts from 0, hits lower than that leave the
      // height at 0.
      ground = std::max(ground, hit.point.y);
    }
    root.y = ground;
    transform().set_position(root);
    engine::Transform* head = Bone(HumanBodyBones::Head);
    const Vector3 fallen = Flat(ragdolledHeadPosition - ragdolledFeetPosition);
    const Vector3 animated = Flat((head != nullptr ? head->position() : root) - FeetMiddle());
    // Turns the object so that its animated feet-to-head line points the way the fallen one did.
    transform().set_rotation(Quaternion::FromToRotation(animated, fallen) * transform().rotation());
  } else if (anim) {
    anim->SetBool("GetUpFromBack", false);
    anim->SetBool("GetUpFromBelly", false);
  }
  // With the default times, 0.3 s after getting up began this is 1 - 0.25 / 0.5 = 0.5. Inside the
  // alignment window the value is 1 or more before clamping, so the fallen pose holds in full.
  const float blend = std::clamp(
      1.0f - (now - ragdollingEndTime - mecanimToGetUpTransitionTime) / ragdollToMecanimBlendTime, 0.0f, 1.0f);
  for (BodyPart& part : bodyParts) {
    if (!part.transform || part.transform.get() == &transform()) continue;
    if (part.transform.get() == hips)
      part.transform->set_position(Vector3::Lerp(part.transform->position(), part.storedPosition, blend));
    part.transform->set_rotation(Quaternion::Slerp(part.transform->rotation(), part.storedRotation, blend));
  }
  // The exact comparison works because clamp returns the bound 0 itself.
  if (blend == 0) state = RagdollState::animated;
}

}  // namespace vexel
