/*
 * Lays text out lazily and turns it into quads. Setters that affect the layout call Invalidate,
 * which clears processed_; the readers call ProcessText, which wraps the text again only when that
 * flag is clear and caches the wrapped text, its size and the shrink scale. Printed then places
 * glyphs from those cached values, and OnFill draws them with the effect copies and the caret. The
 * two resizing modes also write the widget's own dimensions during layout, which processing_
 * guards against re-entry.
 */
#include "engine/ui/Label.h"

#include "engine/ui/GlyphImages.h"
#include "engine/ui/Looks.h"

#include "engine/math/Mathf.h"

namespace engine::ui {

void Label::Invalidate() {
  processed_ = false;
  MarkAsChanged();
  // Resizing labels take their new size at once, so their size reads right.
  if (overflow_ == Overflow::ResizeFreely || overflow_ == Overflow::ResizeHeight) ProcessText();
}

void Label::set_text(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Invalidate();
}

void Label::set_bitmapFont(std::shared_ptr<Font> font) {
  bitmapFont_ = std::move(font);
  Invalidate();
}

void Label::set_trueTypeFont(std::shared_ptr<Font> font) {
  trueTypeFont_ = std::move(font);
  Invalidate();
}

const Font* Label::font() const {
  if (bitmapFont_) return bitmapFont_.get();
  if (trueTypeFont_) return trueTypeFont_.get();
  const Looks* looks = Looks::installed();
  return looks ? looks->font.get() : nullptr;
}

void Label::set_fontSize(int size) {
  // ProcessText divides by fontSize_ and counts down from it to 1, so a size below 1 must not get
  // in.
  size = Mathf::Clamp(size, 1, 256);
  if (size == fontSize_) return;
  fontSize_ = size;
  Invalidate();
}

void Label::set_fontStyle(FontStyle style) {
  fontStyle_ = style;
  Invalidate();
}

void Label::set_spacingX(int spacing) {
  spacingX_ = spacing;
  Invalidate();
}

void Label::set_spacingY(int spacing) {
  spacingY_ = spacing;
  Invalidate();
}

// Uses the scale of the last layout and does not start a new one.
float Label::effectiveSpacingX() const { return static_cast<float>(spacingX_) * fontScale_; }
float Label::effectiveSpacingY() const { return static_cast<float>(spacingY_) * fontScale_; }

void Label::set_alignment(Alignment a) {
  alignment_ = a;
  Invalidate();
}

void Label::set_overflowMethod(Overflow o) {
  overflow_ = o;
  Invalidate();
}

void Label::set_maxLineCount(int lines) {
  maxLineCount_ = Mathf::Max(0, lines);
  Invalidate();
}

void Label::set_supportEncoding(bool on) {
  supportEncoding_ = on;
  Invalidate();
}

void Label::OnResize() {
  // A resize that ProcessText causes itself is ignored; otherwise it would clear processed_ and
  // start the layout again from inside.
  if (processing_) return;
  processed_ = false;
  // Here the height depends on the width, so it is brought up to date at once; the other modes
  // wait for the next reader.
  if (overflow_ == Overflow::ResizeHeight) ProcessText();
}

text::Settings Label::PrepareTextSettings() const {
  text::Settings s;
  s.font = font();
  s.finalSize = fontSize_;
  s.fontScale = 1.0f;
  s.style = fontStyle_;
  s.spacingX = static_cast<float>(spacingX_);
  s.spacingY = static_cast<float>(spacingY_);
  s.regionWidth = overflow_ == Overflow::ResizeFreely ? text::kUnlimited : static_cast<float>(width());
  s.regionHeight = overflow_ == Overflow::ResizeFreely || overflow_ == Overflow::ResizeHeight
                       ? text::kUnlimited
                       : static_cast<float>(height());
  s.maxLines = maxLineCount_;
  Alignment a = alignment_;
  if (a == Alignment::Automatic) {
    // Automatic follows the pivot: x = 0 gives Left, 0.5 Center and 1 Right, and exactly 0.25 or
    // 0.75 still counts as Center.
    float px = pivotOffset().x;
    a = px < 0.25f ? Alignment::Left : (px > 0.75f ? Alignment::Right : Alignment::Center);
  }
  s.alignment = a;
  s.encoding = supportEncoding_;
  s.tint = Color::white;
  return s;
}

void Label::ProcessText() {
  if (processed_) return;
  processing_ = true;
  text::Settings s = PrepareTextSettings();
  fontScale_ = 1.0f;
  switch (overflow_) {
    case Overflow::ShrinkContent:
      // Tries whole font sizes downwards until the text fits. With fontSize_ 16 and a fit at 12
      // the scale is 0.75, and a spacing of 4 becomes 3. If nothing fits, the result of size 1 is
      // kept.
      for (int size = fontSize_; size >= 1; --size) {
        s.fontScale = static_cast<float>(size) / static_cast<float>(fontSize_);
        s.spacingX = static_cast<float>(spacingX_) * s.fontScale;
        s.spacingY = static_cast<float>(spacingY_) * s.fontScale;
        if (text::WrapText(text_, s, processedText_)) break;
      }
      fontScale_ = s.fontScale;
      break;
    case Overflow::ClampContent:
    case Overflow::ResizeHeight:
      text::WrapText(text_, s, processedText_);
      break;
    case Overflow::ResizeFreely:
      text::WrapText(text_, s, processedText_);  // only the line limit applies
      break;
  }
  printedSize_ = text::CalculatePrintedSize(processedText_, s);
  // Without a font the label keeps its dimensions instead of taking those of text that could not
  // be measured with one.
  if (font()) {
    if (overflow_ == Overflow::ResizeFreely)
      SetDimensions(Mathf::CeilToInt(printedSize_.x), Mathf::CeilToInt(printedSize_.y));
    else if (overflow_ == Overflow::ResizeHeight)
      SetDimensions(width(), Mathf::CeilToInt(printedSize_.y));
  }
  processed_ = true;
  processing_ = false;
}

const std::string& Label::processedText() {
  ProcessText();
  return processedText_;
}

Vector2 Label::printedSize() {
  ProcessText();
  return printedSize_;
}

float Label::fontScale() {
  ProcessText();
  return fontScale_;
}

std::vector<text::GlyphRecord> Label::glyphs() {
  ProcessText();
  return Printed(processedText_);
}

void Label::set_showCaret(bool show) {
  if (show == showCaret_) return;
  showCaret_ = show;
  // The caret does not alter the wrapping, so a redraw is enough and the cached layout stays
  // valid.
  MarkAsChanged();
}

// Callers run ProcessText first, because the scale and printedSize_ are taken from the cache.
std::vector<text::GlyphRecord> Label::Printed(const std::string& text) {
  text::Settings s = PrepareTextSettings();
  s.fontScale = fontScale_;
  s.spacingX = effectiveSpacingX();
  s.spacingY = effectiveSpacingY();
  // The real width replaces the unlimited one that ResizeFreely gets from PrepareTextSettings, so
  // lines are aligned within the label.
  s.regionWidth = static_cast<float>(width());
  auto out = text::Print(text, s);
  // The text block sits at the top of the rect, moved down by the vertical pivot.
  Vector4 d = drawingDimensions();
  float free = static_cast<float>(height()) - printedSize_.y;
  // With height 100 and printed height 40, 60 are free: pivot y = 1 leaves the block at the top,
  // 0.5 lowers it by 30 and 0 by 60.
  float top = d.w - free * (1.0f - pivotOffset().y);
  for (auto& g : out) {
    g.rect.x += d.x;
    g.rect.y += top;
  }
  return out;
}

void Label::MakePixelPerfect() {
  Widget::MakePixelPerfect();
  Overflow keep = overflow_;
  // Borrows the mode in which ProcessText sets the dimensions to the printed size.
  overflow_ = Overflow::ResizeFreely;
  processed_ = false;
  ProcessText();
  overflow_ = keep;
  // The cached layout was made for the borrowed mode and must not be reused in the restored one.
  processed_ = false;
}

void Label::set_effectStyle(LabelEffect effect) {
  if (effect == effectStyle_) return;
  effectStyle_ = effect;
  MarkAsChanged();
}

void Label::set_effectColor(const Color& color) {
  effectColor_ = color;
  MarkAsChanged();
}

void Label::set_effectDistance(const Vector2& distance) {
  effectDistance_ = distance;
  MarkAsChanged();
}

void Label::OnFill(Geometry& g) {
  Color tint = drawingColor();
  GlyphImages* images = GlyphImages::installed();
  const float size = static_cast<float>(fontSize_) * fontScale_;
  const bool boldLabel = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
  std::vector<text::GlyphRecord> printed = glyphs();
  if (showCaret_) {
    // The cursor is the glyph a bar would print as after the text, in the label's colour.
    ProcessText();
    std::vector<text::GlyphRecord> withBar = Printed(processedText_ + "|");
    if (!withBar.empty()) {
      printed.push_back(withBar.back());
      // White times the tint gives the plain label colour, whatever markup coloured the text
      // before the bar.
      printed.back().color = Color::white;
    }
  }
  // The effect's copies first, so the glyphs draw over them.
  const float dx = effectDistance_.x, dy = effectDistance_.y;
  std::vector<Vector2> offsets;
  if (effectStyle_ == LabelEffect::Shadow) offsets = {{dx, -dy}};
  if (effectStyle_ == LabelEffect::Outline) offsets = {{dx, dy}, {-dx, dy}, {dx, -dy}, {-dx, -dy}};
  // The zero offset must stay last: the loop treats each pass before it as an effect copy. Shadow
  // makes 2 passes, Outline 5 and None 1.
  offsets.push_back({0, 0});
  for (size_t pass = 0; pass < offsets.size(); ++pass) {
    const bool effect = pass + 1 < offsets.size();
    const Vector2 o = offsets[pass];
    for (const auto& glyph : printed) {
      Color c = glyph.color * tint;
      // The copy fades with its glyph: an effect alpha of 0.5 under a glyph alpha of 0.8 gives
      // 0.4.
      if (effect) c = Color(effectColor_.r, effectColor_.g, effectColor_.b, effectColor_.a * c.a);
      const engine::Rect& r = glyph.rect;
      // With no glyph images installed, each glyph is drawn as a plain quad over its rectangle.
      if (!images) {
        g.AddQuad(r.x + o.x, r.y + o.y, r.x + r.width + o.x, r.y + r.height + o.y, 0, 0, 0, 0, c);
        continue;
      }
      const auto image = images->Place(font(), glyph, size, boldLabel || (glyph.flags & text::kBold) != 0);
      if (!image) continue;
      const engine::Rect& uv = image->uv;
      g.AddQuad(image->x0 + o.x, image->y0 + o.y, image->x1 + o.x, image->y1 + o.y, uv.x, uv.y, uv.x + uv.width,
                uv.y + uv.height, c);
    }
  }
}

std::shared_ptr<Texture> Label::mainTexture() const {
  GlyphImages* images = GlyphImages::installed();
  return images ? images->texture() : nullptr;
}

}  // namespace engine::ui
