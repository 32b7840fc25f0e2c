#pragma once
// A sprite atlas as data: one texture and named rectangles on it, each with
// nine-slice borders and padding (pixels of the texture).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Material.h"

namespace engine::ui {

struct SpriteData {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;  // y from the texture's top
  int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
  int paddingLeft = 0, paddingBottom = 0, paddingRight = 0, paddingTop = 0;

  bool hasBorder() const { return (borderLeft | borderBottom | borderRight | borderTop) != 0; }
  // (left, bottom, right, top)
  Vector4 border() const {
    return {static_cast<float>(borderLeft), static_cast<float>(borderBottom), static_cast<float>(borderRight),
            static_cast<float>(borderTop)};
  }
};

class Atlas {
 public:
  std::string name;
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Material> material;
  float pixelSize = 1.0f;  // UI units per texture pixel
  std::vector<SpriteData> sprites;

  // Null when the atlas has no sprite of that name.
  const SpriteData* GetSprite(std::string_view spriteName) const;
  void AddSprite(SpriteData sprite);

  // From the JSON of an atlas file; null (logged) when malformed.
  static std::shared_ptr<Atlas> Parse(std::string_view json, std::string_view origin = "atlas");
  static std::shared_ptr<Atlas> Load(std::string_view relativePath);
};

}  // namespace engine::ui
