/*
 * Checks the mission list from parsing to the end-of-mission report. Most cases build JSON with
 * Mission, parse it into the static list and inspect the records or the selection results; the
 * last one sends a real request to a test back end and waits for the answer. The list and the
 * Localize words are static and outlive a test, so each case that needs missions parses its own.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/backend/BackendTesting.h"
#include "game/data/DataTesting.h"
#include "game/data/MissionBox.h"
#include "game/data/TaskBox.h"

namespace vexel::data {
namespace {

using nlohmann::json;

// A complete, valid record that tests then spoil field by field. Its bonus covers the three code
// forms: weapon, item with a letter and item without one.
json Mission(int id, int score, int money = 250, int gold = 10) {
  return json{{"id", id},         {"mapname", "Depot " + std::to_string(id)}, {"desc", "d"}, {"ico", "i"},
              {"score", score},   {"wave", nullptr}, {"map_id", "m" + std::to_string(id)}, {"maxscore", 100},
              {"type", 3},        {"params", "3;20"}, {"money", money}, {"gold", gold}, {"online", 0},
              {"bonus", "w5;1;i3;2;7;1"}};
}

TEST(MissionBox, ParsesTheAnswer) {
  // Place 1 supplies the title of the mission with id 1, whose own name is emptied below.
  Localize::mission_name = std::vector<std::string>{"", "Quarry"};
  json second = Mission(1, 0);
  second["mapname"] = "";
  second["wave"] = "5 10 15";
  second["params"] = nullptr;
  // A single field is no pair, so it must give an empty reward list, not a fault.
  second["bonus"] = "4";
  second["online"] = 1;
  engine::LogCapture log;
  EXPECT_TRUE(MissionBox::parse(json::array({Mission(7, 5), second})));
  EXPECT_TRUE(log.entries().empty());
  ASSERT_EQ(MissionBox::missions.size(), 2u);
  const MissionDesc& a = MissionBox::missions[0];
  // The two given numbers are padded to six, whereas the null params below leave the default pair.
  EXPECT_EQ(a.config, (std::vector<int>{3, 20, 0, 0, 0, 0}));
  EXPECT_TRUE(a.offline);
  EXPECT_EQ(*a.bonus, (std::map<BonusDesc, int>{{{1, 5}, 1}, {{0, 3}, 2}, {{0, 7}, 1}}));
  const MissionDesc& b = MissionBox::missions[1];
  EXPECT_EQ(b.title, "Quarry");
  EXPECT_EQ(b.config, (std::vector<int>{0, 0}));
  EXPECT_EQ(*b.wave, (std::vector<int>{5, 10, 15}));
  EXPECT_TRUE(b.bonus->empty());
  EXPECT_FALSE(b.offline);
  EXPECT_TRUE(MissionBox::isValid);
  // The table is static, so it is cleared to keep the title from reaching later tests.
  Localize::mission_name.reset();
}

TEST(MissionBox, MalformedFieldsKeepDefaults) {
  json bad = Mission(3, 0);
  bad.erase("maxscore");
  bad["type"] = "kill";
  bad["params"] = "3;x";
  bad["bonus"] = "w5;lots";
  engine::LogCapture log;
  // A bad record must not disturb its neighbours: the valid mission 4 is still read, and the 12,
  // which is no object, keeps its place as a default record.
  EXPECT_FALSE(MissionBox::parse(json::array({bad, Mission(4, 0), 12})));
  ASSERT_EQ(MissionBox::missions.size(), 3u);
  EXPECT_EQ(MissionBox::missions[0].id, 3);
  EXPECT_EQ(MissionBox::missions[0].config, (std::vector<int>{0, 0}));
  EXPECT_FALSE(MissionBox::missions[0].bonus.has_value());
  EXPECT_EQ(MissionBox::missions[1].id, 4);
  EXPECT_EQ(MissionBox::missions[2].id, 0);
  for (const char* line : {"\"maxscore\" is missing", "\"type\" is no integer", "\"params\"", "\"bonus\"",
                           "no object"})
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, line)) << line;
  // An answer that is no array still replaces the list, so the lookups below run on an empty one
  // and must give default records and -1.
  EXPECT_FALSE(MissionBox::parse(json::object()));
  EXPECT_TRUE(MissionBox::missions.empty());
  EXPECT_EQ(MissionBox::FindMissionById(3).id, 0);
  EXPECT_EQ(MissionBox::selectMission(2).id, 0);
  EXPECT_EQ(MissionBox::selectMissionId(), -1);
}

TEST(MissionBox, UnlocksAlongTheListAndCutsRewardsOnce) {
  testing::Profile p;
  // Only the second mission has a score, so the first is open by its place and the third by
  // following a scored one; the second stays closed because the first has none.
  MissionBox::parse(json::array({Mission(1, 0), Mission(2, 5), Mission(3, 0), Mission(4, 0), Mission(5, 0)}));
  MissionBox::updateMissions();
  auto enabled = [] {
    std::vector<bool> out;
    for (const auto& m : MissionBox::missions) out.push_back(m.enabled);
    return out;
  };
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true, false, false}));
  p.gps->missionUnlock.Set(4, true);
  // The second call opens mission 4 through the unlock table and also shows that money already cut
  // to 25 is not cut again to 2.
  MissionBox::updateMissions();
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true, true, false}));
  // The tab calls this each time it opens: the completed mission's money is cut once.
  EXPECT_EQ(MissionBox::missions[1].money, 25);
  EXPECT_EQ(MissionBox::missions[1].gold, 0);
  EXPECT_EQ(MissionBox::missions[0].money, 250);

  EXPECT_EQ(MissionBox::selectMissionId(), 0);
  // With missions 1 and 2 both scored, the first uncompleted place is 2.
  MissionBox::updateMission(1, 3);
  EXPECT_EQ(MissionBox::selectMissionId(), 2);
  EXPECT_EQ(MissionBox::selectMission(-1).id, 5);
  EXPECT_EQ(MissionBox::selectMission(7).id, 3);
  // An unknown id gives the first mission.
  EXPECT_EQ(MissionBox::FindMissionById(99).id, 1);
  EXPECT_TRUE(MissionBox::isEnabled(4));
  EXPECT_EQ(MissionBox::indexOf(MissionBox::missions[3]), 3);
  MissionDesc copy = MissionBox::missions[3];
  // One changed field is enough to make the copy unequal to its source.
  copy.money = 1;
  EXPECT_EQ(MissionBox::indexOf(copy), -1);
}

TEST(MissionBox, DescriptionsCountInWords) {
  // The word tables are filled once per process, at the first text made, so the words must be set
  // before any call below.
  Localize::seconds = "s0";
  Localize::secondu = "s1";
  Localize::secondy = "s2";
  Localize::minutes = "m0";
  Localize::minutu = "m1";
  Localize::minuty = "m2";
  Localize::monsters = "z0";
  Localize::monstra = "z1";
  Localize::MissionType = std::vector<std::string>{"", "exit", "hold {0}", "kill {0} {1}", "find {0}", "",
                                                   "kill {0} {1} in {2}", "", "survive {0}"};
  // 90 / 60 is 1 whole minute, while exactly 60 stays in seconds.
  EXPECT_EQ(MissionBox::TimeText(90), "1 m1 ");
  EXPECT_EQ(MissionBox::TimeText(60), "60 s0 ");
  EXPECT_EQ(MissionBox::TimeText(45), "45 s0 ");
  EXPECT_EQ(MissionBox::TimeText(3), "3 s2 ");
  // 10 to 20 use entry 0 whatever their last digit; outside that range the last digit decides, so
  // 112 gives 2.
  EXPECT_EQ(MissionBox::calcNameIndex(12), 0);
  EXPECT_EQ(MissionBox::calcNameIndex(21), 1);
  EXPECT_EQ(MissionBox::calcNameIndex(112), 2);
  MissionDesc m;
  // 21 ends in 1 and takes the second word form; 150 seconds are 2 whole minutes and take the
  // third.
  m.config = {21, 150, 0, 0, 0, 0};
  m.type = MissionType::killNMonstersInMSeconds;
  EXPECT_EQ(MissionBox::GetMissionDesc(m), "kill 21 z1 in 2 m2 ");
  m.type = MissionType::survival;
  EXPECT_EQ(MissionBox::GetMissionDesc(m), "survive 150");
  m.type = MissionType::reachTheExit;
  EXPECT_EQ(MissionBox::GetMissionDesc(m), "exit");
  Localize::MissionType.reset();
}

class MissionEnd : public vexel::testing::ClientFixture {};

TEST_F(MissionEnd, ReportsAndAppliesTheAnswer) {
  vexel::testing::Profile p;
  // End finds the client through Vexel::SS and gives up without one.
  Vexel::Register(Vexel::SS, ss);
  p.gps->playerId = 31;
  MissionBox::parse(json::array({Mission(6, 0)}));
  // A task with the same id as the mission, so one answer can be seen to update both lists.
  TaskBox::parse(json::parse(R"([{"id": 6, "order": 1, "ico": "", "grp_id": 1, "type": 5, "money": 0,
      "gold": 0, "score": 0}])"));
  // The score comes back from the server and is what gets stored; the last number of "avail"
  // becomes the money.
  backend.AnswerWith(R"({"avail": [1, 4700], "mission": 6, "score": 80})");
  bool answered = false;
  EndGameStats stats;
  stats.playerExp = 80;
  MissionBox::End(6, stats, [&](const json&) { answered = true; });
  // The callback holds a reference to `answered`, and it runs after the answer is applied, so the
  // checks below need no further wait.
  ASSERT_TRUE(RunUntil([&] { return answered; }));
  EXPECT_EQ(p.gps->playerMoney, 4700);
  EXPECT_EQ(MissionBox::missions[0].score, 80);
  EXPECT_EQ(TaskBox::GetTaskById(6)->score, 80);
  const auto hits = backend.Hits("POST");
  ASSERT_EQ(hits.size(), 1u);
  for (const char* field : {"id=31", "score=80", "mission=6"}) EXPECT_NE(hits[0].body.find(field), std::string::npos);
}

}  // namespace
}  // namespace vexel::data
