/*
 * Checks the conversions on one character of each UTF-8 length, from one byte to four, and the
 * replacement of broken input byte by byte.
 */
#include "engine/base/Utf.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Utf, RoundTripsThroughUtf16) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  std::u16string units = Utf8ToUtf16(text);
  EXPECT_EQ(units, (std::u16string{u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(units), text);
  EXPECT_EQ(Utf16Length(text), 5u);
  // The first three characters take one unit each; the last needs two, and 3 + 2 exceeds 4, so it
  // is dropped whole.
  EXPECT_EQ(CutToUtf16Length(text, 4), "a\xC3\xA9\xE2\x82\xAC") << "a surrogate pair is never split";
}

TEST(Utf, BrokenInputReadsAsReplacement) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  } cases[] = {
      {"\xFF" "a", {kReplacementChar, U'a'}},
      {"\xC3", {kReplacementChar}},                              // truncated
      {"\xC0\xAF", {kReplacementChar, kReplacementChar}},        // overlong
      {"\xED\xA0\x80", {kReplacementChar, kReplacementChar, kReplacementChar}},  // encoded surrogate
      {"\xE2\x28\xA1", {kReplacementChar, U'(', kReplacementChar}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
  // The lone surrogate is written as the three bytes EF BF BD, and the x after it is kept.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx") << "lone surrogate";
}

}  // namespace
}  // namespace engine
