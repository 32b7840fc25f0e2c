/*
 * Checks time conversion, pair parsing, digit reading, expiry sums, medians, equality and field
 * copying, mostly through tables of inputs and expected results. Tests that depend on outside
 * state set it up themselves: a guard fixes the time zone, a world advances the game clock, and a
 * log capture collects the errors. The tables favour edges such as wrap-around, empty input and
 * mismatched kinds.
 */
#include "game/app/DataUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"

namespace vexel::data {
namespace {

using std::chrono::milliseconds;

// Runs a test body under a fixed device time zone.
class ZoneGuard {
 public:
  // Saves the old zone as a string of its own, since the pointer from getenv may not survive the
  // setenv call. tzset makes the C library take up the change.
  explicit ZoneGuard(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  // Puts the old zone back, or removes the variable if there was none, so later tests do not run
  // in this zone. An empty value and an absent one are kept apart by had_.
  ~ZoneGuard() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(DataUtilsTime, UnixStampsAndUtc) {
  EXPECT_EQ(DataUtils::UnixTimeStampToUTC(0).time_since_epoch(), milliseconds(0));
  // 1234.5 milliseconds is a half and rounds away from zero to 1235.
  EXPECT_EQ(DataUtils::UnixTimeStampToUTC(1.2345).time_since_epoch(), milliseconds(1235));  // to the millisecond
  EXPECT_EQ(DataUtils::UnixTimeStampToUTC(-1.5).time_since_epoch(), milliseconds(-1500));
  EXPECT_DOUBLE_EQ(DataUtils::DateTimeToUnixTimestamp(UtcTime(milliseconds(1700000000250))), 1700000000.25);
  // 2001-09-09 01:46:40 UTC
  auto t = DataUtils::UnixTimeStampToUTC(1000000000);
  auto day = std::chrono::floor<std::chrono::days>(t);
  std::chrono::year_month_day ymd(day);
  EXPECT_EQ(ymd, std::chrono::year(2001) / 9 / 9);
  EXPECT_EQ(std::chrono::hh_mm_ss(t - day).hours().count(), 1);
}

TEST(DataUtilsTime, OutOfRangeStampsAreLoggedAndGiveTheEpoch) {
  // The last value is the first second of the year 10000: the upper bound itself is already
  // outside. NaN is refused because it fails both range comparisons.
  for (double bad : {1e20, -1e20, std::nan(""), 253402300800.0}) {
    // A fresh capture for each value, so an earlier error cannot satisfy the check.
    engine::LogCapture log;
    EXPECT_EQ(DataUtils::UnixTimeStampToUTC(bad).time_since_epoch(), milliseconds(0)) << bad;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unix time out of range"));
  }
}

TEST(DataUtilsTime, LocalTimesUseTheDeviceZone) {
  // POSIX zone texts count westward, so -3 means UTC+3.
  ZoneGuard zone("XYZ-3");  // three hours east of UTC, no summer time
  LocalTime local = DataUtils::UnixTimeStampToDateTime(0.5);
  EXPECT_EQ(local.time_since_epoch(), milliseconds(3 * 3600 * 1000 + 500));
  EXPECT_DOUBLE_EQ(DataUtils::DateTimeToUnixTimestamp(local), 0.5);
  // Needs rounding down, not toward zero: -1500 ms splits into second -2 plus 500 ms, the zone
  // shift gives -10802, and adding 0.5 yields -10801.5.
  EXPECT_DOUBLE_EQ(DataUtils::DateTimeToUnixTimestamp(LocalTime(milliseconds(-1500))), -3 * 3600 - 1.5);
}

TEST(DataUtilsPairs, StringToKwpIsStrict) {
  auto pairs = DataUtils::StringToKwp("3;10;7;2");
  ASSERT_TRUE(pairs);
  EXPECT_EQ(*pairs, (std::vector<std::pair<int, int>>{{3, 10}, {7, 2}}));
  // Spaces in front of a number are accepted.
  EXPECT_EQ(DataUtils::StringToKwp(" -1; 5"), (std::vector<std::pair<int, int>>{{-1, 5}}));
  // Each text fails on the field count or on a field that is no integer; "3;10;" fails because the
  // empty text after the last separator counts as a third field.
  for (std::optional<std::string_view> bad :
       {std::optional<std::string_view>("3;10;7"), std::optional<std::string_view>("3;10;"),
        std::optional<std::string_view>("3;x"), std::optional<std::string_view>("3;1.5"),
        std::optional<std::string_view>(""), std::optional<std::string_view>(";"),
        std::optional<std::string_view>(std::nullopt)}) {
    engine::LogCapture log;
    EXPECT_FALSE(DataUtils::StringToKwp(bad)) << (bad ? std::string(*bad) : "<absent>");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "StringToKwp"));
  }
}

TEST(DataUtilsDigits, IntParseFastTakesEveryDigit) {
  struct Case {
    const char* text;
    int value;
  };
  // Signs and brackets are skipped like any other character, so "-5" gives 5. 4294967297 is 2^32 +
  // 1, which leaves 1.
  const Case cases[] = {
      {"Assets12", 12}, {"x7-9", 79}, {"", 0}, {"[12]", 12}, {"-5", 5}, {"007", 7},
      {"4294967297", 1},  // wraps at 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(DataUtils::IntParseFast(c.text), c.value) << c.text;
}

TEST(DataUtilsExpiry, TimeAddKeepsPermanentAndRestartsExpired) {
  engine::testing::World world;
  world.StepSeconds(100.0);
  // The clock is read back instead of being taken as exactly 100, because the stepped time may
  // fall slightly short before it is cut to whole seconds.
  const int now = static_cast<int>(engine::Time::time());
  ASSERT_GE(now, 99);
  EXPECT_EQ(DataUtils::TimeAdd(1, 86400), 1);
  EXPECT_EQ(DataUtils::TimeAdd(1000, 86400), 87400);
  EXPECT_EQ(DataUtils::TimeAdd(0, 60), now + 60);
  // A negative expiry restarts from the current time just as 0 does; only the signed form has this
  // case.
  EXPECT_EQ(DataUtils::TimeAdd(-5, 60), now + 60);
  EXPECT_EQ(DataUtils::TimeAdd(std::uint32_t{1}, std::uint32_t{5}), 1u);
  EXPECT_EQ(DataUtils::TimeAdd(std::uint32_t{7}, std::uint32_t{5}), 12u);
  EXPECT_EQ(DataUtils::TimeAdd(std::uint32_t{0}, std::uint32_t{5}), static_cast<std::uint32_t>(now + 5));
}

TEST(DataUtilsMedian, SortsAndTakesTheMiddle) {
  struct Case {
    std::vector<int> values;
    int median;
  };
  // For 1, 2, 3, 4 the middle sum 5 halves to 2, and -5 halves to -2, both toward zero. Twice
  // 2147483647 wraps to -2, which halves to -1.
  const Case cases[] = {
      {{5, 1, 3}, 3}, {{4, 1, 3, 2}, 2}, {{-3, -2}, -2}, {{}, 0}, {{9}, 9}, {{2147483647, 2147483647}, -1},
  };
  // Copied on purpose: Median sorts the caller's values in place, and the table is const.
  for (Case c : cases) {
    EXPECT_EQ(DataUtils::Median(c.values), c.median);
    EXPECT_TRUE(std::is_sorted(c.values.begin(), c.values.end()));
  }
}

TEST(DataUtilsEquality, ArraysAndValues) {
  std::vector<int> a{1, 2}, b{1, 2}, c{1, 3}, empty;
  EXPECT_TRUE(DataUtils::ArraysEqual<int>(nullptr, nullptr));
  // An absent list differs from an empty one.
  EXPECT_FALSE(DataUtils::ArraysEqual<int>(nullptr, &empty));
  EXPECT_TRUE(DataUtils::ArraysEqual(&a, &b));
  EXPECT_FALSE(DataUtils::ArraysEqual(&a, &c));

  using engine::Value;
  struct Case {
    Value a, b;
    bool equal;
  };
  // The container kind does not matter but the element kind does: an int array equals a value
  // array of ints, yet not a long array with the same numbers. Two empty arrays of different kinds
  // are equal because no element pair can differ. NaN elements of the same kind count as equal
  // here, unlike with plain float comparison.
  const Case cases[] = {
      {Value(), Value(), true},
      {Value(1), Value(1), true},
      {Value(1), Value(std::int64_t{1}), false},
      {Value("t"), Value("t"), true},
      {Value(engine::IntArray{1, 2}), Value(engine::IntArray{1, 2}), true},
      {Value(engine::IntArray{1, 2}), Value(engine::ValueArray{Value(1), Value(2)}), true},
      {Value(engine::IntArray{1, 2}), Value(engine::LongArray{1, 2}), false},
      {Value(engine::IntArray{1, 2}), Value(engine::IntArray{1}), false},
      {Value(engine::FloatArray{std::nanf("")}), Value(engine::ValueArray{Value(std::nanf(""))}), true},
      {Value(engine::IntArray{}), Value(engine::StringArray{}), true},
      {Value(engine::IntArray{1}), Value(1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(DataUtils::IsEqual(c.a, c.b), c.equal) << c.a.ToString() << " " << c.b.ToString();
  EXPECT_EQ(DataUtils::Join(std::vector<int>{1, 2, 3}, ','), "1,2,3");
  EXPECT_EQ(DataUtils::Join(std::vector<int>{}, ','), "");
}

// Shares level and list with To; name has no counterpart there, and speed has one of another type.
struct From {
  int level = 1;
  float speed = 2;
  std::vector<int> list{1, 2};
  std::string name = "from";
  template <class F>
  void Fields(F& f) {
    f("level", level);
    f("speed", speed);
    f("list", list);
    f("name", name);
  }
};
struct To {
  int level = 0;
  double speed = 0;  // same name, other type: left alone
  std::vector<int> list;
  bool extra = true;
  template <class F>
  void Fields(F& f) {
    f("level", level);
    f("speed", speed);
    f("list", list);
    f("extra", extra);
  }
};

TEST(DataUtilsCopy, CopyFiledsCopiesSameNamedFieldsOfTheSameType) {
  From from;
  // Differs from both defaults, so a 9 in the target can only come from the copy.
  from.level = 9;
  To to;
  DataUtils::CopyFileds(from, to);
  EXPECT_EQ(to.level, 9);
  EXPECT_EQ(to.speed, 0.0);
  EXPECT_EQ(to.list, (std::vector<int>{1, 2}));
  // A target field that the source lacks keeps its value.
  EXPECT_TRUE(to.extra);
  From clone = DataUtils::Clone(from);
  EXPECT_EQ(clone.level, 9);
  EXPECT_EQ(clone.name, "from");
}

}  // namespace
}  // namespace vexel::data
