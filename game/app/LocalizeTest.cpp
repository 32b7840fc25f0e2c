/*
 * Checks the lookup order, the table format and how one load builds on another, mostly through
 * small tables written in the tests. Slots, lists and the dictionary are static, so the fixture
 * returns to the compiled defaults before and after each test. The tables start with a throwaway
 * line such as "h", because load skips the first line. The last test loads the shipped tables
 * instead.
 */
#include "game/app/Localize.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetFolder.h"
#include "engine/base/Log.h"

namespace vexel {
namespace {

class LocalizeTest : public ::testing::Test {
 protected:
  void SetUp() override { Localize::Reset(); }
  void TearDown() override { Localize::Reset(); }
};

TEST_F(LocalizeTest, CompiledDefaults) {
  EXPECT_FALSE(Localize::ok.has_value());
  // Lookup reports the unset slot as nullopt, while T below turns the same result into "".
  EXPECT_FALSE(Localize::Lookup("ok").has_value());
  EXPECT_EQ(Localize::T("ok"), "");
  EXPECT_EQ(Localize::BCS_red_win, "Победили красные");
  EXPECT_EQ(Localize::T("domination_wait"), "Hold for {0} sec");
  ASSERT_NE(Localize::TT("DailyTask"), nullptr);
  EXPECT_EQ(Localize::TT("DailyTask")->size(), 5u);
  EXPECT_EQ(Localize::DailyTask->at(4), "Убить взрывом");
  EXPECT_EQ(*Localize::ui_localeNames, (std::vector<std::string>{"en_US", "ru_RU", "pt_PT", "fr_FR", "zh_TW", "zh_CN"}));
  EXPECT_EQ(Localize::TT("weaponNames"), nullptr);
  EXPECT_EQ(Localize::TT("ok"), nullptr);  // a single-text slot is no list
}

TEST_F(LocalizeTest, LookupOrder) {
  LocalizeUtils::load("header\ngameTypeStr[0];Zero\ngameTypeStr[1];One\ngameTypeStr[2];Two\n"
                      "gameTypeStr[3];Three\ngameTypeStr[4];Four\nui_table_only;From table\n");
  struct Case {
    const char* key;
    std::optional<std::string_view> def;
    const char* text;
  };
  // The cases share one cache, so their order matters: "gameTypeStr[2]" gives the default first,
  // is then looked up without one and cached as "Two", and from then on beats the default.
  const Case cases[] = {
      {"ui_table_only", std::nullopt, "From table"},
      {"ui_table_only", "default", "From table"},  // the dictionary wins over a default
      {"no_such_key", std::nullopt, "no_such_key"},
      {"no_such_key", "default", "default"},
      {"gameTypeStr[2]", "default", "default"},  // no list element when a default is given
      {"gameTypeStr[2]", std::nullopt, "Two"},
      {"gameTypeStr[2]", "default", "Two"},  // but once looked up, the cache answers first
      {"gameTypeStr[12]", std::nullopt, "gameTypeStr[12]"},
      {"weaponNames[0]", std::nullopt, "weaponNames[0]"},
      {"pack", "default", "Pack"},  // a slot wins over a default
  };
  for (const Case& c : cases) {
    std::string got = c.def ? Localize::T(c.key, *c.def) : Localize::T(c.key);
    EXPECT_EQ(got, c.text) << c.key;
  }
  // Looked-up slots and elements are cached under the full key.
  EXPECT_EQ(Localize::hash().count("gameTypeStr[2]"), 1u);
  EXPECT_EQ(Localize::hash().count("pack"), 1u);
}

// The whole input is one line and counts as the header, so neither a slot nor the dictionary
// receives anything.
TEST_F(LocalizeTest, TheFirstLineIsAHeader) {
  LocalizeUtils::load("ok;Fine");
  EXPECT_FALSE(Localize::ok.has_value());
  EXPECT_TRUE(Localize::hash().empty());
}

TEST_F(LocalizeTest, ColumnsQuotesAndEscapes) {
  // Mixes "\r\n", "\n" and a lone "\r" as line ends, and ends without a break. The semicolon
  // inside the quoted value is kept because the line was already split at its first one.
  LocalizeUtils::load(
      "\xEF\xBB\xBFkey;value\r\n"
      "ok;\"Fine\"\r\n"
      "\"ui_quoted\";\"He said \"\"hi\"\"; then\\nleft\"\r\n"
      "ui_semis;a;b;c\n"
      "ui_blank; spaced \n"
      "\n"
      "no separator here\r"
      "ui_last;end");
  EXPECT_EQ(Localize::ok, "Fine");
  EXPECT_EQ(Localize::T("ui_quoted"), "He said \"hi\"; then\nleft");
  EXPECT_EQ(Localize::T("ui_semis"), "a;b;c");
  EXPECT_EQ(Localize::T("ui_blank"), " spaced ");  // no trimming
  EXPECT_EQ(Localize::T("ui_last"), "end");
  EXPECT_EQ(Localize::hash().count("no separator here"), 0u);
}

TEST_F(LocalizeTest, ExtractString) {
  struct Case {
    const char* field;
    const char* text;
  };
  // In the last case the closing quote is missing, yet the final character is dropped all the
  // same, so "ope" remains. A quote after a leading space does not count as quoting.
  const Case cases[] = {
      {"", ""}, {"plain", "plain"}, {" \"lead", " \"lead"}, {"\"\"", ""}, {"\"a\"\"b\"", "a\"b"},
      {"\"x\"", "x"}, {"\"", ""}, {"\"open", "ope"},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalizeUtils::extractString(c.field), c.text) << c.field;
}

TEST_F(LocalizeTest, ListSlotsAreFilledByIndexAndKeepOldElements) {
  // The index 003 is read as 3, which makes the list four long with "" in the gaps.
  LocalizeUtils::load("h\nweaponNames[0];Knife\nweaponNames[003];Rifle\nok;Fine\n");
  ASSERT_TRUE(Localize::weaponNames);
  EXPECT_EQ(*Localize::weaponNames, (std::vector<std::string>{"Knife", "", "", "Rifle"}));
  // An empty value leaves its element; an empty single text is set.
  LocalizeUtils::load("h\nweaponNames[3];\nweaponNames[1];Pistol\nok;\n");
  EXPECT_EQ(*Localize::weaponNames, (std::vector<std::string>{"Knife", "Pistol", "", "Rifle"}));
  EXPECT_EQ(Localize::ok, "");
  // A list key without an index sets element 0.
  LocalizeUtils::load("h\nweaponNames;Axe\n");
  EXPECT_EQ(Localize::weaponNames->at(0), "Axe");
  // Compiled list defaults are overlaid the same way.
  LocalizeUtils::load("h\nDailyTask[1];Kill with {0}\nDailyTask[6];Seven\n");
  // Five compiled elements and index 6 give a length of 7. Element 1 is replaced, element 0 keeps
  // its default and element 5 is a gap.
  EXPECT_EQ(Localize::DailyTask->size(), 7u);
  EXPECT_EQ(Localize::DailyTask->at(0), "Убить");
  EXPECT_EQ(Localize::DailyTask->at(1), "Kill with {0}");
}

TEST_F(LocalizeTest, HugeOrWrappedListIndexesAreRefused) {
  engine::LogCapture log;
  LocalizeUtils::load("h\nweaponNames[99999999];x\nweaponNames[4294967295];y\nweaponNames[1];ok\n");
  ASSERT_TRUE(Localize::weaponNames);
  // Only index 1 is accepted, so the list has an empty element 0 and "ok". The two refused lines
  // neither grow it nor stop the rest of the table.
  EXPECT_EQ(Localize::weaponNames->size(), 2u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "locale list index out of range: weaponNames[99999999]"));
}

TEST_F(LocalizeTest, DuplicateTableKeys) {
  engine::LogCapture log;
  // "ui_tip[2]" and "ui_tip[02]" become the same stored key, and the later line wins.
  LocalizeUtils::load("h\nui_tip[2];first\nui_tip[02];second\nui_dup;one\nui_dup;two\nok;a\nok;b\n");
  EXPECT_EQ(Localize::T("ui_tip[2]"), "second");
  EXPECT_EQ(Localize::hash().count("ui_tip[02]"), 0u);  // stored normalised
  EXPECT_EQ(Localize::T("ui_dup"), "two");
  EXPECT_EQ(Localize::ok, "b");  // slots overwrite silently
  // Only the repeated "ui_dup" is reported; neither the indexed pair nor the slot "ok" adds an
  // error.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Duplicate locale ui_dup"));
}

TEST_F(LocalizeTest, ALoadOverlaysSlotsAndReplacesTheDictionary) {
  LocalizeUtils::load("h\nsec;sec A\nok;ok A\nui_only_a;A text\n");
  // This lookup matters: it puts "ok A" into the dictionary, so the check after the second load
  // would fail if load did not clear it.
  EXPECT_EQ(Localize::T("ok"), "ok A");  // cached now
  LocalizeUtils::load("h\nok;ok B\n");
  EXPECT_EQ(Localize::T("sec"), "sec A");
  EXPECT_EQ(Localize::T("ok"), "ok B");  // the cache did not survive the load
  // A text without a slot lives only in the dictionary, so it is gone after the second load and
  // the key itself comes back.
  EXPECT_EQ(Localize::T("ui_only_a"), "ui_only_a");
  EXPECT_EQ(Localize::pack, "Pack");  // a compiled default the tables never named
}

TEST_F(LocalizeTest, FormatFillsPlaceholders) {
  EXPECT_EQ(Localize::Format("domination_wait", 5), "Hold for 5 sec");
  // The {0:0} placeholder shows no decimals, so 4.6 is rounded to 5.
  EXPECT_EQ(Localize::Format("disarm_msg", 4.6f), "Осталось 5 секунд");
  EXPECT_EQ(Localize::Format("ui_loading_bundles", 12, 300), "Downloading 12/300 KiB");
  LocalizeUtils::load("h\nui_kills;{0} killed {1}\n");
  EXPECT_EQ(Localize::Format("ui_kills", "Ann", "Bob"), "Ann killed Bob");
  EXPECT_EQ(Localize::At(Localize::DailyTask, 1), "Убить из {0}");
  EXPECT_EQ(Localize::At(Localize::DailyTask, 9), "");
  EXPECT_EQ(Localize::At(Localize::weaponNames, 0), "");
}

TEST_F(LocalizeTest, ShippedTablesLoadCleanly) {
  for (const char* name : {"locale/en_US.txt", "locale/ru_RU.txt"}) {
    std::optional<std::vector<std::uint8_t>> bytes = engine::AssetFolder::ReadBytes(name);
    ASSERT_TRUE(bytes) << name;
    // Created anew for each table, so the check below covers the errors of that load alone:
    // duplicate keys and list indexes out of range.
    engine::LogCapture log;
    LocalizeUtils::load(*bytes);
    EXPECT_TRUE(log.entries().empty()) << name;
    EXPECT_TRUE(Localize::ok.has_value()) << name;
    ASSERT_NE(Localize::TT("gameTypeStr"), nullptr) << name;
    EXPECT_EQ(Localize::TT("gameTypeStr")->size(), 20u) << name;  // one per game type value
    // "tab_wave" has no slot and an unknown key reads as itself, so a different text proves that
    // this very table holds it; the load has dropped whatever the previous one put in the
    // dictionary.
    EXPECT_NE(Localize::T("tab_wave"), "tab_wave") << name << ": the survival wave's banner and end title";
  }
}

}  // namespace
}  // namespace vexel
