#pragma once
// A shader and its named properties. Panels draw with a copy per draw call, so
// a game may write a property of one draw call's material ("_HSV") without
// touching the widget's own material.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector4.h"
#include "engine/ui/Texture.h"

namespace engine::ui {

class Material {
 public:
  explicit Material(std::string shader = "Unlit/Transparent Colored") : shader(std::move(shader)) {}
  std::string name;
  std::string shader;
  std::shared_ptr<Texture> mainTexture;

  void SetFloat(std::string_view property, float value) { floats_[std::string(property)] = value; }
  void SetVector(std::string_view property, Vector4 value) { vectors_[std::string(property)] = value; }
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    textures_[std::string(property)] = std::move(texture);
  }
  bool HasProperty(std::string_view property) const {
    return floats_.contains(property) || vectors_.contains(property) || textures_.contains(property);
  }
  // Missing properties read as 0.
  float GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
  }
  Vector4 GetVector(std::string_view property) const {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? Vector4() : it->second;
  }
  std::shared_ptr<Texture> GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace engine::ui
