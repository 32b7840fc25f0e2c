/*
 * Keeps the parameters in a vector searched from the front, which preserves insertion order.
 */
#include "sdk/realtime/wire/ParameterTable.h"

#include <algorithm>

namespace sdk::realtime {

void ParameterTable::Set(uint8_t key, engine::Value value) {
  for (Entry& e : entries_) {
    if (e.first == key) {
      // The entry keeps its place: setting 5, 7, then 5 again leaves the order 5, 7.
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

const engine::Value* ParameterTable::Find(uint8_t key) const {
  for (const Entry& e : entries_) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

const engine::Value& ParameterTable::Get(uint8_t key) const {
  // One shared null outlives the call, so the reference stays valid. An absent key and a stored
  // null look alike here; Find tells them apart.
  static const engine::Value kNull;
  const engine::Value* v = Find(key);
  return v != nullptr ? *v : kNull;
}

bool ParameterTable::Remove(uint8_t key) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  // Later entries move down, so pointers from Find may no longer hold.
  entries_.erase(it);
  return true;
}

std::string ParameterTable::ToString() const {
  std::string out = "{";
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(entries_[i].first) + "=" + entries_[i].second.ToString();
  }
  return out + "}";
}

}  // namespace sdk::realtime
