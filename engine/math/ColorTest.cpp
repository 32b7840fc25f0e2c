/*
 * Checks the byte conversion, HTML text, HSV and arithmetic of colours. Comparisons between Color
 * values use its approximate operator==, so small float errors pass, while Color32 comparisons are
 * exact. Conversions are checked against fixed expected values, and some also by a round trip.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include "engine/math/MathTesting.h"

namespace engine {
namespace {

TEST(Color, ToColor32RoundsHalfToEvenAndClamps) {
  struct Case {
    float in;
    uint8_t out;
  };
  // x / 255 * 255 lands exactly on .5 for these, so the tie rule shows.
  const Case cases[] = {{0.5f, 128},          {2.5f / 255, 2},  {3.5f / 255, 4}, {126.5f / 255, 126},
                        {0.0f, 0},            {1.0f, 255},      {-0.3f, 0},      {1.7f, 255},
                        {std::nanf(""), 0}};
  // 0.5 scales to 127.5 and goes up to the even 128, while 126.5 goes down to the even 126. One
  // value fills all four channels, so red and alpha must follow the same rule.
  for (const Case& c : cases) {
    Color32 bytes = Color(c.in, c.in, c.in, c.in);
    EXPECT_EQ(bytes.r, c.out) << c.in;
    EXPECT_EQ(bytes.a, c.out) << c.in;
  }
  // Each byte value must survive the trip to float and back; red and alpha run upwards while green
  // runs downwards.
  for (int i = 0; i < 256; ++i) {
    Color32 original(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, static_cast<uint8_t>(i));
    ASSERT_EQ(static_cast<Color32>(Color(original)), original) << i;
  }
  EXPECT_FLOAT_EQ(Color(Color32(255, 128, 0, 51)).g, 128.0f / 255.0f);
}

TEST(Color, ParsesHtmlStrings) {
  struct Case {
    const char* text;
    bool ok;
    Color32 value;
  };
  // A short digit is doubled, so "#F80" has green 0x88 = 136, whereas "#FF8000" has 0x80 = 128.
  // The failing rows cover a missing '#', unsupported lengths, bad digits and unknown names.
  const Case cases[] = {
      {"#FF8000", true, {255, 128, 0, 255}},  {"#ff800080", true, {255, 128, 0, 128}},
      {"#F80", true, {255, 136, 0, 255}},     {"#F808", true, {255, 136, 0, 136}},
      {"red", true, {255, 0, 0, 255}},        {"ORANGE", true, {255, 165, 0, 255}},
      {"grey", true, {128, 128, 128, 255}},   {"FF8000", false, {}},
      {"#12345", false, {}},                  {"#GG0000", false, {}},
      {"", false, {}},                        {"#", false, {}},
      {"#123456789", false, {}},              {"notacolour", false, {}},
  };
  for (const Case& c : cases) {
    // Starting from white shows that a failed parse really resets the colour instead of leaving it
    // alone.
    Color color = Color::white;
    EXPECT_EQ(TryParseHtmlString(c.text, color), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(static_cast<Color32>(color), c.value) << c.text;
    } else {
      EXPECT_EQ(color, Color()) << c.text;
    }
  }
}

TEST(Color, FormatsHtmlStrings) {
  EXPECT_EQ(ToHtmlStringRGB(Color(1, 0.5f, 0)), "FF8000");
  EXPECT_EQ(ToHtmlStringRGBA(Color(1, 0.5f, 0, 0.2f)), "FF800033");
  // Out-of-range channels clamp to FF and 00, and 0.0392157 * 255 is about 10, printed as 0A with
  // its leading zero.
  EXPECT_EQ(ToHtmlStringRGB(Color(2, -1, 0.0392157f)), "FF000A");
  Color parsed;
  ASSERT_TRUE(TryParseHtmlString("#" + ToHtmlStringRGBA(Color(0.1f, 0.6f, 0.9f, 0.4f)), parsed));
  // Compares text with text, because going through bytes loses precision and the floats need not
  // match exactly.
  EXPECT_EQ(ToHtmlStringRGBA(parsed), ToHtmlStringRGBA(Color(0.1f, 0.6f, 0.9f, 0.4f)));
}

TEST(Color, HsvConversions) {
  struct Case {
    Color rgb;
    float h, s, v;
  };
  // Yellow is spelled Color(1, 1, 0) because Color::yellow has a green below 1 and thus another
  // hue. For (0.2, 0.4, 0.3) delta is 0.2, so saturation is 0.2 / 0.4 = 0.5 and hue is (2 + 0.1 /
  // 0.2) / 6 = 5/12.
  const Case cases[] = {{Color::red, 0, 1, 1},
                        {Color::green, 1.0f / 3, 1, 1},
                        {Color::blue, 2.0f / 3, 1, 1},
                        {Color(1, 1, 0), 1.0f / 6, 1, 1},
                        {Color(1, 0, 1), 5.0f / 6, 1, 1},
                        {Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f},
                        {Color(0.2f, 0.4f, 0.3f), 5.0f / 12, 0.5f, 0.4f},
                        {Color::black, 0, 0, 0}};
  for (const Case& c : cases) {
    float h, s, v;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f) << testing::PrintToString(c.rgb);
    EXPECT_NEAR(s, c.s, 1e-5f) << testing::PrintToString(c.rgb);
    EXPECT_NEAR(v, c.v, 1e-5f) << testing::PrintToString(c.rgb);
    // Converts back from the table's values, not the computed ones, so errors in the two
    // directions cannot cancel out.
    EXPECT_EQ(Color::HSVToRGB(c.h, c.s, c.v), c.rgb) << testing::PrintToString(c.rgb);
  }
  EXPECT_EQ(Color::HSVToRGB(1.0f, 1, 1), Color::red);  // hue wraps
  EXPECT_EQ(Color::HSVToRGB(-1.0f / 6, 1, 1), Color(1, 0, 1));
  EXPECT_EQ(Color::HSVToRGB(0, 0, 2, true), Color(2, 2, 2));
  EXPECT_EQ(Color::HSVToRGB(0, 0, 2, false), Color::white);
  // Only alpha is checked, as a NaN hue has no meaningful colour.
  EXPECT_EQ(Color::HSVToRGB(std::nanf(""), 1, 1).a, 1.0f);  // no crash
}

TEST(Color, ArithmeticAndDerivedValues) {
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  // t = 3 is clamped to 1; the unclamped form below goes on past the end and doubles alpha too.
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3), Color::white);
  EXPECT_EQ(Color::LerpUnclamped(Color::clear, Color(1, 1, 1, 1), 2), Color(2, 2, 2, 2));
  EXPECT_EQ(Color::red * Color::yellow, Color::red);
  // Scaling by a float includes alpha, which becomes 2 here.
  EXPECT_EQ(Color::gray * 2.0f, Color(1, 1, 1, 2));
  EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
  EXPECT_NEAR(Color::green.grayscale(), 0.587f, 1e-6f);
  // The alpha of 5 must not count as the largest component.
  EXPECT_EQ(Color(0.2f, 0.9f, 0.4f, 5).maxColorComponent(), 0.9f);
  EXPECT_EQ(Color(0.5f, 0.2f, 0.8f, 0.3f).linear().gamma(), Color(0.5f, 0.2f, 0.8f, 0.3f));
  EXPECT_NEAR(Color(0.5f, 0, 0, 1).linear().r, 0.214041f, 1e-5f);
  EXPECT_EQ(Color(0.5f, 0, 0, 0.5f).linear().a, 0.5f);
}

}  // namespace
}  // namespace engine
