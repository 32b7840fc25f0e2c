/*
 * Holds the picture, material, UV rect and border of a texture widget and derives its sizes from
 * them. Setters return early on an equal value, so MarkAsChanged runs only for real changes. The
 * size calculations use the widget's own texture first and fall back to the material's main
 * texture.
 */
#include "engine/ui/TextureWidget.h"

#include "engine/math/Mathf.h"

namespace engine::ui {

void TextureWidget::set_mainTexture(std::shared_ptr<Texture> texture) {
  if (texture == texture_) return;
  texture_ = std::move(texture);
  MarkAsChanged();
}

void TextureWidget::set_material(std::shared_ptr<Material> material) {
  if (material == material_) return;
  material_ = std::move(material);
  MarkAsChanged();
}

void TextureWidget::set_uvRect(const engine::Rect& r) {
  if (r.x == uvRect_.x && r.y == uvRect_.y && r.width == uvRect_.width && r.height == uvRect_.height) return;
  uvRect_ = r;
  MarkAsChanged();
}

void TextureWidget::set_border(const Vector4& b) {
  if (b == border_) return;
  border_ = b;
  MarkAsChanged();
}

// Border as a fraction of the texture: 8 units on a 64 pixel wide texture give 0.125. Without a
// texture it is zero.
Vector4 TextureWidget::uvBorder() const {
  std::shared_ptr<Texture> tex = texture_ ? texture_ : (material_ ? material_->mainTexture : nullptr);
  if (!tex) return Vector4();
  float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  return {border_.x / tw, border_.y / th, border_.z / tw, border_.w / th};
}

Vector2 TextureWidget::tileSize() const {
  std::shared_ptr<Texture> tex = texture_ ? texture_ : (material_ ? material_->mainTexture : nullptr);
  if (!tex) return BasicSprite::tileSize();
  // Abs because a UV rect may have a negative extent. Width 64 showing half, with borders of 4,
  // leaves 32 - 4 - 4 = 24.
  return {static_cast<float>(tex->width()) * Mathf::Abs(uvRect_.width) - border_.x - border_.z,
          static_cast<float>(tex->height()) * Mathf::Abs(uvRect_.height) - border_.y - border_.w};
}

void TextureWidget::MakePixelPerfect() {
  Widget::MakePixelPerfect();
  std::shared_ptr<Texture> tex = texture_ ? texture_ : (material_ ? material_->mainTexture : nullptr);
  // These types keep the size the base call left them with; the others take the size of the shown
  // part.
  if (!tex || type() == SpriteType::Sliced || type() == SpriteType::Tiled || type() == SpriteType::Advanced) return;
  SetDimensions(Mathf::RoundToInt(static_cast<float>(tex->width()) * Mathf::Abs(uvRect_.width)),
                Mathf::RoundToInt(static_cast<float>(tex->height()) * Mathf::Abs(uvRect_.height)));
}

}  // namespace engine::ui
