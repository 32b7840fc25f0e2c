/*
 * Drives the statistics, market, code and task calls of the profile against the local back end and
 * checks what they store, send and show. A network test queues its answer first, makes the call
 * and then runs Settle, because the result is there only once the request queue has drained. After
 * that it reads the profile, the last form sent or the collected message boxes. Localized texts
 * and the task list are static and outlive a test, so the tests that change them put them back or
 * clear them.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/data/TaskBox.h"
#include "game/data/ProfileTesting.h"
#include "game/data/WeaponSkins.h"

namespace vexel::testing {
namespace {

// Gives the local player values that differ from the defaults (name, frags, clan 77), so a test
// can tell a field taken from the local snapshot from one left empty. The interned clans are
// static, hence the reset in the destructor.
class ProfileStatistics : public ProfileFixture {
 protected:
  ProfileStatistics() {
    gps->_playerRating.assign(20, 0);
    gps->_playerName = "Me";
    gps->playerFrags = 9;
    auto own = std::make_shared<data::ClanInfo>();
    own->id = 77;
    own->name = "Own";
    gps->set_clan(data::Clans::internClan(own));
  }
  ~ProfileStatistics() override { data::Clans::Reset(); }
  // The lambda writes to a local variable by reference, so Settle has to finish the request before
  // this returns. If no callback came, the expectation fails and an empty statistic is returned,
  // which avoids reading an empty optional.
  GameParamsScript::UserStatistic Ask(const std::string& answer, int oid) {
    backend.AnswerWith(answer);
    std::optional<GameParamsScript::UserStatistic> got;
    gps->GetStatistics(oid, [&](const GameParamsScript::UserStatistic& s) { got = s; });
    Settle();
    EXPECT_TRUE(got.has_value());
    return got.value_or(GameParamsScript::UserStatistic{});
  }
};

TEST_F(ProfileStatistics, StatisticsAnswerOverLocalDefaults) {
  // One answer covers several rules: the rating key "x" and the clothes entry "x" are bad,
  // p_weapon is an array where an object is expected, and name, kills and clan are missing.
  auto own = Ask(R"({"data": {"id": 1001, "nn": 12, "playerRating": {"4": 900, "x": 1}, "level": 6,
      "curclothes": "1;x;3", "p_weapon": [1, 2], "fi": "set"}})", 1001);
  EXPECT_EQ(LastForm().at("oid"), "1001");
  EXPECT_EQ(own.battles, 12);
  EXPECT_EQ(own.playerRating[4], 900);
  EXPECT_EQ(own.playerLevel, 7);
  EXPECT_EQ(own.playerFrags, 9);  // local value
  EXPECT_EQ(own.playerName, "Me");
  ASSERT_NE(own.clan, nullptr);
  EXPECT_EQ(own.clan->id, 77);  // own statistics keep the own clan
  EXPECT_EQ(own.curclothes[0], 1);
  EXPECT_EQ(own.curclothes[1], -1);
  EXPECT_TRUE(own.weaponsSetup.empty());  // an array gives no setups
  EXPECT_EQ(own.weaponsSets, "set");

  auto other = Ask(R"({"data": {"id": 5, "name": "Zed", "p_weapon": {"w2": "a;b"}}})", 5);
  EXPECT_EQ(other.clan, nullptr);
  EXPECT_EQ(other.playerName, "Zed");
  ASSERT_GT(other.weaponsSetup.size(), 2u);
  EXPECT_EQ(other.weaponsSetup[2], "a;b");
  auto clanned = Ask(R"({"data": {"id": 5, "clan": 12}})", 5);
  ASSERT_NE(clanned.clan, nullptr);
  EXPECT_EQ(clanned.clan->name, "---");

  auto empty = Ask(R"({"nodata": 1})", 5);
  EXPECT_EQ(empty.playerId, 0);
  EXPECT_TRUE(empty.playerName.empty());
}

TEST_F(ProfileStatistics, TaskTableFillsTheAppRootsTaskList) {
  auto& root = world.Spawn("app").AddComponent<ObjectsHolderScript>();
  world.Step();
  // The first row ends in a carriage return, the second has no valid cell, and the third carries
  // the broken cell 'x'y', which must not cost the row its other cells. Two tasks remain.
  const std::string table =
      "'id':'7','grp_id':'4','ico':'a','order':'1'\r\n"
      "no cells here,'broken'\n"
      "'id':'8','grp_id':'101','ico':'b','order':'2','x'y'\n";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(table.data());
  gps->ReadTasks(std::span<const std::uint8_t>(bytes, table.size()));
  ASSERT_EQ(data::TaskBox::tasks.size(), 2u);
  EXPECT_EQ(data::TaskBox::tasks[0]->score, 0);
  ASSERT_EQ(root.tasks.size(), 2u);
  EXPECT_EQ(root.tasks[0]->id, 7);
  EXPECT_EQ(root.tasks[1]->id, 8);
  // The list is static and would otherwise carry over into later tests.
  data::TaskBox::tasks.clear();
}

TEST_F(ProfileStatistics, MarketBuySellAndWithdraw) {
  const int skin = 1;
  gps->playerMoney3 = 10;
  backend.AnswerWith("0");
  std::string got;
  gps->BuyItemOnMarket(42, skin, 2.5f, [&](const std::string& a) { got = a; });
  Settle();
  EXPECT_EQ(got, "0");
  EXPECT_FLOAT_EQ(gps->playerMoney3, 10);
  backend.AnswerWith("1");
  gps->BuyItemOnMarket(42, skin, 2.5f, nullptr);
  Settle();
  auto form = LastForm();
  EXPECT_EQ(form.at("oid"), "42");
  // The price travels as text with two decimals.
  EXPECT_EQ(form.at("price"), "2.50");
  EXPECT_FLOAT_EQ(gps->playerMoney3, 7.5f);
  EXPECT_EQ(gps->WeaponsSkinsCount[skin], 1);

  backend.AnswerWith("-1");
  gps->SellItemOnMarket(skin, 3);
  Settle();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], Localize::T("ui_blocksellskin"));
  // A refused sale leaves the count of 1 from the purchase above.
  EXPECT_EQ(gps->WeaponsSkinsCount[skin], 1);
  backend.AnswerWith("5");
  gps->SellItemOnMarket(skin, 3);
  Settle();
  EXPECT_EQ(gps->WeaponsSkinsCount[skin], 0);

  int done = 0;
  // Only the last answer has a 1 in its second field, so done runs once and the count goes from 0
  // to 1.
  for (const char* answer : {"ok", "0:0", "0:1"}) {
    backend.AnswerWith(answer);
    gps->CancelItemOnMarket(42, skin, [&] { ++done; });
    Settle();
  }
  EXPECT_EQ(LastForm().at("revert"), "1");
  EXPECT_EQ(done, 1);
  EXPECT_EQ(gps->WeaponsSkinsCount[skin], 1);
}

TEST_F(ProfileStatistics, CodeRedemption) {
  // The texts are static, so the old values are kept and put back at the end.
  const auto keep = std::make_tuple(Localize::ui_promook, Localize::zr_gold, Localize::skinName, Localize::ui_promoerror);
  Localize::ui_promook = "Done!";
  Localize::zr_gold = "gold";
  Localize::ui_promoerror = "Wrong code";
  Localize::skinName = std::vector<std::string>{"Scout", "Rex"};
  backend.AnswerWith("0");
  gps->SendSupportCode("ABC");
  Settle();
  EXPECT_EQ(LastForm().at("c"), "ABC");
  // Pairs of item and count: three coins, then one of skin 1, which the list above names Rex.
  backend.AnswerWith("*;3;k1;1");
  gps->SendSupportCode("ABC");
  Settle();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Wrong code");
  EXPECT_EQ(boxes[1], "Done!\n\n3 gold,1 Rex");
  EXPECT_FLOAT_EQ(gps->playerMoney3, 3);
  EXPECT_EQ(gps->playerHasSkins[1], 1);
  std::tie(Localize::ui_promook, Localize::zr_gold, Localize::skinName, Localize::ui_promoerror) = keep;
}

}  // namespace
}  // namespace vexel::testing
