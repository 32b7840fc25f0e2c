#pragma once
// Operation and event parameters: byte key -> Value, in insertion order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/value/Value.h"

namespace sdk::realtime {

class ParameterTable {
 public:
  using Entry = std::pair<uint8_t, engine::Value>;

  ParameterTable() = default;
  ParameterTable(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Set(e.first, e.second);
  }

  // Replaces the value of an existing key in place.
  void Set(uint8_t key, engine::Value value);
  // Adds a key the table does not hold yet.
  void Append(uint8_t key, engine::Value value) { entries_.emplace_back(key, std::move(value)); }
  void Reserve(size_t n) { entries_.reserve(n); }
  // Null when absent.
  const engine::Value& Get(uint8_t key) const;
  const engine::Value* Find(uint8_t key) const;
  bool Contains(uint8_t key) const { return Find(key) != nullptr; }
  bool Remove(uint8_t key);
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // "{k=v, ...}" for logs.
  std::string ToString() const;
  friend bool operator==(const ParameterTable&, const ParameterTable&) = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace sdk::realtime
