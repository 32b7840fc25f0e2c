/*
 * Pins down the text functions with small tables and worked values: wrapping, measuring,
 * stripping, escaping, printing, colours and UTF-8. Layout tests draw their Settings from TenWide,
 * whose fixed font makes width a matter of counting letters, and then change single fields. Table
 * tests stream the input into the failure message so the broken row can be found. The escape test
 * chains Escape, StripSymbols, Print and WrapText, because player text has to survive them all
 * unchanged.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace engine::ui::text {
namespace {

// Every character 10 units wide at size 10: widths are easy to count.
Settings TenWide(float width, float height = kUnlimited) {
  // Settings keeps only a raw pointer to the font, so the static owner must outlive every Settings
  // returned from here.
  static auto font = Font::Fixed(10, 10);
  Settings s;
  s.font = font.get();
  s.finalSize = 10;
  s.regionWidth = width;
  s.regionHeight = height;
  return s;
}

// At width 50 a line holds five letters. "aa bbbbbbb" first breaks at its blank; the seven b's
// still exceed a line, so they split into five and two.
TEST(WrapText, BreaksAtBlanksWordsAndNewlines) {
  struct Case {
    const char* in;
    float width;
    const char* out;
  } cases[] = {
      {"hello world", 50, "hello\nworld"},          // the blank that does not fit is consumed
      {"ab cd ef", 50, "ab cd\nef"},
      {"aa bbbbbbb", 50, "aa\nbbbbb\nbb"},          // break at the blank, then inside the long word
      {"abcdefgh", 50, "abcde\nfgh"},
      {"ab\ncd", 50, "ab\ncd"},
      {"[ff0000]hello[-] world", 50, "[ff0000]hello[-]\nworld"},  // codes take no width
      {"[b]abc[/b] [url=x]de[/url]", 60, "[b]abc[/b] [url=x]de[/url]"},
      {"[Team] abc", 60, "[Team]\nabc"},              // not a code: ordinary text
      {"", 50, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    // TenWide leaves height and line count unlimited here, so nothing is cut and the result is
    // true even for empty input.
    EXPECT_TRUE(WrapText(c.in, TenWide(c.width), out)) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(WrapText, MarkupCountsAsTextWithoutEncoding) {
  Settings s = TenWide(50);
  s.encoding = false;
  std::string out;
  // With encoding off the eight characters of the code take 80 units, so the break falls inside
  // it: five characters on each line.
  WrapText("[ff0000]ab", s, out);
  EXPECT_EQ(out, "[ff00\n00]ab");
}

TEST(WrapText, HeightLimitStopsAtTheLastFullLine) {
  std::string out;
  // Height 20 holds two lines of 10; the third word is cut, which makes the result false while the
  // lines that fit are kept.
  EXPECT_FALSE(WrapText("aaaa bbbb cccc", TenWide(40, 20), out));
  EXPECT_EQ(out, "aaaa\nbbbb");
  Settings s = TenWide(40);
  s.maxLines = 1;
  // `out` still holds the previous result; expecting just "aa" also shows that WrapText replaces
  // the old content.
  EXPECT_FALSE(WrapText("aa\nbb", s, out));
  EXPECT_EQ(out, "aa");
  s.spacingY = 5;
  // Lifts the line limit again so that only the height decides: 10 + 5 + 10 is exactly 25, and an
  // exact fit counts as fitting.
  s.maxLines = 0;
  s.regionHeight = 25;  // two lines of 10 with 5 between
  EXPECT_TRUE(WrapText("aa\nbb", s, out));
}

TEST(WrapText, SpacingWidensEveryGap) {
  Settings s = TenWide(50);
  s.spacingX = 5;  // "abc" is 10+5+10+5+10 = 40, a fourth letter needs 55
  std::string out;
  WrapText("abcd", s, out);
  EXPECT_EQ(out, "abc\nd");
}

TEST(PrintedSize, LongestLineAndLineHeights) {
  Settings s = TenWide(kUnlimited);
  s.spacingY = 2;
  // Width comes from "abc", 3 × 10, as the codes on the second line add nothing; height is 2 × 10
  // plus one gap of 2.
  EXPECT_EQ(CalculatePrintedSize("abc\n[00ff00]a[-]", s), Vector2(30, 22));
  // Empty text measures zero in height too, not one line.
  EXPECT_EQ(CalculatePrintedSize("", s), Vector2(0, 0));
}

// One pass only: the "[" that "[[]" turns into is not read again, so "[[]b]x" gives "[b]x". A code
// needs its full form; four hex digits or a url without "]" stay as text.
TEST(StripSymbols, RemovesExactlyTheCodes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"[ff0000]a[-]", "a"},     {"[Team]x", "[Team]x"},     {"[b]x[/b]", "x"},
      {"[url=u]x[/url]", "x"},   {"[FFAA00cc]y", "y"},        {"[sub]1[/sub][sup]2[/sup]", "12"},
      {"[c][i][u][s]z[/s][/u][/i][/c]", "z"}, {"[ff00]x", "[ff00]x"}, {"[gg0000]x", "[gg0000]x"},
      {"[[]b]x", "[b]x"},        {"[url=a]b", "b"},           {"[url=a", "[url=a"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripSymbols(c.in), c.out) << c.in;
}

// Removing one code can join its neighbours into another. "[[[]]b]]x" becomes "[[]b]]x", then
// "[b]]x", then "]x", so a single repeat would not be enough.
TEST(StripSymbols, FullyLeavesNoCodeBehind) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"[[ff0000]ff0000]Admin", "Admin"},   {"[[]ff0000]Admin", "Admin"},  {"[[[]]b]]x", "]x"},
      {"[[b]b]x", "x"},                     {"[[]-]a", "a"},               {"[[]url=a]x[/url]", "x"},
      {"[[]][[]]", "[][]"},                   {"Plain [Team] name", "Plain [Team] name"}, {"", ""},
  };
  for (const Case& c : cases) {
    const std::string once = StripSymbols(c.in), full = StripSymbolsFully(c.in);
    EXPECT_EQ(full, c.out) << c.in;
    // The result must be a fixed point: stripping it once more changes nothing.
    EXPECT_EQ(StripSymbols(full), full) << c.in << ": a code is left after " << once;
  }
}

// Both forms have to be stripped until neither changes: taking "<b>" out of "<col<b>or=red>"
// leaves a complete "<color=red>", which must go as well.
TEST(StripMarkup, LeavesNoTagOfEitherForm) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<color=green>PhotonChat: </color>: Authenticating", "PhotonChat: : Authenticating"},
      {"<color=#A569BD>endGameType 3 </color>", "endGameType 3 "},
      {"[ff0000]red[-] and [00ff00cc]green[-]", "red and green"},
      {"<b><color=red>[b]x[/b]</color></b>", "x"},               // nested, both forms
      {"[ff0000]<i>a[sub]2[/sub]</i>", "a2"},                     // unclosed colour
      {"<b>bold to the end", "bold to the end"},                 // unclosed tag
      {"<size=14>big</size> [url=u]link[/url]", "big link"},
      {"<col<b>or=red>x</color>", "x"},                          // a tag built by stripping another
      {"[[ff0000]ff0000]Admin", "Admin"},
      {"<color=red no end", "<color=red no end"},               // no tag without its '>'
      {"a < b > c, [Team] 3<4", "a < b > c, [Team] 3<4"},
      {"<color=>x", "<color=>x"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripMarkup(c.in), c.out) << c.in;
}

TEST(Escape, PlayerTextPrintsAsTyped) {
  const std::string typed = "[ff0000]red[-] [b]bold";
  // Only the typed part is escaped; the surrounding colour code and its "[-]" must stay live
  // markup.
  std::string line = "[32CD32]" + Escape(typed) + "[-]";
  EXPECT_EQ(StripSymbols(line), typed);
  auto glyphs = Print(line, TenWide(kUnlimited));
  std::u32string printed;
  for (const auto& g : glyphs) printed += g.codePoint;
  EXPECT_EQ(printed, U"[ff0000]red[-][b]bold");  // the blank draws nothing
  for (const auto& g : glyphs) {
    // Each glyph keeps the outer 32CD32, so the typed "[ff0000]" and "[-]" did not touch the
    // colour stack; flags of 0 show the same for the typed "[b]".
    EXPECT_EQ(g.color, Color(0x32 / 255.0f, 0xCD / 255.0f, 0x32 / 255.0f));
    EXPECT_EQ(g.flags, 0);
  }
  std::string wrapped;
  // Width 20 fits two characters: the escaped bracket counts as one and "b" as the other, which
  // pushes "]" to the next line.
  WrapText(Escape("[b]"), TenWide(20), wrapped);
  EXPECT_EQ(wrapped, "[[]b\n]");  // the escape is one character, never split
}

TEST(Print, ColoursStyleFlagsLinksAndAlignment) {
  Settings s = TenWide(50);
  // A half-transparent tint tells the two colour forms apart: RRGGBB keeps its alpha of 0.5, while
  // RRGGBBAA multiplies it by its own.
  s.tint = Color(1, 1, 1, 0.5f);
  s.alignment = Alignment::Right;
  // Colours nest: the first "[-]" returns from green to red, the second to the tint. The newline
  // yields no record, so five glyphs remain.
  auto g = Print("[ff0000]a[00ff0080]b[-]c[-]\n[b][url=http://x]d[/url][/b][c][0000ff]e", s);
  // ASSERT stops the test here on a wrong count, since the lines below index into the vector.
  ASSERT_EQ(g.size(), 5u);
  EXPECT_EQ(g[0].color, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(g[1].color, Color(0, 1, 0, 0.5f * 128 / 255.0f));
  EXPECT_EQ(g[2].color, Color(1, 0, 0, 0.5f));
  EXPECT_FLOAT_EQ(g[0].rect.x, 20);  // right aligned: 50 - 30
  EXPECT_EQ(g[3].flags, kBold);
  EXPECT_EQ(g[3].link, "http://x");
  EXPECT_EQ(g[3].line, 1);
  // With y pointing up from the block's top, the second line spans -10 to -20, and rect.y is its
  // lower edge.
  EXPECT_FLOAT_EQ(g[3].rect.y, -20);  // second line, 10 high
  EXPECT_EQ(g[4].color, s.tint);       // [c] ignores markup colours
  EXPECT_TRUE(g[4].link.empty());
}

TEST(Colors, ParseAndEncode) {
  // Offset 1 skips the "x", and the digits mix upper and lower case.
  EXPECT_EQ(ParseColor("xD9c736", 1), Color(0xD9 / 255.0f, 0xC7 / 255.0f, 0x36 / 255.0f, 1));
  EXPECT_EQ(ParseColor("00000080", 0, 8)->a, 128 / 255.0f);
  // Five digits are too few, and in the next line the sixth is not hex; both give no colour
  // instead of a partial one.
  EXPECT_FALSE(ParseColor("12345", 0).has_value());
  EXPECT_FALSE(ParseColor("12345z", 0).has_value());
  // 0.5 × 255 is 127.5, which rounds up to 128, hex 80.
  EXPECT_EQ(EncodeColor(Color(1, 0.5f, 0)), "FF8000");
  EXPECT_EQ(EncodeColor(Color(2, -1, 0.2f)), "FF0033");
}

TEST(Utf, CountsAndCutsUtf16Units) {
  const std::string s = "a\xD0\xB1\xF0\x9F\x98\x80z";  // a, б, an emoji (two units), z
  EXPECT_EQ(Utf16Length(s), 5u);
  // "a" and "б" use two units and the emoji would bring it to four, so a limit of 3 leaves one
  // unit unused.
  EXPECT_EQ(CutToUtf16Length(s, 3), "a\xD0\xB1");  // the emoji does not fit half
  EXPECT_EQ(CutToUtf16Length(s, 4), "a\xD0\xB1\xF0\x9F\x98\x80");
  // The literal is split because "a" is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  EXPECT_EQ(DecodeUtf8("\xFF" "a"), U"\uFFFD" "a");
  // The first two bytes of a three-byte sequence give one U+FFFD each, not one for the pair.
  EXPECT_EQ(DecodeUtf8("\xE2\x82"), U"\uFFFD\uFFFD");  // cut sequence
  std::string out;
  AppendUtf8(out, 0x1F600);
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace engine::ui::text
