#pragma once
// A body that falls over as a ragdoll and gets up again (monsters, the
// training dummy): its rigid bodies are kinematic while animated; getting up
// aligns the object with the fallen body, then blends every part from the
// fallen pose back to the animation.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vexel {

class RagdollHelper : public engine::Behaviour {
 public:
  enum class RagdollState { animated = 0, ragdolled = 1, blendToAnim = 2 };
  struct BodyPart {
    engine::Ref<engine::Transform> transform;
    engine::Vector3 storedPosition;
    engine::Quaternion storedRotation;
  };

  RagdollState state = RagdollState::animated;
  float ragdollToMecanimBlendTime = 0.5f;
  float mecanimToGetUpTransitionTime = 0.05f;
  float ragdollingEndTime = -100;
  engine::Vector3 ragdolledHipPosition, ragdolledHeadPosition, ragdolledFeetPosition;
  std::vector<BodyPart> bodyParts;
  engine::Ref<engine::Animator> anim;

  template <class F>
  void Fields(F& f) {
    f("ragdollToMecanimBlendTime", ragdollToMecanimBlendTime);
    f("mecanimToGetUpTransitionTime", mecanimToGetUpTransitionTime);
  }

  void Start() override;
  void LateUpdate() override;

  bool ragdolled() const { return state != RagdollState::animated; }
  // True only from animated, false only from ragdolled; anything else is ignored.
  void set_ragdolled(bool on);

 private:
  void SetKinematic(bool on);
  engine::Transform* Bone(engine::HumanBodyBones bone) const;
  // Between the feet, or the hips' place without feet.
  engine::Vector3 FeetMiddle() const;
};

}  // namespace vexel
