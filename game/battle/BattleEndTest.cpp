// The end of a match on one client, its figures and its reports to a local
// back end on 127.0.0.1: bonuses, statistics, rating, the end paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/battle/testing/TestPlayers.h"
#include "game/backend/ServerScript.h"
#include "game/combat/StatTrack.h"
#include "game/combat/WeaponScript.h"
#include "game/data/WeaponUpgrade.h"
#include "game/data/OfferBox.h"
#include "game/data/ProfileTesting.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetTesting.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

using engine::Value;

// A game type's row that names its settings record.
GameTypeConfig Row(GameType type, std::shared_ptr<GameTypeConfigObj> config) {
  // The config is shared, not copied, so several rows can point to one record and see the same
  // later changes.
  GameTypeConfig row;
  row.gametype = type;
  row.config = std::move(config);
  return row;
}

// What the battle tasks would hear on the app root.
class Tasks : public engine::Behaviour {
 public:
  // Names of the received broadcasts in order of arrival, which lets a test check both which ones
  // came and their sequence.
  std::vector<std::string> calls;
  std::vector<int32_t> bonuses;
  std::vector<Value> endGameEx;
  void GainBonus(int32_t index) {
    calls.push_back("GainBonus");
    bonuses.push_back(index);
  }
  void EndGame(bool) { calls.push_back("EndGame"); }
  void EndGameEx(const Value& v) {
    calls.push_back("EndGameEx");
    endGameEx.push_back(v);
  }
  void ResetValues() { calls.push_back("ResetValues"); }
  ENGINE_MESSAGES_INLINE(Tasks, GainBonus, EndGame, EndGameEx, ResetValues)
};

// Fixture that wires a battle controller to recording screen links, a listener on the app root and
// a recording back end. It calls CalcGameStats, EndGame and the rest directly, without running a
// real match.
class EndOfMatch : public testing::ProfileFixture {
 protected:
  EndOfMatch() {
    world.world().RegisterResource(DizuvoNetwork::rpcSettingsAssetFile, std::make_shared<RPCSettings>());
    world.world().RegisterResource(DizuvoNetwork::OFFLINE_SETTINGS_FILE, std::make_shared<ServerSettings>());
    // The network state belongs to the fixture, so the destructor takes it out of global use
    // before the member dies.
    DizuvoNetwork::Use(&network);
    auto& rootObject = world.Spawn("app root");
    root = &rootObject.AddComponent<ObjectsHolderScript>();
    tasks = &rootObject.AddComponent<Tasks>();
    gps->_playerRating.assign(20, 0);
    // These figures drive the expected rewards: 100 points at 0.5 give 50 money, a win adds 10
    // money and 20 experience, and money is capped at 50.
    gps->pointsToMoney = 0.5f;
    gps->rewardBattleConfig = {10, 20, 50};
    gps->seasonItems = {SeasonConfigObj()};
    // A row with false at the end is awarded once, when its counter reaches the threshold; a row
    // with true is awarded at every change of exactly the threshold's size.
    gps->bonusParams = {{"killer", 5, BonusVariableType::kills, 3, false},
                        {"assist", 2, BonusVariableType::killhelp, 1, true},
                        {"each kill", 1, BonusVariableType::kills, 1, true}};
    // The links are static and these lambdas capture the fixture, so the destructor must empty
    // them or a later test could call into a dead object.
    BattleLinks& l = BattleControllerScript::links();
    l.openReviveMenu = [this] { screens.push_back("revive"); };
    l.disconnectShowScore = [this](const EndGameStats&, const std::string& caption) {
      screens.push_back("disconnect:" + caption);
    };
    l.endBattleShowScore = [this](const EndGameStats& s, int32_t, const std::string& caption) {
      screens.push_back("end:" + caption);
      shown = s;
    };
    OfferBox::special.clear();
    // Comes after the bonus setup, because NewBattle sizes bonusesInRound from bonusParams.
    NewBattle(GameType::teams);
  }
  ~EndOfMatch() override {
    BattleControllerScript::links() = {};
    OfferBox::special.clear();
    if (bcs) Vexel::Unregister(Vexel::BCS, bcs);
    DizuvoNetwork::Use(nullptr);
  }
  // A fresh controller (each ends once) with the local player's character.
  void NewBattle(GameType type, int32_t subGameType = 0, int32_t missionType = 0, bool character = true) {
    // The old controller is unregistered before its successor takes the global slot. Its object
    // stays in the world, but tests reach the new one through bcs.
    if (bcs) Vexel::Unregister(Vexel::BCS, bcs);
    bcs = &world.Spawn("BattleController").AddComponent<BattleControllerScript>();
    bcs->set_enabled(false);  // driven by the test, never started as a battle
    Vexel::Register(Vexel::BCS, bcs);
    bcs->gameType = type;
    bcs->gameMode_ = type == GameType::teams || type == GameType::bomb ? GameMode::teams : GameMode::shooter;
    bcs->missionType = missionType;
    bcs->roomChoice.roomName = "room7";
    bcs->roomChoice.SubGameType = subGameType;
    // One counter per configured bonus, all at zero; the indexes match those of bonusParams.
    bcs->bonusesInRound.assign(gps->bonusParams.size(), 0);
    bcs->gameTypeController_ = &bcs->gameObject().AddComponent<GameTypeControllerBase>();
    // What was recorded for the previous battle is dropped, so a table-driven test sees the
    // screens and broadcasts of its current case alone.
    screens.clear();
    tasks->calls.clear();
    // Without a character ps stays null and playersInfo empty, as in a match that ends before the
    // player has spawned.
    if (!character) return;
    PlayerScript& me = testing::SpawnCharacter(world, network.Peer() ? *network.Peer() : Peer(), "me", LocalActor(), 0);
    // The base figures behind the expected numbers below: 100 points, 4 frags, 2 deaths and 5
    // kills.
    me.facts.points = 100;
    me.facts.frags = 4;
    me.facts.deadTimes = 2;
    me.facts.kills = 5;
    bcs->ps = &me;
    PlayerInfo& row = bcs->InternPlayerInfo(me.owner());
    row.ps = &me;
    row.onlineId = me.onlineId;
    bcs->playersInfo = {&row};
  }
  NetworkingPeerBase& Peer() { return *network.Peer(); }
  // Falls back to actor number 1 when the peer has no local player.
  int32_t LocalActor() { return Peer().LocalPlayer ? Peer().LocalPlayer->ID() : 1; }
  // The form of every back-end request of that code, in order.
  std::vector<std::map<std::string, std::string>> Requests(int code) {
    std::vector<std::map<std::string, std::string>> out;
    for (const auto& hit : backend.Hits("POST")) {
      httplib::Params params;
      httplib::detail::parse_query_text(hit.body, params);
      auto rc = params.find("requestCode");
      // Requests without a code, or with another one, are skipped. Hits pile up over a whole test,
      // so a test with several battles must compare counts before and after.
      if (rc == params.end() || rc->second != std::to_string(code)) continue;
      out.emplace_back(params.begin(), params.end());
    }
    return out;
  }

  NetworkState network;
  ObjectsHolderScript* root = nullptr;
  Tasks* tasks = nullptr;
  BattleControllerScript* bcs = nullptr;
  std::vector<std::string> screens;
  EndGameStats shown;
};

TEST_F(EndOfMatch, BonusesOnceAtTheThresholdOnEachChangeForTriggersNeverOnAReset) {
  BonusCounters& counters = bcs->bonusCounters;
  // The third kill reaches the threshold of "killer", which pays 5 points once; each of the four
  // kills also pays 1 through "each kill". That gives counts of 1, 0, 4 and the 109 points checked
  // below.
  for (int i = 0; i < 4; ++i) counters.Add(BonusVariableType::kills);
  EXPECT_EQ(bcs->bonusesInRound, (std::vector<int32_t>{1, 0, 4}));
  counters.Add(BonusVariableType::kills, 2);  // a jump of two misses a trigger of one
  EXPECT_EQ(bcs->bonusesInRound, (std::vector<int32_t>{1, 0, 4}));
  // The counter falls from 6 to 0 here, and that change must award nothing.
  counters.ResetAll();
  counters.Add(BonusVariableType::cubesPlaced);  // no counter: never awarded
  EXPECT_EQ(bcs->bonusesInRound, (std::vector<int32_t>{1, 0, 4}));
  EXPECT_EQ(counters.Get(BonusVariableType::kills), 0);
  EXPECT_EQ(bcs->ps->facts.points, 100 + 5 + 4);
  // The broadcasts give the order of award: on the third kill index 0 comes before index 2, as in
  // bonusParams.
  EXPECT_EQ(tasks->bonuses, (std::vector<int32_t>{2, 2, 0, 2, 2}));
  counters.Add(BonusVariableType::kills);
  EXPECT_EQ(bcs->bonusesInRound[2], 5);  // counting starts again after the reset
}

TEST_F(EndOfMatch, StatisticsForExitWinPrivateVipDoublingAndTheMoneyCap) {
  struct Case {
    const char* name;
    EndGameType end;
    bool privateRoom, vip, drop;
    int32_t exp, money, frags;
  };
  // A win earns 100 + 20 = 120 experience. VIP adds half, giving 180 and 75 money; the drop offer
  // doubles the plain figures to 240 and 100, here even on a lost match.
  const Case cases[] = {
      {"exit", EndGameType::exit, false, false, false, 100, 0, 4},      // points only, no money
      {"win", EndGameType::win, false, false, false, 120, 50, 4},       // 10 + 50 capped at 50
      {"private", EndGameType::win, true, false, false, 0, 50, 0},
      {"vip", EndGameType::win, false, true, false, 180, 75, 4},        // +50 % after the cap
      {"doubled", EndGameType::lose, false, false, true, 240, 100, 4},
  };
  for (const Case& c : cases) {
    NewBattle(GameType::shooter, c.privateRoom ? 2 : 0);
    gps->vipBonus = 50;
    // The large value puts the end of VIP far in the future, while 0 means it has already run out.
    gps->vipEnd = c.vip ? 4e9f : 0.0f;
    // NewBattle does not clear the offers, so the drop of one case would leak into the next
    // without this line.
    OfferBox::special.clear();
    if (c.drop) OfferBox::special["drop"] = Value(1);
    const EndGameStats s = bcs->CalcGameStats(c.end);
    EXPECT_EQ(s.deltaExp, c.exp) << c.name;
    EXPECT_EQ(s.deltaMoney, c.money) << c.name;
    EXPECT_EQ(s.deltaFrags, c.frags) << c.name;
    EXPECT_EQ(s.deadTimes, c.privateRoom ? 0 : 2) << c.name;
    EXPECT_EQ(s.deltaKills, c.privateRoom ? 0 : 5) << c.name;
    // The win flag is not the job of CalcGameStats; it stays 0 here even for the won cases and is
    // filled in by SettleEndGameStats.
    EXPECT_EQ(s.win, 0) << c.name;
  }
  // The game type's own reward record does not lift the profile's cap.
  auto config = std::make_shared<GameTypeConfigObj>();
  // Under this record's own limit of 10000 the match would pay far more than 50, so a result of 50
  // shows that the profile's limit is the one applied.
  config->rewardConfig = std::make_shared<RewardBattleConfigObj>(RewardBattleConfigObj{500, 0, 10000});
  gps->gameTypeConfig = {Row(GameType::teams, config)};
  NewBattle(GameType::teams);
  gps->vipEnd = 0;
  OfferBox::special.clear();
  EXPECT_EQ(bcs->CalcGameStats(EndGameType::win).deltaMoney, 50);
  EXPECT_EQ(BattleControllerScript::FragsToExp(1, 10), 10);
}

TEST_F(EndOfMatch, RatingOfTheBestWinnerTheWorstLoserAndACompetitiveLeave) {
  auto config = std::make_shared<GameTypeConfigObj>();
  // One record serves three game types, so the base is 10 throughout. In a team match the best
  // winner gains 10 + 5 and the worst loser loses the same.
  config->ratingBase = 10;  // M stays 5
  gps->gameTypeConfig = {Row(GameType::teams, config), Row(GameType::bomb, config), Row(GameType::shooter, config)};
  gps->RatingConfig.competitiveRatingFine = 30;
  struct Case {
    GameType type;
    int32_t place;  // the local player's row among three of its team
    EndGameType end;
    int32_t rating;
  };
  // In the shooter rows the place decides and not the end: first place gains 10 even on a loss,
  // and last place loses 10 even on a win.
  const Case cases[] = {
      {GameType::teams, 0, EndGameType::win, 15},   // B + M
      {GameType::teams, 1, EndGameType::win, 10},
      {GameType::teams, 2, EndGameType::lose, -15},  // -(B + M)
      {GameType::teams, 0, EndGameType::draw, 0},
      {GameType::teams, 2, EndGameType::exit, -10},  // -B
      {GameType::bomb, 0, EndGameType::exit, -30},   // the competitive fine, whatever the place
      {GameType::shooter, 0, EndGameType::lose, 10},
      {GameType::shooter, 2, EndGameType::win, -10},
  };
  for (const Case& c : cases) {
    NewBattle(c.type);
    PlayerInfo* mine = bcs->playersInfo[0];
    std::vector<PlayerInfo*> rows;
    // Two mates fill the other places around the local player's row. The order of rows is the
    // ranking, so putting that row at index c.place sets the place under test.
    for (int i = 0; i < 3; ++i) {
      if (i == c.place) {
        rows.push_back(mine);
        continue;
      }
      PlayerScript& mate = testing::SpawnCharacter(world, Peer(), "mate", 10 + i, 0);
      PlayerInfo& row = bcs->InternPlayerInfo(mate.owner());
      row.ps = &mate;
      rows.push_back(&row);
    }
    bcs->playersInfo = rows;
    EXPECT_EQ(bcs->CalcDeltaRating(c.end), c.rating) << static_cast<int>(c.type) << " " << c.place;
  }
  // A team match that ends before the local player has a character moves nothing.
  NewBattle(GameType::teams, 0, 0, false);
  // With no character there is no place to rate, so neither a win nor a loss may change the
  // rating.
  EXPECT_EQ(bcs->CalcDeltaRating(EndGameType::win), 0);
  EXPECT_EQ(bcs->CalcDeltaRating(EndGameType::lose), 0);
}

TEST_F(EndOfMatch, EndPathsByGameTypeAndEnd) {
  backend.AnswerWith("0");
  struct Case {
    const char* name;
    GameType type;
    int32_t subGameType, missionType;
    EndGameType end;
    std::vector<std::string> screens;
    std::vector<std::string> broadcasts;
    bool report, drop;
  };
  const std::string over = Localize::T("BCS_endGame_gameOver"), tryAgain = Localize::T("BCS_endGame_tryAgain"),
                    round = Localize::T("BCS_end_round");
  // A won, private or shooting-range match keeps the round caption, and a lost team match gets the
  // try-again one. The left survival mission counts as complete and so shows the end screen, where
  // the left team matches show the disconnect screen.
  const Case cases[] = {
      {"won team match", GameType::teams, 0, 0, EndGameType::win, {"end:" + round}, {"EndGame", "EndGameEx"}, true,
       false},
      {"lost team match", GameType::teams, 0, 0, EndGameType::lose, {"end:" + tryAgain}, {"EndGame", "EndGameEx"},
       true, false},
      {"left team match", GameType::teams, 0, 0, EndGameType::exit, {"disconnect:" + round}, {"EndGame", "EndGameEx"},
       true, false},
      {"left competitive match", GameType::bomb, 0, 0, EndGameType::exit, {"disconnect:" + round},
       {"EndGame", "EndGameEx"}, true, true},
      {"left survival mission", GameType::mission, 0, 8, EndGameType::exit, {"end:" + over}, {"EndGame", "EndGameEx"},
       true, false},
      {"private room", GameType::teams, 2, 0, EndGameType::win, {"end:" + round}, {"ResetValues"}, true, false},
      {"shooting range", GameType::shootingRange, 0, 0, EndGameType::win, {"end:" + round}, {"EndGame", "EndGameEx"},
       false, false},
  };
  for (const Case& c : cases) {
    // Code 15 is counted as the end report and 1401 as the competitive drop. Earlier cases have
    // left their requests behind, hence the starting counts.
    const size_t reportsBefore = Requests(15).size(), dropsBefore = Requests(1401).size();
    sdk::Analytics::Clear();
    NewBattle(c.type, c.subGameType, c.missionType);
    bcs->EndGame(c.end);
    // The second call must change nothing: a repeat would add screens, broadcasts and a report,
    // and the checks below would fail.
    bcs->EndGame(EndGameType::win);  // once per battle
    Settle();
    EXPECT_EQ(screens, c.screens) << c.name;
    EXPECT_EQ(tasks->calls, c.broadcasts) << c.name;
    EXPECT_EQ(Requests(15).size() - reportsBefore, c.report ? 1u : 0u) << c.name;
    EXPECT_EQ(Requests(1401).size() - dropsBefore, c.drop ? 1u : 0u) << c.name;
    // The level_finish event is expected even for the shooting range, since EndGame sends it
    // before deciding about the report.
    EXPECT_EQ(Sent("level_finish"), true) << c.name;
    EXPECT_EQ(Sent("endgame"), c.report) << c.name;
    EXPECT_EQ(bcs->process(), GameProcess::end) << c.name;
    ASSERT_TRUE(gps->lastBattleStats) << c.name;
    EXPECT_EQ(gps->lastBattleStats->endGameType, c.end) << c.name;
    if (c.drop) {
      EXPECT_TRUE(gps->competitiveIsLocked()) << c.name;
    }
  }
}

TEST_F(EndOfMatch, LostMissionOffersARevive) {
  // Mission type 2 is not the survival one, so leaving it later is a broken-off match and ends on
  // the disconnect screen.
  NewBattle(GameType::mission, 0, 2);
  bcs->EndGame(EndGameType::lose);
  EXPECT_EQ(screens, (std::vector<std::string>{"revive"}));
  // The process already stands at end here, while the guard that would block another EndGame is
  // still open.
  EXPECT_FALSE(bcs->_endGame);  // not ended: closing the offer ends it
  // A revive runs the match again, and it can be lost again later.
  bcs->Revive();
  EXPECT_EQ(bcs->process(), GameProcess::game);
  bcs->EndGame(EndGameType::lose);
  EXPECT_EQ(screens, (std::vector<std::string>{"revive", "revive"}));
  // The guard stayed open through both losses, so this exit runs the full end and closes it.
  bcs->EndGame(EndGameType::exit);
  EXPECT_EQ(screens.back(), "disconnect:" + Localize::T("BCS_end_round"));
  EXPECT_TRUE(bcs->_endGame);
}

TEST_F(EndOfMatch, ReportFieldsAndTheGiftOfTheAnswer) {
  // The end report alone gets a result with a gift; other requests get an empty body, so the gift
  // can't come from one of them.
  backend.Answer([](const httplib::Request& req, httplib::Response& res) {
    const bool result = req.body.find("requestCode=15") != std::string::npos;
    res.set_content(result ? "0^0^1^2^3^4^5^w3;1^cards^" : "", "text/plain");
  });
  gps->playerExp = 1000;
  gps->reportCheckAddend = 0;
  // The limit is set below the gain of this match, so the test covers both the rounding up and the
  // cap.
  gps->seasonItems[0].SetMatchExpDivider(50);
  gps->seasonItems[0].XPToBPLimit = 2;
  const int32_t pass = gps->battlepassExp;
  // One assist pays 2 points. The experience becomes 100 + 2 + 20 = 122, and the bonuses field
  // reads 0;1;0 because "assist" is the second bonus.
  bcs->bonusCounters.Add(BonusVariableType::killhelp);
  bcs->EndGame(EndGameType::win);
  Settle();
  const auto reports = Requests(15);
  ASSERT_EQ(reports.size(), 1u);
  // Money would be 51 from points plus 10 for the win, and the cap brings it down to 50. Place 0
  // is the first row of the table.
  const std::map<std::string, std::string> want{{"egt", "2"},       {"oldexp", "1000"}, {"deltaexp", "122"},
                                                {"deltafrags", "4"}, {"deltakills", "5"}, {"game", "4"},
                                                {"room", "room7"},  {"deltamoney", "50"}, {"dead", "2"},
                                                {"win", "1"},       {"place", "0"},     {"bonuses", "0;1;0"}};
  for (const auto& [key, value] : want) {
    auto it = reports[0].find(key);
    ASSERT_NE(it, reports[0].end()) << key;
    EXPECT_EQ(it->second, value) << key;
  }
  EXPECT_TRUE(bcs->StatsSent);
  ASSERT_EQ(bcs->endGameGift.size(), 1u);
  EXPECT_EQ(bcs->endGameGift[0].cnt, 1);
  EXPECT_EQ(gps->battlepassExp, pass + 2);  // ceil(122 / 50) = 3, capped at 2
}

// The local back end takes the report and its answer's gift reaches the profile.
TEST_F(EndOfMatch, TheLocalBackEndStoresTheReportAndAnswersItsGift) {
  // The process id in the name keeps test runs at the same time from sharing one back end's data.
  servers::backend::testing::EditedBackend local([](nlohmann::json&) {}, "end-" + std::to_string(::getpid()));
  ASSERT_TRUE(local.started());
  const auto login = local.Login("mob@reporter");
  ASSERT_TRUE(login);
  // Requests still pass through the recording back end, so Requests can count them while the
  // answers come from the real one.
  backend.Answer(servers::backend::testing::ForwardTo(local.backend().server().port()));
  // The profile takes on the id and token of the fresh login, so that the back end can match the
  // reports to an account it knows.
  gps->playerId = std::stoi((*login)["id"].get<std::string>());
  ss->secret_token = (*login)["token"].get<std::string>();
  gps->reportCheckAddend = 0;  // as the local back end's default
  gps->SendBeginLevel(bcs->roomChoice.roomName, bcs->gameType);  // the start report, now that it reaches the back end
  Settle();
  engine::LogCapture log;
  bcs->EndGame(EndGameType::win);
  Settle();
  ASSERT_EQ(Requests(15).size(), 1u);
  // The log is checked as well as StatsSent, because it shows the form of the answer and not just
  // that one came.
  EXPECT_TRUE(log.Contains("SendEndLevel Ans: 0^0^")) << "the report was taken";
  EXPECT_TRUE(bcs->StatsSent);
  EXPECT_FALSE(bcs->endGameGift.empty()) << "a won match's prize cards";
}

// A survival match keeps the wave it reached for its end screens; the kill
// counters of the held weapons are saved and reported.
TEST_F(EndOfMatch, SurvivalKeepsItsWaveAndTheWeaponsKillCountersAreReported) {
  class Waves : public GameTypeControllerBase {
   public:
    int32_t survivalWave() const override { return 4; }
  };
  backend.AnswerWith("0");
  NewBattle(GameType::survival);
  // NewBattle installed a plain controller; pointing to this one instead makes SettleEndGameStats
  // read wave 4.
  bcs->gameTypeController_ = &bcs->gameObject().AddComponent<Waves>();
  auto& weaponObject = world.Spawn("rifle");
  WeaponScript& rifle = weaponObject.AddComponent<WeaponScript>();
  rifle.weaponId = 3;
  auto& counterObject = world.Spawn("trak");
  counterObject.transform().SetParent(&weaponObject.transform());
  rifle.trak = &counterObject.AddComponent<StatTrack>();
  rifle.trak->Bind(rifle);
  rifle.trak->set_CountKills(7);
  // The rifle must sit in one of the character's slots for its counter to be found when the match
  // ends.
  bcs->ps->_weaponSlots[0] = &rifle;
  // The kill counts are static. Clearing them here proves that the 7 came from this match, and the
  // later clear keeps it out of the next one.
  WeaponUpgrade::killcnt.clear();
  bcs->EndGame(EndGameType::win);
  Settle();
  ASSERT_TRUE(gps->lastBattleStats && gps->lastBattleStats->customProps);
  ASSERT_EQ(gps->lastBattleStats->customProps->size(), 1u);
  EXPECT_EQ((*gps->lastBattleStats->customProps)[0], Value(int32_t{4}));
  EXPECT_EQ(WeaponUpgrade::killcnt[3], 7);
  const auto reports = Requests(703);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].at("trk"), R"({"3":7})");
  WeaponUpgrade::killcnt.clear();
  // The second battle overwrites lastBattleStats, so the empty customProps also shows that the
  // survival wave does not carry over.
  NewBattle(GameType::teams);  // other modes keep none
  bcs->EndGame(EndGameType::win);
  ASSERT_TRUE(gps->lastBattleStats);
  EXPECT_FALSE(gps->lastBattleStats->customProps);
}

TEST_F(EndOfMatch, SeasonDividerOfZeroGivesNoPassExperience) {
  backend.AnswerWith("0");
  engine::LogCapture log;
  // A divider of 0 must take the error branch of AddBattlePassExp, which logs and adds nothing,
  // and must never reach the division.
  gps->seasonItems[0].SetMatchExpDivider(0);
  const int32_t pass = gps->battlepassExp;
  bcs->EndGame(EndGameType::win);
  EXPECT_EQ(gps->battlepassExp, pass);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "divider"));
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

TEST_F(EndOfMatch, ServerLogicDisconnectReportsTheRoomAndEveryRowsCode) {
  backend.AnswerWith("");
  bcs->playersInfo[0]->serverId = 1001;
  // This row has no character. It must still appear in the list, unlike in GetPlayersStats, which
  // skips such rows.
  PlayerInfo& other = bcs->InternPlayerInfo(std::make_shared<PhotonPlayer>(false, 9, "other"));
  other.serverId = 77;
  bcs->playersInfo.push_back(&other);
  // Both causes are sent in one test, so the single report expected below also proves that the
  // first one sent nothing.
  bcs->OnConnectionFail(Value(int32_t{1042}));  // another cause: nothing
  bcs->OnConnectionFail(Value(int32_t{1043}));
  Settle();
  const auto reports = Requests(2404);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].at("roomname"), "room7");
  // The list follows the order of playersInfo, with an exclamation mark before each code, the
  // first included.
  EXPECT_EQ(reports[0].at("plist"),
            "!" + ServerScript::GetServerCode(1001, 8) + "!" + ServerScript::GetServerCode(77, 8));
}

TEST_F(EndOfMatch, ALostConnectionEndsTheGameOnlyWithoutARejoin) {
  struct Case {
    GameProcess phase;
    int32_t rejoinsInARow;
    bool ends;
  };
  // Offline no rejoin can start; three in a row are the most ever tried.
  const Case cases[] = {{GameProcess::game, 0, true}, {GameProcess::game, 3, true}, {GameProcess::start, 0, false},
                        {GameProcess::end, 3, false}};
  for (const Case& c : cases) {
    // A new controller per case is required: a battle ends once, so a reused one would keep its
    // endedAs from the case before.
    NewBattle(GameType::teams);
    bcs->set_gameProcess(c.phase);
    bcs->_reconnectCnt = c.rejoinsInARow;
    bcs->OnDisconnectedFromPhoton();
    // The two cases that must not end are a match still starting and one already in its end
    // process, the latter even with three rejoins used up.
    EXPECT_EQ(bcs->endedAs == EndGameType::netError, c.ends) << static_cast<int>(c.phase) << " " << c.rejoinsInARow;
    EXPECT_FALSE(bcs->isReconnecting());
  }
}

TEST_F(EndOfMatch, ASavedStateBringsTheCharacterBackToItsPoseOnce) {
  PlayerScript& me = *bcs->ps;
  me.viewType = 0;
  me.transform().set_position({4, 5, 6});
  bcs->ReconnectSerialize(true, me);
  // The character is moved away between saving and restoring, so the pose checked below can only
  // come from the saved state.
  me.transform().set_position({0, 0, 0});
  bcs->ReconnectSerialize(false, me);
  EXPECT_EQ(me.transform().position(), engine::Vector3(4, 5, 6));
  // Restoring already took the state out of the controller, so a second take finds nothing and an
  // old pose can't be applied twice.
  EXPECT_FALSE(bcs->TakeReconnectState(me.onlineId).has_value());  // read once

  // A remote copy keeps the last state it received.
  me.viewType = 1;
  me.photonView()->lastOnSerializeDataReceived = engine::ValueArray{Value(int32_t{7})};
  bcs->ReconnectSerialize(true, me);
  // Emptied for the same reason as the position above: the value 7 must come back from the saved
  // state.
  me.photonView()->lastOnSerializeDataReceived.reset();
  bcs->ReconnectSerialize(false, me);
  ASSERT_TRUE(me.photonView()->lastOnSerializeDataReceived.has_value());
  EXPECT_EQ((*me.photonView()->lastOnSerializeDataReceived)[0], Value(int32_t{7}));
}

TEST_F(EndOfMatch, ExitGameDestroysTheCharacterThenLeaves) {
  engine::LogCapture log;
  // A Ref can be tested after the object is gone, where a bare pointer would dangle. It is read
  // after a world step, once the destruction has taken effect.
  engine::Ref<PlayerScript> me = bcs->ps;
  bcs->ExitGame();
  world.Step();
  EXPECT_FALSE(me);
  EXPECT_TRUE(log.Contains("LoadMainMenu"));
}

}  // namespace
}  // namespace vexel
