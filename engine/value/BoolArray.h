#pragma once
// An array of flags kept one byte per flag: plain to index, to point into and
// to hand to a writer, unlike std::vector<bool>.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine {

class BoolArray {
 public:
  using const_iterator = std::vector<uint8_t>::const_iterator;  // yields 0 or 1

  BoolArray() = default;
  BoolArray(std::initializer_list<bool> flags) {
    flags_.reserve(flags.size());
    for (bool f : flags) flags_.push_back(f ? 1 : 0);
  }
  explicit BoolArray(size_t count, bool flag = false) : flags_(count, flag ? 1 : 0) {}

  size_t size() const { return flags_.size(); }
  bool empty() const { return flags_.empty(); }
  // Unchecked, as std::vector's; use set() or size() for outside indices.
  bool operator[](size_t i) const { return flags_[i] != 0; }
  // False (and no change) when i is out of range.
  bool set(size_t i, bool flag) {
    if (i >= flags_.size()) return false;
    flags_[i] = flag ? 1 : 0;
    return true;
  }
  void push_back(bool flag) { flags_.push_back(flag ? 1 : 0); }
  void resize(size_t count, bool flag = false) { flags_.resize(count, flag ? 1 : 0); }
  void clear() { flags_.clear(); }

  const_iterator begin() const { return flags_.begin(); }
  const_iterator end() const { return flags_.end(); }

  friend bool operator==(const BoolArray&, const BoolArray&) = default;

 private:
  std::vector<uint8_t> flags_;
};

}  // namespace engine
