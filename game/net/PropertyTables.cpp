/*
 * Filters property tables by key type and drops null entries. Stripping to string keys is a merge
 * into an empty table, so null values survive it.
 */
#include "game/net/PropertyTables.h"

#include <vector>

namespace vexel {

void MergeStringKeys(engine::Hashtable& target, const engine::Hashtable& source) {
  for (const auto& [key, value] : source)
    if (key.AsString() != nullptr) target.Set(key, value);
}

engine::Hashtable StripToStringKeys(const engine::Hashtable* source) {
  engine::Hashtable out;
  if (source != nullptr) MergeStringKeys(out, *source);
  return out;
}

void StripKeysWithNullValues(engine::Hashtable& table) {
  // Keys are gathered first so that the table is not changed while it is being iterated.
  std::vector<engine::Value> nulls;
  for (const auto& [key, value] : table)
    if (value.IsNull()) nulls.push_back(key);
  for (const auto& key : nulls) table.Remove(key);
}

}  // namespace vexel
