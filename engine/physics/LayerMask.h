#pragma once
// Layer names (0..31) and masks built from them. The names are project settings:
// the engine knows its built-in ones, the game names the rest at start-up.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int mask) : value(mask) {}
  constexpr operator int() const { return value; }

  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed layer or an index outside 0..31.
  static std::string LayerToName(int layer);
  // Unknown names are skipped.
  static int GetMask(std::initializer_list<std::string_view> names);
  // Names a layer (an empty name clears it); the built-in names can be changed too.
  static void SetLayerName(int layer, std::string name);
};

}  // namespace engine
