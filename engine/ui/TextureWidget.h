#pragma once
// A widget drawing a whole texture (or a camera's render target), or the part
// `uvRect` of it; no texture draws nothing. Borders are in UI units and may be
// negative (full-screen fitters push the picture past the rect's edges).
#include <memory>

#include "engine/ui/BasicSprite.h"

namespace engine::ui {

class TextureWidget : public BasicSprite {
 public:
  std::shared_ptr<Texture> mainTexture() const override { return texture_; }
  void set_mainTexture(std::shared_ptr<Texture> texture);
  std::shared_ptr<Material> material() const override { return material_; }
  void set_material(std::shared_ptr<Material> material);
  const engine::Rect& uvRect() const { return uvRect_; }
  void set_uvRect(const engine::Rect& r);
  Vector4 border() const override { return border_; }
  void set_border(const Vector4& b);

  engine::Rect drawingUVs() const override { return uvRect_; }
  // Native size: the texture's pixels (times the part shown).
  void MakePixelPerfect() override;

 protected:
  Vector4 uvBorder() const override;
  Vector2 tileSize() const override;
  bool hasPicture() const override { return texture_ || (material_ && material_->mainTexture); }

 private:
  std::shared_ptr<Texture> texture_;
  std::shared_ptr<Material> material_;
  engine::Rect uvRect_{0, 0, 1, 1};
  Vector4 border_;
};

}  // namespace engine::ui
