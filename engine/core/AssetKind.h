#pragma once
// The kind an asset is asked for: a type and the test that takes an object of
// that type or of any type derived from it.
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

struct AssetKind {
  const std::type_info* type;
  bool (*accepts)(const Object&);

  template <class T>
  static AssetKind Of() {
    // Every object is an Object: no cast to test (and no address to compare with null).
    if constexpr (std::is_base_of_v<T, Object>)
      return {&typeid(T), [](const Object&) { return true; }};
    else
      return {&typeid(T), [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; }};
  }
};

}  // namespace engine
