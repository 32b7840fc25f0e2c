/*
 * Stores and reads back texture pixels and looks up material properties by name. Pixels enter a
 * texture through SetPixels32, directly or by way of LoadImage, which decodes, flips and resizes
 * first. Each accepted set takes a new version from a counter shared by all textures. Property
 * reads give a default for an absent name, and two names lead to plain members instead of the
 * maps.
 */
#include "engine/render/Material.h"

#include "engine/base/Log.h"
#include "engine/render/ScreenCapture.h"

namespace engine {

std::vector<Color32> Texture::GetPixels32() const {
  std::vector<Color32> out;
  // A render target whose reader is not installed or returns false yields an empty list, even if
  // the reader had begun to fill it.
  if (renderTarget_ && readTarget && readTarget(*this, out)) return out;
  return renderTarget_ ? std::vector<Color32>{} : pixels_;
}

bool Texture::SetPixels32(std::vector<Color32> pixels) {
  if (pixels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) {
    Log::Error("Texture \"" + name() + "\": " + std::to_string(pixels.size()) + " pixels for " +
               std::to_string(width_) + "x" + std::to_string(height_));
    return false;
  }
  pixels_ = std::move(pixels);
  version_ = ++lastVersion_;
  return true;
}

void Texture::Resize(int width, int height) {
  // The old size must leave the shared total before the fields change, because memoryBytes
  // computes from them and the destructor later subtracts the new figure.
  liveBytes_ -= memoryBytes();
  width_ = width;
  height_ = height;
  liveBytes_ += memoryBytes();
}

bool Texture::LoadImage(const std::vector<uint8_t>& png) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (!ScreenCapture::DecodePng(png, w, h, rgba)) {
    Log::Error("Texture \"" + name() + "\": the picture does not decode");
    return false;
  }
  std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)  // the file's rows run from the top
    for (int x = 0; x < w; ++x) {
      // In a picture three rows high, y = 0 reads file row 2 and y = 2 reads file row 0, at four
      // bytes a pixel.
      const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {p[0], p[1], p[2], p[3]};
    }
  // The size changes first, since SetPixels32 refuses a pixel count that does not match it.
  Resize(w, h);
  return SetPixels32(std::move(pixels));
}

// The copy has its own property maps, but the texture pointers are shared, so new pixels in a
// texture show through both materials.
Material::Material(const Material& other)
    : Object(),
      shader(other.shader),
      color(other.color),
      mainTexture(other.mainTexture),
      mainTextureOffset(other.mainTextureOffset),
      mainTextureScale(other.mainTextureScale),
      renderQueue(other.renderQueue),
      floats_(other.floats_),
      colors_(other.colors_),
      vectors_(other.vectors_),
      textures_(other.textures_),
      keywords_(other.keywords_) {
  set_name(other.name() + " (Instance)");
  // The destructor counts every material down, so a copy has to be counted up too.
  ++loaded_;
}

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

Color Material::GetColor(std::string_view name) const {
  if (name == "_Color") return color;
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::clear : it->second;
}

Vector4 Material::GetVector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vector4{} : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  if (name == "_MainTex") return mainTexture;
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

// A texture property set to null still counts as present, and the two built-in names are present
// in every material.
bool Material::HasProperty(std::string_view name) const {
  return floats_.contains(name) || colors_.contains(name) || vectors_.contains(name) || textures_.contains(name) ||
         name == "_Color" || name == "_MainTex";
}

}  // namespace engine
