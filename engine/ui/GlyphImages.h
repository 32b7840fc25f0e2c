#pragma once
// Where labels find the pictures of their glyphs: a glyph atlas that the
// drawing installs. Without one, labels fill plain quads from the font's
// metrics alone (headless), and layout never depends on it.
#include <memory>
#include <optional>

#include "engine/math/Rect.h"
#include "engine/ui/Text.h"

namespace engine {
class Texture;
}

namespace engine::ui {

struct GlyphImage {
  engine::Rect uv;               // on the atlas texture
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // UI units from the pen at the line's top, y up
};

class GlyphImages {
 public:
  virtual ~GlyphImages() = default;
  // The texture every glyph lies on.
  virtual std::shared_ptr<Texture> texture() const = 0;
  // The glyph printed at `size` UI units a line; none when the face lacks it.
  virtual std::optional<GlyphImage> Find(char32_t codePoint, float size, bool bold) = 0;

  // Where the picture of a printed glyph lies (UI units, as the record's rect)
  // when the text was printed in `font` at `size`; the image's rect is replaced.
  std::optional<GlyphImage> Place(const Font* font, const text::GlyphRecord& glyph, float size, bool bold);

  static GlyphImages* installed() { return installed_; }
  // Installs (or with null removes) the source; labels already filled fill again.
  static void Install(GlyphImages* images);

 private:
  static inline GlyphImages* installed_ = nullptr;
};

}  // namespace engine::ui
