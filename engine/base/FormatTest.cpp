/*
 * Runs tables of cases through Format, FormatArg::ToString, FormatNumber and ToInvariantString and
 * compares the exact text. Where logging matters, the loop opens a new LogCapture for each case,
 * so an error count belongs to that case alone. Valid formats must log nothing, while bad patterns
 * and misfit formats must log an error and still return text.
 */
#include "engine/base/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct PatternCase {
  const char* pattern;
  std::vector<FormatArg> args;
  // Left empty in the bad-pattern table, where the pattern itself is the expected result.
  std::string expected;
};

// 0.125 is an exact binary half and rounds away from zero to 0.13, while 2.675 is stored slightly
// below the half and gives 2.67. The lowest int64_t is written as a subtraction because
// 9223372036854775808 does not fit the type as a literal.
TEST(Format, CompositePatterns) {
  const PatternCase cases[] = {
      {"{0:000}", {7}, "007"},
      {"{0:D3}", {7}, "007"},
      {"{0:D3}", {-7}, "-007"},
      {"{0:F2}", {1.5f}, "1.50"},
      {"{0:F2}", {2.675f}, "2.67"},
      {"{0:F2}", {2.675}, "2.67"},
      {"{0:F2}", {0.125}, "0.13"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"[{0,5}]", {42}, "[   42]"},
      {"[{0,-5}]", {42}, "[42   ]"},
      {"[{0,2}]", {"abcdef"}, "[abcdef]"},
      {"[{0,4}]", {"né"}, "[  né]"},  // counts characters, not bytes
      {"[{0,8:F2}]", {3.14159}, "[    3.14]"},
      {"[{0 , -6:D3}]", {5}, "[005   ]"},
      {"{{{0}}}", {5}, "{5}"},
      {"a}}b{{c", {}, "a}b{c"},
      {"{0:00.0}", {3.14159}, "03.1"},
      {"{1} of {0}, {1}", {10, 3}, "3 of 10, 3"},
      {"{0} {1} {2}", {true, false, 'x'}, "True False x"},
      {"{0:F2}", {"text ignores formats"}, "text ignores formats"},
      {"{0}|{1}", {std::string("s"), std::string_view("v")}, "s|v"},
      {"{0}", {static_cast<const char*>(nullptr)}, ""},
      {"{0}", {0.1f}, "0.1"},
      {"{0}", {0.1}, "0.1"},
      {"{0}", {int64_t{-9223372036854775807 - 1}}, "-9223372036854775808"},
      {"{0}", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
      {"no items", {1}, "no items"},
      {"", {}, ""},
  };
  for (const PatternCase& c : cases) {
    LogCapture log;
    // The vector converts to the span overload. The variadic template drops out because no
    // FormatArg can be built from a vector.
    EXPECT_EQ(Format(c.pattern, c.args), c.expected) << c.pattern;
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << c.pattern;
  }
  EXPECT_EQ(Format("{0}-{1}-{2}", 1, 2.5f, "x"), "1-2.5-x");
  // The braced list picks the initializer_list overload. 0.25 is an exact half at one decimal, so
  // it becomes 0.3.
  EXPECT_EQ(Format("{0:F1}/{1:P0}", {0.25, 0.5}), "0.3/50 %");
  // With no arguments the span has length zero, so the spare FormatArg(false) in the template's
  // array is out of reach.
  EXPECT_EQ(Format("plain"), "plain");
}

// One bad item spoils the whole pattern: "{0} {2}" with two arguments comes back as it is, not as
// "1 {2}". "{{{0}" is an escaped brace followed by item 0 of an empty list. "{0,9999999}" is well
// formed, so its rejection shows that alignment has an upper bound.
TEST(Format, BadPatternsAreLoggedAndReturnedUnchanged) {
  const PatternCase cases[] = {
      {"{0", {1}, ""},          {"x {0:F2", {1}, ""},   {"{1}", {1}, ""},      {"{0} {2}", {1, 2}, ""},
      {"{}", {1}, ""},          {"{a}", {1}, ""},       {"{-1}", {1}, ""},     {"{ 0}", {1}, ""},
      {"{0,}", {1}, ""},        {"{0,-}", {1}, ""},     {"{0,x}", {1}, ""},    {"{0,5x}", {1}, ""},
      {"{0,9999999}", {1}, ""}, {"{99999999}", {1}, ""}, {"a } b", {1}, ""},   {"{0}}", {1}, ""},
      {"{0:{1}}", {1, 2}, ""},  {"{{{0}", {}, ""},
  };
  for (const PatternCase& c : cases) {
    LogCapture log;
    EXPECT_EQ(Format(c.pattern, c.args), c.pattern);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.pattern;
  }
}

struct NumberCase {
  // Built from the literal's own type, which sets the width for "X": -1 as int gives FFFFFFFF, as
  // int16_t FFFF.
  FormatArg value;
  const char* format;
  std::string expected;
};

void ExpectFormats(const std::vector<NumberCase>& cases) {
  for (const NumberCase& c : cases) {
    LogCapture log;
    // All rows fail on this same line, so the message carries the format and the expected text to
    // tell them apart.
    EXPECT_EQ(c.value.ToString(c.format), c.expected) << "format \"" << c.format << "\" expected " << c.expected;
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << c.format;
  }
}

// Precision means different things here: for D and X it is a minimum digit count without the sign
// (-5 with D4 is -0005), for G a number of significant digits, so 100 with G2 turns into 1E+02.
// The currency literals are split in two because a hex escape swallows any hex digits that follow
// it, here the 1 of the amount.
TEST(FormatNumber, StandardFormatsOfIntegers) {
  ExpectFormats({
      {1234, "D", "1234"},
      {-5, "D4", "-0005"},
      {int64_t{-9223372036854775807 - 1}, "D", "-9223372036854775808"},
      {1234, "R", "1234"},
      {255, "X", "FF"},
      {255, "x4", "00ff"},
      {-1, "X", "FFFFFFFF"},
      {int64_t{-1}, "X", "FFFFFFFFFFFFFFFF"},
      {int16_t{-1}, "X", "FFFF"},
      {uint8_t{200}, "X", "C8"},
      {0, "X", "0"},
      {1234567, "N", "1,234,567.00"},
      {-1234567, "N0", "-1,234,567"},
      {std::numeric_limits<uint64_t>::max(), "N0", "18,446,744,073,709,551,615"},
      {123, "F2", "123.00"},
      {-123, "F0", "-123"},
      {12345, "E", "1.234500E+004"},
      {12345, "e2", "1.23e+004"},
      {100, "G", "100"},
      {100, "G2", "1E+02"},
      {12345, "G10", "12345"},
      {1, "P", "100.00 %"},
      {1234, "C", "\xC2\xA4" "1,234.00"},
      {-1, "C0", "(\xC2\xA4" "1)"},
  });
}

// F rounds the exact binary value, so the last stored bits decide cases that look like halves.
// Carries may lengthen the number or raise the exponent: 9.9999 with E2 rounds to 10.00 and is
// written 1.00E+001. NaN and the infinities ignore the format's precision.
TEST(FormatNumber, StandardFormatsOfFloatingPoint) {
  ExpectFormats({
      {2.675, "F2", "2.67"},  // the double is just below 2.675
      {0.125, "F2", "0.13"},  // exact half: away from zero
      {-0.125, "F2", "-0.13"},
      {2.5f, "F0", "3"},
      {1.005f, "F2", "1.00"},
      {1.5f, "F2", "1.50"},
      {0.0, "F2", "0.00"},
      {-0.001, "F2", "-0.00"},  // a negative that rounds to zero keeps its sign
      {-0.0, "F1", "-0.0"},
      {0.005, "F2", "0.01"},
      {0.0049, "F2", "0.00"},
      {1.015, "F2", "1.01"},     // 1.01499999...
      {99.995, "F2", "100.00"},  // 99.99500000000000045..., carries into a new digit
      {1e23, "F0", "99999999999999991611392"},  // every digit of the binary value
      {1234567.891, "N", "1,234,567.89"},
      {-1234567.891, "N1", "-1,234,567.9"},
      {999.5, "N0", "1,000"},
      {0.5, "N0", "1"},
      {-0.004, "N2", "-0.00"},
      {0.125, "P", "12.50 %"},
      {0.5f, "P0", "50 %"},
      {-0.0125, "P1", "-1.3 %"},
      {1234.56, "E", "1.234560E+003"},
      {-1234.56, "E2", "-1.23E+003"},
      {0.000123, "e2", "1.23e-004"},
      {0.0, "E", "0.000000E+000"},
      {9.9999, "E2", "1.00E+001"},
      {1234.5678, "G", "1234.5678"},
      {1234.5678, "G3", "1.23E+03"},
      {1e20, "g", "1e+20"},
      {0.1, "G17", "0.10000000000000001"},
      {2.5, "G1", "3"},
      {0.1 + 0.2, "R", "0.30000000000000004"},
      {0.1f, "R", "0.1"},
      {1234.5, "C", "\xC2\xA4" "1,234.50"},
      {-1.0, "C", "(\xC2\xA4" "1.00)"},
      {std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
      {-std::numeric_limits<float>::infinity(), "N0", "-Infinity"},
  });
}

// The section is chosen after rounding: 0.4 under "0;(0);zero" becomes 0 and takes the third one.
// A value that rounds to zero also loses its minus, so -0.001 gives 0.00 here but -0.00 with F2.
// Commas at the end of the digits scale: "#,##0,K" turns 1234567 into 1234.567, then 1,235K. A
// quoted semicolon does not split sections, and an unclosed quote runs to the end without an
// error.
TEST(FormatNumber, CustomFormats) {
  ExpectFormats({
      {7, "000", "007"},
      {123456, "0000", "123456"},
      {5, "0,000", "0,005"},
      {1234567, "#,#", "1,234,567"},
      {0, "#", ""},
      {0.5, "#.##", ".5"},
      {0.5, "0.##", "0.5"},
      {3.14159, "00.0", "03.1"},
      {-1.5, "00.00", "-01.50"},
      {2.675, "0.00", "2.68"},  // custom formats see 15 significant digits first
      {1234.5, "#,##0.##", "1,234.5"},
      {1234567.891, "#,##0.##", "1,234,567.89"},
      {0.0, "#,##0.##", "0"},
      {-1234.567, "#,##0.##", "-1,234.57"},
      {0.005, "#,##0.##", "0.01"},
      {1234567890, "0,,", "1235"},  // a comma before the point divides by 1000
      {1234567, "#,##0,K", "1,235K"},
      {0.256, "0.0%", "25.6%"},
      {0.0125, "0\xE2\x80\xB0", "13\xE2\x80\xB0"},  // per mille
      {12345, "0.00E+00", "1.23E+04"},
      {0.00012, "0.0e0", "1.2e-4"},
      {12345, "0.###E+0", "1.235E+4"},
      {5, "'#'0", "#5"},
      {5, "\\#0", "#5"},
      {5, "\"n=\"0", "n=5"},
      {5, "0 'units", "5 units"},
      {5, "$0", "$5"},
      {-5, "$0", "-$5"},
      {1234, "#,##0;(#,##0);zero", "1,234"},
      {-1234, "#,##0;(#,##0);zero", "(1,234)"},
      {0, "#,##0;(#,##0);zero", "zero"},
      {0.4, "0;(0);zero", "zero"},  // rounds to zero: the zero section
      {-0.4, "0;(0)", "0"},         // rounds to zero, no zero section: the first, unsigned
      {-5, "0;", "-5"},              // empty negative section: the first with a sign
      {-5, "0;;z", "-5"},
      {0, "0;-0;'nil'", "nil"},
      {-0.001, "0.00", "0.00"},
      {5.0f, "0.0';'", "5.0;"},
      {0.1f, "0.0000000000", "0.1000000000"},  // a float keeps 7 digits
  });
}

// Exponent form starts at 1E+15 for a double and 1E+07 for a float, and below 0.0001 for small
// values. The float 16777216 stays plain although it is above 1E+07, as it needs all eight of its
// digits.
TEST(FormatNumber, DefaultTextIsShortestRoundTrip) {
  struct Case {
    double value;
    // True sends the value through the float overloads. Widening 1.0f / 3.0f to double for the
    // table is exact, so the cast back restores the same float.
    bool single;
    std::string expected;
  };
  const Case cases[] = {
      {0.1, false, "0.1"},
      {1.0 / 3.0, false, "0.3333333333333333"},
      {1.0f / 3.0f, true, "0.33333334"},
      {100.0, false, "100"},
      {-60.0, false, "-60"},
      {0.0001, false, "0.0001"},
      {0.00001, false, "1E-05"},
      {123456789012345.0, false, "123456789012345"},
      {1e15, false, "1E+15"},
      {1234567.0, true, "1234567"},
      {1e7, true, "1E+07"},
      {16777216.0, true, "16777216"},
      {1e-7, true, "1E-07"},
      {std::numeric_limits<float>::max(), true, "3.4028235E+38"},
      {std::numeric_limits<double>::denorm_min(), false, "5E-324"},
      {std::numeric_limits<double>::max(), false, "1.7976931348623157E+308"},
      {-0.0, false, "-0"},
      {0.0, true, "0"},
      {std::numeric_limits<double>::quiet_NaN(), false, "NaN"},
      {std::numeric_limits<double>::infinity(), false, "Infinity"},
      {-std::numeric_limits<double>::infinity(), true, "-Infinity"},
  };
  for (const Case& c : cases) {
    if (c.single) {
      // Shortest digits depend on the type: a third as a float needs only 0.33333334, but the same
      // value read as a double would need 0.3333333432674408.
      auto f = static_cast<float>(c.value);
      EXPECT_EQ(ToInvariantString(f), c.expected);
      // "G" without a precision must equal the default text. The double branch checks the empty
      // format instead.
      EXPECT_EQ(FormatNumber(f, "G"), c.expected);
    } else {
      EXPECT_EQ(ToInvariantString(c.value), c.expected);
      EXPECT_EQ(FormatNumber(c.value, ""), c.expected);
    }
  }
}

// D and X accept integers only, and Q and Z are not known formats.
TEST(FormatNumber, FormatThatDoesNotFitIsLoggedAndGivesTheDefaultText) {
  struct Case {
    FormatArg value;
    const char* format;
    std::string expected;
  };
  const Case cases[] = {
      {1.5, "D2", "1.5"},
      {1.5f, "X", "1.5"},
      {1.5, "Q", "1.5"},
      {42, "Z", "42"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(c.value.ToString(c.format), c.expected) << c.format;
    // The message must quote the offending format, so that a log entry can be traced to its
    // pattern.
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.format)) << c.format;
  }
  LogCapture log;
  // A misfit format affects only its own item: the brackets stay and the value falls back to 1.5,
  // unlike a bad pattern, which returns whole.
  EXPECT_EQ(Format("[{0:D2}]", 1.5), "[1.5]");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace engine
