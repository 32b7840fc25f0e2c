#pragma once
// A restartable routine: it keeps a factory for fresh routines, runs one on a
// component, can stop and start again from the beginning, and remembers when
// it last advanced so that a watchdog can revive a stalled run. The task is
// itself the routine the engine steps.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/value/Value.h"

namespace vexel::data {

// A callback that makes a new routine; equal when it is the same method on the
// same target (or the same free function).
class MethodCallback {
 public:
  MethodCallback() = default;
  template <class C>
  MethodCallback(C* target, engine::Routine (C::*method)(), std::string name = {})
      : make_([target, method] { return (target->*method)(); }), name_(std::move(name)) {
    if constexpr (std::is_base_of_v<engine::Behaviour, C>) target_ = engine::Ref<engine::Behaviour>(target);
    targetIdentity_ = target;
    static_assert(sizeof(method) <= sizeof(identity_));
    std::memcpy(identity_.data(), &method, sizeof(method));
  }
  explicit MethodCallback(engine::Routine (*fn)(), std::string name = {}) : make_(fn), name_(std::move(name)) {
    std::memcpy(identity_.data(), &fn, sizeof(fn));
  }

  engine::Routine operator()() const { return make_ ? make_() : engine::Routine(); }
  explicit operator bool() const { return static_cast<bool>(make_); }
  // The callback's target object when it is a component.
  engine::Behaviour* target() const { return target_.get(); }
  const std::string& name() const { return name_; }
  bool operator==(const MethodCallback& other) const {
    return make_ && other.make_ && targetIdentity_ == other.targetIdentity_ && identity_ == other.identity_;
  }
  size_t Hash() const;

 private:
  std::function<engine::Routine()> make_;
  engine::Ref<engine::Behaviour> target_;
  const void* targetIdentity_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> identity_{};
  std::string name_;
};

// A scheduled call and the component it belongs to. A call on a component
// runs on that component and is dropped with it, so it never outlives what it
// touches. A free function (or a lambda that captures nothing) belongs to no
// object and runs on the app root. A lambda that captures state must name its
// component: there is no way to schedule one without.
template <class... Args>
class BoundCall {
 public:
  template <class F>
    requires std::is_convertible_v<F, void (*)(Args...)>
  BoundCall(F fn) : call_(static_cast<void (*)(Args...)>(fn)) {}
  template <class C, class F>
    requires std::is_base_of_v<engine::Behaviour, C> && std::is_invocable_v<F&, Args...>
  BoundCall(C* target, F fn) : call_(std::move(fn)), target_(target) {}
  template <class C>
    requires std::is_base_of_v<engine::Behaviour, C>
  BoundCall(C* target, void (C::*method)(Args...))
      : call_([target, method](Args... args) { (target->*method)(args...); }), target_(target) {}

  // The component the call belongs to; null for a free function.
  engine::Behaviour* target() const { return target_; }
  void operator()(Args... args) const { call_(args...); }

 private:
  std::function<void(Args...)> call_;
  engine::Behaviour* target_ = nullptr;
};

// Usable however it is held (shared, owned, on the stack): what the engine
// steps is a part the task shares, and destroying the task stops its run.
class VexelTask final : public engine::Enumerator {
 public:
  explicit VexelTask(MethodCallback method, std::string alias = {});
  ~VexelTask() override;
  VexelTask(const VexelTask&) = delete;
  VexelTask& operator=(const VexelTask&) = delete;

  static std::shared_ptr<VexelTask> StartCoroutine(MethodCallback method, std::string alias = {});
  static std::shared_ptr<VexelTask> StartCoroutine(engine::Behaviour* mb, MethodCallback method, std::string alias = {});
  // Stops and reuses `sb` (with its own callback) when it exists, else makes a
  // task for `method`; then runs it. Callers keep the result for next time.
  static std::shared_ptr<VexelTask> StartSingleCoroutine(std::shared_ptr<VexelTask> sb, MethodCallback method,
                                                         engine::Behaviour* executor = nullptr);

  // Restarts from a fresh routine on `mb` (default: the callback's target).
  void Run(engine::Behaviour* mb = nullptr);
  void Stop();
  // Revives a run that has not advanced for `delta` seconds; false when it did.
  bool WatchDog(float delta);

  bool MoveNext() override;
  const engine::Wait& Current() const override;
  void Reset() override;

  bool Alive() const;
  float LastTime() const;
  const std::string& alias() const { return alias_; }
  const MethodCallback& method() const { return _method; }
  explicit operator bool() const { return Alive(); }

  bool Equals(const VexelTask* other) const { return other && _method == other->_method; }
  bool Equals(const MethodCallback& callback) const { return _method == callback; }
  size_t GetHashCode() const { return _method.Hash(); }

  // Scheduling: each waits once, then calls.
  using Action = BoundCall<>;
  using ArgAction = BoundCall<const engine::ValueArray&>;
  // On `mb`, which the call may rely on: it is dropped with `mb`.
  static void Execute(engine::Behaviour* mb, std::function<void()> method, float delay = 0);
  // On the call's component, else the app root.
  static void Execute(Action method, float delay = 0);
  // On the call's component, which it must have.
  static void Execute(ArgAction method, engine::ValueArray argv, float delay = 0);
  static void ExecuteEndOfFrame(ArgAction method, engine::ValueArray argv = {});
  // Next frame, on the call's component, else the app root.
  static void ExecuteNextFrame(Action method);
  static void ExecuteNextFrame(ArgAction method, engine::ValueArray argv = {});
  static void ExecuteNextFrame(engine::Behaviour* mb, std::function<void(const engine::ValueArray&)> method,
                               engine::ValueArray argv = {});
  static void ExecuteNextFrameAuto(ArgAction method, engine::ValueArray argv);

 private:
  struct Steps;  // the part the engine steps: the run's routine and its state
  static void Schedule(engine::Behaviour* runner, engine::Wait wait, std::function<void()> call);

  std::string alias_;
  MethodCallback _method;
  std::shared_ptr<Steps> steps_;
  engine::Ref<engine::Behaviour> _mb;
};

}  // namespace vexel::data
