#pragma once
// A map keyed by 32-bit ints whose read never fails: a missing key reads as the
// value type's zero and is not added. Writes go through Set (or the map's own
// insert functions); the map's other operations are those of std::map, so
// enumeration is in key order.
#include <map>
#include <type_traits>
#include <string>
#include <utility>

namespace vexel {

template <class V>
class IntKeyedMap : public std::map<int, V> {
 public:
  IntKeyedMap() = default;
  // A capacity hint; a tree has no use for it.
  explicit IntKeyedMap(int /*capacity*/) {}

  // Hides std::map's operator[], which would add a missing key on a read.
  V operator[](int key) const {
    auto it = this->find(key);
    return it != this->end() ? it->second : V(0);
  }
  void Set(int key, V value) { this->insert_or_assign(key, std::move(value)); }

  // "(Int32)3=(Int32)5, …" for logs.
  std::string ToString() const {
    std::string out;
    for (const auto& [key, value] : *this) {
      if (!out.empty()) out += ", ";
      out += "(Int32)" + std::to_string(key) + "=(Int32)" + Text(value);
    }
    return out;
  }

 private:
  static std::string Text(const V& v) {
    if constexpr (std::is_same_v<V, bool>) {
      return v ? "True" : "False";
    } else if constexpr (std::is_arithmetic_v<V>) {
      return std::to_string(v);
    } else {
      return v.ToString();
    }
  }
};

}  // namespace vexel
