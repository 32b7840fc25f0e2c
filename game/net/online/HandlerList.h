#pragma once
// A list of handlers without arguments that screens add while they are shown
// and remove when they hide. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace vexel::online {

class HandlerList {
 public:
  using Handle = uint64_t;
  // The handle removes the handler again.
  Handle Add(std::function<void()> handler) {
    const Handle h = ++last_;
    handlers_.emplace(h, std::move(handler));
    return h;
  }
  void Remove(Handle h) { handlers_.erase(h); }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }
  // Runs each handler once, in the order they were added; a handler removed
  // by an earlier one is skipped, one added meanwhile waits for the next run.
  void Invoke() {
    std::vector<Handle> order;
    order.reserve(handlers_.size());
    for (const auto& [h, f] : handlers_) order.push_back(h);
    for (Handle h : order) {
      auto it = handlers_.find(h);
      if (it == handlers_.end() || !it->second) continue;
      auto handler = it->second;  // the handler may remove itself
      handler();
    }
  }

 private:
  std::map<Handle, std::function<void()>> handlers_;
  Handle last_ = 0;
};

}  // namespace vexel::online
