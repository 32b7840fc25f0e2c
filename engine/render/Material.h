#pragma once
// Materials and textures as data: a shader name, a colour, a main texture with
// offset and scale, and named properties.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

class Texture final : public Object {
 public:
  Texture(std::string name, int width, int height) : width_(width), height_(height) { set_name(std::move(name)); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
};

class Material final : public Object {
 public:
  explicit Material(std::string shader = "Standard") : shader(std::move(shader)) {}
  // A copy, as a renderer makes for its own material.
  Material(const Material& other);

  std::string shader;
  Color color = Color::white;
  std::shared_ptr<Texture> mainTexture;
  Vector2 mainTextureOffset{};
  Vector2 mainTextureScale = Vector2::one;
  int renderQueue = -1;

  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name) const;
  void SetColor(const std::string& name, const Color& v) {
    if (name == "_Color") color = v; else colors_[name] = v;
  }
  Color GetColor(const std::string& name) const;
  void SetVector(const std::string& name, const Vector4& v) { vectors_[name] = v; }
  Vector4 GetVector(const std::string& name) const;
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
    if (name == "_MainTex") mainTexture = std::move(t); else textures_[name] = std::move(t);
  }
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  bool HasProperty(const std::string& name) const;

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, Vector4> vectors_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
