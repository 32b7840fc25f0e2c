#pragma once
// A font as metrics: per code point the advance and the glyph box, given at the
// font's own size and scaled to the size a label prints at. Headless, so there
// is no glyph image; text measuring and wrapping use these numbers alone and
// are therefore the same on every machine.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::ui {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct Glyph {
  int advance = 0;
  int width = 0;
  int height = 0;
  int offsetX = 0;  // from the pen position to the glyph's left edge
  int offsetY = 0;  // from the line's top down to the glyph's top edge
};

class Font {
 public:
  std::string name;
  int defaultSize = 16;  // the size the metrics are given at
  // Dynamic fonts scale freely and widen in bold by `boldExtra` per glyph;
  // bitmap fonts keep their advances whatever the style.
  bool dynamic = false;
  float boldExtra = 0.0f;
  // Advance of a code point the font lacks.
  int missingAdvance = 8;
  std::unordered_map<char32_t, Glyph> glyphs;

  const Glyph* GetGlyph(char32_t codePoint) const;
  // Advance in UI units at `size`.
  float Advance(char32_t codePoint, float size, FontStyle style = FontStyle::Normal) const;

  // From the JSON of a font file; null (logged, naming `origin`) when it is malformed.
  static std::shared_ptr<Font> Parse(std::string_view json, std::string_view origin = "font");
  // "ui/fonts/vexel-sans.json" under the assets folder.
  static std::shared_ptr<Font> Load(std::string_view relativePath);
  // Every code point advances `advance` at size `size`: the test font.
  static std::shared_ptr<Font> Fixed(int size, int advance);

 private:
  int fixedAdvance_ = -1;
};

}  // namespace engine::ui
