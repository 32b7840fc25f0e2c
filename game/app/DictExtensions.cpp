/*
 * Adds to one JSON object the keys it lacks from another; nested values are copied whole, not
 * merged level by level.
 */
#include "game/app/DictExtensions.h"

#include <nlohmann/json.hpp>

namespace vexel {

void DictExtensions::MergeNew(nlohmann::json& target, const nlohmann::json* addHash) {
  if (addHash == nullptr || addHash == &target || !target.is_object() || !addHash->is_object()) return;
  for (auto it = addHash->begin(); it != addHash->end(); ++it) {
    if (!target.contains(it.key())) target[it.key()] = it.value();
  }
}

}  // namespace vexel
