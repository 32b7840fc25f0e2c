#pragma once
// A widget printing text with a font's metrics (see Text.h for markup and
// wrapping). The text is stored as given, markup included.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

enum class Overflow {
  ShrinkContent,  // the font scale shrinks until the text fits
  ClampContent,   // lines beyond the height (or maxLineCount) are not printed
  ResizeFreely,   // width and height follow the printed size; no wrapping
  ResizeHeight,   // width fixed, height follows
};

// A copy of the glyphs drawn under them: offset once (a shadow) or to each diagonal (an outline),
// so that text reads over a busy picture.
enum class LabelEffect { None, Shadow, Outline };

class Label : public Widget {
 public:
  const std::string& text() const { return text_; }
  void set_text(std::string text);
  const std::shared_ptr<Font>& bitmapFont() const { return bitmapFont_; }
  void set_bitmapFont(std::shared_ptr<Font> font);
  const std::shared_ptr<Font>& trueTypeFont() const { return trueTypeFont_; }
  void set_trueTypeFont(std::shared_ptr<Font> font);
  // The font printed with: the bitmap font when set, else the dynamic one, else the installed looks' one.
  const Font* font() const;
  bool isValid() const { return font() != nullptr; }
  int fontSize() const { return fontSize_; }
  void set_fontSize(int size);
  FontStyle fontStyle() const { return fontStyle_; }
  void set_fontStyle(FontStyle style);
  int spacingX() const { return spacingX_; }
  void set_spacingX(int spacing);
  int spacingY() const { return spacingY_; }
  void set_spacingY(int spacing);
  // Spacing as printed (times the shrink scale).
  float effectiveSpacingX() const;
  float effectiveSpacingY() const;
  Alignment alignment() const { return alignment_; }
  void set_alignment(Alignment a);
  Overflow overflowMethod() const { return overflow_; }
  void set_overflowMethod(Overflow o);
  int maxLineCount() const { return maxLineCount_; }
  void set_maxLineCount(int lines);
  bool supportEncoding() const { return supportEncoding_; }
  void set_supportEncoding(bool on);

  // The text with the line breaks it prints with.
  const std::string& processedText();
  Vector2 printedSize();
  // The shrink factor ShrinkContent settled on (1 otherwise).
  float fontScale();
  // Glyphs in the label's own space.
  std::vector<text::GlyphRecord> glyphs();
  // A text cursor after the text, as a focused input shows it (its blinking is the input's).
  bool showCaret() const { return showCaret_; }
  void set_showCaret(bool show);
  LabelEffect effectStyle() const { return effectStyle_; }
  void set_effectStyle(LabelEffect effect);
  // The effect's colour (its alpha times the label's) and offset in UI units (x right, y down).
  const Color& effectColor() const { return effectColor_; }
  void set_effectColor(const Color& color);
  const Vector2& effectDistance() const { return effectDistance_; }
  void set_effectDistance(const Vector2& distance);
  // The wrapper settings of this label (region = its size).
  text::Settings PrepareTextSettings() const;
  // Size to the printed text.
  void MakePixelPerfect() override;

  void OnFill(Geometry& geometry) override;
  // The installed glyph atlas's texture, when there is one.
  std::shared_ptr<Texture> mainTexture() const override;

 protected:
  void OnResize() override;

 private:
  friend struct Looks;  // a font given or taken back lays the text out again
  void Invalidate();
  void ProcessText();
  std::vector<text::GlyphRecord> Printed(const std::string& text);

  std::string text_;
  std::shared_ptr<Font> bitmapFont_;
  std::shared_ptr<Font> trueTypeFont_;
  int fontSize_ = 16;
  FontStyle fontStyle_ = FontStyle::Normal;
  int spacingX_ = 0;
  int spacingY_ = 0;
  Alignment alignment_ = Alignment::Automatic;
  Overflow overflow_ = Overflow::ShrinkContent;
  int maxLineCount_ = 0;
  bool supportEncoding_ = true;
  bool showCaret_ = false;
  LabelEffect effectStyle_ = LabelEffect::None;
  Color effectColor_ = Color::black;
  Vector2 effectDistance_{1, 1};

  bool processed_ = false;
  bool processing_ = false;
  std::string processedText_;
  Vector2 printedSize_;
  float fontScale_ = 1.0f;
};

}  // namespace engine::ui
