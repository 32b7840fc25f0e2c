/*
 * Exercises the arsenal requests against a back end started for each test: upgrades, experience
 * cards, level unlocks, VIP and free items. A test posts requests with the session's token, then
 * logs in again to see what was stored. The clock is a plain member the tests move forward. Its
 * steps and the order of posts matter, because the back end may answer a repeat of the last body
 * of a kind with the first answer instead of judging it anew.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "servers/backend/BackendTesting.h"
#include "servers/backend/FormBody.h"

namespace servers::backend {
namespace {

using nlohmann::json;
using testing::EditedBackend;
using testing::Fields;

// A player holding weapon 3 (Viper: sight 20 for 300 money by its record,
// muzzle 21 sold for 5 gold by the price data), three experience cards of 500
// (item 7), 20000 money and 50 gold. VIP costs the first number of its
// tariff's entry: 1, 7 and 30 gold.
struct ArsenalRequests : ::testing::Test {
  // Declared before the server, whose clock reads it, so it has its value by the time the server
  // is built.
  int64_t now = 1735776000;
  EditedBackend server{[](json& f) {
                         f["price"]["wpu3"] = "21:x:5";
                         f["profile"]["money"] = 20000;
                         f["profile"]["gold"] = 50;
                         // The position is the item id: two of item 3 and three of item 7. In the
                         // weapons list below, 1 marks a weapon owned for good.
                         f["profile"]["items"] = {0, 0, 0, 2, 0, 0, 0, 3};
                         f["profile"]["weapons"] = {1, 0, 0, 1};
                       },
                       "arsenal", [this] { return now; }};
  std::string token, id;
  void SetUp() override {
    ASSERT_TRUE(server.started());
    const auto params = server.Login("mob@arsenal");
    ASSERT_TRUE(params);
    id = (*params)["id"].get<std::string>();
    token = (*params)["token"].get<std::string>();
  }
  std::string Post(const std::string& code, Fields fields) {
    fields.insert(fields.begin(), {{"id", id}, {"requestCode", code}});
    fields.emplace_back("token", token);
    return server.backend().Post(fields);
  }
  // Each login replaces the stored token, so the new one must be kept or every later Post would be
  // refused.
  json Relogin() {
    auto params = server.Login("mob@arsenal");
    EXPECT_TRUE(params);
    if (params) token = (*params)["token"].get<std::string>();
    return params.value_or(json::object());
  }
  // The fields of a signed form A answer before its check; empty when the check fails.
  std::vector<std::string> FormA(const std::string& answer) {
    std::vector<std::string> f;
    for (size_t at = 0;;) {
      const size_t cut = answer.find('^', at);
      // For the last field cut is npos, and the huge count makes substr take the rest.
      f.push_back(answer.substr(at, cut - at));
      if (cut == std::string::npos) break;
      at = cut + 1;
    }
    if (f.size() < 4) return {};
    std::string covered = id;
    // Skips the first two fields, the check and the time. The VIP answer splits into six pieces,
    // so pieces 2 and 3 are covered and four remain after the resize.
    for (size_t i = 2; i + 2 < f.size(); ++i) covered += f[i];
    if (f[f.size() - 2] != Md5Hex(covered + f.back() + testing::kSecret)) return {};
    f.resize(f.size() - 2);
    return f;
  }
};

TEST_F(ArsenalRequests, UpgradesArePaidInTheirOwnCurrencyAndKeptForTheWeapon) {
  EXPECT_EQ(Post("701", {{"weaponId", "3"}, {"index", "20"}}), R"({"m1":19700,"m3":50})");
  EXPECT_EQ(Post("701", {{"weaponId", "3"}, {"index", "21"}}), R"({"m1":19700,"m3":45})");
  for (const Fields& refused : {Fields{{"weaponId", "3"}, {"index", "20"}},   // owned (a replay answers as before)
                                Fields{{"weaponId", "4"}, {"index", "20"}},   // not an upgrade of weapon 4
                                Fields{{"weaponId", "3"}, {"index", "0"}}}) {  // weapon 0's skin
    // Longer than the 240 s in which a repeated upgrade body counts as a replay.
    now += 300;
    // Parsing without exceptions turns an answer that is not JSON into a failed expectation.
    const json answer = json::parse(Post("701", refused), nullptr, false);
    EXPECT_TRUE(answer.is_object() && answer.contains("error")) << refused[1].second << ": " << answer;
  }
  EXPECT_EQ(Post("701", {{"weaponId", "3"}, {"index", "x"}}), "error:field");
  const json p = Relogin();
  // The key is the upgrade's id, then the weapon it was bought for.
  EXPECT_EQ(p["wpu"].value("s20:3", json()), 1);
  EXPECT_EQ(p["wpu"].value("s21:3", json()), 1);
  EXPECT_EQ(p["r"][5], "19700");
  EXPECT_EQ(p["r"][39], "45");
  // The bought upgrades may be equipped together.
  EXPECT_EQ(Post("702", {{"weaponId", "3"}, {"index", "-1;20;21;-1;-1;-1;-1"}}), "{}");
  EXPECT_EQ(Relogin()["wpu"].value("w3", std::string()), "-1;20;21;-1;-1;-1;-1");
}

TEST_F(ArsenalRequests, ExperienceCardsAddToTheWeaponOnlyWhenHeld) {
  EXPECT_EQ(Post("911", {{"fi", "i7;2"}, {"wnum", "3"}}), "1000");
  // Without this step the same body would be taken for a replay and answer "1000" again.
  now += 300;
  EXPECT_EQ(Post("911", {{"fi", "i7;2"}, {"wnum", "3"}}), "0");  // one left
  EXPECT_EQ(Post("911", {{"fi", "i3;1"}, {"wnum", "3"}}), "0");  // no experience card
  // Either entry alone would pass against the one card held, so the counts of a repeated item have
  // to be added up first.
  EXPECT_EQ(Post("911", {{"fi", "i7;1;i7;1"}, {"wnum", "3"}}), "0");  // two of the one left
  EXPECT_EQ(Post("911", {{"fi", "i7"}, {"wnum", "3"}}), "error:field");
  // Weapon 5 is not owned; cards only need a weapon the catalogue has.
  EXPECT_EQ(Post("911", {{"fi", "i7;1"}, {"wnum", "5"}}), "500");
  const json p = Relogin();
  EXPECT_EQ(p["unlock"], (json{{"Lw3", 1000}, {"Lw5", 500}}));
  // The refused requests took nothing: item 3 still counts two, and item 7 went 3 - 2 - 1 = 0.
  EXPECT_EQ(p["r"][4], "0;0;0;2;0;0;0;0");
}

TEST_F(ArsenalRequests, LevelLocksAreLiftedOnceForTheirLevelsPrice) {
  // Gives weapon 3 some experience, so that its unlock answer has a total to show.
  EXPECT_EQ(Post("911", {{"fi", "i7;1"}, {"wnum", "3"}}), "500");
  EXPECT_EQ(Post("36", {{"itemCode", "w3"}, {"needLevel", "4"}}), R"({"Lw3":500})");  // 4000
  EXPECT_EQ(Post("36", {{"itemCode", "i2"}, {"needLevel", "2"}}), "{}");              // 2000
  // A repeated unlock body is a replay at any time, but only against the last one posted. The i2
  // request in between makes this one reach the check for an earlier unlock.
  EXPECT_EQ(Post("36", {{"itemCode", "w3"}, {"needLevel", "4"}}), "0");  // unlocked already
  EXPECT_EQ(Post("36", {{"itemCode", "w6"}, {"needLevel", "6"}}), "0");   // not weapon 6's level (7)
  EXPECT_EQ(Post("36", {{"itemCode", "i0"}, {"needLevel", "1"}}), "0");   // not locked at level 1
  EXPECT_EQ(Post("36", {{"itemCode", "x3"}, {"needLevel", "4"}}), "0");
  EXPECT_EQ(Post("36", {{"itemCode", "w6"}, {"needLevel", "7"}}), "{\"Lw6\":0}");  // 7000
  EXPECT_EQ(Post("36", {{"itemCode", "w7"}, {"needLevel", "8"}}), "0");   // 8000 of 7000 left
  EXPECT_EQ(Relogin()["r"][5], "7000");
}

TEST_F(ArsenalRequests, VipForGoldAnswersItsEndSigned) {
  const int64_t start = now;
  const std::string answer = Post("23", {{"vipnum", "2"}});
  const std::vector<std::string> f = FormA(answer);
  ASSERT_EQ(f.size(), 4u) << answer;
  EXPECT_EQ(f[0], "0");
  // Tariff 2 runs thirty days from the purchase and costs 30 of the 50 gold.
  EXPECT_EQ(f[3], std::to_string(start + 30 * 86400));
  EXPECT_EQ(Relogin()["r"][39], "20");
  now += 300;
  // FormA is empty when the signature does not match, and at() then throws, which fails the test.
  EXPECT_EQ(FormA(Post("23", {{"vipnum", "2"}})).at(0), "1");  // 30 of 20 gold
  now += 300;
  // The week is added to the running end, not to the present time, so the 600 s passed since do
  // not show.
  EXPECT_EQ(FormA(Post("23", {{"vipnum", "1"}})).at(3), std::to_string(start + 37 * 86400));  // a week more, 7 gold
  now += 300;
  EXPECT_EQ(FormA(Post("23", {{"vipnum", "0"}})).at(3), std::to_string(start + 38 * 86400));  // a day, 1 gold
  EXPECT_EQ(Post("23", {{"vipnum", "3"}}), "error:field");
  const json p = Relogin();
  EXPECT_EQ(p["r"][17], std::to_string(start + 38 * 86400));
  EXPECT_EQ(p["r"][39], "12");
}

TEST_F(ArsenalRequests, FreeItemsComeTenAtATimeEveryFiveMinutes) {
  const auto give = [&](const char* reason, const char* item) { return Post("1002", {{"give", item}, {"cs", reason}}); };
  EXPECT_EQ(give("6", "i0;10"), R"({"cx":"i0;10"})");
  EXPECT_EQ(give("9", "i17;10"), R"({"cx":"i17;10"})");
  // Beyond the 150 s in which a repeated claim is a replay, yet short of the 300 s wait, so the
  // wait itself is tested.
  now += 250;
  EXPECT_EQ(give("6", "i0;10"), "{}");   // under five minutes
  EXPECT_EQ(give("7", "i2;10"), "{}");   // reason 7 gives item 1
  // Now 310 s after the first claim; the refused one did not restart the wait.
  now += 60;
  EXPECT_EQ(give("6", "i0;10"), R"({"cx":"i0;20"})");
  const std::string items = Relogin()["r"][4];
  EXPECT_EQ(items.substr(0, 5), "20;0;");
  // Item 17 is the highest id granted, so the list grown for it ends with its count.
  EXPECT_TRUE(items.ends_with(";10")) << items;
}

TEST_F(ArsenalRequests, TheFreeItemsDialogGivesFiveOfAPoolItemEveryFiveMinutes) {
  const auto give = [&](const char* item, const char* count) { return Post("1002", {{"item", item}, {"cnt", count}}); };
  EXPECT_EQ(give("1", "5"), R"({"cx":"i1;5"})");
  EXPECT_EQ(give("17", "5"), R"({"cx":"i17;5"})");
  // The claim of item 17 has replaced item 1's as the last body, so this is judged as a new claim
  // and not replayed.
  EXPECT_EQ(give("1", "5"), "{}");    // under five minutes
  EXPECT_EQ(give("2", "50"), "{}");   // only five at a time
  EXPECT_EQ(give("8", "5"), "{}");    // the kit box is no pool item
  now += 301;
  // The answer names the total held, 5 + 5, not the five just given.
  EXPECT_EQ(give("1", "5"), R"({"cx":"i1;10"})");
  const std::string items = Relogin()["r"][4];
  EXPECT_EQ(items.substr(0, 5), "0;10;") << items;
}

}  // namespace
}  // namespace servers::backend
