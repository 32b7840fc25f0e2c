#pragma once
// Reads of realtime property tables with a fallback.
#include <string>
#include <string_view>

#include "engine/value/Hashtable.h"

namespace vexel {

class HashtableExt {
 public:
  // The value under the text key `key`, or `def` when the key is absent.
  static engine::Value GetValueFast(const engine::Hashtable& target, std::string_view key, engine::Value def) {
    const engine::Value* found = target.Find(engine::Value(key));
    return found != nullptr ? *found : std::move(def);
  }
  // Typed: `def` also when the stored value is of another kind.
  template <engine::ValueKind T>
  static T GetValueFast(const engine::Hashtable& target, std::string_view key, T def) {
    const engine::Value* found = target.Find(engine::Value(key));
    if (found == nullptr) return def;
    return found->GetOr<T>(std::move(def));
  }
};

}  // namespace vexel
