/*
 * Runs a controller's layered state machine and writes the blended result to the transforms under
 * the object. Advance is the path of a frame: for each layer with a current state it moves the
 * state times on, fires the clip events crossed, follows transitions and samples the clips into
 * one shared Pose, which is applied after the last layer. IK messages and the look-at turns come
 * after that, on the finished pose. States and parameters are found by name hash, and parameter
 * values are shared by all layers. State times are normalized and keep counting past 1, so 2.25 is
 * a quarter into the third cycle.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <array>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
constexpr float kEmptyStateLength = 1;  // a state without a clip still runs its time

// Byte-wise table for the reflected CRC-32, used by StringToHash.
std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

// A state's short and full-path name hashes.
std::array<int, 2> NameHashes(const AnimatorControllerLayer& layer, const AnimatorState& state) {
  // A state Run in a layer Base answers to both "Run" and "Base.Run".
  return {Animator::StringToHash(state.name), Animator::StringToHash(layer.name + "." + state.name)};
}

// One looping child is enough to make a whole blend tree count as looping.
bool Loops(const AnimatorState& s) {
  return s.blendTree ? std::any_of(s.blendTree->children.begin(), s.blendTree->children.end(),
                                   [](const ChildMotion& c) { return c.motion && c.motion->isLooping(); })
                     : s.motion && s.motion->isLooping();
}

// Depth first, the starting transform included; where names repeat, the first in child order wins.
Transform* FindDeep(Transform& t, std::string_view name) {
  if (t.gameObject().name() == name) return &t;
  for (int i = 0; i < t.childCount(); ++i)
    if (Transform* found = FindDeep(*t.GetChild(i), name)) return found;
  return nullptr;
}
}  // namespace

int Animator::StringToHash(std::string_view name) {
  static const auto table = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : name) c = table[(c ^ ch) & 0xFF] ^ (c >> 8);
  return static_cast<int>(c ^ 0xFFFFFFFFu);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
  int h = Animator::StringToHash(name);
  return h == shortNameHash || h == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return Animator::StringToHash(tag) == tagHash; }

// Drops all playback state and builds it anew for the given controller; null leaves the animator
// idle. The hashes are filled before the layers because FindState looks up the default state
// through them.
void Animator::set_runtimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  params_.clear();
  layers_.clear();
  // Keyed by raw clip pointer, so entries must go when the controller holding the clips is
  // replaced.
  bindings_.clear();
  stateHashes_.clear();
  if (!controller_) return;
  for (const auto& layer : controller_->layers) {
    auto& hashes = stateHashes_.emplace_back();
    hashes.reserve(layer.states.size());
    for (const auto& state : layer.states) hashes.push_back(NameHashes(layer, state));
  }
  for (const auto& p : controller_->parameters) {
    // All parameter types share one float slot: booleans are 0 or 1, and a trigger starts at 0.
    float v = p.type == AnimatorControllerParameterType::Float ? p.defaultFloat
              : p.type == AnimatorControllerParameterType::Int ? float(p.defaultInt)
              : p.type == AnimatorControllerParameterType::Bool && p.defaultBool ? 1.f
                                                                                : 0.f;
    params_[StringToHash(p.name)] = {p.type, v};
  }
  for (size_t l = 0; l < controller_->layers.size(); ++l) {
    const auto& layer = controller_->layers[l];
    LayerRun run;
    // The first layer is the base and ignores its default weight.
    run.weight = l == 0 ? 1 : layer.defaultWeight;
    run.current.state = layer.states.empty() ? -1 : 0;
    // A default state that cannot be found leaves the layer on its first state.
    if (!layer.defaultState.empty()) {
      int s = FindState(int(l), StringToHash(layer.defaultState));
      if (s >= 0) run.current.state = s;
    }
    layers_.push_back(run);
  }
}

// Warns once per parameter id, whatever the reason, so a bad name used on each frame does not
// flood the log. Returns false both times.
bool Animator::Warn(int id, std::string_view name, const char* what) const {
  if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return false;
  warned_.push_back(id);
  std::string shown = name.empty() ? std::to_string(id) : std::string(name);
  Log::Warning("Animator: parameter '" + shown + "' " + what);
  return false;
}

// Stores a value only if the parameter exists with exactly this type; otherwise it warns and
// changes nothing.
void Animator::Set(int id, std::string_view name, AnimatorControllerParameterType type, float v) {
  auto it = params_.find(id);
  if (it == params_.end()) return void(Warn(id, name, "does not exist."));
  if (it->second.type != type) return void(Warn(id, name, "has another type."));
  it->second.value = v;
}

// Falls back to 0 for an unknown parameter or one of another type.
float Animator::Get(int id, std::string_view name, AnimatorControllerParameterType type) const {
  auto it = params_.find(id);
  if (it == params_.end()) return Warn(id, name, "does not exist."), 0.f;
  if (it->second.type != type) return Warn(id, name, "has another type."), 0.f;
  return it->second.value;
}

int Animator::GetLayerIndex(std::string_view name) const {
  if (!controller_) return -1;
  for (size_t l = 0; l < controller_->layers.size(); ++l)
    if (controller_->layers[l].name == name) return int(l);
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[size_t(layer)].weight : 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= layerCount()) return;  // the base layer always weighs 1
  layers_[size_t(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

// Both indices must be in range, and a controller must be set.
std::array<int, 2> Animator::StateHashes(int layer, int state) const {
  const auto& l = controller_->layers[size_t(layer)];
  // Hashed when the controller was set; a layer whose states were added or removed since is hashed here.
  if (size_t(layer) < stateHashes_.size() && stateHashes_[size_t(layer)].size() == l.states.size())
    return stateHashes_[size_t(layer)][size_t(state)];
  return NameHashes(l, l.states[size_t(state)]);
}

int Animator::FindState(int layer, int hash) const {
  const size_t count = controller_->layers[size_t(layer)].states.size();
  for (size_t s = 0; s < count; ++s) {
    const std::array<int, 2> h = StateHashes(layer, int(s));
    if (h[0] == hash || h[1] == hash) return int(s);
  }
  return -1;
}

// A negative layer searches all layers and takes the first match; any other value searches that
// layer alone. The layer argument is changed only on success, while state may be overwritten with
// -1 on failure.
bool Animator::Locate(int hash, int& layer, int& state) const {
  if (!controller_) return false;
  for (int l = layer < 0 ? 0 : layer; l < layerCount(); ++l) {
    state = FindState(l, hash);
    if (state >= 0) return layer = l, true;
    if (layer >= 0) break;
  }
  return false;
}

// Indexes without checks: callers must have ruled out a state of -1 and a missing controller.
const AnimatorState& Animator::StateOf(int layer, int state) const {
  return controller_->layers[size_t(layer)].states[size_t(state)];
}

// Replaces the contents of out with the clips the state plays now and their weights. Children with
// no weight or no motion are left out, so the weights may sum to less than 1. An unnamed or
// missing blend parameter counts as 0.
void Animator::Motions(int layer, int state, std::vector<AnimatorClipInfo>& out) const {
  out.clear();
  const AnimatorState& s = StateOf(layer, state);
  if (const auto& tree = s.blendTree) {
    auto param = [&](const std::string& name) {
      if (name.empty()) return 0.f;
      auto it = params_.find(StringToHash(name));
      return it == params_.end() ? 0.f : it->second.value;
    };
    std::vector<float> w = tree->Weights(param(tree->blendParameter), param(tree->blendParameterY));
    for (size_t i = 0; i < w.size(); ++i)
      if (w[i] > 0 && tree->children[i].motion) out.push_back({tree->children[i].motion, w[i]});
  } else if (s.motion) {
    out.push_back({s.motion, 1});
  }
}

// The result is above zero on each path, which StepState needs because it divides by it.
float Animator::StateLength(int layer, int state) const {
  const AnimatorState& s = StateOf(layer, state);
  if (!s.blendTree) return s.motion && s.motion->length > 0 ? s.motion->length : kEmptyStateLength;
  // A tree's cycle is its children's, weighted, each at its own time scale.
  std::vector<AnimatorClipInfo> clips;
  Motions(layer, state, clips);
  float length = 0, weight = 0;
  for (const auto& c : clips) {
    float scale = 1;
    for (const auto& child : s.blendTree->children)
      if (child.motion == c.clip && child.timeScale > 0) scale = child.timeScale;
    // Clips of 2 s and 1 s at weights 0.25 and 0.75 give 0.5 + 0.75 = 1.25 s; a time scale of 2 on
    // the first makes that 1 s.
    length += c.weight * c.clip->length / scale;
    weight += c.weight;
  }
  return weight > 0 && length > 0 ? length / weight : kEmptyStateLength;
}

// Gives 1 when no parameter is named, or when the named one is missing or not a Float.
float Animator::SpeedMultiplier(const AnimatorState& s) const {
  if (s.speedParameter.empty()) return 1;
  auto it = params_.find(StringToHash(s.speedParameter));
  return it != params_.end() && it->second.type == AnimatorControllerParameterType::Float ? it->second.value : 1;
}

float Animator::StateSpeed(int layer, int state) const {
  const AnimatorState& s = StateOf(layer, state);
  return s.speed * SpeedMultiplier(s);
}

// Starts playing a state on a layer, as a blend from the current state or, with no blend time or
// nothing to blend from, as a straight cut. The transition pointer is only borrowed; it points
// into the controller's own data when FollowTransitions passes it.
void Animator::Begin(int layer, int state, float blendSeconds, float normalizedOffset,
                     const AnimatorStateTransition* transition, bool fromAny) {
  LayerRun& run = layers_[size_t(layer)];
  Playing to{state, normalizedOffset};
  if (blendSeconds <= 0 || run.current.state < 0) {
    run.current = to;
    run.next = {};
    run.blendDuration = run.blendElapsed = 0;
    run.transition = nullptr;
    return;
  }
  // Interrupting a blend starts from whichever state weighed more.
  if (run.next.state >= 0 && run.blendElapsed * 2 >= run.blendDuration) run.current = run.next;
  run.next = to;
  run.blendElapsed = 0;
  run.blendDuration = blendSeconds;
  run.transition = transition;
  run.fromAny = fromAny;
  // Recorded after the swap above, so it names the state the new blend really leaves.
  run.fromState = run.current.state;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) { Play(StringToHash(state), layer, normalizedTime); }

// Switches at once, dropping any blend on the layer. An unknown state only logs a warning.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
  int state = -1;
  if (!Locate(stateHash, layer, state)) {
    Log::Warning("Animator.Play: state " + std::to_string(stateHash) + " could not be found");
    return;
  }
  LayerRun& run = layers_[size_t(layer)];
  // A negative time means "do not restart": a state that is already current keeps its time,
  // another one begins at 0.
  if (normalizedTime < 0) {
    if (run.current.state == state) return void(run.next = {});
    normalizedTime = 0;
  }
  run.current = {state, normalizedTime};
  run.next = {};
  run.blendDuration = run.blendElapsed = 0;
  run.transition = nullptr;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedOffset) {
  int l = layer, s = -1;
  if (!Locate(StringToHash(state), l, s)) {
    Log::Warning("Animator.CrossFade: state " + std::string(state) + " could not be found");
    return;
  }
  const LayerRun& run = layers_[size_t(l)];
  // The duration is a fraction of the current state's length: 0.25 of a 2 s state blends for 0.5
  // s. Without a current state the length is 0, and Begin cuts straight over.
  float length = run.current.state >= 0 ? StateLength(l, run.current.state) : 0;
  Begin(l, s, normalizedDuration * length, normalizedOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float normalizedOffset) {
  int l = layer, s = -1;
  if (!Locate(StringToHash(state), l, s)) {
    Log::Warning("Animator.CrossFade: state " + std::string(state) + " could not be found");
    return;
  }
  Begin(l, s, seconds, normalizedOffset);
}

// An empty slot (state -1) yields a default-built info. The reported length does not take speed
// into account.
AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
  AnimatorStateInfo info;
  if (p.state < 0) return info;
  const auto& l = controller_->layers[size_t(layer)];
  const auto& s = l.states[size_t(p.state)];
  const std::array<int, 2> names = StateHashes(layer, p.state);
  info.shortNameHash = names[0];
  info.fullPathHash = names[1];
  info.tagHash = StringToHash(s.tag);
  info.length = StateLength(layer, p.state);
  info.normalizedTime = p.time;
  info.speed = s.speed;
  info.speedMultiplier = SpeedMultiplier(s);
  info.loop = Loops(s);
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return Info(layer, layers_[size_t(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return Info(layer, layers_[size_t(layer)].next);
}

// A filled next slot is the one sign of a running blend; code that ends a blend must clear it.
bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[size_t(layer)].next.state >= 0;
}

// A zero nameHash means the info carries no names, so it matches nothing.
bool AnimatorTransitionInfo::IsName(std::string_view name) const {
  int h = Animator::StringToHash(name);
  return nameHash != 0 && (h == nameHash || h == fullPathHash);
}

bool AnimatorTransitionInfo::IsUserName(std::string_view name) const {
  return userNameHash != 0 && Animator::StringToHash(name) == userNameHash;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
  AnimatorTransitionInfo info;
  if (!IsInTransition(layer)) return info;
  const LayerRun& run = layers_[size_t(layer)];
  info.duration = run.blendDuration;
  info.normalizedTime = run.blendDuration > 0 ? std::clamp(run.blendElapsed / run.blendDuration, 0.f, 1.f) : 1;
  info.anyState = run.fromAny;
  // A blend begun without a transition reports its timing but no names.
  if (!run.transition || run.fromState < 0) return info;
  const auto& l = controller_->layers[size_t(layer)];
  const std::string& to = StateOf(layer, run.next.state).name;
  std::string from = run.fromAny ? "AnyState" : StateOf(layer, run.fromState).name;
  info.nameHash = StringToHash(from + " -> " + to);
  // Full paths look like "Base.Idle -> Base.Run", or "AnyState -> Base.Run" with no layer before
  // AnyState.
  info.fullPathHash = StringToHash((run.fromAny ? from : l.name + "." + from) + " -> " + l.name + "." + to);
  if (!run.transition->name.empty()) info.userNameHash = StringToHash(run.transition->name);
  return info;
}

std::vector<AnimatorClipInfo> Animator::ClipInfo(int layer, bool next) const {
  std::vector<AnimatorClipInfo> out;
  if (layer < 0 || layer >= layerCount()) return out;
  const LayerRun& run = layers_[size_t(layer)];
  const Playing& p = next ? run.next : run.current;
  if (p.state < 0) return out;
  Motions(layer, p.state, out);
  if (run.next.state >= 0) {
    float t = run.blendDuration > 0 ? std::clamp(run.blendElapsed / run.blendDuration, 0.f, 1.f) : 1;
    for (auto& c : out) c.weight *= next ? t : 1 - t;
  }
  return out;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const { return ClipInfo(layer, false); }
std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const { return ClipInfo(layer, true); }

// Tells whether a transition may be taken for the stretch of normalized time just played. The exit
// time, if used, and all conditions must hold together; a condition on a missing parameter fails.
bool Animator::Passes(const AnimatorStateTransition& t, int layer, float fromNorm, float toNorm) const {
  if (!t.hasExitTime && t.conditions.empty()) return false;  // would fire every frame
  if (t.hasExitTime) {
    const int current = layers_[size_t(layer)].current.state;
    bool loop = current >= 0 && Loops(StateOf(layer, current));
    // With exit time 0.75, going from 1.7 to 1.8 moves the floor from 0 to 1 and passes; 1.8 to
    // 1.9 stays at 1 and does not. From an exit time of 1 up, or without a loop, the test below
    // holds on each frame once that time is reached.
    if (loop && t.exitTime < 1) {
      // Taken at the exit time of each cycle, while the conditions hold then.
      if (!(std::floor(toNorm - t.exitTime) > std::floor(fromNorm - t.exitTime))) return false;
    } else if (toNorm < t.exitTime) {
      return false;
    }
  }
  for (const auto& c : t.conditions) {
    auto it = params_.find(StringToHash(c.parameter));
    if (it == params_.end()) return false;
    // Compared as a float whatever the type, so If and IfNot work on booleans and triggers as 0 or
    // not 0.
    float v = it->second.value;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v != 0; break;
      case AnimatorConditionMode::IfNot: ok = v == 0; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Resets the triggers a taken transition used. Parameters are shared and layers run in order, so a
// later layer no longer sees the trigger in that frame.
void Animator::Consume(const AnimatorStateTransition& t) {
  for (const auto& c : t.conditions) {
    auto it = params_.find(StringToHash(c.parameter));
    if (it != params_.end() && it->second.type == AnimatorControllerParameterType::Trigger) it->second.value = 0;
  }
}

// The event stretches of one layer for one frame, in seconds of clip time. Holding the clip by
// shared_ptr keeps it alive while handlers run, even if one replaces the controller.
struct Animator::DueEvents {
  struct Due {
    std::shared_ptr<AnimationClip> clip;
    float from, to;
  };
  std::vector<Due> list;
};

// Look-at turns last frame's pose: take them back where nothing else moved the bone since.
void Animator::UndoLookTurns() {
  // Last turn first: if two bones name the same transform, turned from A to B to C, only this
  // order leads back to A. Without the undo, turns would pile up on bones that no clip rewrites.
  for (auto it = lookTurns_.rbegin(); it != lookTurns_.rend(); ++it)
    if (it->bone && it->bone->localRotation() == it->after) it->bone->set_localRotation(it->before);
  lookTurns_.clear();
}

// Moves a state's time on; each of its clips with events notes the stretch
// of clip time it crossed. The normalized time it started from.
float Animator::StepState(int layer, Playing& p, float dt, DueEvents& due) {
  float from = p.time, length = StateLength(layer, p.state);
  // Seconds become a share of the state: 0.1 s at speed 1 in a 2 s state adds 0.05. A negative
  // speed runs time backwards, and FireEvents then fires nothing.
  p.time += dt * speed * StateSpeed(layer, p.state) / length;
  Motions(layer, p.state, scratch_);
  for (const auto& c : scratch_)
    if (!c.clip->events.empty()) due.list.push_back({c.clip, from * c.clip->length, p.time * c.clip->length});
  return from;
}

// The transition the current state takes between two normalized times: one
// from any state first (but not into the state itself), then its own.
const AnimatorStateTransition* Animator::PickTransition(int layer, float fromNorm, float toNorm, bool& fromAny) const {
  const LayerRun& run = layers_[size_t(layer)];
  const auto& l = controller_->layers[size_t(layer)];
  fromAny = false;
  // List order is priority: the first transition that passes is taken.
  for (const auto& t : l.anyStateTransitions)
    if (FindState(layer, StringToHash(t.destinationState)) != run.current.state && Passes(t, layer, fromNorm, toNorm)) {
      fromAny = true;
      return &t;
    }
  for (const auto& t : l.states[size_t(run.current.state)].transitions)
    if (Passes(t, layer, fromNorm, toNorm)) return &t;
  return nullptr;
}

// A finished blend makes its next state the current one; without a blend, a
// transition whose conditions pass starts one.
void Animator::FollowTransitions(int layer, float fromNorm) {
  LayerRun& run = layers_[size_t(layer)];
  // No transition is looked for while a blend runs, nor in the frame that ends it; only Play and
  // the CrossFade calls can interrupt one.
  if (run.next.state >= 0) {
    if (run.blendElapsed >= run.blendDuration) {
      run.current = run.next;
      run.next = {};
      run.blendDuration = run.blendElapsed = 0;
      run.transition = nullptr;
    }
    return;
  }
  bool fromAny = false;
  // The current time has already been stepped, so it is the end of the stretch that began at
  // fromNorm.
  const AnimatorStateTransition* taken = PickTransition(layer, fromNorm, run.current.time, fromAny);
  if (!taken) return;
  int to = FindState(layer, StringToHash(taken->destinationState));
  if (to < 0) {
    Log::Warning("Animator: transition to a missing state '" + taken->destinationState + "'");
  } else {
    // Triggers are spent only once the destination is known to exist. The transition's duration is
    // then passed on as seconds.
    Consume(*taken);
    Begin(layer, to, taken->duration, taken->offset, taken, fromAny);
  }
}

// Blends this layer's clips onto the transforms under the animator.
void Animator::SampleLayer(int layer, Pose& pose) {
  const LayerRun& run = layers_[size_t(layer)];
  float t =
      run.next.state >= 0 && run.blendDuration > 0 ? std::clamp(run.blendElapsed / run.blendDuration, 0.f, 1.f) : 0;
  auto sample = [&](const Playing& p, float w) {
    // Refills scratch_, so the clips of one state must be sampled before the next is asked for.
    // Times are normalized, so tree children of different lengths stay in phase: at 0.5 each is at
    // its own middle.
    Motions(layer, p.state, scratch_);
    for (const auto& c : scratch_)
      pose.Sample(*c.clip, WrapTime(p.time * c.clip->length, c.clip->length, c.clip->wrapMode), w * c.weight,
                  transform(), &bindings_[c.clip.get()]);
  };
  sample(run.current, 1 - t);
  if (run.next.state >= 0) sample(run.next, t);
  // Must follow the samples of both states: it folds the whole layer over those below by the
  // layer's weight.
  pose.EndLayer(run.weight);
}

void Animator::Advance(float dt) {
  // With no time passed, the pose and last frame's look-at turns stay as they are.
  if (!controller_ || dt <= 0) return;
  // Comes before sampling, so that a rest pose captured there does not take in a look-at turn.
  UndoLookTurns();
  DueEvents due;
  // Borrows the buffer kept from the last frame; TakeRoom hands it back after Apply.
  Pose pose(&rest_, std::move(poseRoom_));
  bool ik = false;
  for (int l = 0; l < layerCount(); ++l) {
    LayerRun& run = layers_[size_t(l)];
    if (run.current.state < 0) continue;
    ik = ik || controller_->layers[size_t(l)].iKPass;
    // Events fire once the blend has moved on too, so handlers see this frame's weights.
    due.list.clear();
    float fromNorm = StepState(l, run.current, dt, due);
    if (run.next.state >= 0) {
      StepState(l, run.next, dt, due);
      run.blendElapsed += dt;
    }
    // Handlers are free to set parameters, and the transitions checked below react in the same
    // frame. They may also rebuild layers_, so the run reference is not used after this point.
    for (const auto& e : due.list) FireEvents(*e.clip, e.from, e.to, gameObject());
    if (!controller_ || size_t(l) >= layers_.size()) return;  // a handler changed the controller
    FollowTransitions(l, fromNorm);
    SampleLayer(l, pose);
  }
  pose.Apply();
  poseRoom_ = pose.TakeRoom();
  if (!ik) return;
  // Sent after the pose is written, so handlers see this frame's bones, and a look-at weight they
  // set takes effect in LookAt below.
  for (int l = 0; l < layerCount(); ++l)
    if (controller_->layers[size_t(l)].iKPass)
      gameObject().SendMessage("OnAnimatorIK", Value(int32_t(l)), SendMessageOptions::DontRequireReceiver);
  LookAt();
}

// All shares are limited to 0 to 1; the unnamed fourth argument has no effect.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float, float clampWeight) {
  lookWeight_ = std::clamp(weight, 0.f, 1.f);
  lookBody_ = std::clamp(bodyWeight, 0.f, 1.f);
  lookHead_ = std::clamp(headWeight, 0.f, 1.f);
  lookClamp_ = std::clamp(clampWeight, 0.f, 1.f);
}

void Animator::LookAt() {
  if (lookWeight_ <= 0 || !isHuman()) return;
  // Each bone turns its forward towards the point by its share, within the clamp.
  float maxAngle = 180 * (1 - lookClamp_);
  // Reads the bone's position and forward afresh, so where the bones are nested, a later one makes
  // up only what the earlier turns have left.
  auto turn = [&](HumanBodyBones bone, float share) {
    Transform* t = GetBoneTransform(bone);
    if (!t || share <= 0) return;
    Vector3 to = lookAt_ - t->position();
    // A target almost on the bone gives no usable direction.
    if (to.sqrMagnitude() < 1e-10f) return;
    Quaternion full = Quaternion::FromToRotation(t->forward(), to);
    // With a clamp of 0.5 the limit is 90 degrees: a target 100 degrees off is cut to 90, and a
    // share of 0.5 turns the bone 45.
    Quaternion limited = Quaternion::RotateTowards(Quaternion::identity, full, maxAngle);
    Quaternion before = t->localRotation();
    t->set_rotation(Quaternion::Slerp(Quaternion::identity, limited, share) * t->rotation());
    // The local rotation is read back after setting, since UndoLookTurns compares for equality
    // with what the transform holds.
    lookTurns_.push_back({Ref<Transform>(*t), before, t->localRotation()});
  };
  // At full weight and a body weight of 0.5, the spine takes 0.15 of the turn and the chest 0.2.
  turn(HumanBodyBones::Spine, lookWeight_ * lookBody_ * 0.3f);
  turn(HumanBodyBones::Chest, lookWeight_ * lookBody_ * 0.4f);
  turn(HumanBodyBones::Head, lookWeight_ * lookHead_);
}

// Gives one weight per child, in child order and summing to 1; without children the result is
// empty.
std::vector<float> BlendTree::Weights(float x, float y) const {
  std::vector<float> w(children.size(), 0.f);
  if (children.empty()) return w;
  if (blendType == BlendTreeType::Simple1D) {
    // Between the two thresholds around x, linearly; clamped at the ends.
    int lo = -1, hi = -1;
    // Children need not be sorted by threshold. Where thresholds are equal, the strict comparison
    // keeps the first child.
    for (size_t i = 0; i < children.size(); ++i) {
      float th = children[i].threshold;
      if (th <= x && (lo < 0 || th > children[size_t(lo)].threshold)) lo = int(i);
      if (th >= x && (hi < 0 || th < children[size_t(hi)].threshold)) hi = int(i);
    }
    // Beyond either end only one neighbour exists, and it takes the full weight.
    if (lo < 0) lo = hi;
    if (hi < 0) hi = lo;
    float a = children[size_t(lo)].threshold, b = children[size_t(hi)].threshold;
    if (lo == hi || b <= a) {
      w[size_t(lo)] = 1;
    } else {
      // With thresholds 1 and 3 and x at 1.5, t is 0.25 and the weights are 0.75 and 0.25.
      float t = (x - a) / (b - a);
      w[size_t(lo)] = 1 - t;
      w[size_t(hi)] = t;
    }
    return w;
  }
  // Gradient bands: each child weighs by how far the point lies towards it
  // from every other child, the smallest of those shares; then normalized.
  Vector2 p(x, y);
  float total = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    float h = 1;
    Vector2 pi = children[i].position;
    for (size_t j = 0; j < children.size() && h > 0; ++j) {
      if (j == i) continue;
      Vector2 d = children[j].position - pi;
      float len = Vector2::Dot(d, d);
      // Children at the same position are not compared, which avoids a division by zero; they end
      // up with equal weights.
      if (len <= 1e-12f) continue;
      // For children at (0,0) and (1,0) and the point (0.25,0), the first gets 1 - 0.25 = 0.75 and
      // the second 1 - 0.75 = 0.25.
      h = std::min(h, 1 - Vector2::Dot(p - pi, d) / len);
    }
    w[i] = std::max(h, 0.f);
    total += w[i];
  }
  if (total <= 0) {
    // Outside every band: the nearest child.
    size_t best = 0;
    for (size_t i = 1; i < children.size(); ++i)
      if ((children[i].position - p).sqrMagnitude() < (children[best].position - p).sqrMagnitude()) best = i;
    w[best] = 1;
    return w;
  }
  for (auto& v : w) v /= total;
  return w;
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::SetHumanBoneNames(std::map<HumanBodyBones, std::string> names) { boneNames_ = std::move(names); }

// Searches the hierarchy on each call. Null means that the bone has no name set or that no
// transform carries it; LookAt skips such bones.
Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  auto it = boneNames_.find(bone);
  if (it == boneNames_.end()) return nullptr;
  return FindDeep(transform(), it->second);
}

}  // namespace engine
