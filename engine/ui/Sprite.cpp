/*
 * Resolves a sprite name in an atlas and derives from its data what the drawing code asks for:
 * texture, material, texture coordinates, borders and sizes. Each query goes through usedAtlas()
 * and looks the sprite up again, so nothing is cached here and a change of the installed looks is
 * seen by the next query. With no atlas or no such sprite, the queries return neutral values.
 */
#include "engine/ui/Sprite.h"

#include "engine/math/Mathf.h"
#include "engine/ui/Looks.h"

namespace engine::ui {

void Sprite::set_atlas(std::shared_ptr<Atlas> atlas) {
  // The comparison is by pointer, so setting the same atlas again after editing its contents marks
  // nothing as changed.
  if (atlas == atlas_) return;
  atlas_ = std::move(atlas);
  MarkAsChanged();
}

void Sprite::set_spriteName(std::string name) {
  if (name == spriteName_) return;
  spriteName_ = std::move(name);
  MarkAsChanged();
}

const std::shared_ptr<Atlas>& Sprite::usedAtlas() const {
  // The function returns a reference, so the empty result needs an object that outlives the call.
  static const std::shared_ptr<Atlas> none;
  if (atlas_) return atlas_;
  const Looks* looks = Looks::installed();
  return looks ? looks->atlas : none;
}

const SpriteData* Sprite::GetAtlasSprite() const {
  const auto& atlas = usedAtlas();
  return atlas ? atlas->GetSprite(spriteName_) : nullptr;
}

float Sprite::pixelSize() const {
  const auto& atlas = usedAtlas();
  return atlas ? atlas->pixelSize : 1.0f;
}

std::shared_ptr<Texture> Sprite::mainTexture() const {
  const auto& atlas = usedAtlas();
  return atlas ? atlas->texture : nullptr;
}

std::shared_ptr<Material> Sprite::material() const {
  const auto& atlas = usedAtlas();
  return atlas ? atlas->material : nullptr;
}

engine::Rect Sprite::drawingUVs() const {
  const SpriteData* s = GetAtlasSprite();
  // A found sprite implies an atlas, so usedAtlas() can be dereferenced here. In a 256 × 256
  // texture, a 64 × 32 sprite at (0, 0) gives Rect(0, 0.875, 0.25, 0.125).
  if (!s || !usedAtlas()->texture) return engine::Rect(0, 0, 1, 1);
  float tw = static_cast<float>(usedAtlas()->texture->width()), th = static_cast<float>(usedAtlas()->texture->height());
  // Sprite rectangles count from the texture's top; texture coordinates from its bottom.
  return engine::Rect(static_cast<float>(s->x) / tw, 1.0f - static_cast<float>(s->y + s->height) / th,
                      static_cast<float>(s->width) / tw, static_cast<float>(s->height) / th);
}

Vector4 Sprite::border() const {
  const SpriteData* s = GetAtlasSprite();
  return s ? s->border() * pixelSize() : Vector4();
}

Vector4 Sprite::uvBorder() const {
  const SpriteData* s = GetAtlasSprite();
  if (!s || !usedAtlas()->texture) return Vector4();
  float tw = static_cast<float>(usedAtlas()->texture->width()), th = static_cast<float>(usedAtlas()->texture->height());
  // These are fractions of the texture, so pixelSize plays no part, unlike in border().
  return {static_cast<float>(s->borderLeft) / tw, static_cast<float>(s->borderBottom) / th,
          static_cast<float>(s->borderRight) / tw, static_cast<float>(s->borderTop) / th};
}

Vector2 Sprite::tileSize() const {
  const SpriteData* s = GetAtlasSprite();
  if (!s) return BasicSprite::tileSize();
  // The tile is the part inside the borders: a width of 64 with borders of 8 and 8 gives 48 ×
  // pixelSize.
  return {static_cast<float>(s->width - s->borderLeft - s->borderRight) * pixelSize(),
          static_cast<float>(s->height - s->borderBottom - s->borderTop) * pixelSize()};
}

void Sprite::MakePixelPerfect() {
  Widget::MakePixelPerfect();
  const SpriteData* s = GetAtlasSprite();
  // These types stretch or repeat to the widget's size, so they keep it. The others take the
  // sprite's size with its padding.
  if (!s || type() == SpriteType::Sliced || type() == SpriteType::Tiled || type() == SpriteType::Advanced) return;
  SetDimensions(Mathf::RoundToInt(static_cast<float>(s->width + s->paddingLeft + s->paddingRight) * pixelSize()),
                Mathf::RoundToInt(static_cast<float>(s->height + s->paddingBottom + s->paddingTop) * pixelSize()));
}

}  // namespace engine::ui
