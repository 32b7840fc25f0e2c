#pragma once
// A post-processing volume's settings as data: effects by name, each on or
// off with named values (bloom intensity, vignette, colour grading, ...).
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {

struct PostProcessEffect {
  bool active = true;
  std::map<std::string, float, std::less<>> values;
  // A missing value reads as `fallback`.
  float Get(std::string_view name, float fallback = 0) const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
  }
};

class PostProcessVolume final : public Behaviour {
 public:
  bool isGlobal = true;
  float weight = 1;
  float priority = 0;
  std::map<std::string, PostProcessEffect, std::less<>> effects;

  PostProcessEffect& Effect(std::string_view name) { return effects.try_emplace(std::string(name)).first->second; }
  // The effect when present and active, else null.
  const PostProcessEffect* TryGetSettings(std::string_view name) const {
    auto it = effects.find(name);
    return it == effects.end() || !it->second.active ? nullptr : &it->second;
  }
};

}  // namespace engine
