#pragma once
// Animator controllers as data (layers, states, parameters, transitions) and
// the animator that runs one: it advances each layer's state by the frame,
// takes transitions when their conditions and exit times hold, blends clips
// onto the transforms under it and fires the clips' events by name. Root
// motion is not applied.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform;

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorStateTransition {
  std::string destinationState;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;   // normalized time of the source state
  float duration = 0.25f;  // seconds of blend
  float offset = 0;     // normalized start time in the destination
  std::string name = {};  // the user's name of the transition, if any
};

// A child of a blend tree: a clip placed on the tree's parameter line (1D) or plane (2D).
struct ChildMotion {
  std::shared_ptr<AnimationClip> motion;
  float threshold = 0;  // 1D
  Vector2 position = {};  // 2D
  float timeScale = 1;
};

enum class BlendTreeType { Simple1D = 0, FreeformCartesian2D = 3 };

// Mixes its children by one or two float parameters; the children play in
// step, each at the tree's normalized time.
struct BlendTree {
  BlendTreeType blendType = BlendTreeType::Simple1D;
  std::string blendParameter, blendParameterY;
  std::vector<ChildMotion> children;
  // The children's weights (summing to 1) at the parameter values.
  std::vector<float> Weights(float x, float y) const;
};

struct AnimatorState {
  std::string name;
  std::string tag;
  std::shared_ptr<AnimationClip> motion;
  float speed = 1;
  std::vector<AnimatorStateTransition> transitions;
  std::shared_ptr<const BlendTree> blendTree = nullptr;  // played instead of `motion` when set
  std::string speedParameter = {};  // a float parameter the speed is multiplied by, when named
};

struct AnimatorControllerLayer {
  std::string name = "Base Layer";
  float defaultWeight = 1;
  std::vector<AnimatorState> states;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorStateTransition> anyStateTransitions;
  bool iKPass = false;  // the animator sends "OnAnimatorIK"(layer) after posing this layer
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;
};

struct AnimatorStateInfo {
  int fullPathHash = 0;
  int shortNameHash = 0;
  int tagHash = 0;
  float normalizedTime = 0;  // whole cycles plus the fraction of the current one
  float length = 0;
  float speed = 1;
  float speedMultiplier = 1;  // the speed parameter's value
  bool loop = false;
  bool IsName(std::string_view name) const;
  bool IsTag(std::string_view tag) const;
};

// The blend a layer is in. Names are "Source -> Destination" ("AnyState ->
// Destination" from any state), in full with the layer's name before each state.
struct AnimatorTransitionInfo {
  int nameHash = 0;
  int fullPathHash = 0;
  int userNameHash = 0;
  float normalizedTime = 0;  // share of the blend done
  float duration = 0;        // seconds
  bool anyState = false;
  bool IsName(std::string_view name) const;
  bool IsUserName(std::string_view name) const;
};

// A clip playing on a layer and its share of the layer's pose.
struct AnimatorClipInfo {
  std::shared_ptr<AnimationClip> clip;
  float weight = 0;
};

// Bones of a humanoid skeleton.
enum class HumanBodyBones {
  Hips, LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot, Spine, Chest, Neck, Head,
  LeftShoulder, RightShoulder, LeftUpperArm, RightUpperArm, LeftLowerArm, RightLowerArm, LeftHand, RightHand,
  UpperChest, LastBone
};

class Animator final : public Behaviour {
 public:
  static int StringToHash(std::string_view name);

  void set_runtimeAnimatorController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
  float speed = 1;
  bool applyRootMotion = false;

  // Parameters; an unknown name or a wrong type logs a warning once and reads as 0.
  void SetFloat(std::string_view name, float v) { Set(StringToHash(name), name, AnimatorControllerParameterType::Float, v); }
  void SetInteger(std::string_view name, int v) { Set(StringToHash(name), name, AnimatorControllerParameterType::Int, float(v)); }
  void SetBool(std::string_view name, bool v) { Set(StringToHash(name), name, AnimatorControllerParameterType::Bool, v ? 1.f : 0.f); }
  void SetTrigger(std::string_view name) { Set(StringToHash(name), name, AnimatorControllerParameterType::Trigger, 1); }
  void ResetTrigger(std::string_view name) { Set(StringToHash(name), name, AnimatorControllerParameterType::Trigger, 0); }
  void SetFloat(int id, float v) { Set(id, {}, AnimatorControllerParameterType::Float, v); }
  void SetInteger(int id, int v) { Set(id, {}, AnimatorControllerParameterType::Int, float(v)); }
  void SetBool(int id, bool v) { Set(id, {}, AnimatorControllerParameterType::Bool, v ? 1.f : 0.f); }
  void SetTrigger(int id) { Set(id, {}, AnimatorControllerParameterType::Trigger, 1); }
  void ResetTrigger(int id) { Set(id, {}, AnimatorControllerParameterType::Trigger, 0); }
  float GetFloat(std::string_view name) const { return Get(StringToHash(name), name, AnimatorControllerParameterType::Float); }
  int GetInteger(std::string_view name) const { return int(Get(StringToHash(name), name, AnimatorControllerParameterType::Int)); }
  bool GetBool(std::string_view name) const { return Get(StringToHash(name), name, AnimatorControllerParameterType::Bool) != 0; }
  bool HasParameter(std::string_view name) const { return params_.contains(StringToHash(name)); }

  int layerCount() const { return int(layers_.size()); }
  int GetLayerIndex(std::string_view name) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // Layer -1 plays on the first layer that has the state; a normalized time
  // below 0 keeps the state's time when it is already playing, else starts at 0.
  void Play(std::string_view state, int layer = -1, float normalizedTime = -1);
  void Play(int stateHash, int layer = -1, float normalizedTime = -1);
  // Blends into a state over a fraction of the current state's length.
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0);
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float normalizedOffset = 0);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // Zero hashes outside a blend; a blend started by CrossFade has no names.
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
  // The clips of the current (or next) state with their weights in the
  // layer's pose: a blend tree's children by the parameters, a cross-fade's
  // two states by its progress.
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
  std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer) const;

  // Look-at for the inverse-kinematics pass: set from "OnAnimatorIK", it turns
  // the head (and by `bodyWeight` the spine and chest) of a humanoid towards
  // the position, no further than `clampWeight` allows (0 free, 1 still).
  void SetLookAtPosition(const Vector3& position) { lookAt_ = position; }
  const Vector3& lookAtPosition() const { return lookAt_; }
  float lookAtWeight() const { return lookWeight_; }
  void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                       float clampWeight = 0.5f);

  // Humanoid bones, found by name under this object.
  void SetHumanBoneNames(std::map<HumanBodyBones, std::string> names);
  bool isHuman() const { return !boneNames_.empty(); }
  Transform* GetBoneTransform(HumanBodyBones bone) const;

  // Advances by the scaled frame time; tests may call it with their own.
  void Advance(float dt);
  void Update() override;

 private:
  struct Param {
    AnimatorControllerParameterType type;
    float value;
  };
  struct Playing {
    int state = -1;
    float time = 0;  // normalized: cycles played
  };
  struct LayerRun {
    float weight = 1;
    Playing current, next;
    float blendElapsed = 0, blendDuration = 0;
    const AnimatorStateTransition* transition = nullptr;  // the blend's, when one started it
    bool fromAny = false;
    int fromState = -1;
  };

  void Set(int id, std::string_view name, AnimatorControllerParameterType type, float v);
  float Get(int id, std::string_view name, AnimatorControllerParameterType type) const;
  bool Warn(int id, std::string_view name, const char* what) const;
  std::array<int, 2> StateHashes(int layer, int state) const;  // the short and full-path name's
  int FindState(int layer, int hash) const;
  bool Locate(int hash, int& layer, int& state) const;
  bool Passes(const AnimatorStateTransition& t, int layer, float fromNorm, float toNorm) const;
  void Consume(const AnimatorStateTransition& t);
  void Begin(int layer, int state, float blendSeconds, float normalizedOffset,
             const AnimatorStateTransition* transition = nullptr, bool fromAny = false);
  const AnimatorState& StateOf(int layer, int state) const;
  // The state's clips and their weights (summing to 1); none without a motion.
  void Motions(int layer, int state, std::vector<AnimatorClipInfo>& out) const;
  float StateLength(int layer, int state) const;
  float StateSpeed(int layer, int state) const;
  float SpeedMultiplier(const AnimatorState& s) const;
  AnimatorStateInfo Info(int layer, const Playing& p) const;
  std::vector<AnimatorClipInfo> ClipInfo(int layer, bool next) const;
  void LookAt();
  // The steps of Advance.
  struct DueEvents;
  void UndoLookTurns();
  float StepState(int layer, Playing& p, float dt, DueEvents& due);
  const AnimatorStateTransition* PickTransition(int layer, float fromNorm, float toNorm, bool& fromAny) const;
  void FollowTransitions(int layer, float fromNorm);
  void SampleLayer(int layer, Pose& pose);

  std::shared_ptr<const AnimatorController> controller_;
  std::map<int, Param> params_;
  std::vector<LayerRun> layers_;
  std::map<HumanBodyBones, std::string> boneNames_;
  mutable std::vector<int> warned_;
  Vector3 lookAt_;
  float lookWeight_ = 0, lookBody_ = 0, lookHead_ = 1, lookClamp_ = 0.5f;
  std::vector<AnimatorClipInfo> scratch_;
  struct LookTurn {
    Ref<Transform> bone;
    Quaternion before, after;  // local rotations
  };
  std::vector<LookTurn> lookTurns_;
  // The objects each clip's curves animate, found once (the controller holds the clips).
  std::map<const AnimationClip*, std::vector<Ref<Transform>>> bindings_;
  // Per layer, each state's short and full-path name hashes.
  std::vector<std::vector<std::array<int, 2>>> stateHashes_;
  RestPose rest_;
  Pose::Room poseRoom_;  // the pose's targets, kept from frame to frame
};

}  // namespace engine
