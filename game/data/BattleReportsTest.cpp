/*
 * Runs the profile's match reports and claims against a test back end and checks both the forms
 * sent and the state left by the answers. The fixture fixes the check addend, game mode and map,
 * so the expected form values can be worked out by hand. Each test sets the back end's answer,
 * calls the profile and then Settle(), and only afterwards reads the request or the profile.
 * Malformed answers are mixed with good ones to show that an answer is applied whole or not at
 * all.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/data/ProfileTesting.h"
#include "game/data/WeaponUpgrade.h"

namespace vexel::testing {
namespace {

TEST(EndReportCheck, HandComputedSums) {
  struct Case {
    int frags, kills, addend;
    const char* crc;
  } cases[] = {
      {3, 3, 0, "36"},      // "6" -> 54
      {3, 3, 1000, "BD"},   // "3EE" -> 51 + 69 + 69 = 189
      {0, 0, 0, "30"},      // "0" -> 48
      {10, 5, 0, "46"},     // "F" -> 70
      {-1, 0, 0, "230"},    // "FFFFFFFF" -> 8 * 70 = 560
      {-5, 2, 0, "22E"},    // "FFFFFFFD" -> 7 * 70 + 68 = 558
      {0, -2, 1, "230"},    // -1 again, through the addend
      {100, 0, -200, "220"},  // "FFFFFF9C" -> 6 * 70 + 57 + 67 = 544
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameParamsScript::EndReportCheck(c.frags, c.kills, c.addend), c.crc) << c.frags << " " << c.kills;
}

// The values set here show up in the expectations: addend 1000 gives the check "BD", mission 7
// appears in the form, and the mode teams, number 4, selects rating slot 4 of the 20.
class BattleReports : public ProfileFixture {
 protected:
  BattleReports() {
    gps->_playerRating.assign(20, 0);
    gps->reportCheckAddend = 1000;
    ProfileUi::hooks().battleGameType = [] { return std::optional<GameType>(GameType::teams); };
    TempMap map;
    map.missionId = 7;
    world.Spawn("app root").AddComponent<ObjectsHolderScript>().tempMap = map;
  }
  // The deltas of 3 frags and 3 kills are those of the second case in HandComputedSums, which is
  // where the expected "BD" comes from.
  EndGameStats Stats() {
    EndGameStats s(1000, 500, 10, 3, 200, 50, 4, 5, {1, 0, 2}, 3, 12);
    s.endGameType = EndGameType::win;
    s.win = 1;
    s.place = 2;
    s.deadTimes = 4;
    return s;
  }
};

TEST_F(BattleReports, EndReportFormGoesToTheFrontOfTheQueue) {
  // The delay keeps the first request busy while the others line up behind it; with an instant
  // answer the queue could drain before the report joins it.
  backend.Answer([](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    res.set_content("0", "text/plain");
  });
  gps->SetSkin(1);
  gps->SetSkin(2);
  EndGameStats s = Stats();
  gps->SendEndLevel("room1", GameType::teams, s, nullptr, "", "");
  Settle();
  auto posts = backend.Hits("POST");
  ASSERT_EQ(posts.size(), 3u);
  size_t report = 0;
  while (report < posts.size() && posts[report].body.find("requestCode=15") == std::string::npos) ++report;
  // Index 1 is accepted because the first skin request may already be on its way when the report
  // is queued; the report must still overtake the second one.
  EXPECT_LT(report, 2u);  // ahead of the requests queued before it
  ASSERT_LT(report, posts.size());
  httplib::Params p;
  httplib::detail::parse_query_text(posts[report].body, p);
  const std::map<std::string, std::string> want{
      {"egt", "2"},      {"oldexp", "1000"},  {"deltaexp", "500"}, {"oldfrags", "10"}, {"deltafrags", "3"},
      {"deltakills", "3"}, {"game", "4"},     {"room", "room1"},   {"mission", "7"},   {"crc", "BD"},
      {"oldmoney", "200"}, {"deltamoney", "50"}, {"oldlevel", "4"}, {"newlevel", "5"},  {"dead", "4"},
      {"win", "1"},      {"place", "2"},      {"rating", "12"},    {"bonuses", "1;0;2"}};
  for (const auto& [k, v] : want) {
    auto it = p.find(k);
    ASSERT_NE(it, p.end()) << k;
    EXPECT_EQ(it->second, v) << k;
  }
  // Optional fields must be absent, not merely empty. The timestamp depends on the clock, so just
  // its presence is checked.
  for (const char* absent : {"wexp", "fullresult", "fullteamstat"}) EXPECT_EQ(p.count(absent), 0u) << absent;
  EXPECT_EQ(p.count("timestamp"), 1u);

  // The same report with the optional parts filled in; the map comes out in key order as id and
  // amount pairs.
  s.wexp = std::map<int, int>{{3, 40}, {7, 5}};
  gps->SendEndLevel("room1", GameType::teams, s, nullptr, "players", "teams");
  Settle();
  const auto form = LastForm();
  EXPECT_EQ(form.at("wexp"), "3;40;7;5");
  EXPECT_EQ(form.at("fullresult"), "players");
  EXPECT_EQ(form.at("fullteamstat"), "teams");
}

TEST_F(BattleReports, EndReportAnswerAppliesProgressRatingAndOffers) {
  std::vector<std::string> gifts;
  auto report = [&](const std::string& answer) {
    backend.AnswerWith(answer);
    gps->SendEndLevel("room1", GameType::teams, Stats(), [&](const std::string& g) { gifts.push_back(g); }, "", "");
    Settle();
  };
  // A starting value of 1 differs from anything the bad answers carry as experience, so a partial
  // write would show. They cover a refusal code, a level of progress that isn't a number, too few
  // fields and an empty body.
  gps->playerExp = 1;
  // Refused and malformed answers change nothing and call nobody back.
  for (const char* bad : {"1^0^1500^12^1200^1^1015^i3;1^cards-77^wexp-77", "0^0^1500^x^1200^1^1015^i3;1^c^w",
                          "0^0^1500", ""})
    report(bad);
  EXPECT_EQ(gps->playerExp, 1);
  EXPECT_TRUE(gifts.empty());
  EXPECT_TRUE(gps->extraCardsStr.empty());

  // After the two leading fields come experience 1500, frags 12, money 1200, level 1, rating 1015,
  // the gifts, the card token and the weapon experience token.
  report("0^0^1500^12^1200^1^1015^i3;1^cards-77^wexp-77");
  EXPECT_EQ(gps->playerExp, 1500);
  EXPECT_EQ(gps->playerFrags, 12);
  EXPECT_EQ(gps->playerMoney, 1200);
  EXPECT_EQ(gps->playerLevelIndex, 1);
  EXPECT_EQ(gps->_playerRating[4], 1015);
  EXPECT_EQ(gps->extraCardsStr, "cards-77");
  EXPECT_EQ(gps->extraExpStr, "wexp-77");
  EXPECT_EQ(gifts, std::vector<std::string>{"i3;1"});
  EXPECT_TRUE(Sent("level_up"));

  report("0^0^1600^13^1300^1");  // exactly six fields: no rating
  EXPECT_EQ(gps->playerExp, 1600);
  // The rating from the earlier answer must survive a report that carries none.
  EXPECT_EQ(gps->_playerRating[4], 1015);
}

TEST_F(BattleReports, BeginReportSkipsTheShootingRangeOutsideTheTutorial) {
  gps->SendBeginLevel("abc", GameType::shootingRange);
  Settle();
  // The room name lacks the tutorial ending, so no request at all may reach the back end.
  EXPECT_EQ(backend.Count("POST"), 0u);
  gps->SendBeginLevel("abc_sr_tutorial", GameType::shootingRange);
  Settle();
  EXPECT_EQ(LastForm().at("room"), "abc_sr_tutorial");
  EXPECT_EQ(LastForm().at("gt"), "17");
}

TEST_F(BattleReports, ClaimsClearTheirTokensAndApplyWholeAnswers) {
  gps->extraExpStr = "wexp-77";
  // The key "Lw3_1" counts for weapon 3, an amount may be a number or a numeric string, and a key
  // of another form is skipped.
  backend.AnswerWith(R"({"Lw3_1": 250, "Lw4": "30", "other": 1})");
  int done = 0;
  gps->SendMultiplyWeaponExp([&] { ++done; });
  Settle();
  EXPECT_EQ(LastForm().at("wexp"), "wexp-77");
  EXPECT_EQ(gps->weaponExp.weaponExp[3], 250);
  EXPECT_EQ(gps->weaponExp.weaponExp[4], 30);
  EXPECT_TRUE(gps->extraExpStr.empty());
  EXPECT_EQ(done, 1);
  // The last answer pairs a good entry for weapon 3 with an id outside the table. Weapon 3 staying
  // at 250 shows that the good half was not applied either.
  for (const char* bad : {"null", "", R"({"Lw3": 1, "Lw99999": 5})"}) {
    backend.AnswerWith(bad);
    gps->SendMultiplyWeaponExp([&] { ++done; });
    Settle();
  }
  EXPECT_EQ(gps->weaponExp.weaponExp[3], 250);
  EXPECT_EQ(done, 1);

  std::vector<FastInventarCnt> shown;
  ProfileUi::hooks().setEndGameGift = [&](size_t, FastInventarCnt g) { shown.push_back(g); };
  gps->extraCardsStr = "cards-77";
  // Starting from no money makes the later 5 come from the gift alone.
  gps->playerMoney = 0;
  // Two gifts in one string: one piece of item 3, then 5 of the money.
  backend.AnswerWith(R"({"gift": "i3;1;$;5"})");
  gps->SendExtraCards([&] { ++done; });
  Settle();
  EXPECT_EQ(LastForm().at("gift"), "cards-77");
  EXPECT_TRUE(gps->extraCardsStr.empty());
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(gps->inventarItems[3], 1);
  EXPECT_EQ(gps->playerMoney, 5);
  EXPECT_EQ(done, 2);
  // The money entry is valid and stands first, so a total still at 5 rather than 10 shows that the
  // bad item id rejects the whole list.
  backend.AnswerWith(R"({"gift": "$;5;i99999;1"})");
  gps->SendExtraCards(nullptr);
  Settle();
  EXPECT_EQ(gps->playerMoney, 5);
}

TEST_F(BattleReports, KillCountersAndMatchmakingDrop) {
  WeaponUpgrade::killcnt.clear();
  gps->SendStatTrak();
  Settle();
  EXPECT_EQ(backend.Count("POST"), 0u);
  // A map holding only zero counts is not empty, so a request does go out, with an empty object.
  WeaponUpgrade::killcnt = {{5, 0}};
  gps->SendStatTrak();
  Settle();
  EXPECT_EQ(LastForm().at("trk"), "{}");
  WeaponUpgrade::killcnt = {{5, 0}, {65539, 4}};
  gps->SendStatTrak();
  Settle();
  EXPECT_EQ(LastForm().at("trk"), R"({"65539":4})");
  WeaponUpgrade::killcnt.clear();

  ProfileUi::hooks().matchmakeRoomKey = [] { return std::string("key9"); };
  ProfileUi::hooks().preferredRegion = [] { return 2; };
  gps->SendMatchmakeDrop(GameParamsScript::CompetitiveBanType::Leave);
  Settle();
  const auto form = LastForm();
  EXPECT_EQ(form.at("requestCode"), "1401");
  // The form carries the enumerator's number; the name is used for the log alone.
  EXPECT_EQ(form.at("drop"), "3");
  EXPECT_EQ(form.at("key"), "key9");
  EXPECT_EQ(form.at("srv"), "2");
}

}  // namespace
}  // namespace vexel::testing
