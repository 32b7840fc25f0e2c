#pragma once
// A multicast list of handlers. Handlers may add or remove handlers (themselves
// included) while the list runs: a removed handler is not called afterwards, an
// added one runs from the next call on.
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class Delegate {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns the id that Remove takes.
  int Add(Handler handler) {
    if (!handler) return 0;
    entries_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }
  void Remove(int id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
  // Replaces every handler by this one.
  int Set(Handler handler) {
    entries_.clear();
    return Add(std::move(handler));
  }
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

  void operator()(Args... args) const {
    std::vector<int> ids;
    ids.reserve(entries_.size());
    for (const Entry& e : entries_) ids.push_back(e.id);
    for (int id : ids) {
      Handler h;
      for (const Entry& e : entries_)
        if (e.id == id) h = e.handler;
      if (h) h(args...);
    }
  }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> entries_;
  int lastId_ = 0;
};

}  // namespace engine::ui
