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

std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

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

void Animator::set_runtimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  params_.clear();
  layers_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters) {
    float v = p.type == AnimatorControllerParameterType::Float ? p.defaultFloat
              : p.type == AnimatorControllerParameterType::Int ? float(p.defaultInt)
              : p.type == AnimatorControllerParameterType::Bool && p.defaultBool ? 1.f
                                                                                : 0.f;
    params_[StringToHash(p.name)] = {p.type, v};
  }
  for (size_t l = 0; l < controller_->layers.size(); ++l) {
    const auto& layer = controller_->layers[l];
    LayerRun run;
    run.weight = l == 0 ? 1 : layer.defaultWeight;
    run.current.state = layer.states.empty() ? -1 : 0;
    if (!layer.defaultState.empty()) {
      int s = FindState(int(l), StringToHash(layer.defaultState));
      if (s >= 0) run.current.state = s;
    }
    layers_.push_back(run);
  }
}

bool Animator::Warn(int id, std::string_view name, const char* what) const {
  if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return false;
  warned_.push_back(id);
  std::string shown = name.empty() ? std::to_string(id) : std::string(name);
  Log::Warning("Animator: parameter '" + shown + "' " + what);
  return false;
}

void Animator::Set(int id, std::string_view name, AnimatorControllerParameterType type, float v) {
  auto it = params_.find(id);
  if (it == params_.end()) return void(Warn(id, name, "does not exist."));
  if (it->second.type != type) return void(Warn(id, name, "has another type."));
  it->second.value = v;
}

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

int Animator::FindState(int layer, int hash) const {
  const auto& l = controller_->layers[size_t(layer)];
  for (size_t s = 0; s < l.states.size(); ++s)
    if (StringToHash(l.states[s].name) == hash || StringToHash(l.name + "." + l.states[s].name) == hash) return int(s);
  return -1;
}

bool Animator::Locate(int hash, int& layer, int& state) const {
  if (!controller_) return false;
  for (int l = layer < 0 ? 0 : layer; l < layerCount(); ++l) {
    state = FindState(l, hash);
    if (state >= 0) return layer = l, true;
    if (layer >= 0) break;
  }
  return false;
}

float Animator::StateLength(int layer, int state) const {
  const auto& s = controller_->layers[size_t(layer)].states[size_t(state)];
  return s.motion && s.motion->length > 0 ? s.motion->length : kEmptyStateLength;
}

float Animator::StateSpeed(int layer, int state) const {
  return controller_->layers[size_t(layer)].states[size_t(state)].speed;
}

void Animator::Begin(int layer, int state, float blendSeconds, float normalizedOffset) {
  LayerRun& run = layers_[size_t(layer)];
  Playing to{state, normalizedOffset * StateLength(layer, state)};
  if (blendSeconds <= 0 || run.current.state < 0) {
    run.current = to;
    run.next = {};
    run.blendDuration = run.blendElapsed = 0;
    return;
  }
  // Interrupting a blend starts from whichever state weighed more.
  if (run.next.state >= 0 && run.blendElapsed * 2 >= run.blendDuration) run.current = run.next;
  run.next = to;
  run.blendElapsed = 0;
  run.blendDuration = blendSeconds;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) { Play(StringToHash(state), layer, normalizedTime); }

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  int state = -1;
  if (!Locate(stateHash, layer, state)) {
    Log::Warning("Animator.Play: state " + std::to_string(stateHash) + " could not be found");
    return;
  }
  LayerRun& run = layers_[size_t(layer)];
  if (normalizedTime < 0) {
    if (run.current.state == state) return void(run.next = {});
    normalizedTime = 0;
  }
  run.current = {state, normalizedTime * StateLength(layer, state)};
  run.next = {};
  run.blendDuration = run.blendElapsed = 0;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedOffset) {
  int l = layer, s = -1;
  if (!Locate(StringToHash(state), l, s)) {
    Log::Warning("Animator.CrossFade: state " + std::string(state) + " could not be found");
    return;
  }
  const LayerRun& run = layers_[size_t(l)];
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

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
  AnimatorStateInfo info;
  if (p.state < 0) return info;
  const auto& l = controller_->layers[size_t(layer)];
  const auto& s = l.states[size_t(p.state)];
  info.shortNameHash = StringToHash(s.name);
  info.fullPathHash = StringToHash(l.name + "." + s.name);
  info.tagHash = StringToHash(s.tag);
  info.length = StateLength(layer, p.state);
  info.normalizedTime = p.time / info.length;
  info.speed = s.speed;
  info.loop = s.motion && s.motion->isLooping();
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

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[size_t(layer)].next.state >= 0;
}

bool Animator::Passes(const AnimatorStateTransition& t, int layer, float fromNorm, float toNorm) const {
  if (!t.hasExitTime && t.conditions.empty()) return false;  // would fire every frame
  if (t.hasExitTime) {
    const auto& s = controller_->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].current.state)];
    bool loop = s.motion && s.motion->isLooping();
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

void Animator::Consume(const AnimatorStateTransition& t) {
  for (const auto& c : t.conditions) {
    auto it = params_.find(StringToHash(c.parameter));
    if (it != params_.end() && it->second.type == AnimatorControllerParameterType::Trigger) it->second.value = 0;
  }
}

void Animator::Advance(float dt) {
  if (!controller_ || dt <= 0) return;
  Pose pose;
  for (int l = 0; l < layerCount(); ++l) {
    LayerRun& run = layers_[size_t(l)];
    if (run.current.state < 0) continue;
    const auto& layer = controller_->layers[size_t(l)];
    auto step = [&](Playing& p) {
      float from = p.time;
      p.time += dt * speed * StateSpeed(l, p.state);
      if (const auto& clip = layer.states[size_t(p.state)].motion) FireEvents(*clip, from, p.time, gameObject());
      return from;
    };
    float fromTime = step(run.current);
    if (run.next.state >= 0) {
      step(run.next);
      run.blendElapsed += dt;
      if (run.blendElapsed >= run.blendDuration) {
        run.current = run.next;
        run.next = {};
        run.blendDuration = run.blendElapsed = 0;
      }
    } else {
      float length = StateLength(l, run.current.state);
      float fromNorm = fromTime / length, toNorm = run.current.time / length;
      const AnimatorStateTransition* taken = nullptr;
      for (const auto& t : layer.anyStateTransitions)
        if (FindState(l, StringToHash(t.destinationState)) != run.current.state && Passes(t, l, fromNorm, toNorm)) {
          taken = &t;
          break;
        }
      if (!taken)
        for (const auto& t : layer.states[size_t(run.current.state)].transitions)
          if (Passes(t, l, fromNorm, toNorm)) {
            taken = &t;
            break;
          }
      if (taken) {
        int to = FindState(l, StringToHash(taken->destinationState));
        if (to < 0) {
          Log::Warning("Animator: transition to a missing state '" + taken->destinationState + "'");
        } else {
          Consume(*taken);
          Begin(l, to, taken->duration, taken->offset);
        }
      }
    }
    // Blend this layer's clips onto the transforms under the animator.
    float t = run.next.state >= 0 && run.blendDuration > 0 ? std::clamp(run.blendElapsed / run.blendDuration, 0.f, 1.f) : 0;
    auto sample = [&](const Playing& p, float w) {
      if (const auto& clip = layer.states[size_t(p.state)].motion)
        pose.Sample(*clip, WrapTime(p.time, clip->length, clip->wrapMode), w, transform());
    };
    sample(run.current, 1 - t);
    if (run.next.state >= 0) sample(run.next, t);
    pose.EndLayer(run.weight);
  }
  pose.Apply();
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::SetHumanBoneNames(std::map<HumanBodyBones, std::string> names) { boneNames_ = std::move(names); }

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  auto it = boneNames_.find(bone);
  if (it == boneNames_.end()) return nullptr;
  return FindDeep(transform(), it->second);
}

}  // namespace engine
