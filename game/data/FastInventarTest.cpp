/*
 * Tests how item references are parsed, written, counted and hashed, with fakes in place of the
 * skin registry, server clock and profile. The fixture puts its callbacks into the shared links
 * table before each test and restores the previous ones afterwards, so tests do not influence each
 * other through it. The fakes read the fixture's members when called, so a test changes specEnd_
 * to move the end of special item 3. Log captures check that a failure is reported as well as
 * returned.
 */
#include "game/data/FastInventar.h"

#include <gtest/gtest.h>

#include <map>
#include <unordered_map>

#include "engine/base/Log.h"

namespace vexel {
namespace {

using IT = InventarType;

// The registry, clock and profile the parsers reach, faked per test.
class FastInventarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FastInventarLinks& l = FastInventar::links();
    // The saved table must go back in TearDown: the new callbacks capture this, and the static
    // table outlives the fixture.
    saved_ = l;
    l.internSkin = [this](std::string_view code) {
      // Counts calls, repeats included, so a test can tell that the registry was not consulted at
      // all.
      ++interned_;
      // The size is taken before the insertion, and try_emplace leaves a known code alone: the
      // first code gets 1000, the next 1001, and a repeated one keeps its id.
      auto [it, added] = codes_.try_emplace(std::string(code), 1000 + static_cast<int>(codes_.size()));
      return it->second;
    };
    // Ids are given out from 1000 without gaps, so with one stored code just 1000 passes.
    l.isStattrackSkin = [this](int id) { return id >= 1000 && id < 1000 + static_cast<int>(codes_.size()); };
    l.customCodeById = [this](int id) {
      for (const auto& [code, skin] : codes_) {
        if (skin == id) return code;
      }
      return std::string();
    };
    l.decodeServerCode = [](std::string_view code) { return code == "AB" ? 4242 : 0; };
    l.serverUnixTime = [this] { return now_; };
    // Special items other than 3 have end time 0 and therefore count as long expired.
    l.specItemEndTime = [this](int id) { return id == 3 ? specEnd_ : 0.0; };
  }
  void TearDown() override { FastInventar::links() = saved_; }

  FastInventarLinks saved_;
  std::map<std::string, int> codes_;
  int interned_ = 0;
  // A fixed clock lets the tests compare computed end times exactly.
  double now_ = 1700000000.0;
  double specEnd_ = 0.0;
};

TEST_F(FastInventarTest, ParsesEachLetter) {
  struct Case {
    const char* text;
    FastInventar fi;
  };
  const Case cases[] = {
      {"", FastInventar::NONE},
      {"$", {IT::money, 0}},
      {"$0", {IT::money, 0}},
      {"$123", {IT::money, 0}},  // the amount travels as the count
      {"*", {IT::coin, 0}},
      {"*50", {IT::coin, 0}},
      {"e", {IT::experience, 0}},
      {"\xD0\xB5", {IT::experience, 0}},  // Cyrillic ie
      {"a2", {IT::avatar, 2}},
      {"c7", {IT::dress, 7}},
      {"k-1", {IT::skin, -1}},
      {"s4", {IT::spec, 4}},
      {"w12", {IT::weapons, 12}},
      {"q12", {IT::weaponSkin, 12}},
      {"i17", {IT::items, 17}},
      {"17", {IT::items, 17}},
      {"i", {IT::items, 0}},
      {"ix", {IT::items, 0}},
      {"i4.9", {IT::items, 4}},  // tolerant
      {"C3", {IT::items, 0}},    // characters are written, never read
      {"x", {IT::items, 0}},
      {"?0", {IT::items, 0}},
  };
  for (const Case& c : cases) {
    std::optional<FastInventar> fi = FastInventar::TryParse(c.text);
    // ASSERT ends the test on a failure, so the optional is known to hold a value when it is
    // dereferenced next.
    ASSERT_TRUE(fi) << c.text;
    EXPECT_EQ(*fi, c.fi) << c.text << " gave " << fi->ToString();
  }
  EXPECT_EQ(interned_, 0);  // numbered skins never reach the registry
}

TEST_F(FastInventarTest, KindLettersNeedADecimalInteger) {
  // Covers a missing number, letters, a fraction, spaces on either side of the digits, a lone
  // sign, a value beyond int, a bare "q", a digit followed by a letter, and an exponent.
  for (const char* bad : {"w", "wx", "w1.5", "w 3", "w3 ", "a+", "k99999999999", "q", "q1x", "s1e3"}) {
    EXPECT_FALSE(FastInventar::TryParse(bad)) << bad;
    // A new capture for each text ties the expected error to that text and not to an earlier one.
    engine::LogCapture log;
    EXPECT_EQ(FastInventar::Parse(bad), FastInventar::NONE) << bad;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad item reference")) << bad;
  }
  // A leading plus is accepted as long as digits follow it, unlike the lone sign in "a+".
  EXPECT_EQ(FastInventar::TryParse("w+3"), FastInventar(IT::weapons, 3));
}

TEST_F(FastInventarTest, StatTrakCodesGoThroughTheRegistryOnce) {
  FastInventar first = FastInventar::Parse("qAB");
  FastInventar again = FastInventar::Parse("qAB");
  EXPECT_EQ(first.Type, IT::weaponSkin);
  EXPECT_EQ(first, again);
  EXPECT_EQ(codes_.size(), 1u);
  // Written back by its code, not its client-local id.
  EXPECT_EQ(FastInventar::Serialize({FastInventar(IT::weapons, 3), first, FastInventar(IT::weaponSkin, 5)}),
            "w3;qAB;q5");
  EXPECT_EQ(FastInventar::Serialize({}), "");
}

TEST_F(FastInventarTest, TextForms) {
  EXPECT_EQ(FastInventar::NONE.ToString(), "?0");
  EXPECT_EQ(FastInventar(IT::weapons, 12).ToString(), "w12");
  EXPECT_EQ(FastInventar(IT::weaponSkin, 305).ToString(), "q305");
  EXPECT_EQ(FastInventar(IT::money, 0).ToString(), "$0");
  EXPECT_EQ(FastInventar(IT::character, 2).ToString(), "C2");
  // The integer constructor casts the kind unchecked, so a value without a letter can exist and is
  // written with "?".
  EXPECT_EQ(FastInventar(5, 1).ToString(), "?1");  // a nameless kind
  EXPECT_EQ(FastInventarCnt(IT::weapons, 4, 7).ToString(), "w4;7");
  EXPECT_EQ(FastInventarCnt(IT::weaponSkin, 305, 5).ToString(), "q305;5");
  // The constructor takes a whole count, so the fraction has to be assigned afterwards.
  FastInventarCntFloat f(IT::weapons, 4, 0);
  f.cnt = 2.5f;
  EXPECT_EQ(f.ToString(), "w4;2.5");
  EXPECT_EQ(FastInventarCntFloat(IT::items, 1, 3).cnt, 3.0f);
}

TEST_F(FastInventarTest, ListsWithAndWithoutCounts) {
  using V = std::vector<FastInventarCnt>;
  EXPECT_EQ(FastInventar::ParseMultiple("w3;-1;q5;2", true), (V{{IT::weapons, 3, -1}, {IT::weaponSkin, 5, 2}}));
  // q5 is consumed as the count of w3 and is no number.
  EXPECT_EQ(FastInventar::ParseMultiple("w3;q5", true), (V{{IT::weapons, 3, 0}}));
  EXPECT_EQ(FastInventar::ParseMultiple("w3;q5", false), (V{{IT::weapons, 3, 0}, {IT::weaponSkin, 5, 0}}));
  EXPECT_EQ(FastInventar::ParseMultiple("$;500;*;20;e;35", true),
            (V{{IT::money, 0, 500}, {IT::coin, 0, 20}, {IT::experience, 0, 35}}));
  // Here "x" is the count of item 2 and not a second reference; as an unreadable number it becomes
  // 0.
  EXPECT_EQ(FastInventar::ParseMultiple("i2;x", true), (V{{IT::items, 2, 0}}));
  // An empty text still splits into one empty part, which reads as NONE, so the list has one
  // element.
  EXPECT_EQ(FastInventar::ParseMultiple("", false), (V{{IT::none, 0, 0}}));
  using F = std::vector<FastInventarCntFloat>;
  F floats = FastInventar::ParseMultipleFloat("w4;2.5;i1;3", true);
  ASSERT_EQ(floats.size(), 2u);
  EXPECT_EQ(floats[0].cnt, 2.5f);
  EXPECT_EQ(floats[1].fi, FastInventar(IT::items, 1));
}

TEST_F(FastInventarTest, TruncatedAndBrokenLists) {
  {
    // An odd number of parts leaves the last reference with count 0, and says so.
    engine::LogCapture log;
    EXPECT_EQ(FastInventar::ParseMultiple("w3;5;c2", true),
              (std::vector<FastInventarCnt>{{IT::weapons, 3, 5}, {IT::dress, 2, 0}}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "item list ends without a count"));
  }
  // The first two texts begin with a good pair, which shows that nothing read before the error is
  // kept.
  for (const char* bad : {"w3;5;q", "w3;5;wx;1", "wx"}) {
    engine::LogCapture log;
    EXPECT_TRUE(FastInventar::ParseMultiple(bad, true).empty()) << bad;
    EXPECT_TRUE(FastInventar::ParseMultipleFloat(bad, true).empty()) << bad;
    EXPECT_FALSE(FastInventar::TryParseMultiple(bad, true)) << bad;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad item list")) << bad;
  }
}

TEST_F(FastInventarTest, SpecialItemCounts) {
  constexpr double kDay = 86400.0;
  // "+30" on an expired item counts from now, on a running one from its end.
  specEnd_ = now_ - 5 * kDay;
  EXPECT_DOUBLE_EQ(FastInventar::GetSpecItemEndTime(3, "+30"), now_ + 30 * kDay);
  specEnd_ = now_ + 10 * kDay;
  EXPECT_DOUBLE_EQ(FastInventar::GetSpecItemEndTime(3, "+30"), now_ + 40 * kDay);
  // The end set above still lies ten days ahead, so s3 gets 1700000000 + 40 * 86400 = 1703456000,
  // which fits in an int.
  auto list = FastInventar::ParseMultiple("s3;+30;s1;AB;w2;+5", true);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].cnt, static_cast<int>(now_ + 40 * kDay));
  EXPECT_EQ(list[1].cnt, 4242);  // a server-code text
  EXPECT_EQ(list[2].cnt, 5);     // "+5" is a plain number for other kinds
  auto floats = FastInventar::ParseMultipleFloat("s1;AB", true);
  ASSERT_EQ(floats.size(), 1u);
  EXPECT_EQ(floats[0].cnt, 4242.0f);
}

TEST_F(FastInventarTest, MissingLinksAreLoggedNotFatal) {
  // Clears the fakes that SetUp installed, so each call below takes its fallback path.
  FastInventar::links() = FastInventarLinks{};
  engine::LogCapture log;
  EXPECT_EQ(FastInventar::Parse("qAB"), FastInventar(IT::weaponSkin, 0));
  EXPECT_EQ(FastInventar::GetFICountFromString(FastInventar(IT::spec, 1), "AB"), 0);
  // 1.6e9 is a moment in 2020, so the check needs no more than a device clock set later than that.
  EXPECT_GT(FastInventar::GetSpecItemEndTime(1, "+1"), 1.6e9);  // the device clock stands in
  // With no StatTrak test installed, the skin is written by its number and no code is looked up.
  EXPECT_EQ(FastInventar::Serialize({FastInventar(IT::weaponSkin, 7)}), "q7");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no weapon-skin registry installed"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no server-code decoder installed"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no server clock installed"));
}

TEST_F(FastInventarTest, HashingAndEquality) {
  FastInventar items1(IT::items, 1);  // 3 + 10
  FastInventar exp0(IT::experience, 0);  // 13 + 0
  EXPECT_EQ(items1.GetHashCode(), 13);
  EXPECT_EQ(exp0.GetHashCode(), 13);
  EXPECT_NE(items1, exp0);
  // Both keys hash to 13, so the map has to tell them apart by equality. The third write finds the
  // first key again and raises its value from 1 to 6.
  std::unordered_map<FastInventar, int> rewards;
  rewards[items1] = 1;
  rewards[exp0] = 2;
  rewards[FastInventar(IT::items, 1)] += 5;
  EXPECT_EQ(rewards.size(), 2u);
  EXPECT_EQ(rewards[items1], 6);
  // The sum wraps in unsigned arithmetic: 10 * 0x7FFFFFFF leaves 4294967286 modulo 2^32, and
  // adding 4 gives 4294967290, which is -6 as an int32_t.
  EXPECT_EQ(FastInventar(IT::weapons, 0x7FFFFFFF).GetHashCode(), static_cast<int32_t>(4u + 10u * 0x7FFFFFFFu));
  // A vector of pairs will do, since FromBonus just iterates and unpacks each entry; the result
  // keeps this order.
  std::vector<std::pair<FastInventar, int>> bonus{{FastInventar(IT::money, 0), 100}, {FastInventar(IT::items, 4), 2}};
  EXPECT_EQ(FastInventarCnt::FromBonus(bonus),
            (std::vector<FastInventarCnt>{{IT::money, 0, 100}, {IT::items, 4, 2}}));
}

TEST_F(FastInventarTest, GenericListThroughParseAuto) {
  // The flag selects the element type here and does not pair parts, so "2" is read as a reference
  // of its own, item 2.
  EXPECT_EQ(FastInventar::ParseMultipleAs<FastInventar>("w1;2", true),
            (std::vector<FastInventar>{{IT::weapons, 1}, {IT::items, 2}}));
  EXPECT_EQ(FastInventar::ParseMultipleAs<FastInventarCnt>("w1;c2", false),
            (std::vector<FastInventarCnt>{{IT::weapons, 1, 0}, {IT::dress, 2, 0}}));
  engine::LogCapture log;
  // With the flag set ParseAuto gives a FastInventar, so asking for FastInventarCnt finds the
  // wrong alternative and empties the list.
  EXPECT_TRUE(FastInventar::ParseMultipleAs<FastInventarCnt>("w1", true).empty());  // the other element type
  // Index 1 is one past the end of a single-element list.
  EXPECT_FALSE(FastInventar::ParseAuto({"w1"}, 1, true));
  EXPECT_FALSE(FastInventar::ParseAuto({"w1"}, -1, true));
}

}  // namespace
}  // namespace vexel
