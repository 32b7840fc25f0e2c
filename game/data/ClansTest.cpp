/*
 * Checks the clan parsers, the rating formula and the timed answer cache. The parser tests feed
 * JSON literals and look at the objects and the captured log. The refresh tests run against a fake
 * back end that numbers its answers, so the text received shows which request produced it. Clans
 * keeps its state in statics, so both fixtures reset it around each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/backend/BackendTesting.h"
#include "game/data/Clans.h"
#include "game/data/DataTesting.h"

namespace vexel::data {
namespace {

using nlohmann::json;

class ClansTest : public ::testing::Test {
 protected:
  // Without the reset a clan parsed in one test would be found again under the same id in the
  // next.
  void SetUp() override { Clans::Reset(); }
  void TearDown() override { Clans::Reset(); }
};

TEST_F(ClansTest, ParseKeepsOneObjectPerId) {
  // The id, kills and type are numbers written as strings on purpose: the reader must accept both
  // forms. The name carries colour markup that has to be stripped.
  const json wolves = json::parse(R"({"id": "12", "name": "[ff0000]Wolves[-]", "sname": "AB", "players": 7,
      "level": 3, "frags": 100, "kills": "90", "wins": 4, "loses": 2, "rating": 1200, "place": 8, "rating19": 990,
      "owner": 501, "home": "north", "type": "2", "d": "2025-05-01", "minrank": 3})");
  auto c = Clans::parseClan(wolves);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "Wolves");
  EXPECT_EQ(c->fullName(), "[AB] Wolves");
  // Level 3 gives 3 * 5 + 10 = 25 places; level 0 further down leaves the base of 10.
  EXPECT_EQ(c->maxMembers(), 25);
  EXPECT_EQ(c->StatisticByGT[9].RatingValue, 1200);
  EXPECT_EQ(c->StatisticByGT[9].RatingPlace, 8);
  EXPECT_EQ(c->StatisticByGT[19].RatingValue, 990);
  EXPECT_EQ(c->clanType, 2);
  EXPECT_EQ(c->ChatKey(), "@clan12");
  // The clan JSON carries no members, so a second parse must not clear a list filled in from
  // elsewhere.
  c->members = {std::make_shared<ClanMember>()};
  json again = wolves;
  again["level"] = 0;
  again["sname"] = "";
  again.erase("wins");
  auto same = Clans::parseClan(again);
  // Compares pointers: the second parse has to update the same object, which is why c shows the
  // new values below.
  EXPECT_EQ(same, c);
  EXPECT_EQ(c->maxMembers(), 10);
  EXPECT_EQ(c->fullName(), "Wolves");
  EXPECT_EQ(c->StatisticByGT[9].WinsCount, 0);  // fresh statistics each time
  EXPECT_EQ(c->members.size(), 1u);             // left as they were
}

TEST_F(ClansTest, MissingAndMistypedFieldsAreLogged) {
  engine::LogCapture log;
  EXPECT_EQ(Clans::parseClan(json::parse(R"({"name": "x"})")), nullptr);
  auto c = Clans::parseClan(json::parse(R"({"id": 3, "name": "Bears", "sname": "BR", "players": "many",
      "level": 1, "frags": 0, "kills": 0, "owner": 1, "type": "odd"})"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->players, 0);
  EXPECT_EQ(c->clanType, 0);
  for (const char* line : {"\"id\" is missing", "\"players\" is no integer", "\"minrank\" is missing"})
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, line)) << line;
  // The 5 is no object and drops out, leaving ids 3 and 9. The list then holds the tags "BR", kept
  // from the earlier parse, and "Zz".
  const auto list = Clans::parse(json::parse(R"([{"id": 3}, 5, {"id": 9, "sname": "Zz"}])"));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_FALSE(Clans::checkShortName("zZ"));
  EXPECT_TRUE(Clans::checkShortName("QQ"));
}

TEST_F(ClansTest, MembersWarsAndCrossReferences) {
  testing::Profile p;
  p.gps->playerId = 42;
  const auto members = Clans::parseMembers(json::parse(R"([
      {"player": 42, "name": "me", "role": 3, "rating": 1500, "rating18": "1100", "nn9": 4, "nn19": 6,
       "imhere": "1700000000", "curchar": "1;2", "dt": "2025-01-01", "id": "7", "level": "12"},
      {"player": 43, "name": null, "role": 0, "rating": 1},
      {"player": 44, "type": 2, "name": "other", "role": 9, "rating": "x"}])"));
  // Player 43 has a null name, which counts as no name, so only 42 and 44 remain.
  ASSERT_EQ(members.size(), 2u);
  const ClanMember& me = *members[0];
  EXPECT_EQ(me.memberType, 1);
  EXPECT_EQ(me.rating[8], 1500);
  EXPECT_EQ(me.rating[18], 1100);
  EXPECT_EQ(me.BattlesCount, 10);
  EXPECT_EQ(me.imhere, 1'700'000'000);
  EXPECT_EQ(me.index, 7);
  EXPECT_EQ(me.level, 12);
  EXPECT_EQ(members[1]->memberType, 2);
  EXPECT_EQ(members[1]->role, ClanRole::def);  // an unknown role leads nothing

  ClanInfo clan;
  clan.members = members;
  EXPECT_TRUE(clan.isMember());
  // Role 3 is enough here; the clan's owner is still 0, not player 42.
  EXPECT_TRUE(clan.isAdminCurrentPlayer());
  EXPECT_FALSE(clan.isOwnedByCurrentPlayer());
  EXPECT_EQ(clan.myRole(), ClanRole::admin);
  auto wanted = std::make_shared<ClanInfo>();
  p.gps->RequestedClan = {wanted, 0};
  EXPECT_TRUE(wanted->isRequestMembership());
  // Both clans have id 0, so only a comparison by object can tell them apart.
  EXPECT_FALSE(clan.isRequestMembership());

  const auto wars = Clans::parseWars(json::parse(R"([{"s0": "3", "s1": 1, "name1": "Foxes", "sname1": "FX",
      "r0": 10, "r1": "-4", "other": 77, "gt": 9}, {}])"));
  ASSERT_EQ(wars.size(), 2u);
  EXPECT_EQ(wars[0]->rivals, "[FX] Foxes ");
  EXPECT_EQ(wars[0]->r1, -4);
  EXPECT_EQ(wars[1]->id, 1);
  // The second entry for clan 5 replaces the first, and the entry without a clan is skipped.
  EXPECT_EQ(Clans::parseXRef(json::parse(R"([{"clan": 5, "type": "1"}, {"clan": 5, "type": 2}, {"type": 3}])")),
            (std::map<int, int>{{5, 2}}));

  auto first = std::make_shared<ClanInfo>();
  first->id = 77;
  EXPECT_EQ(Clans::internClan(first), first);
  // The copy has the same id 77 but is another object; the call must hand back the first one.
  EXPECT_EQ(Clans::internClan(std::make_shared<ClanInfo>(*first)), first);
}

TEST(ClanRating, EloOfOneBattle) {
  struct Row {
    float a, b;
    int delta;
    int expected;
  };
  // A favourite gains little and loses much: 1400 against 1000 expects 0.909, so a win adds 2.7
  // and a loss takes 27.3. Two clans at 0 show the floor, since 0 - 15 is raised to 0.
  for (const Row& r : {Row{1000, 1000, 1, 1015}, Row{1000, 1000, 0, 1000}, Row{1000, 1000, -1, 985},
                       Row{1000, 1400, 1, 1027}, Row{1400, 1000, 1, 1403}, Row{1400, 1000, -3, 1373},
                       Row{0, 0, -1, 0}, Row{1200, 1200, 5, 1215}})
    EXPECT_EQ(Clans::calcRating(r.a, r.b, r.delta), r.expected) << r.a << " vs " << r.b << " " << r.delta;
}

class ClanRefresh : public vexel::testing::ClientFixture {
 protected:
  void SetUp() override { Clans::Reset(); }
  void TearDown() override { Clans::Reset(); }
};

TEST_F(ClanRefresh, CachesTheAnswerFor120Seconds) {
  int sent = 0;
  backend.Answer([&](const httplib::Request&, httplib::Response& res) {
    ++sent;
    res.set_content("{\"info\": " + std::to_string(sent) + "}", "text/plain");
  });
  std::vector<std::string> got;
  auto cb = [&](const std::string& a) { got.push_back(a); };
  Clans::Refresh(cb, false);
  Clans::Refresh(cb, false);  // under way: no answer for this caller
  ASSERT_TRUE(RunUntil([&] { return !got.empty(); }));
  // The extra second gives a wrongly sent second request time to arrive before the count is
  // checked.
  StepFor(1);
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(got, std::vector<std::string>{"{\"info\": 1}"});
  Clans::Refresh(cb, false);
  EXPECT_EQ(got.size(), 2u);  // from the cache, at once
  // force skips the window although the cached answer is still fresh.
  Clans::Refresh(cb, true);
  ASSERT_TRUE(RunUntil([&] { return got.size() == 3; }));
  EXPECT_EQ(got.back(), "{\"info\": 2}");
  // One second past the 120-second window, so an unforced call sends again.
  StepFor(121);
  Clans::Refresh(cb, false);
  ASSERT_TRUE(RunUntil([&] { return got.size() == 4; }));
  EXPECT_EQ(sent, 3);
  // Ends the window without any waiting, so the next unforced call must reach the server.
  Clans::ClearCache();
  Clans::Refresh(cb, false);
  ASSERT_TRUE(RunUntil([&] { return got.size() == 5; }));
  EXPECT_EQ(sent, 4);
}

}  // namespace
}  // namespace vexel::data
