#pragma once
// Turns a catalogue number into an asset through a getter and keeps what it
// found, so each icon or model of an item is fetched at most once while cached.
// A getter's "none" is not kept (it is asked again); only Preset stores one.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"

namespace vexel {

template <class T>
class PrefabLoader {
 public:
  using GetItemFunction = std::function<std::shared_ptr<T>(int index)>;
  // Callers take 0..Length-1 as the valid numbers.
  static constexpr int Length = 300;

  explicit PrefabLoader(GetItemFunction getter) : getter_(std::move(getter)) {}

  std::shared_ptr<T> Item(int index) {
    if (auto it = hash.find(index); it != hash.end()) return it->second;
    std::shared_ptr<T> found = getter_ ? getter_(index) : nullptr;
    if (found) hash.emplace(index, found);
    return found;
  }
  std::shared_ptr<T> operator[](int index) { return Item(index); }
  bool Contains(int index) const { return hash.count(index) != 0; }
  void Precache(int index) {
    if (!Item(index)) engine::Log::Error("Cant Precache: " + std::to_string(index));
  }
  void Clear() { hash.clear(); }
  void Preset(const std::vector<std::shared_ptr<T>>& list) {
    for (size_t k = 0; k < list.size(); ++k)
      if (list[k]) hash[static_cast<int>(k)] = list[k];
  }
  void Preset(int index, std::shared_ptr<T> asset) { hash[index] = std::move(asset); }

  std::unordered_map<int, std::shared_ptr<T>> hash;

 private:
  GetItemFunction getter_;
};

}  // namespace vexel
