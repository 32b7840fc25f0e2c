#pragma once
// A widget drawing one sprite of an atlas; an unknown sprite name draws nothing.
#include <memory>
#include <string>

#include "engine/ui/Atlas.h"
#include "engine/ui/BasicSprite.h"

namespace engine::ui {

class Sprite : public BasicSprite {
 public:
  const std::shared_ptr<Atlas>& atlas() const { return atlas_; }
  void set_atlas(std::shared_ptr<Atlas> atlas);
  const std::string& spriteName() const { return spriteName_; }
  void set_spriteName(std::string name);
  // Its own atlas, else the installed looks' one (see Looks.h).
  const std::shared_ptr<Atlas>& usedAtlas() const;
  // The sprite's data, or null when the atlas lacks it.
  const SpriteData* GetAtlasSprite() const;

  engine::Rect drawingUVs() const override;
  float pixelSize() const override;
  // The sprite's borders in UI units.
  Vector4 border() const override;
  std::shared_ptr<Texture> mainTexture() const override;
  std::shared_ptr<Material> material() const override;
  // Native size: the sprite's pixels × the atlas pixel size.
  void MakePixelPerfect() override;

 protected:
  Vector4 uvBorder() const override;
  Vector2 tileSize() const override;
  bool hasPicture() const override { return GetAtlasSprite() != nullptr; }

 private:
  std::shared_ptr<Atlas> atlas_;
  std::string spriteName_;
};

}  // namespace engine::ui
