/*
 * Compares the task and condition texts, as exact strings, with a small made-up locale. The
 * fixture loads that locale and clears the static plural tables around each test, so no test sees
 * words cached by another. Most tests are tables of cases run through the real parameter parser or
 * the builders, with unknown ids and types among them.
 */
#include "game/progression/tasks/TaskTexts.h"

#include <gtest/gtest.h>

#include "game/app/Localize.h"

namespace vexel {
namespace {

using data::SubTaskDesc;
using data::TaskDesc;
using data::TaskType;

// A header line, then one "key;text" row per line. Words such as s0, s1 and s2 are marks that show
// which plural slot was read. Indexes left out on purpose, such as weaponNames[77], serve the
// cases that expect an empty name.
constexpr const char* kLocale =
    "lang\n"
    "seconds;s0\nsecondu;s1\nsecondy;s2\nminutes;m0\nminutu;m1\nminuty;m2\n"
    "monsters;mo0\nmonstra;mo1\nitem;it0\nitema;it1\nitems;it5\n"
    "TaskType[1];Earn {0}\nTaskType[2];Live {0}\nTaskType[3];Kill {0} monsters{1}\nTaskType[4];Kill {0} players\n"
    "TaskType[5];Win {0}\nTaskType[6];Kill {0} {1}in {2}\nTaskType[7];Buy {0}\nTaskType[8];Get {0} {1} of {2}\n"
    "TaskType[10];Daily\nTaskType[11];Contract\nTaskType[12];Stage\n"
    "DailyTask[0];Kill {0} with {1}\nDailyTask[1];Kill with {0}\nDailyTask[2];{0} headshots\n"
    "DailyTask[3];Headshots with {0}\nDailyTask[4];By explosion\nDailyTask[5];Kill {0} in {1}\n"
    "DailyTask[9];Streak of {0}, {1} times\nDailyTask[12];Kill {0} with the {1}\n"
    "ui_wp3;rifles\nweaponNames[2];Gun\nbonusName[0];First blood\ngameItemsNames[4];Medkit\ngameTypeStr[8];Bomb\n"
    "TaskType4_*_1;Headshot {0} times\n";

class TaskTexts : public ::testing::Test {
 protected:
  // The plural tables outlive a test, so without the reset they could still hold words from before
  // this load.
  TaskTexts() {
    Localize::Reset();
    LocalizeUtils::load(kLocale);
    TaskDialogBase::ResetWordTables();
  }
  ~TaskTexts() override {
    Localize::Reset();
    TaskDialogBase::ResetWordTables();
  }
  // Parses the parameters as a task's own config text, so "w3" or "-1" reaches the builders in the
  // form the parser gives it.
  static TaskDesc Task(TaskType type, const char* params) {
    TaskDesc t;
    t.type = type;
    t.config = data::TaskBox::parseTaskParams(params);
    return t;
  }
};

TEST_F(TaskTexts, CountsTakeTheirPluralClassAndDurationsTheirUnit) {
  // 10 and 20 are the two ends of the range that maps to 0; 21 is the first count after it to use
  // its last digit again.
  const std::pair<int, int> classes[] = {{0, 0}, {1, 1}, {4, 4}, {5, 5}, {10, 0}, {11, 0}, {20, 0},
                                         {21, 1}, {111, 1}, {112, 2}};
  for (auto [n, cls] : classes) EXPECT_EQ(TaskDialogBase::calcNameIndex(n), cls) << n;

  // 60 and 61 lie on either side of the switch to minutes. 1500 / 60 gives 25, whose last digit 5
  // picks slot 5, m0.
  const std::pair<int, const char*> durations[] = {{1, "1 s1 "}, {3, "3 s2 "}, {15, "15 s0 "}, {60, "60 s0 "},
                                                   {61, "1 m1 "}, {119, "1 m1 "}, {120, "2 m2 "}, {1500, "25 m0 "}};
  for (auto [s, text] : durations) EXPECT_EQ(TaskDialogBase::formatTime(s), text) << s;

  // The item table changes word at slot 4, the monster table only at slot 5, hence the separate
  // check of slot 4 below.
  const auto& items = TaskDialogBase::ItemNames_RU();
  EXPECT_EQ((std::vector<std::string>(items.begin(), items.end())),
            (std::vector<std::string>{"it0", "it1", "it1", "it1", "it5", "it5", "it5", "it5", "it5", "it5"}));
  EXPECT_EQ(TaskDialogBase::MonsterNames_RU()[4], "mo1");
}

// The first formatTime call fills the tables, so the word loaded afterwards does not show. Calling
// ResetWordTables in between would bring in the new one.
TEST_F(TaskTexts, TheWordTablesKeepTheLocaleOfTheirFirstUse) {
  EXPECT_EQ(TaskDialogBase::formatTime(2), "2 s2 ");
  LocalizeUtils::load("lang\nsecondy;other\n");
  EXPECT_EQ(TaskDialogBase::formatTime(2), "2 s2 ");
}

TEST_F(TaskTexts, TaskKeysAndDescriptions) {
  struct Case {
    TaskType type;
    const char* params;
    const char* key;
    const char* text;
  };
  // Each row gives the parameters, the expected key and the expected text. For "21;30" the count
  // 21 picks slot 1, mo1, and 30 seconds pick slot 0, s0; the missing blank in "mo1in" comes from
  // the format string. For "5;-1" the closing 0 is the fixed second argument.
  const Case cases[] = {
      {TaskType::killNPlayers, "10;-1;1", "TaskType4_*_1", "Headshot 10 times"},  // the locale's own text wins
      {TaskType::killNPlayers, "10", "TaskType4", "Kill 10 players"},
      {TaskType::gainBonus, "2;0", "TaskType1_0", "Earn First blood"},
      {TaskType::gainBonus, "2;99", "TaskType1_99", "Earn "},  // no such bonus row: an empty name
      {TaskType::holdNSeconds, "1;90", "TaskType2_90", "Live 1 m1 "},
      {TaskType::killNMonsters, "5;-1", "TaskType3_*", "Kill 5 monsters0"},
      {TaskType::endBattle, "3;1", "TaskType5_1", "Win 3"},
      {TaskType::killNMonstersInMSeconds, "21;30", "TaskType6_30", "Kill 21 mo1in 30 s0 "},
      {TaskType::buyWeapon, "2", "TaskType7", "Buy Gun"},
      {TaskType::buyWeapon, "-7", "TaskType7", "Buy "},
      {TaskType::buyItem, "4;1;4", "TaskType8_1_4", "Get 4 it5 of Medkit"},
      {TaskType::buyItem, "4;1;1", "TaskType8_1_1", "Get 1 it1 of Medkit"},
      {TaskType::daily3, "a25;c5", "TaskType10_c5", "Daily"},  // no builder
      {TaskType::contracts, "b3:15", "TaskType11", "Contract"},
      {TaskType::achievements, "a50", "TaskType12", "Stage"},
  };
  for (const Case& c : cases) {
    const TaskDesc t = Task(c.type, c.params);
    EXPECT_EQ(TaskDialog::_TaskKey(t), c.key) << c.params;
    EXPECT_EQ(TaskDialog::GetTaskDesc(t), c.text) << c.params;
  }
  // Type 40 has neither a builder nor a TaskType row, so the description is empty.
  EXPECT_EQ(TaskDialog::GetTaskDesc(Task(static_cast<TaskType>(40), "1")), "");
}

TEST_F(TaskTexts, KillPlayersTextsNameTheWeaponOrTheGroup) {
  // Covers each branch: group, the special id -3, weapon id, plain count, then the two headshot
  // texts. In "10;2;1" the weapon does not appear, since the headshot text without a group takes
  // only the count.
  const std::pair<const char*, const char*> cases[] = {
      {"10;w3", "Kill with rifles"},   {"10;-3", "By explosion"},          {"10;2", "Kill with Gun"},
      {"10;-1", "Kill 10 players"},    {"10;w3;1", "Headshots with rifles"}, {"10;2;1", "10 headshots"},
      {"10;77", "Kill with "},  // no such weapon
  };
  for (auto [params, text] : cases) EXPECT_EQ(TaskDialogBase::TaskKillNPlayers(data::TaskBox::parseTaskParams(params)), text) << params;
}

TEST_F(TaskTexts, ConditionTexts) {
  struct Case {
    SubTaskDesc sub;
    const char* row;    // contract row
    const char* panel;  // daily panel
  };
  // Kind is read according to the type: a weapon group for kill, a game type for killByMode, a
  // weapon id for killById. Only killCombo gives different texts on the row and on the panel.
  const Case cases[] = {
      {{SubTaskDesc::kill, 3, 25}, "Kill 25 with rifles", "Kill 25 with rifles"},
      {{SubTaskDesc::killByMode, 8, 5}, "Kill 5 in Bomb", "Kill 5 in Bomb"},
      {{SubTaskDesc::killByMode, 50, 5}, "Kill 5 in ", "Kill 5 in "},  // no such game type: an empty name
      {{SubTaskDesc::killById, 2, 4}, "Kill 4 with the Gun", "Kill 4 with the Gun"},
      {{SubTaskDesc::killCombo, 3, 9}, "Streak of 3, 9 times", "Streak of 9, rifles times"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TaskDialogBase::ConditionText(c.sub, true), c.row);
    EXPECT_EQ(TaskDialogBase::ConditionText(c.sub, false), c.panel);
  }
  // The daily-three dialog names the weapon group of the kind only.
  EXPECT_EQ(TaskDialogBase::Daily3ConditionText({SubTaskDesc::killBy, 3, 10}), "Kill with rifles");
  // The target 10 does not appear, because this dialog passes only the group name.
  EXPECT_EQ(TaskDialogBase::Daily3ConditionText({SubTaskDesc::killHeadBy, 3, 10}), "Headshots with rifles");
  // The locale has no ui_wp9 row, so the key itself stands in for the name.
  EXPECT_EQ(TaskDialogBase::Daily3ConditionText({SubTaskDesc::killHeadBy, 9, 10}), "Headshots with ui_wp9");
}

}  // namespace
}  // namespace vexel
