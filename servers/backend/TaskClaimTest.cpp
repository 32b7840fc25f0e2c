/*
 * Posts task reports and claims to a back end started from an edited fixture, then checks both the
 * answer and what was stored. Players join first, because later requests look up the token kept at
 * joining. Story, contract and clan progress is reported before the claim that pays for it, while
 * the daily task pays in the report's own answer and the buy tasks are claimed with no report.
 * Reading the stored state logs the player in again and replaces the kept token, so requests and
 * checks can alternate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "servers/backend/BackendTesting.h"
#include "servers/backend/ProfileRules.h"

namespace servers::backend {
namespace {

using nlohmann::json;
using testing::Fields;

constexpr const char* kSecret = "c2BzelH1NX6zDFHcKaP2yHO=";

// Claims of story, contract, achievement, daily, clan and buy tasks against
// the stored progress, with the rewards read back from the stored profile.
class TaskClaims : public ::testing::Test {
 protected:
  // The three bonuses set here are the exact strings and amounts the tests expect back. The loop
  // has to finish before the two push_back calls, which may reallocate the array it walks.
  testing::EditedBackend server{[](json& f) {
                                  f["profile"]["exp"] = ExpForLevel(19);
                                  f["profile"]["money"] = 5000;
                                  f["profile"]["gold"] = 30000;
                                  for (json& t : f["tasks"]) {
                                    if (t["id"] == 1) t["bonus"] = "w5;1;i3;2";
                                    if (t["id"] == 10) t["bonus"] = "i3;2;i2;1;i1;4";
                                    if (t["id"] == 40) t["bonus"] = "$0;1000";
                                  }
                                  // Tasks 50 and 51 differ only in id, order and params: a new
                                  // player can finish 50 at once, but not 51.
                                  f["tasks"].push_back({{"id", 50}, {"order", 50}, {"ico", "buy"}, {"score", 0},
                                                        {"grp_id", 5}, {"type", 7}, {"params", "16"}, {"money", 100},
                                                        {"gold", 0}, {"bonus", "i2;1"}});
                                  f["tasks"].push_back({{"id", 51}, {"order", 51}, {"ico", "buy"}, {"score", 0},
                                                        {"grp_id", 5}, {"type", 7}, {"params", "3"}, {"money", 100},
                                                        {"gold", 0}, {"bonus", "i2;1"}});
                                },
                                "claims"};
  // The latest token for each player id. Ask reads it with operator[], so an id that never joined
  // would send an empty token.
  std::map<int, std::string> tokens;
  std::map<int, std::string> names;

  int Join(const std::string& name) {
    auto [id, token] = testing::LoginPlayer(server.backend(), "mob@" + name);
    tokens[id] = token;
    names[id] = name;
    return id;
  }
  // Takes the fields by value and sorts them by key after adding the common three, so the posted
  // order does not depend on how a test lists them.
  std::string Ask(int id, const std::string& code, Fields fields) {
    fields.emplace_back("id", std::to_string(id));
    fields.emplace_back("requestCode", code);
    fields.emplace_back("token", tokens[id]);
    std::sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return server.backend().Post(fields);
  }
  // An answer that is not JSON becomes a discarded value instead of an exception, so a comparison
  // with it fails. Calling value() on it still throws.
  json Report(int id, int task, int score, const std::string& progress) {
    return json::parse(Ask(id, "301", {{"progress", progress}, {"score", std::to_string(score)}, {"task", std::to_string(task)}}),
                       nullptr, false);
  }
  json Claim(int id, int task, int score, const std::string& progress) {
    return json::parse(Ask(id, "300", {{"progress", progress}, {"score", std::to_string(score)}, {"task", std::to_string(task)}}),
                       nullptr, false);
  }
  // The stored money, items and weapons, as the player's next login reads them.
  json Record(int id) {
    // This is a full login, so the token in its answer must be kept before the next Ask.
    const auto params = server.Login("mob@" + names[id], kSecret);
    if (!params) return json();
    tokens[id] = (*params)["token"].get<std::string>();
    return (*params)["r"];
  }
  json TaskOf(int id, int task) {
    const auto params = server.Login("mob@" + names[id], kSecret);
    if (!params) return json();
    tokens[id] = (*params)["token"].get<std::string>();
    for (const json& t : (*params)["tss"])
      if (t.value("id", 0) == task) return t;
    // A failed login or an absent task gives null, which fails the comparison in the test.
    return json();
  }
};

TEST_F(TaskClaims, AStoryTaskIsClaimedOnceWhenReached) {
  ASSERT_TRUE(server.started());
  const int a = Join("a");
  ASSERT_TRUE(Report(a, 1, 0, "9").value("ok", false));
  EXPECT_EQ(Claim(a, 1, 597, "9"), json::parse(R"({"ok":false})")) << "below the target";
  ASSERT_TRUE(Report(a, 1, 0, "10").value("ok", false));
  EXPECT_EQ(Claim(a, 1, 255, "10"), json::parse(R"({"ok":false})")) << "a contract's claim value";
  // The bonus reads as pairs: weapon slot 5 becomes 1, and item slot 3 grows by 2, from 2 to 4.
  // The money goes from 5000 to 5100.
  EXPECT_EQ(Claim(a, 1, 597, "10"), json::parse(R"({"task":"1","money":"100","bonus":"w5;1;i3;2"})"));
  const json r = Record(a);
  EXPECT_EQ(r[5], "5100");
  EXPECT_EQ(SplitList(r[7].get<std::string>())[5], "1");
  EXPECT_EQ(SplitList(r[4].get<std::string>())[3], "4");
  EXPECT_EQ(TaskOf(a, 1)["score"], 597);
  // A second claim of another body is refused and grants nothing.
  EXPECT_EQ(Claim(a, 1, 597, "10;"), json::parse(R"({"ok":false})"));
  EXPECT_EQ(Record(a)[5], "5100");
}

// Claim value 597 is refused and 255 accepted here, the reverse of the story task. Task 32 stays
// unpaid at 100 of 1000, so the final money is 5000 + 250 + 100 = 5350.
TEST_F(TaskClaims, ContractsAndStagesTakeTheirConditionsTarget) {
  ASSERT_TRUE(server.started());
  const int a = Join("a");
  ASSERT_TRUE(Report(a, 20, 0, "15").value("ok", false));  // "b3:15"
  EXPECT_EQ(Claim(a, 20, 597, "15"), json::parse(R"({"ok":false})"));
  EXPECT_EQ(Claim(a, 20, 255, "15"), json::parse(R"({"task":"20","money":"250"})"));
  ASSERT_TRUE(Report(a, 32, 0, "100").value("ok", false));  // "a1000"
  EXPECT_EQ(Claim(a, 32, 255, "100"), json::parse(R"({"ok":false})"));
  ASSERT_TRUE(Report(a, 30, 0, "50").value("ok", false));
  EXPECT_EQ(Claim(a, 30, 255, "50"), json::parse(R"({"task":"30","money":"100"})"));
  EXPECT_EQ(Record(a)[5], "5350");
}

// The score is a bit mask with one bit per condition.
TEST_F(TaskClaims, DailyConditionsAreClaimedBitByBit) {
  ASSERT_TRUE(server.started());
  const int a = Join("a");
  // "a25;c5;h8:1" with three reward pairs: each row its own pair (every second one of a longer list).
  EXPECT_EQ(Report(a, 10, 1, "24;5;0"), json::parse(R"({"ok":false,"progress":""})")) << "condition 0 not reached";
  EXPECT_EQ(Report(a, 10, 2, "24;5;0"), json::parse(R"({"ok":true,"gift":"i2;1"})"));
  EXPECT_EQ(Report(a, 10, 2, "25;5;1"), json::parse(R"({"ok":true})")) << "no new bit";
  EXPECT_EQ(Report(a, 10, 8, "25;5;1"), json::parse(R"({"ok":false,"progress":"25;5;1"})")) << "no fourth condition";
  // 7 is 1 + 2 + 4. Bit 1 was paid before, so only the pairs of bits 0 and 2 are given, and the
  // money comes with the report that completes the mask.
  EXPECT_EQ(Report(a, 10, 7, "25;5;1"), json::parse(R"({"ok":true,"gift":"i3;2;i1;4","money":"300"})"));
  const json r = Record(a);
  EXPECT_EQ(r[5], "5300");
  EXPECT_EQ(SplitList(r[4].get<std::string>()), (std::vector<std::string>{"0", "4", "1", "4"}));
  EXPECT_EQ(TaskOf(a, 10)["score"], 7);
}

TEST_F(TaskClaims, AClanTaskIsClaimedOnlyByAMemberWhoTookPart) {
  ASSERT_TRUE(server.started());
  const int owner = Join("owner"), idle = Join("idle");
  const json founded = json::parse(
      Ask(owner, "831", {{"home", "about"}, {"minrank", "0"}, {"name", "Clan TSK"}, {"sname", "TSK"}, {"type", "1"}}));
  const std::string cid = std::to_string(founded.value("cid", int64_t{0}));
  ASSERT_EQ(Ask(idle, "835", {{"cid", cid}}), R"({"type":1})");
  // The clan's total grows by inc, not by the progress field, which stays "0": 60 + 40 = 100.
  for (int share : {60, 40}) {
    EXPECT_EQ(json::parse(Ask(owner, "301", {{"inc", std::to_string(share)}, {"progress", "0"}, {"score", "0"}, {"task", "40"}})),
              json::parse(R"({"ok":true})"));
  }
  const json listed = json::parse(Ask(idle, "8383", {}));
  const auto clanTask = std::find_if(listed.begin(), listed.end(), [](const json& t) { return t["id"] == 40; });
  ASSERT_NE(clanTask, listed.end());
  EXPECT_EQ((*clanTask)["progress"], "100");
  EXPECT_EQ((*clanTask)["myprog"], 0);
  EXPECT_EQ(listed.size(), 8u) << "the clan's tasks only, which the client merges into its list";
  EXPECT_TRUE(std::all_of(listed.begin(), listed.end(), [](const json& t) { return t["grp_id"] == 101; }));
  EXPECT_EQ(TaskOf(owner, 40)["myprog"], 100);

  // Read after the clan is founded, so the later check measures the claim's 1000 alone.
  const int64_t money = std::stoll(Record(owner)[5].get<std::string>());
  // The clan has reached 100, but this member's own share is 0, so the claim is refused.
  EXPECT_EQ(Claim(idle, 40, 597, "100"), json::parse(R"({"ok":false})"));
  EXPECT_EQ(Claim(owner, 40, 597, "100"), json::parse(R"({"task":"40","bonus":"$0;1000"})"));
  EXPECT_EQ(Claim(owner, 40, 597, "100;"), json::parse(R"({"ok":false})")) << "once";
  EXPECT_EQ(Record(owner)[5], std::to_string(money + 1000));
  EXPECT_EQ(Record(idle)[5], "5000");
}

TEST_F(TaskClaims, ABuyTasksEndIsAnsweredWithTheBalancesAndRewardsOnce) {
  ASSERT_TRUE(server.started());
  const int a = Join("a");
  // No progress is sent: the answer to 51 turns on what the player owns. The answer's avail holds
  // money, then gold.
  const auto done = [&](const char* score, const char* task = "50") {
    return json::parse(Ask(a, "300", {{"score", score}, {"task", task}}));
  };
  EXPECT_EQ(done("100", "51"), json::parse(R"({"avail":[5000,30000],"task":51,"score":0})")) << "weapon 3 not owned";
  const int64_t before = 5000;
  json first = done("100");
  EXPECT_EQ(first["avail"][0], before + 100);
  EXPECT_EQ(first["score"], 100);
  EXPECT_EQ(first["task"], 50);
  EXPECT_EQ(SplitList(Record(a)[4].get<std::string>())[2], "1");
  // A repeat still pays, but less: 100 / 10 = 10 on top of the first 100 makes 5110, and the bonus
  // item is not given again.
  EXPECT_EQ(done("30")["avail"][0], before + 110) << "a tenth of the money after the first time";
  EXPECT_EQ(SplitList(Record(a)[4].get<std::string>())[2], "1");
}

}  // namespace
}  // namespace servers::backend
