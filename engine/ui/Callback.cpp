/*
 * Keeps numbered entries and rebuilds the plain handlers_ copy from them after each change, so
 * entries() can return a vector of callbacks without their ids.
 */
#include "engine/ui/Callback.h"

#include <algorithm>

namespace engine::ui {

bool Callback::SameHandler(const Callback& other) const {
  return !name_.empty() && name_ == other.name_ && bound_ == other.bound_ && target_.get() == other.target_.get();
}

void CallbackList::Add(Callback cb) {
  for (const Entry& e : entries_)
    if (e.cb.SameHandler(cb)) return;
  entries_.push_back({++lastId_, std::move(cb)});
  Sync();
}

void CallbackList::Set(Callback cb) {
  entries_.clear();
  entries_.push_back({++lastId_, std::move(cb)});
  Sync();
}

void CallbackList::Remove(const Callback& cb) {
  std::erase_if(entries_, [&](const Entry& e) { return e.cb.SameHandler(cb); });
  Sync();
}

void CallbackList::Clear() {
  entries_.clear();
  Sync();
}

// Walks a snapshot of the ids, because a handler that adds or removes entries would invalidate an
// iterator. Each id is looked up again at its turn, so a removed entry is passed over and one
// added meanwhile waits for the next Execute.
void CallbackList::Execute() const {
  std::vector<int> ids;
  ids.reserve(entries_.size());
  for (const Entry& e : entries_) ids.push_back(e.id);
  for (int id : ids) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) continue;
    Callback cb = it->cb;  // the handler may clear the list it sits in
    cb.Execute();
  }
}

bool CallbackList::HasValid() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cb.isValid(); });
}

void CallbackList::Sync() {
  handlers_.clear();
  for (const Entry& e : entries_) handlers_.push_back(e.cb);
}

}  // namespace engine::ui
