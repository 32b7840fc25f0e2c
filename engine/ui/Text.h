#pragma once
// Text of labels: UTF-8 in, markup codes, wrapping, measuring and a headless
// print into glyph records.
//
// Markup (read only where a label's encoding is on; codes have no width and are
// never split by wrapping):
//   [RRGGBB] [RRGGBBAA]  push a colour (hex in either case; RRGGBB keeps alpha)
//   [-]                  back to the previous colour
//   [b] [i] [u] [s]      bold, italic, underline, strike (and [/b] ...)
//   [c]                  ignore markup colours   [sub] [sup]  sub/superscript
//   [url=link]           link span, ended by [/url]
//   [[]                  a literal "[" (what Escape writes)
// Any other bracketed text is ordinary text.
//
// Text typed by other players (names, chat, clan and market texts) goes through
// Escape before it is put into markup, so it always shows as typed.
#include "engine/base/Utf.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Font.h"

namespace engine::ui {

enum class Alignment { Automatic, Left, Center, Right };

namespace text {

// Huge region sides mean "no limit" (callers lift a limit by writing 1000000).
inline constexpr float kUnlimited = 1000000.0f;

struct Settings {
  const Font* font = nullptr;
  int finalSize = 16;       // print size in UI units
  float fontScale = 1.0f;   // shrink factor of ShrinkContent
  FontStyle style = FontStyle::Normal;
  float spacingX = 0.0f;    // already scaled
  float spacingY = 0.0f;
  float regionWidth = kUnlimited;
  float regionHeight = kUnlimited;
  int maxLines = 0;         // 0: any
  Alignment alignment = Alignment::Left;
  bool encoding = true;
  Color tint = Color::white;

  float lineHeight() const { return static_cast<float>(finalSize) * fontScale; }
};

enum GlyphFlag : uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrike = 8, kSub = 16, kSup = 32 };

struct GlyphRecord {
  char32_t codePoint = 0;
  engine::Rect rect;  // UI units; origin at the top left of the text block, y up
  Color color = Color::white;
  uint8_t flags = 0;
  std::string link;
  int line = 0;
};

struct Symbol {
  enum class Kind {
    Color, Pop, Bold, EndBold, Italic, EndItalic, Underline, EndUnderline, Strike, EndStrike,
    IgnoreColor, EndIgnoreColor, Sub, EndSub, Sup, EndSup, Url, EndUrl, LiteralBracket
  };
  Kind kind = Kind::Color;
  size_t length = 0;  // bytes of the code
  Color color;        // Kind::Color
  bool hasAlpha = false;
  std::string url;    // Kind::Url
};

// The code starting at `offset`, or nullopt when the text there is ordinary.
std::optional<Symbol> ParseSymbol(std::string_view text, size_t offset);
// `digits` (6 or 8) hex digits at `offset` as a colour; alpha 1 for 6.
std::optional<Color> ParseColor(std::string_view text, size_t offset, int digits = 6);
// "RRGGBB", upper case; channels clamped to 0..1 and rounded.
std::string EncodeColor(Color color);

// Removes exactly the codes above; other bracket text stays; "[[]" becomes "[".
std::string StripSymbols(std::string_view text);
// StripSymbols again until nothing changes, so that no code survives: for names,
// where "[[]ff0000]" must not print as a colour code once stripped.
std::string StripSymbolsFully(std::string_view text);
// No markup of either form left: the codes above and the console's rich-text
// tags (<color=…>, </color>, <b>, <i>, <size=…> and their ends), nested or
// unclosed, stripped until none is left; for text that is logged.
std::string StripMarkup(std::string_view text);
// Text that prints exactly as given when encoding is on: every "[" becomes "[[]".
std::string Escape(std::string_view text);

// Inserts "\n" where lines break (see Text.cpp); false when the height or line
// limit cut text off, `out` then holds the lines that fit.
bool WrapText(std::string_view text, const Settings& settings, std::string& out);
// Longest line and lines × line height plus spacing between them; no wrapping.
Vector2 CalculatePrintedSize(std::string_view text, const Settings& settings);
// One record per visible glyph of text already broken into lines.
std::vector<GlyphRecord> Print(std::string_view text, const Settings& settings);

// UTF-8 helpers (engine/base/Utf.h); malformed bytes read as U+FFFD, one per byte.
using engine::AppendUtf8;
using engine::CutToUtf16Length;
using engine::DecodeUtf8;
using engine::Utf16Length;

}  // namespace text
}  // namespace engine::ui
