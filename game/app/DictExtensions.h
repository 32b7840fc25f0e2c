#pragma once
// Merging without overwriting: used to join the JSON segments of one answer.
#include <nlohmann/json_fwd.hpp>

namespace vexel {

class DictExtensions {
 public:
  // Copies into `target` every key of `addHash` that `target` lacks; keys already
  // there keep their values. Nothing happens for a null `addHash` or `target` itself.
  template <class Map>
  static void MergeNew(Map& target, const Map* addHash) {
    if (addHash == nullptr || addHash == &target) return;
    for (const auto& [key, value] : *addHash) {
      if (target.find(key) == target.end()) target.emplace(key, value);
    }
  }

  // The same for JSON objects; anything but two objects changes nothing.
  static void MergeNew(nlohmann::json& target, const nlohmann::json* addHash);
};

}  // namespace vexel
