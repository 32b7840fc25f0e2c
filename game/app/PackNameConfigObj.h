#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vexel {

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
