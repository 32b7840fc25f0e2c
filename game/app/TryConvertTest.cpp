/*
 * Pins down how the number readers treat good, odd and unreadable input. Most tests run a table of
 * rows through one or two conversions and print the input when a row fails. Rows that should fall
 * back to a default carry one that differs from 0, which keeps a returned default distinct from a
 * parsed zero. Further tests cover a foreign locale, deeply nested JSON and the promise that
 * nothing is logged.
 */
#include "game/app/TryConvert.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <clocale>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"

namespace vexel::data {
namespace {

using Text = TryConvert::Text;

TEST(TryConvertInt, TextForms) {
  struct Case {
    Text text;
    int def;
    int result;
  };
  // Rows in pairs mark the borders: 2147483647 is read while 2147483648 falls back to 3, and
  // "1,234.5" gives 1234 while "1,234" falls back to 9.
  const Case cases[] = {
      {"42", 0, 42},
      {"  42 \t", 0, 42},
      {"-17", 0, -17},
      {"+5", 0, 5},
      {"12.9", 5, 12},  // a point switches to the floating form, truncated
      {"-3.7", 0, -3},
      {"1.5e3", 0, 1500},
      {"1e3", 7, 7},  // no point: an integer text, and an exponent is not allowed there
      {"16777217.0", 0, 16777216},  // read as a single-precision float first
      {"1,234.5", 0, 1234},  // group separators are fine in the floating form
      {"1,234", 9, 9},       // but not in the integer form
      {"9999999999.5", 0, std::numeric_limits<int>::max()},
      {"-9999999999.5", 0, std::numeric_limits<int>::min()},
      {"2147483647", 0, 2147483647},
      {"2147483648", 3, 3},
      {"-2147483648", 0, std::numeric_limits<int>::min()},
      {"", 4, 4},
      {"   ", 4, 4},
      {"-", 4, 4},
      {"0x10", 4, 4},
      {"12a", 4, 4},
      {"1 2", 4, 4},
      {".", 4, 4},
      {std::nullopt, 4, 4},
  };
  for (const Case& c : cases) {
    // An absent text has nothing to dereference, so the failure message names it instead.
    EXPECT_EQ(TryConvert::ToInt32(c.text, c.def), c.result) << (c.text ? std::string(*c.text) : "<absent>");
  }
  // The char overload views its one character as a text, so 'x' falls back like any unreadable
  // text.
  EXPECT_EQ(TryConvert::ToInt32('7', 0), 7);
  EXPECT_EQ(TryConvert::ToInt32('x', -1), -1);
}

TEST(TryConvertFloat, TextFormsIgnoreTheDeviceLocale) {
  // A locale with "," as its decimal point must change nothing.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied into a string because a later setlocale call may overwrite the text the pointer refers
  // to.
  std::string saved = old != nullptr ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  struct Case {
    Text text;
    float def;
    float result;
  };
  const Case cases[] = {
      {"2.5", 0, 2.5f},
      {"1,5", 0, 15.0f},  // the comma is a group separator
      {"1,,000.25", 0, 1000.25f},
      {" -0.5 ", 0, -0.5f},
      {"+.5", 0, 0.5f},
      {"5.", 0, 5.0f},
      {"1e3", 0, 1000.0f},
      {"2.5E-1", 0, 0.25f},
      {"1e-60", 9, 0.0f},  // too small reads as zero
      {"1e60", 9, 9},      // too large does not read
      {",5", 9, 9},        // a separator before any digit
      {"1.2,5", 9, 9},     // or in the fraction
      {"1e", 9, 9},
      {"e5", 9, 9},
      {"inf", 9, 9},
      {"NaN", 9, 9},
      {"abc", 9, 9},
      {"", 9, 9},
      {std::nullopt, 3, 0.0f},  // absent gives 0, not the default
  };
  for (const Case& c : cases) {
    // Exact comparison is fine here: the expected values, such as 0.25 and 1000.25, are all
    // exactly representable as floats.
    EXPECT_EQ(TryConvert::ToFloat(c.text, c.def), c.result) << (c.text ? std::string(*c.text) : "<absent>");
  }
  // A detour through single precision would give about 0.100000001 and fail this check.
  EXPECT_EQ(TryConvert::ToDouble("0.1"), 0.1);
  EXPECT_EQ(TryConvert::ToDouble("x"), 0.0);
  EXPECT_EQ(TryConvert::ToDouble(std::nullopt), 0.0);
  EXPECT_EQ(TryConvert::ToString(1234.5), "1234.50");
  // The locale belongs to the whole process, so it is put back for the tests that run afterwards.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TryConvertHexAndLong, Forms) {
  struct Case {
    Text text;
    int result;
  };
  // "FFFFFFFF" sets all 32 bits, which is -1 as a signed int. "123456789" has nine significant
  // digits and exceeds that limit, whereas the ten digits of "00000000ff" do not. Signs and white
  // space are refused, unlike in the decimal forms.
  const Case hex[] = {
      {"ff", 255},       {"FF", 255},    {"0x1A", 26},       {"0X1a", 26},  {"FFFFFFFF", -1},
      {"00000000ff", 255}, {"", 77},      {"0x", 77},         {"-1", 77},    {"123456789", 77},
      {"fg", 77},        {" ff", 77},    {std::nullopt, 0},
  };
  for (const Case& c : hex) {
    EXPECT_EQ(TryConvert::HexToInt32(c.text, 77), c.result) << (c.text ? std::string(*c.text) : "<absent>");
    EXPECT_EQ(TryConvert::ToInt32FromHex(c.text, 77), c.result);
  }
  EXPECT_EQ(TryConvert::ToLong("9000000000", 0), 9000000000LL);
  // The smallest int64 has no positive counterpart in the type, so it exercises the reader's
  // special case for it.
  EXPECT_EQ(TryConvert::ToLong("-9223372036854775808", 0), std::numeric_limits<std::int64_t>::min());
  // One past the largest int64, so the int default comes back, widened to 64 bits.
  EXPECT_EQ(TryConvert::ToLong("9223372036854775808", -2), -2);
  EXPECT_EQ(TryConvert::ToLong("x", -1), -1LL);
  EXPECT_EQ(TryConvert::ToLong(std::nullopt, -1), 0);
}

TEST(TryConvertString, TwoDecimalsNoGroups) {
  EXPECT_EQ(TryConvert::ToString(1234.5), "1234.50");
  EXPECT_EQ(TryConvert::ToString(-2), "-2.00");
  EXPECT_EQ(TryConvert::ToString(1234567.891), "1234567.89");
  // 70000 - 65536 = 4464 remains in the low 16 bits.
  EXPECT_EQ(TryConvert::ToInt16(70000), 4464);
  EXPECT_EQ(TryConvert::ToInt16(65535), -1);
  EXPECT_EQ(TryConvert::ToInt16(-1), -1);
}

TEST(TryConvertDynamic, JsonValues) {
  using nlohmann::json;
  struct Case {
    json value;
    int asInt;
    float asFloat;
  };
  // Integers, floating numbers and strings each take their own branch. The number -12.7 is held as
  // a double and truncated to -12 for the int, but narrowed to the nearest float for the other
  // column.
  const Case cases[] = {
      {json(), 0, 0},
      {json(12), 12, 12},
      {json(-12.7), -12, -12.7f},
      {json("12.7"), 12, 12.7f},
      {json("abc"), 0, 0},
      {json(true), 0, 0},
      {json(5000000000LL), 0, 5e9f},  // beyond 32 bits: its text, which is no int
      {json::array({1}), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TryConvert::ToInt32(c.value), c.asInt) << c.value.dump();
    EXPECT_EQ(TryConvert::ToFloat(c.value), c.asFloat) << c.value.dump();
  }
}

TEST(TryConvertDynamic, DeepJsonReadsAsZeroWithoutRecursion) {
  // A hostile "delay" nested 100,000 deep: no number, and nothing written out.
  nlohmann::json deep = "5";
  for (int i = 0; i < 100000; ++i) {
    // Moving the previous value into a fresh object avoids copying the growing nest; the string
    // "5" ends up inside 100,000 objects.
    nlohmann::json wrap = nlohmann::json::object();
    wrap["d"] = std::move(deep);
    deep = std::move(wrap);
  }
  // The outermost value is an object, so both calls settle on 0 without looking inside, even
  // though the innermost string would read as 5.
  EXPECT_EQ(TryConvert::ToFloat(deep), 0.0f);
  EXPECT_EQ(TryConvert::ToInt32(deep), 0);
}

TEST(TryConvertDynamic, EngineValues) {
  using engine::Value;
  struct Case {
    Value value;
    int asInt;
    float asFloat;
  };
  // The kind decides the result, not just the number: a Float of 2.9 is truncated to 2, while a
  // Double of 3.5 is rounded to 4 and gives no float. A Bool counts as 1 only for the int.
  const Case cases[] = {
      {Value(), 0, 0},
      {Value(2.9f), 2, 2.9f},
      {Value(-2.9f), -2, -2.9f},
      {Value(7), 7, 7},
      {Value(true), 1, 0},
      {Value(false), 0, 0},
      {Value("12.7"), 12, 12.7f},
      {Value("x"), 0, 0},
      {Value(2.5), 2, 0},  // other number kinds round half to even, and give no float
      {Value(3.5), 4, 0},
      {Value(-2.5), -2, 0},
      {Value(std::uint8_t{200}), 200, 0},
      {Value(std::int16_t{-5}), -5, 0},
      {Value(std::int64_t{123}), 123, 0},
      {Value(std::int64_t{5000000000}), 0, 0},
      {Value(1e10), 0, 0},
      {Value(engine::IntArray{1}), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TryConvert::ToInt32(c.value), c.asInt) << c.value.ToString();
    EXPECT_EQ(TryConvert::ToFloat(c.value), c.asFloat) << c.value.ToString();
  }
}

TEST(TryConvert, LogsNothing) {
  // Capturing has to start before the calls. Their results are dropped, since only the log matters
  // here.
  engine::LogCapture log;
  TryConvert::ToInt32("garbage", 0);
  TryConvert::ToFloat("garbage", 0);
  TryConvert::ToInt32(nlohmann::json::object());
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace vexel::data
