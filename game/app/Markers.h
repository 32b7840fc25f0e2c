#pragma once
// Small marker and data types shared by many subsystems.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace vexel {

struct Int3 {
  int32_t x = 0, y = 0, z = 0;
  Int3() = default;
  Int3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}
  bool operator==(const Int3&) const = default;
};

// An editor-made data asset holding one byte array.
struct BytesAsset {
  std::vector<uint8_t> bytes;
  std::string ToString() const { return "bytes"; }
};

// A component that does nothing, so that an object can carry one.
class EmptyScript final : public engine::Behaviour {
 public:
  void Start() override {}
  void Update() override {}
};

// Display names of purchase packs. A key's id is its text before the first ".".
struct PackNameConfigObj {
  struct Entry {
    std::string id;
    std::string showName;
  };
  std::vector<Entry> packs;

  static std::string_view IdOf(std::string_view key) { return key.substr(0, key.find('.')); }
  bool ContainsKey(std::string_view id) const {
    for (const Entry& e : packs)
      if (e.id == id) return true;
    return false;
  }
  std::string GetPackName(std::string_view key) const {
    std::string_view id = IdOf(key);
    for (const Entry& e : packs)
      if (e.id == id) return e.showName;
    return std::string(id);
  }
};

}  // namespace vexel
