#pragma once
// The toolkit's event delegate: a parameterless handler with a target object
// and a name. Two callbacks are the same handler when both target and name
// match (a callback without a name is never the same as another), so adding the
// same handler twice keeps one.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine::ui {

class Callback {
 public:
  Callback() = default;
  // A handler not bound to an object: valid while it is callable.
  Callback(std::string name, std::function<void()> fn) : name_(std::move(name)), fn_(std::move(fn)) {}
  // Bound to `target`: invalid once the target is destroyed.
  Callback(Object* target, std::string name, std::function<void()> fn)
      : target_(target), bound_(target != nullptr), name_(std::move(name)), fn_(std::move(fn)) {}

  bool isValid() const { return fn_ && (!bound_ || target_); }
  Object* target() const { return target_.get(); }
  const std::string& name() const { return name_; }
  bool SameHandler(const Callback& other) const;
  void Execute() const {
    if (isValid()) fn_();
  }

 private:
  Ref<Object> target_;
  bool bound_ = false;
  std::string name_;
  std::function<void()> fn_;
};

// The handlers of one event, run in list order. Handlers may change the list
// while it runs; a handler removed before its turn is skipped.
class CallbackList {
 public:
  // Not added when the same handler is already in the list.
  void Add(Callback cb);
  // The whole list becomes this one handler.
  void Set(Callback cb);
  void Remove(const Callback& cb);
  void Clear();
  void Execute() const;

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  // Valid while no handler changes the list.
  const std::vector<Callback>& entries() const { return handlers_; }
  // True when some entry still has a live target or is unbound and callable.
  bool HasValid() const;

 private:
  struct Entry {
    int id;
    Callback cb;
  };
  void Sync();
  std::vector<Entry> entries_;
  std::vector<Callback> handlers_;
  int lastId_ = 0;
};

}  // namespace engine::ui
