/*
 * Runs the static TaskBox and its helper types against small JSON task lists built in memory, and
 * checks the lists, log lines, prefs and marker calls that come out. The fixture sets the server's
 * clock, two prefs and the hooks before each test, because what selectTasks returns and reports
 * depends on them. In the list tests parse fills TaskBox::tasks, selectTasks picks what is shown,
 * and the hooks collect marks and achievement reports. Expected sequences are compared whole, so
 * their order matters as much as their content.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/backend/ServerScript.h"
#include "game/data/DataTesting.h"
#include "game/data/JsonRead.h"
#include "game/data/TaskBox.h"

namespace vexel::data {
namespace {

using nlohmann::json;

// Entries of `extra` are written after the defaults: a new key such as "daily" is added, while
// "money" would replace the 10.
json Task(int id, int order, int grp, int type, json extra = json::object()) {
  json t{{"id", id}, {"order", order}, {"ico", "t"}, {"grp_id", grp}, {"type", type}, {"money", 10}, {"gold", 1}};
  for (auto it = extra.begin(); it != extra.end(); ++it) t[it.key()] = it.value();
  return t;
}

class Tasks : public ::testing::Test {
 protected:
  void SetUp() override {
    ss = &p.world.Spawn("server").AddComponent<ServerScript>();
    SetServerDay("2027-01-15 08:00:00");
    // 1 means the achievement report was already made; tests about the report set it back to 0.
    engine::Prefs::SetInt(TaskBox::ACHIEVEMENTS_GATHERED_KEY, 1);
    engine::Prefs::SetInt(TaskBox::CONTRACT_MARKER_KEY, -1);
    TaskBox::hooks() = {};
    TaskBox::hooks().toggleMark = [this](std::string_view m) { marks.emplace_back(m); };
  }
  // The hooks are static and toggleMark captures `this`, so they must be emptied before the
  // fixture is destroyed.
  void TearDown() override { TaskBox::hooks() = {}; }
  // `utc` must be a valid date, since the result is dereferenced. It is paired with the current
  // real time, so a test can call this again midway to move the server's day.
  void SetServerDay(const char* utc) {
    ss->SetServerTime(static_cast<double>(*JsonRead::ParseDateTime(utc)), engine::Time::realtimeSinceStartup());
  }
  testing::Profile p;
  // Not owned: the component lives in p.world.
  ServerScript* ss = nullptr;
  std::vector<std::string> marks;
};

TEST_F(Tasks, ParsesSortsAndFixesTheStory) {
  engine::LogCapture log;
  // Given in the order 3, 1, 2. Task 2 holds forms that parse accepts without a log line: a null
  // score, a date without a time, a time without seconds, and a number sent as text.
  ASSERT_TRUE(TaskBox::parse(json::array({
      Task(3, 30, 1, 3, {{"score", 2}, {"params", "9;kill;x"}}),
      Task(1, 10, 1, 3, {{"params", "5"}, {"name", "first"}}),
      Task(2, 20, 1, 3, {{"params", "7"}, {"score", nullptr}, {"bonus", "w5;1;i3;2;q12;1"},
                         {"dt", "2027-01-14"}, {"expire", "2027-02-01 10:00"}, {"myprog", "4"}}),
  })));
  EXPECT_TRUE(log.entries().empty());
  // ASSERT leaves the test on a mismatch, so the indexing below stays in range.
  ASSERT_EQ(TaskBox::tasks.size(), 3u);
  EXPECT_EQ(TaskBox::tasks[0]->id, 1);
  EXPECT_EQ(TaskBox::tasks[0]->title, "first");
  // Earlier story steps count as finished once a later one is scored.
  EXPECT_EQ(TaskBox::tasks[0]->progress[0], TaskParam(5));
  // The 5 and the 7 are each step's own target from "params", filled in because task 3 carries
  // score 2.
  EXPECT_EQ(TaskBox::tasks[1]->progress[0], TaskParam(7));
  EXPECT_TRUE(TaskBox::tasks[0]->isFinished());
  // The list is padded to six entries with absent ones, and only the numeric text becomes an int.
  EXPECT_EQ(TaskBox::tasks[2]->config,
            (std::vector<TaskParam>{9, std::string("kill"), std::string("x"), {}, {}, {}}));
  const TaskDesc& second = *TaskBox::tasks[1];
  // Codes and counts alternate, so the six fields make three rewards.
  EXPECT_EQ(second.bonus->size(), 3u);
  EXPECT_EQ(second.myprogress, 4);
  EXPECT_EQ(second.expire, *JsonRead::ParseDateTime("2027-02-01 10:00:00"));
  EXPECT_EQ(TaskBox::tasks[1]->bonusFic().size(), 3u);
  EXPECT_EQ(TaskBox::selectGroups().size(), 1u);
  EXPECT_EQ(TaskBox::FindStory(1).story.size(), 3u);
}

TEST_F(Tasks, MalformedFieldsKeepDefaultsAndAreNamed) {
  engine::LogCapture log;
  EXPECT_FALSE(TaskBox::parse(json::array({
      Task(1, 1, 3, 11, {{"dt", "yesterday"}, {"bonus", "w5;many"}}),
      json{{"id", 2}, {"order", "x"}, {"ico", "a"}, {"grp_id", 4}, {"type", 12}, {"money", 0}},
      "garbage",
  })));
  // The bare string still yields an entry, so three inputs give three tasks even though parse
  // returns false.
  ASSERT_EQ(TaskBox::tasks.size(), 3u);
  for (const char* line : {"\"dt\" is no date", "\"bonus\" is no reward list", "\"order\" is no integer",
                           "\"gold\" is missing", "no object"})
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, line)) << line;
  EXPECT_EQ(TaskBox::GetTaskById(1)->dt, 0);
  EXPECT_FALSE(TaskBox::GetTaskById(1)->bonus.has_value());
}

TEST_F(Tasks, SubTasksProgressAndCompletion) {
  struct Row {
    const char* text;
    int type, kind, target;
  };
  // The letter's place in the alphabet gives the type: a is 0, b is 1, m is 12 (killById). A
  // number before the colon is the kind; without a colon the kind stays 0.
  for (const Row& r : {Row{"a25", SubTaskDesc::kill, 0, 25}, Row{"b4:10", SubTaskDesc::killBy, 4, 10},
                       Row{"m0:3", SubTaskDesc::killById, 0, 3}}) {
    const auto s = SubTaskDesc::Parse(r.text);
    ASSERT_TRUE(s.has_value()) << r.text;
    EXPECT_EQ(std::tuple(s->type, s->kind, s->target), std::tuple(r.type, r.kind, r.target)) << r.text;
  }
  EXPECT_FALSE(SubTaskDesc::Parse("A1").has_value());
  EXPECT_FALSE(SubTaskDesc::Parse("bx:1").has_value());
  // Absent entries keep their separators, so the 4 stays in fourth place.
  EXPECT_EQ(TaskBox::EncodeProgress({1, {}, {}, 4}), "1;;;4");

  TaskDesc daily;
  daily.daily = true;
  daily.type = TaskType::daily3;
  daily.config = {std::string("a5"), std::string("b4:10"), std::string("c3")};
  daily.progress = {2, 10, 1};
  // score is a bit mask here, and 2 is binary 010. Sub-task 1 has its 10 of 10 but is collected;
  // the others stand at 2 of 5 and 1 of 3, so nothing waits to be collected.
  daily.score = 2;  // sub-task 1 already collected
  EXPECT_FALSE(daily.isFinished());
  // One uncollected sub-task at its target is enough: c3 reaches 3 while a5 is still at 2.
  daily.progress[2] = 3;
  EXPECT_TRUE(daily.isFinished());
  // 5 is binary 101, which leaves sub-task 1 open; 7 sets all three bits.
  daily.score = 5;
  EXPECT_FALSE(daily.isCompleted());
  daily.score = 7;
  EXPECT_TRUE(daily.isCompleted());
  TaskDesc contract;
  contract.type = TaskType::contracts;
  contract.config = {std::string("a25")};
  contract.progress = {25};
  EXPECT_TRUE(contract.isFinished());
  // Once scored, a contract no longer counts as finished, even at 25 of 25.
  contract.score = 1;
  EXPECT_FALSE(contract.isFinished());
  TaskDesc plain;
  plain.config = {std::string("x")};  // not an int: never finished
  EXPECT_FALSE(plain.isFinished());
}

TEST_F(Tasks, TheDailyTaskFollowsTheServerDate) {
  TaskBox::parse(json::array({
      Task(1, 1, 99, 10, {{"daily", 1}, {"dt", "2027-01-15 02:00"}}),
      Task(2, 2, 99, 10, {{"daily", 1}, {"dt", "2027-01-15 05:00"}}),
      Task(3, 3, 99, 10, {{"daily", 1}, {"dt", "2027-01-14"}}),
  }));
  // Both dated today: the later in the list is the task of the day, set to midnight.
  auto shown = TaskBox::selectTasks();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->id, 2);
  EXPECT_EQ(shown[0]->dt, *JsonRead::ParseDateTime("2027-01-15"));
  EXPECT_TRUE(marks.empty());
  // Progress on the day, then the server's day changes: another pick, marked new.
  TaskBox::updateTask(2, 1);
  EXPECT_EQ(TaskBox::GetTaskById(2)->score, 1);
  SetServerDay("2027-01-16 00:00:10");
  shown = TaskBox::selectTasks();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->dt, *JsonRead::ParseDateTime("2027-01-16"));
  EXPECT_EQ(marks, (std::vector<std::string>{"tasks_menu", "daily"}));
  // The same day again keeps that pick.
  marks.clear();
  // Which task the new day picks is left open; only its new date and its staying put are checked.
  const int picked = shown[0]->id;
  EXPECT_EQ(TaskBox::selectTasks()[0]->id, picked);
  EXPECT_TRUE(marks.empty());
}

TEST_F(Tasks, SelectionStoriesContractsAndAchievements) {
  TaskBox::parse(json::array({
      Task(1, 1, 1, 3, {{"score", 1}}), Task(2, 2, 1, 3), Task(3, 3, 2, 3),
      Task(12, 4, 3, 11, {{"params", "a25"}}), Task(13, 5, 4, 12, {{"score", 2}}), Task(14, 6, 101, 4),
  }));
  engine::Prefs::SetInt(TaskBox::CONTRACT_MARKER_KEY, 10);
  TaskBox::hooks().checkShowContract = [](const TaskDesc& t) { return t.id == 12; };
  // Zeroed after parse, so the selectTasks call below finds the report still to be made.
  engine::Prefs::SetInt(TaskBox::ACHIEVEMENTS_GATHERED_KEY, 0);
  std::vector<std::pair<std::string, int>> reported;
  TaskBox::hooks().gameServicesSignedIn = [] { return true; };
  TaskBox::hooks().achievementOf = [](int id) { return std::optional(std::pair(std::string("ach") + std::to_string(id), 66)); };
  TaskBox::hooks().progressAchievement = [&](const std::string& a, int p) { reported.emplace_back(a, p); };
  std::vector<int> ids;
  for (const auto& t : TaskBox::selectTasks()) ids.push_back(t->id);
  // Task 1 is scored, so 2 is the story entry; 3 is left out because only the first unclaimed
  // story task is shown.
  EXPECT_EQ(ids, (std::vector<int>{2, 12, 13, 14}));
  EXPECT_EQ(marks, (std::vector<std::string>{"contract", "tasks_menu", "tasks_menu", "daily"}));
  // The 66 comes from achievementOf and is passed on unchanged.
  EXPECT_EQ(reported, (std::vector<std::pair<std::string, int>>{{"ach13", 66}}));
  EXPECT_EQ(engine::Prefs::GetInt(TaskBox::ACHIEVEMENTS_GATHERED_KEY), 1);

  // The clan's answer carries the clan's tasks only: append adds the new one in
  // order, a known one keeps its object, and every other task stays.
  const auto kept = TaskBox::GetTaskById(14);
  kept->score = 9;
  TaskBox::append(json::array({Task(14, 6, 101, 4), Task(15, 0, 101, 4)}));
  ids.clear();
  for (const auto& t : TaskBox::tasks) ids.push_back(t->id);
  // Task 15 has order 0 and so sorts before task 1.
  EXPECT_EQ(ids, (std::vector<int>{15, 1, 2, 3, 12, 13, 14}));
  EXPECT_EQ(TaskBox::GetTaskById(14), kept);
  EXPECT_EQ(TaskBox::GetTaskById(14)->score, 9);
  // No task has id 77, so the first in the list is returned.
  EXPECT_EQ(TaskBox::FindTaskById(77)->id, 15);
  TaskBox::removeStory(101);
  ids.clear();
  for (const auto& t : TaskBox::tasks) ids.push_back(t->id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 12, 13}));
  TaskBox::removeStory(1);
  TaskBox::removeStory(2);
  TaskBox::removeStory(3);
  TaskBox::removeStory(4);
  EXPECT_TRUE(TaskBox::tasks.empty());
  EXPECT_EQ(TaskBox::FindTaskById(2), nullptr);
}

TEST_F(Tasks, AchievementsWaitForTheSignIn) {
  TaskBox::parse(json::array({Task(13, 1, 4, 12, {{"score", 1}})}));
  // No sign-in hook is installed, so the report is not made and the pref stays 0, leaving it open
  // for a later call.
  engine::Prefs::SetInt(TaskBox::ACHIEVEMENTS_GATHERED_KEY, 0);
  engine::LogCapture log;
  TaskBox::selectTasks();
  EXPECT_TRUE(log.Contains("GP user is not authenticated!"));
  EXPECT_EQ(engine::Prefs::GetInt(TaskBox::ACHIEVEMENTS_GATHERED_KEY), 0);
}

}  // namespace
}  // namespace vexel::data
