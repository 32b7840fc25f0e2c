#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "servers/backend/BackendTesting.h"
#include "servers/backend/ProfileRules.h"
#include "servers/backend/TaskStore.h"

namespace servers::backend {
namespace {

using nlohmann::json;
using testing::Fields;

constexpr const char* kSecret = "c2VjcmV0LW9mLSIgKyB1aWQ=";

TEST(TaskProgress, AcceptsWhatNeitherFallsNorGrowsPastTheBound) {
  struct Case {
    const char* stored;
    const char* reported;
    bool accepted;
  };
  const Case cases[] = {
      {"", "0;;;;;", true},         // a first report
      {"3;0;1", "5;0;1;;;", true},  // growth within the bound, empty slots kept
      {"3;0;1", "3;0;1", true},     // nothing changed
      {"3;0;1", "2;0;1", false},    // an entry fell
      {"3;0;1", "3;0", false},      // a missing entry is a fall to 0
      {"3", "14", false},           // more than 10 in one report
      {"3", "13", true},
      {"3", "5;x", false},          // no count
      {"3", "-1", false},
      {"", "1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1", false},  // 33 entries
  };
  for (const Case& c : cases) {
    const auto got = AcceptedProgress(c.stored, c.reported, 10);
    EXPECT_EQ(got.has_value(), c.accepted) << c.stored << " -> " << c.reported;
    if (got) {
      EXPECT_EQ(*got, c.reported);
    }
  }
}

// Players of one back end at level 20 with money enough to found a clan.
class TaskReports : public ::testing::Test {
 protected:
  testing::EditedBackend server{[](json& f) {
                                  f["profile"]["exp"] = ExpForLevel(19);
                                  f["profile"]["money"] = 5000;
                                  f["profile"]["gold"] = 30000;
                                },
                                "tasks"};
  std::map<int, std::string> tokens;

  int Join(const std::string& name) {
    auto [id, token] = testing::LoginPlayer(server.backend(), "mob@" + name);
    tokens[id] = token;
    return id;
  }
  json Ask(int id, const std::string& code, Fields fields) {
    fields.emplace_back("id", std::to_string(id));
    fields.emplace_back("requestCode", code);
    fields.emplace_back("token", tokens[id]);
    std::sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return json::parse(server.backend().Post(fields), nullptr, false);
  }
  json Report(int id, int task, int score, const std::string& progress, const char* inc = nullptr) {
    Fields fields{{"progress", progress}, {"score", std::to_string(score)}, {"task", std::to_string(task)}};
    if (inc != nullptr) fields.emplace_back("inc", inc);
    return Ask(id, "301", fields);
  }
  // The task of that id in the player's parameters answer.
  json TaskOf(const std::string& name, int task) {
    const auto params = server.Login("mob@" + name, kSecret);
    if (!params) return json();
    tokens[std::stoi((*params)["id"].get<std::string>())] = (*params)["token"].get<std::string>();
    for (const json& t : (*params)["tss"])
      if (t.value("id", 0) == task) return t;
    return json();
  }
};

TEST_F(TaskReports, TheParametersCarryTheFixturesTasks) {
  ASSERT_TRUE(server.started());
  const auto params = server.Login("mob@a", kSecret);
  ASSERT_TRUE(params);
  const json& tss = (*params)["tss"];
  ASSERT_TRUE(tss.is_array());
  std::map<int, int> groups;
  for (const json& t : tss) {
    for (const char* key : {"id", "order", "ico", "score", "dt", "grp_id", "daily", "type", "params", "money", "gold", "bonus"})
      EXPECT_TRUE(t.contains(key)) << t.dump() << " lacks " << key;
    ++groups[t.value("grp_id", 0)];
  }
  EXPECT_EQ(groups, (std::map<int, int>{{1, 2}, {2, 2}, {3, 2}, {4, 3}, {99, 1}, {101, 8}}));
}

TEST_F(TaskReports, StoresProgressWithinTheBoundAndAnswersTheStoredOneOtherwise) {
  ASSERT_TRUE(server.started());
  const int a = Join("a");
  EXPECT_EQ(Report(a, 10, 0, "4;0;1;;;"), json::parse(R"({"ok":true})"));
  EXPECT_EQ(TaskOf("a", 10)["progress"], "4;0;1;;;");

  // A fall, a jump past the bound and a claim taken back all keep what is stored.
  for (const auto& [score, progress] : {std::pair{0, "3;0;1;;;"}, std::pair{0, "400;0;1;;;"}}) {
    EXPECT_EQ(Report(a, 10, score, progress), json::parse(R"({"ok":false,"progress":"4;0;1;;;"})")) << progress;
  }
  // A claim of condition 0 ("a25") once reached.
  EXPECT_EQ(Report(a, 10, 1, "25;0;1;;;"), json::parse(R"({"ok":true,"gift":"i3;2"})"));
  EXPECT_EQ(Report(a, 10, 0, "26;0;1;;;"), json::parse(R"({"ok":false,"progress":"25;0;1;;;"})"));
  const json daily = TaskOf("a", 10);
  EXPECT_EQ(daily["progress"], "25;0;1;;;");
  EXPECT_EQ(daily["score"], 1);

  // Another player's progress is its own; an unknown task changes nothing.
  EXPECT_EQ(TaskOf("b", 10).value("progress", std::string("none")), "none");
  EXPECT_EQ(Report(a, 999, 0, "1"), json::parse(R"({"ok":false})"));
}

TEST_F(TaskReports, AClanTasksIncGoesToThePlayersClan) {
  ASSERT_TRUE(server.started());
  const int owner = Join("owner");
  const json founded = Ask(owner, "831", {{"home", "about"}, {"minrank", "0"}, {"name", "Clan TSK"}, {"sname", "TSK"}, {"type", "1"}});
  ASSERT_GT(founded.value("cid", int64_t{0}), 0) << founded.dump();

  EXPECT_EQ(Report(owner, 40, 0, "3", "3"), json::parse(R"({"ok":true})"));
  EXPECT_EQ(Report(owner, 40, 0, "5", "2"), json::parse(R"({"ok":true})"));
  EXPECT_EQ(TaskOf("owner", 40)["progress"], "5");
  // Past the bound the report is refused and nothing is added.
  EXPECT_FALSE(Report(owner, 40, 0, "500", "495").value("ok", true));
  EXPECT_EQ(TaskOf("owner", 40)["progress"], "5");
}

}  // namespace
}  // namespace servers::backend
