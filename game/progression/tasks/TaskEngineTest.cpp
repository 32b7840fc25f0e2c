#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/progression/tasks/TaskKinds.h"
#include "game/progression/tasks/TaskSubTasks.h"
#include "game/progression/tasks/testing/TaskTesting.h"
#include "servers/backend/ProfileRules.h"

namespace vexel {
namespace {

using data::TaskDesc;
using data::TaskType;

constexpr int64_t kNow = 1767225600;  // 2026-01-01, the server's local time in these tests
constexpr int64_t kDay = 86400;

class TaskEngine : public testing::TaskFixture {
 protected:
  TaskEngine() {
    ss->offsetServetTime = 0;
    ss->SetServerTime(static_cast<double>(kNow), engine::Time::realtimeSinceStartup());
  }

  std::shared_ptr<TaskDesc> Stage(int id, const char* condition, int score = 0) {
    auto t = std::make_shared<TaskDesc>();
    t->id = id;
    t->grp_id = TaskDesc::ACHIEVEMENTS;
    t->type = TaskType::achievements;
    t->config = data::TaskBox::parseTaskParams(condition);
    t->score = score;
    return t;
  }
  // Which of `list` have a live component after Validate.
  std::vector<int> Live(const std::vector<std::shared_ptr<TaskDesc>>& list) {
    std::vector<int> out;
    for (const auto& t : list)
      if (TaskBase* c = TaskBase::Get(t); c != nullptr && c->live()) out.push_back(t->id);
    return out;
  }
};

TEST_F(TaskEngine, AchievementStagesGetAComponentForTheOpenStageOfEachGroup) {
  struct Case {
    std::vector<int> scores;  // of stages 1, 2, 3
    std::vector<int> live;
  };
  const Case cases[] = {{{0, 0, 0}, {1}}, {{255, 0, 0}, {2}}, {{255, 255, 0}, {3}}, {{255, 255, 255}, {}}};
  for (const Case& c : cases) {
    TaskBase::ResetForTests();
    oh->tasks = {Stage(1, "a10", c.scores[0]), Stage(2, "a50", c.scores[1]), Stage(3, "a100", c.scores[2])};
    TaskBase::Validate();
    EXPECT_EQ(Live(oh->tasks), c.live) << c.scores[0] << c.scores[1] << c.scores[2];
  }
}

TEST_F(TaskEngine, AStageCompletedSinceTheLastRebuildIsRetiredAndTheNextTaken) {
  const auto a1 = Stage(1, "a10"), a2 = Stage(2, "a50"), a3 = Stage(3, "a100");
  const auto b1 = Stage(4, "c10"), b2 = Stage(5, "c50"), b3 = Stage(6, "c100");
  oh->tasks = {a1, a2, a3, b1, b2, b3};
  TaskBase::Validate();
  EXPECT_EQ(Live(oh->tasks), (std::vector<int>{1, 4}));
  TaskBase* first = TaskBase::Get(a1);

  a1->score = 255;
  TaskBase::Validate();
  // A1 retired (still found, no longer live); A2 taken as a group's first stage,
  // B1 still open, and B2 taken as a first stage too (the count went on from B1).
  EXPECT_EQ(Live(oh->tasks), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(TaskBase::Get(a1), first);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->live());

  // A retired component gets no more broadcasts.
  auto* contract = dynamic_cast<TaskContract*>(first);
  ASSERT_NE(contract, nullptr);
  Kill(0, false);
  EXPECT_EQ(contract->_taskValue, 0);
  EXPECT_EQ(dynamic_cast<TaskContract*>(TaskBase::Get(a2))->_taskValue, 1);
}

TEST_F(TaskEngine, ContractsAreMadeOnlyInsideTheirWindow) {
  struct Case {
    const char* name;
    int64_t start, end;
    int progress, score;
    bool made;
  };
  const Case cases[] = {
      {"running", kNow - kDay, kNow + kDay, 0, 0, true},
      {"not begun", kNow + 60, kNow + kDay, 0, 0, false},
      {"ended", kNow - 3 * kDay, kNow - kDay, 0, 0, false},
      {"ended, finished, unclaimed", kNow - 3 * kDay, kNow - kDay, 5, 0, true},
      {"ended, finished, claimed", kNow - 3 * kDay, kNow - kDay, 5, 255, false},
      {"ended three days ago, finished", kNow - 5 * kDay, kNow - 3 * kDay, 5, 0, false},
  };
  for (const Case& c : cases) {
    auto t = std::make_shared<TaskDesc>();
    t->id = 7;
    t->grp_id = TaskDesc::CONTRACTS;
    t->type = TaskType::contracts;
    t->config = data::TaskBox::parseTaskParams("a5");
    t->progress = data::TaskBox::parseTaskParams(std::to_string(c.progress));
    t->score = c.score;
    t->startDate = c.start;
    t->endDate = c.end;
    EXPECT_EQ(TaskBase::CheckShowContract(*t), c.made && c.score == 0) << c.name;
    oh->tasks = {t};
    TaskBase::Validate();
    EXPECT_EQ(TaskBase::Get(t) != nullptr, c.made && c.score == 0) << c.name;
  }
}

TEST_F(TaskEngine, TypesWithoutAKindGetAPlainComponentAndNothingIsMadeTwice) {
  const auto six = AddTask(1, TaskType::killNMonstersInMSeconds, "5;60");
  const auto nine = AddTask(2, static_cast<TaskType>(9), "1");
  for (const auto& t : {six, nine}) {
    TaskBase* c = TaskBase::Get(t);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(typeid(*c), typeid(TaskBase));
  }
  TaskBase::Validate();
  TaskBase::Validate();
  EXPECT_EQ(TaskBase::holder()->GetComponentsInChildren<TaskBase>().size(), 2u);
  EXPECT_EQ(TaskBase::Get(std::shared_ptr<TaskDesc>()), nullptr);
  // A new descriptor object of the same task is a new task for the registry.
  auto copy = std::make_shared<TaskDesc>(*six);
  oh->tasks.push_back(copy);
  TaskBase::Validate();
  EXPECT_NE(TaskBase::Get(copy), TaskBase::Get(six));
}

TEST_F(TaskEngine, TheProgressAnswerReplacesTheProgressOnlyWhenRefused) {
  struct Case {
    const char* answer;
    const char* progress;  // after the answer
  };
  const Case cases[] = {
      {R"({"ok":true,"progress":"9;9;9"})", "1;2;3;;;"},
      {R"({"ok":false,"progress":"3;0;1"})", "3;0;1;;;"},
      {R"({"ok":false})", "1;2;3;;;"},
      {R"({"progress":"3;0;1"})", "1;2;3;;;"},
      {R"({"ok":"false","progress":"3;0;1"})", "1;2;3;;;"},
      {R"({"ok":false,"progress":7})", "1;2;3;;;"},
      {"not json", "1;2;3;;;"},
      {"", "1;2;3;;;"},
  };
  for (const Case& c : cases) {
    auto t = std::make_shared<TaskDesc>();
    t->progress = data::TaskBox::parseTaskParams("1;2;3");
    TaskBase::OnProgressAnswer(t, c.answer);
    EXPECT_EQ(data::TaskBox::EncodeProgress(t->progress), c.progress) << c.answer;
  }
  auto t = std::make_shared<TaskDesc>();
  t->progress = data::TaskBox::parseTaskParams("1");
  TaskBase::OnProgressAnswer(t, R"({"ok":false,"progress":")" + std::string(10000, '1') + "\"}");
  EXPECT_EQ(data::TaskBox::EncodeProgress(t->progress), "1;;;;;");
  TaskBase::OnProgressAnswer(nullptr, R"({"ok":false,"progress":"1"})");
}

TEST_F(TaskEngine, NothingIsMadeWithoutTheAppRoot) {
  engine::Object::Destroy(&oh->gameObject());
  world.Step();
  TaskBase::Validate();
  EXPECT_EQ(TaskBase::holder(), nullptr);
}

// The road of a report through the local back end: what it accepts is stored
// and comes back with the next parameters; what it refuses is replaced by its own.
TEST_F(TaskEngine, ProgressReportsEndToEnd) {
  // A player who can found a clan, and does: the clan task's share goes to it.
  const auto params = StartLocal([](nlohmann::json& f) {
    f["profile"]["exp"] = servers::backend::ExpForLevel(19);
    f["profile"]["money"] = 5000;
  });
  ASSERT_TRUE(params);
  const servers::backend::testing::Fields form = {{"home", "about"}, {"id", "1001"},        {"minrank", "0"},
                                                  {"name", "Clan TSK"}, {"requestCode", "831"}, {"sname", "TSK"},
                                                  {"token", ss->secret_token.value_or("")}, {"type", "1"}};
  const std::string founded = local->backend().Post(form);
  ASSERT_NE(founded.find("cid"), std::string::npos) << founded;
  ASSERT_TRUE(data::TaskBox::parse((*params)["tss"]));
  oh->tasks = data::TaskBox::selectTasks();
  TaskBase::Validate();
  InBattle();
  battle.type = 8;
  Private(false);

  const auto daily = data::TaskBox::GetTaskById(10);
  const auto story = data::TaskBox::GetTaskById(1);
  const auto clan = data::TaskBox::GetTaskById(40);
  ASSERT_TRUE(daily && story && clan);
  ASSERT_NE(TaskBase::Get(daily), nullptr);
  // The daily task's conditions: 25 kills, 5 headshots, one won match of type 8.
  for (bool headshot : {true, true, false}) Kill(0, headshot);
  EndMatch(2, true);
  Settle();
  EXPECT_EQ(data::TaskBox::EncodeProgress(daily->progress), "3;2;1;0");
  EXPECT_EQ(data::TaskBox::EncodeProgress(story->progress), "3;0;0;0");

  // A progress the back end does not take: far past its bound in one match.
  for (int i = 0; i < 120; ++i) Kill(1, false);
  EndMatch(3, true);
  Settle();
  EXPECT_EQ(data::TaskBox::EncodeProgress(daily->progress), "3;2;1;0;;");
  // The story task has no answer handler: its local count stays, and the back end keeps its own.
  EXPECT_EQ(data::TaskBox::EncodeProgress(story->progress), "123;0;0;0");

  const auto again = local->Login();
  ASSERT_TRUE(again);
  std::map<int, std::string> stored;
  for (const auto& t : (*again)["tss"]) stored[t.value("id", 0)] = t.value("progress", std::string());
  EXPECT_EQ(stored[10], "3;2;1;0");
  EXPECT_EQ(stored[1], "3;0;0;0");
  EXPECT_EQ(stored[40], "3");  // the clan's: the first match's share; the second was past the bound
  EXPECT_EQ(data::TaskBox::EncodeProgress(clan->progress), "123;;;;;");
}

}  // namespace
}  // namespace vexel
