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

class VexelTask final : public engine::Enumerator, public std::enable_shared_from_this<VexelTask> {
 public:
  explicit VexelTask(MethodCallback method, std::string alias = {});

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

  bool Alive() const { return _moveNext; }
  float LastTime() const { return _time; }
  const std::string& alias() const { return alias_; }
  const MethodCallback& method() const { return _method; }
  explicit operator bool() const { return _moveNext; }

  bool Equals(const VexelTask* other) const { return other && _method == other->_method; }
  bool Equals(const MethodCallback& callback) const { return _method == callback; }
  size_t GetHashCode() const { return _method.Hash(); }

  // Scheduling: each waits once, then calls. Runner defaults: the app root.
  using Action = std::function<void()>;
  using ArgAction = std::function<void(const engine::ValueArray&)>;
  static void Execute(engine::Behaviour* mb, Action method, float delay = 0);
  static void Execute(Action method, float delay = 0);
  static void Execute(engine::Behaviour* target, ArgAction method, engine::ValueArray argv, float delay = 0);
  static void ExecuteEndOfFrame(engine::Behaviour* target, ArgAction method, engine::ValueArray argv = {});
  static void ExecuteNextFrame(Action method);
  static void ExecuteNextFrame(engine::Behaviour* mb, ArgAction method, engine::ValueArray argv = {});
  static void ExecuteNextFrameAuto(ArgAction method, engine::ValueArray argv);

 private:
  static void Schedule(engine::Behaviour* runner, engine::Wait wait, Action call);

  std::string alias_;
  float _time = 0;
  bool _moveNext = false;
  MethodCallback _method;
  std::shared_ptr<engine::Enumerator> _iterator;
  engine::Ref<engine::Behaviour> _mb;
};

}  // namespace vexel::data
