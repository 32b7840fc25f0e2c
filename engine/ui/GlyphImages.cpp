/*
 * Switches the source of glyph pictures and moves a picture from pen-relative coordinates to where
 * its glyph was printed.
 */
#include "engine/ui/GlyphImages.h"

#include "engine/core/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"

namespace engine::ui {

void GlyphImages::Install(GlyphImages* images) {
  installed_ = images;
  if (World::current() == nullptr) return;
  for (Label* label : World::Get().FindObjectsOfType<Label>(true)) label->MarkAsChanged();
}

std::optional<GlyphImage> GlyphImages::Place(const Font* font, const text::GlyphRecord& glyph, float size, bool bold) {
  auto image = Find(glyph.codePoint, size, bold);
  if (!image) return std::nullopt;
  // The pen and the line's top that the font's box of this glyph was placed from.
  const float scale = font && font->defaultSize > 0 ? size / static_cast<float>(font->defaultSize) : 1.0f;
  const Glyph* box = font ? font->GetGlyph(glyph.codePoint) : nullptr;
  const engine::Rect& r = glyph.rect;
  // The record keeps only the glyph's box, so the pen is found by undoing the offset: at scale 2
  // with offsetX 2, a box at x 10 means a pen at 6.
  const float penX = r.x - (box ? static_cast<float>(box->offsetX) * scale : 0.0f);
  const float lineTop = r.y + r.height + (box ? static_cast<float>(box->offsetY) * scale : 0.0f);
  image->x0 += penX, image->x1 += penX;
  image->y0 += lineTop, image->y1 += lineTop;
  return image;
}

}  // namespace engine::ui
