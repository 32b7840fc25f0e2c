/*
 * Parses bracket codes in UTF-8 text, strips or escapes them, and wraps, measures and places
 * glyphs. NextToken is the shared reader for stripping codes, wrapping, measuring and printing, so
 * these agree on what is a code and what is a character. WrapText writes line breaks into its
 * output; CalculatePrintedSize and Print break lines at "\n" alone, so text that must fit a region
 * goes through WrapText first, with the same Settings. Nothing is kept between calls.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

namespace engine::ui::text {
namespace {

constexpr float kFitSlack = 0.001f;  // float sums that land a hair above the limit still fit

// One code point at `pos`; `len` gets its byte length (1 for a malformed byte).
char32_t DecodeOne(std::string_view s, size_t pos, size_t& len) {
  size_t next = pos;
  char32_t cp = NextCodePoint(s, next);
  len = next - pos;
  return cp;
}

// `offset` and `length` count bytes of the source. `symbol` is set for Code tokens; an escaped
// bracket "[[]" is a Char with cp '[' and length 3.
struct Token {
  enum Kind { Char, Newline, Code } kind = Char;
  char32_t cp = 0;
  size_t offset = 0;
  size_t length = 0;
  std::optional<Symbol> symbol;
};

// `pos` must be below s.size(). A '[' that starts no known code falls through and is read as an
// ordinary character, so "[x]" gives three Char tokens.
Token NextToken(std::string_view s, size_t pos, bool encoding) {
  Token t;
  t.offset = pos;
  if (encoding && s[pos] == '[') {
    if (auto sym = ParseSymbol(s, pos)) {
      t.length = sym->length;
      if (sym->kind == Symbol::Kind::LiteralBracket) {
        t.cp = '[';
      } else {
        t.kind = Token::Code;
        t.symbol = std::move(sym);
      }
      return t;
    }
  }
  t.cp = DecodeOne(s, pos, t.length);
  if (t.cp == '\n') t.kind = Token::Newline;
  return t;
}

template <class Fn>
void ForEachToken(std::string_view s, bool encoding, Fn&& fn) {
  for (size_t pos = 0; pos < s.size();) {
    Token t = NextToken(s, pos, encoding);
    pos += t.length;
    fn(t);
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Symbol MakeSymbol(Symbol::Kind kind, size_t length) {
  Symbol s;
  s.kind = kind;
  s.length = length;
  return s;
}

// substr shortens at the end of the text, so a prefix longer than what is left just compares
// unequal; an offset past the end would throw.
bool StartsWith(std::string_view s, size_t offset, std::string_view prefix) {
  return s.substr(offset, prefix.size()) == prefix;
}

// Spacing is not included: callers add spacingX before every glyph of a line but the first.
float Advance(const Settings& s, char32_t cp) {
  if (!s.font) return 0.0f;
  return s.font->Advance(cp, static_cast<float>(s.finalSize) * s.fontScale, s.style);
}

// How many lines the region and the line limit allow (at least one).
int LineLimit(const Settings& s) {
  float lineH = s.lineHeight();
  int byHeight = std::numeric_limits<int>::max();
  // n lines take n × lineH + (n - 1) × spacingY, so one extra spacing makes the division exact: a
  // height of 70 with lines of 20 and spacing of 5 gives 75 / 25 = 3. The slack keeps a result a
  // hair below 3 from becoming 2.
  if (s.regionHeight < kUnlimited && lineH + s.spacingY > 0.0f)
    byHeight = std::max(1, static_cast<int>(std::floor((s.regionHeight + s.spacingY) / (lineH + s.spacingY) +
                                                       kFitSlack)));
  int limit = s.maxLines > 0 ? std::min(s.maxLines, byHeight) : byHeight;
  return std::max(1, limit);
}

}  // namespace

// `offset` points at the first digit, after the bracket. It is compared with the size before the
// subtraction, which would otherwise wrap around.
std::optional<Color> ParseColor(std::string_view text, size_t offset, int digits) {
  if ((digits != 6 && digits != 8) || offset > text.size() || text.size() - offset < static_cast<size_t>(digits))
    return std::nullopt;
  int v[8];
  for (int i = 0; i < digits; ++i) {
    v[i] = HexValue(text[offset + i]);
    if (v[i] < 0) return std::nullopt;
  }
  // Two hex digits make one channel: "80" is 8 × 16 + 0 = 128, and 128 / 255 is about 0.502.
  auto channel = [&](int i) { return static_cast<float>(v[i] * 16 + v[i + 1]) / 255.0f; };
  return Color(channel(0), channel(2), channel(4), digits == 8 ? channel(6) : 1.0f);
}

// Alpha is dropped, so the result is always six digits. Clamping keeps both indexes into kHex
// within 0 to 15; 0.2 becomes 51 and is written "33".
std::string EncodeColor(Color color) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (float c : {color.r, color.g, color.b}) {
    int v = Mathf::RoundToInt(Mathf::Clamp01(c) * 255.0f);
    out += kHex[v >> 4];
    out += kHex[v & 15];
  }
  return out;
}

// The returned length covers both brackets, so a caller can skip the whole code by adding it to
// the offset. Codes are case-sensitive, except for the hex digits of colours.
std::optional<Symbol> ParseSymbol(std::string_view s, size_t offset) {
  if (offset >= s.size() || s[offset] != '[') return std::nullopt;
  using K = Symbol::Kind;
  struct Fixed {
    std::string_view code;
    K kind;
  };
  static constexpr Fixed kFixed[] = {
      {"[[]", K::LiteralBracket}, {"[-]", K::Pop},          {"[b]", K::Bold},       {"[/b]", K::EndBold},
      {"[i]", K::Italic},         {"[/i]", K::EndItalic},   {"[u]", K::Underline},  {"[/u]", K::EndUnderline},
      {"[s]", K::Strike},         {"[/s]", K::EndStrike},   {"[c]", K::IgnoreColor}, {"[/c]", K::EndIgnoreColor},
      {"[sub]", K::Sub},          {"[/sub]", K::EndSub},    {"[sup]", K::Sup},      {"[/sup]", K::EndSup},
      {"[/url]", K::EndUrl},
  };
  for (const Fixed& f : kFixed)
    if (StartsWith(s, offset, f.code)) return MakeSymbol(f.kind, f.code.size());
  if (StartsWith(s, offset, "[url=")) {
    size_t start = offset + 5;
    size_t end = s.find_first_of("[]\n", start);
    // A second '[' or a line end before the ']' means this is no link code. "[url=shop]" at offset
    // 0 has its ']' at 9 and so a length of 10; an empty address is accepted.
    if (end == std::string_view::npos || s[end] != ']') return std::nullopt;
    Symbol sym = MakeSymbol(K::Url, end + 1 - offset);
    sym.url = std::string(s.substr(start, end - start));
    return sym;
  }
  for (int digits : {6, 8}) {
    size_t close = offset + 1 + static_cast<size_t>(digits);
    // The place of the ']' tells the two forms apart: "[FF0000]" closes at index 7, "[FF000080]"
    // at index 9.
    if (close < s.size() && s[close] == ']') {
      if (auto c = ParseColor(s, offset + 1, digits)) {
        Symbol sym = MakeSymbol(K::Color, static_cast<size_t>(digits) + 2);
        sym.color = *c;
        sym.hasAlpha = digits == 8;
        return sym;
      }
    }
  }
  return std::nullopt;
}

std::string StripSymbols(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachToken(text, true, [&](const Token& t) {
    if (t.kind == Token::Code) return;
    // An ordinary '[' is one byte long, so length 3 marks the escaped form, of which just the
    // bracket is kept.
    if (t.cp == '[' && t.length == 3) {
      out += '[';
      return;
    }
    out.append(text.substr(t.offset, t.length));
  });
  return out;
}

// One pass can uncover a new code: "[[]b]" becomes "[b]", which the second pass removes. Escaped
// brackets therefore may not survive here, as they do in StripSymbols.
std::string StripSymbolsFully(std::string_view text) {
  std::string out = StripSymbols(text);
  // Each pass that changes the text makes it shorter, so this ends.
  for (std::string next = StripSymbols(out); next != out; next = StripSymbols(out)) out = std::move(next);
  return out;
}

namespace {

// The length of the rich-text tag at `offset`, or 0 when the text there is ordinary.
size_t AngleTagLength(std::string_view s, size_t offset) {
  static constexpr std::string_view kPlain[] = {"<b>", "</b>", "<i>", "</i>", "</color>", "</size>"};
  static constexpr std::string_view kValued[] = {"<color=", "<size="};
  constexpr size_t kMaxValue = 32;
  for (std::string_view tag : kPlain)
    if (StartsWith(s, offset, tag)) return tag.size();
  for (std::string_view tag : kValued) {
    if (!StartsWith(s, offset, tag)) continue;
    const size_t start = offset + tag.size();
    const size_t end = s.find_first_of("<>\n", start);
    // The value must have 1 to 32 bytes and end in '>' on the same line. "<size=20>" gives 9,
    // while "<color=>" is ordinary text.
    if (end == std::string_view::npos || s[end] != '>' || end == start || end - start > kMaxValue) return 0;
    return end + 1 - offset;
  }
  return 0;
}

std::string StripAngleTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (const size_t tag = text[i] == '<' ? AngleTagLength(text, i) : 0) {
      i += tag;
    } else {
      // Copying byte by byte keeps UTF-8 whole, because '<' never occurs inside a multi-byte
      // character.
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

// Both strippers run in each pass because removing one kind of markup can complete the other:
// "[<b>b]" becomes "[b]", which goes in the next pass.
std::string StripMarkup(std::string_view text) {
  std::string out(text);
  // Each pass that changes the text makes it shorter, so this ends.
  for (std::string next = StripAngleTags(StripSymbols(out)); next != out; next = StripAngleTags(StripSymbols(out)))
    out = std::move(next);
  return out;
}

// Escaping '[' is enough, since every code starts with it. "[b]" becomes "[[]b]", and one
// StripSymbols pass gives "[b]" back.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '[')
      out += "[[]";
    else
      out += c;
  }
  return out;
}

namespace {

// The state of one wrap: the line being filled and its last blank.
struct LineWrap {
  const Settings& s;
  std::string& out;
  const int maxLines;
  int lines = 1;
  float lineWidth = 0.0f;
  int glyphs = 0;
  size_t blankAt = std::string::npos;  // byte in `out` of the last blank on this line
  // The width and glyph count since the last blank are what moves to the next line when the break
  // happens there, so nothing has to be measured again.
  float widthAfterBlank = 0.0f;
  int glyphsAfterBlank = 0;

  enum class Break { None, ByBlank, Full };

  void NewLine(float width, int count) {
    lines += 1;
    lineWidth = width;
    glyphs = count;
    blankAt = std::string::npos;
    widthAfterBlank = 0.0f;
    glyphsAfterBlank = 0;
  }

  // A "\n" of the text; false when no line is left.
  bool Newline() {
    if (lines >= maxLines) return false;
    out += '\n';
    NewLine(0.0f, 0);
    return true;
  }

  // Makes room for a glyph that does not fit the line: at its last blank, or
  // before the glyph. ByBlank when the glyph was a blank that ended the line
  // (it is consumed), Full when no line is left; `add` becomes the glyph's
  // width on the line it goes to.
  Break MakeRoom(char32_t cp, float w, float& add) {
    if (lines >= maxLines) {
      // On the last line the unfinished word is cut together with the blank before it, so the text
      // ends on a whole word. A blank that does not fit comes after a finished word, which stays.
      if (cp != ' ' && blankAt != std::string::npos) out.resize(blankAt);
      return Break::Full;
    }
    if (cp == ' ') {  // the blank that does not fit ends the line
      out += '\n';
      NewLine(0.0f, 0);
      return Break::ByBlank;
    }
    if (blankAt != std::string::npos) {
      // One byte replaces one byte, so the word and any codes after the blank move down without
      // being copied. With glyphs of 10, no spacing and a region of 50, "ab cdef" overflows at
      // 'e': "cd" carries a width of 20 and the result is "ab\ncdef".
      out[blankAt] = '\n';
      NewLine(widthAfterBlank, glyphsAfterBlank);
      // `add` was worked out for the old line; on the new one the glyph may come first and then
      // takes no spacing.
      add = (glyphs > 0 ? s.spacingX : 0.0f) + w;
    }
    // The carried word can still be too wide with this glyph, so a second break may follow, and
    // the line limit has to be checked again.
    if (glyphs > 0 && lineWidth + add > s.regionWidth + kFitSlack) {
      if (lines >= maxLines) return Break::Full;
      out += '\n';
      NewLine(0.0f, 0);
      add = w;
    }
    return Break::None;
  }

  void Append(char32_t cp, std::string_view bytes, float w, float add) {
    if (cp == ' ') {
      // Records the position before the blank is appended, so that out[blankAt] is the blank
      // itself.
      blankAt = out.size();
      widthAfterBlank = 0.0f;
      glyphsAfterBlank = 0;
    } else if (blankAt != std::string::npos) {
      widthAfterBlank += (glyphsAfterBlank > 0 ? s.spacingX : 0.0f) + w;
      ++glyphsAfterBlank;
    }
    out.append(bytes);
    lineWidth += add;
    ++glyphs;
  }
};

}  // namespace

// Lines break at the last blank that fits (the blank is consumed); a word wider
// than the region breaks between characters; "\n" always breaks; codes stay in
// place and colour state is not repeated on continuation lines.
bool WrapText(std::string_view text, const Settings& s, std::string& out) {
  // `out` is emptied before `text` is read, so `text` must not be a view into `out`.
  out.clear();
  if (!s.font) {
    out = std::string(text);
    return true;
  }
  LineWrap wrap{s, out, LineLimit(s)};
  bool fits = true;
  size_t pos = 0;
  while (pos < text.size() && fits) {
    Token t = NextToken(text, pos, s.encoding);
    pos += t.length;
    std::string_view bytes = text.substr(t.offset, t.length);
    if (t.kind == Token::Code) {
      out.append(bytes);
      continue;
    }
    if (t.kind == Token::Newline) {
      fits = wrap.Newline();
      continue;
    }
    float w = Advance(s, t.cp);
    float add = (wrap.glyphs > 0 ? s.spacingX : 0.0f) + w;
    // The first glyph of a line is placed even when it is wider than the region; otherwise a
    // narrow region would never take any text.
    if (wrap.glyphs > 0 && wrap.lineWidth + add > s.regionWidth + kFitSlack) {
      const LineWrap::Break made = wrap.MakeRoom(t.cp, w, add);
      if (made == LineWrap::Break::Full) {
        fits = false;
        break;
      }
      if (made == LineWrap::Break::ByBlank) continue;
    }
    wrap.Append(t.cp, bytes, w, add);
  }
  // `pos` has already passed the token that failed, so `fits` is needed to report a cut at the
  // very last glyph.
  return fits && pos >= text.size();
}

namespace {

// Width of each line of text already broken into lines.
std::vector<float> LineWidths(std::string_view text, const Settings& s) {
  // Starts with one line, so the result is never empty and has one entry more than there are line
  // breaks. Print relies on this when it indexes widths by line.
  std::vector<float> widths{0.0f};
  int glyphs = 0;
  ForEachToken(text, s.encoding, [&](const Token& t) {
    if (t.kind == Token::Code) return;
    if (t.kind == Token::Newline) {
      widths.push_back(0.0f);
      glyphs = 0;
      return;
    }
    widths.back() += (glyphs > 0 ? s.spacingX : 0.0f) + Advance(s, t.cp);
    ++glyphs;
  });
  return widths;
}

}  // namespace

Vector2 CalculatePrintedSize(std::string_view text, const Settings& s) {
  if (text.empty() || !s.font) return Vector2::zero;
  std::vector<float> widths = LineWidths(text, s);
  float width = *std::max_element(widths.begin(), widths.end());
  float n = static_cast<float>(widths.size());
  // Spacing lies between lines: 3 lines of 20 with spacing of 5 make 70. A "\n" at the end counts
  // as one more, empty line.
  return {width, n * s.lineHeight() + (n - 1.0f) * s.spacingY};
}

namespace {

// The colour, style and link that codes set for the glyphs after them.
struct PrintStyle {
  // The white entry at the bottom is never popped, so colors.back() is valid however many "[-]"
  // the text has.
  std::vector<Color> colors{Color::white};
  uint8_t flags = 0;
  bool ignoreColors = false;
  std::string link;

  void Apply(const Symbol& sym) {
    using K = Symbol::Kind;
    switch (sym.kind) {
      case K::Color: {
        Color c = sym.color;
        // A six-digit colour keeps the alpha of the colour it covers.
        if (!sym.hasAlpha) c.a = colors.back().a;
        colors.push_back(c);
        break;
      }
      case K::Pop:
        if (colors.size() > 1) colors.pop_back();
        break;
      case K::Bold:
        // Styles are bits, not counters: one "[/b]" ends bold however often "[b]" came before.
        flags |= kBold;
        break;
      case K::EndBold:
        flags &= ~kBold;
        break;
      case K::Italic:
        flags |= kItalic;
        break;
      case K::EndItalic:
        flags &= ~kItalic;
        break;
      case K::Underline:
        flags |= kUnderline;
        break;
      case K::EndUnderline:
        flags &= ~kUnderline;
        break;
      case K::Strike:
        flags |= kStrike;
        break;
      case K::EndStrike:
        flags &= ~kStrike;
        break;
      case K::Sub:
        flags |= kSub;
        break;
      case K::EndSub:
        flags &= ~kSub;
        break;
      case K::Sup:
        flags |= kSup;
        break;
      case K::EndSup:
        flags &= ~kSup;
        break;
      case K::IgnoreColor:
        // Colour codes still change the stack while ignored, so the colour after "[/c]" reflects
        // them.
        ignoreColors = true;
        break;
      case K::EndIgnoreColor:
        ignoreColors = false;
        break;
      case K::Url:
        // Links do not nest: a new one replaces the current one, and "[/url]" leaves none.
        link = sym.url;
        break;
      case K::EndUrl:
        link.clear();
        break;
      case K::LiteralBracket:
        break;
    }
  }
};

// Where a line of `width` starts in a block of `block` as the alignment says.
float LineStart(const Settings& s, float block, float width) {
  // A line of 60 in a block of 100 starts at 20 when centred and at 40 when right-aligned. A line
  // wider than the block gives a negative start and sticks out on the left.
  float free = block - width;
  switch (s.alignment) {
    case Alignment::Center:
      return free * 0.5f;
    case Alignment::Right:
      return free;
    default:
      return 0.0f;
  }
}

}  // namespace

std::vector<GlyphRecord> Print(std::string_view text, const Settings& s) {
  std::vector<GlyphRecord> out;
  if (!s.font) return out;
  std::vector<float> widths = LineWidths(text, s);
  // Without a region width, lines are aligned against the widest one.
  float block = s.regionWidth < kUnlimited ? s.regionWidth : *std::max_element(widths.begin(), widths.end());
  auto lineStart = [&](size_t line) { return LineStart(s, block, widths[line]); };
  const float size = static_cast<float>(s.finalSize) * s.fontScale;
  // Glyph metrics are stored for the font's defaultSize: printing at 20 with a default of 40
  // halves them.
  const float scale = s.font->defaultSize > 0 ? size / static_cast<float>(s.font->defaultSize) : 1.0f;
  PrintStyle style;
  size_t line = 0;
  float penX = lineStart(0);
  int glyphs = 0;

  ForEachToken(text, s.encoding, [&](const Token& t) {
    if (t.kind == Token::Code) {
      style.Apply(*t.symbol);
      return;
    }
    if (t.kind == Token::Newline) {
      ++line;
      penX = lineStart(line);
      glyphs = 0;
      return;
    }
    // Must match the spacing rule in LineWidths, or aligned lines would start in the wrong place.
    if (glyphs > 0) penX += s.spacingX;
    float advance = Advance(s, t.cp);
    // Blanks and tabs move the pen but give no record, so an index into the result is not an index
    // into the text.
    if (t.cp != ' ' && t.cp != '\t') {
      const Glyph* g = s.font->GetGlyph(t.cp);
      // A character without a glyph still gets a box, as wide as its advance and as high as the
      // print size.
      float w = g ? static_cast<float>(g->width) * scale : advance;
      float h = g ? static_cast<float>(g->height) * scale : size;
      // y grows upwards from the top of the first line: with size 20 and spacing 5, line index 2
      // starts at -50, and offsetY lowers the glyph further.
      float top = -static_cast<float>(line) * (size + s.spacingY) - (g ? static_cast<float>(g->offsetY) * scale : 0.0f);
      float x = penX + (g ? static_cast<float>(g->offsetX) * scale : 0.0f);
      GlyphRecord r;
      r.codePoint = t.cp;
      // The rectangle is anchored at its lower edge, hence top - h.
      r.rect = Rect(x, top - h, w, h);
      r.color = style.ignoreColors ? s.tint : style.colors.back() * s.tint;
      r.flags = style.flags;
      r.link = style.link;
      r.line = static_cast<int>(line);
      out.push_back(std::move(r));
    }
    penX += advance;
    ++glyphs;
  });
  return out;
}


}  // namespace engine::ui::text
