#pragma once
// Materials and textures as data: a shader name, a colour, a main texture with
// offset and scale, and named properties.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

// A texture: a name, a size in pixels (at least 1) and the pixels it holds,
// if any. Cameras' render targets are textures too, whose pixels are what
// their camera drew. The memory of every live texture is kept.
class Texture final : public Object {
 public:
  Texture(std::string name, int width, int height, bool renderTarget = false, int depthBits = 0)
      : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1), renderTarget_(renderTarget),
        depthBits_(depthBits) {
    set_name(std::move(name));
    liveBytes_ += memoryBytes();
  }
  ~Texture() override { liveBytes_ -= memoryBytes(); }
  int width() const { return width_; }
  int height() const { return height_; }
  bool renderTarget() const { return renderTarget_; }
  int depthBits() const { return depthBits_; }
  // Four bytes a pixel, and a render target's depth buffer.
  int64_t memoryBytes() const { return int64_t{width_} * height_ * (4 + (depthBits_ > 0 ? depthBits_ / 8 : 0)); }
  // Of every live texture. Nothing streams mip levels here, so this is also
  // the desired, target and non-streaming figure.
  static int64_t totalMemory() { return liveBytes_; }

  // Rows from the bottom. A render target's are read from the drawing device
  // (empty while nothing drew it); any other's are what was set or loaded.
  std::vector<Color32> GetPixels32() const;
  // Exactly width × height pixels, else refused (logged).
  bool SetPixels32(std::vector<Color32> pixels);
  // A PNG picture, whose size the texture takes; false (logged) when it does not decode.
  bool LoadImage(const std::vector<uint8_t>& png);
  // The pixels set or loaded, for the drawing device to upload.
  const std::vector<Color32>& pixels() const { return pixels_; }
  // Changes with every SetPixels32 or LoadImage, unique over all textures.
  uint64_t version() const { return version_; }
  // Installed by the drawing device: a render target's pixels as drawn.
  static inline std::function<bool(const Texture&, std::vector<Color32>&)> readTarget;

 private:
  void Resize(int width, int height);
  int width_, height_;
  bool renderTarget_;
  int depthBits_;
  std::vector<Color32> pixels_;
  uint64_t version_ = 0;
  static inline std::atomic<uint64_t> lastVersion_{0};
  static inline std::atomic<int64_t> liveBytes_{0};
};

class Material final : public Object {
 public:
  explicit Material(std::string shader = "Standard") : shader(std::move(shader)) { ++loaded_; }
  // A copy, as a renderer makes for its own material.
  Material(const Material& other);
  ~Material() override { --loaded_; }
  // Materials alive now: loaded, made or copied.
  static int loadedCount() { return loaded_; }

  std::string shader;
  Color color = Color::white;
  std::shared_ptr<Texture> mainTexture;
  Vector2 mainTextureOffset{};
  Vector2 mainTextureScale = Vector2::one;
  int renderQueue = -1;

  // Missing properties read as 0 (clear, none). "_Color" and "_MainTex" are
  // the colour and main texture.
  void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
  float GetFloat(std::string_view name) const;
  void SetColor(std::string_view name, const Color& v) {
    if (name == "_Color") color = v; else colors_[std::string(name)] = v;
  }
  Color GetColor(std::string_view name) const;
  void SetVector(std::string_view name, const Vector4& v) { vectors_[std::string(name)] = v; }
  Vector4 GetVector(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    if (name == "_MainTex") mainTexture = std::move(t); else textures_[std::string(name)] = std::move(t);
  }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  // Shader variant switches.
  void EnableKeyword(std::string_view k) { keywords_.emplace(k); }
  void DisableKeyword(std::string_view k) {
    if (auto it = keywords_.find(k); it != keywords_.end()) keywords_.erase(it);
  }
  bool IsKeywordEnabled(std::string_view k) const { return keywords_.find(k) != keywords_.end(); }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::set<std::string, std::less<>> keywords_;
  static inline std::atomic<int> loaded_{0};
};

}  // namespace engine
